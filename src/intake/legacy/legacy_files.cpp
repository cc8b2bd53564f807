/*
 * Turns the older product's bytes, text lines and names into values the import can store, through
 * free functions that keep no state between calls. For binary files RecordCount gives the number
 * of records to ask DecodeRecord for, and MapRecordType and MissingToNull convert what comes out.
 * The text conversions share LineNumber, so empty text and numbers out of range reach each of them
 * as no number. The file-name builders end in AssembleFullFileName, which fills gaps from the
 * settings file's path.
 */
#include "intake/legacy/legacy_files.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"

namespace terva::legacy {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Val of a line; a number past the double range reads as no number.
std::optional<double> LineNumber(std::string_view text) {
    // Empty text is caught first because Val gives 0 for it, and an empty line would then pass for
    // a real zero.
    if (text.empty()) return std::nullopt;
    try {
        return Val(text);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

}  // namespace

long RecordCount(std::size_t bytes) {
    // With 258 bytes (1.5 records) the count is 2, and with 430 bytes (2.5 records) it is also 2.
    const std::size_t whole = bytes / kRecordBytes;
    const std::size_t rest = bytes % kRecordBytes;
    // Exactly half a record rounds to the even count.
    if (rest * 2 > kRecordBytes || (rest * 2 == kRecordBytes && whole % 2 == 1)) return static_cast<long>(whole + 1);
    return static_cast<long>(whole);
}

Record DecodeRecord(std::span<const unsigned char> bytes, long n) {
    Record record{};
    const std::size_t start = static_cast<std::size_t>(n) * kRecordBytes;
    for (int k = 1; k <= kRecordValues; ++k) {
        std::uint32_t word = 0;
        // Shifting byte by byte reads the number as little-endian whatever the host's byte order.
        // Element 0 of the record stays 0, since k starts at 1.
        for (int b = 0; b < 4; ++b) {
            const std::size_t at = start + static_cast<std::size_t>((k - 1) * 4 + b);
            const std::uint32_t byte = at < bytes.size() ? bytes[at] : 0u;
            word |= byte << (8 * b);
        }
        record[static_cast<std::size_t>(k)] = std::bit_cast<float>(word);
    }
    return record;
}

// On false, written keeps what it held, so callers must test the result first. Older type 5 comes
// out as -5, and later tests must use that signed code.
bool MapRecordType(long olderType, long& written) {
    switch (olderType) {
        case 4:
        case 8:
        case 9:
        case 10:
        case 15:
        case 16:
        case 19: return false;
        case 5:
        case 6:
        case 13: written = -olderType; return true;
        default: written = olderType; return true;
    }
}

Variant MissingToNull(float value) {
    // A NaN or infinity of a damaged file is no reading either.
    if (!std::isfinite(value) || value <= -30000.0f) return Variant::Null();
    return Variant(static_cast<double>(value));
}

Variant MyVal2(std::string_view text) {
    const auto number = LineNumber(text);
    // Exactly -30000 is still a number here, while MissingToNull makes it Null.
    if (!number || *number < -30000.0) return Variant::Null();
    return Variant(*number);
}

Variant MyValDate(std::string_view text) {
    const auto number = LineNumber(text);
    if (!number || *number < 0.0) return Variant::Null();
    // A count of 31 gives serial 29312, 1 April 1980.
    return Variant::Date(*number + kDayZero);
}

std::string FixRootZones(std::string_view text) {
    FieldArray parts(11);
    int count = 0;
    Parse(text, '~', parts, count);
    // Only the number of parts is tested; their contents pass unchanged.
    if (count == 3) return std::string(text);
    return "0-70~25-130~0-130";
}

std::string AssembleFullFileName(std::string_view name, std::string_view settingsFile) {
    std::string drive, folder, base, extension;
    SplitFileName(name, drive, folder, base, extension);
    std::string settingsDrive, settingsFolder, settingsName, settingsExtension;
    SplitFileName(settingsFile, settingsDrive, settingsFolder, settingsName, settingsExtension);
    if (folder.empty()) {
        folder = settingsFolder;
    } else if (!IsSeparator(folder.front())) {
        // With settings in C:\NP\, the name DATA\AB.STS becomes C:\NP\DATA\AB.STS.
        folder = settingsFolder + folder;
    }
    if (drive.empty()) drive = settingsDrive;
    return drive + folder + base + "." + extension;
}

std::string SitesFileName(std::string_view prefix, std::string_view farmShort, std::string_view settingsFile) {
    return AssembleFullFileName(std::string(prefix) + std::string(farmShort) + "ALL.STS", settingsFile);
}

std::string ReadingsFileName(std::string_view prefix, std::string_view farmShort, std::string_view siteLine,
                             std::string_view extension, std::string_view settingsFile) {
    return AssembleFullFileName(
        std::string(prefix) + std::string(farmShort) + std::string(siteLine) + "." + std::string(extension),
        settingsFile);
}

std::string ReadingsTableName(std::string_view seasonNumber, std::string_view sitesFile, std::string_view siteLine) {
    std::string drive, folder, base, extension;
    SplitFileName(sitesFile, drive, folder, base, extension);
    // Season 93, sites file ABCALL.STS and site line " 1&2" give 93ABC1_2. A base name of three
    // characters or fewer adds nothing.
    const std::string head = base.size() > 3 ? base.substr(0, base.size() - 3) : std::string();
    std::string name = std::string(seasonNumber) + head + TrimLeft(siteLine);
    for (char& c : name) {
        if (c == '&') c = '_';
    }
    return name;
}

double SiteNumber(double farmNumber, std::string_view siteLine, bool fsss) {
    // A line without a number counts as site 0. Farm 12 with site 5 gives 1205, or 12005 with
    // fsss.
    const double site = LineNumber(siteLine).value_or(0.0);
    return farmNumber * (fsss ? 1000.0 : 100.0) + site;
}

std::string TableNameProblem(std::string_view name) {
    if (name.empty()) return "no table name";
    if (name.size() > 64) return "a table name of more than 64 characters";
    for (char c : name) {
        // Explicit ranges keep the test independent of the locale, so accented letters are
        // refused.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return "a table name may hold only letters, digits and _";
    }
    return {};
}

}  // namespace terva::legacy

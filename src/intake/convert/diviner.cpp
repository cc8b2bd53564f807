#include "intake/convert/diviner.h"

#include <algorithm>
#include <optional>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "intake/convert/convert_text.h"
#include "lookups/idmap.h"
#include "runtime/controls/progress.h"
#include "runtime/files/whole_files.h"
#include "runtime/units/value_formats.h"

namespace terva {
namespace {

constexpr std::size_t kExportFileCap = 64u << 20;
constexpr double kOneMinute = 1.0 / 1440.0;

// The text after the marker up to the next stop character; "" when either
// is missing.
std::string Between(std::string_view name, std::string_view marker, char stop) {
    const std::size_t at = FindNoCase(name, marker);
    if (at == std::string_view::npos) return {};
    const std::size_t from = at + marker.size();
    const std::size_t end = name.find(stop, from);
    if (end == std::string_view::npos) return {};
    return std::string(name.substr(from, end - from));
}

// A Diviner ID written as a number, to the nearest whole number; anything
// else is the conversion's failure.
std::int32_t IdNumber(std::string_view text, std::string_view where) {
    if (!IsNumericText(text))
        Raise(vberr::TypeMismatch, "Diviner ID is no number: '" + std::string(text) + "' in " + std::string(where));
    return CLng(CDbl(Variant(std::string(text))));
}

std::string DataLine(std::int32_t site, double date, const std::vector<std::string_view>& fields) {
    std::string line = PrintedNumberField(site);
    line += ',';
    // English months: every language reads them back, also a peer's.
    line += FormatDateTimeInEnglish(date, "dd mmm yyyy hh:nn");
    const std::size_t values = fields.size() - 1;
    for (std::size_t i = values; i < 16; ++i) line += ",0";
    for (std::size_t i = values; i >= 1; --i) {
        line += ',';
        line += fields[i];
    }
    return line;
}

}  // namespace

DivinerFileName ParseDivinerFileName(std::string_view name) {
    DivinerFileName parsed;
    parsed.name = std::string(name);
    const std::string dateText = Between(name, "Diviner Backup ", '(');
    // The instrument's program names the file in its computer's language:
    // a folder shared with another language keeps the files in date order.
    if (!dateText.empty()) parsed.date = ReadDateTimeInAnyLanguage(dateText).value_or(0.0);
    parsed.idText = Between(name, "(Pro", ')');
    return parsed;
}

DivinerResult DivinerBuildPostFile(const DivinerSetup& setup) {
    DivinerResult result;
    result.lastPostDate = setup.lastPostDate;
    std::string reading;  // the export file being read, for the report
    CMousePointer hourglass;
    hourglass.MousePointer(11);
    try {
        if (setup.files.empty()) Raise(vberr::FileNotFound, "No Diviner export files listed");
        std::vector<DivinerFileName> entries;
        for (const std::string& name : setup.files) entries.push_back(ParseDivinerFileName(name));
        std::stable_sort(entries.begin(), entries.end(),
                         [](const DivinerFileName& a, const DivinerFileName& b) { return a.date < b.date; });

        CLookupSimple lookup;
        if (setup.doLookup) {
            if (!lookup.InitialiseLookup(setup.lookupFile, "DivinerID, TervaID 'Comment", setup.lookupSortBy))
                return result;
            for (const DivinerFileName& entry : entries) {
                std::int32_t site = 0;
                lookup.DoLookup(IdNumber(entry.idText, entry.name), site);
            }
            if (lookup.InvalidValuesPresent()) return result;
        }

        // The last post date may have been written under another language
        // sharing the settings; unread, every reading would be converted again.
        const double lastPost = ReadDateTimeInAnyLanguage(setup.lastPostDate).value_or(0.0);
        double newest = 0;
        const std::string path = setup.nextFileName ? setup.nextFileName() : std::string();
        if (path.empty()) return result;
        std::string text = ConvertedPostFileHead(" 03Divine," + setup.serialNumber + ",CNT,9999,0,16");

        std::string folder = setup.folder;
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
        for (const DivinerFileName& entry : entries) {
            reading = folder + entry.name;
            std::vector<std::string> lines;
            std::string why;
            if (!whole_file::ReadTextLines(reading, kExportFileCap, lines, why)) Raise(vberr::FileNotFound, why);
            const std::int32_t fileId = IdNumber(entry.idText, entry.name);
            std::int32_t site = fileId;
            if (setup.doLookup) lookup.DoLookup(fileId, site);
            for (std::size_t n = 0; n < lines.size(); ++n) {
                const auto fields = SplitView(lines[n], ',');
                if (fields.size() < 2) continue;
                if (n == 0) {
                    const std::int32_t inFile = IdNumber(fields[1], reading);
                    if (inFile != fileId)
                        MyMsgBox("Discrepancy between DivinerID in file (" + std::to_string(inFile) +
                                     ") and DivinerID in file name: " + entry.name,
                                 vbOKOnly);
                }
                // Written in the language of the instrument program's computer:
                // read in another, its readings would be skipped as no dates.
                const std::optional<double> read = ReadDateTimeInAnyLanguage(fields[0]);
                if (!read) continue;
                const double date = *read;
                newest = std::max(newest, date);
                // Only readings more than a minute after the last conversion.
                if (date - lastPost <= kOneMinute + 1e-9) continue;
                text += DataLine(site, date, fields) + "\r\n";
                ++result.count;
            }
        }
        reading.clear();
        std::string why;
        if (!whole_file::ReplaceTextFile(path, text, why)) Raise(vberr::PathFileAccess, why);
        result.written = true;
        result.path = path;
        if (result.count > 0) result.lastPostDate = FormatDateOrInvalid(Variant::Date(newest), false);
        MyMsgBox(std::to_string(result.count) + " reading(s) in: " + path, vbOKOnly);
    } catch (...) {
        ErrorReport("FPostReadings:DivinerBuildPostFile:" + reading);
        result.written = false;
        result.count = 0;
        result.lastPostDate = setup.lastPostDate;
    }
    return result;
}

}  // namespace terva

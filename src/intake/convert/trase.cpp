/*
 * Turns a comma-separated data file into post file text, with OutputPostFile running the steps in
 * a fixed order. It picks the columns of the format, loads the lookup entries, reads the data
 * whole and has DoInitialLookupCheck go over the lines before any output is built. Then
 * neighbouring lines of one site are gathered by AddValue into sums by depth, and PrintLine writes
 * them as one line of means and empties the sums. The entries, the depth count and the sums are
 * members shared by these steps, so one object handles one conversion at a time.
 */
#include "intake/convert/trase.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "intake/convert/convert_text.h"
#include "runtime/controls/progress.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"

namespace terva {
namespace {

// 4u << 20 is 4,194,304 bytes, the limit given with both reads of the lookup file.
constexpr std::size_t kLookupCap = 4u << 20;
constexpr std::size_t kDataCap = 64u << 20;
// With its line break the header comes to 24 bytes, above the 20 below which LoadLookup takes a
// file for empty, so a fresh lookup file is not created again on the next run.
constexpr const char* kLookupHeader = "Tag, Site, DepthNumber";
// The conversion's boxes, around the files, lines and tags they name.
constexpr std::int32_t kDateNotReadableText = 38300;
constexpr std::int32_t kLookupFileText = 38301;
constexpr std::int32_t kCreatedText = 38302;
constexpr std::int32_t kLineTooShortText = 38303;
constexpr std::int32_t kCommaFormatText = 38304;
constexpr std::int32_t kTagText = 38305;
constexpr std::int32_t kDepthNumberText = 38306;
constexpr std::int32_t kOver16Text = 38307;
constexpr std::int32_t kEntriesAddedText = 38308;
constexpr std::int32_t kOutputFileText = 38309;
constexpr std::int32_t kSameAsInputText = 38310;
constexpr std::int32_t kTraseFormatText = 38311;
constexpr std::int32_t kNoColumnsText = 38312;
constexpr std::int32_t kNoLengthText = 38313;
constexpr std::int32_t kCannotFindText = 38314;

// The lookup file's fields after its header line: separated by commas and
// line breaks, blanks around them dropped, a field may be in double quotes.
std::vector<std::string> LookupFields(std::string_view text) {
    // Line breaks part fields just as commas do, so the caller gets one flat list and cuts it into
    // threes itself.
    std::vector<std::string> fields;
    std::string field;
    // quoted marks a field taken from double quotes, whose blanks are kept; any marks a field that
    // counts even when it is empty.
    bool quoted = false, any = false;
    auto flush = [&] {
        // An empty field counts when a comma ends it or when it was written as two double quotes.
        // Otherwise nothing is added, so CR followed by LF and empty lines yield no fields.
        if (any || !field.empty()) fields.push_back(quoted ? field : Trim(field, blanks::kSpaceTab));
        field.clear();
        quoted = false;
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A quote opens a quoted field only when nothing but blanks came before it; within
        // unquoted text it is an ordinary character.
        if (c == '"' && Trim(field, blanks::kSpaceTab).empty() && !quoted) {
            const std::size_t end = text.find('"', i + 1);
            field = std::string(text.substr(i + 1, (end == std::string_view::npos ? text.size() : end) - i - 1));
            quoted = true;
            any = true;
            // The loop's own step passes the closing quote. With no closing quote the field takes
            // the rest of the text and the loop ends.
            i = end == std::string_view::npos ? text.size() : end;
            continue;
        }
        if (c == ',') {
            any = true;
            flush();
            any = false;
        } else if (c == '\r' || c == '\n') {
            flush();
        } else if (!quoted) {
            field += c;
        }
    }
    flush();
    return fields;
}

// Columns count from 1; 0 or a column beyond the line raises an error, which the catch blocks of
// the callers report. The result is a view, valid only as long as the text behind the fields.
std::string_view FieldAt(const std::vector<std::string_view>& fields, int column, std::string_view line) {
    if (column < 1 || static_cast<std::size_t>(column) > fields.size())
        Raise(vberr::Subscript, "No field " + std::to_string(column) + " in: " + std::string(line));
    return fields[static_cast<std::size_t>(column) - 1];
}

// A single-precision number as a post file prints it: sign position, at most
// seven significant digits, no zero before the point, a trailing blank.
std::string PrintedSingle(double value) {
    // A point under every language: the file's commas part its fields.
    std::string text = SingleText(static_cast<float>(value));
    std::replace(text.begin(), text.end(), Locale().decimal, '.');
    // These tests look for a point, so they come after the decimal sign has been replaced. 0.25
    // ends as " .25 ", -0.5 as "-.5 " and 12.5 as " 12.5 ".
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    if (text[0] != '-') text.insert(0, " ");
    return text + " ";
}

}  // namespace

// The numbers stand in the order tag, value, date, time, length. Only format 3 has a length
// column, so only it can be corrected for length. An unknown format gives all zeros, and
// OutputPostFile refuses it by the zero tag column.
TraseColumns TraseFormatColumns(int format) {
    switch (format) {
        case 0: return {2, 3, 5, 6, 0};
        case 1: return {7, 3, 11, 12, 0};
        case 2: return {2, 3, 11, 12, 0};
        case 3: return {3, 4, 12, 13, 6};
        default: return {};
    }
}

// A text that already reads as a date is taken as it stands. Otherwise a blank goes in after the
// leading digits and another before the last four characters: 12Mar2026 becomes 12 Mar2026, then
// 12 Mar 2026. A text that still does not read gives a warning box and 0.
double TraseDateValue(std::string_view text) {
    const std::string original(text);
    if (IsDate(std::string_view(original))) return DateTimeValue(Variant(original));
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    std::string rewritten = std::string(text.substr(0, digits)) + " " + std::string(text.substr(digits));
    // The size test keeps the unsigned subtraction from wrapping round on a very short text.
    if (rewritten.size() >= 4) rewritten.insert(rewritten.size() - 4, " ");
    if (IsDate(std::string_view(rewritten))) return DateTimeValue(Variant(rewritten));
    MyMsgBox(GetLanguageText(kDateNotReadableText) + "\r\nTraseDateValue: " + rewritten, vbExclamation);
    return 0;
}

// Blanks around the tag and letter case do not matter. The search runs in file order, so of two
// entries with one tag the first counts. The pointer leads into entries_ and must not be used
// after an entry is added or the list is cleared.
const TraseLookupEntry* MTrase::Find(std::string_view tag) const {
    const std::string key = Trim(tag, blanks::kSpaceTab);
    for (const TraseLookupEntry& e : entries_)
        if (EqualNoCase(e.tag, key)) return &e;
    return nullptr;
}

// Starts from an empty list, so a second conversion does not mix in old tags. A missing file, or
// one under 20 bytes, is written with the header alone and still counts as loaded:
// DoInitialLookupCheck then finds the tags unknown and adds them.
bool MTrase::LoadLookup() {
    try {
        entries_.clear();
        numDepths_ = 0;
        std::string bytes, why;
        const auto status = whole_file::ReadRegularFile(lookupFile_, kLookupCap, bytes, why);
        if (status == whole_file::ReadStatus::Missing || (status == whole_file::ReadStatus::Ok && bytes.size() < 20)) {
            if (!whole_file::ReplaceTextFile(lookupFile_, std::string(kLookupHeader) + "\r\n", why))
                Raise(vberr::PathFileAccess, why);
            MyMsgBox(GetLanguageText(kLookupFileText) + " " + lookupFile_ + " " + GetLanguageText(kCreatedText),
                     vbOKOnly);
            return true;
        }
        if (status != whole_file::ReadStatus::Ok) Raise(vberr::FileNotFound, why);
        const std::string text = whole_file::DecodeFileText(bytes);
        // The header line is passed over unread; a file without a line break has no entries.
        const std::size_t firstBreak = text.find_first_of("\r\n");
        const auto fields = LookupFields(firstBreak == std::string::npos ? std::string_view()
                                                                         : std::string_view(text).substr(firstBreak));
        // Three fields make an entry: tag, site and depth. Seven fields give two entries, and the
        // one left over is ignored.
        for (std::size_t i = 0; i + 2 < fields.size(); i += 3) {
            TraseLookupEntry e;
            e.tag = fields[i];
            e.site = CLng(Val(fields[i + 1]));
            e.depth = CInt(Val(fields[i + 2]));
            // A depth beyond the sixteen rows has no place in a reading; it
            // only fails a conversion whose data uses that tag.
            if (e.depth >= 1 && e.depth <= 16) numDepths_ = std::max<int>(numDepths_, e.depth);
            entries_.push_back(std::move(e));
        }
        return true;
    } catch (...) {
        ErrorReport("MTrase:LoadLookup:" + lookupFile_);
        return false;
    }
}

// True only when each line is long enough and its tag was already known with a depth from 1 to 16.
// A short line or a depth out of range ends the check at once, before any new tags are stored;
// unknown tags are gathered to the last line and stored together.
bool MTrase::DoInitialLookupCheck(const std::vector<std::string>& lines) {
    try {
        // A line must reach the highest column its format uses, and hold at least five fields:
        // format 0 needs 6, format 3 needs 13.
        const int needed = std::max({5, columns_.tag, columns_.value, columns_.date, columns_.time, columns_.length});
        std::string added;
        bool ok = true;
        for (const std::string& line : lines) {
            const auto fields = SplitView(line, ',');
            // A short line would be written as far as it goes; it fails the
            // check so that no partial post file is made.
            if (fields.size() < static_cast<std::size_t>(needed)) {
                MyMsgBox(GetLanguageText(kLineTooShortText) + " " + line + "\r\n" + GetLanguageText(kCommaFormatText),
                         vbExclamation);
                return false;
            }
            const std::string tag = Trim(FieldAt(fields, columns_.tag, line), blanks::kSpaceTab);
            const TraseLookupEntry* e = Find(tag);
            if (e != nullptr) {
                if (e->depth > 16 || e->depth < 1) {
                    MyMsgBox(GetLanguageText(kTagText) + " " + tag + " " + GetLanguageText(kDepthNumberText) +
                                 std::to_string(e->depth) + " " + GetLanguageText(kOver16Text),
                             vbExclamation);
                    return false;
                }
                continue;
            }
            // Entering the tag at once lets Find succeed on its later lines, so a tag met ten
            // times is added to the file once.
            entries_.push_back({tag, 9999, 1});
            added += tag + ", 9999, 1 \r\n";
            ok = false;
        }
        if (!added.empty()) {
            std::string bytes, why;
            std::string text;
            if (whole_file::ReadRegularFile(lookupFile_, kLookupCap, bytes, why) == whole_file::ReadStatus::Ok)
                text = whole_file::DecodeFileText(bytes);
            // The new lines go behind the present text. Without a break after its last line, the
            // first new tag would run on from the old last field.
            if (!text.empty() && text.back() != '\n') text += "\r\n";
            if (!whole_file::ReplaceTextFile(lookupFile_, text + added, why)) Raise(vberr::PathFileAccess, why);
            MyMsgBox(GetLanguageText(kEntriesAddedText), vbExclamation);
        }
        return ok;
    } catch (...) {
        ErrorReport("MTrase:DoInitialLookupCheck:" + dataFile_);
        return false;
    }
}

// Repeated measurements of a depth are summed for the mean, while of their lengths the last one
// stays. values_ counts across the depths and tells PrintLine whether there is anything to write.
void MTrase::AddValue(float value, float length, int depth) {
    if (depth >= 1 && depth <= 16) {
        sum_[static_cast<std::size_t>(depth)] += value;
        ++count_[static_cast<std::size_t>(depth)];
        length_[static_cast<std::size_t>(depth)] = length;
    }
    ++values_;
}

// Writes the gathered reading as one line and empties the sums for the next. With nothing gathered
// it writes nothing, as at the first line of the data, when no site has come before.
void MTrase::PrintLine(std::string& out, std::int32_t site, double date) {
    if (values_ == 0) return;
    // Index 0 stays unused so that depth numbers serve as indexes. A depth without a measurement
    // keeps 0, and each line gets numDepths_ values whichever depths were measured.
    std::array<double, 17> mean{};
    for (int d = 1; d <= numDepths_; ++d)
        if (count_[static_cast<std::size_t>(d)] > 0)
            mean[static_cast<std::size_t>(d)] = sum_[static_cast<std::size_t>(d)] / count_[static_cast<std::size_t>(d)];
    std::array<double, 17> value = mean;
    if (correct_) {
        // Takes the mean of the stretch between two lengths from the means over both full lengths.
        // Lengths 150 and 300 with means 20 and 25 give (300 * 25 - 150 * 20) / 150 = 30. Both
        // means come from the uncorrected array, so corrections do not pile up from depth to
        // depth; depth 1 keeps its own mean.
        for (int d = 2; d <= numDepths_; ++d) {
            const double l1 = length_[static_cast<std::size_t>(d - 1)], l2 = length_[static_cast<std::size_t>(d)];
            // Two waveguides of one length leave no stretch between them:
            // the depth keeps its own mean.
            if (l2 == l1) continue;
            value[static_cast<std::size_t>(d)] =
                (l2 * mean[static_cast<std::size_t>(d)] - l1 * mean[static_cast<std::size_t>(d - 1)]) / (l2 - l1);
        }
    }
    // English months, which a reader of any language takes.
    out += std::to_string(site) + "," + FormatDateTimeInEnglish(date, "d mmm yyyy hh:nn");
    // The deepest value goes first: three depths are written in the order 3, 2, 1.
    for (int d = numDepths_; d >= 1; --d) out += "," + PrintedSingle(value[static_cast<std::size_t>(d)]);
    out += "\r\n";
    sum_.fill(0);
    count_.fill(0);
    values_ = 0;
}

// Each return of false comes after a box or an error report, so the caller need not tell the user
// again. postFile changes only on success.
bool MTrase::OutputPostFile(const std::string& dataFile, std::string& postFile, const std::string& lookupFile,
                            int format, bool postToKeydata, std::string_view serialNumber, bool correctForLength) {
    dataFile_ = dataFile;
    lookupFile_ = lookupFile;
    const std::string out = FileNameWithoutExtension(dataFile) + ".PST";
    // Letter case is ignored because a data file ending in .pst would, where file names ignore
    // case, be the very file the output replaces.
    if (EqualNoCase(out, dataFile)) {
        MyMsgBox(
            GetLanguageText(kOutputFileText) + " " + out + " " + GetLanguageText(kSameAsInputText) + " " + dataFile,
            vbExclamation);
        return false;
    }
    columns_ = TraseFormatColumns(format);
    if (columns_.tag == 0) {
        MyMsgBox(
            GetLanguageText(kTraseFormatText) + " " + std::to_string(format) + " " + GetLanguageText(kNoColumnsText),
            vbExclamation);
        return false;
    }
    if (correctForLength && columns_.length == 0) {
        MyMsgBox(
            GetLanguageText(kTraseFormatText) + " " + std::to_string(format) + " " + GetLanguageText(kNoLengthText),
            vbExclamation);
        return false;
    }
    correct_ = correctForLength;
    if (!LoadLookup()) return false;
    CMousePointer hourglass;
    hourglass.MousePointer(11);
    std::vector<std::string> lines;
    std::string why;
    std::string bytes;
    const auto status = whole_file::ReadRegularFile(dataFile, kDataCap, bytes, why);
    if (status == whole_file::ReadStatus::Missing) {
        MyMsgBox(GetLanguageText(kCannotFindText) + " " + dataFile, vbOKOnly);
        return false;
    }
    if (status != whole_file::ReadStatus::Ok) {
        MyMsgBox(why, vbExclamation);
        return false;
    }
    const std::string text = whole_file::DecodeFileText(bytes);
    for (std::string_view line : whole_file::SplitLines(text)) lines.emplace_back(line);
    if (!DoInitialLookupCheck(lines)) return false;
    try {
        // A run that failed midway may have left sums of its last site behind.
        sum_.fill(0);
        count_.fill(0);
        values_ = 0;
        const std::string depths = PrintedNumberField(numDepths_);
        // The last two header fields are the depth count and 0. With three depths, keydata rows
        // give " 3 , 0 " and depth rows " 0 , 3 ".
        std::string text = ConvertedPostFileHead(" TRASE03," + std::string(serialNumber) + ",VSW,0000," +
                                                 (postToKeydata ? depths : std::string(" 0 ")) + "," +
                                                 (postToKeydata ? std::string(" 0 ") : depths));
        std::int32_t previous = 0;
        double readingDate = 0;
        for (const std::string& line : lines) {
            const auto fields = SplitView(line, ',');
            const TraseLookupEntry* e = Find(FieldAt(fields, columns_.tag, line));
            if (e == nullptr) break;
            const float value = static_cast<float>(Val(FieldAt(fields, columns_.value, line)));
            const float length =
                columns_.length ? static_cast<float>(Val(FieldAt(fields, columns_.length, line))) : 0.0f;
            // A change of site ends the reading. Only neighbouring lines are put together, so
            // sites 5, 5, 7, 5 give three readings. Date and time come from the first line of a
            // reading and are taken after PrintLine, which still needs the old ones.
            if (e->site != previous) {
                PrintLine(text, previous, readingDate);
                readingDate = TraseDateValue(Trim(FieldAt(fields, columns_.date, line), blanks::kSpaceTab)) +
                              ParseTimeValue(Variant(Trim(FieldAt(fields, columns_.time, line), blanks::kSpaceTab)));
            }
            AddValue(value, length, e->depth);
            previous = e->site;
        }
        // No later line closes the last site's reading, so it is written here.
        PrintLine(text, previous, readingDate);
        // The output is built in memory first, so an error in the lines above leaves an existing
        // post file as it was.
        if (!whole_file::ReplaceTextFile(out, text, why)) Raise(vberr::PathFileAccess, why);
        postFile = out;
        return true;
    } catch (...) {
        ErrorReport("MTrase:OutputPostFile");
        return false;
    }
}

}  // namespace terva

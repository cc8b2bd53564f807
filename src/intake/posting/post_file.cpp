/*
 * Reads a post file into lines and fields, checks its header and data, dates its readings and
 * marks the file as posted. Load or SetText fills the lines, and GetNextLine moves to the next
 * usable one, which Field, Number and Where then describe. The header must be the current line
 * when ReadPostHeader and the header checks run; PostDataProblem then walks the rest on a copy, so
 * a refusal comes before the caller has moved on. ProbeLineReader and Id0PostDate turn data lines
 * into sites, counts and dates, and the marking accepts only a change that leaves the file reading
 * as before.
 */
#include "intake/posting/post_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/kernel/errors.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "platform/ini/safe_file.h"
#include "runtime/files/file_lists.h"
#include "runtime/files/whole_files.h"
#include "runtime/units/code_tables.h"

namespace terva {
namespace {

// The calendar's first and last days: 1 Jan 100 and 31 Dec 9999.
constexpr double kFirstCalendarDay = -657434;
constexpr double kLastCalendarDay = 2958465;

// A field table starts with room for this many fields.
constexpr int kPostFields = 40;

// Field returns a reference, so a missing field needs an empty string that lives on after the
// call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// 40000 becomes 32767 and -3 becomes 0. ReadPostHeader keeps the unclamped numbers beside these,
// so that PostHeaderCountProblem can still see them.
std::int16_t Clamp16(std::int32_t value) {
    if (value < 0) return 0;
    if (value > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(value);
}

// The date from day, month and year as the calendar counts on; nullopt
// outside the calendar's range.
std::optional<double> CarriedDate(int year, int month, int day) {
    // An error from the date routine becomes nullopt, so a damaged date leaves the post date as it
    // was and does not end the posting.
    try {
        return DateSerial(year, month, day);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

// Text with no leading number, an overflow and a value that is not finite all give 0, so callers
// never meet NaN or an exception. Checks that must tell an overflow from a real 0 call Val
// themselves.
double PostNumber(std::string_view field) {
    try {
        const double value = Val(field);
        return std::isfinite(value) ? value : 0.0;
    } catch (...) {
        return 0.0;
    }
}

std::int32_t PostWholeNumber(std::string_view field) {
    // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4. The limits are tested before the cast, because casting a double outside the range of the
    // integer is undefined.
    const double value = std::nearbyint(PostNumber(field));
    if (!(value > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (!(value < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// The words match anywhere in the line and in any case, so a data line holding "id" inside another
// word is skipped too. GetNextLine and MostFieldsAfter share this test and so agree on which lines
// count.
bool IsSkippedPostLine(std::string_view line) {
    return line.size() < 3 || FindNoCase(line, "MODEL") != std::string_view::npos ||
           FindNoCase(line, "CAL") != std::string_view::npos || FindNoCase(line, "ID") != std::string_view::npos;
}

PostFileLines::LoadResult PostFileLines::Load(const std::string& path) {
    // The old lines go first, so a missing or refused file leaves nothing of the previous one to
    // read. The names given by ShowAs are kept, so ShowAs may be called before Load.
    lines_.clear();
    next_ = 0;
    path_ = path;
    why_.clear();
    if (std::string link = PostFileLinkProblem(path); !link.empty()) {
        why_ = std::move(link);
        return LoadResult::Refused;
    }
    // A rewritten copy is named as the user's file it was made from.
    const std::string& shown = shownPath_.empty() ? path : shownPath_;
    std::string bytes;
    std::string why;
    const auto status = whole_file::ReadRegularFile(NativePath(path), kMaxFileBytes, bytes, why, kMaxLineBytes);
    if (status == whole_file::ReadStatus::Missing) return LoadResult::Missing;
    if (status == whole_file::ReadStatus::TooLarge) {
        // Shifting by 20 bits turns bytes into whole megabytes for the message.
        why_ = shown + ": too large to be a post file (more than " + std::to_string(kMaxFileBytes >> 20) + " MB)";
        return LoadResult::Refused;
    }
    if (status != whole_file::ReadStatus::Ok) {
        why_ = shown + ": " + why + ", so it is not posted";
        return LoadResult::Refused;
    }
    // A file this short is answered as Empty and not as Refused, and why_ stays blank.
    if (bytes.size() <= kEmptyPostFileBytes) return LoadResult::Empty;
    // A post file is plain text: UTF-16 reads as nothing but NUL-split junk.
    if (whole_file::IsUtf16(bytes)) {
        why_ = shown + ": the file is UTF-16 text, not a post file's plain text, so it is not posted";
        return LoadResult::Refused;
    }
    SetText(bytes);
    return LoadResult::Ok;
}

std::string PostFileLines::Where() const {
    const std::string& path = shownPath_.empty() ? path_ : shownPath_;
    // next_ already stands one past the line last read, which makes it that line's number counted
    // from 1. With next_ at 3, origins_[2] gives the number in the user's own file; without an
    // entry there, the number in the file read is used.
    const std::size_t line = next_ >= 1 && next_ <= origins_.size() ? origins_[next_ - 1] : next_;
    return (path.empty() ? std::string("the post file") : path) + ", line " + std::to_string(line);
}

void PostFileLines::ShowAs(std::string userPath, std::vector<std::size_t> origins) {
    shownPath_ = std::move(userPath);
    origins_ = std::move(origins);
}

int PostFieldCount(std::string_view line) {
    // The first separator found in this order is the only one that counts: a line with one tab and
    // five commas has 2 fields. A trailing separator adds an empty field, so "1,2," has 3.
    for (const char separator : {'~', '\t', ','}) {
        if (line.find(separator) != std::string_view::npos) {
            return static_cast<int>(std::min<std::size_t>(std::count(line.begin(), line.end(), separator) + 1,
                                                          std::numeric_limits<int>::max()));
        }
    }
    // Split at runs of blanks.
    int count = 0;
    // A field is counted where a blank run ends, so leading, trailing and doubled blanks add
    // nothing: "  5   6 " has 2 fields and an empty line has 0.
    bool inField = false;
    for (const char c : line) {
        const bool blank = c == ' ';
        if (!blank && !inField) ++count;
        inField = !blank;
    }
    return count;
}

// Prepares each remaining line just as GetNextLine does, but on a copy and without moving next_.
// The two must stay in step, or the widest line found here would not be the one the reader later
// sees. The answer is 0 when no usable line is left.
int PostFileLines::MostFieldsAfter(bool stripLineNumbers, bool reformatDate) const {
    int most = 0;
    for (std::size_t i = next_; i < lines_.size(); ++i) {
        if (IsSkippedPostLine(lines_[i])) continue;
        std::string line = lines_[i];
        RemoveQuotes(line);
        if (stripLineNumbers) {
            const std::size_t comma = line.find(',');
            if (comma != std::string::npos) line.erase(0, comma + 1);
        }
        if (reformatDate) ReformatCPNDate(line);
        most = std::max(most, PostFieldCount(line));
    }
    return most;
}

void PostFileLines::SetText(std::string_view bytes) {
    lines_.clear();
    next_ = 0;
    const std::string text = whole_file::DecodeFileText(bytes);
    const std::string_view view(text);
    // One kind of line end is chosen for the whole file. If CR LF occurs anywhere, a lone LF stays
    // inside its line: "a", CR LF, "b", LF, "c" gives two lines.
    const bool crlf = view.find("\r\n") != std::string_view::npos;
    // An old Mac's files end their lines with CR alone.
    const bool crOnly = !crlf && view.find('\n') == std::string_view::npos && view.find('\r') != std::string_view::npos;
    const std::string_view breakText = crlf     ? std::string_view("\r\n")
                                       : crOnly ? std::string_view("\r")
                                                : std::string_view("\n");
    std::size_t start = 0;
    while (true) {
        const std::size_t at = view.find(breakText, start);
        if (at == std::string_view::npos) {
            // The text after the last break is always kept, so a file ending in a break gets an
            // empty last line, and empty text gives one empty line. Such lines fall to the length
            // test of IsSkippedPostLine.
            lines_.emplace_back(view.substr(start));
            break;
        }
        lines_.emplace_back(view.substr(start, at - start));
        start = at + breakText.size();
    }
}

// Answers false at the end of the file and then leaves the previous line and its fields in place,
// so the caller must test the answer before using them.
bool PostFileLines::GetNextLine(bool stripLineNumbers, bool reformatDate) {
    while (true) {
        if (next_ >= lines_.size()) return false;
        // next_ moves on for skipped lines too, which keeps the line numbers in messages true to
        // the file.
        const std::string& candidate = lines_[next_++];
        if (IsSkippedPostLine(candidate)) continue;
        line_ = candidate;
        break;
    }
    RemoveQuotes(line_);
    if (stripLineNumbers) {
        const std::size_t comma = line_.find(',');
        // Everything up to and including the first comma goes: "12,305,7" becomes "305,7". A line
        // without a comma is left whole.
        if (comma != std::string::npos) line_.erase(0, comma + 1);
    }
    if (reformatDate) ReformatCPNDate(line_);
    // Fields count from 1 and slot 0 stays unused. The table is filled afresh, so a short line
    // cannot show values of the line before.
    fields_.assign(static_cast<std::size_t>(kPostFields) + 1, std::string());
    fieldCount_ = 0;
    // The splitter would report the whole line and go on as if it were empty.
    if (PostFieldCount(line_) > kMaxFields) {
        Raise(vberr::Overflow, Where() + ": more than " + std::to_string(kMaxFields) + " fields in the line");
    }
    ParseLine(line_, fields_, fieldCount_);
    return true;
}

bool PostFileLines::MarkedPosted() const {
    // Looks at the first byte of the first line of the file, which need not be the header: the
    // lines skipped before it may carry the mark.
    return !lines_.empty() && !lines_.front().empty() && lines_.front().front() == kPostedMark;
}

const std::string& PostFileLines::Field(int i) const {
    // A field past the end of the line reads as empty and therefore as the number 0, so callers
    // need not test the field count first.
    if (i < 1 || i > fieldCount_ || static_cast<std::size_t>(i) >= fields_.size()) return EmptyText();
    return fields_[static_cast<std::size_t>(i)];
}

double PostFileLines::Number(int i) const { return PostNumber(Field(i)); }

std::string_view PostModelName(std::string_view field) {
    // Drops at most one character, since the mark is written over a leading blank. Without this, a
    // posted file would give another gauge name than before.
    if (!field.empty() && (field.front() == ' ' || field.front() == kPostedMark)) field.remove_prefix(1);
    return field;
}

std::int16_t PostReadingType(std::string_view model) {
    std::string_view name = PostModelName(model);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    const std::int16_t named = name.empty() ? std::int16_t{-1} : ColumnTypeFromName(UpperAscii(name));
    if (named > 0) return named;
    // For a name the column table does not know, the characters "03" anywhere in the field give
    // type 1, and everything else gives 13.
    return model.find("03") != std::string_view::npos ? std::int16_t{1} : std::int16_t{13};
}

PostHeader ReadPostHeader(const PostFileLines& file) {
    // Takes the current line as the header, so GetNextLine must have just returned it. The given
    // counts are kept as read for the checks, while numKeys and numDepths are clamped for use as
    // loop limits.
    PostHeader header;
    header.line = file.Line();
    header.model = file.Field(1);
    header.posted = file.MarkedPosted();
    header.gauge = std::string(TrimView(PostModelName(header.model)));
    header.serialNumber = file.Whole(2);
    header.units = file.Field(3);
    header.standardCount = file.Whole(4);
    header.givenKeys = file.Whole(5);
    header.givenDepths = file.Whole(6);
    header.numKeys = Clamp16(header.givenKeys);
    header.numDepths = Clamp16(header.givenDepths);
    header.readingType = PostReadingType(header.model);
    return header;
}

std::string PostHeaderCountProblem(const PostHeader& header, int mostDataFields) {
    const auto text = [](std::int32_t n) { return std::to_string(n); };
    if (header.givenKeys < 0 || header.givenDepths < 0) {
        return "the header gives " + text(header.givenKeys) + " keydata items and " + text(header.givenDepths) +
               " readings: a count cannot be negative";
    }
    // Added in 64 bits, since two counts near the 32-bit limit would overflow. The 2 stands for
    // the site and date fields: 3 keydata items and 5 readings want 10 fields, so a widest line of
    // 9 is a problem. When mostDataFields is 0, only the 16-bit limit is tested.
    const std::int64_t wanted = std::int64_t{header.givenKeys} + header.givenDepths + 2;
    if (header.givenKeys > std::numeric_limits<std::int16_t>::max() ||
        header.givenDepths > std::numeric_limits<std::int16_t>::max() ||
        (mostDataFields > 0 && wanted > mostDataFields)) {
        return "the header gives " + text(header.givenKeys) + " keydata items and " + text(header.givenDepths) +
               " readings, " + std::to_string(wanted) + " fields a line, but no data line has more than " +
               text(mostDataFields);
    }
    return {};
}

std::string PostSiteFieldProblem(const PostFileLines& file) {
    const std::string& field = file.Field(1);
    // A word where the site number stands ("END", "T12") would read as 0 and
    // make the line one that sets the post date from its keydata.
    const std::string_view text = TrimView(field);
    // A figure, a sign or a point may begin a site number. A blank field is no word either; it
    // goes on to Val like a number.
    const bool word = !text.empty() && (text.front() < '0' || text.front() > '9') && text.front() != '-' &&
                      text.front() != '+' && text.front() != '.';
    double value = 0;
    try {
        value = Val(field);
    } catch (...) {
        // An overflow becomes infinity so that the test below refuses it; PostNumber would turn it
        // into 0, which is a site value with a meaning of its own.
        value = std::numeric_limits<double>::infinity();
    }
    // "5.5" rounded would post to site 6.
    const double whole = std::nearbyint(value);
    if (!word && std::isfinite(value) && value == whole && whole <= std::numeric_limits<std::int32_t>::max() &&
        whole >= std::numeric_limits<std::int32_t>::min()) {
        return {};
    }
    return file.Where() + ": the site number '" + field.substr(0, 40) +
           "' in field 1 cannot be a site (a site number is a whole number up to 2147483647)";
}

std::string PostHeaderProblem(const PostFileLines& file) {
    const std::string& line = file.Line();
    const std::string notPost = ": this is no post file, so nothing is posted";
    // Comes before the field tests, so a binary file is named as such and not as a header that is
    // cut.
    if (whole_file::HoldsNoTextByte(line)) return file.Where() + ": the header holds bytes of no text" + notPost;
    if (file.FieldCount() < 6) {
        return file.Where() + ": the header is cut, with " + std::to_string(file.FieldCount()) +
               " of its 6 fields (model, serial number, units, standard count, keydata items, readings)" + notPost;
    }
    const std::pair<int, const char*> numbers[] = {
        {2, "serial number"}, {4, "standard count"}, {5, "number of keydata items"}, {6, "number of readings"}};
    for (const auto& [index, name] : numbers) {
        std::string_view text = TrimView(file.Field(index));
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
        // One sign is allowed and then only digits, so "305.5", "1,200" and an empty field are
        // refused. Twelve digits can still pass the 32-bit limit; PostWholeNumber then clamps
        // them.
        if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string_view::npos) {
            return file.Where() + ": the header's " + name + " '" + file.Field(index).substr(0, 40) +
                   "' is no whole number" + notPost;
        }
    }
    return {};
}

namespace {

// A field that reads whole as a number that is not finite: "1e400", "nan",
// "inf" and the like.
bool IsNonFiniteNumber(const std::string& field) {
    const char* start = field.c_str();
    while (*start == ' ') ++start;
    if (*start == '\0') return false;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // Only the start of the field has to read as a number, so "1e400x" counts as well. A field
    // where strtod reads nothing, such as a plain word, does not.
    return end != start && !std::isfinite(value);
}

// The first control character of a field other than tab, CR and LF; 0x20
// when it holds none.
unsigned char ControlCharacter(std::string_view field) {
    for (const char c : field) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // accented text would be taken for control characters. The answer for none is 0x20 because
        // 0 is itself a finding, a NUL.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7f) return u;
    }
    return 0x20;
}

// A letter of any alphabet: a field without one holds no month name.
bool HasLetter(std::string_view field) {
    for (const char c : field) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

// A field that starts as a figure but does not read whole as a number: a
// slip such as "12O0" or "1,200", which read by its leading figure would
// give 12 or 1. Out-of-range figures ("1e400") are left to the range checks.
bool StartsAsFigureButIsNoNumber(std::string_view field) {
    std::string_view text = TrimView(field);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return false;
    double value = 0;
    // from_chars accepts no plus sign, so the sign is taken off above. The text is a number only
    // if the reading reaches its end: "12O0" stops after 12. "1e400" is read to its end and is
    // only out of range, so it is not reported here.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range);
}

// A date field that starts as a figure but is neither a number nor a date
// the program reads: a day past its month ("31/02/2026") or a slip. Read
// by its leading figure, as a number of days, it would post at a day of 1980.
bool IsUnreadableDate(std::string_view field) {
    return StartsAsFigureButIsNoNumber(field) && !ReadDateTime(field) && !ReadDateTimeInAnyLanguage(field);
}

std::string ControlName(unsigned char c) {
    if (c == 0) return "a NUL byte";
    char code[8];
    std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(c));
    return std::string("the control character 0x") + code;
}

}  // namespace

std::string PostDataProblem(const PostFileLines& file, const PostHeader& header, bool stripLineNumbers,
                            bool reformatDate) {
    // The walk is done on a copy, so the caller's file still stands at the header afterwards and
    // can be read from there. Call this while the header is the current line. A line with too many
    // fields does not come back as text but raises its error from GetNextLine.
    PostFileLines rest = file;
    int dataLines = 0;
    // With 3 keydata items and 5 readings the last field used is 10 and the counts start at field
    // 6. Fields beyond the last are tested for control characters only.
    const int last = header.numKeys + header.numDepths + 2;
    const int firstCount = header.numKeys + 3;
    while (rest.GetNextLine(stripLineNumbers, reformatDate)) {
        ++dataLines;
        // A logger writes text: a NUL or another control character is a
        // damaged line, whatever field it falls in.
        for (int i = 1; i <= rest.FieldCount(); ++i) {
            if (const unsigned char c = ControlCharacter(rest.Field(i)); c != 0x20) {
                return rest.Where() + ": field " + std::to_string(i) + " holds " + ControlName(c) +
                       ", which no post file has, so nothing is posted";
            }
        }
        for (int i = 2; i <= last && i <= rest.FieldCount(); ++i) {
            if (IsNonFiniteNumber(rest.Field(i))) {
                return rest.Where() + ": '" + rest.Field(i).substr(0, 40) + "' in field " + std::to_string(i) +
                       " is no number a reading can be, so nothing is posted";
            }
            // Field 2 is left out here because a date such as "5/03/2026" starts as a figure and
            // is no number; it has its own test below. Field 1 is not judged in this loop at all,
            // as PostSiteFieldProblem covers the site.
            if (i > 2 && StartsAsFigureButIsNoNumber(rest.Field(i))) {
                return rest.Where() + ": '" + rest.Field(i).substr(0, 40) + "' in field " + std::to_string(i) +
                       " is no number, so nothing is posted";
            }
            if (i >= firstCount && rest.Number(i) > kMostProbeCount) {
                return rest.Where() + ": the count '" + rest.Field(i).substr(0, 40) + "' in field " +
                       std::to_string(i) + " is more than any probe gives (at most 1,000,000), so nothing is posted";
            }
        }
        if (IsUnreadableDate(rest.Field(2))) {
            return rest.Where() + ": the date '" + rest.Field(2).substr(0, 40) +
                   "' in field 2 reads as no date, so nothing is posted";
        }
        // With 0 as the previous date, a line that would take the date of the line before gives 0,
        // which lies inside the calendar and passes.
        const double date = PostLineDate(rest.Field(2), 0);
        if (date > kLastCalendarDay || date < kFirstCalendarDay) {
            return rest.Where() + ": the date '" + rest.Field(2).substr(0, 40) +
                   "' is outside the calendar, so nothing is posted";
        }
    }
    if (dataLines == 0) return file.Where() + ": no reading follows the header, so nothing is posted";
    return {};
}

double PostLineDate(std::string_view field, double previous) {
    // Written dates are tried before plain numbers, because PostNumber would read only the leading
    // figure of a date.
    if (const auto read = ReadDateTime(field)) return *read;
    // A file written under another language names its months in that one;
    // read as a number, "5 janv. 2026" would be day 5 and take the line before's date.
    if (HasLetter(field)) {
        if (const auto read = ReadDateTimeInAnyLanguage(field)) return *read;
    }
    const double n = PostNumber(field);
    // A blank field, a word or a number up to 16 takes the date of the line before.
    if (n <= 16) return previous;
    // Numbers below 10000 are moved up: 17 gives 29298 and 9999 gives 39280. From 10000 on the
    // number is taken as the date itself.
    return n < 10000 ? n + 29281 : n;
}

void ProbeLineReader::Read(const PostFileLines& file, const ProbeLineRules& rules, PostDataLine& out, double& date,
                           std::int16_t& type) {
    // date carries over from line to line: it comes in as the previous line's date and goes out as
    // this one's. type is changed only when the line has a site and the run is not averaging;
    // otherwise the caller's value stands.
    const int k = rules.numKeys;
    const int d = rules.numDepths;
    out.site = file.Whole(1);
    if (rules.ibis) {
        // The last digit goes to the tube counter and the rest is the site: 1233 gives site 123
        // and counter 3, so with no tube number in the keydata the line becomes tube 4.
        tubeCounter_ = out.site % 10;
        out.site /= 10;
    }
    date = PostLineDate(file.Field(2), date);
    // Both tables count from 1, with slot 0 left at 0. With 2 keydata items and 3 readings, the
    // keys come from fields 3 and 4 and the counts from fields 5 to 7.
    out.keys.assign(static_cast<std::size_t>(k) + 1, 0.0);
    out.counts.assign(static_cast<std::size_t>(d) + 1, 0.0);
    for (int i = k; i >= 1; --i) out.keys[static_cast<std::size_t>(i)] = file.Number(i + 2);
    for (int i = d; i >= 1; --i) {
        const double count = file.Number(k + 2 + i);
        // A negative count becomes 0 here; PostDataProblem tests only the upper limit.
        out.counts[static_cast<std::size_t>(i)] = count > 0 ? count : 0.0;
    }
    if (out.site == 0 || rules.averaging) return;
    if (!rules.tubeAtK1) {
        type = 1;
        return;
    }
    // The tube number is read from the last keydata item, and 1 to 5 give types 20 to 24. Without
    // keydata, or with another number, the counter below decides.
    const long tube = k > 0 ? std::lround(out.keys[static_cast<std::size_t>(k)]) : 0;
    if (tube >= 1 && tube <= 5) {
        type = static_cast<std::int16_t>(19 + tube);
        return;
    }
    // Counted across sites until the next ID 0 line, so a block's sites take
    // the tubes in turn; a sixth tube stays tube 5 rather than become a
    // column type that is no tube.
    if (tubeCounter_ < 5) ++tubeCounter_;
    type = static_cast<std::int16_t>(19 + tubeCounter_);
}

Id0Result Id0PostDate(std::string_view line, int numKeys, bool ibis, double postDate, double defaultTime, double now,
                      std::int32_t& standardCount) {
    // Starts from the post date in force, so numbers that make no date leave it unchanged. Without
    // keydata there is nothing to read.
    Id0Result result{postDate, false};
    if (numKeys <= 0) return result;
    FieldArray fields(static_cast<std::size_t>(kPostFields) + 1);
    int count = 0;
    ParseAny(line, ",", fields, count);
    auto field = [&](int i) -> std::string {
        return i >= 1 && i <= count && static_cast<std::size_t>(i) < fields.size() ? fields[static_cast<std::size_t>(i)]
                                                                                   : std::string();
    };
    // The last keydata item holds the date and the one before it, read further down, the time.
    // With 2 keydata items these are fields 4 and 3.
    const std::int32_t a = PostWholeNumber(field(numKeys + 2));
    const int year = Year(now);
    if (ibis) {
        // DMMY: day, two-digit month, the year's last digit.
        const std::int64_t v = a < 0 ? -static_cast<std::int64_t>(a) : a;
        const int day = static_cast<int>(v / 1000);
        const int month = static_cast<int>((v / 10) % 100);
        const int yearDigit = static_cast<int>(v % 10);
        // Unlike the plain form below, a day or month past its end is carried on by the calendar
        // instead of being refused.
        if (const auto date = CarriedDate(year / 10 * 10 + yearDigit, month, day)) {
            result.postDate = *date + defaultTime;
        }
        // The standard count stands in the first field after the keydata. It is the caller's
        // variable and changes only here.
        if (numKeys >= 2) standardCount = PostWholeNumber(field(numKeys + 3));
        return result;
    }
    const std::int32_t b = numKeys >= 2 ? PostWholeNumber(field(numKeys + 1)) : 0;
    // 1430 gives half past two in the afternoon; 1460 and 2400 give nothing, so no time runs over
    // into the next hour or day.
    auto timeOf = [](std::int32_t hhmm) -> std::optional<double> {
        const int hours = hhmm / 100;
        const int minutes = hhmm % 100;
        if (hours > 23 || minutes > 59) return std::nullopt;
        return TimeSerial(hours, minutes, 0);
    };
    if (a >= 1) {
        // 1507 is 15 July of the current year. The day is tested against its month first, because
        // DateSerial would carry 31 February into March.
        const int day = a / 100;
        const int month = a % 100;
        if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return result;
        const double date = DateSerial(year, month, day);
        // Without a time the default one is added. A time that cannot be read leaves the date at
        // midnight, and badTime stays false in this branch.
        if (numKeys < 2 || b < 1) {
            result.postDate = date + defaultTime;
        } else if (const auto time = timeOf(b)) {
            result.postDate = date + *time;
        } else {
            result.postDate = date;
        }
        return result;
    }
    // A time without a date keeps the day and replaces only the time: 46000.25 with 1200 gives
    // 46000.5. An unreadable time keeps the whole post date and sets badTime.
    if (numKeys >= 2 && b >= 1) {
        if (const auto time = timeOf(b)) {
            result.postDate = std::floor(postDate) + *time;
        } else {
            result.badTime = true;
        }
    }
    return result;
}

namespace {

// What a reader takes from a file's counted lines, with or without line
// numbers stripped: where the header stands, what it says, and every later
// line; nullopt when a line is refused.
std::optional<std::vector<std::string>> ReadAsPosted(std::string_view bytes, bool strip) {
    std::vector<std::string> read;
    try {
        PostFileLines file;
        file.SetText(bytes);
        if (!file.GetNextLine(strip, false)) return read;
        const PostHeader h = ReadPostHeader(file);
        // The first entry joins the header's line number, its gauge name and the reading type. The
        // model field is not compared as it stands, since the mark may change its first character
        // without changing the gauge.
        read.push_back(std::to_string(file.LineNumber()) + "|" + h.gauge + "|" + std::to_string(h.readingType));
        for (int i = 2; i <= file.FieldCount(); ++i) read.push_back(file.Field(i));
        // The empty entry divides the header's fields from the data lines, so a field moving from
        // one to the other cannot pass as equal.
        read.emplace_back();
        while (file.GetNextLine(strip, false)) read.push_back(file.Line());
    } catch (...) {
        return std::nullopt;
    }
    return read;
}

bool ReadsAlike(std::string_view a, std::string_view b) {
    // Both ways of reading are compared, because the bytes do not tell which setting the file will
    // be read with. Two refusals count as alike.
    for (const bool strip : {false, true}) {
        if (ReadAsPosted(a, strip) != ReadAsPosted(b, strip)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> PostFileMarked(std::string_view bytes) {
    // A file that already carries the mark comes back unchanged, so marking twice adds no second
    // mark.
    if (!bytes.empty() && bytes.front() == kPostedMark) return std::string(bytes);
    const auto marked = [](std::string_view rest) { return std::string(1, kPostedMark) + std::string(rest); };
    // Over the first byte where the file then reads as it did (a leading
    // blank, a short line's first character), else before it; a byte-order
    // mark would keep the mark from being the first byte, and the text reads
    // the same without it.
    std::vector<std::string> tries{marked(bytes.substr(bytes.empty() ? 0 : 1)), marked(bytes)};
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        const std::string_view text = bytes.substr(3);
        if (text.empty() || text.front() != kPostedMark) tries.push_back(marked(text.substr(text.empty() ? 0 : 1)));
        tries.push_back(marked(text));
    }
    for (std::string& candidate : tries) {
        if (ReadsAlike(bytes, candidate)) return std::move(candidate);
    }
    return std::nullopt;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    // Device and inode show whether the name still leads to the file that was read; size and
    // change time show whether that file was written since.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The file read whole through its open descriptor.
bool ReadAll(int fd, std::size_t size, std::string& bytes) {
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        // Reads may come back short, so the loop goes on from where the last one ended. An
        // interrupted call is repeated, while an end reached early means the file has shrunk and
        // is a failure.
        const ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool MarkPostFilePosted(const std::string& path, std::string* why) {
    // Never through a link, never into anything but a plain file, and never
    // blocking on a FIFO put at the name.
    const int fd = ::open(NativePath(path).c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // why is filled only for a refused mark, a file changed meanwhile or a failed replacement.
    // Here, and when reading or writing in place fails, it is left as it was, so the caller must
    // allow for that.
    if (fd < 0) return false;
    const auto said = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    struct stat st {};
    std::string bytes;
    // The order matters: the kind and size of the file are known before ReadAll sets aside memory
    // for it. The size limits match those of Load, so a file that Load would not read is not
    // marked.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::size_t>(st.st_size) > kEmptyPostFileBytes &&
              static_cast<std::size_t>(st.st_size) <= PostFileLines::kMaxFileBytes &&
              ReadAll(fd, static_cast<std::size_t>(st.st_size), bytes);
    const std::optional<std::string> marked = ok ? PostFileMarked(bytes) : std::nullopt;
    if (ok && !marked) {
        ok = said(
            "its header reads otherwise with the posted mark over its first character or before it, "
            "so the file is not marked as posted");
    } else if (ok && marked->size() == bytes.size()) {
        // This system's own files: the mark over the blank kept for it.
        ok = *marked == bytes || (::pwrite(fd, marked->data(), 1, 0) == 1 && ::fsync(fd) == 0);
    } else if (ok) {
        struct stat now {};
        // Compared just before the replacement, because writing the marked copy over a file that
        // has grown since would lose the new lines.
        if (::fstat(fd, &now) != 0 || !SameFile(st, now)) {
            ok = said("the file changed while it was being marked, so it is not marked as posted");
        } else {
            const ini::ReplaceResult replaced = ini::ReplaceFileContents(NativePath(path), *marked);
            ok = replaced && static_cast<std::size_t>(replaced.written.st_size) == marked->size();
            if (!replaced && why) *why = "cannot be written: " + ini::WriteErrorText(replaced.error);
        }
    }
    // close stands first in the expression so that it runs even when ok is already false; the
    // other order would leave the descriptor open after a failure.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

std::string PostFileLinkProblem(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself and not at what a link points to. A missing file gives no
    // problem text, so Load goes on and answers Missing.
    if (::lstat(NativePath(path).c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
    return path + ": " + ini::WriteErrorText(ELOOP) + ", so nothing is posted from it";
}

}  // namespace terva

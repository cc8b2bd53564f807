/*
 * Splits a file line into its text and its comment, rejoins comma items, tells number items from
 * other text and moves dates by whole years. The helpers keep no state between calls. A line that
 * is too long or a date outside the calendar can raise an error here, while the trace text falls
 * back to the bare number instead.
 */
#include "readings/seasonfiles/season_file_internal.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "readings/seasonfiles/season_file_io.h"
#include "runtime/units/value_formats.h"

namespace terva::seasonfile_detail {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool SplitTagged(std::string_view line, int lineNumber, TaggedLine& out) {
    if (line.size() > seasonfile_io::kMaxLineBytes) {
        Raise(vberr::Overflow, "Line " + std::to_string(lineNumber) + " is longer than " +
                                   std::to_string(seasonfile_io::kMaxLineBytes) + " characters");
    }
    // The length was tested first, so an overlong comment line fails too. On false, out keeps what
    // it held before.
    if (line.empty() || line.front() == '\'') return false;
    const std::size_t mark = line.find('\'');
    if (mark == std::string_view::npos) {
        out.content.assign(line);
        out.comment.clear();
        out.hasComment = false;
        return true;
    }
    std::size_t end = mark;
    while (end > 0 && IsBlank(line[end - 1])) --end;
    // May be empty: "  ' note" gives no content and the comment " note", and still returns true.
    out.content.assign(line.substr(0, end));
    out.comment.assign(line.substr(mark + 1));
    out.hasComment = true;
    return true;
}

std::string JoinItems(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        out += items[i];
    }
    return out;
}

bool IsNumberItem(std::string_view text) { return IsPointNumberText(text) || IsNumericText(text); }

int CharacterCount(std::string_view text) {
    int count = 0;
    for (const char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: "12 août" has 8
        // bytes but counts as 7.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

namespace {
// Dates from files and formulas may be any number; the calendar routines
// take only the platform's range.
void CheckDate(double date) {
    // Written as a negated test so that NaN, which fails both comparisons, is refused too. The + 1
    // admits the times of day on the last date.
    if (!(date >= MinDateSerial && date < MaxDateSerial + 1)) Raise(vberr::Overflow, "Date out of range");
}
}  // namespace

std::string TraceDateText(double date, bool showNumber) {
    if (date >= MinDateSerial && date < MaxDateSerial + 1) {
        try {
            return FormatDateOrInvalid(Variant::Date(date), showNumber);
        } catch (...) {
            // A trace line only: a date that will not format is traced as its number.
        }
    }
    return NumberText(date);
}

double JanuaryFirst(double date) {
    CheckDate(date);
    return DateSerial(Year(date), 1, 1);
}

double AddYears(double date, int years) {
    // No move returns the date as it is, without the range check.
    if (years == 0) return date;
    CheckDate(date);
    return DateAdd("yyyy", years, date);
}

}  // namespace terva::seasonfile_detail

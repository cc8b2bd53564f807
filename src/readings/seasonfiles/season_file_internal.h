#pragma once
// Helpers shared by the season file and soil correction readers.
#include <string>
#include <string_view>
#include <vector>

namespace terva::seasonfile_detail {

// Rows are added in steps of this many.
inline constexpr int kGrowRows = 50;
inline constexpr int kMaxHeaders = 5;
// Date values up to this are taken as day numbers, not dates.
inline constexpr double kDateThreshold = 30000;
// A date text this long or shorter carries no year ("15 Mar").
inline constexpr int kDateWithoutYearLength = 6;

// A line without its comment: the text before the first apostrophe with its
// trailing blanks removed, and the text after it.
struct TaggedLine {
    std::string content;
    std::string comment;
    bool hasComment = false;
};

// False for a line that is skipped: empty, or a comment line. A line longer
// than the reader takes fails with VbError 6 naming its number.
bool SplitTagged(std::string_view line, int lineNumber, TaggedLine& out);
std::string JoinItems(const std::vector<std::string>& items);
// Characters of a UTF-8 text.
int CharacterCount(std::string_view text);
// A number item of a file: as files keep it ("2.5", whatever the language),
// or as the user's language writes one.
bool IsNumberItem(std::string_view text);

// A date for a trace line: as FormatDateOrInvalid writes it, or the bare
// number for one the calendar cannot show. Never fails.
std::string TraceDateText(double date, bool showNumber);

// 1 January of the date's year.
double JanuaryFirst(double date);
// Whole calendar years later (or earlier); 29 February becomes 28 February.
double AddYears(double date, int years);

}  // namespace terva::seasonfile_detail

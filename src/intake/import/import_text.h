#pragma once
// Small text rules of import definitions: column fields and the split of a
// definition line into its fields and comment.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terva::import_text {

// The number at the start of the text; 0 when none, or beyond the range.
double LeadingNumber(std::string_view text);
// A data cell's or scale factor's number, the same under every language: a
// point number with its point, a lone comma that groups no thousands as the
// decimal mark, anything else by the regional settings; none when it is no
// number.
std::optional<double> CellNumber(std::string_view text);

// "COL" (any case) + a number gives the number; otherwise the number at the
// start of the text (0 when none).
int ColumnOrNumber(std::string_view text);
// The same, but 0 for anything that is not "COL" + a number.
int ColumnOrZero(std::string_view text);

// Where the field starting at start ends its quotes: past the closing
// double quote (a doubled one inside stands for one) when the field, after
// leading blanks, opens with one; start itself otherwise. A field left open
// runs to the line's end. The delimiter is looked for from there, so that a
// quoted field is one field whatever it holds.
std::size_t QuotedFieldEnd(std::string_view line, std::size_t start, bool skipBlanks = true);

struct DefinitionLine {
    bool wholeComment = false;
    std::string comment;              // after the first "'", trimmed
    std::vector<std::string> fields;  // from 0; field 0 is the keyword
};

// The first "'" starts the comment; the data before it is split on "~"
// when it holds one, else on ",", each field trimmed.
DefinitionLine SplitDefinitionLine(std::string_view line);

}  // namespace terva::import_text

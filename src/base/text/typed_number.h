#pragma once
// Figures typed into boxes that keep them as text.
#include <string_view>

namespace terva {

// NumberOrZero of a figure a user typed, read as a box reads one: a lone
// separator that groups no thousands is the decimal mark ("22,5" is 22.5)
// and separators between thousands are dropped ("2,250" is 2250).
double TypedNumberOrZero(std::string_view text);
// The same of the figure a text begins with, after blanks: "12pt" is 12,
// "10,5 pt" 10.5; 0 when it begins with none.
double LeadingTypedNumberOrZero(std::string_view text);

}  // namespace terva

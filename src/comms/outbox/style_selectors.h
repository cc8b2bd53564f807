#pragma once
// The selectors of a style sheet's text, for the chooser of style classes.
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// Removes every stretch from open to the next close, delimiters included;
// an open without a close takes the rest of the text with it.
std::string StripBetween(std::string_view text, std::string_view open, std::string_view close);

// The selectors as written, each once (letter case ignored), in order of
// first appearance: comments and rule bodies removed, lines split at CR LF
// only, each line at its commas, blanks trimmed.
std::vector<std::string> StyleSheetSelectors(std::string_view sheet);

}  // namespace terva

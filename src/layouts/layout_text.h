#pragma once
// Small text helpers of the layout files.
#include <string>
#include <string_view>
#include <vector>

namespace terva::layout_text {

// The parts of a text between the separators (no quoting); an empty text is
// one empty part.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

}  // namespace terva::layout_text

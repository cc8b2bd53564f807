#pragma once
// Small text helpers of the predictions window.
#include <string>
#include <string_view>

namespace terva {

// Without leading and trailing blanks and line breaks.
std::string TrimmedText(std::string_view text);

}  // namespace terva

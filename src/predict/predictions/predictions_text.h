#pragma once
// Small text helpers of the predictions window.
#include <string>
#include <string_view>

namespace terva {

// Every occurrence of what replaced by with.
std::string ReplaceText(std::string_view text, std::string_view what, std::string_view with);
// Without leading and trailing blanks and line breaks.
std::string TrimmedText(std::string_view text);

}  // namespace terva

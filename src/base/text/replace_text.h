#pragma once
// Every occurrence of one text in another replaced, left to right: a
// replacement is never searched again, so one that holds what it replaces
// does not loop.
#include <string>
#include <string_view>

namespace terva {

// An empty from leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace terva

#pragma once
// File name patterns as the old file search read them, for the file lists
// and the folder walks that take a pattern from a user or a setting.
#include <string_view>

namespace terva {

// The old file search's match of a whole name: * any run, ? one character,
// letter case ignored; a pattern ending in ".*" also matches a name without
// that dot ("*.*" matches every name).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// True when the text holds * or ?.
bool HasWildcards(std::string_view text);

}  // namespace terva

#pragma once
// Text inside the program is UTF-8; files written by the old program are
// single-byte Windows-1252. A line that is not valid UTF-8 is taken as 1252.
#include <string>
#include <string_view>

namespace terva {

// Every byte as its Windows-1252 character, written in UTF-8. The five codes
// 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters of the same number, as Windows itself maps them.
std::string Windows1252ToUtf8(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The line unchanged when it is valid UTF-8 (plain ASCII included), else
// decoded as Windows-1252.
std::string DecodeTextLine(std::string_view bytes);

}  // namespace terva

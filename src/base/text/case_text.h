#pragma once
// Letter case without the locale: only the ASCII letters fold, so the bytes
// of a UTF-8 character are never changed and a name compares the same on
// every machine.
#include <cstddef>
#include <string>
#include <string_view>

namespace terva {

constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies with the ASCII letters folded.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);
void UpperAsciiInPlace(std::string& text);
void LowerAsciiInPlace(std::string& text);

bool EqualNoCase(std::string_view a, std::string_view b) noexcept;
// Below 0, 0 or above 0 as a sorts before, with or after b, both folded to
// small letters first.
int CompareNoCase(std::string_view a, std::string_view b) noexcept;
bool StartsWithNoCase(std::string_view text, std::string_view prefix) noexcept;
// The first position of what in text at or after from; npos when none. An
// empty what is found at from (when from is inside the text or at its end).
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0) noexcept;

}  // namespace terva

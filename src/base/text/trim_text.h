#pragma once
// Blanks off the ends of a text. The program's files and boxes do not agree
// on what a blank is (a fixed-width field pads with spaces, a typed box may
// hold a tab, a line read whole keeps its line end), so each caller names
// the set it means.
#include <string>
#include <string_view>
#include <type_traits>

namespace terva {

namespace blanks {
// The space alone, as Basic's Trim: fields padded to their width.
inline constexpr std::string_view kSpace = " ";
inline constexpr std::string_view kSpaceTab = " \t";
// A line whose end may still hold the carriage return of a CR LF.
inline constexpr std::string_view kSpaceTabCr = " \t\r";
// Texts that may run over lines.
inline constexpr std::string_view kSpaceTabLineEnds = " \t\r\n";
// Settings files: white space within a line, so a line feed is never one.
inline constexpr std::string_view kWhiteInLine = " \t\r\v\f";
// C's white space, as std::isspace gives it in the C and UTF-8 locales.
inline constexpr std::string_view kWhite = " \t\n\v\f\r";
}  // namespace blanks

// Copies without the blanks of the set at both ends, at the start or at the end.
std::string Trim(std::string_view text, std::string_view set = blanks::kSpace);
std::string TrimLeft(std::string_view text, std::string_view set = blanks::kSpace);
std::string TrimRight(std::string_view text, std::string_view set = blanks::kSpace);
// With different blanks at each end.
std::string Trim(std::string_view text, std::string_view startSet, std::string_view endSet);

// The same as views into the caller's text, which must outlive them.
std::string_view TrimView(std::string_view text, std::string_view set = blanks::kSpace) noexcept;
std::string_view TrimLeftView(std::string_view text, std::string_view set = blanks::kSpace) noexcept;
std::string_view TrimRightView(std::string_view text, std::string_view set = blanks::kSpace) noexcept;

// A view of a temporary string would dangle at the end of the statement.
template <class S>
requires std::is_same_v<S, std::string> std::string_view TrimView(S&& text, std::string_view set = blanks::kSpace)
= delete;
template <class S>
requires std::is_same_v<S, std::string> std::string_view TrimLeftView(S&& text, std::string_view set = blanks::kSpace)
= delete;
template <class S>
requires std::is_same_v<S, std::string> std::string_view TrimRightView(S&& text, std::string_view set = blanks::kSpace)
= delete;

}  // namespace terva

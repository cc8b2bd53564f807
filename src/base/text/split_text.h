#pragma once
// A text cut at its separators. Every piece counts, empty ones too: "" is
// one empty piece and "a,,b" three. Nothing is trimmed or unquoted; callers
// that need either do it to the pieces.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace terva {

std::vector<std::string> Split(std::string_view text, char separator);

// A "~" list of a site or crop record (depths, horizons, root zones, keydata
// items, chosen rows): its items as stored, empty ones and one after a
// trailing "~" included. An empty text is the empty list, not one empty item.
std::vector<std::string> SplitList(std::string_view text);

// Views into the caller's text, which must outlive them.
std::vector<std::string_view> SplitView(std::string_view text, char separator);

// Into pieces kept from call to call, so that a loop over many lines
// allocates once. An empty separator gives the whole text as one piece.
void SplitInto(std::string_view text, std::string_view separator, std::vector<std::string_view>& pieces);

// Views of a temporary string would dangle at the end of the statement.
template <class S>
requires std::is_same_v<S, std::string> std::vector<std::string_view> SplitView(S&& text, char separator)
= delete;
template <class S>
requires std::is_same_v<S, std::string>
void SplitInto(S&& text, std::string_view separator, std::vector<std::string_view>& pieces) = delete;

}  // namespace terva

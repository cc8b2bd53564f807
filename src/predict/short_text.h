#pragma once
// Short texts compared and copied a word at a time, for the day steps.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace terva {

// A word of a text at the place, read whatever its alignment.
template <class Word>
[[gnu::always_inline]] inline Word LoadWord(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether two texts are the same, short ones compared in a few loads: the
// steps compare their source texts, a word or two, every day, where a call
// to the library's comparison costs more than the comparing.
[[gnu::always_inline]] inline bool SameShortText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    // Most steps have neither a source nor a note.
    if (n == 0) return true;
    const char* x = a.data();
    const char* y = b.data();
    if (n > 16) return std::memcmp(x, y, n) == 0;
    // Two words that overlap where the text is shorter than both.
    if (n >= 8)
        return LoadWord<std::uint64_t>(x) == LoadWord<std::uint64_t>(y) &&
               LoadWord<std::uint64_t>(x + n - 8) == LoadWord<std::uint64_t>(y + n - 8);
    if (n >= 4)
        return LoadWord<std::uint32_t>(x) == LoadWord<std::uint32_t>(y) &&
               LoadWord<std::uint32_t>(x + n - 4) == LoadWord<std::uint32_t>(y + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

}  // namespace terva

#pragma once
// A comparison of texts for the day steps.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace terva {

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
    const auto load = [](const char* at, auto word) {
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    // Two words that overlap where the text is shorter than both.
    if (n >= 8)
        return load(x, std::uint64_t{}) == load(y, std::uint64_t{}) &&
               load(x + n - 8, std::uint64_t{}) == load(y + n - 8, std::uint64_t{});
    if (n >= 4)
        return load(x, std::uint32_t{}) == load(y, std::uint32_t{}) &&
               load(x + n - 4, std::uint32_t{}) == load(y + n - 4, std::uint32_t{});
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

}  // namespace terva

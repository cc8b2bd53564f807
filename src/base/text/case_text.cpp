#include "base/text/case_text.h"

#include <cstring>

namespace terva {

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    UpperAsciiInPlace(out);
    return out;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    LowerAsciiInPlace(out);
    return out;
}

void UpperAsciiInPlace(std::string& text) {
    for (char& c : text) c = UpperAscii(c);
}

void LowerAsciiInPlace(std::string& text) {
    for (char& c : text) c = LowerAscii(c);
}

bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // As unsigned bytes, so that UTF-8 sorts after ASCII.
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) noexcept {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) noexcept {
    if (what.empty()) return from <= text.size() ? from : std::string_view::npos;
    if (what.size() > text.size() || from > text.size() - what.size()) return std::string_view::npos;
    // Only where the first letter matches is the rest compared, each case of
    // it found by memchr: a line is searched for several words, most of its
    // characters matching none. The next place of each case is kept, so
    // neither is looked for twice over the same characters.
    const char lower = LowerAscii(what.front());
    const char upper = UpperAscii(what.front());
    const std::string_view rest = what.substr(1);
    const char* const base = text.data();
    const std::size_t end = text.size() - what.size() + 1;  // past the last place a match starts
    const auto next = [&](char c, std::size_t at) {
        const void* found = at < end ? std::memchr(base + at, c, end - at) : nullptr;
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - base) : end;
    };
    std::size_t atLower = next(lower, from);
    std::size_t atUpper = upper == lower ? end : next(upper, from);
    while (atLower < end || atUpper < end) {
        const std::size_t i = atLower < atUpper ? atLower : atUpper;
        if (EqualNoCase(text.substr(i + 1, rest.size()), rest)) return i;
        if (i == atLower) {
            atLower = next(lower, i + 1);
        } else {
            atUpper = next(upper, i + 1);
        }
    }
    return std::string_view::npos;
}

}  // namespace terva

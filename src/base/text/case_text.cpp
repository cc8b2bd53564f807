#include "base/text/case_text.h"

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
    if (what.size() > text.size()) return std::string_view::npos;
    // Only where the first letter matches is the rest compared: a line is
    // searched for several words, most letters matching none.
    const char first = LowerAscii(what.front());
    const std::string_view rest = what.substr(1);
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        if (LowerAscii(text[i]) == first && EqualNoCase(text.substr(i + 1, rest.size()), rest)) return i;
    }
    return std::string_view::npos;
}

}  // namespace terva

#pragma once
// The name of a day's water use source, as a run's day state and gains keep
// it: one word, the address of the name's one copy, kept for the program's
// life. A season names a handful of sources, each in thousands of gains, and
// a gain's record is walked by every run: a text of its own would take four
// words of it.
#include <string>
#include <string_view>

namespace terva {

class SourceName {
public:
    SourceName() = default;
    explicit SourceName(std::string_view text) : text_(text.empty() ? nullptr : Kept(text)) {}
    SourceName& operator=(std::string_view text) { return *this = SourceName(text); }
    bool empty() const { return text_ == nullptr; }
    void clear() { text_ = nullptr; }
    const std::string& str() const { return text_ ? *text_ : None(); }
    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    operator std::string_view() const { return view(); }
    // One name has one copy: the same names are the same address.
    friend bool operator==(SourceName a, SourceName b) { return a.text_ == b.text_; }
    friend bool operator==(SourceName a, std::string_view b) { return a.view() == b; }

private:
    // The name's one copy, made at its first use.
    static const std::string* Kept(std::string_view text);
    static const std::string& None();
    const std::string* text_ = nullptr;
};

}  // namespace terva

#pragma once
// A gain's note. Nearly every drip period closes with the same fixed line:
// that line is held by its address instead of copied into a text of the
// gain's own, which would cost an allocation a period of every run.
#include <cstring>
#include <string>
#include <string_view>

namespace terva {

class NoteText {
public:
    bool empty() const { return fixed_ == nullptr && own_.empty(); }
    void clear() {
        fixed_ = nullptr;
        own_.clear();
    }
    std::string_view view() const { return fixed_ != nullptr ? std::string_view(fixed_) : std::string_view(own_); }
    operator std::string_view() const { return view(); }
    NoteText& operator=(std::string_view text) {
        fixed_ = nullptr;
        own_.assign(text);
        return *this;
    }
    // The line after the note's lines, "\r\n" between.
    void AddLine(std::string_view line) {
        if (fixed_ != nullptr) {
            own_.assign(fixed_);
            fixed_ = nullptr;
        }
        if (!own_.empty()) own_ += "\r\n";
        own_ += line;
    }
    // The same for a line that lives as long as the program (a literal),
    // kept by its address while it is the whole note.
    void AddFixedLine(const char* line) {
        if (empty() && *line != '\0')
            fixed_ = line;
        else
            AddLine(line);
    }
    friend bool operator==(const NoteText& a, const NoteText& b) { return a.view() == b.view(); }
    friend bool operator==(const NoteText& a, std::string_view b) { return a.view() == b; }

private:
    const char* fixed_ = nullptr;
    std::string own_;
};

}  // namespace terva

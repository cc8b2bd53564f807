#pragma once
// A gain's note. Nearly every drip period closes with the same fixed line:
// that line is held by its address instead of copied into a text of the
// gain's own, which would cost an allocation a period of every run. A note
// of its own lives in a buffer of its own; the whole is half a std::string,
// as a season keeps a gain's note for every gain of every row.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace terva {

class NoteText {
public:
    NoteText() = default;
    NoteText(const NoteText& other) { *this = other; }
    NoteText(NoteText&& other) noexcept { Take(other); }
    NoteText& operator=(const NoteText& other) {
        if (this == &other) return *this;
        if (other.room_ == 0) {
            Free();
            text_ = other.text_;
            size_ = other.size_;
            return *this;
        }
        return *this = other.view();
    }
    NoteText& operator=(NoteText&& other) noexcept {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~NoteText() { Free(); }

    bool empty() const { return size_ == 0; }
    // Empty; a buffer of its own is kept for the next note.
    void clear() {
        if (room_ == 0) text_ = nullptr;
        size_ = 0;
    }
    std::string_view view() const { return {text_, size_}; }
    operator std::string_view() const { return view(); }
    NoteText& operator=(std::string_view text) {
        clear();
        Append({}, text);
        return *this;
    }
    // The line after the note's lines, "\r\n" between.
    void AddLine(std::string_view line) { Append(empty() ? std::string_view() : "\r\n", line); }
    // The same for a line that lives as long as the program (a literal),
    // kept by its address while it is the whole note.
    void AddFixedLine(const char* line) {
        const std::size_t size = std::strlen(line);
        if (empty() && size > 0) {
            Free();
            text_ = line;
            size_ = static_cast<std::uint32_t>(size);
        } else {
            AddLine(std::string_view(line, size));
        }
    }
    friend bool operator==(const NoteText& a, const NoteText& b) { return a.view() == b.view(); }
    friend bool operator==(const NoteText& a, std::string_view b) { return a.view() == b; }

private:
    void Free() {
        if (room_ > 0) delete[] const_cast<char*>(text_);
        text_ = nullptr;
        size_ = room_ = 0;
    }
    void Take(NoteText& other) noexcept {
        text_ = std::exchange(other.text_, nullptr);
        size_ = std::exchange(other.size_, 0);
        room_ = std::exchange(other.room_, 0);
    }
    // The two texts after the note, in a buffer of its own (a fixed line is
    // copied into one first). The texts may be parts of the note itself.
    void Append(std::string_view first, std::string_view second) {
        const std::size_t size = size_ + first.size() + second.size();
        if (size == size_) return;
        const auto put = [](char* at, std::string_view text) {
            if (!text.empty()) std::memmove(at, text.data(), text.size());
        };
        if (size > room_) {
            std::size_t room = room_ > 0 ? 2 * static_cast<std::size_t>(room_) : 32;
            while (room < size) room *= 2;
            char* grown = new char[room];
            put(grown, view());
            put(grown + size_, first);
            put(grown + size_ + first.size(), second);
            if (room_ > 0) delete[] const_cast<char*>(text_);
            text_ = grown;
            room_ = static_cast<std::uint32_t>(room);
        } else {
            char* end = const_cast<char*>(text_) + size_;
            put(end, first);
            put(end + first.size(), second);
        }
        size_ = static_cast<std::uint32_t>(size);
    }

    const char* text_ = nullptr;  // of its own while room_ > 0
    std::uint32_t size_ = 0;
    std::uint32_t room_ = 0;
};

}  // namespace terva

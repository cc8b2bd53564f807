/*
 * Reads plain files whole under a size limit, turns their bytes into UTF-8 lines, and writes texts
 * back in an encoding that reads back unchanged. ReadTextLines chains the reading steps:
 * ReadRegularFile fetches the bytes, DecodeFileText picks one encoding for all of them, and
 * SplitLines cuts the result. ReplaceTextFile goes the other way through EncodeFileText, whose
 * choice must stay in step with the test in DecodeFileText. NotTextReason is a separate check on
 * raw bytes, made before decoding.
 */
#include "runtime/files/whole_files.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

#include "base/text/text_codec.h"
#include "platform/ini/safe_file.h"

namespace terva::whole_file {

namespace {

// Reads errno, so it must run before any other call that could change it, such as close.
std::string Errno(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

// UTF-8 sequence -> Windows-1252 byte, for the characters above 0x7F.
const std::map<std::string, char>& Table1252() {
    static const std::map<std::string, char> table = [] {
        std::map<std::string, char> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = static_cast<char>(b);
            // Should two bytes decode to the same text, emplace keeps the lower one.
            t.emplace(Windows1252ToUtf8(std::string_view(&c, 1)), c);
        }
        return t;
    }();
    return table;
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

}  // namespace

// Follows the lines of a file as its bytes come in.
class LineWatch {
public:
    explicit LineWatch(std::size_t maxLine) : maxLine_(maxLine) {}
    // False at the first line longer than the limit.
    bool Take(const char* p, std::size_t n) {
        if (maxLine_ == 0) return true;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = p[i];
            if (c == '\n' || c == '\r') {
                // The LF of a CR LF is not counted again. The flag is a member, so this holds even
                // when the pair is split between two reads.
                if (c == '\r' || !afterCR_) ++breaks_;
                afterCR_ = c == '\r';
                run_ = 0;
            } else {
                afterCR_ = false;
                if (++run_ > maxLine_) return false;
            }
        }
        return true;
    }
    std::string Why() const {
        return "line " + std::to_string(breaks_ + 1) + " is longer than " + std::to_string(maxLine_) + " characters";
    }

private:
    std::size_t maxLine_;
    std::size_t run_ = 0;
    std::size_t breaks_ = 0;
    bool afterCR_ = false;
};

ReadStatus ReadRegularFile(const std::string& path, std::size_t cap, std::string& bytes, std::string& why,
                           std::size_t maxLine) {
    bytes.clear();
    // Non-blocking, so a FIFO in the file's place cannot hold the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = Errno("cannot open");
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the file checked is the very file
    // that is read, even if the name is given to another meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a plain file";
        return ReadStatus::NotRegular;
    }
    if (static_cast<unsigned long long>(st.st_size) > cap) {
        ::close(fd);
        why = "larger than " + std::to_string(cap) + " bytes";
        return ReadStatus::TooLarge;
    }
    LineWatch lines(maxLine);
    char buffer[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r < 0) {
            if (errno == EINTR) continue;
            // Worded before the close, which may overwrite errno.
            why = Errno("cannot read");
            ::close(fd);
            bytes.clear();
            return ReadStatus::Failed;
        }
        if (r == 0) break;
        // The line state carries over from one buffer to the next, so a long line is caught
        // wherever the reads happen to cut it.
        if (!lines.Take(buffer, static_cast<std::size_t>(r))) {
            ::close(fd);
            why = lines.Why();
            bytes.clear();
            return ReadStatus::LineTooLong;
        }
        bytes.append(buffer, static_cast<std::size_t>(r));
        // The file may grow while it is read.
        if (bytes.size() > cap) {
            ::close(fd);
            why = "larger than " + std::to_string(cap) + " bytes";
            bytes.clear();
            return ReadStatus::TooLarge;
        }
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool IsUtf16(std::string_view bytes) {
    if (bytes.size() < 2) return false;
    // The NUL tests catch UTF-16 without a mark: a leading "A" is 41 00 or 00 41, depending on
    // byte order.
    return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" || bytes[0] == '\0' || bytes[1] == '\0';
}

bool HoldsNoTextByte(std::string_view line) {
    // Control bytes a text may hold: tab, line breaks and the old end-of-file
    // mark (Ctrl+Z) that ends some files of older programs.
    constexpr std::uint32_t kTextControls = (1u << '\t') | (1u << '\n') | (1u << '\r') | (1u << 0x1a);
    // Every line of a file is asked: no early way out, so the loop runs
    // without branches.
    unsigned found = 0;
    for (const char c : line) {
        const unsigned u = static_cast<unsigned char>(c);
        // Only bit 0 matters. For a tab (9) the shifted mask has bit 0 set, so its inverse clears
        // the result; for 0x01 it stays set. From 0x20 up the left factor is 0, and "& 31" merely
        // keeps the shift within the word. Bytes from 0x80 up pass, since either encoding may use
        // them.
        found |= (static_cast<unsigned>(u < 0x20) & ~(kTextControls >> (u & 31u))) | static_cast<unsigned>(u == 0x7f);
    }
    return (found & 1u) != 0;
}

std::string NotTextReason(std::string_view bytes) {
    if (IsUtf16(bytes)) return "it is UTF-16 text, not the plain text of the program's files";
    std::size_t line = 1;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        // Without a further LF, find gives npos and min turns it into the size; start then moves
        // past the size and ends the loop. The CR of a CR LF stays in the piece, where it is
        // allowed.
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        if (HoldsNoTextByte(bytes.substr(start, end - start))) {
            return "line " + std::to_string(line) + " holds bytes no text has";
        }
        start = end + 1;
        ++line;
    }
    return {};
}

std::string DecodeFileText(std::string_view bytes) {
    // One invalid sequence anywhere makes the whole file Windows-1252; the encodings are never
    // mixed within a file.
    if (IsValidUtf8(bytes)) {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        return std::string(bytes);
    }
    return Windows1252ToUtf8(bytes);
}

// The pieces are views into the text, so it must outlive them. "a", CR LF, CR LF, "b", LF gives
// "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string EncodeFileText(std::string_view utf8) {
    // A text that itself starts with a byte-order mark keeps it behind one
    // that the reader drops.
    const auto asUtf8 = [utf8] {
        return utf8.substr(0, 3) == "\xEF\xBB\xBF" ? "\xEF\xBB\xBF" + std::string(utf8) : std::string(utf8);
    };
    std::string out;
    out.reserve(utf8.size());
    bool high = false;
    const auto& table = Table1252();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += utf8[i++];
            continue;
        }
        const std::size_t n = Utf8Length(lead);
        const auto found = table.find(std::string(utf8.substr(i, n)));
        // One character without a Windows-1252 code discards the bytes gathered so far, and the
        // whole text goes out as UTF-8.
        if (found == table.end()) return asUtf8();
        out += found->second;
        // ASCII is the same in both encodings, so only a converted byte calls for the test after
        // the loop. "Ã©" would become C3 A9, which reads back as "é", so it is stored as UTF-8; a
        // lone "é" becomes E9, which is not valid UTF-8, and stays one byte.
        high = true;
        i += n;
    }
    // Bytes that happen to form UTF-8 would be read back as other text.
    if (high && IsValidUtf8(out)) return asUtf8();
    return out;
}

bool ReadTextLines(const std::string& path, std::size_t cap, std::vector<std::string>& lines, std::string& why) {
    lines.clear();
    std::string bytes;
    if (ReadRegularFile(path, cap, bytes, why) != ReadStatus::Ok) return false;
    // Kept in a named variable because the loop walks views into it; each line is copied out
    // before it goes away.
    const std::string text = DecodeFileText(bytes);
    for (std::string_view line : SplitLines(text)) lines.emplace_back(line);
    return true;
}

bool ReplaceTextFile(const std::string& path, std::string_view utf8, std::string& why) {
    // Never through a link, never over anything but a plain file.
    const ini::ReplaceResult replaced = ini::ReplaceFileContents(path, EncodeFileText(utf8));
    // The reason is written only on failure; after a success it keeps whatever the caller had in
    // it.
    if (!replaced) why = ini::WriteErrorText(replaced.error);
    return static_cast<bool>(replaced);
}

}  // namespace terva::whole_file

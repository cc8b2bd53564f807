#include "runtime/files/file_numbers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "base/kernel/errors.h"
#include "base/text/text_codec.h"
#include "platform/ini/safe_file.h"

namespace terva {

namespace {

constexpr int kHighestNumber = 511;
constexpr int kHighestFreeNumber = 255;
constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::size_t kWriteChunk = 1 << 16;

bool IsHighBitFree(const char* p, std::size_t n) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

class OpenedFile {
public:
    OpenedFile(int fd, FileNumberMode mode, const struct stat& st, std::string path)
        : fd_(fd),
          mode_(mode),
          dev_(st.st_dev),
          ino_(st.st_ino),
          // A small file gets a buffer of its size: programs open thousands.
          capacity_(std::clamp<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, 256, kReadChunk)),
          path_(std::move(path)) {}
    ~OpenedFile() {
        try {
            Flush();
        } catch (...) {
            // Closing at program end: a failure has no one left to tell.
        }
        ::close(fd_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    FileNumberMode Mode() const { return mode_; }
    bool Writes() const { return mode_ != FileNumberMode::Input; }
    bool Is(dev_t dev, ino_t ino) const { return dev_ == dev && ino_ == ino; }

    bool AtEnd() { return pos_ == end_ && !Fill(); }

    bool ReadLine(std::string& line, std::size_t maxLength) {
        line.clear();
        if (AtEnd()) return false;
        ++lineNumber_;
        for (;;) {
            const char* base = buffer_.get();
            const char* from = base + pos_;
            const std::size_t n = end_ - pos_;
            const char* lf = static_cast<const char*>(std::memchr(from, '\n', n));
            // A lone CR is rare: search for it only before the LF found.
            const std::size_t upto = lf ? static_cast<std::size_t>(lf - from) : n;
            const char* cr = static_cast<const char*>(std::memchr(from, '\r', upto));
            const char* stop = cr ? cr : lf;
            if (stop) {
                line.append(from, static_cast<std::size_t>(stop - from));
                pos_ = static_cast<std::size_t>(stop - base) + 1;
                if (*stop == '\r' && (pos_ < end_ || Fill()) && buffer_[pos_] == '\n') ++pos_;
                break;
            }
            line.append(from, n);
            pos_ = end_;
            // A file without line breaks (or /dev/zero behind a link) must
            // not be read into memory whole.
            if (line.size() > maxLength) {
                Raise(vberr::PathFileAccess, "Line " + std::to_string(lineNumber_) + " of " + path_ +
                                                 " is longer than " + std::to_string(maxLength) + " characters");
            }
            if (!Fill()) break;
        }
        if (line.size() > maxLength) {
            Raise(vberr::PathFileAccess, "Line " + std::to_string(lineNumber_) + " of " + path_ + " is longer than " +
                                             std::to_string(maxLength) + " characters");
        }
        if (!IsHighBitFree(line.data(), line.size()) && !IsValidUtf8(line)) line = Windows1252ToUtf8(line);
        return true;
    }

    std::string ReadRest() {
        std::string raw;
        while (!AtEnd()) {
            raw.append(buffer_.get() + pos_, end_ - pos_);
            pos_ = end_;
        }
        if (IsHighBitFree(raw.data(), raw.size()) || IsValidUtf8(raw)) return raw;
        // Decoded line by line, so lines already in UTF-8 stay as they are.
        std::string text;
        text.reserve(raw.size() + raw.size() / 4);
        std::size_t start = 0;
        while (start < raw.size()) {
            std::size_t stop = raw.find_first_of("\r\n", start);
            if (stop == std::string::npos) stop = raw.size();
            text += DecodeTextLine(std::string_view(raw).substr(start, stop - start));
            std::size_t next = stop;
            while (next < raw.size() && (raw[next] == '\r' || raw[next] == '\n')) ++next;
            text.append(raw, stop, next - stop);
            start = next;
        }
        return text;
    }

    void Write(std::string_view text) {
        out_.append(text);
        out_ += "\r\n";
        if (out_.size() >= kWriteChunk) Flush();
    }

    void Flush() {
        std::size_t done = 0;
        while (done < out_.size()) {
            const ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                const int error = errno;
                out_.clear();
                if (error == ENOSPC) Raise(61, "Disk full");
                Raise(vberr::DeviceIO);
            }
            done += static_cast<std::size_t>(n);
        }
        out_.clear();
    }

private:
    // Reads the next chunk; false at the end of the file.
    bool Fill() {
        if (atEnd_) return false;
        // Not zeroed: only what read() stored is ever looked at.
        if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
        pos_ = end_ = 0;
        // The first chunk is read until it holds at least a byte-order mark.
        while (end_ < capacity_ && (end_ == 0 || (atStart_ && end_ < 3))) {
            const ssize_t n = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
            if (n < 0) {
                if (errno == EINTR) continue;
                Raise(vberr::DeviceIO);
            }
            if (n == 0) {
                atEnd_ = true;
                break;
            }
            end_ += static_cast<std::size_t>(n);
        }
        if (atStart_) {
            atStart_ = false;
            if (end_ >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
        }
        return pos_ < end_;
    }

    int fd_;
    FileNumberMode mode_;
    dev_t dev_;
    ino_t ino_;
    std::size_t capacity_;
    std::string path_;
    long lineNumber_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atStart_ = true;
    bool atEnd_ = false;
    std::string out_;
};

// The numbers belong to the process, as the old runtime's did; the files
// still open when the program ends are written out and closed then.
std::array<std::unique_ptr<OpenedFile>, kHighestNumber + 1>& Table() {
    static std::array<std::unique_ptr<OpenedFile>, kHighestNumber + 1> table;
    return table;
}

OpenedFile& Opened(int number) {
    if (number < 1 || number > kHighestNumber || !Table()[static_cast<std::size_t>(number)]) {
        Raise(vberr::BadFileNameOrNumber);
    }
    return *Table()[static_cast<std::size_t>(number)];
}

bool FolderOfExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;
    struct stat st {};
    return ::stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void RaiseOpenError(int error, const std::string& path, FileNumberMode mode) {
    switch (error) {
        case ENOENT:
            if (mode == FileNumberMode::Input && FolderOfExists(path)) Raise(vberr::FileNotFound);
            Raise(vberr::PathNotFound);
        case ENOTDIR: Raise(vberr::PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY: Raise(vberr::PermissionDenied);
        case EMFILE:
        case ENFILE: Raise(vberr::TooManyFiles);
        case ENAMETOOLONG: Raise(vberr::BadFileName);
        case ELOOP:
        case EISDIR: Raise(vberr::PathFileAccess, path + " cannot be written: " + ini::WriteErrorText(error));
        default: Raise(vberr::PathFileAccess);
    }
}

}  // namespace

int FreeFileNumber() {
    for (int n = 1; n <= kHighestFreeNumber; ++n) {
        if (!Table()[static_cast<std::size_t>(n)]) return n;
    }
    Raise(vberr::TooManyFiles);
}

void OpenFileNumber(int number, const std::string& path, FileNumberMode mode) {
    if (number < 1 || number > kHighestNumber) Raise(vberr::BadFileNameOrNumber);
    auto& slot = Table()[static_cast<std::size_t>(number)];
    if (slot) Raise(vberr::FileAlreadyOpen);
    if (path.empty()) Raise(vberr::BadFileNameOrNumber);

    const bool writes = mode != FileNumberMode::Input;
    // Writing a file open elsewhere, or reading one being written, would see
    // the other's half-done work.
    const auto checkOpenElsewhere = [&](const struct stat& st) {
        for (const auto& other : Table()) {
            if (other && other->Is(st.st_dev, st.st_ino) && (writes || other->Writes())) {
                Raise(vberr::FileAlreadyOpen);
            }
        }
    };
    // A file to be written is checked before the open, which may empty it; a
    // file to be read after it, saving a look-up per file.
    struct stat before {};
    if (writes && ::lstat(path.c_str(), &before) == 0) {
        // Never through a link: its target may lie outside the program's folders.
        if (const int refused = ini::RefusedWriteTarget(path); refused != 0) {
            Raise(vberr::PathFileAccess, path + " cannot be written: " + ini::WriteErrorText(refused));
        }
        checkOpenElsewhere(before);
    }

    // Not blocking in the open: a FIFO that appeared since the check would
    // wait there for a peer.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
        case FileNumberMode::Input: flags |= O_RDONLY; break;
        case FileNumberMode::Output: flags |= O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW; break;
        case FileNumberMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW; break;
        case FileNumberMode::Binary: flags |= O_RDWR | O_CREAT | O_NOFOLLOW; break;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) RaiseOpenError(errno, path, mode);

    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Raise(vberr::PathFileAccess, path + " is no plain file (a folder, FIFO or device), so it is not opened");
    }
    // O_NONBLOCK stays: it changes nothing for a plain file.
    if (!writes) {
        try {
            checkOpenElsewhere(st);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    slot = std::make_unique<OpenedFile>(fd, mode, st, path);
}

bool LineInput(int number, std::string& line, std::size_t maxLength) {
    OpenedFile& file = Opened(number);
    if (file.Mode() != FileNumberMode::Input) Raise(vberr::BadFileMode);
    return file.ReadLine(line, maxLength);
}

bool AtEndOfFile(int number) {
    OpenedFile& file = Opened(number);
    if (file.Mode() != FileNumberMode::Input && file.Mode() != FileNumberMode::Binary) Raise(vberr::BadFileMode);
    return file.AtEnd();
}

void PrintLine(int number, std::string_view text) {
    OpenedFile& file = Opened(number);
    if (file.Mode() != FileNumberMode::Output && file.Mode() != FileNumberMode::Append) Raise(vberr::BadFileMode);
    file.Write(text);
}

std::string ReadAllText(int number) {
    OpenedFile& file = Opened(number);
    if (file.Mode() != FileNumberMode::Input && file.Mode() != FileNumberMode::Binary) Raise(vberr::BadFileMode);
    return file.ReadRest();
}

void CloseFileNumber(int& number) {
    const int n = number;
    number = 0;
    if (n < 1 || n > kHighestNumber) return;
    std::unique_ptr<OpenedFile> file = std::move(Table()[static_cast<std::size_t>(n)]);
    if (file) file->Flush();
}

}  // namespace terva

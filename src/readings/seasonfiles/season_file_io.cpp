#include "readings/seasonfiles/season_file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/text/text_codec.h"

namespace terva::seasonfile_io {

namespace {

constexpr std::string_view kTempMark = ".part-";
// A temporary this old was left by a writer that died; a live writer
// finishes within seconds.
constexpr std::time_t kStaleSeconds = 600;

std::string Errno(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

void SplitPath(const std::string& path, std::string& dir, std::string& name) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir = ".";
        name = path;
    } else {
        dir = path.substr(0, slash == 0 ? 1 : slash);
        name = path.substr(slash + 1);
    }
}

void RemoveStaleTemporaries(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const std::string prefix = "." + name + std::string(kTempMark);
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix) continue;
        const std::string full = dir + "/" + std::string(entry);
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime < kStaleSeconds) continue;
        ::unlink(full.c_str());
    }
    ::closedir(d);
}

const std::map<std::string, char>& Table1252() {
    static const std::map<std::string, char> table = [] {
        std::map<std::string, char> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = static_cast<char>(b);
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

ReadStatus ReadTextFile(const std::string& path, TextFile& file, std::string& why) {
    file = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        why = Errno("cannot open");
        return error == ENOENT || error == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a plain file";
        return ReadStatus::NotRegular;
    }
    const std::string tooLarge = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        why = tooLarge;
        return ReadStatus::TooLarge;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r < 0) {
            if (errno == EINTR) continue;
            why = Errno("cannot read");
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (r == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(r));
        // The file may grow while it is read.
        if (bytes.size() > kMaxFileBytes) {
            ::close(fd);
            why = tooLarge;
            return ReadStatus::TooLarge;
        }
    }
    ::close(fd);
    if (IsValidUtf8(bytes)) {
        file.utf8 = true;
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
        file.text = std::move(bytes);
    } else {
        file.text = Windows1252ToUtf8(bytes);
    }
    return ReadStatus::Ok;
}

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

std::string EncodeText(std::string_view utf8, bool utf8File) {
    if (utf8File) return std::string(utf8);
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
        if (found == table.end()) return std::string(utf8);
        out += found->second;
        high = true;
        i += n;
    }
    // Bytes that happen to form UTF-8 would be read back as other text.
    if (high && IsValidUtf8(out)) return std::string(utf8);
    return out;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& why) {
    std::string dir, name;
    SplitPath(path, dir, name);
    if (name.empty()) {
        why = "no file name";
        return false;
    }
    RemoveStaleTemporaries(dir, name);

    struct stat old {};
    const bool hadOld = ::stat(path.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) {
        why = "not a plain file";
        return false;
    }

    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string base = path.find('/') == std::string::npos ? std::string() : dir + "/";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 50 && fd < 0; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temp = base + "." + name + std::string(kTempMark) + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            why = Errno("cannot create a file in " + dir);
            return false;
        }
    }
    if (fd < 0) {
        why = "no free temporary name in " + dir;
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    if (!ok) why = Errno("cannot write");
    if (ok && hadOld && ::fchmod(fd, old.st_mode & 07777) != 0) {
        ok = false;
        why = Errno("cannot keep the permissions");
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = Errno("cannot flush");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = Errno("cannot close");
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = Errno("cannot replace the file");
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace terva::seasonfile_io

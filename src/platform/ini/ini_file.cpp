#include "platform/ini/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "runtime/text/case_text.h"
#include "runtime/text/text_codec.h"

namespace terva::ini {

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

enum class ReadResult { Ok, Missing, Failed };

// Reads into data, whose earlier size is reused, so a buffer kept between
// calls is not filled anew each time.
ReadResult ReadWholeFile(const std::string& path, std::string& data) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        data.clear();
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        data.clear();
        return ReadResult::Failed;
    }
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) data.resize(data.size() + 4096);  // the file grew since fstat
        const ssize_t r = ::read(fd, data.data() + got, data.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            data.clear();
            return ReadResult::Failed;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    data.resize(got);
    ::close(fd);
    return ReadResult::Ok;
}

// Where a section and a key lie in a file's bytes.
struct Location {
    bool sectionFound = false;
    // Just after the section's last line that is not blank (its header when
    // it holds nothing else); a new key goes there.
    std::size_t insertAt = 0;
    bool keyFound = false;
    // The raw bytes of the value: from after "=" and its blanks to the line's end.
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    std::string value;  // trimmed, as UTF-8
};

Location Locate(std::string_view data, std::string_view section, std::string_view key) {
    Location loc;
    bool inSection = false;
    std::size_t pos = 0;
    std::string decoded;
    while (pos < data.size()) {
        if (!inSection) {
            // Outside the section only headers matter: jump to the next line
            // that starts with "[" (after blanks).
            std::size_t bracket = data.find('[', pos);
            while (bracket != std::string_view::npos) {
                std::size_t lineStart = bracket;
                while (lineStart > pos && (data[lineStart - 1] == ' ' || data[lineStart - 1] == '\t')) --lineStart;
                if (lineStart == pos || data[lineStart - 1] == '\n') break;
                bracket = data.find('[', bracket + 1);
            }
            if (bracket == std::string_view::npos) return loc;
            while (bracket > pos && data[bracket - 1] != '\n') --bracket;
            pos = bracket;
        }
        const std::size_t nl = data.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? data.size() : nl + 1;
        std::size_t contentEnd = nl == std::string_view::npos ? data.size() : nl;
        if (contentEnd > pos && data[contentEnd - 1] == '\r') --contentEnd;
        const std::string_view raw = data.substr(pos, contentEnd - pos);
        // Outside the section only headers matter: most lines are passed by
        // their first character.
        const std::size_t lead = raw.find_first_not_of(kBlanks);
        if (lead == std::string_view::npos || (!inSection && raw[lead] != '[')) {
            pos = end;
            continue;
        }
        std::string_view text = raw;
        if (!IsAscii(raw) && !IsValidUtf8(raw)) {
            decoded = Windows1252ToUtf8(raw);
            text = decoded;
        }
        const std::string_view trimmed = Trim(text);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.find(']') != std::string_view::npos) {
            if (inSection) return loc;  // the section ended without the key
            const std::string_view name = Trim(trimmed.substr(1, trimmed.find(']') - 1));
            if (!loc.sectionFound && EqualNoCase(name, section)) {
                loc.sectionFound = true;
                inSection = true;
                loc.insertAt = end;
            }
        } else if (inSection && !trimmed.empty()) {
            loc.insertAt = end;
            const std::size_t eq = trimmed.find('=');
            if (trimmed.front() != ';' && trimmed.front() != '[' && eq != std::string_view::npos &&
                EqualNoCase(Trim(trimmed.substr(0, eq)), key) && !Trim(trimmed.substr(0, eq)).empty()) {
                loc.keyFound = true;
                loc.value = std::string(Trim(trimmed.substr(eq + 1)));
                // "=" is one byte in UTF-8 and in Windows-1252 alike, so it is found in the raw bytes.
                std::size_t v = pos + raw.find('=') + 1;
                while (v < contentEnd && kBlanks.find(data[v]) != std::string_view::npos) ++v;
                loc.valueBegin = v;
                loc.valueEnd = contentEnd;
                return loc;
            }
        }
        pos = end;
    }
    return loc;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The file a write must replace: a symbolic link is followed so that the
// link itself stays.
std::string WriteTarget(const std::string& file) {
    std::string path = file;
    for (int hop = 0; hop < 16; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0) break;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() != '/') {
            const auto slash = path.rfind('/');
            target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
        path = target;
    }
    return path;
}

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

// Writes the whole file under a temporary name in the same folder, flushes it
// to the disk and renames it over the old one: readers and a crash see the
// old file or the new one.
bool ReplaceFile(const std::string& path, std::string_view data, const struct stat* old) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 50 && fd < 0; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + name + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data);
    if (ok && old) {
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
        // Keeps the owner when an administrator writes a user's file; not
        // being allowed to is no failure.
        [[maybe_unused]] const int owned = ::fchown(fd, old->st_uid, old->st_gid);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadValue(std::string_view section, std::string_view key, const std::string& file) {
    // A scratch buffer only: every read opens and parses the file afresh.
    thread_local std::string data;
    if (ReadWholeFile(file, data) != ReadResult::Ok) return std::nullopt;
    Location loc = Locate(data, Trim(section), Trim(key));
    if (data.size() > (1u << 20)) std::string().swap(data);  // not kept for an odd large file
    if (!loc.keyFound) return std::nullopt;
    return std::move(loc.value);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& file) {
    auto value = ReadValue(section, key, file);
    return value ? std::move(*value) : std::string(defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& file) {
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || key.empty() || file.empty()) return false;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        key.front() == '[' || key.front() == ';') {
        return false;
    }

    const std::string path = WriteTarget(file);
    std::string data;
    const ReadResult read = ReadWholeFile(path, data);
    if (read == ReadResult::Failed) return false;
    struct stat old {};
    const bool exists = read == ReadResult::Ok && ::stat(path.c_str(), &old) == 0;
    // Renaming over a read-only file would succeed where the platform refuses.
    if (exists && ::access(path.c_str(), W_OK) != 0) return false;

    // New lines take the file's own line end; a new file gets CR LF.
    std::string eol = "\r\n";
    if (const auto nl = data.find('\n'); nl != std::string::npos && (nl == 0 || data[nl - 1] != '\r')) eol = "\n";

    const Location loc = Locate(data, section, key);
    std::string out;
    out.reserve(data.size() + section.size() + key.size() + value.size() + 8);
    if (loc.keyFound) {
        if (std::string_view(data).substr(loc.valueBegin, loc.valueEnd - loc.valueBegin) == value) return true;
        out.append(data, 0, loc.valueBegin);
        out.append(value);
        out.append(data, loc.valueEnd, std::string::npos);
    } else if (loc.sectionFound) {
        out.append(data, 0, loc.insertAt);
        if (loc.insertAt == data.size() && !data.empty() && data.back() != '\n') out += eol;
        out.append(key).append("=").append(value).append(eol);
        out.append(data, loc.insertAt, std::string::npos);
    } else {
        out = data;
        if (!out.empty() && out.back() != '\n') out += eol;
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(value).append(eol);
    }
    return ReplaceFile(path, out, exists ? &old : nullptr);
}

}  // namespace terva::ini

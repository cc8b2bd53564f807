#include "platform/ini/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>

namespace terva::ini {

namespace {

constexpr std::size_t kSuffixDigits = 12;
// A temporary younger than this may belong to a writer that has created it
// but not yet locked it.
constexpr time_t kStaleSeconds = 10;

struct Split {
    std::string dir;     // "." for none
    std::string prefix;  // the folder with its "/", or ""
    std::string name;
};

Split SplitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", "", path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    if (entry.size() != 1 + name.size() + 1 + kSuffixDigits) return false;
    if (entry[0] != '.' || entry.substr(1, name.size()) != name || entry[1 + name.size()] != '.') return false;
    for (char c : entry.substr(2 + name.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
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

}  // namespace

std::string ResolveWriteTarget(const std::string& file) {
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

int RemoveStaleTemporaries(const std::string& path) {
    const Split parts = SplitPath(path);
    DIR* dir = ::opendir(parts.dir.c_str());
    if (!dir) return 0;
    int removed = 0;
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTemporaryOf(e->d_name, parts.name)) continue;
        const std::string temp = parts.prefix + e->d_name;
        // Never through a link, never anything but a plain file.
        const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= kStaleSeconds;
        // A live writer holds its temporary locked; the lock dies with it.
        if (stale && ::flock(fd, LOCK_EX | LOCK_NB) != 0) stale = errno != EWOULDBLOCK;
        if (stale && ::unlink(temp.c_str()) == 0) ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

int CreateTemporaryFor(const std::string& path, std::string& temp, mode_t mode) {
    const Split parts = SplitPath(path);
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 50; ++attempt) {
        char suffix[kSuffixDigits + 2];
        std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temp = parts.prefix + "." + parts.name + suffix;
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Tells RemoveStaleTemporaries of another writer that this one is alive.
            [[maybe_unused]] const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void SyncFolderOf(const std::string& path) {
    const int dfd = ::open(SplitPath(path).dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

ReplaceResult ReplaceFileContents(const std::string& path, std::string_view data, mode_t newMode) {
    ReplaceResult result;
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    // Renaming over a read-only file would succeed where the platform refuses.
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        result.error = errno;
        return result;
    }
    RemoveStaleTemporaries(path);

    std::string temp;
    const int fd = CreateTemporaryFor(path, temp, newMode);
    if (fd < 0) {
        result.error = errno;
        return result;
    }

    errno = 0;
    bool ok = WriteAll(fd, data);
    if (ok && exists) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        // Keeps the owner when an administrator writes a user's file; not
        // being allowed to is no failure.
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ok && ::fstat(fd, &result.written) == 0;
    if (!ok) result.error = errno ? errno : EIO;
    if (::close(fd) != 0 && ok) {
        ok = false;
        result.error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        result.error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        if (result.error == 0) result.error = EIO;
        return result;
    }
    // The rename itself reaches the disk with the folder.
    SyncFolderOf(path);
    return result;
}

}  // namespace terva::ini

#include "platform/ini/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/paths/owner_only.h"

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

// The name of the file whose temporary the entry is; empty for an entry
// that is no temporary.
std::string_view TemporaryOwner(std::string_view entry) {
    if (entry.size() < 1 + 1 + 1 + kSuffixDigits || entry[0] != '.') return {};
    const std::size_t dot = entry.size() - kSuffixDigits - 1;
    if (entry[dot] != '.') return {};
    for (char c : entry.substr(dot + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    }
    return entry.substr(1, dot - 1);
}

// The files SQLite keeps beside a database it writes: a temporary that
// was a database (a snapshot) leaves them when its writer is killed. The
// temporary the entry belongs to; empty for none.
std::string_view CompanionTemporary(std::string_view entry) {
    for (std::string_view suffix : {"-journal", "-wal", "-shm"}) {
        if (entry.size() > suffix.size() && entry.ends_with(suffix)) {
            const std::string_view temporary = entry.substr(0, entry.size() - suffix.size());
            if (!TemporaryOwner(temporary).empty()) return temporary;
        }
    }
    return {};
}

int RefusalOf(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    if (S_ISLNK(mode)) return ELOOP;
    return S_ISDIR(mode) ? EISDIR : ENODEV;
}

// Removes the temporary when it is a plain file no writer holds and old
// enough to be no writer's that has yet to lock it.
bool RemoveIfStale(const std::string& temp, time_t now) {
    // Never through a link, never anything but a plain file.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= kStaleSeconds;
    // A live writer holds its temporary locked; the lock dies with it.
    if (stale && ::flock(fd, LOCK_EX | LOCK_NB) != 0) stale = errno != EWOULDBLOCK;
    const bool removed = stale && ::unlink(temp.c_str()) == 0;
    ::close(fd);
    return removed;
}

// A companion goes once the temporary it belonged to has gone.
bool RemoveCompanionIfStale(const std::string& companion, const std::string& owner, time_t now) {
    struct stat st {};
    if (::lstat(owner.c_str(), &st) == 0 || errno != ENOENT) return false;
    if (::lstat(companion.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || now - st.st_mtime < kStaleSeconds) return false;
    return ::unlink(companion.c_str()) == 0;
}

thread_local std::size_t t_sweepListings = 0;

// Lists the folder's temporaries: temporary(entry, owner) for each one,
// companion(entry, temporary, owner) for each companion, owner naming the
// file either belongs to. False where the folder cannot be listed.
template <class Temporary, class Companion>
bool ListTemporaries(const std::string& folder, Temporary&& temporary, Companion&& companion) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        if (const std::string_view of = CompanionTemporary(entry); !of.empty()) {
            companion(entry, of, TemporaryOwner(of));
        } else if (const std::string_view owner = TemporaryOwner(entry); !owner.empty()) {
            temporary(entry, owner);
        }
    }
    ::closedir(dir);
    return true;
}

// Removes the temporaries in the folder (prefix: its path with the "/", or
// "") that no writer holds any more, of the files mine() answers true for.
template <class Mine>
int RemoveStaleIn(const std::string& folder, const std::string& prefix, Mine&& mine) {
    int removed = 0;
    const time_t now = ::time(nullptr);
    std::vector<std::pair<std::string, std::string>> companions;
    ListTemporaries(
        folder,
        [&](std::string_view entry, std::string_view owner) {
            if (mine(owner) && RemoveIfStale(prefix + std::string(entry), now)) ++removed;
        },
        [&](std::string_view entry, std::string_view of, std::string_view owner) {
            if (mine(owner)) companions.emplace_back(prefix + std::string(entry), prefix + std::string(of));
        });
    for (const auto& [companion, owner] : companions) {
        if (RemoveCompanionIfStale(companion, owner, now)) ++removed;
    }
    return removed;
}

// What a folder held of temporaries when it was listed, by the name of the
// file each belongs to: the temporaries' names, and the companions' with the
// name of their temporary.
struct KeptFolder {
    std::unordered_map<std::string, std::vector<std::string>> temporaries;
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> companions;
};
thread_local int t_sweepScopes = 0;
thread_local std::unique_ptr<std::unordered_map<std::string, KeptFolder>> t_kept;

// The sweep of one file from what its folder held when first listed in the
// scope. A folder that cannot be listed is not kept: it is listed again at
// its next write, once it may exist.
int RemoveStaleKept(const Split& parts) {
    auto kept = t_kept->find(parts.dir);
    if (kept == t_kept->end()) {
        ++t_sweepListings;
        KeptFolder listed;
        const bool read = ListTemporaries(
            parts.dir,
            [&](std::string_view entry, std::string_view owner) {
                listed.temporaries[std::string(owner)].emplace_back(entry);
            },
            [&](std::string_view entry, std::string_view of, std::string_view owner) {
                listed.companions[std::string(owner)].emplace_back(entry, of);
            });
        if (!read) return 0;
        kept = t_kept->emplace(parts.dir, std::move(listed)).first;
    }
    int removed = 0;
    const time_t now = ::time(nullptr);
    // What is not removed now stays kept: it may be stale at the file's next write.
    if (auto mine = kept->second.temporaries.find(parts.name); mine != kept->second.temporaries.end()) {
        removed += static_cast<int>(std::erase_if(
            mine->second, [&](const std::string& entry) { return RemoveIfStale(parts.prefix + entry, now); }));
    }
    if (auto mine = kept->second.companions.find(parts.name); mine != kept->second.companions.end()) {
        removed += static_cast<int>(std::erase_if(mine->second, [&](const auto& companion) {
            return RemoveCompanionIfStale(parts.prefix + companion.first, parts.prefix + companion.second, now);
        }));
    }
    return removed;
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

int RefusedWriteTarget(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 ? 0 : RefusalOf(st.st_mode);
}

std::string WriteErrorText(int error) {
    switch (error) {
        case 0: return "no error";
        case ELOOP: return "a link stands at its name, and the program does not write through links";
        case EISDIR: return "a folder stands at its name";
        case ENODEV: return "something other than a plain file (a device or pipe) stands at its name";
        case ENOENT:
        case ENOTDIR: return "its folder does not exist";
        case EACCES:
        case EPERM: return "there is no permission to write it or its folder";
        case EROFS: return "it is on a read-only disk";
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case ENAMETOOLONG: return "its name is too long";
        default: return std::strerror(error);
    }
}

StaleTemporariesScope::StaleTemporariesScope() {
    if (t_sweepScopes++ == 0) t_kept = std::make_unique<std::unordered_map<std::string, KeptFolder>>();
}

StaleTemporariesScope::~StaleTemporariesScope() {
    if (--t_sweepScopes == 0) t_kept.reset();
}

std::size_t StaleSweepListingsMade() { return t_sweepListings; }

int RemoveStaleTemporaries(const std::string& path) {
    const Split parts = SplitPath(path);
    if (t_kept) return RemoveStaleKept(parts);
    ++t_sweepListings;
    return RemoveStaleIn(parts.dir, parts.prefix, [&parts](std::string_view owner) { return owner == parts.name; });
}

int RemoveStaleTemporaries(const std::vector<std::string>& paths) {
    struct Folder {
        std::string prefix;
        std::set<std::string, std::less<>> names;
    };
    std::map<std::string, Folder> folders;
    for (const std::string& path : paths) {
        Split parts = SplitPath(path);
        Folder& folder = folders[parts.dir];
        folder.prefix = std::move(parts.prefix);
        folder.names.insert(std::move(parts.name));
    }
    int removed = 0;
    // No structured binding: clang 14 refuses one in a lambda's capture.
    for (const auto& entry : folders) {
        const Folder& folder = entry.second;
        removed += RemoveStaleIn(entry.first, folder.prefix,
                                 [&folder](std::string_view owner) { return folder.names.contains(owner); });
    }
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

namespace {

// The one way a file is replaced: fill writes the new bytes into the
// temporary (false with errno set on failure).
template <class Fill>
ReplaceResult Replace(const std::string& path, Fill&& fill, mode_t newMode, FileMode rule,
                      StaleTemporaries stale = StaleTemporaries::Remove) {
    ReplaceResult result;
    if (IsOwnerOnlyFile(path)) {
        newMode = kOwnerOnlyMode;
        rule = FileMode::Always;
    }
    struct stat old {};
    bool exists = false;
    if (::lstat(path.c_str(), &old) == 0) {
        // Never through a link: what it points at may lie outside every
        // folder of the program, and may belong to someone else.
        if ((result.error = RefusalOf(old.st_mode)) != 0) return result;
        exists = true;
    } else if (errno != ENOENT) {
        result.error = errno;
        return result;
    }
    // Renaming over a read-only file would succeed where the platform refuses.
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        result.error = errno;
        return result;
    }
    if (stale == StaleTemporaries::Remove) RemoveStaleTemporaries(path);

    std::string temp;
    const int fd = CreateTemporaryFor(path, temp, newMode);
    if (fd < 0) {
        result.error = errno;
        return result;
    }

    errno = 0;
    bool ok = fill(fd);
    // The temporary mostly has the owner and mode already: no call then.
    ok = ok && ::fstat(fd, &result.written) == 0;
    bool changed = false;
    if (ok && exists && (result.written.st_uid != old.st_uid || result.written.st_gid != old.st_gid)) {
        // Keeps the owner when an administrator writes a user's file; not
        // being allowed to is no failure.
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
        changed = true;
    }
    const mode_t mode = (rule == FileMode::Always ? newMode : old.st_mode) & 07777;
    if (ok && (exists || rule == FileMode::Always) && (result.written.st_mode & 07777) != mode) {
        ok = ::fchmod(fd, mode) == 0;
        changed = true;
    }
    ok = ok && ::fsync(fd) == 0;
    if (ok && changed) ok = ::fstat(fd, &result.written) == 0;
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

}  // namespace

ReplaceResult ReplaceFileContents(const std::string& path, std::string_view data, mode_t newMode, FileMode rule,
                                  StaleTemporaries stale) {
    return Replace(
        path, [data](int fd) { return WriteAll(fd, data); }, newMode, rule, stale);
}

ReplaceResult ReplaceFileWithCopy(const std::string& from, const std::string& path) {
    ReplaceResult result;
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        result.error = errno;
        return result;
    }
    struct stat source {};
    if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        ::close(in);
        result.error = S_ISDIR(source.st_mode) ? EISDIR : ENODEV;
        return result;
    }
    const auto copy = [in](int fd) {
        char buffer[65536];
        for (;;) {
            const ssize_t r = ::read(in, buffer, sizeof buffer);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return r == 0;
            if (!WriteAll(fd, std::string_view(buffer, static_cast<std::size_t>(r)))) return false;
        }
    };
    // The copy takes the source's permissions, as a copy does.
    result = Replace(path, copy, source.st_mode & 07777, FileMode::Always);
    ::close(in);
    return result;
}

}  // namespace terva::ini

#include "platform/ini/file_watch.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace terva::ini {

namespace {

// A change made this long before a look has been counted, even on a
// machine so busy that the watching thread waits its turn.
constexpr std::time_t kSettleSeconds = 2;

constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                        IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kFolderGone = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// File systems every change of which passes through this machine's kernel.
bool LocalFileSystem(const std::string& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x58465342UL:  // xfs
        case 0x9123683EUL:  // btrfs
        case 0x01021994UL:  // tmpfs
        case 0xF2F52010UL:  // f2fs
            return true;
        default: return false;
    }
}

// The folder as named is the folder itself, no link on the way.
bool PlainFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return false;
    const bool same = folder == real;
    std::free(real);
    return same;
}

class Watcher;
Watcher& TheWatcher();

class Watcher {
public:
    const FileWatch* Watch(const std::string& path) {
        const auto slash = path.rfind('/');
        if (path.empty() || path.front() != '/' || slash == std::string::npos || slash + 1 == path.size()) {
            return nullptr;
        }
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        const std::string name = path.substr(slash + 1);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return nullptr;
        if (!PlainFolder(folder) || !LocalFileSystem(folder)) return nullptr;
        std::lock_guard lock(mutex_);
        if (!Started()) return nullptr;
        const int wd = ::inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
        if (wd < 0) return nullptr;
        FileWatch*& watch = folders_[wd][name];
        if (!watch || !watch->Live()) watch = &watches_.emplace_back();
        return watch;
    }

private:
    // Called locked.
    bool Started() {
        if (failed_ || !FileWatch::Working()) return false;
        if (fd_ >= 0) return true;
        // A forked copy has no watching thread: it looks at its files itself.
        // The lock is taken across the fork, so that the copy never inherits
        // it held by the watching thread, which the copy does not have.
        static const bool forkNoted =
            ::pthread_atfork([] { TheWatcher().mutex_.lock(); }, [] { TheWatcher().mutex_.unlock(); },
                             [] {
                                 FileWatch::EndEvery();
                                 TheWatcher().mutex_.unlock();
                             }) == 0;
        if (!forkNoted) {
            failed_ = true;
            return false;
        }
        fd_ = ::inotify_init1(IN_CLOEXEC);
        if (fd_ < 0) {
            failed_ = true;
            return false;
        }
        try {
            std::thread([this] { Run(); }).detach();
        } catch (...) {
            ::close(fd_);
            fd_ = -1;
            failed_ = true;
            return false;
        }
        return true;
    }

    void Run() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            if (got <= 0) {
                // Nothing more will be counted: no watch can be trusted.
                failed_ = true;
                FileWatch::EndEvery();
                return;
            }
            for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    // Notes were lost: every name may have changed.
                    for (auto& [wd, names] : folders_) CountAll(names);
                    continue;
                }
                const auto folder = folders_.find(event->wd);
                if (folder == folders_.end()) continue;
                if (event->mask & kFolderGone) {
                    // The folder went or moved: its names are not followed any more.
                    EndAll(folder->second);
                    folders_.erase(folder);
                    if (!(event->mask & IN_IGNORED)) ::inotify_rm_watch(fd_, event->wd);
                    continue;
                }
                if (event->len == 0) continue;
                const auto name = folder->second.find(event->name);
                if (name != folder->second.end()) name->second->Count();
            }
        }
    }

    using Names = std::unordered_map<std::string, FileWatch*>;
    static void CountAll(Names& names) {
        for (auto& [name, watch] : names) watch->Count();
    }
    static void EndAll(Names& names) {
        for (auto& [name, watch] : names) watch->End();
    }

    std::mutex mutex_;
    int fd_ = -1;
    bool failed_ = false;
    std::unordered_map<int, Names> folders_;  // by watch descriptor
    // Handed out for good: a reader may hold one after its folder went.
    std::deque<FileWatch> watches_;
};

Watcher& TheWatcher() {
    // Never destroyed: its thread runs until the program ends.
    static Watcher* const watcher = new Watcher;
    return *watcher;
}

}  // namespace

std::atomic<bool> FileWatch::working_{true};

bool FileWatch::Settled(std::time_t modified) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now.tv_sec - modified > kSettleSeconds;
}

const FileWatch* WatchFile(const std::string& path) { return TheWatcher().Watch(path); }

}  // namespace terva::ini

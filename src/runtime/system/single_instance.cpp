#include "runtime/system/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ini/safe_file.h"

namespace terva {

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::Acquire(const std::string& lockFile) {
    Release();
    problem_.clear();
    // Never waits in the open (a FIFO at the name would block it), never
    // follows a link.
    const int flags = O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | flags, 0644);
    const int refused = fd_ < 0 ? errno : 0;
    if (fd_ < 0 && (refused == EACCES || refused == EROFS)) {
        // A lock file already there still locks in a folder we may not write.
        fd_ = ::open(lockFile.c_str(), O_RDONLY | flags);
    }
    if (fd_ < 0) {
        // Missing in a folder we may not write: the folder is the reason.
        const int error = errno == ENOENT && refused != 0 ? refused : errno;
        problem_ = ini::WriteErrorText(error);
        return Result::Unavailable;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem_ = ini::WriteErrorText(ini::RefusedWriteTarget(lockFile));
        ::close(fd_);
        fd_ = -1;
        return Result::Unavailable;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (!held) problem_ = std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return held ? Result::HeldElsewhere : Result::Unavailable;
    }
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace terva

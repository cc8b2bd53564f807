#pragma once
// One running copy per program folder: a lock that the system drops when the
// process ends, however it ends.
#include <string>

namespace terva {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Unavailable };
    // Takes the lock of the file. Unavailable when the file cannot be opened
    // or made (a folder, FIFO or link at the name, a read-only folder without
    // the file) or cannot be locked: the caller decides whether to go on.
    Result Acquire(const std::string& lockFile);
    void Release();
    // Why the last Acquire answered Unavailable, in words.
    const std::string& Problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string problem_;
};

}  // namespace terva

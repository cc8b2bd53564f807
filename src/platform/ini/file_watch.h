#pragma once
// Tells whether a file may have changed without a system call: a kernel
// watch on the file's folder (inotify) counts, on a thread of its own, the
// changes made to each watched name in it (written, truncated, touched,
// replaced, renamed, removed), and a reader compares the count with the mark
// it took when it last looked at the file itself.
//
// A change is counted when the thread reads the kernel's note of it, a
// little after the change: a reader that must see a change made just before
// looks at the file itself while it is new (see FileWatch::Settled).
// Files a folder watch cannot follow are refused, and their readers look at
// the file every time as before: relative names, folders reached through a
// symbolic link or on a network file system (another machine's writes are
// not reported), files that are links or have more than one name, and every
// file once the kernel gives no more watches.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

namespace terva::ini {

class FileWatch {
public:
    // The count now, to compare with later.
    std::uint64_t Mark() const { return changes_.load(std::memory_order_acquire); }
    // Nothing counted since the mark, and the watch still stands.
    bool Unchanged(std::uint64_t mark) const { return Live() && changes_.load(std::memory_order_acquire) == mark; }
    bool Live() const { return Working() && live_.load(std::memory_order_acquire); }
    // Whether a file last modified at that time (seconds of the real-time
    // clock) is old enough for a change since to have been counted.
    static bool Settled(std::time_t modified);

    // The watching thread's side.
    void Count() { changes_.fetch_add(1, std::memory_order_acq_rel); }
    void End() {
        live_.store(false, std::memory_order_release);
        Count();
    }

    // No watch counts any more: the thread stopped, or this is a forked
    // copy of the program, which has no watching thread.
    static void EndEvery() { working_.store(false, std::memory_order_release); }
    static bool Working() { return working_.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint64_t> changes_{0};
    std::atomic<bool> live_{true};
    static std::atomic<bool> working_;
};

// The watch of the file at path, kept for as long as the program runs;
// nullptr when it cannot be watched. Costs system calls: call it before
// looking at the file afresh and take the mark then, so that no change
// after the look goes uncounted.
const FileWatch* WatchFile(const std::string& path);

}  // namespace terva::ini

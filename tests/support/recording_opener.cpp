/*
 * Puts a script named xdg-open first on the PATH while the object lives, so that starting the
 * opener records its arguments instead of opening anything. Each start appends one line to a file,
 * arguments parted by tabs, and Starts reads that file back as lists. PATH and BROWSER belong to
 * the whole process, and the destructor puts both back, so objects that overlap must end in
 * reverse order.
 */
#include "support/recording_opener.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace terva::test {

RecordingOpener::RecordingOpener(const TestProgram& program) : record_(program.Home() + "opener-starts.txt") {
    // One write per start, so a reader never sees half a line.
    const std::string script = program.WriteFile("opener-bin/xdg-open",
                                                 "#!/bin/sh\n"
                                                 "line=\"$1\"\n"
                                                 "shift\n"
                                                 "for a in \"$@\"; do line=\"$line\t$a\"; done\n"
                                                 "printf '%s\\n' \"$line\" >> \"" +
                                                     record_ + "\"\n");
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    // Remembers whether PATH was set at all, as the destructor must unset it rather than leave it
    // empty.
    hadPath_ = path != nullptr;
    if (hadPath_) oldPath_ = path;
    const std::string folder = program.Home() + "opener-bin";
    ::setenv("PATH", (hadPath_ ? folder + ":" + oldPath_ : folder).c_str(), 1);
    // The user's own browser would be asked before the opener.
    if (const char* browser = std::getenv("BROWSER")) {
        oldBrowser_ = browser;
        ::unsetenv("BROWSER");
    }
}

RecordingOpener::~RecordingOpener() {
    if (oldBrowser_) ::setenv("BROWSER", oldBrowser_->c_str(), 1);
    if (hadPath_) {
        ::setenv("PATH", oldPath_.c_str(), 1);
    } else {
        ::unsetenv("PATH");
    }
}

// The script writes from another process, so this polls every 10 ms until there are enough starts
// or the time is up. At the time-out it returns what there is, so the caller must check the size.
// With atLeast 0 it reads once and returns.
std::vector<RecordingOpener::Start> RecordingOpener::Starts(std::size_t atLeast,
                                                            std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<Start> starts;
        // The whole file is read again each round into a new list, so no start counts twice.
        std::istringstream lines(ReadFile(record_));
        for (std::string line; std::getline(lines, line);) {
            Start start;
            std::istringstream fields(line);
            // A line of "a", a tab and "b" gives two fields; an empty last argument gives none.
            for (std::string field; std::getline(fields, field, '\t');) start.push_back(field);
            starts.push_back(std::move(start));
        }
        if (starts.size() >= atLeast || std::chrono::steady_clock::now() >= end) return starts;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Removes the file itself; the next start makes it again, as the script appends with >>.
void RecordingOpener::Clear() const { std::remove(record_.c_str()); }

}  // namespace terva::test

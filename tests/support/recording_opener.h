#pragma once
// A stand-in for the desktop's opener: an executable "xdg-open" written into
// a folder of the program folder and put first on PATH while the object
// lives ($BROWSER is unset meanwhile). Each start appends one line to its record: its arguments, joined by
// tabs, so a test sees what was opened and that it came as one argument.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/test_program.h"

namespace terva::test {

class RecordingOpener {
public:
    // The arguments of one start.
    using Start = std::vector<std::string>;

    explicit RecordingOpener(const TestProgram& program);
    ~RecordingOpener();
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // The starts so far. The opener may run after the command that started
    // it has returned: this waits up to the timeout for `atLeast` of them.
    std::vector<Start> Starts(std::size_t atLeast = 0,
                              std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // Forgets the starts so far.
    void Clear() const;

private:
    std::string record_;
    std::string oldPath_;
    bool hadPath_ = false;
    std::optional<std::string> oldBrowser_;
};

}  // namespace terva::test

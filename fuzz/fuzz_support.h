#pragma once
// What every harness needs around the program: boxes answered at once and
// trace lines dropped.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"

namespace terva::fuzz {

// Answers every box at once: OK, or Yes to a question when yes is set.
class SilentUi : public IMessageUi {
public:
    explicit SilentUi(bool yes = false) : yes_(yes) {}
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        const int kind = buttons & 7;
        return yes_ && (kind == vbYesNo || kind == vbYesNoCancel) ? vbYes : vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}

private:
    bool yes_;
};

// Drops every line; with admit set every line is still built first, so the
// trace texts are exercised too.
class DroppedTrace : public ITraceSink {
public:
    explicit DroppedTrace(bool admit) : admit_(admit) {}
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return admit_; }

private:
    bool admit_;
};

// Starts the program once, in a folder of its own under the temporary folder
// (named by the harness and the process), with boxes answered and trace
// lines dropped; answers the full name of a file of that name there, which
// each run writes its input to.
inline const std::string& StartWithFile(std::string_view harness, std::string_view fileName) {
    static const std::string path = [&] {
        const auto home = std::filesystem::temp_directory_path() /
                          ("terva-" + std::string(harness) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        ProgramContext& p = StartProgram(home.string());
        p.SetUi(std::make_unique<SilentUi>());
        p.SetTraceSink(std::make_unique<DroppedTrace>(false));
        return (home / std::string(fileName)).string();
    }();
    return path;
}

}  // namespace terva::fuzz

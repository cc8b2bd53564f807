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

// Starts the program on a program folder of the harness's own, with the
// subfolder made, boxes answered Yes and every trace line built and dropped.
// The folder is in memory when it can be: every file the program writes is
// flushed to the disk.
inline std::filesystem::path StartFuzzProgram(std::string_view name, std::string_view subfolder) {
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base)) base = std::filesystem::temp_directory_path();
    const std::filesystem::path home = base / ("terva-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / subfolder);
    ProgramContext& p = StartProgram(home.string());
    p.SetUi(std::make_unique<SilentUi>(true));
    p.SetTraceSink(std::make_unique<DroppedTrace>(true));
    return home;
}

}  // namespace terva::fuzz

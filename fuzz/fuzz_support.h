#pragma once
// What every harness needs around the program: its own program folder,
// boxes answered at once, trace lines dropped and a clean end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "runtime/files/whole_files.h"

namespace terva::fuzz {

// A program folder of this run only: "terva-NAME-fuzz-PID" in the temporary
// folder, or in memory (/dev/shm) when files are written often.
inline std::filesystem::path FuzzHome(const std::string& name, bool inMemory = false) {
    std::filesystem::path base = "/dev/shm";
    if (!inMemory || !std::filesystem::is_directory(base)) base = std::filesystem::temp_directory_path();
    return base / ("terva-" + name + "-fuzz-" + std::to_string(::getpid()));
}

// libFuzzer ends a run through exit(): the program context is ended first,
// while what it owns may still reach the statics, and the run's program
// folder goes with it.
inline void EndProgramAtExit(const std::filesystem::path& home) {
    static auto* folder = new std::filesystem::path;  // outlives every exit handler
    *folder = home;
    std::atexit([] {
        EndProgramContext();
        std::error_code ec;
        std::filesystem::remove_all(*folder, ec);
    });
}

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
// subfolder made, boxes answered Yes and every trace line built and dropped;
// the folder goes at the run's end. It is in memory when it can be: every
// file the program writes is flushed to the disk.
inline std::filesystem::path StartFuzzProgram(std::string_view name, std::string_view subfolder) {
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base)) base = std::filesystem::temp_directory_path();
    const std::filesystem::path home = base / ("terva-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / subfolder);
    ProgramContext& p = StartProgram(home.string());
    EndProgramAtExit(home);
    p.SetUi(std::make_unique<SilentUi>(true));
    p.SetTraceSink(std::make_unique<DroppedTrace>(true));
    return home;
}

// The program started once, in a fresh temporary folder named after the
// harness, with every box answered at once and every trace line built and
// dropped; answers the folder, ending in "/".
inline const std::string& StartQuietProgram(const char* harness) {
    static const std::string home = [harness] {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("terva-" + std::string(harness) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ProgramContext& p = StartProgram(folder.string() + "/");
        EndProgramAtExit(folder);
        p.SetUi(std::make_unique<SilentUi>());
        p.SetTraceSink(std::make_unique<DroppedTrace>(true));
        return folder.string() + "/";
    }();
    return home;
}

// The input as a text file's text: decoded as the program decodes a file.
inline std::string FileText(const std::uint8_t* data, std::size_t size) {
    return whole_file::DecodeFileText(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The input's next line from at, without its "\n"; at moves past it, to
// the end after the last line.
inline std::string NextLine(const std::string& text, std::size_t& at) {
    const std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    return line;
}

// Whether a web file written for a folder stays in it: one folder below the
// web root, or in the root itself for no folder.
inline bool StaysInWebFolder(const std::filesystem::path& file, const std::filesystem::path& root,
                             const std::string& folder) {
    const std::filesystem::path expected = folder.empty() ? root : root / folder;
    return file.lexically_normal().parent_path() == expected && (folder.empty() || expected.parent_path() == root);
}

// The program started quietly once; answers the full name of a file of that
// name in its folder, which each run writes its input to.
inline const std::string& StartWithFile(const char* harness, std::string_view fileName) {
    static const std::string path = StartQuietProgram(harness) + std::string(fileName);
    return path;
}

}  // namespace terva::fuzz

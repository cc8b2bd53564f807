/*
 * Builds and takes down the program-wide state a test runs in. The TestProgram constructor starts
 * the context on a folder, wires the layers and installs the scripted message boxes and the
 * recording trace; Traced and Shown later search what those two collected. The destructor ends the
 * context and clears the global bindings, so one test's wiring does not reach the next. The free
 * functions read and write files, catch error numbers and check tables of boxes.
 */
#include "support/test_program.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "base/kernel/errors.h"
#include "base/paths/program_folders.h"

namespace terva::test {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Only VbError is turned into a number; any other exception passes on to the caller.
long ErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const VbError& e) {
        return e.Number();
    }
    return 0;
}

int ScriptedMessages::ShowMessage(std::string_view text, int buttons, std::string_view title) {
    shown.push_back({std::string(text), buttons, std::string(title)});
    pointerDuringBox.push_back(pointer);
    // Runs after the box is recorded and before its answer is taken, so the hook can find the box
    // in shown or still add its answer. A box the hook itself opens takes its answer first.
    if (whileShown) whileShown();
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // The low three bits hold the button set, so icon and default-button bits do not matter: 36 &
    // 7 is 4, vbYesNo, and answers vbYes.
    const int kind = buttons & 7;
    return (kind == vbYesNo || kind == vbYesNoCancel || kind == vbYesNoCancelToAll) ? vbYes : vbOK;
}

std::optional<std::string> ScriptedMessages::InputText(std::string_view prompt, std::string_view, std::string_view) {
    prompts.emplace_back(prompt);
    if (inputs.empty()) return std::nullopt;
    std::optional<std::string> typed = inputs.front();
    inputs.pop_front();
    return typed;
}

bool QuietTraceRun() {
    const char* quiet = std::getenv("TERVA_TEST_QUIET_TRACE");
    return quiet != nullptr && std::string_view(quiet) == "1";
}

TestProgram::TestProgram(const std::string& folder) : keep_(!folder.empty()) {
    std::random_device rd;
    const fs::path dir =
        keep_ ? fs::path(folder)
              : fs::temp_directory_path() / ("terva-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    // Trailing slashes are cut before one is added, so "/tmp/a" and "/tmp/a//" both become
    // "/tmp/a/".
    home_ = dir.string();
    while (home_.size() > 1 && home_.back() == '/') home_.pop_back();
    home_ += "/";
    ProgramContext& p = StartProgramContext(home_);
    WireLayers();
    auto messages = std::make_unique<ScriptedMessages>();
    // The plain pointer is taken before ownership moves to the context, because the unique_ptr is
    // empty afterwards. The trace below is handled the same way.
    messages_ = messages.get();
    p.SetUi(std::move(messages));
    auto trace = std::make_unique<RecordingTrace>();
    trace->everything = !QuietTraceRun();
    trace_ = trace.get();
    p.SetTraceSink(std::move(trace));
}

// season_ is destroyed only after this body has run, so the binding that holds its address is
// cleared while it still exists.
TestProgram::~TestProgram() {
    EndProgramContext();
    // The wiring of the next case starts from nothing.
    BindCurrentSeason({});
    ProgramFolderHooks() = {};
    SetTraceLevelSource({});
    if (keep_) return;
    std::error_code ec;
    // A test may have taken rights away from the folder, which would stop its removal. The error
    // code keeps both calls from throwing in a destructor.
    fs::permissions(home_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(home_, ec);
}

// The path must be relative: joining one that starts with "/" would drop the program folder.
std::string TestProgram::WriteFile(const std::string& relative, const std::string& content) const {
    const fs::path path = fs::path(home_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path.string();
}

bool TestProgram::Traced(std::string_view name, std::string_view text) const {
    // The colons make the whole name match: "Load" finds ":Load:" but not ":LoadAll:". The text
    // counts only after the name.
    const std::string key = ":" + std::string(name) + ":";
    for (const auto& line : trace_->lines) {
        const auto at = line.find(key);
        if (at != std::string::npos && line.find(text, at + key.size()) != std::string::npos) return true;
    }
    return false;
}

bool TestProgram::Shown(std::string_view text) const {
    for (const auto& m : messages_->shown) {
        if (m.text.find(text) != std::string::npos) return true;
    }
    return false;
}

FakeSeason& TestProgram::Season() {
    if (!season_) {
        season_ = std::make_unique<FakeSeason>();
        season_->Bind();
    }
    return *season_;
}

void TestProgram::SetNow(double serial) {
    // The serial is captured by value, so the clock stands still until it is set again.
    Program().SetClock([serial] { return serial; });
}

void ExpectEachSays(ScriptedMessages& messages, std::span<const SaysCase> cases, BoxShown box) {
    for (const SaysCase& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        c.act();
        if (box == BoxShown::Only) {
            // A failed ASSERT leaves the function, so front() and back() are never called on an
            // empty list, and the remaining cases do not run.
            ASSERT_EQ(messages.shown.size(), 1u);
        } else {
            ASSERT_FALSE(messages.shown.empty());
        }
        EXPECT_EQ((box == BoxShown::Last ? messages.shown.back() : messages.shown.front()).text, c.said);
    }
}

bool ReplaceLanguageEntries(const std::string& file, std::span<const std::pair<const char*, const char*>> entries) {
    std::ostringstream shipped;
    shipped << std::ifstream(file, std::ios::binary).rdbuf();
    std::string text = shipped.str();
    // Replacements are made in memory, so a missing entry leaves the file unchanged. Each search
    // starts at the beginning and replaces the first match only.
    for (const auto& [shippedEntry, other] : entries) {
        const std::string entry(shippedEntry);
        const auto at = text.find(entry);
        if (at == std::string::npos) {
            ADD_FAILURE() << file << " has no entry " << entry;
            return false;
        }
        text.replace(at, entry.size(), other);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace terva::test

#pragma once
// A fresh set of program-wide objects in a temporary program folder, with
// message boxes answered from a script and trace lines kept for inspection.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/kernel/current_season.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"

namespace terva::test {

struct ShownMessage {
    std::string text;
    int buttons = 0;
    std::string title;
};

// The whole content of a file, as bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// Makes the file hold exactly these bytes.
void WriteBytes(const std::string& path, const std::string& bytes);

// The error number a step raises (VbError); 0 when it raises none.
long ErrorOf(const std::function<void()>& step);

class ScriptedMessages : public IMessageUi {
public:
    int ShowMessage(std::string_view text, int buttons, std::string_view title) override;
    int MousePointer() const override { return pointer; }
    void SetMousePointer(int p) override {
        if (p != pointer) pointerChanges.push_back(p);
        pointer = p;
    }
    std::optional<std::string> InputText(std::string_view prompt, std::string_view title,
                                         std::string_view defaultText) override;

    // Answers to give, in order; when none is left, OK or Yes.
    std::deque<int> answers;
    // Texts typed into input boxes, in order (nullopt: Cancel); when none is
    // left, Cancel. Each prompt shown is kept.
    std::deque<std::optional<std::string>> inputs;
    std::vector<std::string> prompts;
    std::vector<ShownMessage> shown;
    // The pointer seen while each box was shown.
    std::vector<int> pointerDuringBox;
    int pointer = vbDefault;
    // Each pointer changed to, in order: the pointer it already is set again
    // changes nothing, as on the screen.
    std::vector<int> pointerChanges;
    // Runs while a box is up, as other work does in a real box's event loop.
    std::function<void()> whileShown;
};

// A step a window takes and the words of the box it shows, for a table of
// a window's boxes.
struct SaysCase {
    const char* what;
    std::function<void()> act;
    std::string said;
};
// The box a case's words are checked against: the first it shows, the last,
// or the only one (exactly one shown).
enum class BoxShown { First, Last, Only };
// Runs each case from no box shown and checks that the box named reads its
// words.
void ExpectEachSays(ScriptedMessages& messages, std::span<const SaysCase> cases, BoxShown box);

// Rewrites the language file at `file` with each shipped entry (its whole
// "ID~n~text" line start) swapped for another's, as a translation words it,
// so a window's test reads its own texts in other words beside every other
// shipped text. False, with a failure, when an entry is not in the file.
bool ReplaceLanguageEntries(const std::string& file, std::span<const std::pair<const char*, const char*>> entries);

// Keeps every line written. It admits every line unless the executable runs
// on the quiet trace (TERVA_TEST_QUIET_TRACE=1): then errors only, as a
// user's trace does, so the program takes the ways it takes untraced. A test
// that reads procedure lines calls TraceEverything() first.
class RecordingTrace : public ITraceSink {
public:
    void WriteLine(std::string_view line) override { lines.emplace_back(line); }
    bool Admits(int, int lineType) const override { return everything || lineType == TraceError; }
    std::vector<std::string> lines;
    bool everything = true;
};

// True when the executable runs on the quiet trace.
bool QuietTraceRun();

// Error lines only, as a user's trace usually keeps them: the program then
// takes the ways it takes untraced.
class ErrorsOnlyTrace : public ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int lineType) const override { return lineType == TraceError; }
};

// A current season with the fields and report text a test gives it; Bind()
// makes it current for the rest of the test case.
class FakeSeason : public ICurrentSeason {
public:
    std::string GetFieldS(std::string_view field) override {
        auto it = fields.find(std::string(field));
        return it == fields.end() ? std::string() : it->second;
    }
    long RID() override { return rid; }
    long CurrentSiteRID() const override { return site; }
    void SetCurrent(long seasonRid, long siteRid) override {
        rid = seasonRid;
        site = siteRid;
    }
    std::string DatabaseName() const override { return databaseName; }
    std::string SeasonSiteText() override { return text ? text() : std::string(); }
    void Bind() {
        BindCurrentSeason([this]() -> ICurrentSeason* { return this; });
    }
    std::function<std::string()> text;
    std::map<std::string, std::string> fields;
    std::string databaseName;
    long rid = 0;
    long site = 0;
};

// The wiring of the layers a test executable links, as the program's top does
// it (made by the build for each test executable).
void WireLayers();

class TestProgram {
public:
    // A fresh temporary program folder, removed at the end; or the folder
    // given, which is made when missing and left as it is at the end.
    explicit TestProgram(const std::string& folder = "");
    ~TestProgram();
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    // The program folder, ending in "/".
    const std::string& Home() const { return home_; }
    // Writes a file below the program folder and answers its full path.
    std::string WriteFile(const std::string& relative, const std::string& content) const;

    // True when a procedure trace line of the name holds the text (the time,
    // tag, indent and season context around it are not compared).
    bool Traced(std::string_view name, std::string_view text) const;

    // True when a message box holding the text was shown.
    bool Shown(std::string_view text) const;

    // A current season for lower layers, bound on first use.
    FakeSeason& Season();

    ScriptedMessages& Messages() { return *messages_; }
    RecordingTrace& Trace() { return *trace_; }
    // Every line traced from here on, in the quiet run too: for a test that
    // reads procedure lines.
    RecordingTrace& TraceEverything() {
        trace_->everything = true;
        return *trace_;
    }
    // Fixes the clock at a date-time serial.
    void SetNow(double serial);

private:
    bool keep_ = false;
    std::string home_;
    ScriptedMessages* messages_;
    RecordingTrace* trace_;
    std::unique_ptr<FakeSeason> season_;
};

// A test whose every case gets its own TestProgram.
class ProgramTest : public ::testing::Test {
protected:
    TestProgram program;
};

}  // namespace terva::test

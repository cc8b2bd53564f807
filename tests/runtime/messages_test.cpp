/*
 * Drives the question and report functions through a test program that stands in for the screen. A
 * test queues button values in program.Messages().answers, calls the function, then reads the
 * recorded boxes from shown and the written lines from program.Trace().lines. Answers are taken in
 * the order queued, so the order of the calls in a test has to match. Several tests check both
 * records, because what the user sees and what is traced differ on purpose.
 */
#include <gtest/gtest.h>

#include "data/seasons.h"
#include "options/system_options.h"
#include "runtime/messages.h"
#include "runtime/program.h"
#include "runtime/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

class Questions : public ProgramTest {};

TEST_F(Questions, AnswersAndTexts) {
    auto& m = program.Messages();
    m.answers = {vbYes, vbNo, vbOK, vbCancel};
    EXPECT_TRUE(AskYesNo("Delete it"));
    EXPECT_FALSE(AskYesNo("Delete it"));
    EXPECT_TRUE(AskOKCancel("Post now"));
    EXPECT_FALSE(AskContinue());
    // An assertion, since the lines below index into shown and must not run on a shorter list.
    ASSERT_EQ(m.shown.size(), 4u);
    // The function adds " ?" itself, so callers pass the bare question.
    EXPECT_EQ(m.shown[0].text, "Delete it ?");
    EXPECT_EQ(m.shown[0].buttons, vbYesNo + vbQuestion);
    EXPECT_EQ(m.shown[2].buttons, vbOKCancel + vbQuestion);
    EXPECT_EQ(m.shown[0].title, "Veldamo");
}

TEST_F(Questions, YesNoCancelGivesTheButtonAndCancelWhenClosed) {
    auto& m = program.Messages();
    m.answers = {vbNo, vbCancel, 0};  // 0: the box was closed another way
    EXPECT_EQ(AskYesNoCancel("Site 12"), vbNo);
    EXPECT_EQ(AskYesNoCancel("Site 12"), vbCancel);
    // The closed box's 0 comes back as vbCancel, so a caller has three results to handle and not
    // four.
    EXPECT_EQ(AskYesNoCancel("Site 12"), vbCancel);
    EXPECT_EQ(m.shown[0].buttons, vbYesNoCancel + vbQuestion);
}

TEST_F(Questions, SaveReadingsFollowsTheSystemOption) {
    // Option 1 asks, and Yes alone saves. Option 2 refuses and the others here save, both without
    // a box; their queued answer is the opposite of the expected result, so using it by mistake
    // would show.
    struct Case { int option; int answer; bool saved; size_t boxes; } cases[] = {
        {1, vbYes, true, 1}, {1, vbNo, false, 1}, {1, vbCancel, false, 1},
        {2, vbYes, false, 0}, {0, vbNo, true, 0}, {7, vbNo, true, 0},
    };
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        program.Messages().answers = {c.answer};
        SaveLocalSetting("GENERAL", "ReadingsSave", std::to_string(c.option));
        EXPECT_EQ(AskSaveReadings("Site 3"), c.saved) << c.option;
        EXPECT_EQ(program.Messages().shown.size(), c.boxes) << c.option;
        // A case without a box leaves its answer unused; it must not linger.
        program.Messages().answers.clear();
    }
}

TEST_F(Questions, ErrorReportDebugTracesDetailAndShowsHead) {
    EXPECT_FALSE(ErrorReportDebug("ParseWeather", "Json.Load()", "<html>"));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "ParseWeather:Json.Load()");
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    // The third argument appears here after a line break and is left out of the box above.
    EXPECT_EQ(program.Trace().lines[0], "Error:ParseWeather:Json.Load()\r\n<html>");
}

TEST_F(Questions, ErrorWithContextOnlyTraces) {
    Seasons();  // the register exists, nothing current
    try {
        throw std::runtime_error("bad axis");
    } catch (...) {
        // No exception is passed in, yet its text reaches the trace: the call has to stand inside
        // a catch block.
        EXPECT_FALSE(ErrorWithContext("CAxis:Draw"));
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_EQ(program.Trace().lines[0], "Error=bad axis [51]: Season=0 :Site=0:CAxis:Draw :");
}

TEST_F(Questions, FileExistsOrWarnSaysWhyNot) {
    const std::string file = program.WriteFile("a.txt", "x");
    EXPECT_TRUE(FileExistsOrWarn(file));
    EXPECT_FALSE(FileExistsOrWarn(program.Home() + "missing.txt"));
    EXPECT_FALSE(FileExistsOrWarn(program.Home()));
    EXPECT_FALSE(FileExistsOrWarn(""));
    auto& shown = program.Messages().shown;
    // Four calls but three boxes: the file that exists gives none.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "File not found: " + program.Home() + "missing.txt");
    EXPECT_EQ(shown[1].text, "This is a folder, not a file: " + program.Home());
    EXPECT_EQ(shown[2].text, "No file name was given");
    EXPECT_EQ(shown[0].buttons, vbExclamation);
    // Shown, not traced (the language lookups trace their own lines).
    for (const auto& line : program.Trace().lines) {
        if (line.find(":MLanguage:") != std::string::npos) continue;
        for (const auto& box : shown) EXPECT_EQ(line.find(box.text), std::string::npos) << line;
    }
}

TEST_F(Questions, OverwriteNamesTheFileInTheProgramFolder) {
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(AskOverwriteFile("Reports/x.rpt"));
    // The relative name is shown with the program folder put before it.
    EXPECT_EQ(program.Messages().shown[0].text, "Overwrite the file " + program.Home() + "Reports/x.rpt");
}

struct FakeHttp : IHttpResponseInfo {
    std::string LastResponseBody() const override { return ""; }
    int LastStatus() const override { return 503; }
    std::string LastErrorText() const override { return "timeout"; }
};

TEST_F(Questions, EmptyWebReplyIsShownAndTraced) {
    EXPECT_FALSE(HandleChilkatResponseError("Download", "https://example.invalid/x", FakeHttp()));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The box carries the status and the address, but not the "timeout" text.
    EXPECT_EQ(program.Messages().shown[0].text, "ChilkatResponseError:\r\n\r\nStatus=503\r\nurl=https://example.invalid/x");
    EXPECT_EQ(program.Trace().lines.size(), 3u);
}

}  // namespace
}  // namespace terva

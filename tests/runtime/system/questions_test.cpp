/*
 * Runs the question helpers against scripted message boxes: a test queues button codes in answers,
 * calls a helper, then checks its return value and what was recorded in shown. Replies are used in
 * order, so the calls in a test must follow the order of its list. The delete question also reads
 * a language file from the program folder, and the file checks work on real paths there.
 */
#include "runtime/system/questions.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

class Questions : public ProgramTest {};

TEST_F(Questions, AnswersAndTexts) {
    auto& m = program.Messages();
    // One reply per box: Yes and No go to the two deletions, OK to the posting and Cancel to
    // AskContinue.
    m.answers = {vbYes, vbNo, vbOK, vbCancel};
    EXPECT_TRUE(AskYesNo("Delete it"));
    EXPECT_FALSE(AskYesNo("Delete it"));
    EXPECT_TRUE(AskOKCancel("Post now"));
    EXPECT_FALSE(AskContinue());
    ASSERT_EQ(m.shown.size(), 4u);
    EXPECT_EQ(m.shown[0].text, "Delete it ?");
    EXPECT_EQ(m.shown[0].buttons, vbYesNo + vbQuestion);
    EXPECT_EQ(m.shown[2].buttons, vbOKCancel + vbQuestion);
    EXPECT_EQ(m.shown[0].title, "Veldamo");
}

// The delete question's words come from the language file, around the item.
TEST_F(Questions, TheDeleteQuestionReadsTheLanguageFile) {
    // Text 122 goes before the item and 162 closes the question, with a colon after the first and
    // a blank line between.
    program.WriteFile("ENG.LNG", "header~\r\n122~0~Vous allez supprimer\r\n162~0~Sur ?\r\n");
    auto& m = program.Messages();
    m.answers = {vbNo};
    EXPECT_FALSE(AskAreYouSure("Site 12"));
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.shown[0].text, "Vous allez supprimer: Site 12\r\n\r\nSur ?");
}

TEST_F(Questions, YesNoCancelGivesTheButtonAndCancelWhenClosed) {
    auto& m = program.Messages();
    m.answers = {vbNo, vbCancel, 0};  // 0: the box was closed another way
    EXPECT_EQ(AskYesNoCancel("Site 12"), vbNo);
    EXPECT_EQ(AskYesNoCancel("Site 12"), vbCancel);
    // The third reply is 0, yet the caller must get vbCancel, so closing the box never looks like
    // a choice.
    EXPECT_EQ(AskYesNoCancel("Site 12"), vbCancel);
    EXPECT_EQ(m.shown[0].buttons, vbYesNoCancel + vbQuestion);
}

TEST_F(Questions, FileExistsOrWarnSaysWhyNot) {
    const std::string file = program.WriteFile("a.txt", "x");
    EXPECT_TRUE(FileExistsOrWarn(file));
    EXPECT_FALSE(FileExistsOrWarn(program.Home() + "missing.txt"));
    EXPECT_FALSE(FileExistsOrWarn(program.Home()));
    EXPECT_FALSE(FileExistsOrWarn(""));
    auto& shown = program.Messages().shown;
    // Four calls but three boxes: the file that exists is accepted silently.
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
    // The relative name goes in as it is, and the box shows it with the program folder in front.
    EXPECT_FALSE(AskOverwriteFile("Reports/x.rpt"));
    EXPECT_EQ(program.Messages().shown[0].text, "Overwrite the file " + program.Home() + "Reports/x.rpt");
}

}  // namespace
}  // namespace terva

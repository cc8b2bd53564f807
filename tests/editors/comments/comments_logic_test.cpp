// The comments window's logic over a season in memory: what loads, what is
// written where, when it asks, and how it follows and moves the site.
#include <gtest/gtest.h>

#include "base/kernel/message_box.h"
#include "base/vb/rgb_colours.h"
#include "editors/comments/comments_fakes.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// Two sites in season 5: site 12 with three readings and all its text fields filled, site 14 with
// one reading and no fields. Site 12 is current on its newest reading, both sites are on the To Do
// list, and the window is loaded but not yet activated.
class CommentsLogicTest : public ProgramTest {
protected:
    void SetUp() override {
        FakeCommentSite north;
        north.name = "North block";
        north.farm = "Hill Farm";
        north.fields = {{"SITES.COMMENT", "Flush filters"}, {"COMMENT2", "tech note"}, {"HISTORY", "planted 2019"}};
        north.readings = {{101, "first"}, {102, "second"}, {103, "third"}};
        FakeCommentSite south;
        south.name = "South";
        south.farm = "Vale";
        south.readings = {{201, "s1"}};
        data.sites = {{12, north}, {14, south}};
        // The site and reading are set directly rather than through MoveTo; 103 is the newest
        // reading, the same one MoveTo would choose.
        data.site = 12;
        data.userReading = 103;
        data.toDo = {12, 14};
        data.commentsFile = program.Home() + "comments.txt";
        logic.Load();
    }
    // Setting the fake editor's text raises no event, so the change handler is called by hand;
    // without it the logic would not hear of the typing.
    void Type(const std::string& text) {
        view.editor = text;
        logic.txt_Edit_Change();
    }
    // As with typing, the index is set first and the click handler then reads it.
    void ChooseSource(int source) {
        view.source.listIndex = source;
        logic.Cmb_Source_Click();
    }

    // The order of declaration matters: the bar keeps a reference to the data and the logic works
    // on all three, so each must exist before what uses it and outlive it.
    FakeCommentsProgram data;
    FakeSiteBar bar{data};
    FakeCommentsView view;
    CommentsLogic logic{view, bar, data};
};

// With no comment on the newest reading, the site's own comment is offered in its place and marked
// as copied, which counts as unsaved: the frame shows and "Save" is enabled. Saving then writes
// both the site's field and the reading's comment, and takes the site off the To Do list.
TEST_F(CommentsLogicTest, FirstActivationOnTheLastDateShowsTheSiteCommentAsCopied) {
    data.sites[12].readings.back().comment3 = "";
    logic.Activate();
    // The heading and three readings make four rows, so the last date is row 3.
    EXPECT_EQ(view.dates.ListCount(), 4);
    EXPECT_EQ(view.dates.listIndex, 3);
    EXPECT_EQ(view.editor, "Flush filters");
    EXPECT_EQ(logic.EditStatus(), StatusCopied);
    EXPECT_EQ(view.status, "Copied from last week");
    EXPECT_EQ(view.statusColour, RGB(241, 151, 159));
    EXPECT_TRUE(view.look.frameVisible);
    EXPECT_EQ(view.look.frameBorder, RGB(255, 0, 0));
    EXPECT_TRUE(view.Enabled("Cmd_DoCommand", 1));
    EXPECT_EQ(view.tips["Cmd_DoCommand1"], "Save for printing in report");
    EXPECT_EQ(view.caption, "North block (Hill Farm) [12]");
    EXPECT_EQ(logic.LoadedSiteName(), "Hill Farm-North block");

    logic.DoCommand(1);
    EXPECT_EQ(data.writes,
              (std::vector<std::string>{"12:SITES.COMMENT=Flush filters", "12:COMMENT3[103]=Flush filters"}));
    // Site 12 has left the list; site 14 was not touched.
    EXPECT_EQ(data.toDo, (std::set<long>{14}));
    EXPECT_EQ(logic.EditStatus(), StatusClean);
    EXPECT_FALSE(view.look.frameVisible);
    EXPECT_EQ(data.synchronised.back(), "COMMENTS:12");
}

// Copied text is unsaved, so a reload could raise the save question. Season, site and reading are
// unchanged here, and repeated activation must neither ask, write nor replace the text.
TEST_F(CommentsLogicTest, ActivatingAgainWithNothingChangedDoesNotAskAboutTheCopiedText) {
    data.sites[12].readings.back().comment3 = "";
    logic.Activate();
    ASSERT_EQ(logic.EditStatus(), StatusCopied);
    logic.Activate();
    logic.Activate();
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(view.editor, "Flush filters");
    EXPECT_EQ(logic.EditStatus(), StatusCopied);
    EXPECT_TRUE(data.writes.empty());
}

TEST_F(CommentsLogicTest, EachSourceLoadsAndSavesItsOwnField) {
    struct Case {
        int source;
        std::string shown, field;
    };
    const Case cases[] = {{SourceSite, "Flush filters", "SITES.COMMENT"},
                          {SourceTechs, "tech note", "COMMENT2"},
                          {SourceHistory, "planted 2019", "HISTORY"}};
    logic.Activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Cleared for each source, so that the log compared below holds just this save and would
        // show a stray write to another field.
        data.writes.clear();
        ChooseSource(c.source);
        EXPECT_EQ(view.editor, c.shown);
        EXPECT_EQ(logic.EditStatus(), StatusClean);
        // These fields belong to the site, not to a reading, so there is no date to choose.
        EXPECT_FALSE(view.Enabled("Cmb_GoToDate", 0));
        Type("Line one\nLine two's \"quoted\"");
        // The count takes a line break as CR LF: 8 for "Line one", 2 for the break and 19 for the
        // second line make 29, although the editor holds 28 characters.
        EXPECT_EQ(view.look.characters, "29");
        logic.DoCommand(1);
        EXPECT_EQ(data.writes, (std::vector<std::string>{"12:" + c.field + "=Line one\r\nLine two's \"quoted\""}));
        EXPECT_EQ(logic.EditStatus(), StatusClean);
    }
    data.writes.clear();
    ChooseSource(SourceSite);
    // A cleared comment is written as one blank, not as an empty value; reading the field trims it
    // back to empty.
    Type("");
    logic.DoCommand(1);
    EXPECT_EQ(data.writes, (std::vector<std::string>{"12:SITES.COMMENT= "}));
    EXPECT_TRUE(data.toDo.count(12)) << "only a readings comment on the last date leaves To Do";
}

TEST_F(CommentsLogicTest, CancelAfterTypingReloadsWithoutAQuestion) {
    logic.Activate();
    // Row 1 is reading 101, since row 0 is the heading.
    view.dates.listIndex = 1;
    logic.Cmb_GoToDate_Click();
    EXPECT_EQ(view.editor, "first");
    Type("something else");
    EXPECT_EQ(view.status, "changed");
    // Cancel is itself the decision to drop the text, so it reloads the reading's comment with no
    // question and no write.
    logic.DoCommand(2);
    EXPECT_EQ(view.editor, "first");
    EXPECT_EQ(logic.EditStatus(), StatusClean);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(data.writes.empty());
}

// The editor works with bare line feeds while stored text uses CR LF. SetText and Text convert
// between them, and a break at the very end must survive both ways.
TEST_F(CommentsLogicTest, TheTextKeepsItsLineBreaksAsCrLfBothWays) {
    logic.SetText("a\r\nb\r\n");
    EXPECT_EQ(view.editor, "a\nb\n");
    EXPECT_EQ(logic.Text(), "a\r\nb\r\n");
    // 40 letters, a break counted as 2 and one accented letter make 43. That letter takes two
    // bytes in UTF-8, so counting bytes would give 44.
    view.editor = std::string(40, 'x') + "\n" + "\xC3\xA9";
    logic.ControlsEnable();
    EXPECT_EQ(view.look.characters, "43");
    EXPECT_EQ(view.look.charactersToolTip, "43 characters");
}

TEST_F(CommentsLogicTest, ASiteChangeElsewhereAsksToSaveTheTypedTextOnTheOldSite) {
    logic.Activate();
    // An older reading, 102, is chosen on purpose: its save writes the reading's comment alone,
    // while a save on the last date also writes the site's field.
    view.dates.listIndex = 2;
    logic.Cmb_GoToDate_Click();
    Type("new note");
    data.MoveTo(14);  // the sites window made another site current
    // The answer is queued before the call, because the question comes up inside Synchronise.
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(logic.Synchronise("SITES"));
    // The question names the site and season the text was typed for, 5/12, and not site 14, which
    // is current by now.
    EXPECT_EQ(program.Messages().shown.at(0).text, "Save comment for: Hill Farm-North block\r\n [5/12]\r\nnew note ?");
    // The fake logs the site current at the write, so the 12 shows that the logic went back to the
    // old site to save. The checks below show it returning to 14 and loading that site's comment.
    EXPECT_EQ(data.writes, (std::vector<std::string>{"12:COMMENT3[102]=new note"}));
    EXPECT_EQ(data.printed, (std::vector<long>{12}));
    EXPECT_EQ(data.site, 14);
    EXPECT_EQ(logic.LoadedRID(), 14);
    EXPECT_EQ(view.editor, "s1");
    EXPECT_EQ(view.caption, "South (Vale) [14]");
}

// Covers both ways past a site change without a write: first an untouched comment, where no box
// appears, then typed text answered with No, where exactly one does.
TEST_F(CommentsLogicTest, NoDropsTheTextAndACleanEditorNeverAsks) {
    logic.Activate();
    view.dates.listIndex = 1;
    logic.Cmb_GoToDate_Click();
    data.MoveTo(14);
    logic.Synchronise("SITES");
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(view.editor, "s1");

    Type("dropped");
    data.MoveTo(12);
    program.Messages().answers = {vbNo};
    logic.Synchronise("SITES");
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_TRUE(data.writes.empty());
    EXPECT_EQ(logic.LoadedRID(), 12);
}

// The save has to make site 12 current for a moment. When the write fails, the move back to 14
// must still happen, or this window would disagree with the others. The editor then takes site
// 14's comment, so the message is where the user can still find the typed text.
TEST_F(CommentsLogicTest, AFailedSaveOnTheOldSiteLeavesTheRegisterOnTheNewOneAndShowsTheText) {
    logic.Activate();
    Type("kept for the user");
    data.MoveTo(14);
    data.failWrites = true;
    program.Messages().answers = {vbYes};
    logic.Synchronise("SITES");
    EXPECT_EQ(data.site, 14) << "the other windows show site 14";
    EXPECT_TRUE(program.Shown("kept for the user")) << "the unsaved text reaches the user";
    EXPECT_EQ(logic.LoadedRID(), 14);
}

// Unlike a failed save during a site change, the window stays on its site, so the text can stay in
// the editor and keep its changed status for another try.
TEST_F(CommentsLogicTest, AFailedWriteKeepsTheTextUnsavedAndSaysSo) {
    logic.Activate();
    Type("stays");
    data.failWrites = true;
    logic.DoCommand(1);
    EXPECT_EQ(logic.EditStatus(), StatusChanged);
    EXPECT_EQ(view.editor, "stays");
    EXPECT_TRUE(program.Shown("Comment not saved for: Hill Farm-North block"));
}

// The save's question and refusals are in the words of the language file,
// around the site and text they name.
TEST_F(CommentsLogicTest, TheSavesQuestionAndRefusalsReadTheLanguageFile) {
    // Each entry gives a number, a 0 and the wording, separated by tildes: 51101 is the question,
    // 51102 the refusal. The site and the text are added after the wording.
    program.WriteFile("ENG.LNG",
                      "header~\r\n51101~0~Enregistrer le commentaire de :\r\n"
                      "51102~0~Commentaire non enregistre pour :\r\n");
    logic.Activate();
    const test::SaysCase cases[] = {
        {"another site made current",
         [&] {
             Type("new note");
             data.MoveTo(14);
             program.Messages().answers = {vbNo};
             logic.Synchronise("SITES");
         },
         "Enregistrer le commentaire de : Hill Farm-North block\r\n [5/12]\r\nnew note ?"},
        {"a write that fails",
         [&] {
             // Both cases share one window, and the first leaves it on site 14. Going back to 12
             // before typing makes the refusal name North block; the text was dropped with No, so
             // this move asks nothing.
             data.MoveTo(12);
             logic.Synchronise("SITES");
             Type("stays");
             data.failWrites = true;
             logic.DoCommand(1);
         },
         "Commentaire non enregistre pour : Hill Farm-North block"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
}

// The heading carries -99, and the store takes an ID of 0 or less as the newest reading. The save
// must therefore refuse before it reaches the store, or the text would replace the comment of
// reading 103.
TEST_F(CommentsLogicTest, SaveWithTheHeadingChosenWritesNothing) {
    logic.Activate();
    logic.cmd_DoDateCommand_Click(0);
    EXPECT_EQ(view.dates.listIndex, 0);
    EXPECT_EQ(view.editor, "third") << "the heading loads nothing";
    Type("meant for a reading");
    logic.DoCommand(1);
    EXPECT_TRUE(data.writes.empty()) << "the newest reading's comment is not overwritten";
    EXPECT_TRUE(program.Shown("Date not selected\r\nListIndex=0\r\nListCount=4"));
    // The refusal saves nothing, so the text must still count as unsaved.
    EXPECT_NE(logic.EditStatus(), StatusClean);
}

// With the site's comment empty as well there is nothing to copy. The status must then be clean
// and not copied, or leaving the site would ask about saving an empty text.
TEST_F(CommentsLogicTest, BothCommentsEmptyOnTheLastDateIsCleanSoASiteChangeDoesNotAsk) {
    data.sites[12].fields["SITES.COMMENT"] = "";
    data.sites[12].readings.back().comment3 = "";
    logic.Activate();
    EXPECT_EQ(view.editor, "");
    EXPECT_EQ(logic.EditStatus(), StatusClean);
    data.MoveTo(14);
    logic.Synchronise("SITES");
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Button 0 goes to the heading, 1 one row back, 2 one row on and 3 to the last row. Starting from
// row 3, the first click lands on row 2, which is reading 102.
TEST_F(CommentsLogicTest, DateButtonsMoveWithinTheListAndAskBeforeLosingText) {
    logic.Activate();
    logic.cmd_DoDateCommand_Click(1);
    EXPECT_EQ(view.dates.listIndex, 2);
    EXPECT_EQ(view.editor, "second");
    logic.cmd_DoDateCommand_Click(3);
    logic.cmd_DoDateCommand_Click(2);  // at the end: stays, reloads
    EXPECT_EQ(view.dates.listIndex, 3);
    EXPECT_FALSE(view.Enabled("cmd_DoDateCommand", 2));

    logic.cmd_DoDateCommand_Click(0);
    EXPECT_EQ(view.editor, "third") << "the heading loads nothing";
    // One row on from the heading is row 1, reading 101.
    logic.cmd_DoDateCommand_Click(2);
    Type("unsaved");
    program.Messages().answers = {vbCancel};
    // The move to row 2 is called off by Cancel, so the list has to be back on row 1, matching the
    // text still in the editor.
    logic.cmd_DoDateCommand_Click(2);
    EXPECT_EQ(view.dates.listIndex, 1);
    EXPECT_EQ(view.editor, "unsaved");
    EXPECT_EQ(logic.EditStatus(), StatusChanged);
    EXPECT_TRUE(program.Shown(": Comment ?"));
}

TEST_F(CommentsLogicTest, AReadingChangeKeepsTheListAndSelectsTheUsersReading) {
    logic.Activate();
    // Kept to show that a change of reading alone, code 4 from the bar, selects another row
    // without filling the list again.
    const int loads = data.namesLoaded;
    data.userReading = 101;
    logic.Synchronise("READINGS");
    EXPECT_EQ(bar.changed, 4);
    EXPECT_EQ(data.namesLoaded, loads);
    EXPECT_EQ(view.dates.listIndex, 1);
    EXPECT_EQ(view.editor, "first");

    // No row carries a reading of 0, so nothing is selected, not even the heading.
    data.userReading = 0;
    logic.Synchronise("READINGS");
    EXPECT_EQ(view.dates.listIndex, -1);
}

// The user's reading has already moved to 101 elsewhere; Cancel protects the typed text and does
// not load that reading's comment over it.
TEST_F(CommentsLogicTest, CancelAtAReadingChangeKeepsTheTypedText) {
    logic.Activate();
    Type("mine");
    data.userReading = 101;
    program.Messages().answers = {vbCancel};
    logic.Synchronise("READINGS");
    EXPECT_EQ(view.editor, "mine");
    EXPECT_EQ(logic.EditStatus(), StatusChanged);
}

TEST_F(CommentsLogicTest, ASiteChosenInTheBarBecomesCurrentEverywhere) {
    logic.Activate();
    bar.chosen = 14;
    logic.Cmb_Parent_Click();
    // The number after the caller shows that the site was changed through FindRidAndSynchronise,
    // which moves the register and tells the other windows in one call.
    EXPECT_EQ(data.synchronised.back(), "COMMENTS:14");
    EXPECT_EQ(data.site, 14);
    EXPECT_EQ(view.editor, "s1");
    EXPECT_EQ(logic.SynchroniseStatus(), 1);

    // The fake bar records the code and moves nothing, so this checks that the code is passed on
    // and that the setting-up state is over afterwards.
    logic.NavigateToSite(1);
    EXPECT_EQ(bar.navigations, (std::vector<int>{1}));
    EXPECT_FALSE(logic.SettingUp());
}

TEST_F(CommentsLogicTest, ChoosingADateAfterActivationMakesItTheUsersReading) {
    logic.Activate();
    // Cleared so that the list below holds just what choosing the date causes.
    data.synchronised.clear();
    view.dates.listIndex = 1;
    logic.Cmb_GoToDate_Click();
    // Moving to a site would make 103 the user's reading, so 101 shows that the chosen row itself
    // was found and set. The caller without a number then means the other windows were told
    // without a change of site.
    EXPECT_EQ(data.userReading, 101);
    EXPECT_EQ(data.synchronised, (std::vector<std::string>{"COMMENTS"}));
}

TEST_F(CommentsLogicTest, EmailGoesWithTheTextAndSaysHowItWent) {
    logic.Activate();
    // Email needs a mail server in the shared settings, and none is set yet. The new setting takes
    // effect when the controls are enabled again.
    EXPECT_FALSE(view.Enabled("Cmd_DoCommand", 4));
    data.smtp = "mail.example";
    logic.ControlsEnable();
    EXPECT_TRUE(view.Enabled("Cmd_DoCommand", 4));

    Type("Water on Monday\nThanks");
    // Cleared so that the first entry is the outcome of this command; the edit status follows it
    // and is what remains on show.
    view.statuses.clear();
    logic.DoCommand(4);
    EXPECT_EQ(data.mailed, (std::vector<std::string>{"Water on Monday\r\nThanks"}));
    EXPECT_EQ(view.statuses.at(0), "email sent");
    EXPECT_EQ(view.status, "changed") << "then the edit status again";

    data.sendOk = false;
    view.statuses.clear();
    logic.DoCommand(4);
    EXPECT_EQ(view.statuses.at(0), "email not sent");
}

// "SMS" sends the text to the grower of the site shown and says how it went;
// without a site there is no grower to send to.
TEST_F(CommentsLogicTest, AnSmsGoesWithTheTextAndSaysHowItWent) {
    data.site = 0;
    logic.Activate();
    EXPECT_FALSE(view.Enabled("Cmd_DoCommand", 5));
    // The fixture does not describe site 7. The fake creates it blank when asked, which is enough
    // here, as the button depends on a site being current.
    data.site = 7;
    logic.ControlsEnable();
    EXPECT_TRUE(view.Enabled("Cmd_DoCommand", 5));

    Type("Irrigate 20 mm");
    for (const bool sent : {true, false}) {
        data.sendOk = sent;
        view.statuses.clear();
        logic.DoCommand(5);
        ASSERT_FALSE(view.statuses.empty());
        EXPECT_EQ(view.statuses.at(0), sent ? "SMS sent" : "SMS not sent");
    }
    // The fake logs the text before it reports the outcome, so the failed attempt is listed as
    // well.
    EXPECT_EQ(data.texted, (std::vector<std::string>{"Irrigate 20 mm", "Irrigate 20 mm"}));
    EXPECT_TRUE(data.mailed.empty());
}

// The mail's statuses are in the words of the language file.
TEST_F(CommentsLogicTest, TheMailStatusesReadTheLanguageFile) {
    // 50118 is the wording for a mail that went, 50119 for one that did not.
    program.WriteFile("ENG.LNG", "header~\r\n50118~0~courriel parti\r\n50119~0~courriel non parti\r\n");
    data.smtp = "mail.example";
    logic.Activate();
    Type("Water on Monday");
    for (const bool sent : {true, false}) {
        data.sendOk = sent;
        view.statuses.clear();
        logic.DoCommand(4);
        ASSERT_FALSE(view.statuses.empty());
        EXPECT_EQ(view.statuses.at(0), sent ? "courriel parti" : "courriel non parti");
    }
}

// Closing stores the window's choices before it asks about the text, so "on top" is kept even when
// the user cancels.
TEST_F(CommentsLogicTest, ClosingWithChangedTextCanBeCancelledAfterStoringTheChoices) {
    logic.Activate();
    view.onTop = true;
    Type("typed");
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(logic.QueryUnload());
    EXPECT_EQ(GetLocalSetting("COMMENTS", "OnTop", Variant("")).ToText(), "1");
    // An answer is queued afresh for each attempt. Command 0 closes the window by way of the same
    // question: Cancel leaves it visible, No drops the text, hides it and marks it as no longer
    // loaded.
    program.Messages().answers = {vbCancel};
    logic.DoCommand(0);
    EXPECT_TRUE(view.visible);
    program.Messages().answers = {vbNo};
    logic.DoCommand(0);
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(logic.FormLoaded());
}

// A second window over the same data, on which Load has not been called. Synchronise still reports
// success, so the caller sees no failure, but the window's bar must not be loaded.
TEST_F(CommentsLogicTest, AWindowNotLoadedDoesNotSynchronise) {
    FakeCommentsView other;
    FakeSiteBar otherBar{data};
    CommentsLogic fresh(other, otherBar, data);
    EXPECT_TRUE(fresh.Synchronise("SITES"));
    EXPECT_FALSE(otherBar.loaded);
}

}  // namespace
}  // namespace terva::test

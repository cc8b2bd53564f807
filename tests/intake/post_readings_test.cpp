// The Post Readings window's rules without its widgets: the mode shared by
// the buttons and a waiting run, the button states, the date boxes.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/vb/vb_date.h"
#include "intake/posting/post_readings.h"
#include "intake/upload/upload_settings.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Drives the window's logic class through fake text boxes and lists, so no real window is needed.
// The fixture hands those fakes to the logic, installs callbacks that record the last mode label,
// confirmation text and button states, and then loads it. A test plays the user by setting a
// fake's content and calling the matching handler by hand, then compares the recorded state, the
// posting options, the stored settings or the files on disk. Replies to message boxes and file
// dialogs come from scripted lists, which are filled before the call that asks for them.
class PostReadingsTest : public test::ProgramTest {
protected:
    PostReadingsTest() {
        PostReadingsControls c;
        for (std::size_t i = 0; i < boxes.size(); ++i) c.txtEdit[i] = &boxes[i];
        c.postFolder = &folders;
        c.postFile = &postFiles;
        c.divinerFiles = &divinerFiles;
        c.drType = &drType;
        logic.Bind(c);
        // Both callbacks are installed before Load, so anything Load displays already reaches the
        // recording fields. The confirmation text is kept only while it is shown and blanked
        // otherwise, so a hidden text cannot pass for a visible one.
        logic.showMode = [this](const std::string& m, bool shown, const std::string& confirm, bool) {
            modeLabel = m;
            confirmLabel = shown ? confirm : "";
        };
        logic.showButtons = [this](const PostButtons& b) { buttons = b; };
        logic.Load();
    }
    // Types into a value box as the user does: a change, then leaving it.
    void Type(int box, const std::string& text) {
        // The handlers receive just the box index and have to find the text in the bound control,
        // so the text must be in place before they run.
        boxes[static_cast<std::size_t>(box)].text = text;
        logic.TxtEdit_Change(box);
        logic.TxtEdit_LostFocus(box);
    }
    // Declared ahead of logic on purpose of lifetime: members are destroyed in reverse order, so
    // the controls outlive the object that was given pointers to them.
    std::array<test::FakeTextControl, kPostBoxes> boxes;
    test::FakeListControl folders{ListKind::ComboBox}, postFiles{ListKind::ComboBox}, divinerFiles,
        drType{ListKind::ComboBox};
    PostReadingsLogic logic;
    std::string modeLabel, confirmLabel;
    PostButtons buttons;
};

TEST(PostButtonsTest, ButtonsByMode) {
    struct Case {
        int mode;
        bool close, post, pause, skip, sortAlter;
    } cases[] = {{ModeStart, true, true, false, false, true},
                 {ModePause, true, true, false, true, false},
                 {ModePosting, false, false, true, false, false},
                 // Skipping leaves the close button as it stood.
                 {ModeSkipping, false, false, false, false, false}};
    // The starting point is the posting state, where close is off, so the skipping row expects
    // close off as well. It is not updated in the loop, which keeps the rows independent of their
    // order.
    PostButtons previous = PostButtonsFor(ModePosting, {});
    for (const Case& c : cases) {
        const PostButtons b = PostButtonsFor(c.mode, previous);
        EXPECT_EQ(b.close, c.close) << c.mode;
        EXPECT_EQ(b.post, c.post) << c.mode;
        EXPECT_EQ(b.pause, c.pause) << c.mode;
        EXPECT_EQ(b.skip, c.skip) << c.mode;
        EXPECT_EQ(b.sortAlter, c.sortAlter) << c.mode;
        EXPECT_EQ(b.diviner, c.mode == ModeStart) << c.mode;
    }
    // A number that names no mode still gives a printable name, built from "Unknown" and the
    // number itself.
    EXPECT_EQ(ModeName(7), "Unknown7");
}

// Each row pauses the run, clicks one button during the wait and checks the mode left behind. The
// same logic object serves all rows, so the second pause starts from posting and the third from
// skipping.
TEST_F(PostReadingsTest, ButtonsEndTheWaitOfARun) {
    struct Case {
        int button;
        int after;
    } cases[] = {{1, ModePosting}, {6, ModeSkipping}, {0, ModeStart}};
    for (const Case& c : cases) {
        std::string seenMode, seenConfirm;
        PostButtons seen;
        // Stands in for the loop that would keep the window alive during a pause. PauseForCommand
        // passes a predicate that is true while the run must wait; the click happens inside this
        // call, and the predicate has to turn false at once or a real wait would go on.
        logic.waitWhile = [&](const std::function<bool()>& waiting) {
            // Copied before the click, because a change of mode can overwrite the recorded fields
            // and the checks after the pause need what the user saw while waiting.
            seenMode = modeLabel;
            seenConfirm = confirmLabel;
            seen = buttons;
            // A failed ASSERT leaves only this lambda, not the test, so the checks after
            // PauseForCommand still run.
            ASSERT_TRUE(waiting());
            logic.Cmd_Doit_Click(c.button);
            EXPECT_FALSE(waiting());
        };
        logic.PauseForCommand("Confirm date/time, dwu");
        EXPECT_EQ(seenMode, "Pause...");
        EXPECT_EQ(seenConfirm, "Confirm date/time, dwu");
        EXPECT_TRUE(seen.skip);
        EXPECT_EQ(logic.Mode(), c.after) << c.button;
    }
}

// The gain dates are the post date less each gap in days: 27 February at noon less 3 gives the
// 24th, less 1 gives the 26th, and the time of day is kept. With site option 41 on, the gaps are
// ignored and both dates equal the post date.
TEST_F(PostReadingsTest, DateFormatAndGainDates) {
    logic.SetPostDate(DateSerial(2026, 2, 27) + 0.5);
    logic.Options().rainGap = 3;
    logic.Box(BoxRainGap).SetValue(Variant(3.0));
    logic.Box(BoxIrriGap).SetValue(Variant(1.0));
    bool option41 = false;
    // Captures the local by reference, so setting option41 further down changes the answer without
    // installing the callback again.
    logic.siteOption41 = [&] { return option41; };
    logic.SetGainDates();
    logic.Cmb_DateFormat_Click("yyyy-mm-dd HH:MM");
    EXPECT_EQ(boxes[BoxPostDate].text, "2026-02-27 12:00");
    EXPECT_EQ(boxes[BoxRainDate].text, "2026-02-24 12:00");
    EXPECT_EQ(boxes[BoxIrriDate].text, "2026-02-26 12:00");
    option41 = true;
    // No second format click follows: the chosen format has to persist and be applied to the
    // recomputed dates.
    logic.SetGainDates();
    EXPECT_EQ(boxes[BoxRainDate].text, "2026-02-27 12:00");
    EXPECT_EQ(boxes[BoxIrriDate].text, "2026-02-27 12:00");
}

TEST_F(PostReadingsTest, DeletingExportFilesAsksFirst) {
    // The directory is given without a closing separator and the file names are passed bare, so
    // the deletion has to join the two itself.
    logic.Options().divinerDirectory = program.Home() + "div";
    const std::string a = program.WriteFile("div/a.csv", "x");
    program.Messages().answers = {vbNo};
    logic.DeleteDivinerFiles({"a.csv"});
    EXPECT_TRUE(program.Shown("Delete 1 file(s) from "));
    EXPECT_EQ(test::ReadFile(a), "x");
    // The single scripted No was used by the first call. This call goes ahead without one, and the
    // file that held "x" then reads as empty.
    logic.DeleteDivinerFiles({"a.csv"});
    EXPECT_EQ(test::ReadFile(a), "");
}

TEST_F(PostReadingsTest, TypedValueBoxesReachTheirKeysAtTheNextCommand) {
    struct Case {
        int box;
        const char* typed;
        const char* key;
        // A pointer to member lets each row name the option its box feeds, so one loop body can
        // check them all.
        double PostingOptions::*option;
        double stored;
    } cases[] = {
        {BoxRainGap, "5", "RainGap", &PostingOptions::rainGap, 5},
        {BoxIrriGap, "1", "IrriGap", &PostingOptions::irriGap, 1},
        {BoxProbeDwu, "2.5", "AutomaticDWU", &PostingOptions::automaticDwu, 2.5},
        {BoxTimeIncrement, "00:30", "TimeIncrement", &PostingOptions::timeIncrement, 30.0 / 1440},
        {BoxRainAmount, "12", "RainAmount", &PostingOptions::rainAmount, 12},
    };
    logic.help = [] {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Type(c.box, c.typed);
        // The run reads the options, not the file: the value is there at once.
        EXPECT_NEAR(logic.Options().*c.option, c.stored, 1e-9);
        // Leaving the box has already changed the option; the stored setting is checked only after
        // this command. A time is stored as a fraction of a day, so "00:30" becomes 30 / 1440,
        // about 0.0208.
        logic.Cmd_Doit_Click(5);
        // The default of -1 equals none of the expected values, so a key that was never written
        // fails the check instead of passing by chance.
        EXPECT_NEAR(std::stod(GetLocalSetting("PostReadings", c.key, Variant("-1")).ToText()), c.stored, 1e-9);
    }
    // A box emptied or holding no number keeps the option it showed.
    for (const char* typed : {"", "abc"}) {
        // RainGap still holds the 5 typed in the first row above. Neither the empty text nor "abc"
        // may replace it with 0 or remove the key, and the default "x" would reveal a missing one.
        Type(BoxRainGap, typed);
        logic.Cmd_Doit_Click(5);
        EXPECT_EQ(GetLocalSetting("PostReadings", "RainGap", Variant("x")).ToText(), "5") << typed;
    }
}

TEST_F(PostReadingsTest, GainChoicesReachTheRun) {
    EXPECT_EQ(logic.Gains().effective, 0);
    EXPECT_FALSE(logic.Gains().estimate);
    // The choices are set after Gains was first read and nothing is refreshed in between, so Gains
    // has to reflect the current fields at each call. The effective choice comes out as a number,
    // 0 or 1.
    logic.effectiveGain = true;
    logic.estimate = true;
    EXPECT_EQ(logic.Gains().effective, 1);
    EXPECT_TRUE(logic.Gains().estimate);
}

TEST_F(PostReadingsTest, FileButtonsBrowseFromTheBoxAndCancelKeepsIt) {
    test::ScriptedDialogs dialogs;
    struct Case {
        int box;
        bool chosen;
        const char* title;
        const char* pattern;
    } cases[] = {
        {7, true, "Locate Audit file", "(*.aud)"},
        {8, false, "Locate Reject file", "(*.txt)"},
        {9, true, "Locate Trace file", "(*.txt)"},
        {6, true, "Locate Post files file", "(*.p*)"},
        // The upload program has no kind name.
        {11, true, "Locate  file", " (*.exe)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Points at the option inside the logic, not at a copy. The test plants the old name
        // through it and later reads the result through the same pointer.
        std::string* option = logic.FileOption(c.box);
        ASSERT_NE(option, nullptr);
        *option = "start.txt";
        // Emptied for each row so that the size check and shown[0] concern this click alone.
        dialogs.shown.clear();
        test::DialogAnswer picked;
        picked.fileName = program.Home() + "picked.x";
        dialogs.answers = {c.chosen ? picked : test::DialogAnswer::Cancel()};
        EXPECT_EQ(logic.Cmd_GetFile_Click(c.box), c.chosen);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, "open");
        EXPECT_EQ(dialogs.shown[0].control.dialogTitle, c.title);
        EXPECT_NE(dialogs.shown[0].control.filter.find(c.pattern), std::string::npos)
            << dialogs.shown[0].control.filter;
        // Only containment is checked, since the dialog may be given a folder in front of the
        // name.
        EXPECT_NE(dialogs.shown[0].control.fileName.find("start.txt"), std::string::npos);
        EXPECT_EQ(*option, c.chosen ? program.Home() + "picked.x" : "start.txt");
    }
    // A box without a file option yields a null pointer, and a browse click on an index without
    // one reports false.
    EXPECT_EQ(logic.FileOption(0), nullptr);
    EXPECT_FALSE(logic.Cmd_GetFile_Click(3));
}

TEST_F(PostReadingsTest, FolderButtonsRefillTheirLists) {
    test::ScriptedDialogs dialogs;
    program.WriteFile("exports/b.csv", "x");
    program.WriteFile("exports/a.txt", "x");
    program.WriteFile("posts/sub/27FEB26.PST", "x");
    program.WriteFile("posts/01MAR26.PST", "x");
    // Diviner export folder: chosen, its csv files listed; cancelled, unchanged.
    dialogs.answers = {test::DialogAnswer::Cancel()};
    EXPECT_FALSE(logic.Cmd_GetFolder_Click());
    EXPECT_EQ(divinerFiles.ListCount(), 0);
    test::DialogAnswer folder;
    folder.folder = program.Home() + "exports";
    dialogs.answers = {folder};
    EXPECT_TRUE(logic.Cmd_GetFolder_Click());
    EXPECT_EQ(dialogs.shown.back().title, "Choose Import files folder");
    EXPECT_EQ(logic.Options().divinerDirectory, program.Home() + "exports");
    ASSERT_EQ(divinerFiles.ListCount(), 1);
    EXPECT_EQ(divinerFiles.List(0), "b.csv");
    // The folder of all post files: its folders listed and its post files.
    folder.folder = program.Home() + "posts";
    dialogs.answers = {folder};
    EXPECT_TRUE(logic.Cmd_GetPostFolder_Click(0));
    EXPECT_EQ(logic.Options().postFileFolder, program.Home() + "posts");
    // The chosen folder counts as an entry beside its sub-folder: posts and posts/sub make 2.
    EXPECT_EQ(folders.ListCount(), 2);
    // The current folder stays as typed until the user picks one of the list.
    folders.SetText(folders.List(0));
    // Only 01MAR26.PST is expected, so the first entry is the chosen folder itself and the file in
    // its sub-folder is not listed with it.
    logic.Cmb_CurrentPostFolder_Click();
    ASSERT_EQ(postFiles.ListCount(), 1);
    EXPECT_EQ(postFiles.List(0), "01MAR26.PST");
    // "New" lists the sub-folders made meanwhile and keeps the folder.
    program.WriteFile("posts/new/x.PST", "x");
    folder.folder = program.Home() + "posts/new";
    dialogs.answers = {folder};
    EXPECT_TRUE(logic.Cmd_GetPostFolder_Click(1));
    EXPECT_EQ(logic.Options().postFileFolder, program.Home() + "posts");
    // The list is rebuilt from the unchanged posts folder, not from the one picked in the dialog:
    // posts, posts/sub and posts/new make 3.
    EXPECT_EQ(folders.ListCount(), 3);
}

TEST_F(PostReadingsTest, LoggerTypeListChangesTheUploadModel) {
    ASSERT_EQ(drType.ListCount(), 5);
    EXPECT_EQ(drType.List(0), "Original (8 cals)");
    EXPECT_EQ(drType.ItemData(4), LoggerElite);
    // The selected row is tied to the upload model through the item data, not the row position, so
    // reordering the list must move the codes along with the names.
    EXPECT_EQ(drType.ItemData(drType.ListIndex()), GetDRType());
    drType.SetListIndex(4);
    logic.Cmb_DRType_Click();
    EXPECT_EQ(GetDRType(), LoggerElite);
}

TEST_F(PostReadingsTest, NamingChoiceSetsWhichNameControlIsOn) {
    for (bool generated : {true, false}) {
        logic.Options().newFileName = generated;
        // Status_Display passes the states through showButtons into the recorded copy; without
        // this call the check would read those of the previous pass.
        logic.Status_Display();
        EXPECT_EQ(buttons.newGroup, generated);
        EXPECT_EQ(buttons.fixedName, !generated);
    }
}

TEST_F(PostReadingsTest, EditButtonsOpenEachFileWhereItLives) {
    // "touch" as the text editor leaves the file it was given.
    SaveLocalSetting("GENERAL", "TextEditor", Variant("touch"));
    std::filesystem::create_directories(program.Home() + "posts");
    // The current post folder is taken from the text of the folder list, so setting that text is
    // enough to direct the audit file there.
    folders.SetText(program.Home() + "posts");
    logic.Options().auditFile = "ALL.AUD";
    logic.Options().traceFile = "MYTRACE.TXT";
    logic.Cmd_EditFile_Click(7);
    logic.Cmd_EditFile_Click(9);
    // touch creates a file that is missing, so the place where each file appears shows which path
    // the editor was given: the audit file in the current post folder, the trace file in the
    // program folder.
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "posts/ALL.AUD"));
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "MYTRACE.TXT"));
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "posts/MYTRACE.TXT"));

    const std::string shared = SystemOptions().FullSharedPath();
    std::filesystem::create_directories(shared);
    test::ScriptedDialogs dialogs;
    test::DialogAnswer name;
    name.fileName = shared + "/sites.lkp";
    dialogs.answers = {name};
    // The dialog returns a full path, but the result is the bare name, the same form in which the
    // lookup lists show their entries.
    EXPECT_EQ(logic.Cmd_NewLookupFile_Click(), "sites.lkp");
    EXPECT_EQ(dialogs.shown[0].kind, "save");
    EXPECT_TRUE(std::filesystem::exists(shared + "/sites.lkp"));
    test::FakeListControl lookup{ListKind::ComboBox};
    // A name that matches no file in the shared folder. Refilling the list must keep it as the
    // text, or a choice already made would be lost.
    lookup.SetText("OTHER.LKP");
    logic.LookupControls_Load({&lookup});
    ASSERT_EQ(lookup.ListCount(), 1);
    EXPECT_EQ(lookup.List(0), "sites.lkp");
    EXPECT_EQ(lookup.Text(), "OTHER.LKP");
    // Cancelled: no name and no file.
    EXPECT_EQ(logic.Cmd_NewLookupFile_Click(), "");
}

}  // namespace
}  // namespace terva

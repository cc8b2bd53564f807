// The File menu: the recent files, and opening and making all-seasons files
// with the child windows closed and reopened around them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "main_window_fakes.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "seasons/seasons_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::MainWindowRig;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// An all-seasons file with its shared files, as the data tests make them.
class FileMenu : public test::SeasonsTest {
protected:
    // The base SetUp is called explicitly because this override replaces it, and it comes first so
    // that the test files exist before the rig is adjusted.
    void SetUp() override {
        SeasonsTest::SetUp();
        ChildWindows().mainForm = [this] { return &rig.view.form; };
        rig.services.realSeasons = true;
    }
    // Writes all ten slots, with an empty string past the end of the list, so nothing from an
    // earlier case is left. Slots count from 1 and the vector from 0, hence i - 1.
    void SetRecent(const std::vector<std::string>& files) {
        for (int i = 1; i <= 10; ++i) {
            GOptions().SetRecentFiles(
                i, i <= static_cast<int>(files.size()) ? files[static_cast<std::size_t>(i - 1)] : "");
        }
    }
    // Returns all ten slots, empty ones included, so expectations have to list the blanks as well.
    std::vector<std::string> Recent() {
        std::vector<std::string> files;
        for (int i = 1; i <= 10; ++i) files.push_back(GOptions().RecentFiles(i));
        return files;
    }
    MainWindowRig rig;
    // Shares the rig's log, which puts window events and service calls into one sequence; rig must
    // be declared first.
    test::FakeChildren children{rig.log};
    test::ScriptedDialogs dialogs;
};

TEST_F(FileMenu, ANewFileGoesOnTop) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string file;
        std::vector<std::string> after;
    };
    // A full list, needed to see whether an entry falls off the end.
    const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    const Case cases[] = {
        {"slot 4 opened", ten, "d", {"d", "a", "b", "c", "e", "f", "g", "h", "i", "j"}},
        {"new on a full list", ten, "k", {"k", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
        {"case differs",
         {"/d/ALL.MDB", "x"},
         "/d/all.mdb",
         {"/d/all.mdb", "/d/ALL.MDB", "x", "", "", "", "", "", "", ""}},
        {"slot 1 again", {"a", "b"}, "a", {"a", "b", "", "", "", "", "", "", "", ""}},
    };
    // Opening "d" from slot 4 moves it to the top, shifts a, b and c down by one and leaves e to j
    // in place. A new "k" pushes "j" out. Names are compared with case, so "/d/ALL.MDB" stays
    // beside "/d/all.mdb".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetRecent(c.before);
        rig.logic.AddToRecentFilesMenu(c.file);
        EXPECT_EQ(Recent(), c.after);
        // Menu item 1 belongs to slot 1; item 0 is the separator.
        EXPECT_EQ(rig.menus.Item("mnu_RecentFile", 1).caption, c.file);
    }
}

TEST_F(FileMenu, EmptySlotsHideTheirItemsAndAnEmptyFirstTheSeparator) {
    SetRecent({"/d/ALLSEAS.MDB", "/d/ALL2.MDB"});
    rig.logic.ConfigureRecentFilesMenu();
    EXPECT_TRUE(rig.menus.Item("mnu_RecentFile", 0).visible);
    EXPECT_TRUE(rig.menus.Item("mnu_RecentFile", 2).visible);
    // Two files fill slots 1 and 2, so item 3 is the first to be hidden.
    EXPECT_FALSE(rig.menus.Item("mnu_RecentFile", 3).visible);

    // Slot 1 is emptied in the stored settings and read back in, after which both its item and the
    // separator have to go.
    SaveLocalSetting("GENERAL", "File1", "");
    GOptions().LoadGlobalVariables("");
    rig.logic.ConfigureRecentFilesMenu();
    EXPECT_FALSE(rig.menus.Item("mnu_RecentFile", 0).visible);
    EXPECT_FALSE(rig.menus.Item("mnu_RecentFile", 1).visible);
}

TEST_F(FileMenu, OpenClosesTheWindowsOpensTheFileAndReopensThem) {
    const std::string file = program.Home() + "ALLOTHER.MDB";
    rig.services.CreateAllSeasons(file);
    // The sites window is loaded now and is also given an opener below, since it has to be
    // unloaded and then opened again. The seasons window has only an opener, because it starts out
    // closed.
    children.Make("frm_Sites2", kWindowSites);
    children.Openable("frm_Seasons", kWindowSeasons);
    children.Openable("frm_Sites2", kWindowSites);
    SetRecent({"/d/ALLSEAS.MDB"});
    rig.log.clear();
    // A cancelled dialog changes nothing.
    rig.logic.mnu_file_Click(0);
    EXPECT_TRUE(rig.log.empty());

    // The click above had no scripted answer and so counted as cancelled; this answer serves the
    // second click.
    test::DialogAnswer answer;
    answer.fileName = file;
    dialogs.answers.push_back(answer);
    rig.logic.mnu_file_Click(0);
    EXPECT_EQ(dialogs.shown.back().control.dialogTitle, "Locate AllSeasons file");
    // The order matters: windows are unloaded before the file changes and opened only after the
    // refresh, so none of them shows data of the old file. The seasons window comes last and is
    // then told to reload its list.
    EXPECT_THAT(rig.log, ElementsAre("Unload frm_Sites2", "Seasons.RefreshSeasons " + file, "Open frm_Sites2",
                                     "Open frm_Seasons", "MyRefresh frm_Seasons ReLoadListBoxAndSetToPostSeason"));
    EXPECT_EQ(Seasons().DatabaseName(), file);
    EXPECT_EQ(Recent()[0], file);
    EXPECT_EQ(Recent()[1], "/d/ALLSEAS.MDB");
}

TEST_F(FileMenu, NewOnAnExistingFileSaysSoAndOpensIt) {
    const std::string file = program.Home() + "ALLNEW.MDB";
    children.Make("frm_Graphs", kWindowGraphs);
    children.Openable("frm_Graphs", kWindowGraphs);
    test::DialogAnswer answer;
    answer.fileName = file;
    // The same file is answered twice: the first New creates it, the second finds it there.
    dialogs.answers = {answer, answer};
    rig.logic.mnu_file_Click(1);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(Recent()[0], file);
    rig.logic.mnu_file_Click(1);
    // Exactly one message after two clicks, so it belongs to the second; the file is opened all
    // the same.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr(" it already exists"));
    EXPECT_EQ(Seasons().DatabaseName(), file);
    // New reopens no child window.
    EXPECT_FALSE(ChildWindows().FormLoaded("frm_Graphs"));
}

TEST_F(FileMenu, ARecentFileThatIsGoneIsSaidAndNothingCloses) {
    children.Make("frm_Sites2", kWindowSites);
    SetRecent({"/d/ALLSEAS.MDB", "/nowhere/ALL2024.MDB"});
    // The argument is the slot number, so 2 means the missing file.
    rig.logic.mnu_RecentFile_Click(2);
    EXPECT_TRUE(program.Shown("Cannot find /nowhere/ALL2024.MDB"));
    // An empty log shows that the file is looked for before any window is closed.
    EXPECT_TRUE(rig.log.empty());
    // Opening must not create the missing file as a side effect.
    EXPECT_FALSE(std::filesystem::exists("/nowhere/ALL2024.MDB"));
    // A failed open leaves the order of the recent files alone.
    EXPECT_EQ(Recent()[0], "/d/ALLSEAS.MDB");
}

// The box speaks the user's language: its words come from the language file.
TEST_F(FileMenu, TheBoxOfARecentFileThatIsGoneReadsTheLanguageFile) {
    // The entry numbered 45004 replaces the English "Cannot find"; the logic adds a blank and the
    // path after it.
    program.WriteFile("ENG.LNG", "header~\r\n45004~0~Introuvable :\r\n");
    SetRecent({"/nowhere/ALL2024.MDB"});
    rig.logic.mnu_RecentFile_Click(1);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Introuvable : /nowhere/ALL2024.MDB");
}

TEST_F(FileMenu, ARecentFileOpensAndComesFirst) {
    const std::string file = program.Home() + "ALL2024.MDB";
    rig.services.CreateAllSeasons(file);
    SetRecent({"/d/ALLSEAS.MDB", file});
    rig.log.clear();
    rig.logic.mnu_RecentFile_Click(2);
    // No child window was made here, so nothing is unloaded and the refresh is the whole log.
    EXPECT_THAT(rig.log, ElementsAre("Seasons.RefreshSeasons " + file));
    EXPECT_EQ(Recent()[0], file);
    // The opened file came from slot 2, so the former first entry moves down to take its place.
    EXPECT_EQ(Recent()[1], "/d/ALLSEAS.MDB");
}

TEST_F(FileMenu, AWindowThatIsNotThereGivesTheCommandsErrorAndClosesNothing) {
    children.Make("frm_Sites2", kWindowSites);
    // No opener is registered for the windows behind these items, which makes each command fail.
    for (int item : {3, 4, 9, 12}) {
        SCOPED_TRACE(item);
        program.Messages().shown.clear();
        rig.logic.mnu_file_Click(item);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("MDI:mnu_File"));
        EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("is not available"));
    }
    // The sites window survives all four commands, so the check for the opener comes before the
    // closing.
    EXPECT_TRUE(ChildWindows().FormLoaded("frm_Sites2"));
}

TEST_F(FileMenu, BackupClosesTheWindowsShowsItsWindowAndReopensThem) {
    // Only the logged refresh is checked here, not the opening of a real file.
    rig.services.realSeasons = false;
    children.Make("frm_Sites2", kWindowSites);
    children.Openable("frm_Sites2", kWindowSites);
    ChildWindows().SetOpener("Frm_Backup", [this] { rig.log.push_back("Frm_Backup shown"); });
    rig.logic.mnu_file_Click(3);
    // Readings are saved first so that the backup includes them. The windows stay closed while the
    // backup window is up, and the refresh of the same file comes before they return.
    EXPECT_THAT(rig.log, ElementsAre("SaveReadings", "Unload frm_Sites2", "Frm_Backup shown",
                                     "Seasons.RefreshSeasons " + Seasons().DatabaseName(), "Open frm_Sites2"));
}

// Readings that cannot be saved would be missing from the archive or the
// files sent: neither window opens and every window stays.
TEST_F(FileMenu, ReadingsThatCannotBeSavedKeepBackupAndTransferShut) {
    rig.services.realSeasons = false;
    rig.services.readingsSaved = false;
    children.Make("frm_Sites2", kWindowSites);
    for (const char* window : {"Frm_Backup", "frm_Transfer"}) {
        // The name is captured by value because the opener would run only after this loop variable
        // is gone.
        ChildWindows().SetOpener(window, [this, window] { rig.log.push_back(std::string(window) + " shown"); });
    }
    for (const int item : {3, 9}) {
        SCOPED_TRACE(item);
        rig.log.clear();
        rig.logic.mnu_file_Click(item);
        // The save is attempted and its failure ends the command: no unload and no window shown
        // follow it in the log.
        EXPECT_THAT(rig.log, ElementsAre("SaveReadings"));
        EXPECT_TRUE(ChildWindows().FormLoaded("frm_Sites2"));
    }
}

TEST_F(FileMenu, CloseHidesTheActiveWindowAndExitCloses) {
    auto& sites = children.Make("frm_Sites2", kWindowSites);
    ChildWindows().active = [&] { return static_cast<IChildWindow*>(&sites); };
    rig.logic.mnu_file_Click(2);
    EXPECT_FALSE(sites.FormLoaded());
    // Close only hides: FormLoaded on the window turns false, yet the registry still finds it.
    EXPECT_NE(ChildWindows().Find("frm_Sites2"), nullptr);
    rig.logic.mnu_file_Click(17);
    EXPECT_EQ(rig.log.back(), "Close");
}

}  // namespace
}  // namespace terva

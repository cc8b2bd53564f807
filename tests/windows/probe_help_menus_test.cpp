// The Probe, Import, Print and Export, Edit and Help menus: the window each
// item opens, the one-site limit, the Probe commands' common ending, the help
// address handed to the desktop and the wait for the text editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "base/kernel/errors.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "support/fake_forms.h"
#include "support/recording_opener.h"
#include "support/test_program.h"
#include "windows/child_windows.h"
#include "windows/main_window_fakes.h"
#include "windows/probe_help_menus.h"

namespace terva {
namespace {

using test::FakeMenuArray;
using Lines = std::vector<std::string>;

// Plays the windows' side of the menus. Most calls append a line to log, so a test compares what
// the menu did, and in which order, as one list; the flags set beforehand decide what a call
// reports and whether it raises.
class RecordingTarget : public IProbeHelpTarget {
public:
    void ShowInFront(std::string_view w) override { Log("front " + std::string(w)); }
    void ShowModal(std::string_view w) override {
        // The line is written before the raise, so a window that fails still shows in the log as
        // tried.
        Log("modal " + std::string(w));
        if (modalFails) Raise(vberr::InvalidCall, "The window is not available");
    }
    // Leaves no line in the log, so the expected lists don't show that the menu asked.
    int ActiveWindowType() override { return activeType; }
    bool ShowTraceIfMessages() override {
        if (messagesWritten) Log("message log");
        return messagesWritten;
    }
    void SetBackFromOtherForm() override { Log("back from other form"); }
    void RefreshOpenWindows(const std::string& reason) override {
        // Raises before logging, so a failed refresh leaves no "refresh" line, unlike ShowModal,
        // which logs first.
        if (refreshFails) Raise(vberr::PathNotFound, "Path not found: 2025DATA.MDB");
        if (activeRefreshes) Log("refresh " + reason);
    }

    void Log(std::string line) { log.push_back(std::move(line)); }
    Lines log;
    int activeType = 0;
    bool messagesWritten = false;
    bool activeRefreshes = true;
    bool refreshFails = false;
    bool modalFails = false;
};

class ProbeHelpMenusTest : public test::ProgramTest {
protected:
    // The arguments are shared state that outlives a test, so a value left by an earlier test must
    // not satisfy the next one.
    void SetUp() override { MenuWindowArgumentsOf() = {}; }
    // Empties the log as it reads it: each call returns what happened since the one before.
    Lines Take() { return std::exchange(target.log, {}); }
    // An executable script in the program folder.
    std::string Script(const std::string& name, const std::string& body) {
        // The file needs its execute bit as well as the "#!" line, or it could not be started as a
        // program by its path.
        const std::string path = program.WriteFile(name, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // Declared before menus, because members are built in this order and menus is constructed from
    // it.
    RecordingTarget target;
    ProbeHelpMenus menus{target};
    FakeMenuArray items{2};
};

// Probe items end with a refresh of the open windows; Import, Export and Help items don't.
// messagesWritten is false here, so neither "message log" nor "back from other form" is expected.
TEST_F(ProbeHelpMenusTest, EachItemOpensItsWindow) {
    struct Case {
        const char* array;
        int index;
        Lines expected;
    };
    const Case cases[] = {
        {"mnu_Probe", 0, {"modal frm_Communications", "refresh Main menu"}},
        {"mnu_Probe", 1, {"modal frm_PostReadingsFile", "refresh Main menu"}},
        {"mnu_Probe", 5, {"modal frm_Calibrations", "refresh Main menu"}},
        {"mnu_Probe", 8, {"modal frm_International", "refresh Main menu"}},
        {"mnu_Probe", 9, {"modal frm_SystemOptions", "refresh Main menu"}},
        {"mnu_Probe", 10, {"modal Frm_Crops", "refresh Main menu"}},
        {"mnu_Probe", 11, {"modal Frm_GlobalFormulas", "refresh Main menu"}},
        {"mnu_Probe", 12, {"modal Frm_Groups", "refresh Main menu"}},
        {"mnu_Probe", 13, {"modal Frm_EditDWU:New", "refresh Main menu"}},
        {"mnu_Probe", 14, {"modal Frm_Forecast", "refresh Main menu"}},
        {"mnu_Probe", 15, {"modal Frm_GPS", "refresh Main menu"}},
        {"mnu_Probe", 4, {}},
        {"mnu_fileImport", 1, {"modal frm_ImportKeydata"}},
        {"mnu_fileImport", 2, {"modal frm_ImportNP"}},
        {"mnu_fileImport", 3, {"modal Frm_EditDWU"}},
        {"mnu_fileImport", 0, {}},
        {"mnu_Export", 1, {"modal frm_ReadingsExport"}},
        {"mnu_Export", 7, {"modal Frm_ExportMDB"}},
        {"mnu_Export", 0, {}},
        {"mnu_Help", 4, {"modal frm_About"}},
    };
    for (const Case& c : cases) {
        // True says that the array belongs to these menus, not that a window opened: mnu_Probe 4
        // returns true and logs nothing.
        EXPECT_TRUE(menus.Command(c.array, c.index, items)) << c.array;
        EXPECT_EQ(Take(), c.expected) << c.array << " " << c.index;
    }
    // An array these menus don't handle gives false, which tells the caller that the click is
    // still to be dealt with.
    EXPECT_FALSE(menus.Command("mnu_Graphs", 0, items));
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Window types 3 and 4 limit the two commands to one site; types 1, 2 and 0 do not.
TEST_F(ProbeHelpMenusTest, PostingAndUpdatingAreForOneSiteOnlyFromTheReadingsOrGraphWindow) {
    struct Case {
        int activeType;
        bool justOneSite;
    };
    for (const Case c : {Case{3, true}, Case{4, true}, Case{1, false}, Case{2, false}, Case{0, false}}) {
        target.activeType = c.activeType;
        // Both flags start as the opposite of what is wanted, so a click that left its flag alone
        // would fail. With type 3 they start false and each has to become true.
        MenuWindowArgumentsOf() = {!c.justOneSite, !c.justOneSite};
        menus.mnu_Probe_Click(2);
        // Read after the click has returned, so the common ending must not have reset the flag
        // either.
        EXPECT_EQ(MenuWindowArgumentsOf().postGainsJustOneSite, c.justOneSite) << c.activeType;
        menus.mnu_Probe_Click(3);
        EXPECT_EQ(MenuWindowArgumentsOf().updateJustOneSite, c.justOneSite) << c.activeType;
        EXPECT_EQ(Take(), (Lines{"modal Frm_PostGains", "refresh Main menu", "modal frm_Update", "refresh Main menu"}));
    }
}

// The ending runs in a fixed order: message log, back from other form, refresh. The test keeps one
// target throughout and changes one flag at a time, so each stage builds on the flags set before
// it.
TEST_F(ProbeHelpMenusTest, TheCommonEndingShowsTheLogAndRefreshesTheActiveWindowUnlessTheStepFailed) {
    target.messagesWritten = true;
    menus.mnu_Probe_Click(10);
    EXPECT_EQ(Take(), (Lines{"modal Frm_Crops", "message log", "back from other form", "refresh Main menu"}));

    // A window without MyRefresh, or none: nothing, and no message.
    target.activeRefreshes = false;
    menus.mnu_Probe_Click(10);
    EXPECT_EQ(Take(), (Lines{"modal Frm_Crops", "message log", "back from other form"}));
    EXPECT_TRUE(program.Messages().shown.empty());

    // A refresh that fails is said once, with its reason.
    target.refreshFails = true;
    // The box is shown inside the click, so its answer has to be ready before the click.
    program.Messages().answers = {vbOK};
    menus.mnu_Probe_Click(10);
    EXPECT_EQ(Take(), (Lines{"modal Frm_Crops", "message log", "back from other form"}));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The message names the handler with the index of the item clicked, here 10, and the next
    // check looks for the reason of the failure.
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr("MDI:MenuProbe(10)"));
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr("Path not found: 2025DATA.MDB"));
    // Emptied so that the later count of one is about the second failure alone.
    program.Messages().shown.clear();
    target.refreshFails = false;

    target.modalFails = true;
    program.Messages().answers = {vbOK};
    menus.mnu_Probe_Click(9);
    // messagesWritten is still true, so an ending that ran after the failed window would have
    // added "message log" and "back from other form".
    EXPECT_EQ(Take(), (Lines{"modal frm_SystemOptions"}));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr("MDI:MenuProbe(9)"));
}

// The program's refresh: every open window, the active one last; no
// window is nothing to do, and a window whose refresh fails stops neither
// the others nor goes unsaid.
TEST_F(ProbeHelpMenusTest, TheProgramRefreshesEveryOpenWindowAndSaysOnceWhichFailed) {
    Lines log;
    test::FakeChildren children{log};
    // Uses the program's own target instead of RecordingTarget, so the lines in log now come from
    // the fake windows as they are refreshed.
    auto program_target = MakeProgramProbeHelpTarget(nullptr);
    ProbeHelpMenus programMenus{*program_target};
    // An opener that does nothing lets the modal step return at once, so the click goes straight
    // on to its ending.
    ChildWindows().SetOpener("Frm_Crops", [] {});

    programMenus.mnu_Probe_Click(10);
    EXPECT_TRUE(program.Messages().shown.empty());

    // Made first but expected last in the log, because it is the active window; the other two keep
    // the order in which they were made.
    test::FakeChildWindow& sites = children.Make("frm_Sites2", kWindowSites);
    children.Make("Frm_Readings", kWindowReadings);
    children.Make("frm_Graphs", kWindowGraphs);
    ChildWindows().active = [&] { return &sites; };
    programMenus.mnu_Probe_Click(10);
    EXPECT_EQ(log, (Lines{"MyRefresh Frm_Readings Main menu", "MyRefresh frm_Graphs Main menu",
                          "MyRefresh frm_Sites2 Main menu"}));
    EXPECT_TRUE(program.Messages().shown.empty());

    log.clear();
    // The first and the last window visited both fail. The one between is still refreshed, and a
    // single box carries the first failure, that of Frm_Readings.
    children.windows["Frm_Readings"]->refreshFails = true;
    sites.refreshFails = true;
    program.Messages().answers = {vbOK};
    programMenus.mnu_Probe_Click(10);
    EXPECT_EQ(log, (Lines{"MyRefresh frm_Graphs Main menu"}));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr("MDI:MenuProbe(10)"));
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr("Path not found: Frm_Readings.MDB"));
    // The lambda refers to a window owned by this test, while ChildWindows() lives on; left in
    // place, it would point to a window that is gone.
    ChildWindows().active = nullptr;
}

// Two items share frm_Allocation and differ by the type they set first: item 3 sets 1, item 4 sets
// 0.
TEST_F(ProbeHelpMenusTest, AllocationReportsAndReportFilesSetWhatTheirWindowOpensWith) {
    menus.mnu_Export_Click(3);
    EXPECT_EQ(MenuWindowArgumentsOf().allocationReportType, 1);
    menus.mnu_Export_Click(4);
    EXPECT_EQ(MenuWindowArgumentsOf().allocationReportType, 0);
    FakeMenuArray reports(2);
    // The file name comes from the caption of the clicked item, so index 1 leads to Weekly.RPT.
    reports.items[1].caption = "Weekly.RPT";
    menus.mnu_ExportOther_Click(reports, 1);
    const std::string file = MenuWindowArgumentsOf().exportDefinitionFile;
    EXPECT_THAT(file, ::testing::EndsWith("/Weekly.RPT"));
    // Together with the ending checked above, this shows that folder and name are joined by
    // exactly one slash.
    EXPECT_EQ(file.find("//"), std::string::npos) << file;
    EXPECT_EQ(Take(), (Lines{"modal frm_Allocation", "modal frm_Allocation", "modal frm_Export"}));

    target.modalFails = true;
    // Two clicks fail and each shows its own box, so two answers are needed.
    program.Messages().answers = {vbOK, vbOK};
    menus.mnu_Export_Click(1);
    menus.mnu_ExportOther_Click(reports, 1);
    EXPECT_TRUE(program.Shown("MDI:Export"));
    EXPECT_TRUE(program.Shown("MDI:mnu_ExportOther"));
}

TEST(HelpIndexAddressTest, OneSlashBeforeThePageWhateverTheAddressEndsIn) {
    struct Case {
        const char* stored;
        const char* address;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080\\docs", "http://127.0.0.1:8080/docs/helpindex.htm"},
        {"http://x.org/help/", "http://x.org/help/helpindex.htm"},
        {"http://x.org\\help\\", "http://x.org/help/helpindex.htm"},
        {"", "helpindex.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(HelpIndexAddress(c.stored), c.address) << c.stored;
}

TEST_F(ProbeHelpMenusTest, HelpHandsTheAddressToTheDesktopAsOneArgument) {
    const test::RecordingOpener opener(program);
    SaveLocalSetting("GENERAL", "AppURL", "http://127.0.0.1:8080\\docs");
    menus.mnu_Help_Click(0);
    using Starts = std::vector<test::RecordingOpener::Start>;
    // One start with one argument: the whole address travels as a single string.
    EXPECT_EQ(opener.Starts(1), (Starts{{"http://127.0.0.1:8080/docs/helpindex.htm"}}));

    // No agronomy help file: the user is told, nothing is opened.
    opener.Clear();
    // The setting holds a bare file name; the checks below show that it is looked for in the
    // program folder.
    SaveLocalSetting("GENERAL", "AgronomyHelp", "AGRONOMY.HLP");
    program.Messages().answers = {vbOK};
    menus.mnu_Help_Click(2);
    EXPECT_TRUE(program.Shown("AGRONOMY.HLP"));
    EXPECT_TRUE(opener.Starts().empty());
    // The file is all that changes before the same click opens it, so its absence alone caused the
    // message.
    program.WriteFile("AGRONOMY.HLP", "help");
    menus.mnu_Help_Click(2);
    EXPECT_EQ(opener.Starts(1), (Starts{{program.Home() + "AGRONOMY.HLP"}}));
}

TEST_F(ProbeHelpMenusTest, TheMissingAgronomyHelpIsSaidInTheLanguageFilesWords) {
    // A language line is the number, a field, then the words, parted by tildes; the words of 45011
    // replace the built-in ones.
    program.WriteFile("ENG.LNG", "header~\r\n45011~0~Aide absente :\r\n");
    SaveLocalSetting("GENERAL", "AgronomyHelp", "AGRONOMY.HLP");
    menus.mnu_Help_Click(2);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The words are followed by a space, the full path and a full stop.
    EXPECT_EQ(program.Messages().shown[0].text, "Aide absente : " + program.Home() + "AGRONOMY.HLP.");
}

TEST_F(ProbeHelpMenusTest, WithoutABrowserHelpSaysOnceWhereTheHelpIs) {
    SaveLocalSetting("GENERAL", "AppURL", "http://127.0.0.1:8080/docs");
    const char* path = std::getenv("PATH");
    // Copied into a string, because setenv may invalidate the pointer getenv returned; a PATH that
    // isn't set gives a null pointer, kept as empty text.
    const std::string oldPath = path ? path : "";
    ::setenv("PATH", (program.Home() + "no-programs").c_str(), 1);
    ::unsetenv("BROWSER");
    menus.mnu_Help_Click(1);
    ::setenv("PATH", oldPath.c_str(), 1);
    // PATH is already back by now: a failing ASSERT leaves the test at once and would otherwise
    // hand the broken PATH to later tests.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const test::ShownMessage& box = program.Messages().shown[0];
    EXPECT_THAT(box.text, ::testing::HasSubstr("No web browser is set up"));
    EXPECT_THAT(box.text, ::testing::HasSubstr("http://127.0.0.1:8080/docs/helpindex.htm"));
    // 0x70 keeps the icon bits of the button value, so the check holds whichever buttons the box
    // has.
    EXPECT_EQ(box.buttons & 0x70, vbInformation);
}

TEST_F(ProbeHelpMenusTest, TextFileWaitsForTheEditorAndGivesItNoFile) {
    const std::string out = program.Home() + "editor.txt";
    // The script takes a second and then writes its argument count, which gives the test both a
    // duration and a record of how it was called.
    const std::string editor = Script("editor.sh", "sleep 1\necho \"$#\" > \"" + out + "\"\n");
    // The path is captured by value, because the hook is kept in shared options, and it is
    // returned in quotes as a command line.
    RuntimeOptionHooks().textEditor = [editor] { return "\"" + editor + "\""; };
    const auto start = std::chrono::steady_clock::now();
    menus.mnu_Edit_Click(5);
    // The limit is 50 ms under the script's one second, to allow for clock and timer differences.
    // A click that didn't wait would return far sooner, before editor.txt was written.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950));
    std::ifstream in(out);
    std::string args;
    std::getline(in, args);
    EXPECT_EQ(args, "0");
    EXPECT_TRUE(program.Messages().shown.empty());
    // The hook is shared by the whole program, so it is taken out before the script's folder can
    // go.
    RuntimeOptionHooks().textEditor = nullptr;
}

}  // namespace
}  // namespace terva

/*
 * Drives the logic behind the graph-report window without a window, a printer or a season
 * register. FakeHost takes the calls the logic makes, writes them to log and moves, and fails the
 * steps its flags choose. SetUp sets known scale modes and loads the logic; the tests then press
 * buttons through DoCommand and Move and read back the choices, the two logs, the options and the
 * message boxes. Among the commands, 1 prints, 4 previews and 0 closes. The last test uses the
 * program's own host with a scripted print dialog.
 */
#include "graphs/reports/graph_reports_window.h"

#include <gtest/gtest.h>

#include "draw/printer_keeper.h"
#include "draw/recording_device.h"
#include "options/graph_options.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

// The season register, printer and runs, as a log of calls.
class FakeHost : public IGraphReportsHost {
public:
    void LoadLists(int) override { log.push_back("LoadLists"); }
    void LoadFarmsGroupsCrops(int) override {}
    void EditFarmsGroupsCrops(int, int) override {}
    void FillReportNames() override {}
    // Returns -1 for a list with no choice. Asking count first keeps the look-up from adding an
    // entry to ids.
    long ChosenID(int list) override { return ids.count(list) ? ids[list] : -1; }
    void ChooseID(int list, long id) override { chosen[list] = id; }
    bool DoCurrentSeasonSite(int season, int site, long seasonID, long siteID) override {
        moves.push_back("Current " + std::to_string(season) + "," + std::to_string(site) + "," +
                        std::to_string(seasonID) + "," + std::to_string(siteID));
        return currentOK;
    }
    // The returned object logs "Keep" when made and "Return" when destroyed, so the place of
    // "Return" in moves shows exactly when the logic lets it go. It refers to the host's moves and
    // must not outlive the host.
    std::unique_ptr<SiteReturn> KeepCurrentSite() override {
        struct Return : SiteReturn {
            explicit Return(std::vector<std::string>& m) : moves(m) { moves.push_back("Keep"); }
            ~Return() override { moves.push_back("Return"); }
            std::vector<std::string>& moves;
        };
        return std::make_unique<Return>(moves);
    }
    bool GetPrinter(int& n) override {
        // A run may change the scale modes; the window must put them back.
        GOptions().SetTimeScaleMode(7);
        // A negative number of copies stands for a cancelled printer dialog.
        n = copies;
        return copies >= 0;
    }
    void GetPrinterSetup() override { log.push_back("PrinterSetup"); }
    void ShowHelp() override {}
    void ShowPreview() override {
        log.push_back("Preview");
        moves.push_back("Preview");
    }
    long BigLoopID(int) override { return 0; }
    std::string PDFFileName(const std::string& r) override { return r + ".pdf"; }
    void SetPrinterFileName(const std::string&, const std::string&) override {}
    bool InitialiseToPrinter() override { return toPrinterOK; }
    void EndDoc() override { log.push_back("EndDoc"); }
    bool SetBigLoop(int, int, long) override {
        GOptions().SetDepthScaleMode(9);
        return loopOK;
    }
    void InitialiseRun(const RunProperties& r) override {
        run = r;
        log.push_back("InitialiseRun");
    }
    void PrintGraphs() override {
        log.push_back("PrintGraphs");
        moves.push_back("PrintGraphs");
        // Runs after the log entries and before the return, so a test can press buttons in the
        // middle of a print.
        if (duringPrint) duringPrint();
    }
    void ClearOverlaidDoneFirst() override { log.push_back("ClearOverlaid"); }
    void StopRun() override {
        log.push_back("StopRun");
        stopped = true;
    }
    bool RunStopped() override { return stopped; }
    // how must be 0 to 3, as it also indexes names. First and Last always succeed; Previous and
    // Next return false at the ends and leave site alone: with site at 3 of 3, Next is logged but
    // returns false.
    bool MoveRun(int how) override {
        static const char* const names[] = {"First", "Previous", "Next", "Last"};
        log.push_back(names[how]);
        if (how == 0) site = 1;
        if (how == 3) site = sites;
        if (how == 1 && site > 1) return --site, true;
        if (how == 2 && site < sites) return ++site, true;
        return how == 0 || how == 3;
    }
    long CurrentSiteID() override { return 100 + site; }
    bool PrintGraph() override {
        log.push_back("PrintGraph " + std::to_string(site));
        // Stays true only if the pause was enabled at each PrintGraph so far; one call without it
        // makes it false for good. owner must be set before the first call, which SetUp does.
        pausedWhilePrinting = pausedWhilePrinting && owner->Choices().pauseEnabled;
        return true;
    }
    bool PrintableSizeCm(double& w, double& h) override {
        w = 20;
        h = 28;
        return true;
    }

    std::vector<std::string> log;
    // The season and site made current, kept and returned to, among the runs.
    std::vector<std::string> moves;
    // What the user does while a print runs (the run pumps events).
    std::function<void()> duringPrint;
    bool stopped = false;
    std::map<int, long> ids;
    std::map<int, long> chosen;
    int copies = 1;
    bool currentOK = true;
    bool loopOK = true;
    bool toPrinterOK = true;
    RunProperties run;
    int sites = 3;
    int site = 0;
    GraphReportsLogic* owner = nullptr;
    bool pausedWhilePrinting = true;
};

class GraphReportsWindowTest : public test::ProgramTest {
protected:
    // The scale modes 1 and 2 differ from the 7 and 9 that the host sets, so a mode not put back
    // shows.
    void SetUp() override {
        GOptions().Initialise();
        GOptions().SetTimeScaleMode(1);
        GOptions().SetDepthScaleMode(2);
        host.owner = &logic;
        logic.Load();
    }
    FakeHost host;
    GraphReportsLogic logic{host};
};

// Copies are made by repeating PrintGraphs inside one document, with one InitialiseRun and one
// EndDoc around them. The overlay mark is cleared after each run, so the second starts like the
// first.
TEST_F(GraphReportsWindowTest, TwoCopiesAreTwoRunsEachClearingTheOverlayThenOneEnd) {
    host.copies = 2;
    logic.Choices().graphMode = 2;
    logic.DoCommand(1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"InitialiseRun", "PrintGraphs", "ClearOverlaid", "PrintGraphs",
                                                  "ClearOverlaid", "EndDoc"}));
    EXPECT_TRUE(host.run.overlaid);
    EXPECT_TRUE(host.run.globalScale);
    EXPECT_EQ(host.run.destination, 1);
}

// A print lets events through: what the user presses meanwhile must not
// start a second run on the one going nor hide the window over it; Print
// pressed again and Close stop it.
TEST_F(GraphReportsWindowTest, CommandsDuringAPrintStartNothingAndPrintOrCloseStopsIt) {
    struct Case {
        int command;
        bool stops;
    };
    for (const Case c : {Case{1, true}, Case{4, false}, Case{5, false}, Case{0, true}}) {
        SCOPED_TRACE(c.command);
        // The cases share one host, so the log and the stop mark are cleared; a mark left over
        // would make the next case begin as stopped.
        host.log.clear();
        host.stopped = false;
        host.copies = 3;
        bool hidden = false;
        logic.hide = [&] { hidden = true; };
        // Presses the command during the first copy only. first lives in the lambda, which is
        // mutable so that it can change between calls; otherwise each copy would press it again.
        host.duringPrint = [&, first = true]() mutable {
            if (!first) return;
            first = false;
            EXPECT_TRUE(logic.Printing());
            logic.DoCommand(c.command);
        };
        logic.DoCommand(1);
        host.duringPrint = nullptr;
        EXPECT_FALSE(hidden);
        EXPECT_FALSE(logic.Printing());
        // A stop drops the remaining copies but still clears the overlay and ends the document.
        // Commands 4 and 5 leave no mark in the log, so all three copies print.
        const std::vector<std::string> stopped{"InitialiseRun", "PrintGraphs", "StopRun", "ClearOverlaid", "EndDoc"};
        const std::vector<std::string> whole{"InitialiseRun", "PrintGraphs", "ClearOverlaid", "PrintGraphs",
                                             "ClearOverlaid", "PrintGraphs", "ClearOverlaid", "EndDoc"};
        EXPECT_EQ(host.log, c.stops ? stopped : whole);
    }
    // Once the print has ended, Close hides the window again.
    bool hidden = false;
    logic.hide = [&] { hidden = true; };
    logic.DoCommand(0);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(logic.StopPrinting());
}

TEST_F(GraphReportsWindowTest, EveryCommandKeepsTheScaleModesAlsoWhenCancelled) {
    // copies of -1 cancels the printer dialog, loop false refuses the loop and printer false
    // refuses the printer. Of these only the cancelled dialog leaves a status text.
    struct Case {
        int command;
        int copies;
        bool loop;
        bool printer;
        const char* status;
    } const cases[] = {{1, 1, true, true, ""},  {1, -1, true, true, "Print cancelled"},
                       {1, 1, true, false, ""}, {4, 1, true, true, ""},
                       {4, 1, false, true, ""}, {5, 1, true, true, ""},
                       {0, 1, true, true, ""}};
    for (const auto& c : cases) {
        host.copies = c.copies;
        host.loopOK = c.loop;
        host.toPrinterOK = c.printer;
        logic.Choices().status.clear();
        logic.DoCommand(c.command);
        EXPECT_EQ(GOptions().TimeScaleMode(), 1) << c.command;
        EXPECT_EQ(GOptions().DepthScaleMode(), 2) << c.command;
        EXPECT_EQ(logic.Choices().status, c.status) << c.command;
    }
}

TEST_F(GraphReportsWindowTest, APreviewNeedsALoop) {
    host.loopOK = false;
    logic.DoCommand(4);
    EXPECT_TRUE(std::find(host.log.begin(), host.log.end(), "Preview") == host.log.end());
    host.loopOK = true;
    logic.DoCommand(4);
    EXPECT_EQ(host.log.back(), "Preview");
}

// Choosing site option 2 moves the season choice from 0 to 2 and locks the season frame; site
// option 4 unlocks it.
TEST_F(GraphReportsWindowTest, CurrentSitesChooseTheCurrentSeasonAndLockTheSeasonFrame) {
    logic.WhichSeasonClick(0);
    logic.WhichSiteClick(2);
    EXPECT_EQ(logic.Choices().whichSeason, 2);
    EXPECT_FALSE(logic.Choices().seasonFrameEnabled);
    logic.WhichSiteClick(4);
    EXPECT_TRUE(logic.Choices().seasonFrameEnabled);
    // A pick in a list while the window fills it changes no choice.
    logic.ListPick(3);
    EXPECT_EQ(logic.Choices().whichSite, 3);
}

// Print and Preview make the season of the list and the site the tree named
// under "Current" seasons current, and return when their run is over; a
// season or site not found starts neither. A click under other seasons, or
// on a grower, names no site.
TEST_F(GraphReportsWindowTest, PrintAndPreviewRunOnTheSiteClickedAndReturnAfterIt) {
    host.ids = {{0, 7}, {1, 3}};
    logic.Activate();
    EXPECT_EQ(logic.Choices().currentSite, 3) << "the site the tree highlights as filled";
    logic.WhichSiteClick(2);
    logic.WhichSeasonClick(0);
    // Season choice 0 is in force, so this click names no site. After the switch to 2 the click on
    // 5 does, and 0, a grower, leaves it at 5.
    logic.NodeClick(4);
    logic.WhichSeasonClick(2);
    logic.NodeClick(5);
    logic.NodeClick(0);
    EXPECT_EQ(logic.Choices().currentSite, 5);
    for (int command : {4, 1}) {
        SCOPED_TRACE(command);
        host.moves.clear();
        logic.DoCommand(command);
        // The four numbers are season choice, site choice, season ID and site ID. "Return" comes
        // last, so the register is put back only when the run is over.
        EXPECT_EQ(host.moves, (std::vector<std::string>{"Keep", "Current 2,2,7,5",
                                                        command == 4 ? "Preview" : "PrintGraphs", "Return"}));
        // With the season or site not found neither run starts, yet what was kept is still put
        // back.
        host.currentOK = false;
        host.moves.clear();
        logic.DoCommand(command);
        EXPECT_EQ(host.moves, (std::vector<std::string>{"Keep", "Current 2,2,7,5", "Return"}));
        host.currentOK = true;
    }
}

TEST_F(GraphReportsWindowTest, GroupsAreStoredWithALeadingBlankOrMinusOne) {
    logic.DoCommand(0);
    // No ID is set for list 3, so ChosenID gives -1. The default "x" would show if nothing had
    // been stored.
    EXPECT_EQ(GetLocalSetting("GraphReports", "Group", Variant("x")).ToText(), "-1");
    host.ids[3] = 9;
    logic.DoCommand(0);
    // Written with the leading blank of a positive number.
    EXPECT_NE(test::ReadFile(LocalSettingsFile()).find("Group= 9"), std::string::npos)
        << test::ReadFile(LocalSettingsFile());
    // Emptied so that the 9 found below can only have come from Activate reading the stored
    // setting.
    host.chosen.clear();
    logic.Activate();
    EXPECT_EQ(host.chosen[3], 9);
}

TEST_F(GraphReportsWindowTest, BadTextsAreReportedOnceAndTheWindowGoesOn) {
    // A complete time scale has six fields and this one has three: index 3 gets "0", the last one
    // given, and index 4 stays empty. The fields count from 1, so the depth scale's fifth, "130",
    // is at index 5. The short text brings up one box.
    GOptions().SetGraphSettingsScales(0, "Title~500~0");
    GOptions().SetGraphSettingsScales(1, "Depth~0~50~0~130");
    GOptions().SetMargin(0, "1.5");
    program.Messages().shown.clear();
    logic.ControlsLoad();
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(logic.Choices().timeScale[3], "0");
    EXPECT_EQ(logic.Choices().timeScale[4], "");
    EXPECT_EQ(logic.Choices().depthScale[5], "130");
    EXPECT_EQ(logic.Choices().margin[0], "1.5");

    // A margin that is no number does not reach the options: they keep 1.5 and the window's text
    // goes back to it.
    logic.Choices().margin[0] = "x";
    program.Messages().shown.clear();
    logic.DoCommand(0);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_FLOAT_EQ(GOptions().Margin(0), 1.5f);
    EXPECT_EQ(logic.Choices().margin[0], "1.5");

    std::vector<std::array<float, 4>> lines;
    logic.Choices().tilesX = "abc";
    EXPECT_FALSE(logic.PlotMultiPage(lines));
    logic.Choices().tilesX = "3";
    logic.Choices().tilesY = "2";
    EXPECT_TRUE(logic.PlotMultiPage(lines));
    EXPECT_EQ(lines.size(), 5u);
}

TEST_F(GraphReportsWindowTest, TheWarningsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n25661~0~Echelles courtes.\r\n25662~0~Marges gardees :\r\n");
    GOptions().SetGraphSettingsScales(0, "Title~500~0");
    program.Messages().shown.clear();
    logic.ControlsLoad();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Echelles courtes.");
    // The margins run left, right, top, bottom, so 0 and 3 are named Left and Bottom, together in
    // one box.
    logic.Choices().margin[0] = "x";
    logic.Choices().margin[3] = "y";
    program.Messages().shown.clear();
    logic.DoCommand(0);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Marges gardees : Left, Bottom");
}

TEST_F(GraphReportsWindowTest, ThePageOutlineShowsTheFourMarginsDotted) {
    draw::RecordingDevice page("Pic_Page", 200, 280);
    logic.Choices().margin = {"2.5", "1", "3", "4"};
    logic.ShowPages(page);
    // 10 pixels a centimetre: left at 2.5, right at 20 - 1, top at 3, bottom at 28 - 4.
    std::vector<std::string> lines;
    for (const auto& call : page.Calls()) {
        if (call.op == "Line") lines.push_back(call.args);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"25,0-25,280 pen=dot/1/000000", "190,0-190,280 pen=dot/1/000000",
                                               "0,30-200,30 pen=dot/1/000000", "0,240-200,240 pen=dot/1/000000"}));
    EXPECT_TRUE(program.Messages().shown.empty());

    // A margin that is not a number is reported; the window goes on.
    logic.Choices().margin[1] = "x";
    page.ClearLog();
    logic.ShowPages(page);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    // One bad margin keeps all four lines off the page, including those whose numbers are good.
    EXPECT_EQ(page.Text().find("Line "), std::string::npos);
    logic.Choices().margin[1] = "1";
    logic.ShowPages(page);
    EXPECT_NE(page.Text().find("190,0-190,280"), std::string::npos);
}

TEST_F(GraphReportsWindowTest, ThePaneGridIsDrawnOnlyForPanesThatAreNumbers) {
    draw::RecordingDevice panes("Pic_MultiPage", 60, 40);
    // lines is across plus down: 3 + 2 = 5 and 1 + 1 = 2. Letters, a zero or an empty field draw
    // nothing and return false.
    const struct {
        const char* across;
        const char* down;
        std::size_t lines;
    } cases[] = {{"3", "2", 5}, {"abc", "2", 0}, {"0", "2", 0}, {"", "1", 0}, {"1", "1", 2}};
    for (const auto& c : cases) {
        logic.Choices().tilesX = c.across;
        logic.Choices().tilesY = c.down;
        panes.ClearLog();
        EXPECT_EQ(logic.PlotMultiPage(panes), c.lines > 0) << c.across;
        std::size_t lines = 0;
        for (const auto& call : panes.Calls()) lines += call.op == "Line" ? 1 : 0;
        EXPECT_EQ(lines, c.lines) << c.across;
        // An unchanged grid is not even cleared.
        if (c.lines == 0) {
            EXPECT_TRUE(panes.Calls().empty()) << c.across;
        }
    }
    // 3 across, 2 down: inner lines at 1/3 and 2/3 across and half-way down.
    logic.Choices().tilesX = "3";
    logic.Choices().tilesY = "2";
    panes.ClearLog();
    logic.PlotMultiPage(panes);
    EXPECT_NE(panes.Text().find("Line 20,0-20,40"), std::string::npos) << panes.Text();
    EXPECT_NE(panes.Text().find("Line 0,20-60,20"), std::string::npos) << panes.Text();
}

TEST_F(GraphReportsWindowTest, SteppingButtonsWalkTheRunAndPrintEachSite) {
    // A step chooses the window's own site, the register put back after it;
    // a step beyond the run's end keeps the site chosen.
    const struct {
        int button;
        std::vector<std::string> log;
        long chosen;
    } cases[] = {
        {0, {"First"}, 101},
        {2, {"Next"}, 102},
        {3, {"Last"}, 103},
        {2, {"Next"}, 103},
        {1, {"Previous"}, 102},
        {5, {"First", "PrintGraph 1", "Next", "PrintGraph 2", "Next", "PrintGraph 3", "Next"}, 102},
        {4, {"Last", "PrintGraph 3", "Next"}, 102},
    };
    // The rows depend on each other, since site carries over: First gives 1, Next 2, Last 3, Next
    // fails and stays at 3, Previous goes back to 2. Buttons 5 and 4 then print from the first or
    // the last site until Next fails, and the choice stays 102.
    for (const auto& c : cases) {
        host.log.clear();
        host.moves.clear();
        logic.Move(c.button);
        EXPECT_EQ(host.log, c.log) << c.button;
        EXPECT_EQ(logic.Choices().currentSite, c.chosen) << c.button;
        if (c.button < 4) {
            EXPECT_EQ(host.moves, (std::vector<std::string>{"Keep", "Return"})) << c.button;
        }
    }
    // The pause was enabled at each PrintGraph and is switched off again once the walk ends.
    EXPECT_TRUE(host.pausedWhilePrinting);
    EXPECT_FALSE(logic.Choices().pauseEnabled);

    // "Pause" asks; Yes disables it.
    logic.Choices().pauseEnabled = true;
    program.Messages().answers = {vbNo};
    logic.Move(6);
    EXPECT_TRUE(logic.Choices().pauseEnabled);
    program.Messages().answers = {vbYes};
    logic.Move(6);
    EXPECT_FALSE(logic.Choices().pauseEnabled);
}

// ControlsLoad splits the text into the window's fields and command 0 joins them again, so a field
// lost or reordered on either way would show here.
TEST_F(GraphReportsWindowTest, ASixFieldTimeScaleComesBackUnchanged) {
    GOptions().SetGraphSettingsScales(0, "Graph Title~500~0~1/1~1/9~DATE");
    logic.ControlsLoad();
    logic.DoCommand(0);
    EXPECT_EQ(GOptions().GraphSettingsScales(0), "Graph Title~500~0~1/1~1/9~DATE");
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// The print dialog's copies are the window's runs; the printer keeps one,
// or each run would print them all again.
TEST_F(GraphReportsWindowTest, ThePrinterIsLeftWithOneCopyOfEachRun) {
    SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
    test::FakeListControl seasons, groups, farms, crops, reports;
    test::FakeTreeControl sites;
    SeasonsGraphReportsHost programHost(GraphReportsLists{nullptr, seasons, sites, groups, farms, crops, reports});
    test::ScriptedDialogs dialogs;
    test::DialogAnswer two;
    PrinterDialogSettings chosen;
    chosen.copies = 2;
    two.printer = chosen;
    dialogs.answers = {two};
    int copies = 0;
    ASSERT_TRUE(programHost.GetPrinter(copies));
    EXPECT_EQ(copies, 2);
    // The caller gets the 2 to repeat the run, and the printer is set to 1. With 2 in both places,
    // two runs would give four copies.
    EXPECT_EQ(PrinterKeeper().Copies(), 1);
    SetPrinterKeeper(nullptr);
}

}  // namespace
}  // namespace terva

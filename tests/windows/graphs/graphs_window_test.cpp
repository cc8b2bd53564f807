/*
 * Exercises the graph window's logic by calling its event methods and checking what reaches the
 * store, the drawing log and the controls. Texts that loading has to see, such as stored scales or
 * a language file, are set before Open, which loads the window and then empties the log, so counts
 * start from there. Calls made from inside a plot or an event turn check that the logic withstands
 * being entered again. As a reading plots at its own date and RZ1 in pixels, mouse positions can
 * be read straight off the readings.
 */
#include "windows/graphs/graphs_window.h"

#include <gtest/gtest.h>

#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/recording_device.h"
#include "support/month_names.h"
#include "support/test_program.h"
#include "windows/graphs/graphs_fakes.h"
#include "windows/navigate_fakes.h"

namespace terva {
namespace {

using test::FakeColumn;

// Each test gets a fresh set of fakes and its own logic. The window starts unloaded, and a test
// that needs it open calls Open.
class GraphsWindowTest : public test::ProgramTest {
protected:
    GraphsWindowTest() {
        // Readings on days 100, 130 (an irrigation), 160 and 190, their RZ1
        // points plotted at (date, RZ1) pixels.
        data.columns = {FakeColumn{11, 100, 120.0, true, 3.5}, FakeColumn{12, 130, 110.0, false, {}},
                        FakeColumn{13, 160, 100.0, true, {}}, FakeColumn{14, 190, 90.0, true, {}}};
        // These lines have no date, and the last has no RZ1 either. The distance from Full to
        // Refill is 140 - 95 = 45 unless a test changes it.
        data.fixed[-2] = FakeColumn{-2, 0, 140.0};
        data.fixed[-1] = FakeColumn{-1, 0, 95.0};
        data.fixed[0] = FakeColumn{0, 0, {}};
        navigation.items = {{"Riverbend North Block", 31}};
    }

    // Loaded and activated, as a user opening the window sees it.
    void Open() {
        logic.Load(false);
        logic.Activate();
        // Drops what loading and activating logged, so that a test counts just the calls it causes
        // itself.
        data.calls.clear();
    }

    // Members are built in this order and destroyed in reverse, so logic, which is given
    // references to data, view and navigate, goes first and never outlives them.
    test::FakeNavigationSource navigation;
    CNavigate navigate{navigation};
    test::FakeGraphsData data;
    test::FakeGraphsView view;
    Frm_GraphsLogic logic{data, view, navigate};
};

// --------------------------------------------------------------- shell

TEST_F(GraphsWindowTest, SynchroniseActsOnWhatChanged) {
    // loads is the expected number of RefreshSites calls and plots that of graph 1.
    struct Case {
        const char* what;
        std::function<void(test::FakeNavigationSource&)> change;
        int loads, plots, moves;
    };
    const Case cases[] = {
        {"nothing", [](auto&) {}, 0, 1, 0},
        {"site", [](auto& n) { n.site = 32; }, 0, 1, 0},
        {"season", [](auto& n) { n.season = 8; }, 1, 1, 0},
        {"all-seasons file", [](auto& n) { n.database = "/data/OTHER.MDB"; }, 1, 1, 0},
        {"reading", [](auto& n) { n.reading = 501; }, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // The changes pile up in navigation from case to case. Opening again before each one makes
        // the earlier changes the starting state, so just the new one is left to act on.
        Open();
        // Picks the column whose profile is expected below: DoCurrentProfile3.
        data.user = 3;
        c.change(navigation);
        const std::size_t before = data.calls.size();
        EXPECT_TRUE(logic.Synchronise("SITES")) << c.what;
        EXPECT_EQ(data.Count("RefreshSites"), c.loads) << c.what;
        EXPECT_EQ(data.Count("PlotGraph1"), c.plots) << c.what;
        // Moving to the reading draws its profile without a redraw.
        EXPECT_EQ(data.Count("DoCurrentProfile3"), c.plots == 0 ? 1 : c.plots) << c.what;
        // Even with nothing changed the call redraws, so the log has to grow in every case.
        EXPECT_GT(data.calls.size(), before) << c.what;
        EXPECT_FALSE(logic.SettingUp()) << c.what;
        EXPECT_FALSE(logic.DoingVCR()) << c.what;
    }
}

TEST_F(GraphsWindowTest, WindowNeverLoadedSynchronisesToNothing) {
    // Open is left out on purpose: the call still returns true, but must neither touch the data
    // nor load anything.
    EXPECT_TRUE(logic.Synchronise("SITES"));
    EXPECT_TRUE(data.calls.empty());
    EXPECT_EQ(navigation.loads, 0);
    EXPECT_FALSE(logic.SettingUp());
}

TEST_F(GraphsWindowTest, ClosingWhileDrawingIsRefusedAndAllowedAfter) {
    Open();
    // Starts as true so that the test also fails if the callback never runs.
    bool allowedInside = true;
    data.onPlot = [&] { allowedInside = logic.QueryUnload(); };
    logic.MyRefresh("Test");
    EXPECT_FALSE(allowedInside);
    EXPECT_TRUE(logic.QueryUnload());
}

TEST_F(GraphsWindowTest, AFailedDrawingDoesNotLeaveTheWindowPlotting) {
    Open();
    // Throws as the logic reaches the named step. MyRefresh has to deal with the exception itself:
    // one that came out would fail the test before the checks below.
    logic.faultAt = [](const std::string& step) {
        if (step == "PlotGraph") throw std::runtime_error("canvas lost");
    };
    logic.MyRefresh("Test");
    // A plotting flag left up would make QueryUnload refuse for good, as it does during a drawing.
    EXPECT_FALSE(logic.Plotting());
    EXPECT_TRUE(logic.QueryUnload());
    EXPECT_FALSE(logic.HotSpots().Enabled());
}

TEST_F(GraphsWindowTest, EachGraphModeDrawsItsGraphs) {
    struct Case {
        int mode;
        std::vector<std::string> plotted;
    };
    // With both graphs shown, graph 0 is drawn before graph 1. A mode outside the known ones draws
    // nothing and still ends with the plotting flag down.
    const Case cases[] = {{0, {"PlotGraph1"}}, {1, {"PlotGraph0"}}, {2, {"PlotGraph0", "PlotGraph1"}}, {7, {}}};
    Open();
    for (const Case& c : cases) {
        data.calls.clear();
        data.graphMode = c.mode;
        logic.MyRefresh("Test");
        std::vector<std::string> plotted;
        // rfind with position 0 matches at the start alone, so this keeps the plots, in order, and
        // leaves out the other calls.
        for (const std::string& call : data.calls)
            if (call.rfind("PlotGraph", 0) == 0) plotted.push_back(call);
        EXPECT_EQ(plotted, c.plotted) << c.mode;
        EXPECT_FALSE(logic.Plotting());
    }
}

TEST_F(GraphsWindowTest, PrintWithNoPrinterSaysSo) {
    Open();
    data.printerReady = false;
    logic.DoCommand(0);
    EXPECT_TRUE(program.Shown("Nothing was printed"));
    // No status text may stay behind once the message has been shown.
    EXPECT_EQ(view.labels[5], "");
}

// --------------------------------------------------------------- scales

TEST_F(GraphsWindowTest, ScalesLoadIntoTheirBoxesAndSaveBackUnchanged) {
    data.tgraph = "T~450~10~CRNTDATE-60~SEASONEND~rz1";
    data.dgraph = "D~5~60~0~150";
    Open();
    // The depth graph's fields do not go in box order: of D~5~60~0~150, the 5 and 60 land in boxes
    // 9 and 10, the 0 and 150 in 7 and 8. Box 5 stays empty because the axis name has its own
    // control.
    const std::array<std::string, 11> expected{"T", "450", "10",  "CRNTDATE-60", "SEASONEND", "",
                                               "D", "0",   "150", "5",           "60"};
    EXPECT_EQ(view.scale, expected);
    // The stored rz1 comes back as RZ1, the spelling in the field list, and is saved that way
    // below.
    EXPECT_EQ(view.xAxis, "RZ1");
    logic.txt_scale_Change();
    EXPECT_TRUE(logic.SaveParentData());
    EXPECT_EQ(data.tgraph, "T~450~10~CRNTDATE-60~SEASONEND~RZ1");
    EXPECT_EQ(data.dgraph, "D~5~60~0~150");
}

// The season file goes between computers of other languages: a date spun or
// typed into the From and To boxes is stored with English month names and
// shows as the same day under each language; formulas stay as typed.
TEST_F(GraphsWindowTest, DateScalesAreStoredInEnglishAndShownInTheUsersLanguage) {
    // A quarter of a day is 06:00, so the To box carries a time as well as a date.
    const double from = DateSerial(2025, 9, 1), to = DateSerial(2026, 3, 3) + 0.25;
    Open();
    // Every pair of writer and reader is tried, including a language with itself.
    for (const test::Language& writer : test::Languages()) {
        for (const test::Language& reader : test::Languages()) {
            SCOPED_TRACE(std::string(writer.name) + " then " + reader.name);
            SetLocale(writer.profile);
            view.scale[3] = Format(Variant::Date(from), "d mmm yyyy");
            view.scale[4] = Format(Variant::Date(to), "d mmm yyyy HH:MM");
            logic.txt_scale_Change();
            ASSERT_TRUE(logic.SaveParentData());
            // The same text is expected whichever language wrote it. The three empty fields before
            // it are the boxes left blank.
            EXPECT_EQ(data.tgraph, "~~~1 Sep 2025~3 Mar 2026 06:00~DATE");
            // The language changes between saving and loading, so the boxes can match only if they
            // are written anew from the stored English text.
            SetLocale(reader.profile);
            logic.LoadParentData();
            EXPECT_EQ(view.scale[3], Format(Variant::Date(from), "d mmm yyyy"));
            EXPECT_EQ(view.scale[4], Format(Variant::Date(to), "d mmm yyyy HH:MM"));
        }
    }
    view.scale[3] = "SEASONSTART-10";
    // A bare number is kept as text too and is not turned into a date.
    view.scale[4] = "45905";
    logic.txt_scale_Change();
    logic.SaveParentData();
    EXPECT_EQ(data.tgraph, "~~~SEASONSTART-10~45905~DATE");
}

TEST_F(GraphsWindowTest, EmptyScalesSaveWithTheDateAxis) {
    Open();
    logic.txt_scale_Change();
    logic.SaveParentData();
    // The time graph has six fields, the last defaulting to DATE; the depth graph has five and no
    // axis name, hence four tildes.
    EXPECT_EQ(data.tgraph, "~~~~~DATE");
    EXPECT_EQ(data.dgraph, "~~~~");
}

TEST_F(GraphsWindowTest, ATildeTypedInABoxDoesNotShiftTheOtherFields) {
    data.tgraph = "T~450~10~CRNTDATE-60~SEASONEND~DATE";
    Open();
    // The tilde separates the stored fields. Kept as typed, 4~50 would count as two, putting 10 in
    // the From box and CRNTDATE-60 in the To box.
    view.scale[1] = "4~50";
    logic.txt_scale_Change();
    logic.MyRefresh("Typed");
    EXPECT_EQ(data.tgraph, "T~450~10~CRNTDATE-60~SEASONEND~DATE");
    EXPECT_EQ(view.scale[3], "CRNTDATE-60");
}

TEST_F(GraphsWindowTest, ResetPutsTheOptionsResetTextsInTheBoxesOfTheGraphsShown) {
    Open();
    // Both graphs are shown, so both sets of scales have to be reset. Unlike scrolling, which is
    // refused in this mode, the reset goes ahead.
    data.graphMode = 2;
    logic.ScrollGraph(5);
    EXPECT_EQ(data.tgraph, "~400~100~CRNTDATE-100~CRNTDATE+10~DATE");
    EXPECT_EQ(data.dgraph, "~10~40~0~120");
}

TEST_F(GraphsWindowTest, ScrollingWithBothGraphsIsRefused) {
    Open();
    data.graphMode = 2;
    logic.ScrollGraph(1);
    EXPECT_EQ(view.labels[5], "Cannot scroll with both graphs");
    // The refusal has to come before anything is stored.
    EXPECT_EQ(data.Count("SetTGRAPH"), 0);
}

// The window's statuses are in the words of the language file.
TEST_F(GraphsWindowTest, TheStatusesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n28052~0~premiere lecture\r\n28053~0~derniere lecture\r\n"
                      "28058~0~Pas de defilement avec les deux graphiques\r\n28062~0~gauche - date d'avant\r\n");
    Open();
    const struct {
        int key;
        const char* said;
    } keys[] = {{36, "premiere lecture"}, {35, "derniere lecture"}, {37, "gauche - date d'avant"}};
    for (const auto& k : keys) {
        logic.KeyDown(k.key, 0);
        EXPECT_EQ(view.labels[5], k.said) << k.key;
    }
    data.graphMode = 2;
    logic.ScrollGraph(1);
    EXPECT_EQ(view.labels[5], "Pas de defilement avec les deux graphiques");
}

TEST_F(GraphsWindowTest, DaysListWritesItsBox) {
    data.tgraph = "T~450~10~A~B~DATE";
    Open();
    struct Case {
        const char* entry;
        const char* tgraph;
    };
    // A number of days shows the last days up to the current reading.
    const Case cases[] = {{"Planting Date", "T~450~10~PDATE~B~DATE"},
                          {"Season End + 10 days", "T~450~10~A~SEASONEND + 10~DATE"},
                          {"30 days", "T~450~10~CRNTDATE-30~B~DATE"}};
    for (const Case& c : cases) {
        // Puts A and B back, or one case's text would show up in the next.
        data.tgraph = "T~450~10~A~B~DATE";
        logic.LoadParentData();
        for (int i = 0; i < view.days.ListCount(); ++i)
            if (view.days.List(i) == c.entry) view.days.SetListIndex(i);
        logic.Cmb_Days_Click();
        EXPECT_EQ(data.tgraph, c.tgraph) << c.entry;
    }
}

TEST_F(GraphsWindowTest, HorizontalBoxesWidenWithTheirText) {
    data.tgraph = "~1~2~1234567890~abc~DATE";
    Open();
    logic.PositionScaleControls();
    // Ten characters give a width of 80 and three give 70, so a short text does not shrink its box
    // in proportion.
    EXPECT_EQ(view.width[3], 80);
    EXPECT_EQ(view.width[4], 70);
    // 13 inside the graph's left edge at 100, and one pixel above its bottom edge at 300.
    EXPECT_EQ(view.placed[3], std::make_pair(113, 299));
}

TEST_F(GraphsWindowTest, AxisBoxesStandClearOfTheAxisLabelsWhereThePictureHasRoom) {
    data.tgraph = "~1~2~1 Sep 2025~30 Apr 2026~DATE";
    Open();
    // The fake's time graph ends at y 300, its depth graph spans 80 to 380;
    // the boxes stand a spin's width inside the graphs' side edges.
    struct Case {
        // labelsBottom is where the date labels end. With labels ending at 330, a picture 500 high
        // leaves 170 under them, while one 340 high leaves just 10 and sends the boxes up to 280,
        // 20 above the graph's bottom edge. The depth boxes go to 381, just under 380, but a
        // picture 395 high leaves 14 there and moves them to 360.
        int mode, pictureHeight, labelsBottom;
        int timeTop, timeLeft, depthTop;
    } cases[] = {
        {0, 0, -1, 299, 113, 0},       // nothing known: just under the time graph
        {0, 500, 330, 330, 113, 0},    // under the date labels
        {0, 340, 330, 280, 201, 0},    // no room under them: in the graph's corner, right of the value box
        {2, 500, 330, 280, 201, 381},  // the depth graph's title band: the corner; depth boxes under it
        {2, 395, 330, 280, 201, 360},  // no room under the depth graph: in its bottom corners
    };
    for (const Case& c : cases) {
        view.pictureHeight = c.pictureHeight;
        view.pictureWidth = 600;
        data.labelsBottom = c.labelsBottom;
        data.graphMode = c.mode;
        // Old positions would hide a box that was not placed this time; after clearing, such a box
        // reads as (0, 0) and fails.
        view.placed.clear();
        logic.PositionScaleControls();
        EXPECT_EQ(view.placed[3], std::make_pair(c.timeLeft, c.timeTop)) << c.mode << "/" << c.pictureHeight;
        EXPECT_EQ(view.placed[4].second, c.timeTop) << c.pictureHeight;
        // The depth boxes are checked only in the mode that shows both graphs.
        if (c.mode != 2) continue;
        EXPECT_EQ(view.placed[9].second, c.depthTop) << c.pictureHeight;
        EXPECT_EQ(view.placed[10].second, c.depthTop) << c.pictureHeight;
        // Under the graph or in its corner, the horizontal box stands right
        // of the depth box, apart from it.
        EXPECT_EQ(view.placed[9].first, 161) << c.pictureHeight;
    }
}

TEST_F(GraphsWindowTest, PanZonesFollowTheCross) {
    // Works without opening the window. The 45 by 30 area is a cross of thirds: x changes zone at
    // 15 and 30, y at 10 and 20. The corners belong to no zone and give -1, and x = 30 already
    // counts as the zone on the right.
    logic.InitialisePanZones(45, 30);
    struct Case {
        double x, y;
        int zone;
    };
    for (const Case c : {Case{22, 2, 0}, Case{2, 15, 1}, Case{22, 28, 2}, Case{40, 15, 3}, Case{22, 15, 4},
                         Case{2, 2, -1}, Case{30, 15, 3}})
        EXPECT_EQ(logic.PanZoneAt(c.x, c.y), c.zone) << c.x << "," << c.y;
}

// --------------------------------------------------------------- status

TEST_F(GraphsWindowTest, FullToRefillShowsTheDifferenceWithPrefixOrUnit) {
    Open();
    // The difference becomes 130 - 95 = 35.
    data.fixed[-2].rz1 = 130.0;
    view.statusOption = true;
    logic.DoAllStatus(2);
    EXPECT_EQ(view.labels[0], "Full-Refill");
    EXPECT_EQ(view.labels[1], "Diff:35");
    // The click flips the status option, which trades the prefix for the unit.
    logic.lbl_Status_Click();
    EXPECT_EQ(view.labels[1], "35 mm");
}

TEST_F(GraphsWindowTest, NoCurrentReadingIsSaidWithEachButtonsSpelling) {
    Open();
    // With no user's column the two buttons differ in the capital letter alone, and both spellings
    // are checked as they are.
    data.user = 0;
    logic.DoAllStatus(4);
    EXPECT_EQ(view.labels[0], "No current");
    logic.DoAllStatus(5);
    EXPECT_EQ(view.labels[0], "No Current");
    // The user's column is now there, so the missing previous one is what gets reported.
    data.user = 3;
    data.previous = 0;
    logic.DoAllStatus(6);
    EXPECT_EQ(view.labels[0], "No previous");
}

TEST_F(GraphsWindowTest, CurrentReadingStatusMeasuresFromFullAndThePreviousReading) {
    Open();
    // Element 2 is column 3. With Full at 140 and the previous reading at 95, its RZ1 of 120 gives
    // a Diff of 120 - 95 = 25 and an SMD of 140 - 120 = 20.
    data.columns[2].rz1 = 120.0;
    data.columns[0].rz1 = 95.0;
    data.previous = 1;
    data.current = 3;
    view.statusOption = true;
    logic.ShowCurrentRZ1();
    EXPECT_EQ(view.labels[0], "day 160");
    EXPECT_EQ(view.labels[1], "Diff:25");
    EXPECT_EQ(view.labels[2], "Amt:120");
    EXPECT_EQ(view.labels[4], "SMD:20");
    // Looking up the previous reading must not leave the current column moved.
    EXPECT_EQ(data.current, 3);
}

TEST_F(GraphsWindowTest, ShadeButtonsMarkTheTimeGraph) {
    Open();
    data.current = 3;
    data.user = 3;
    logic.ShadeGraphs(2);
    ASSERT_EQ(data.markers.size(), 1u);
    // An upright line at the date of column 3, from Full's 140 down to Refill's 95.
    EXPECT_EQ(data.markers[0], (std::array<double, 4>{160, 140, 160, 95}));
    data.markers.clear();
    // Both probe columns exist, so it is not for want of readings that nothing is marked with
    // numLatest at 1.
    data.numLatest = 1;
    data.lastProbe = 4;
    data.latestProbe = 1;
    logic.ShadeGraphs(3);
    EXPECT_TRUE(data.markers.empty());
    // The log has not been cleared since Open, so this covers both shadings.
    EXPECT_EQ(data.Count("DoShading2"), 0);
}

// ------------------------------------------------------------- stepping

TEST_F(GraphsWindowTest, FastForwardVisitsEachProbeReadingWithOnlyStopEnabled) {
    Open();
    data.user = 1;
    std::vector<bool> onlyStop;
    view.onEvents = [&] {
        // Button 6 is Stop. It has to be usable during the run while the step buttons are greyed.
        onlyStop.push_back(view.vcr[6] && !view.vcr[3] && !view.vcr[2]);
        // Another click arriving meanwhile moves nothing.
        logic.VCRNavigate(3);
    };
    logic.VCRNavigate(4);
    std::vector<std::string> profiles;
    for (const std::string& call : data.calls)
        if (call.rfind("DoCurrentProfile", 0) == 0) profiles.push_back(call);
    // Column 2 is skipped because it has no probe. Column 4 is drawn twice, yet events are handled
    // just two times, as the next check shows.
    EXPECT_EQ(profiles, (std::vector<std::string>{"DoCurrentProfile3", "DoCurrentProfile4", "DoCurrentProfile4"}));
    EXPECT_EQ(onlyStop, (std::vector<bool>{true, true}));
    EXPECT_EQ(data.user, 4);
    EXPECT_FALSE(view.vcr[6]);
    EXPECT_FALSE(logic.SettingUp());
}

// A season without a site: no reading to step to, so every step button and
// Stop are greyed, as the window shows them once a site's dates are loaded
// (they had stayed as made, all of them pressable, Stop too).
TEST_F(GraphsWindowTest, WithNoSiteTheStepsAndStopAreGreyed) {
    // An entry never set reads as false, so without this the test would pass even if the logic
    // greyed nothing.
    for (int i = 0; i <= 6; ++i) view.vcr[i] = true;
    // Has to be set before Open, since loading decides the state of the buttons.
    data.currentRID = 0;
    Open();
    for (int i = 0; i <= 6; ++i) EXPECT_FALSE(view.vcr[i]) << "Cmd_VCR(" << i << ")";
    EXPECT_EQ(view.dates.ListCount(), 0);
}

TEST_F(GraphsWindowTest, StopEndsAFastRunAfterTheStepInProgress) {
    Open();
    data.user = 1;
    // Stop arrives during the first event turn, when column 3 has been reached, so the run must
    // not go on to 4.
    view.onEvents = [&] { logic.VCRNavigate(6); };
    logic.VCRNavigate(4);
    EXPECT_EQ(data.user, 3);
    EXPECT_FALSE(logic.SettingUp());
}

TEST_F(GraphsWindowTest, AChangeElsewhereOrACloseEndsAFastRun) {
    Open();
    data.user = 1;
    bool closeAllowed = true;
    // A close and a synchronise both arrive in the middle of the run. The close is refused at that
    // moment, and the run ends at column 3 instead of 4.
    view.onEvents = [&] {
        closeAllowed = logic.QueryUnload();
        logic.Synchronise("SITES");
    };
    logic.VCRNavigate(4);
    EXPECT_FALSE(closeAllowed);
    EXPECT_EQ(data.user, 3);
    EXPECT_TRUE(logic.QueryUnload());
}

TEST_F(GraphsWindowTest, KeysStepAndSwallow) {
    Open();
    data.user = 1;
    // A result of 0 means that the key was used up; a key the window does not handle comes back as
    // its own code, as 65 does below.
    EXPECT_EQ(logic.KeyDown(39, 0), 0);
    EXPECT_EQ(data.user, 3);
    EXPECT_EQ(view.labels[5], "right - plot next date");
    // With 3 as its second argument the key is swallowed but steps nowhere.
    EXPECT_EQ(logic.KeyDown(37, 3), 0);
    EXPECT_EQ(data.user, 3);
    EXPECT_EQ(logic.KeyDown(39, 2), 0);
    EXPECT_EQ(data.user, 4);
    EXPECT_EQ(logic.KeyDown(65, 0), 65);
}

// ---------------------------------------------------------------- mouse

TEST_F(GraphsWindowTest, NearestReadingIsWithin24Pixels) {
    Open();
    struct Case {
        int dx, dy;
        long column;
    };
    // Column 1 plots at (100, 120); column 2 is not a probe reading.
    for (const Case c : {Case{0, 24, 1}, Case{15, 19, 1}, Case{15, 20, -99}, Case{0, 0, 1}})
        EXPECT_EQ(logic.NearestRZ1(100 + c.dx, 120 + c.dy), c.column) << c.dx << "," << c.dy;
    // Two at the same distance: the earlier column.
    data.columns[2] = FakeColumn{13, 140, 120.0, true};
    // Column 3 now plots at (140, 120), so x = 120 lies 20 pixels from both.
    EXPECT_EQ(logic.NearestRZ1(120, 120), 1);
    // The search must leave the current column as it found it.
    EXPECT_EQ(data.current, 0);
}

TEST_F(GraphsWindowTest, ASmallBandIsAClickAndALargeOneZooms) {
    data.tgraph = "T~450~10~A~B~DATE";
    Open();
    logic.MouseDown(1, 0, 160, 100);
    // The band is 150 high but just 19 wide, so it counts as a click. Column 3 is found from the
    // press at (160, 100), as the release at (179, 250) is far from it.
    logic.MouseMove(1, 0, 179, 250);
    logic.MouseUp(1, 0, 179, 250);
    EXPECT_EQ(data.user, 3);
    EXPECT_EQ(data.tgraph, "T~450~10~A~B~DATE");

    logic.MouseDown(1, 0, 300, 200);
    // At 20 by 20 the band is large enough to zoom. It is dragged up and to the left, yet the
    // smaller value is stored first on each axis: 180~200 and 280~300.
    logic.MouseMove(1, 0, 280, 180);
    logic.MouseUp(1, 0, 280, 180);
    EXPECT_EQ(data.tgraph, "T~180~200~280~300~DATE");
}

// A click writes its read-out beside the point once, in plain text: the
// band's not-XOR pen is for the band alone. Written with it, the letters
// came out blotched on the screen, each as if drawn twice a little apart
// (the pen mixes the glyphs' edges with the graph under them). The band's
// boxes keep the not-XOR pen, so that each one drawn again goes.
TEST_F(GraphsWindowTest, AClickWritesItsReadOutOnceInPlainText) {
    draw::RecordingSurface picture("pct_Graph", 400, 300);
    view.picture = &picture;
    // Labels go to the same device as the band, so one log shows both with the pen in force.
    data.labels = &picture.Dev();
    Open();
    struct Move {
        double x, y;
    };
    const struct {
        const char* click;
        std::vector<Move> moves;
    } clicks[] = {{"a still click", {}}, {"a hand that shakes a pixel or two", {{161, 100}, {162, 101}}}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.click);
        // Leaves out what opening or the previous click drew.
        picture.Recorder().ClearLog();
        logic.MouseDown(1, 0, 160, 100);
        for (const Move m : c.moves) logic.MouseMove(1, 0, m.x, m.y);
        logic.MouseUp(1, 0, c.moves.empty() ? 160 : c.moves.back().x, c.moves.empty() ? 100 : c.moves.back().y);
        // The log holds changes of mode, not the mode of each call, so the pen in force is
        // followed from 13 onwards.
        int mode = 13;
        std::vector<std::string> texts;
        for (const draw::DeviceCall& call : picture.Recorder().Calls()) {
            if (call.op == "SetDrawMode") mode = std::stoi(call.args);
            if (call.op == "TextOut") {
                // Cuts off the font, leaving the position and the text.
                texts.push_back(call.args.substr(0, call.args.find(" font=")));
                EXPECT_EQ(mode, 13) << "written with the band's pen: " << call.args;
            }
            if (call.op == "LineBox") {
                EXPECT_EQ(mode, 10) << "a band's box that would not go again";
            }
        }
        // One text for the date and one for the RZ1, both at the point of column 3. The shaken
        // click, let go at (162, 101), must read the same.
        EXPECT_EQ(texts, (std::vector<std::string>{"160,100 \"160\"", "160,100 \"100\""}));
        EXPECT_EQ(picture.Dev().DrawMode(), 13) << "the pen is not back to copy";
    }
}

TEST_F(GraphsWindowTest, ABandEndedWithoutReleaseKeepsTheStoredScales) {
    data.tgraph = "T~450~10~A~B~DATE";
    Open();
    // 27 is the Escape key and 2 the other mouse button; each has to give up the band.
    for (const int ending : {27, 2}) {
        logic.MouseDown(1, 0, 300, 200);
        logic.MouseMove(1, 0, 250, 150);
        // While the band is drawn the boxes show its edges: it spans y 150 to 200, and 150 is the
        // lower value.
        EXPECT_EQ(view.scale[1], "150");
        if (ending == 27)
            logic.KeyDown(27, 0);
        else
            logic.MouseDown(2, 0, 250, 150);
        // A refresh stores what the boxes hold, so band values left in them would overwrite the
        // scales here.
        logic.MyRefresh("Later");
        EXPECT_EQ(data.tgraph, "T~450~10~A~B~DATE") << ending;
        EXPECT_EQ(view.scale[1], "450");
    }
}

TEST_F(GraphsWindowTest, APressOnTheDepthGraphPicksNoReading) {
    Open();
    data.graphMode = 2;
    // The depth graph takes x from 0 to 60, so the press at x = 100 falls outside it and the one
    // at x = 30 inside.
    data.depthArea = {0, 0, 60, 400};
    logic.MouseDown(1, 1, 100, 120);
    EXPECT_EQ(logic.NearestProfile(), 1);
    logic.MouseUp(1, 1, 100, 120);
    // Any pick made by the second press would show as a change from 3.
    data.user = 3;
    logic.MouseDown(1, 1, 30, 120);
    logic.MouseUp(1, 1, 30, 120);
    EXPECT_EQ(data.user, 3);
}

TEST_F(GraphsWindowTest, ZoomOutWithBothGraphsIsRefused) {
    Open();
    data.graphMode = 2;
    logic.ZoomOut();
    EXPECT_TRUE(program.Shown("Cannot zoom out with both graphs"));
    data.graphMode = 0;
    logic.ZoomOut();
    // Each axis has its start moved by -2 steps and its end by 2. The fields of axis 2 come before
    // those of axis 1.
    EXPECT_EQ(data.tgraph, "~inc2s-2~inc2e2~inc1s-2~inc1e2~DATE");
}

TEST_F(GraphsWindowTest, TheZoomOutRefusalReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n28051~0~Pas avec deux graphes\r\n");
    Open();
    // Drops messages shown so far, so the one counted below comes from ZoomOut.
    program.Messages().shown.clear();
    data.graphMode = 2;
    logic.ZoomOut();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Pas avec deux graphes");
}

}  // namespace
}  // namespace terva

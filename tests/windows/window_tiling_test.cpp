// The program's own tiling in twips, over one monitor and several, and the
// Window menu's items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "main_window_fakes.h"
#include "runtime/system/monitors.h"
#include "support/test_program.h"
#include "windows/window_tiling.h"

namespace terva {

// Checks the tiling arithmetic first as plain functions, comparing tables of inputs with exact
// rectangles, then through the main window's menu with fake child windows. The table tests need no
// window at all: the monitor count and edges are handed in as numbers. The menu tests install a
// monitor source, set the form's state and size, run the command and read back the place each fake
// child was given. This printer lets a failed comparison show a rectangle as position and size; it
// stands outside the unnamed namespace, beside the type, so that GoogleTest finds it by
// argument-dependent lookup.
inline void PrintTo(const TwipRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ") " << r.width << "x" << r.height;
}

namespace {

using test::MainWindowRig;

// The split is half the width unless the window spreads over monitors; then it is the primary's
// right edge less the window's left, as in 30000 - 2000 = 28000. The sites window takes the left
// part below the seasons window, readings and graphs share the right part in halves.
TEST(WindowsTile, PlacesSitesReadingsAndGraphs) {
    struct Case {
        const char* what;
        // Filled in order: width, height, monitor count, window state, left, the primary's right
        // edge, and the bottom of the seasons window.
        TileInput in;
        std::int32_t xsplit;
        TwipRect sites, readings, graphs;
    };
    // Cases worth knowing: an odd width gives its spare twip to the right side (4500 + 4501). From
    // left of the primary, 19200 + 3000 = 22200 passes the width of 20000, so the right-hand
    // windows get width 0, not -2200. Minimised, the left of 2000 and edge of 5000 are ignored, or
    // the split would be 3000.
    const Case cases[] = {
        {"one monitor",
         {10000, 6000, 1, vbNormal, 0, 0, 1500},
         5000,
         {0, 1500, 5000, 4500},
         {5000, 0, 5000, 3000},
         {5000, 3000, 5000, 3000}},
        {"the documented figures",
         {12000, 8000, 1, vbNormal, 0, 0, 2000},
         6000,
         {0, 2000, 6000, 6000},
         {6000, 0, 6000, 4000},
         {6000, 4000, 6000, 4000}},
        {"odd width",
         {9001, 6000, 1, vbNormal, 0, 0, 0},
         4500,
         {0, 0, 4500, 6000},
         {4500, 0, 4501, 3000},
         {4500, 3000, 4501, 3000}},
        {"over the primary's right edge",
         {40000, 6000, 2, vbNormal, 2000, 30000, 0},
         28000,
         {0, 0, 28000, 6000},
         {28000, 0, 12000, 3000},
         {28000, 3000, 12000, 3000}},
        {"two monitors",
         {30000, 6000, 2, vbNormal, 5000, 28800, 0},
         23800,
         {0, 0, 23800, 6000},
         {23800, 0, 6200, 3000},
         {23800, 3000, 6200, 3000}},
        {"from left of the primary",
         {20000, 6000, 2, vbNormal, -3000, 19200, 0},
         22200,
         {0, 0, 22200, 6000},
         {22200, 0, 0, 3000},
         {22200, 3000, 0, 3000}},
        {"wholly on the primary",
         {10000, 6000, 2, vbNormal, 1000, 28800, 0},
         5000,
         {0, 0, 5000, 6000},
         {5000, 0, 5000, 3000},
         {5000, 3000, 5000, 3000}},
        {"minimised",
         {10000, 6000, 2, vbMinimized, 2000, 5000, 0},
         5000,
         {0, 0, 5000, 6000},
         {5000, 0, 5000, 3000},
         {5000, 3000, 5000, 3000}},
        // The seasons window reaching below the area leaves the sites window
        // no height; the others are still placed.
        {"seasons below the area",
         {10000, 6000, 1, vbNormal, 0, 0, 7000},
         5000,
         {0, 7000, 5000, 0},
         {5000, 0, 5000, 3000},
         {5000, 3000, 5000, 3000}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since every case fails on the same source lines.
        SCOPED_TRACE(c.what);
        const TileLayout t = WindowsTile(c.in);
        EXPECT_EQ(t.xsplit, c.xsplit);
        EXPECT_EQ(t.sites, c.sites);
        EXPECT_EQ(t.readings, c.readings);
        EXPECT_EQ(t.graphs, c.graphs);
    }
}

// The last window takes what division leaves over: 1000 / 3 is 333, so the third is 334 wide and
// ends exactly at 1000. True places the windows side by side, false one below another.
TEST(WindowsTile, EvenTilingLeavesNoGap) {
    const auto side = TileEvenly(3, 1000, 600, true);
    ASSERT_EQ(side.size(), 3u);
    EXPECT_EQ(side[1], (TwipRect{333, 0, 333, 600}));
    EXPECT_EQ(side[2], (TwipRect{666, 0, 334, 600}));
    EXPECT_EQ(TileEvenly(2, 1000, 600, false)[1], (TwipRect{0, 300, 1000, 300}));
    EXPECT_TRUE(TileEvenly(0, 1000, 600, true).empty());
}

// Windows with a least extent along the split: those that need more than an
// even share keep it, the others share the rest; with too little room each
// keeps its least, one after another past the far edge, none over another.
TEST(WindowsTile, EvenTilingHonoursEachWindowsLeast) {
    // In "one large", 350 is above the even share of 200, so it is kept and the other two get (600
    // - 350) / 2 = 125. With too little room, a window with no least gets the plain share, 600 / 4
    // = 150.
    const struct {
        const char* what;
        std::vector<std::int32_t> least;
        std::vector<std::pair<std::int32_t, std::int32_t>> expected;  // from, size
    } cases[] = {
        {"no least", {0, 0, 0}, {{0, 200}, {200, 200}, {400, 200}}},
        {"one large", {0, 350, 0}, {{0, 125}, {125, 350}, {475, 125}}},
        {"a large one makes a second need its least", {100, 400, 0}, {{0, 100}, {100, 400}, {500, 100}}},
        {"least exactly the area", {300, 300}, {{0, 300}, {300, 300}}},
        {"too little room", {200, 100, 200, 400}, {{0, 200}, {200, 100}, {300, 200}, {500, 400}}},
        {"too little room, one with no least takes a share",
         {300, 0, 300, 550},
         {{0, 300}, {300, 150}, {450, 300}, {750, 550}}},
        {"too little room, two near the area each", {590, 580, 100}, {{0, 590}, {590, 580}, {1170, 100}}},
        {"one larger than the area", {900}, {{0, 600}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.least.size());
        // One table serves both directions: the split extent is 600 and the other 1000 each time,
        // so only the coordinates change places.
        const auto down = TileEvenly(n, 1000, 600, false, c.least);
        const auto across = TileEvenly(n, 600, 1000, true, c.least);
        ASSERT_EQ(down.size(), c.expected.size());
        for (std::size_t i = 0; i < down.size(); ++i) {
            EXPECT_EQ(down[i], (TwipRect{0, c.expected[i].first, 1000, c.expected[i].second})) << i;
            EXPECT_EQ(across[i], (TwipRect{c.expected[i].first, 0, c.expected[i].second, 1000})) << i;
        }
    }
}

// Back to front, a step apart, all of one size; past two thirds of the
// height in steps the cascade starts again at the corner.
TEST(WindowsTile, CascadeStepsEachWindowAndStartsAgainAtTheCorner) {
    struct Case {
        const char* what;
        int count;
        std::int32_t width, height, step;
        std::vector<TwipRect> places;
    };
    // The common size is the area less all the steps used. Three windows take two steps, giving
    // 900 - 40 by 600 - 40; seven use the full five, giving 400 - 100 by 300 - 100. At 50 high, 50
    // / 60 allows no step, so both windows fill the area.
    const Case cases[] = {
        {"none", 0, 900, 600, 20, {}},
        {"one fills the area", 1, 900, 600, 20, {{0, 0, 900, 600}}},
        {"three", 3, 900, 600, 20, {{0, 0, 860, 560}, {20, 20, 860, 560}, {40, 40, 860, 560}}},
        // 300 high: at most 300 / 60 = 5 steps, so the seventh window starts again.
        {"more than the steps",
         7,
         400,
         300,
         20,
         {{0, 0, 300, 200},
          {20, 20, 300, 200},
          {40, 40, 300, 200},
          {60, 60, 300, 200},
          {80, 80, 300, 200},
          {100, 100, 300, 200},
          {0, 0, 300, 200}}},
        {"an area too low for a step", 2, 400, 50, 20, {{0, 0, 400, 50}, {0, 0, 400, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CascadeEvenly(c.count, c.width, c.height, c.step), c.places);
    }
}

class WindowMenu : public test::ProgramTest {
protected:
    void SetUp() override {
        ResetMonitorsForTests();
        // At 15 twips a pixel the expected figures are fixed, whatever screen the tests run on.
        SetTwipsPerPixel(15, 15);
        ChildWindows().mainForm = [this] { return &rig.view.form; };
    }
    void TearDown() override { ResetMonitorsForTests(); }
    // Must stay declared before the children, which are built on its log.
    MainWindowRig rig;
    test::FakeChildren children{rig.log};
};

// The form's 800x400 pixels are 12000x6000 twips, so the split is at 6000 and the right half
// divides at 3000. The hidden readings window keeps its empty place, and the graphs window stays
// in the lower half instead of growing into the gap.
TEST_F(WindowMenu, TileMovesOnlyTheShownWindows) {
    program.TraceEverything();
    SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1920, 1080}}; });
    rig.view.form.inner = {800, 400};
    auto& seasons = children.Make("frm_Seasons", kWindowSeasons);
    seasons.place = {0, 0, 3000, 1500};
    auto& sites = children.Make("frm_Sites2", kWindowSites);
    auto& readings = children.Make("Frm_Readings", kWindowReadings);
    readings.Hide();
    auto& graphs = children.Make("frm_Graphs", kWindowGraphs);
    rig.logic.mnu_Window_Click(1);
    EXPECT_EQ(sites.place, (TwipRect{0, 1500, 6000, 4500}));
    EXPECT_EQ(readings.place, TwipRect{});
    EXPECT_EQ(graphs.place, (TwipRect{6000, 3000, 6000, 3000}));
    EXPECT_EQ(seasons.place, (TwipRect{0, 0, 3000, 1500}));
    EXPECT_TRUE(program.Traced("MDI", "--left=0:width=12000:xsplit=6000:top=0:height=6000:ysplit=3000:MonitorCount=1"));
}

// The right edge of the second monitor is 3200, so the form must span both before the split is
// worked out. Half of that width would be 24000 twips; the expected 28800 shows that the monitor's
// edge was used.
TEST_F(WindowMenu, AMaximisedWindowOverTwoMonitorsIsStretchedFirst) {
    SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}; });
    rig.view.form.state = vbMaximized;
    rig.view.form.borderWidth = 0;
    auto& sites = children.Make("frm_Sites2", kWindowSites);
    rig.logic.WindowsTile();
    EXPECT_EQ(rig.view.form.state, vbNormal);
    EXPECT_EQ(rig.view.form.placement, (PixelRect{0, 0, 3200, 972}));
    // The split falls on the primary monitor's right edge.
    EXPECT_EQ(sites.place.width, 1920 * 15);
}

// Item 1 is the program's own tiling, so it is left out here; the other three are passed on to the
// view, in the order logged.
TEST_F(WindowMenu, ThePlatformsArrangements) {
    rig.logic.mnu_Window_Click(0);
    rig.logic.mnu_Window_Click(2);
    rig.logic.mnu_Window_Click(3);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"Cascade", "TileVertical", "TileHorizontal"}));
    // Set after the log is compared, so the failing call has no part in that check. The error must
    // end in a message naming the handler and the item's index, not escape from the click.
    rig.view.failing = {"Cascade"};
    rig.logic.mnu_Window_Click(0);
    EXPECT_TRUE(program.Shown("MDI:mnu_Window_Click:0"));
}

}  // namespace
}  // namespace terva

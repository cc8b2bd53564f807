/*
 * Saves and loads window places through the local settings, using fake forms and a made-up monitor
 * list, so no real screen is needed. UseMonitors replaces the list and enumerates it again; the
 * resulting count picks the settings keys, so it has to run before the save or load it should
 * affect. A load reads the keys of one section, then moves the form and sets its state, which the
 * tests compare. Errors inside these calls arrive as recorded message boxes, not as exceptions.
 * The closing FitFrameIntoScreen test passes everything as arguments and uses no fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/settings/settings.h"
#include "runtime/settings/window_state.h"
#include "runtime/system/monitors.h"
#include "support/fake_forms.h"
#include "support/test_program.h"

namespace terva {
namespace {

using ::testing::HasSubstr;

class WindowStateTest : public test::ProgramTest {
protected:
    // The monitor source reads the screens member when it is called, so later tests only assign a
    // new list and enumerate again. The parent's inner size differs from its placement on purpose:
    // children are measured against 1000 x 600, and using the outer 1024 x 700 would give other
    // numbers.
    void SetUp() override {
        ResetMonitorsForTests();
        SetMonitorSource([this] { return screens; });
        UseMonitors({{0, 0, 1920, 1080}});
        parent.mainWindow = true;
        parent.placement = {0, 0, 1024, 700};
        parent.inner = {1000, 600};
        child.mdiChild = true;
    }
    void TearDown() override { ResetMonitorsForTests(); }

    // A MonitorRect holds edges (left, top, right, bottom), while a PixelRect holds left, top,
    // width and height. So {1920, 0, 3200, 1024} is a monitor 1280 wide. The argument 3 asks for
    // pixels.
    void UseMonitors(std::vector<MonitorRect> list) {
        screens = std::move(list);
        InitialiseMonitors(3);
    }
    // An absent key reads as empty text, which lets a test show that something was not written.
    static std::string Key(const std::string& section, const std::string& key) {
        return GetLocalSetting(section, key, "").ToText();
    }

    std::vector<MonitorRect> screens;
    test::FakeForm parent;
    test::FakeForm child;
};

TEST_F(WindowStateTest, ChildRoundTripsWithOneAndTwoMonitorsUnderTheirOwnKeys) {
    child.placement = {40, 30, 500, 400};
    WindowSaveState(child, "SEASONS");
    EXPECT_EQ(Key("SEASONS", "WindowState"), "0");
    EXPECT_EQ(Key("SEASONS", "WindowLeft"), "40");
    EXPECT_EQ(Key("SEASONS", "WindowHeight"), "400");

    // A second monitor makes saves go to keys ending in _2.
    UseMonitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    child.placement = {70, 60, 450, 350};
    WindowSaveState(child, "SEASONS");
    EXPECT_EQ(Key("SEASONS", "WindowLeft_2"), "70");
    // The one-monitor place must survive a save made with two monitors, otherwise plugging in a
    // screen would lose it.
    EXPECT_EQ(Key("SEASONS", "WindowLeft"), "40");

    // A new form, so the place can only come from the settings. The zero default sizes play no
    // part because a size was saved.
    test::FakeForm reopened;
    reopened.mdiChild = true;
    WindowLoadState(parent, reopened, "SEASONS", 0, 0, 0);
    EXPECT_EQ(reopened.placement, (PixelRect{70, 60, 450, 350}));

    // Back to one monitor: the one-monitor keys again.
    UseMonitors({{0, 0, 1920, 1080}});
    WindowLoadState(parent, reopened, "SEASONS", 0, 0, 0);
    EXPECT_EQ(reopened.placement, (PixelRect{40, 30, 500, 400}));
    EXPECT_EQ(reopened.state, vbNormal);
}

// Without a default size the child takes 90 % of the area, 5 % in: 1000 x 600 gives 900 x 540 at
// 50, 30. With a size, 0 and 9 centre it, as in (1000 - 400) / 2 = 300. Values 1 to 8 run
// clockwise round the edges from the top right corner to the top centre, so 1 gives left 1000 -
// 400 = 600 and top 0.
TEST_F(WindowStateTest, ChildDefaultsFillCentreAndDock) {
    struct Case {
        std::int32_t widthTwips;
        std::int32_t heightTwips;
        std::int16_t orientate;
        PixelRect expected;
    };
    // Child area 1000 x 600; 6000 x 3000 twips are 400 x 200 pixels.
    const Case cases[] = {
        {0, 0, 0, {50, 30, 900, 540}},
        {6000, 3000, 0, {300, 200, 400, 200}},
        {6000, 3000, 1, {600, 0, 400, 200}},
        {6000, 3000, 2, {600, 200, 400, 200}},
        {6000, 3000, 3, {600, 400, 400, 200}},
        {6000, 3000, 4, {300, 400, 400, 200}},
        {6000, 3000, 5, {0, 400, 400, 200}},
        {6000, 3000, 6, {0, 200, 400, 200}},
        {6000, 3000, 7, {0, 0, 400, 200}},
        {6000, 3000, 8, {300, 0, 400, 200}},
        {6000, 3000, 9, {300, 200, 400, 200}},
        // Wider than the area: centring gives a negative left, which becomes 0.
        {18000, 3000, 0, {0, 200, 1200, 200}},
    };
    // Nothing is saved under this section, so each pass takes the default path, and a new form
    // keeps one case from affecting the next.
    for (const Case& c : cases) {
        test::FakeForm window;
        window.mdiChild = true;
        WindowLoadState(parent, window, "Sites", c.widthTwips, c.heightTwips, c.orientate);
        EXPECT_EQ(window.placement, c.expected) << "orientate " << c.orientate << " width " << c.widthTwips;
        EXPECT_EQ(window.state, vbNormal);
    }
}

// Saved minimised (or garbage) a child opens maximised where it is; saved
// maximised it opens maximised over its saved normal place, the size it
// comes back to when restored.
TEST_F(WindowStateTest, SavedMinimisedOrMaximisedChildOpensMaximised) {
    for (const char* state : {"1", "2", "7"}) {
        SaveLocalSetting("Graphs", "WindowState", state);
        // The left position is stored for all three states, but only state 2 may use it. For 1 and
        // 7 it shows that a saved position is ignored.
        SaveLocalSetting("Graphs", "WindowLeft", "333");
        test::FakeForm window;
        window.mdiChild = true;
        const PixelRect before = window.placement;
        WindowLoadState(parent, window, "Graphs", 0, 0, 0);
        EXPECT_EQ(window.state, vbMaximized) << state;
        if (std::string(state) == "2") {
            EXPECT_EQ(window.placement.left, 333) << state;
        } else {
            EXPECT_EQ(window.placement, before) << state;
        }
    }
}

// A maximised form's placement is the filled area, not the size to restore. Writing it would
// replace the saved width of 500 with 1000, so a save in this state must leave the position keys
// alone.
TEST_F(WindowStateTest, MaximisedChildSavesOnlyItsState) {
    child.placement = {40, 30, 500, 400};
    WindowSaveState(child, "Summary");
    child.state = vbMaximized;
    child.placement = {0, 0, 1000, 600};
    WindowSaveState(child, "Summary");
    EXPECT_EQ(Key("Summary", "WindowState"), "2");
    EXPECT_EQ(Key("Summary", "WindowWidth"), "500");
}

// WindowCheckPosition turns a top of -50 into 30, not 0, so the 0 expected here shows that a load
// raises negative values to zero before any such check sees them.
TEST_F(WindowStateTest, NegativeSavedPositionIsAppliedAsZero) {
    SaveLocalSetting("COMMENTS", "WindowLeft", "-40");
    SaveLocalSetting("COMMENTS", "WindowTop", "-7");
    SaveLocalSetting("COMMENTS", "WindowWidth", "300");
    SaveLocalSetting("COMMENTS", "WindowHeight", "200");
    WindowLoadState(parent, child, "COMMENTS", 0, 0, 0);
    EXPECT_EQ(child.placement, (PixelRect{0, 0, 300, 200}));
}

// Text that is no number counts as 0 without a message, whereas a missing key takes its default:
// WindowTop is not saved here and becomes 30, which is 5 % of 600.
TEST_F(WindowStateTest, NonNumericPositionReadsAsZero) {
    SaveLocalSetting("COMMENTS", "WindowLeft", "left");
    SaveLocalSetting("COMMENTS", "WindowWidth", "300");
    SaveLocalSetting("COMMENTS", "WindowHeight", "200");
    WindowLoadState(parent, child, "COMMENTS", 0, 0, 0);
    // Width 300 at left 0 still reaches past 5 % of the area: no move.
    EXPECT_EQ(child.placement, (PixelRect{0, 30, 300, 200}));
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Each limit works on its own and the size is kept. A left beyond 900 becomes 900 and a top beyond
// 570 becomes 570. A window 40 wide at left 0 ends at 40, short of 50, so it moves to left 10. A
// top of -50 goes to 30. Exactly 900, 570 is still allowed and stays.
TEST_F(WindowStateTest, CheckPositionPullsBackAChildOffItsArea) {
    struct Case {
        PixelRect saved;
        PixelRect expected;
    };
    // Child area 1000 x 600: 90 % of the width is 900, 5 % is 50; 95 % of the
    // height is 570, 5 % is 30.
    const Case cases[] = {
        {{950, 100, 300, 200}, {900, 100, 300, 200}},   {{0, 100, 40, 200}, {10, 100, 40, 200}},
        {{100, 580, 300, 200}, {100, 570, 300, 200}},   {{100, -50, 300, 200}, {100, 30, 300, 200}},
        {{5000, 5000, 300, 200}, {900, 570, 300, 200}}, {{900, 570, 300, 200}, {900, 570, 300, 200}},
    };
    for (const Case& c : cases) {
        child.placement = c.saved;
        child.state = vbNormal;
        WindowCheckPosition(parent, child);
        EXPECT_EQ(child.placement, c.expected) << c.saved.left << "," << c.saved.top;
    }
    // Maximised or minimised windows stay where they are.
    for (int state : {vbMinimized, vbMaximized}) {
        // The placement would break both limits in the normal state, so an unchanged result can
        // only come from the state.
        child.state = state;
        child.placement = {5000, -50, 300, 200};
        WindowCheckPosition(parent, child);
        EXPECT_EQ(child.placement, (PixelRect{5000, -50, 300, 200}));
    }
}

// A load finishes with the same limits as WindowCheckPosition, so a place saved on a larger area
// still opens within reach: 4000, 3000 becomes 900, 570.
TEST_F(WindowStateTest, SavedChildOffTheAreaIsPulledBackOnLoad) {
    SaveLocalSetting("READINGS", "WindowLeft", "4000");
    SaveLocalSetting("READINGS", "WindowTop", "3000");
    SaveLocalSetting("READINGS", "WindowWidth", "300");
    SaveLocalSetting("READINGS", "WindowHeight", "200");
    WindowLoadState(parent, child, "READINGS", 0, 0, 0);
    EXPECT_EQ(child.placement, (PixelRect{900, 570, 300, 200}));
}

// A form that is no MDI child is measured against all monitors together, here 1280 + 1920 = 3200
// wide and 1080 high, and the parent's inner size is not used. At -2000 a width of 400 ends at
// -1600, short of 160, so left becomes 160 - 400 = -240. The far limits are 90 % of 3200 = 2880
// and 95 % of 1080 = 1026.
TEST_F(WindowStateTest, TopLevelWindowIsCheckedAgainstTheVirtualScreen) {
    UseMonitors({{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}});
    test::FakeForm window;
    window.placement = {-2000, 100, 400, 300};
    WindowCheckPosition(parent, window);
    // Virtual screen 3200 wide: 5 % is 160, so the right edge goes there.
    EXPECT_EQ(window.placement, (PixelRect{-240, 100, 400, 300}));
    window.placement = {3100, 1200, 400, 300};
    WindowCheckPosition(parent, window);
    EXPECT_EQ(window.placement, (PixelRect{2880, 1026, 400, 300}));
}

// Before enumeration the extents read as 0. Limits worked out from them would all be 0 and drag
// the window to the corner, so the check has to leave it alone, and quietly.
TEST_F(WindowStateTest, NothingIsMovedBeforeTheMonitorsAreKnown) {
    ResetMonitorsForTests();
    test::FakeForm window;
    window.placement = {300, 200, 400, 300};
    WindowCheckPosition(parent, window);
    EXPECT_EQ(window.placement, (PixelRect{300, 200, 400, 300}));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(WindowStateTest, MainWindowOpensMaximisedUnlessSavedNormal) {
    test::FakeForm main;
    main.mainWindow = true;
    // No settings exist yet, so this covers a first start.
    MDIWindowLoadState(main, "MDITerva");
    EXPECT_EQ(main.state, vbMaximized);
    // Placed first where a restore brings it: 90 % of the virtual screen, 5 % in.
    EXPECT_EQ(main.placement, (PixelRect{96, 54, 1728, 972}));

    SaveLocalSetting("MDITerva", "WindowState", "1");
    // Put back to normal so that the next check sees the state set by the second load, not one
    // left from the first.
    main.state = vbNormal;
    MDIWindowLoadState(main, "MDITerva");
    EXPECT_EQ(main.state, vbMaximized);

    // Normal without a position: 90 % of the virtual screen, 5 % in.
    SaveLocalSetting("MDITerva", "WindowState", "0");
    MDIWindowLoadState(main, "MDITerva");
    EXPECT_EQ(main.state, vbNormal);
    EXPECT_EQ(main.placement, (PixelRect{96, 54, 1728, 972}));
}

TEST_F(WindowStateTest, MainWindowRoundTripsWithOneAndTwoMonitors) {
    test::FakeForm main;
    main.mainWindow = true;
    // The negative left is saved as it is; only the load raises it to 0.
    main.placement = {-300, 40, 800, 600};
    MDIWindowSaveState(main, "MDITerva");
    UseMonitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    main.placement = {2000, 50, 900, 700};
    MDIWindowSaveState(main, "MDITerva");
    // Saving again while maximised changes the state key alone, so WindowLeft_2 keeps 2000 from
    // the normal save before it.
    main.state = vbMaximized;
    MDIWindowSaveState(main, "MDITerva");
    EXPECT_EQ(Key("MDITerva", "WindowState_2"), "2");
    EXPECT_EQ(Key("MDITerva", "WindowLeft_2"), "2000");

    test::FakeForm reopened;
    MDIWindowLoadState(reopened, "MDITerva");
    EXPECT_EQ(reopened.state, vbMaximized);

    // With one monitor the keys without a suffix apply again. They still say normal, so the load
    // must also undo the maximised state that the form has from the previous step.
    UseMonitors({{0, 0, 1920, 1080}});
    MDIWindowLoadState(reopened, "MDITerva");
    EXPECT_EQ(reopened.state, vbNormal);
    // Saved left of the primary monitor: it opens at its left edge; no fitting.
    EXPECT_EQ(reopened.placement, (PixelRect{0, 40, 800, 600}));
}

// Entry 0 describes all monitors together, from -1280 to 1920, hence 3200 wide; entries 1 and 2
// are the single monitors. These keys number the monitors and take no suffix for the count. The
// table ends at the count, so no entry 3 appears.
TEST_F(WindowStateTest, MainWindowSaveWritesTheMonitorTable) {
    UseMonitors({{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}});
    test::FakeForm main;
    main.state = vbMaximized;
    MDIWindowSaveState(main, "MDITerva");
    EXPECT_EQ(Key("MDITerva", "Monitor_0"), "3200*1080px");
    EXPECT_EQ(Key("MDITerva", "MonitorLeft_0"), "-1280");
    EXPECT_EQ(Key("MDITerva", "Monitor_1"), "1920*1080px");
    EXPECT_EQ(Key("MDITerva", "Monitor_2"), "1280*1024px");
    EXPECT_EQ(Key("MDITerva", "MonitorRight_2"), "0");
    EXPECT_EQ(Key("MDITerva", "MonitorBottom_2"), "1024");
    EXPECT_EQ(Key("MDITerva", "Monitor_3"), "");
}

TEST_F(WindowStateTest, FailuresAreReportedWithTheSection) {
    // The fake form now fails when moved. The load has to catch that and name itself and the
    // section in its message, since the caller gets no exception.
    child.failMove = true;
    WindowLoadState(parent, child, "SCHEDULE", 0, 0, 0);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("MMessages:WindowLoadState:SCHEDULE"));

    // A state beyond 16 bits is reported, not applied.
    SaveLocalSetting("GPTFile", "WindowState", "70000");
    test::FakeForm window;
    window.mdiChild = true;
    WindowLoadState(parent, window, "GPTFile", 0, 0, 0);
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_THAT(program.Messages().shown[1].text, HasSubstr("Overflow"));
    // The state is converted before anything is moved: 70000 exceeds 32767, the load stops there
    // and the form is left untouched.
    EXPECT_EQ(window.moves, 0);
}

// The form is shown first and raised last, with the position check as part of the same call: left
// 5000 comes back to 900. The result stays true when only the move fails, because the check
// handles its own error.
TEST_F(WindowStateTest, ShowAndBringToFrontShowsChecksAndRaises) {
    child.placement = {5000, 100, 300, 200};
    EXPECT_TRUE(WindowShowAndBringToFront(parent, child));
    EXPECT_EQ(child.calls, (std::vector<std::string>{"show", "front"}));
    EXPECT_EQ(child.placement.left, 900);

    child.failMove = true;
    child.placement = {5000, 100, 300, 200};
    // The check reports its own failure; the window still comes to the front.
    EXPECT_TRUE(WindowShowAndBringToFront(parent, child));
    EXPECT_THAT(program.Messages().shown.at(0).text, HasSubstr("MMessages:WindowCheckPosition()"));
}

TEST_F(WindowStateTest, TraceLinesNameTheOperationAndSuffix) {
    // Tracing must be on before the calls whose lines are looked for. Two monitors are used so
    // that the save has a suffix to report.
    program.TraceEverything();
    UseMonitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    child.placement = {950, 100, 300, 200};
    WindowCheckPosition(parent, child);
    const auto& lines = program.Trace().lines;
    // Searches within the lines, because each one begins with a prefix ahead of the traced text.
    auto has = [&](const std::string& text) {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("WindowCheckPosition():left=950:width=300:top=100:height200:state=0"));
    EXPECT_TRUE(has("WindowCheckPosition():left too high, so left=900"));
    EXPECT_TRUE(has("/WindowCheckPosition():move=True"));
    WindowSaveState(child, "SEASONS");
    EXPECT_TRUE(has(":suffix=_2"));
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// Centring uses the parent's own offset: 100 + (1000 - 400) / 2 = 400 and 50 + (700 - 300) / 2 =
// 250. A frame past the right edge moves to 1280 - 400 = 880. Height is cut to the screen's 800,
// but the minimum wins over the screen: with 850 the top stays at 0 and the last 50 pixels hang
// below.
TEST(FitFrameIntoScreenTest, AFrameOpensOverItsParentAndWhollyOnTheScreen) {
    const PixelRect screen{0, 0, 1280, 800};
    const PixelRect parent{100, 50, 1000, 700};
    struct Case {
        const char* what;
        PixelRect frame;
        std::int32_t minWidth, minHeight;
        bool centre;
        PixelRect placed;
    } cases[] = {
        {"centred over the parent", {0, 0, 400, 300}, 100, 100, true, {400, 250, 400, 300}},
        {"a saved place is kept", {30, 40, 400, 300}, 100, 100, false, {30, 40, 400, 300}},
        {"a title bar above the screen comes down", {200, -20, 400, 300}, 100, 100, false, {200, 0, 400, 300}},
        {"off the right edge comes back", {1100, 100, 400, 300}, 100, 100, false, {880, 100, 400, 300}},
        {"taller than the screen shrinks to it", {0, 0, 600, 900}, 100, 500, true, {300, 0, 600, 800}},
        {"never below its minimum: the title bar stays in sight", {0, 0, 600, 900}, 100, 850, true, {300, 0, 600, 850}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitFrameIntoScreen(c.frame, parent, screen, c.minWidth, c.minHeight, c.centre), c.placed) << c.what;
    }
    // Nothing to fit into: the frame stays.
    EXPECT_EQ(FitFrameIntoScreen({5, 6, 7, 8}, parent, {}, 1, 1, true), (PixelRect{5, 6, 7, 8}));
}

}  // namespace
}  // namespace terva

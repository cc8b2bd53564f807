// The Readings and Graphs menus and their pop-ups: what each item calls, the
// graph options and ticks it sets, and what a failed step leaves undone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "options/graph_options.h"
#include "support/fake_forms.h"
#include "support/test_program.h"
#include "windows/readings_graphs_menus.h"

namespace terva {
namespace {

using test::FakeMenuArray;
using Lines = std::vector<std::string>;

// One object stands in for the menu target, the readings window and the graph window. All their
// calls land in a single log, so a test can check the order of steps across the three interfaces
// and not just within one.
class RecordingTarget : public IReadingsGraphsTarget, public IReadingsWindowCommands, public IGraphsWindowCommands {
public:
    void ShowInFront(std::string_view w) override { Log("front " + std::string(w)); }
    // The line is logged before the error is raised, so a failed dialog still leaves its "modal"
    // entry. The failure test relies on this: that entry must be there and nothing may follow it.
    void ShowModal(std::string_view w) override {
        Log("modal " + std::string(w));
        if (modalFails) Raise(vberr::InvalidCall, "The window is not available");
    }
    void RefreshReadings(const std::string& r) override { Log("readings " + r); }
    void RefreshGraphs(const std::string& r) override { Log("graphs " + r); }
    void UpdateReadings() override { Log("update"); }
    void SortReadings(const std::string& f) override { Log("sort " + f); }
    void ClearColumnPopulated() override { Log("unpopulate"); }
    // The user declines: nothing is copied.
    void CopyToFixed(long column, const std::string& name) override {
        // The log holds the column number alone. The name is kept apart in names, so tables can
        // compare whole log lines while the wording of the name is checked by substring.
        Log("copy " + std::to_string(column));
        names.push_back(name);
    }
    void CalculateEffectiveFromMenu(int method, int row) override {
        Log("effective " + std::to_string(method) + " " + std::to_string(row));
    }
    void DoProfileSelect(int which) override { Log("select " + std::to_string(which)); }
    void DeSelectAllColumns() override { Log("deselect all"); }
    void SetDisplayMode(int mode) override { Log("display " + std::to_string(mode)); }
    void SetIrrigationDisplayUnits(int units) override { Log("irrigation units " + std::to_string(units)); }
    // Writes down the captions of the ticked rows as they stand at the moment of the call, each
    // followed by a semicolon. RZ1 and Rain ticked gives "selected rows RZ1;Rain;", and no tick
    // gives "selected rows " with its trailing space.
    void GetSelectedMenu(IMenuArray& rows) override {
        std::string ticked;
        // UBound is the last valid index and not a count, hence the <= in the loop.
        for (int i = 0; i <= rows.UBound(); ++i)
            if (rows.Checked(i)) ticked += rows.Caption(i) + ";";
        Log("selected rows " + ticked);
    }
    void SaveGraphOptions() override { Log("save graph options"); }
    // A null pointer stands for a closed window. Clearing readingsOpen or graphsOpen is how a test
    // takes away the window a command needs.
    IReadingsWindowCommands* ReadingsWindow() override { return readingsOpen ? this : nullptr; }
    IGraphsWindowCommands* GraphsWindow() override { return graphsOpen ? this : nullptr; }
    // The fixed row 7 is what turns up as the second number in "effective 2 7", showing that the
    // readings menus pass the current row on.
    int CurrentRow() override { return 7; }
    void Controls_Load() override { Log("controls load"); }
    void MyRefresh2(const std::string& caller, int action) override {
        Log("refresh2 " + caller + " " + std::to_string(action));
    }
    void ZoomOut() override { Log("zoom out"); }

    void Log(std::string line) { log.push_back(std::move(line)); }
    Lines log;
    std::vector<std::string> names;
    bool modalFails = false;
    bool readingsOpen = true;
    bool graphsOpen = true;
};

class ReadingsGraphsMenusTest : public test::ProgramTest {
protected:
    // The graph options and the window arguments are reached through free functions, not through
    // the menus object, so they would carry over from one test to the next. The start is mode 2
    // with rows and columns 0. The graph choices test also calls this between its cases.
    void SetUp() override {
        GOptions().SetGraphMode(2);
        GOptions().SetPlotWhichRows(0);
        GOptions().SetPlotWhichColumns(0);
        MenuWindowArgumentsOf() = {};
    }
    // Hands over the lines logged so far and leaves the log empty, so each check covers just the
    // steps since the last one.
    Lines Take() { return std::exchange(target.log, {}); }
    // The target has to be declared before menus, because members are initialised in declaration
    // order and menus is built from it.
    RecordingTarget target;
    ReadingsGraphsMenus menus{target};
    // The array handed to Command in the table test, with places 0 to 3. Tests that look at ticks,
    // captions or tags build arrays of their own.
    FakeMenuArray items{4};
};

TEST_F(ReadingsGraphsMenusTest, EachItemCallsItsCommand) {
    struct Case {
        const char* array;
        int index;
        Lines expected;
    };
    // Each row gives the full log in order: the dialog comes first, then the refreshes that show
    // its result. An empty list means the menu is known but the item does nothing. For the
    // effective gain items the index is the method; the second number is the current row 7 from
    // the readings menus, but -1 for rain and -2 for irrigation from the graph pop-up.
    const Case cases[] = {
        {"mnu_Readings", 0, {"front Frm_Readings"}},
        {"mnu_Readings", 3, {"modal Frm_DeleteColumns", "readings DeleteColumns", "refresh2 DeleteColumns 1"}},
        {"mnu_Readings", 4, {"modal Frm_InsertColumns", "readings AddColumn", "refresh2 AddColumn 1"}},
        {"mnu_Readings", 5, {"modal frm_Average", "readings ReadingsOptions", "refresh2 ReadingsOptions 1"}},
        {"mnu_Readings", 6, {"modal Frm_Predictions", "readings Predictions", "graphs Predictions"}},
        {"mnu_Readings", 13, {"update", "readings Update", "graphs Update"}},
        {"mnu_Readings", 14, {"modal frm_ReadingsOptions", "controls load", "readings ReadingsOptions"}},
        {"mnu_Readings", 1, {}},
        {"mnu_IrrigationDisplay", 3, {"irrigation units 3", "unpopulate", "readings Change in IrrigationUnits"}},
        {"mnu_Make", 1, {"copy -1", "readings Copy Refill"}},
        {"mnu_ReadingsEffectiveGain", 2, {"effective 2 7", "readings CalculateEffectiveRain"}},
        {"mnu_Graphs", 0, {"front frm_Graphs"}},
        {"mnu_Graphs", 5, {"modal frm_SelectRow", "graphs BackFromSelectRows"}},
        {"mnu_Graphs", 12, {"select 0", "refresh2 mnu_Graphs(Select) 1"}},
        {"mnu_Graphs", 13, {"deselect all", "refresh2 Mmu_Graphs()DeselectAllColumns 0"}},
        {"mnu_Graphs", 19, {"front Frm_Summary"}},
        {"mnu_Graphs", 20, {"front frm_Comments"}},
        {"mnu_Graphs", 23, {"modal Frm_GraphStyle"}},
        {"mnu_Graphs", 24, {"modal Frm_FieldLists"}},
        {"mnu_Graphs", 28, {"front frm_EditGPTFile"}},
        {"mnu_GraphOptions", 0, {"modal frm_GraphGlobalOptions"}},
        {"mnu_GraphOptions", 1, {"modal Frm_GraphOptions"}},
        {"Mnu_GraphMake", 0, {"copy -2", "graphs MakeFull"}},
        {"mnu_ReadingsPopUp", 1, {"select 0", "refresh2 ReadingsPopUp 0"}},
        {"mnu_ReadingsPopUp", 7, {"modal Frm_DeleteColumns", "readings DeleteColumns", "refresh2 DeleteColumns 1"}},
        {"mnu_ReadingsPopUp", 10, {"update", "readings Update", "graphs Update"}},
        {"mnu_ReadingsPopUpMake", 0, {"copy -2", "readings Copy full"}},
        {"mnu_ReadingsPopUpMake", 1, {"copy -1", "readings Copy refill"}},
        {"mnu_ReadingsPopUpEffective", 0, {"effective 0 7", "readings ReadingsPopUpEffective"}},
        {"mnu_GraphPopUp", 1, {"select 0", "refresh2 mnu_GraphPopUp(Select) 1"}},
        {"mnu_GraphPopUp", 7, {"copy 0", "graphs MakePWP"}},
        {"mnu_GraphPopUp", 9, {"zoom out"}},
        {"mnu_GraphPopUp", 3, {}},
        {"mnu_GraphPopUpEffectiveRain", 1, {"effective 1 -1", "graphs GraphPopUpEffectiveRain()"}},
        {"mnu_GraphPopUpEffectiveIrrigation", 2, {"effective 2 -2", "graphs GraphPopUpEffectiveIrrigation()"}},
    };
    for (const Case& c : cases) {
        // Command answers whether it knows the menu name, not whether the item did something:
        // "mnu_Readings" with index 1 logs nothing and still gives true.
        EXPECT_TRUE(menus.Command(c.array, c.index, items)) << c.array;
        EXPECT_EQ(Take(), c.expected) << c.array << " " << c.index;
    }
    // A name that belongs to none of these menus gives false, which tells the caller the click was
    // not handled here.
    EXPECT_FALSE(menus.Command("mnu_Probe", 0, items));
    // Checked once after the whole table: a step that failed in one of the rows would have left a
    // message box behind.
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The items map to column numbers that do not follow the index: 0 gives -2 and 3 gives 0. Item 2
// copies nothing and refreshes nothing. The fake copies nothing either, yet the refresh still
// follows each copy call.
TEST_F(ReadingsGraphsMenusTest, MakeNamesTheColumnAndRefreshesEvenWhenDeclined) {
    menus.mnu_Make_Click(0);
    menus.mnu_Make_Click(2);
    menus.mnu_Make_Click(3);
    EXPECT_EQ(Take(), (Lines{"copy -2", "readings Copy full", "copy 0", "readings Copy PWP"}));
    // Must stop the test when it fails, since the next lines index into names. Two entries for
    // three clicks also confirms that item 2 asked for no copy.
    ASSERT_EQ(target.names.size(), 2u);
    EXPECT_THAT(target.names[0], ::testing::HasSubstr("Full Point"));
    EXPECT_THAT(target.names[1], ::testing::HasSubstr("Permanent Wilting Point"));
}

// Item 0 starts ticked, so the test sees the old tick removed as well as the new one set. The mode
// is set first, then the columns are marked as not populated, and the refresh comes last so that
// it works with both changes.
TEST_F(ReadingsGraphsMenusTest, DisplayModeTicksOnlyTheChosenItemAndRecomputesTheColumns) {
    FakeMenuArray display(6);
    display.items[0].checked = true;
    menus.mnu_Display_Click(display, 4);
    EXPECT_EQ(Take(), (Lines{"display 4", "unpopulate", "readings Change in DisplayMode"}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(display.items[static_cast<std::size_t>(i)].checked, i == 4) << i;
}

// The field to sort by is the caption of the clicked item, "Rain", and not its index. A changed
// caption would therefore change what SortReadings receives.
TEST_F(ReadingsGraphsMenusTest, SortUsesTheCaptionAndTicksIt) {
    FakeMenuArray sort(3);
    sort.items[0].checked = true;
    sort.items[2].caption = "Rain";
    menus.mnu_ReadingsSort_Click(sort, 2);
    EXPECT_EQ(Take(), (Lines{"sort Rain", "readings Sort"}));
    EXPECT_FALSE(sort.items[0].checked);
    EXPECT_TRUE(sort.items[2].checked);
}

TEST_F(ReadingsGraphsMenusTest, TimeAndDepthGraphChoicesSetTheGraphOptions) {
    // Tracing has to be on before the clicks, because the last check of this test looks for a
    // trace entry that one of them writes.
    program.TraceEverything();
    struct Case {
        const char* what;
        std::function<void()> click;
        int graphMode, plotWhichRows, plotWhichColumns;
        Lines expected;
    };
    // This array is shared by the row cases and is not reset between them. Rain starts ticked, the
    // "a row ticked" case adds RZ1, and the next case unticks both, so those two cases must stay
    // in this order.
    FakeMenuArray rows(3);
    rows.items[0].caption = "RZ1";
    rows.items[1].caption = "Rain";
    rows.items[1].checked = true;
    FakeMenuArray lists(3);
    // The three numbers are the graph mode and the row and column choice after the click. Choosing
    // rows moves the mode from 2 to 0, choosing profiles moves it to 1. A case that expects 2, 0,
    // 0 either changed nothing or, like "both graphs", asked for the starting mode, and then it
    // redraws without saving.
    const Case cases[] = {
        // Saved before the redraw, which takes the site's stored options
        // again: a site keeping its own graph options lost the choice.
        {"list at index 2",
         [&] { menus.mnu_Lists_Click(lists, 2); },
         0,
         2,
         0,
         {"save graph options", "graphs MenuLists"}},
        {"no rows", [&] { menus.mnu_WhichRows_Click(3); }, 0, 3, 0, {"save graph options", "graphs MenuWhichRows"}},
        {"the submenus themselves", [&] { menus.mnu_WhichRows_Click(1); }, 2, 0, 0, {}},
        {"a row ticked",
         [&] { menus.mnu_Rows_Click(rows, 0); },
         0,
         1,
         0,
         {"selected rows RZ1;Rain;", "save graph options", "graphs MenuRows"}},
        {"the last rows unticked",
         [&] {
             // The first click unticks RZ1 and leaves Rain; the second leaves no row ticked. The
             // row choice stays at 1 even then, and the options are saved and the graph redrawn
             // after each click.
             menus.mnu_Rows_Click(rows, 0);
             menus.mnu_Rows_Click(rows, 1);
         },
         0,
         1,
         0,
         {"selected rows Rain;", "save graph options", "graphs MenuRows", "selected rows ", "save graph options",
          "graphs MenuRows"}},
        {"latest profiles",
         [&] { menus.mnu_WhichProfiles_Click(2); },
         1,
         0,
         2,
         {"save graph options", "graphs MenuWhichProfiles"}},
        {"both graphs", [&] { menus.mnu_Graphs_Click(17); }, 2, 0, 0, {"graphs MenuBoth"}},
    };
    for (const Case& c : cases) {
        // Puts the options back to 2, 0, 0 before each click, so a value left by the previous case
        // cannot pass for the result of this one. The menu arrays keep their ticks.
        SetUp();
        c.click();
        EXPECT_EQ(GOptions().GraphMode(), c.graphMode) << c.what;
        EXPECT_EQ(GOptions().PlotWhichRows(), c.plotWhichRows) << c.what;
        EXPECT_EQ(GOptions().PlotWhichColumns(), c.plotWhichColumns) << c.what;
        EXPECT_EQ(Take(), c.expected) << c.what;
    }
    // An item plots the list whose ID it holds, not the list of its place:
    // they part once a list before it is deleted.
    lists.items[0].tag = "7";
    // The tag wins over the place: the item at index 0 holds "7", so list 7 is plotted. The item
    // at index 2 was given no tag in this test, and there the ID comes from the place, index 2
    // plus one, which is 3.
    menus.mnu_Lists_Click(lists, 0);
    EXPECT_EQ(GOptions().ListID(), 7);
    menus.mnu_Lists_Click(lists, 2);
    EXPECT_EQ(GOptions().ListID(), 3);
    // The value 3 was set by the "no rows" case earlier in the loop, so this checks that the
    // choice was traced under MDI at the time it was made.
    EXPECT_TRUE(program.Traced("MDI", "PlotWhichRows=3"));
}

TEST_F(ReadingsGraphsMenusTest, AlsoPlotTogglesStoresAndRedrawsWhilePlotModeOnlyToggles) {
    // SetUp does not set this option, so the test reads the starting value and works out the
    // expected ones from it. From 0 the two clicks give 1 and then 0.
    const int weather = GOptions().GraphOption(9);
    menus.mnu_AlsoPlot_Click(0);
    EXPECT_EQ(GOptions().GraphOption(9), weather == 0 ? 1 : 0);
    menus.mnu_AlsoPlot_Click(0);
    EXPECT_EQ(GOptions().GraphOption(9), weather == 0 ? 0 : 1);
    const int lastSeason = GOptions().GraphOption(8);
    menus.mnu_AlsoPlot_Click(1);
    EXPECT_NE(GOptions().GraphOption(8), lastSeason);
    // Three clicks give three pairs, each saving before redrawing. Both items refresh under the
    // same name, TimeLastYear, although item 0 flips option 9 and item 1 flips option 8.
    EXPECT_EQ(Take(), (Lines{"save graph options", "graphs TimeLastYear", "save graph options", "graphs TimeLastYear",
                             "save graph options", "graphs TimeLastYear"}));

    // The two options start at opposite values, so one click proves the change from 0 to 1 and the
    // other from 1 to 0. Neither saves or redraws, which is why the log must be empty.
    GOptions().SetErasePrevious(0);
    GOptions().SetShadePrevious(1);
    menus.mnu_PlotMode_Click(1);
    menus.mnu_PlotMode_Click(2);
    EXPECT_EQ(GOptions().ErasePrevious(), 1);
    EXPECT_EQ(GOptions().ShadePrevious(), 0);
    EXPECT_TRUE(Take().empty());
}

// The gain goes to the current site, and the readings and graph windows
// then show what was posted.
TEST_F(ReadingsGraphsMenusTest, PostGainFromTheReadingsPopUpIsForTheCurrentSite) {
    menus.mnu_ReadingsPopUp_Click(9);
    // SetUp cleared the arguments, so the flag can only have been set by this click. It is how the
    // pop-up tells the dialog to post for one site.
    EXPECT_TRUE(MenuWindowArgumentsOf().postGainsJustOneSite);
    EXPECT_EQ(Take(), (Lines{"modal Frm_PostGains", "readings PostGains", "graphs PostGains"}));
}

// Each case breaks one step: a dialog that raises, or a window that is missing. The error must not
// leave the click handler. It ends in one message box naming the menu, and in some cases the item
// index, as in "MDI:mnu_Graphs:23".
TEST_F(ReadingsGraphsMenusTest, AFailedStepIsReportedUnderItsTextAndEndsTheCommand) {
    struct Case {
        const char* what;
        std::function<void()> click;
        const char* reported;
        Lines expected;
    };
    const Case cases[] = {
        {"delete columns", [&] { menus.mnu_Readings_Click(3); }, "MDI:Mnu_Readings", {"modal Frm_DeleteColumns"}},
        {"graph styles", [&] { menus.mnu_Graphs_Click(23); }, "MDI:mnu_Graphs:23", {"modal Frm_GraphStyle"}},
        {"local options",
         [&] { menus.mnu_GraphOptions_Click(1); },
         "MDI:mnu_GraphOptions:1",
         {"modal Frm_GraphOptions"}},
        {"effective gain without the readings window",
         [&] {
             // The flag stays false for the cases after this one, since the loop restores nothing.
             // Cases that need an open readings window belong above it.
             target.readingsOpen = false;
             menus.mnu_ReadingsEffectiveGain_Click(0);
         },
         "MDI:mnu_ReadingsEffectiveGain",
         {}},
        {"zoom without the graph window",
         [&] {
             target.graphsOpen = false;
             menus.mnu_GraphPopUp_Click(9);
         },
         "MDI:mnu_GraphPopUp:9",
         {}},
    };
    target.modalFails = true;
    for (const Case& c : cases) {
        program.Messages().shown.clear();
        // One answer is queued for the one box each case is expected to show, and the boxes of the
        // previous case are cleared so that shown[0] belongs to this click.
        program.Messages().answers = {vbOK};
        c.click();
        // The missing refresh lines are the point here: with a working dialog, delete columns goes
        // on to "readings DeleteColumns" and "refresh2 DeleteColumns 1".
        EXPECT_EQ(Take(), c.expected) << c.what;
        ASSERT_EQ(program.Messages().shown.size(), 1u) << c.what;
        EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr(c.reported)) << c.what;
    }
    // Options applied to a grid that is not there are skipped, not reported.
    target.modalFails = false;
    target.readingsOpen = false;
    program.Messages().shown.clear();
    // With the window open the same click also logs "controls load" between these two lines.
    // Without it that single step drops out and the refresh still runs.
    menus.mnu_Readings_Click(14);
    EXPECT_EQ(Take(), (Lines{"modal frm_ReadingsOptions", "readings ReadingsOptions"}));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ReadingsGraphsMenusTest, AWindowThatIsNotThereIsReportedByName) {
    // Built without a target, so it uses whatever the class falls back on. Opening a window must
    // then end in a message that names both the window and the menu item, not in a crash.
    ReadingsGraphsMenus program_menus;
    program.Messages().answers = {vbOK};
    program_menus.mnu_Graphs_Click(23);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr("Frm_GraphStyle is not available"));
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr("MDI:mnu_Graphs:23"));
}

}  // namespace
}  // namespace terva

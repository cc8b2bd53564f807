// The menu items follow the state: the active window, the current column,
// the graph options, the sites filter, the Edit state; and the items built
// from the reports folder and the field lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "main_window_fakes.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::MainWindowRig;
using ::testing::ElementsAre;

// The test framework builds a new fixture for each test, so state and menus never leak between
// tests. Within one test the menus live on from call to call, and several tests need that: they
// configure twice and check what the second pass changed, hid or left alone.
class MenuState : public test::ProgramTest {
protected:
    test::FakeMenuItem& Item(const std::string& array, int index) { return rig.menus.Item(array, index); }
    MainWindowRig rig;
};

TEST_F(MenuState, WithoutAChildWindowReadingsAndGraphsOfferOnlyWhatNeedsNone) {
    // Runs before the test sets any state, so the rig's starting values stand for the case without
    // a child window.
    rig.logic.ConfigureAllMenus();
    EXPECT_THAT(rig.menus.Offered("mnu_Readings"), ElementsAre("&Show", "Sc&heduling...", "Schedu&le"));
    EXPECT_THAT(rig.menus.Offered("mnu_Graphs"), ElementsAre("&Show", "Show S&ummary", "&Comment...", "&Options",
                                                             "&Styles...", "&Field Lists...", "Edit GPT"));
    // The sites and schedule windows count as none here.
    rig.state.activeType = kWindowSites;
    rig.logic.ConfigureAllMenus();
    EXPECT_THAT(rig.menus.Offered("mnu_Readings"), ElementsAre("&Show", "Sc&heduling...", "Schedu&le"));
    // No configuration touches a separator.
    EXPECT_EQ(Item("mnu_Graphs", 1).caption, "-");
    // The separator is enabled, yet the expected list above has no "-" in it: Offered leaves
    // separators out, so this one has to be looked at directly.
    EXPECT_TRUE(Item("mnu_Graphs", 1).enabled);
}

// Sets every input the readings menu depends on, then varies only the gain, so a difference
// between the two passes can come from nothing else.
TEST_F(MenuState, TheReadingsWindowsColumnDecidesTheReadingsItems) {
    rig.state.activeType = kWindowReadings;
    rig.state.gotColumn = true;
    rig.state.columnText = "Probe: Friday, 20 Feb 2026 09:00";
    rig.state.columnType = 1;
    rig.state.selected = true;
    // The mode is the index of the item to tick: 4 ticks mnu_Display 4 and leaves 0 clear, just as
    // units of 2 tick mnu_IrrigationDisplay 2.
    rig.state.displayMode = 4;
    rig.state.irrigationUnits = 2;
    // One gain with the enabled state expected of items 0, 1 and 2: gain 1 turns on the formula
    // alone, gain 2 all three.
    struct Case {
        int gain;
        bool formula, probe, estimated;
    };
    for (const Case& c : {Case{1, true, false, false}, Case{2, true, true, true}}) {
        SCOPED_TRACE(c.gain);
        rig.state.gain = c.gain;
        rig.state.gainFormula = "RAIN & 5";
        rig.logic.ConfigureReadingsMenu();
        // The submenu and the pop-up carry the same three items, so one row of expectations serves
        // both. A rule changed for one array has to be changed for the other.
        for (const char* array : {"mnu_ReadingsEffectiveGain", "mnu_ReadingsPopUpEffective"}) {
            EXPECT_EQ(Item(array, 0).enabled, c.formula) << array;
            EXPECT_EQ(Item(array, 1).enabled, c.probe) << array;
            EXPECT_EQ(Item(array, 2).enabled, c.estimated) << array;
            // The formula is data: its "&" stands for itself.
            EXPECT_EQ(Item(array, 0).caption, "RAIN && 5");
            // The caption is written whether or not the item is on: with gain 1 the probe item is
            // disabled but already carries this text.
            EXPECT_EQ(Item(array, 1).caption, "&Probe DWU (2.5)");
        }
    }
    EXPECT_TRUE(Item("mnu_Readings", 10).enabled);
    // The column text reaches two menus: with "Make: " in front here, and bare as the heading of
    // the pop-up below.
    EXPECT_EQ(Item("mnu_Readings", 10).caption, "Make: Probe: Friday, 20 Feb 2026 09:00");
    EXPECT_EQ(Item("mnu_ReadingsPopUp", 0).caption, "Probe: Friday, 20 Feb 2026 09:00");
    EXPECT_TRUE(Item("mnu_ReadingsPopUp", 1).checked);
    EXPECT_TRUE(Item("mnu_Display", 4).checked);
    EXPECT_FALSE(Item("mnu_Display", 0).checked);
    EXPECT_TRUE(Item("mnu_IrrigationDisplay", 2).checked);
    EXPECT_TRUE(Item("mnu_Readings", 15).enabled);
    EXPECT_FALSE(Item("mnu_ReadingsPopUp", 5).visible);
    // The log is not cleared between passes, so it holds one "sort 0" for each of the two calls in
    // the loop. This check has to stand before the third call further down.
    EXPECT_THAT(rig.state.filled, ElementsAre("sort 0", "sort 0"));

    // A gain of none leaves the captions as they were, the items off.
    rig.state.gain = 0;
    // A formula different from the earlier one is needed here: only then does the old caption
    // "RAIN && 5" prove that nothing was rewritten.
    rig.state.gainFormula = "IRRIGATION - 3";
    rig.logic.ConfigureReadingsMenu();
    EXPECT_FALSE(Item("mnu_Readings", 11).enabled);
    EXPECT_EQ(Item("mnu_ReadingsEffectiveGain", 0).caption, "RAIN && 5");
}

// The first pass, with a column, sets the ticks; the second, without one, shows which menu clears
// its tick. The selected flag stays true throughout, so the cleared tick can only come from the
// missing column.
TEST_F(MenuState, WithoutAColumnSelectGoesOffButOnlyTheGraphPopUpUnticksIt) {
    rig.state.activeType = kWindowReadings;
    rig.state.gotColumn = true;
    rig.state.selected = true;
    rig.logic.ConfigureReadingsMenu();
    rig.logic.ConfigureGraphPopup();
    // Stops the test if the tick was never set, since finding it clear at the end would then prove
    // nothing.
    ASSERT_TRUE(Item("mnu_GraphPopUp", 1).checked);
    rig.state.gotColumn = false;
    rig.logic.ConfigureReadingsMenu();
    rig.logic.ConfigureGraphPopup();
    EXPECT_FALSE(Item("mnu_ReadingsPopUp", 1).enabled);
    // The item is off but still shows the tick left from the first pass.
    EXPECT_TRUE(Item("mnu_ReadingsPopUp", 1).checked);
    EXPECT_FALSE(Item("mnu_GraphPopUp", 1).enabled);
    EXPECT_FALSE(Item("mnu_GraphPopUp", 1).checked);
}

// The filter kind decides which list receives the ID, and the other lists get -1 for no choice.
// Kind 4 with ID 7 gives "farms 7", "groups -1", "crops -1"; kind 3 passes its ID to the groups
// and kind 5 to the crops. All is ticked only for kind 0.
TEST_F(MenuState, TheSitesMenuCountsAndTicksTheFilter) {
    struct Case {
        std::int16_t which;
        long id;
        // The count goes in brackets after "All", but a count of 0 drops the brackets altogether.
        long count;
        const char* all;
        bool allTicked;
        std::vector<std::string> filled;
    };
    const Case cases[] = {
        {0, 0, 7, "All   [7]", true, {"layouts 0", "farms -1", "groups -1", "crops -1"}},
        {0, 0, 0, "All", true, {"layouts 0", "farms -1", "groups -1", "crops -1"}},
        {4, 7, 3, "All   [3]", false, {"layouts 0", "farms 7", "groups -1", "crops -1"}},
        {3, 2, 5, "All   [5]", false, {"layouts 0", "farms -1", "groups 2", "crops -1"}},
        {5, 9, 1, "All   [1]", false, {"layouts 0", "farms -1", "groups -1", "crops 9"}},
    };
    for (const Case& c : cases) {
        rig.state.whichSites = c.which;
        rig.state.whereID = c.id;
        rig.state.siteCount = c.count;
        // The log grows with each fill, so without clearing it a row would also see the fills of
        // the rows before it.
        rig.state.filled.clear();
        rig.logic.TitleClick("MSites");
        EXPECT_EQ(Item("mnu_Where", 0).caption, c.all);
        EXPECT_EQ(Item("mnu_Where", 0).checked, c.allTicked);
        EXPECT_EQ(rig.state.filled, c.filled);
    }
    // Any other caller changes nothing.
    rig.state.filled.clear();
    rig.logic.ConfigureSitesMenu(0);
    EXPECT_TRUE(rig.state.filled.empty());
}

// Each row is applied to the same menus, so it also proves that the ticks and marks of the row
// before are taken away.
TEST_F(MenuState, GraphOptionsShowInTheGraphsMenu) {
    rig.state.activeType = kWindowGraphs;
    rig.state.graphOptions = {{9, 1}, {8, 0}, {13, 1}, {29, 3}};
    rig.services.fieldLists = {"Profile", "Totals"};
    // The rows value picks one of four items: 0 is item 0, 1 is item 1, 2 is item 2 and 7 is item
    // 3. Items 0 and 3 show the choice by a tick, items 1 and 2 by a mark in front of the caption.
    struct Case {
        int rows, columns;
        long listID;
        std::string selectedRows, list;
        bool allTicked, noneTicked;
        // Index of the one ticked profile item: columns 1 and 2 tick the items of the same number,
        // 5 ticks item 3 and the negative -4 ticks item 0.
        int profileTicked;
        // Zero-based index, while the list IDs here start at 1: ID 2 ticks item 1. IDs 0 and 3
        // belong to no list, and -1 matches no index in the loop below, so no item may be ticked.
        int listTicked;
    };
    const std::string mark = "\xC2\xBB";
    const Case cases[] = {
        {1, 5, 0, mark + "&Selected Rows", "&List", false, false, 3, -1},
        {2, -4, 2, "&Selected Rows", mark + "&List", false, false, 0, 1},
        {7, 1, 3, "&Selected Rows", "&List", false, true, 1, -1},
        {0, 2, 1, "&Selected Rows", "&List", true, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        rig.state.plotWhichRows = c.rows;
        rig.state.plotWhichColumns = c.columns;
        rig.state.listID = c.listID;
        rig.logic.TitleClick("mGraphs");
        EXPECT_EQ(Item("mnu_WhichRows", 1).caption, c.selectedRows);
        EXPECT_EQ(Item("mnu_WhichRows", 2).caption, c.list);
        EXPECT_EQ(Item("mnu_WhichRows", 0).checked, c.allTicked);
        EXPECT_EQ(Item("mnu_WhichRows", 3).checked, c.noneTicked);
        // Visits every item rather than just the expected one, so a second tick left over from an
        // earlier row fails too.
        for (int i = 0; i <= 3; ++i) EXPECT_EQ(Item("mnu_WhichProfiles", i).checked, i == c.profileTicked) << i;
        for (int i = 0; i <= 1; ++i) EXPECT_EQ(Item("mnu_Lists", i).checked, i == c.listTicked) << i;
    }
    // Read after the loop, so the last row applies. Its values 0, 2 and 1 do not give the 3, which
    // matches the value stored under option 29.
    EXPECT_EQ(Item("mnu_WhichProfiles", 2).caption, "&Latest 3");
    EXPECT_TRUE(Item("mnu_AlsoPlot", 0).checked);
    EXPECT_FALSE(Item("mnu_AlsoPlot", 1).checked);
    EXPECT_TRUE(Item("mnu_AlsoPlot", 2).checked);
    EXPECT_EQ(Item("mnu_Lists", 1).caption, "Totals");
    for (int hidden : {6, 7, 10, 14, 15}) EXPECT_FALSE(Item("mnu_Graphs", hidden).visible) << hidden;
    EXPECT_FALSE(Item("mnu_Graphs", 25).enabled);
}

// Ticks and tags go by a list's ID and not by its place in the menu, which matters once a deletion
// has moved the two apart.
TEST_F(MenuState, TheListItemsFollowTheFieldListsByTheirIDs) {
    rig.state.activeType = kWindowGraphs;
    // The first list deleted: the two left keep their IDs 2 and 3.
    rig.services.fieldLists = {"Profile", "Totals", "Roots"};
    // Builds three items first, so that the later checks on index 2 show a surplus item being
    // hidden again.
    rig.logic.TitleClick("mGraphs");
    rig.services.fieldLists = {"Totals", "Roots"};
    // Runs parallel to the names: "Totals" has ID 2 and "Roots" ID 3. The two vectors must be
    // changed together.
    rig.services.fieldListIDs = {2, 3};
    // ID 2 now sits at index 0. Taking the ID less one as the index would tick item 1, "Roots",
    // instead.
    rig.state.listID = 2;
    rig.logic.TitleClick("mGraphs");
    EXPECT_EQ(Item("mnu_Lists", 0).caption, "Totals");
    // The tag carries the ID as text, which ties the item to its list when the index no longer
    // does.
    EXPECT_EQ(Item("mnu_Lists", 0).tag, "2");
    EXPECT_TRUE(Item("mnu_Lists", 0).checked);
    EXPECT_FALSE(Item("mnu_Lists", 1).checked);
    EXPECT_TRUE(Item("mnu_Lists", 1).visible);
    EXPECT_FALSE(Item("mnu_Lists", 2).visible);
    EXPECT_TRUE(Item("mnu_WhichRows", 2).enabled);
    // None left: no item to plot and the List submenu is shut.
    rig.services.fieldLists = {};
    rig.services.fieldListIDs = {};
    rig.logic.TitleClick("mGraphs");
    for (int i = 0; i <= 2; ++i) EXPECT_FALSE(Item("mnu_Lists", i).visible) << i;
    EXPECT_FALSE(Item("mnu_WhichRows", 2).enabled);
}

// Cut needs a text box with a selection, and copy is on in every row. Paste needs text on the
// clipboard and a control that is not a text box: the text box rows have clipboard text and still
// expect it off.
TEST_F(MenuState, EditFollowsTheActiveControlAndTheClipboard) {
    struct Case {
        const char* what;
        // Kind 0 is no active control, 1 a text box and 2 some other control. The selection is a
        // length, with 0 for nothing selected.
        int kind, selection;
        bool clipboard;
        bool cut, copy, paste;
    };
    const Case cases[] = {
        {"no control", 0, 0, true, false, true, false},
        {"text box without selection", 1, 0, true, false, true, false},
        {"text box with selection", 1, 4, true, true, true, false},
        {"another control, text on the clipboard", 2, 0, true, false, true, true},
        {"another control, nothing on the clipboard", 2, 0, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.view.controlKind = c.kind;
        rig.view.selection = c.selection;
        rig.view.clipboardText = c.clipboard;
        rig.logic.TitleClick("mEdit");
        EXPECT_EQ(Item("mnu_Edit", 0).enabled, c.cut);
        EXPECT_EQ(Item("mnu_Edit", 1).enabled, c.copy);
        EXPECT_EQ(Item("mnu_Edit", 2).enabled, c.paste);
    }
}

// Names are matched with regard to case: "IRRIG.RPT" is left out while "irrig.rpt" gets an item.
// The items keep the order in which the files are listed.
TEST_F(MenuState, ReportItemsLeaveOutTheFourReportsOfTheirOwn) {
    // Tracing has to be on before the first build, because the last check looks for the folder
    // line that a build writes.
    program.TraceEverything();
    rig.state.reportFiles = {"X.RPT", "IRRIG.RPT", "y.rpt", "irrig.rpt"};
    rig.logic.BuildExportOtherMenu();
    EXPECT_THAT(rig.menus.Offered("mnu_ExportOther"), ElementsAre("X.RPT", "y.rpt", "irrig.rpt"));
    // Fewer files later: the items after them hide again.
    rig.state.reportFiles = {"A.RPT"};
    rig.logic.BuildExportOtherMenu();
    EXPECT_THAT(rig.menus.Offered("mnu_ExportOther"), ElementsAre("A.RPT"));
    // None of their own: no item names a report that is not there.
    rig.state.reportFiles = {"SITES.RPT"};
    rig.logic.BuildExportOtherMenu();
    EXPECT_TRUE(rig.menus.Offered("mnu_ExportOther").empty());
    EXPECT_TRUE(program.Traced("MDI", "ReportsFolder=/reports/*.rpt"));
}

TEST_F(MenuState, SeasonAndFarmMenusAreAlwaysOn) {
    rig.logic.TitleClick("MSeasons");
    EXPECT_TRUE(Item("mnu_Season", 8).enabled);
    EXPECT_FALSE(Item("mnu_Season", 9).enabled);
    rig.logic.ConfigureFarmsMenu();
    EXPECT_TRUE(Item("mnu_Farms", 2).enabled);
    // Enabled and visible are separate flags: the item is switched on although it stays hidden.
    EXPECT_FALSE(Item("mnu_Farms", 2).visible);
}

}  // namespace
}  // namespace terva

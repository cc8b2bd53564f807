// The readings grid without its widgets: layout, drawing, editing, keys,
// mouse and the window's synchronising, over a store and window in memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../navigate_fakes.h"
#include "readings_grid_fakes.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/readings_options.h"

namespace terva {
namespace {

using test::FakeGridStore;
using ::testing::HasSubstr;
using ::testing::Not;

// The numbers are Windows virtual-key codes, handed to KeyDown as the window would hand them on.
constexpr int kHome = 36, kEnd = 35, kPgDn = 34, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kReturn = 13,
              kEscape = 27;
// The second argument of KeyDown is a bit mask of the modifier keys: 1 is Shift, as the tests that
// pass 1 and then read Shift() show, and 2 is Ctrl.
constexpr int kCtrl = 2;

// The logic runs here over in-memory sites and a view that records its drawing as text logs, so a
// test drives it by method calls and then reads the logs, the stores and the view's fields. Log 0
// belongs to the fixed upper picture with rows 1 to 4, log 1 to the scrolling picture with the
// rest.
class ReadingsGridTest : public test::ProgramTest {
protected:
    // A store is added only when site 1 has none. A test can therefore prepare its own with
    // sites.Add before calling Open, and records then has no effect. Tests that loop over
    // different record counts clear sites.stores first, otherwise the second pass would run on the
    // first pass's store.
    void Open(long records, int gridWidth = 600) {
        view = std::make_unique<test::FakeReadingsView>(gridWidth);
        if (!sites.stores.count(1)) sites.Add(1, records);
        logic = std::make_unique<Frm_ReadingsLogic>(sites, *view, navigate, services);
        logic->Load();
        logic->Resize();
        logic->Activate();
    }
    FakeGridStore& Store() { return sites.Store(); }
    // Columns and rows with room on the screen: hidden ones draw nothing.
    int ShownCols() const {
        // A hidden column keeps its number but has a Size of 0, so the result can be smaller than
        // Cols(). With 30 readings on a 600 wide grid and PWP hidden, Cols() is 11 and 10 are
        // shown.
        int n = 0;
        for (int c = 1; c <= logic->Cols(); ++c) n += logic->ColSpan(c).Size > 0 ? 1 : 0;
        return n;
    }
    // Both ends are included. Row numbers start at 1, and rows from 5 on lie on the lower picture,
    // hence calls such as ShownRows(5, Rows()).
    int ShownRows(int from, int to) const {
        int n = 0;
        for (int r = from; r <= to; ++r) n += logic->RowSpan(r).Size > 0 ? 1 : 0;
        return n;
    }
    // The grid drawn once more on clean logs.
    void Redraw() {
        // Opening the grid has already drawn it. Without the clearing, the exact counts in the
        // tests would add up several drawings.
        view->ClearLogs();
        logic->PopulateGrid();
    }
    // Count of log lines holding all the parts.
    static int Count(const std::string& log, const std::vector<std::string>& parts) {
        // The parts are plain substrings and must all be on the same line, in any order; a line
        // counts once however often a part occurs in it. Callers put quotes round cell texts for
        // that reason: without them 1/0 would also be found in 11/0. An empty log gives 0.
        int n = 0;
        std::size_t at = 0;
        while (at < log.size()) {
            const std::size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
            bool all = true;
            for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
            n += all ? 1 : 0;
            // The last line may have no line break. Leaving here also keeps the scan from starting
            // over, since npos + 1 wraps round to 0.
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return n;
    }

    // The order of these members matters. They are destroyed from the last to the first, so logic
    // goes before the view, services, navigate and sites it was built on, and navigate goes before
    // its source.
    test::FakeReadingsSites sites;
    test::FakeNavigationSource source;
    CNavigate navigate{source};
    ReadingsWindowServices services;
    std::unique_ptr<test::FakeReadingsView> view;
    std::unique_ptr<Frm_ReadingsLogic> logic;
};

// ------------------------------------------------------------------ layout

TEST_F(ReadingsGridTest, LaysOutTheStandardRowsAndColumns) {
    // With the default sizes the label column begins after a margin of 12 and is 72 wide, so it
    // ends at 84; its inner edges, 14 and 82, lie 2 inside the outer ones.
    Open(30);
    EXPECT_EQ(logic->Rows(), 20);
    EXPECT_EQ(logic->DateRow(), 4);
    EXPECT_EQ(logic->RZ1Row(), 12);
    EXPECT_EQ(logic->SectionRow(1), 15);
    EXPECT_EQ(logic->SectionRow(2), 17);
    EXPECT_EQ(logic->ColSpan(1), (GridSpan{12, 14, 84, 82, 72}));
    // Rows 1-4 on the fixed picture under the margin, the rest from 0 below.
    EXPECT_EQ(logic->RowSpan(1).Start, 12);
    EXPECT_EQ(logic->RowSpan(4).Size, 36);
    EXPECT_EQ(logic->RowSpan(5).Start, 0);
    // ID and SELECTED are hidden in this display mode.
    EXPECT_EQ(logic->FixedHeight(), 12 + 18 + 36 + 2);
    // The ID, SELECTED and SN rows show only in the counts and raw modes.
    EXPECT_EQ(logic->RowSpan(2).Size, 0);
    // A hidden row keeps its number with a height of 0, so the row numbers tested above do not
    // depend on the display mode.
    EXPECT_EQ(logic->RowSpan(logic->SNRow()).Size, 0);
    // A new site starts at its last reading, row RZ1 + 5, newest columns in view.
    EXPECT_EQ(logic->DataColumn(), 30);
    EXPECT_EQ(logic->CurrentRow(), 17);
    EXPECT_EQ(logic->HScroll().value, logic->HScroll().max);
}

// Worked for 600 with PWP hidden: 12 + 72 + 57 + 57 = 198 is fixed, the double line takes 2, and
// (600 - 200) / 57 gives 7 whole readings, so 4 + 7 = 11 columns and a scroll range of 30 - 7 =
// 23. With PWP shown, 255 is fixed and 6 readings fit, which gives 10 columns and 24. When all
// readings fit, the range is 0 and the bar is disabled.
TEST_F(ReadingsGridTest, FitsColumnsToTheWidthWithAndWithoutThePWPColumn) {
    struct Case {
        const char* what;
        long records;
        bool showPWP;
        int fixedWidth, cols, hmax;
        bool enabled;
        int pwpSize;
    };
    const Case cases[] = {
        {"PWP hidden", 30, false, 198, 11, 23, true, 0},
        {"PWP shown", 30, true, 255, 10, 24, true, 57},
        {"no readings", 0, false, 198, 4, 0, false, 0},
        {"fewer than fit", 3, false, 198, 7, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own number of readings, and Open keeps a store that is already
        // there.
        sites.stores.clear();
        ReadingsOptionsOf().SetShowPWP(c.showPWP);
        Open(c.records);
        EXPECT_EQ(logic->FixedWidth(), c.fixedWidth);
        EXPECT_EQ(logic->Cols(), c.cols);
        EXPECT_EQ(logic->HScroll().max, c.hmax);
        EXPECT_EQ(logic->HScroll().enabled, c.enabled);
        EXPECT_EQ(view->hscroll.enabled, c.enabled);
        EXPECT_EQ(logic->ColSpan(4).Size, c.pwpSize);
        // The gap of 2 for the double line stays after column 4.
        if (c.cols > 4) {
            EXPECT_EQ(logic->ColSpan(5).Start, logic->ColSpan(4).End + 2);
        }
    }
}

// The width is the larger of the chosen width and the longest shown label plus a spare of 8, held
// to a third of the grid, here 600 / 3 = 200.
TEST_F(ReadingsGridTest, TheLabelColumnFitsItsLongestShownLabelUpToAThirdOfTheGrid) {
    const std::string longest(60, 'W');
    struct Case {
        const char* what;
        const char* chosenWidth;  // ColumnWidth1
        std::string label;        // in place of EDWU
        const char* hiddenLabel;  // in place of ID, a row not shown
        int size;                 // 0: the label's own width and the spare
    };
    const Case cases[] = {
        {"short labels keep the chosen width", "72", "EDWU", "ID", 72},
        {"a longer label widens it", "72", "EstimatedDWU", "ID", 0},
        {"a wider chosen width stays", "150", "EstimatedDWU", "ID", 150},
        {"a very long label is held to a third", "72", longest, "ID", 200},
        {"a hidden row's label counts for nothing", "72", "EDWU", "An id much longer than the rest", 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sites.stores.clear();
        // The width and the labels are set before Open, because the layout is worked out while the
        // window opens. The store is added here, not by Open, so that its aliases can be changed
        // first.
        SaveLocalSetting("READINGS", "ColumnWidth1", Variant(c.chosenWidth));
        sites.Add(1, 30);
        std::vector<std::string>& aliases = Store().aliases;
        *std::find(aliases.begin(), aliases.end(), "EDWU") = c.label;
        *std::find(aliases.begin(), aliases.end(), "ID") = c.hiddenLabel;
        Open(30);
        // The label is measured on the device of the lower picture, where the EDWU row is drawn.
        // Of the spare 8, the inner edges take 4, as 72 leaves 68 between 14 and 82.
        const int measured = view->Picture(1).Dev().TextExtent(c.label).x;
        const GridSpan& labels = logic->ColSpan(1);
        EXPECT_EQ(labels.Size, c.size ? c.size : measured + 8);
        // At 200 the 60 letters do not fit and the cut is intended, so this check is left out for
        // that case.
        if (c.size != 200) {
            EXPECT_GE(labels.InnerEnd - labels.InnerStart, measured) << "the label is cut";
        }
        // The readings follow the wider column, and fewer of them fit.
        EXPECT_EQ(logic->ColSpan(2).Start, labels.End);
        // Columns 1 and 4 account for the + 2: the label width is subtracted on its own and PWP is
        // hidden, while the others take 57 each. For 72 that is 516 / 57 = 9, so 11 columns; for
        // 200 it is 388 / 57 = 6, so 8.
        EXPECT_EQ(logic->Cols(), (600 - labels.Size - 12) / 57 + 2);
        // The label is drawn in its own cell's box, cut there when too long.
        Redraw();
        // The space before and the comma after the number pin it down as the left edge of the box;
        // a bare 14 would also match inside 114 or 140.
        const std::string box = " " + std::to_string(labels.InnerStart) + ",";
        const std::string boxEnd = "-" + std::to_string(labels.InnerEnd) + ",";
        EXPECT_EQ(Count(view->Log(1), {"DrawText", box, boxEnd, "\"" + c.label + "\""}), 1);
    }
}

// Past the four fixed columns, the reading is the screen column minus 4 plus the scroll position:
// 6 - 4 + 7 = 9, and back 9 - 7 + 4 = 6. The fixed columns ignore the scroll position and are just
// the column minus 4, so Full, in column 2, is -2 and the labels are -3.
TEST_F(ReadingsGridTest, MapsScreenColumnsThroughTheScrollPosition) {
    Open(30);
    logic->HScroll1_Change(7);
    EXPECT_EQ(logic->DataColumnOf(6), 9);
    EXPECT_EQ(logic->DataColumnOf(1), -3);
    EXPECT_EQ(logic->DisplayColumn(-2), 2);
    EXPECT_EQ(logic->DisplayColumn(9), 6);
}

TEST_F(ReadingsGridTest, FindsTheRootZoneRowByItsFieldWhenARowAboveHasNoAlias) {
    // With R2 unnamed the date row's offset would point at RZ2.
    sites.Add(1, 5).HideRow("R2");
    Open(5);
    // The missing row moves what follows up by one, from grid row 12 to 11. The store's own
    // numbering does not move, so the drawn text below still starts with 12.
    EXPECT_EQ(logic->RZ1Row(), 11);
    Redraw();
    const std::string log = view->Log(1);
    // The RZ1 row's cells are drawn bold in the RootZone1 colour: store row 12 is RZ1.
    EXPECT_EQ(Count(log, {"DrawText", "\"12/1\"", "/700"}), 1);
}

// DEFICIT lies below RZ1, so RZ1 stays at 12 while PDWU and EDWU move up by one and the grid has
// 19 rows. The rules on typing have to follow the field and not a fixed row number.
TEST_F(ReadingsGridTest, AHiddenDeficitRowLeavesThePDWUCellTheEditableOne) {
    sites.Add(1, 3).HideRow("DEFICIT");
    Open(3);
    ASSERT_EQ(logic->Rows(), 19);
    EXPECT_EQ(logic->RZ1Row(), 12);
    // Grid row 15 shows PDWU, 16 EDWU.
    EXPECT_TRUE(logic->IsCellEditable(15, 1));
    // At the first reading PDWU takes typing. At the second it does not, and the EDWU cell below
    // it does.
    EXPECT_FALSE(logic->IsCellEditable(15, 2));
    EXPECT_TRUE(logic->IsCellEditable(16, 2));
    Redraw();
    EXPECT_EQ(Count(view->Log(1), {"DrawText"}), ShownCols() * ShownRows(5, logic->Rows()));
}

TEST_F(ReadingsGridTest, ConfiguresOnceWhenEnteredAgainAndReenablesTheButtonsAfterAFailure) {
    Open(5);
    // An event inside the set-up asks for another: it returns at once.
    bool nested = false;
    // The callback runs while the outer ConfigureAll is refreshing the store, so this is a true
    // nested call. It reports true without a refresh of its own, which is why the count below is
    // 1.
    Store().onRefresh = [&] { nested = logic->ConfigureAll(); };
    // Opening the window has refreshed the store already, so the count starts again from 0.
    Store().refreshes = 0;
    EXPECT_TRUE(logic->ConfigureAll());
    EXPECT_TRUE(nested);
    EXPECT_EQ(Store().refreshes, 1);
    // The callback would otherwise run again, in the later ConfigureAll call.
    Store().onRefresh = nullptr;

    // The refresh now throws. The exception must not leave ConfigureAll: it shows the message,
    // returns false, and clears the configuring state and enables the buttons as after a success.
    // A state left set would make the next set-up return at once.
    sites.refreshThrows = true;
    program.Messages().answers.clear();
    EXPECT_FALSE(logic->ConfigureAll());
    EXPECT_TRUE(program.Shown("The sites cannot be read"));
    EXPECT_FALSE(logic->Configuring());
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(view->buttons[i]) << i;
}

// ----------------------------------------------------------------- drawing

TEST_F(ReadingsGridTest, DrawsEachCellInItsColourWithOneTextCall) {
    sites.Add(1, 12).types[2] = 3;
    Open(12);
    Redraw();
    const std::string up = view->Log(0), low = view->Log(1);
    // Hidden rows (ID, SELECTED, SN) and the hidden PWP column draw nothing,
    // so no text of theirs spills over their neighbours.
    const int shownCols = ShownCols(), shownRows = ShownRows(1, logic->Rows());
    // These two checks make sure that something is hidden. Without a hidden column and row, the
    // counts below would say nothing about hidden cells.
    ASSERT_EQ(logic->ColSpan(4).Size, 0);
    ASSERT_LT(shownRows, logic->Rows());
    // Full cells in the Full colour, the RZ1 row in its own colour and bold in every column.
    EXPECT_EQ(Count(up + low, {"LineBox", "brush=solid/75FF75"}), shownRows - 1);
    // One box for each shown column and no more, so the RZ1 colour covers its whole row, heading
    // and fixed columns included, and appears nowhere else on the lower picture.
    EXPECT_EQ(Count(low, {"LineBox", "brush=solid/FF5555"}), shownCols);
    EXPECT_EQ(Count(low, {"DrawText", "/700"}), shownCols);
    // One text call per shown cell.
    EXPECT_EQ(Count(up + low, {"DrawText"}), shownCols * shownRows);
    // 1/0 would be row 1 of the PWP column, which is data column 0 and hidden here.
    EXPECT_EQ(Count(up, {"DrawText", "\"1/0\""}), 0);
    // Headings left, row 1 centred, others right.
    EXPECT_EQ(Count(up, {"DrawText", "\"TYPE\"", "flags=16"}), 1);
    // The flags differ in the alignment alone: 16 is left, 17 is centred and 18 is right.
    EXPECT_EQ(Count(up, {"DrawText", "\"1/-2\"", "flags=17"}), 1);
    EXPECT_EQ(Count(low, {"DrawText", "\"5/-2\"", "flags=18"}), 1);
    // Section lines in red below rows 15 and 17 of the lower picture.
    const int y15 = logic->RowSpan(15).End, y17 = logic->RowSpan(17).End;
    EXPECT_EQ(Count(low, {"Line 12," + std::to_string(y15), "FF0000"}), 1);
    EXPECT_EQ(Count(low, {"Line 12," + std::to_string(y17), "FF0000"}), 1);
}

TEST_F(ReadingsGridTest, GainRowsTakeTheGainColoursOnlyWithTheSiteOption) {
    // Row 18 (K1) is both the delivered-irrigation and the delivered-rain row: rain wins.
    auto& store = sites.Add(1, 2);
    // Both entries name the same row on purpose, so that the colour shows which of the two has
    // precedence.
    store.gainRows[0] = 18;
    store.gainRows[2] = 18;
    for (int option : {41, 0}) {
        SCOPED_TRACE(option);
        sites.gainOption = option ? 1 : 0;
        // The second pass reuses the store and its gain rows, since the stores are not cleared;
        // just the site option differs.
        Open(2);
        Redraw();
        const std::string low = view->Log(1);
        const int top = logic->RowSpan(18).Start;
        // A left edge of 12 is that of the label column, so it is the row's heading cell whose
        // colour is compared: the gain colour with the option on, the grey without it.
        const std::string at = "LineBox 12," + std::to_string(top);
        EXPECT_EQ(Count(low, {at, option ? "brush=solid/C4ECFF" : "brush=solid/C0C0C0"}), 1);
    }
}

TEST_F(ReadingsGridTest, AlignsWideTextLeftAndDrawsNothingForAColumnOffScreen) {
    auto& store = sites.Add(1, 30);
    // Readings 29 and 30 are chosen because a new site opens scrolled to its last readings, so
    // both are on screen. Reading 1 is not: at scroll position 23 the first one shown is 24.
    store.texts[{5, 30}] = "a text much wider than any column";
    store.texts[{5, 29}] = "1.5";
    Open(30);
    Redraw();
    const std::string low = view->Log(1);
    EXPECT_EQ(Count(low, {"DrawText", "much wider", "flags=16"}), 1);
    EXPECT_EQ(Count(low, {"DrawText", "\"1.5\"", "flags=18"}), 1);
    view->ClearLogs();
    logic->SetCell(5, 1);  // scrolled out to the left
    // PrintAligned draws the current cell alone. Its reading has no screen column now, so both
    // logs must stay empty.
    logic->PrintAligned();
    EXPECT_EQ(view->Log(0) + view->Log(1), "");
}

// ----------------------------------------------------------- editing, keys

TEST_F(ReadingsGridTest, ShowsABoxAComboOrAFrameByTheCellsRules) {
    // The types are keyed by reading. Together with the row they decide whether a cell opens for
    // typing, so they are set before the window opens.
    auto& store = sites.Add(1, 3);
    store.types[2] = 2;   // irrigation
    store.types[3] = 14;  // estimate
    Open(3);
    logic->HScroll1_Change(0);
    struct Case {
        int row;
        long column;
        const char* shows;  // box, combo, frame
    };
    // The same row can differ by reading: row 5 opens for the irrigation in reading 2 but not for
    // the estimate in reading 3, and row 16 opens in reading 1 but not in 2. Row 18 opens for the
    // estimate and in the Full column too.
    const Case cases[] = {
        {1, -2, "frame"}, {1, 1, "combo"}, {5, 2, "box"},    {6, 2, "frame"},  {7, 2, "box"},  {8, 2, "frame"},
        {5, 3, "frame"},  {16, 1, "box"},  {16, 2, "frame"}, {12, 1, "frame"}, {18, 3, "box"}, {18, -2, "box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
        logic->SetCell(c.row, c.column);
        view->ClearLogs();
        logic->ShowCurrentCell();
        // A frame is taken to be shown when neither control is visible. The check after it then
        // looks for the drawing itself: one unfilled box with a pen width of 2.
        const std::string shows = view->editVisible ? "box" : view->comboVisible ? "combo" : "frame";
        EXPECT_EQ(shows, c.shows);
        if (shows == "frame") {
            EXPECT_EQ(Count(view->Log(0) + view->Log(1), {"LineBox", "brush=none", "/2/"}), 1);
        }
    }
}

// A run over sites has loaded another site's readings into the store the
// window shows: nothing of them is drawn, no cell opens, and what was typed
// is not stored there. Back on the window's site the store is loaded again.
TEST_F(ReadingsGridTest, AStoreHoldingAnotherSitesReadingsIsNeitherShownNorEdited) {
    auto& store = sites.Add(1, 3);
    Open(3);
    logic->SetCell(5, 2);
    logic->ShowCurrentCell();
    ASSERT_TRUE(view->editVisible);
    // This marks the cell as changed. Without it SaveCurrentCell would have nothing to store, and
    // the check that nothing was stored would pass for the wrong reason.
    logic->Txt_DataEntry_Change();
    view->editText = "44";
    // held is the pair of season and site whose readings the store contains. It now says site 2,
    // while the window still shows site 1.
    store.held = std::pair{sites.season, 2L};
    sites.rid = 2;
    sites.Add(2, 3);
    view->ClearLogs();
    EXPECT_FALSE(logic->PopulateGrid());
    EXPECT_EQ(view->Log(0) + view->Log(1), "");
    EXPECT_FALSE(logic->SaveCurrentCell());
    EXPECT_TRUE(store.stored.empty()) << "typed into another site's readings";
    logic->SetCell(5, 3);
    logic->ShowCurrentCell();
    EXPECT_FALSE(view->editVisible);

    sites.rid = 1;
    // The fake's refresh puts site 1 back into the store. PopulateGrid has to ask for that itself,
    // and exactly once, before it draws.
    store.onRefresh = [&] { store.held = std::pair{sites.season, 1L}; };
    const int refreshes = store.refreshes;
    view->ClearLogs();
    EXPECT_TRUE(logic->PopulateGrid());
    EXPECT_EQ(store.refreshes, refreshes + 1);
    EXPECT_NE(view->Log(1), "");
    logic->ShowCurrentCell();
    EXPECT_TRUE(view->editVisible);
}

TEST_F(ReadingsGridTest, WidensTheBoxForDatesAndLongTextsAndKeepsItInsideTheRight) {
    auto& store = sites.Add(1, 3);
    store.texts[{6, 1}] = "123456789";
    Open(3);
    logic->SetCell(4, 1);
    logic->ShowCurrentCell();
    const GridSpan c = logic->ColSpan(logic->DisplayColumn(1));
    // The product is 58 x 1.9 = 110.2, cut to 110. The date row has this width whatever its text.
    EXPECT_EQ(view->edit.width, 110);  // (57 + 1) x 1.9
    // The extra width is shared between both sides to centre the box over its cell: (110 - 57) / 2
    // is 26 in whole numbers.
    EXPECT_EQ(view->edit.left, c.Start - (110 - 57) / 2);
    EXPECT_EQ(view->editText, "8 Sep 2025 12:00");
    logic->SetCell(6, 3);
    logic->ShowCurrentCell();
    // A short text outside the date row gets the plain box, one wider than the column: 57 + 1. The
    // nine characters in reading 1 are enough for the wide one.
    EXPECT_EQ(view->edit.width, 58);
    logic->SetCell(6, 1);
    logic->ShowCurrentCell();
    EXPECT_EQ(view->edit.width, 110);
}

TEST_F(ReadingsGridTest, EscapeDropsTheTypingAndReturnStoresItInTheSameCell) {
    Open(4);
    logic->SetCell(5, 2);
    logic->ShowCurrentCell();
    view->Type(*logic, "17.5");
    // A return value of 0 means the grid has used the key and the edit box must not see it.
    EXPECT_EQ(logic->KeyDown(kEscape, 0), 0);
    EXPECT_TRUE(Store().stored.empty());
    EXPECT_FALSE(view->editVisible);

    logic->ShowCurrentCell();
    view->Type(*logic, "17.5");
    EXPECT_EQ(logic->KeyDown(kReturn, 0), 0);
    ASSERT_EQ(Store().stored.size(), 1u);
    EXPECT_EQ(Store().stored[0], std::make_tuple(5, 2L, std::string("17.5"), 3));
    EXPECT_EQ(Store().gainSource, 0);
    EXPECT_EQ(logic->CurrentRow(), 5);
    EXPECT_EQ(logic->DataColumn(), 2);
    // Return stores the text and opens the same cell again with what was stored, no longer marked
    // as changed.
    EXPECT_TRUE(view->editVisible);
    EXPECT_EQ(view->editText, "17.5");
    EXPECT_EQ(logic->EditStatus(), 0);
}

TEST_F(ReadingsGridTest, AnUnreadableEntryStaysInTheBoxAndIsNotStored) {
    Open(4);
    Store().refused = {"abc"};
    logic->SetCell(5, 2);
    logic->ShowCurrentCell();
    view->Type(*logic, "abc");
    // Moving to another cell saves the current one first. The refused text stops the move, so the
    // current row stays 5.
    EXPECT_EQ(logic->KeyDown(kDown, 0), 0);
    EXPECT_TRUE(program.Shown("Not a number: abc"));
    EXPECT_TRUE(Store().stored.empty());
    EXPECT_EQ(logic->CurrentRow(), 5);
    EXPECT_TRUE(view->editVisible);
    // The cell still counts as changed, so a later move would try to store the text again. Escape
    // is the way to drop it.
    EXPECT_TRUE(logic->CellDirty());
    EXPECT_EQ(logic->KeyDown(kEscape, 0), 0);
    EXPECT_TRUE(Store().stored.empty());
}

// Counts typed in the normal display are soil water no soil holds: asked
// once for the reading, the answer then holds for its other depths.
TEST_F(ReadingsGridTest, SoilWaterNoSoilHoldsIsAskedOnceForEachReadingWhetherItWasCounts) {
    Open(4);
    Store().soilWaterRows = {5, 6};
    Store().noSerial = true;
    const auto type = [&](int row, long column, const char* text) {
        logic->SetCell(row, column);
        logic->ShowCurrentCell();
        view->Type(*logic, text);
        EXPECT_EQ(logic->KeyDown(kReturn, 0), 0);
    };
    // The answers are used in order: Yes is for reading 2, No is for reading 3. A third question
    // would show up in the number of messages.
    program.Messages().answers = {vbYes, vbNo};
    type(5, 2, "2400");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& question = program.Messages().shown[0].text;
    EXPECT_NE(question.find("2400 is more soil water than any soil holds (over 100 mm in 10 cm)"), std::string::npos);
    EXPECT_NE(question.find("no probe serial number"), std::string::npos) << question;
    type(6, 2, "3100");
    // The Yes does not turn every number in the reading into counts. 95 is an amount a soil can
    // hold, so it is stored as soil water, while 2400 and 3100 went to the counts.
    type(6, 2, "95");
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(Store().counts, (std::vector<std::tuple<int, long, std::string>>{{5, 2, "2400"}, {6, 2, "3100"}}));
    ASSERT_EQ(Store().stored.size(), 1u);
    EXPECT_EQ(std::get<2>(Store().stored[0]), "95");

    // Another reading asks again; No keeps the number as soil water.
    Store().noSerial = false;
    type(5, 3, "2500");
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(program.Messages().shown[1].text.find("no probe serial number"), std::string::npos);
    // The No is remembered as well: 2600 is stored as soil water without a question. The stored
    // texts are then 95, 2500 and 2600, and the counts stay at two.
    type(6, 3, "2600");
    EXPECT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(Store().counts.size(), 2u);
    ASSERT_EQ(Store().stored.size(), 3u);
    EXPECT_EQ(std::get<2>(Store().stored[2]), "2600");
}

// Full, Refill and PWP keep soil water: a number no soil holds is asked
// about, a No keeps it in the box unstored, and a Yes holds for the rest of
// that column.
TEST_F(ReadingsGridTest, FixedSoilWaterNoSoilHoldsIsAskedBeforeItIsStored) {
    Open(4);
    Store().fixedSoilWaterRows = {5, 6};
    const auto type = [&](int row, long column, const char* text) {
        logic->SetCell(row, column);
        logic->ShowCurrentCell();
        view->Type(*logic, text);
        EXPECT_EQ(logic->KeyDown(kReturn, 0), 0);
    };
    // The No and the first Yes both go to the same 2400 in Full, the last Yes to the 300 in
    // Refill.
    program.Messages().answers = {vbNo, vbYes, vbYes};
    type(5, -2, "2400");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find(
                  "2400 is more soil water than any soil holds (over 100 mm in 10 cm). Store it as typed"),
              std::string::npos)
        << program.Messages().shown[0].text;
    EXPECT_TRUE(Store().stored.empty()) << "No stored the number";
    EXPECT_TRUE(view->editVisible);
    EXPECT_EQ(view->editText, "2400");
    // Nothing new is typed here. The cell is still marked as changed after the No, so Return tries
    // to store it again. A No is not remembered for a fixed column, unlike the No for a reading.
    EXPECT_EQ(logic->KeyDown(kReturn, 0), 0);
    EXPECT_EQ(program.Messages().shown.size(), 2u) << "asked again after a No";
    type(6, -2, "2500");
    type(6, -2, "24");
    EXPECT_EQ(program.Messages().shown.size(), 2u) << "the Yes holds for the column";
    type(5, -1, "300");
    EXPECT_EQ(program.Messages().shown.size(), 3u) << "another column asks again";
    // The four are 2400 after the second question, 2500 and 24 without one, and 300 after the
    // third.
    EXPECT_EQ(Store().stored.size(), 4u);
    EXPECT_TRUE(Store().counts.empty()) << "a fixed record takes no counts";
}

TEST_F(ReadingsGridTest, KeysMoveTheCurrentCell) {
    struct Case {
        const char* what;
        long records;
        int row;
        long column;
        int key, shift;
        int wantRow;
        long wantColumn;
    };
    // Home goes to the first reading, or to Full at -2 when there are none or Ctrl is held.
    // Ctrl+Right moves on by 8 here, from 2 to 10, and from 10 it stops at the last reading, 12.
    // At the edges the key is still used up and the cell stays.
    const Case cases[] = {
        {"Home without readings", 0, 5, 0, kHome, 0, 5, -2},
        {"End without readings", 0, 5, -2, kEnd, 0, 5, 0},
        {"Home", 12, 5, 7, kHome, 0, 5, 1},
        {"Ctrl+Home", 12, 5, 7, kHome, kCtrl, 5, -2},
        {"Ctrl+Right from 2", 12, 5, 2, kRight, kCtrl, 5, 10},
        {"Ctrl+Right from 10", 12, 5, 10, kRight, kCtrl, 5, 12},
        {"Left from Full", 12, 5, -2, kLeft, 0, 5, -2},
        {"Up from row 1", 12, 1, 3, kUp, 0, 1, 3},
        {"Down skips the hidden SN row", 12, 10, 3, kDown, 0, 12, 3},
        {"PgDn stops on the last row", 12, 15, 3, kPgDn, 0, 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sites.stores.clear();
        Open(c.records);
        logic->SetCell(c.row, c.column);
        logic->ShowCurrentCell();
        EXPECT_EQ(logic->KeyDown(c.key, c.shift), 0);
        EXPECT_EQ(logic->CurrentRow(), c.wantRow);
        EXPECT_EQ(logic->DataColumn(), c.wantColumn);
        // The store's own current column has to follow the grid, not just the cell on the screen.
        EXPECT_EQ(Store().current, c.wantColumn);
    }
}

TEST_F(ReadingsGridTest, OtherKeysGoToTheEditBox) {
    Open(4);
    logic->SetCell(5, 2);
    logic->ShowCurrentCell();
    // A key that the grid does not use is returned unchanged, for the edit box to handle.
    EXPECT_EQ(logic->KeyDown('7', 0), '7');
    view->Type(*logic, "7");
    // While typing, Left and Right move the caret.
    EXPECT_EQ(logic->KeyDown(kLeft, 0), kLeft);
    EXPECT_EQ(logic->DataColumn(), 2);
    EXPECT_FALSE(logic->Shift());
    // The logic remembers the Shift state of the last key. The Update button reads it later, as
    // its own test shows.
    logic->KeyDown(kLeft, 1);
    EXPECT_TRUE(logic->Shift());
}

TEST_F(ReadingsGridTest, KeepsTheCurrentCellInView) {
    Open(30);
    // A reading left of the view becomes the first on screen.
    logic->SetCell(5, 1);
    logic->KeyDown(kRight, 0);
    EXPECT_EQ(logic->DataColumn(), 2);
    // The first screen column after the fixed ones is 5, so the view has scrolled just far enough
    // to the left and no further.
    EXPECT_EQ(logic->DisplayColumn(2), Frm_ReadingsLogic::FixedCols + 1);
    // Moving down past the viewport brings the row's lower edge to its bottom.
    view->viewportHeight[1] = 100;
    // The lower picture is taller than the 100 set here. Row 16 ends below that, so the move down
    // has to scroll.
    logic->SetCell(15, 2);
    logic->KeyDown(kDown, 0);
    EXPECT_EQ(logic->VScroll().value, std::min(logic->RowSpan(16).End - 100, logic->VScroll().max));
    // Scrolling moves the whole lower picture up by the scroll position, hence the minus sign.
    EXPECT_EQ(view->picture1Top, -logic->VScroll().value);
}

TEST_F(ReadingsGridTest, CtrlPgDnSavesAndShowsTheNextSiteAtItsLastReading) {
    sites.Add(1, 5);
    sites.Add(2, 9);
    source.items = {{"North", 1}, {"South", 2}};
    source.site = 1;
    test::FakeListControl siteList(ListKind::OwnerDrawnCombo);
    // Ctrl+PgDn takes the next site from the window's site list, which this view provides. The
    // test builds the logic itself because Open always creates the plain view.
    struct View : test::FakeReadingsView {
        IControl* list = nullptr;
        IControl* SiteList() override { return list; }
    };
    auto* v = new View;
    v->list = &siteList;
    view.reset(v);
    logic = std::make_unique<Frm_ReadingsLogic>(sites, *view, navigate, services);
    logic->Load();
    logic->Resize();
    logic->Activate();
    logic->SetCell(6, 2);
    EXPECT_EQ(logic->KeyDown(kPgDn, kCtrl), 0);
    // The readings of site 1 are saved once before the site changes.
    EXPECT_EQ(sites.stores[1]->saves, 1);
    EXPECT_THAT(sites.calls, ::testing::ElementsAre("2:READINGS"));
    EXPECT_EQ(sites.rid, 2);
    EXPECT_EQ(logic->DataColumn(), 9);
    EXPECT_EQ(logic->CurrentRow(), logic->RZ1Row() + 5);
    EXPECT_EQ(view->caption, "Site 2, Farm");
}

// ------------------------------------------------------------------- mouse

TEST_F(ReadingsGridTest, APressNearAColumnTickStartsADrag) {
    ReadingsOptionsOf().SetShowPWP(false);
    Open(30);
    ASSERT_EQ(logic->ColSpan(3).End, 198);
    // The edge at 198 can be caught from 196 to 200, that is up to 2 on either side.
    for (auto [x, drags] : {std::pair{196, true}, {200, true}, {195, false}, {201, false}}) {
        SCOPED_TRACE(x);
        logic->MouseDown(0, 1, 0, x, 5);
        EXPECT_EQ(logic->DragMode() == 1, drags);
        // Releasing on the edge leaves the width as it was, so the edge is still at 198 in the
        // next pass.
        logic->MouseUp(0, 1, 0, 198, 5);  // released on the edge: the width stays
    }
}

TEST_F(ReadingsGridTest, ADragStopsAtTheLimitsAndStoresTheWidth) {
    Open(30);
    const int start = logic->ColSpan(5).Start;
    logic->MouseDown(0, 1, 0, logic->ColSpan(5).End, 5);
    view->ClearLogs();
    // Both positions would make the column narrower than the least width of 30, so the line stays
    // at start + 30 each time.
    logic->MouseMove(0, 1, 0, start + 10, 5);
    logic->MouseMove(0, 1, 0, start + 12, 5);
    // The first line is drawn again (removed) before the next, both at the limit.
    EXPECT_EQ(Count(view->Log(0), {"Line " + std::to_string(start + 30) + ",0"}), 3);
    // The limit holds on release too: start + 12 gives a width of 30, not 12. The result applies
    // to the readings' columns and is kept as ColumnWidth2; the label column has ColumnWidth1.
    logic->MouseUp(0, 1, 0, start + 12, 5);
    EXPECT_EQ(logic->ColumnWidth(), 30);
    EXPECT_EQ(GetLocalSetting("READINGS", "ColumnWidth2", Variant("")).ToText(), "30");
    EXPECT_EQ(logic->DragMode(), 0);
    EXPECT_EQ(view->pointer, 0);
}

TEST_F(ReadingsGridTest, ARowDragSetsTheHeightAndScrollsBackToTheTop) {
    Open(30);
    view->viewportHeight[1] = 100;
    // Scrolled away from the top first, so that the position of 0 after the drag proves something.
    logic->VScroll1_Change(40);
    const GridSpan row = logic->RowSpan(6);
    logic->MouseDown(1, 1, 0, 5, row.End + 2);
    EXPECT_EQ(logic->DragMode(), 2);
    // The pointer asks for a height of 70, and the limit makes it 50.
    logic->MouseUp(1, 1, 0, 5, row.Start + 70);
    EXPECT_EQ(logic->RowHeight(), 50);
    EXPECT_EQ(logic->VScroll().value, 0);
    EXPECT_EQ(GetLocalSetting("READINGS", "RowHeight2", Variant("")).ToText(), "50");
}

TEST_F(ReadingsGridTest, APressChoosesACellAndARightClickOpensTheMenuOnce) {
    Open(30);
    const GridSpan heading = logic->ColSpan(1);
    const GridSpan row = logic->RowSpan(7);
    logic->MouseDown(1, 1, 0, heading.Start + 5, row.Start + 3);
    EXPECT_EQ(logic->DataColumn(), -2);  // the heading column gives the Full column
    EXPECT_EQ(logic->CurrentRow(), 7);
    EXPECT_EQ(view->pointer, 1);  // the heading cell takes no typing: the arrow
    logic->MouseUp(1, 1, 0, heading.Start + 5, row.Start + 3);
    // A press on a grid line hits nothing.
    logic->MouseDown(1, 1, 0, logic->ColSpan(6).End, row.Start + 3);
    EXPECT_EQ(logic->DataColumn(), -2);
    // Right click on a cell: one menu.
    const GridSpan cell = logic->ColSpan(6);
    // Both the press and the release could open the menu. On a cell it must come up once, and the
    // press also makes that cell the current one.
    logic->MouseDown(1, 2, 0, cell.Start + 5, row.Start + 3);
    logic->MouseUp(1, 2, 0, cell.Start + 5, row.Start + 3);
    EXPECT_EQ(view->popUps, 1);
    EXPECT_EQ(logic->DataColumn(), logic->DataColumnOf(6));
    // Right click below the last row: the menu on the release.
    logic->MouseDown(1, 2, 0, cell.Start + 5, logic->RowSpan(logic->Rows()).End + 20);
    logic->MouseUp(1, 2, 0, cell.Start + 5, logic->RowSpan(logic->Rows()).End + 20);
    // The second menu comes from the release below the rows, so the total is two and not three.
    EXPECT_EQ(view->popUps, 2);
}

// ---------------------------------------------------------------- options

TEST_F(ReadingsGridTest, OptionsWithoutASectionAreTheDefaultsAndBadValuesAreMended) {
    ReadingsOptions& o = ReadingsOptionsOf();
    EXPECT_EQ(o.RowHeight(1), "36");
    EXPECT_EQ(o.RowHeight(2), "18");
    EXPECT_EQ(o.ColumnWidth(1), "72");
    EXPECT_EQ(o.ColumnWidth(2), "57");
    EXPECT_FALSE(o.ShowPWP());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(o.Colour(i), ReadingsOptions::kDefaultColours[static_cast<std::size_t>(i)]);
    // A colour is a single number with red in the lowest byte, then green, then blue. 117, 255,
    // 117 is 75FF75 in hexadecimal, the Full colour in the drawing test.
    EXPECT_EQ(o.Colour(1), 117 + 256 * 255 + 65536 * 117);

    for (auto [text, show] : {std::pair{"True", true}, {"1", true}, {"False", false}, {"0", false}, {"yes", false}}) {
        SaveLocalSetting("READINGS", "ShowPWP", Variant(text));
        EXPECT_EQ(o.ShowPWP(), show) << text;
    }
    // Text that is no number and a negative number both give the default of the same index.
    SaveLocalSetting("READINGS", "Colour1", Variant("green"));
    SaveLocalSetting("READINGS", "Colour2", Variant("-5"));
    EXPECT_EQ(o.Colour(1), ReadingsOptions::kDefaultColours[1]);
    EXPECT_EQ(o.Colour(2), ReadingsOptions::kDefaultColours[2]);
    SaveLocalSetting("READINGS", "RowHeight2", Variant("abc"));
    SaveLocalSetting("READINGS", "ColumnWidth1", Variant("900"));
    Open(3);
    // An unreadable height ends at the lower limit of 15, not at the default of 18; a width of 900
    // is brought down to 200.
    EXPECT_EQ(logic->RowHeight(), 15);
    EXPECT_EQ(logic->HeadingWidth(), 200);
}

// The sample is drawn at 8 units for each unit of size: 72 gives 576, 57 gives 456, 36 gives 288
// and 18 gives 144. The sample width uses the last argument instead: 57 x 15 = 855.
TEST_F(ReadingsGridTest, TheOptionsSampleGridFollowsTheSizes) {
    const ReadingsMockUp m = LayoutReadingsMockUp("72", "57", "36", "18", false, 15);
    EXPECT_EQ(m.strip[0].width, 576);
    EXPECT_EQ(m.strip[1].width, 456);
    EXPECT_EQ(m.strip[10].height, 288);
    EXPECT_EQ(m.strip[7].height, 144);
    EXPECT_EQ(m.strip[1].left, 1185 + 576 + 50);
    EXPECT_FALSE(m.strip[9].visible);
    EXPECT_EQ(m.strip[3].left, 3840);
    EXPECT_EQ(m.strip[10].left, m.strip[1].left);
    // The strip runs from the left edge of strip 1, at 1811, to 6360 + 456 = 6816, so it is 5005
    // wide.
    EXPECT_EQ(m.strip[10].width, 6360 + 456 - m.strip[1].left);
    EXPECT_EQ(m.sampleWidth, 855);
    // Text that is no number counts as 0 and gives an empty strip. Here the limits of the real
    // grid do not apply.
    const ReadingsMockUp letters = LayoutReadingsMockUp("abc", "57", "x", "18", true, 15);
    EXPECT_EQ(letters.strip[0].width, 0);
    EXPECT_EQ(letters.strip[10].height, 0);
    EXPECT_TRUE(letters.strip[9].visible);
    EXPECT_EQ(letters.strip[3].left, 3840);
}

// ------------------------------------------------------------------- shell

TEST_F(ReadingsGridTest, SynchronisesOnlyOnAChangeOfSiteOrWider) {
    Open(5);
    view->ClearLogs();
    // The site is unchanged, so nothing is drawn, yet the call still reports success.
    source.reading = 1003;  // only the reading
    EXPECT_TRUE(logic->Synchronise("GRAPHS"));
    EXPECT_EQ(view->Log(1), "");
    source.site = 99;
    sites.rid = 1;
    EXPECT_TRUE(logic->Synchronise("SITES"));
    EXPECT_NE(view->Log(1), "");
    // Once the window is unloaded, Synchronise must still return true and not stop the caller.
    logic->Unload();
    EXPECT_TRUE(logic->Synchronise("SITES"));
}

TEST_F(ReadingsGridTest, RedrawsOnlyForTheSeasonAndSiteShownAndKeepsTheCell) {
    Open(5);
    logic->SetCell(7, 2);
    view->ClearLogs();
    // The arguments are the season and the site. The window shows season 7 and site 1, so each of
    // these two calls differs in one of them, and both have to match before anything is drawn.
    logic->RedrawReadingsIfThisSeasonSite(7, 2);
    logic->RedrawReadingsIfThisSeasonSite(8, 1);
    EXPECT_EQ(view->Log(1), "");
    logic->RedrawReadingsIfThisSeasonSite(7, 1);
    EXPECT_NE(view->Log(1), "");
    EXPECT_EQ(logic->CurrentRow(), 7);
    EXPECT_EQ(logic->DataColumn(), 2);
}

TEST_F(ReadingsGridTest, ButtonsSaveCloseUpdateAndOpenOtherWindows) {
    std::vector<std::string> opened, refreshed;
    services.openWindow = [&](const std::string& name) { opened.push_back(name); };
    services.refreshWindow = [&](const std::string& name, const std::string& reason) {
        refreshed.push_back(name + ":" + reason);
    };
    Open(5);
    // The key's own effect does not matter here. It leaves Shift set, and Command(2) passes that
    // to the store as true.
    logic->KeyDown(kLeft, 1);  // a key with Shift: Update runs over the whole season
    logic->Command(2);
    EXPECT_THAT(Store().updates, ::testing::ElementsAre(true));
    // The open graph draws what the update worked out.
    EXPECT_THAT(refreshed, ::testing::ElementsAre("frm_Graphs:Update"));
    // Command 4 saves and leaves the window open, while command 3 saves and then hides it. That
    // makes two saves in all.
    logic->Command(4);
    EXPECT_EQ(Store().saves, 1);
    EXPECT_FALSE(view->hidden);
    logic->Command(3);
    EXPECT_EQ(Store().saves, 2);
    EXPECT_TRUE(view->hidden);
    logic->Command(0);
    logic->Command(1);
    EXPECT_THAT(opened, ::testing::ElementsAre("frm_Sites2", "frm_Graphs"));
    // Each command must leave the buttons enabled when it is done, or the window could not be used
    // further.
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(view->buttons[i]) << i;
}

TEST_F(ReadingsGridTest, GoToDateMovesToTheReadingAndAnUnknownOneLeavesTheCell) {
    Open(30);
    logic->SetCell(6, 30);
    // List positions start at 0 and readings at 1, so position 2 is reading 3.
    view->dates.SetListIndex(2);  // reading 3, scrolled out to the left
    logic->Cmb_GoToDate_Click();
    EXPECT_EQ(logic->DataColumn(), 3);
    EXPECT_EQ(logic->DisplayColumn(3), Frm_ReadingsLogic::FixedCols + 1);
    // -1 means no date is chosen. The current reading stays 3, with no jump to a first or last
    // one.
    view->dates.SetListIndex(-1);
    logic->Cmb_GoToDate_Click();
    EXPECT_EQ(logic->DataColumn(), 3);
}

}  // namespace
}  // namespace terva

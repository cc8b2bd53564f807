/*
 * Runs the report editor's logic without a window: two fake lists take the place of the report and
 * item lists, and callbacks note in a log what the editor asks its window to do. The fixture
 * writes a small report file, loads it and then loads the editor on top of it. A test selects
 * rows, changes the editor's control values as a user would, and then calls the handler for that
 * action. The editor works on the same global reports that the tests read, so an edit shows there
 * at once, while the file on disk changes only by a save.
 */
#include "graphs/reports/report_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphs/reports/reports_fixture.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

class ReportEditorTest : public test::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // A line whose second field is 0 names a report; the others are items and end in X1, Y1,
        // X2 and Y2. Title runs from 10,5 to 30,9, and the line item starts at 7,50 with no end.
        // Report 2 has no items.
        WriteGpt("TERVA.GPT", {
                                  " 1 ~0~Report~Page",
                                  " 1 ~ 1 ~Text~Title~~~~GGGGGGGGGGGG~~10~255~10~5~30~9",
                                  " 1 ~ 2 ~Text~Site~~~~GGGGGGGGGGGG~~10~255~20~5~40~9",
                                  " 1 ~ 3 ~Line~~~~~GGGGGGGGGGGG~~~0~7~50~~",
                                  " 2 ~0~Report~Empty one",
                              });
        ASSERT_TRUE(GReports().LoadReports());
        // Starting clean means that a later Dirty() comes from the test's own edit.
        GReports().LetDirty(false);
        editor.myRefresh = [&](const std::string& caller) { calls.push_back("MyRefresh " + caller); };
        editor.clearGraph = [&] { calls.push_back("ClearGraph"); };
        editor.showReport = [&](const std::string& name) { calls.push_back("ShowReport " + name); };
        editor.offeredOpcodes = {20, 21, 22, 30, 31};
        editor.Load();
        calls.clear();
    }
    // Selects the rows (the first is focused) as a click does.
    void Select(std::initializer_list<int> rows) {
        // Needs at least one row, since the first one given takes the focus. Rows count from 0 and
        // items from 1, so row 2 is item 3. The old selection is cleared first, or it would join
        // the new one.
        for (int r = 0; r < items.ListCount(); ++r) items.SetSelected(r, false);
        items.listIndex = *rows.begin();
        for (int r : rows) items.items[static_cast<std::size_t>(r)].selected = true;
        editor.ItemsClick();
    }
    const GraphReportItem& Item(int n) { return GReports().Items[static_cast<std::size_t>(n)]; }

    test::FakeListControl reports;
    test::FakeListControl items{ListKind::ListBox, 0, true};
    // Built from the two lists above, so it has to be declared after them: members are initialised
    // in the order of their declaration.
    ReportEditorLogic editor{GReports(), reports, items};
    std::vector<std::string> calls;
};

// The item's clean status is in the words of the language file.
TEST_F(ReportEditorTest, TheCleanItemStatusReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n57045~0~Element inchange\r\n");
    ReLoadLanguage({});
    std::string said;
    editor.status = [&](const std::string& text) { said = text; };
    editor.ItemNotDirty();
    EXPECT_EQ(said, "Element inchange");
    EXPECT_FALSE(editor.ItemDirty());
}

TEST_F(ReportEditorTest, SeveralItemsShowOnlyWhatTheyShareAndTakeACommonEdit) {
    Select({0});
    Select({0, 1});
    EXPECT_EQ(editor.Controls().item[0], "");   // X1 10 and 20
    EXPECT_EQ(editor.Controls().item[2], "5");  // Y1 shared
    // X1 is blank because the items differ, not because they have no value. ItemChanged() must
    // therefore set the colour on both and leave 10 and 20 as they are.
    editor.Controls().colour = 0x00FF00;
    editor.ItemChanged();

    EXPECT_EQ(Item(1).Colour, 0x00FF00);
    EXPECT_EQ(Item(2).Colour, 0x00FF00);
    EXPECT_EQ(Item(1).X1, "10");
    EXPECT_EQ(Item(2).X1, "20");
    EXPECT_TRUE(GReports().Dirty());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "ShowReport Page");
}

TEST_F(ReportEditorTest, AnEditGoesIntoTheReportsAtOnceButTheTitleBarCloseWritesNoFile) {
    Select({1});
    const std::string before = test::ReadFile(Folder() + "TERVA.GPT");
    calls.clear();
    editor.Controls().item[0] = "25";
    editor.ItemChanged();
    EXPECT_EQ(Item(2).X1, "25");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "ClearGraph");
    EXPECT_EQ(calls.back(), "ShowReport Page");

    // Closing this way keeps the edit in memory and the reports dirty, so the change is still
    // there to be saved.
    editor.QueryUnload();
    EXPECT_EQ(test::ReadFile(Folder() + "TERVA.GPT"), before);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "TERVA.GPX"));
    EXPECT_TRUE(GReports().Dirty());
}

TEST_F(ReportEditorTest, AReportWithoutItemsLeavesNoItemOfAnotherReportToEdit) {
    Select({2});
    const std::string before = Item(3).X1;
    reports.listIndex = 1;
    editor.ReportClick();
    EXPECT_EQ(GReports().CurrentItem(), 0);
    EXPECT_EQ(editor.Controls().item[0], "");
    // With current item 0 there is nothing to write to, so the 99 typed here must not land in item
    // 3, which was selected before.
    editor.Controls().item[0] = "99";
    editor.ItemChanged();
    EXPECT_EQ(Item(3).X1, before);
}

// The questions before a copy, a new report and a deleted item are in the
// words of the language file; No to each changes nothing.
TEST_F(ReportEditorTest, TheQuestionsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n57041~0~Copier\r\n57042~0~dans ce fichier ?\r\n57043~0~Nouveau rapport ?\r\n"
                      "57044~0~Element\r\n");
    Select({0});
    const std::size_t count = GReports().Items.size();
    // The copy question is put together from text 57041, the report's name and text 57042. The
    // answer is queued anew for each case, because a question uses it up.
    const struct {
        int command;
        const char* said;
    } cases[] = {
        {8, "Copier Page dans ce fichier ?"},
        {9, "Nouveau rapport ?"},
        {6, "Element "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        program.Messages().shown.clear();
        program.Messages().answers = {vbNo};
        reports.listIndex = 0;
        editor.DoCommand(c.command);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find(c.said), std::string::npos) << program.Messages().shown[0].text;
    }
    EXPECT_EQ(GReports().Items.size(), count);
}

TEST_F(ReportEditorTest, AnOpcodeTheListDoesNotOfferIsKept) {
    editor.offeredOpcodes = {21};
    Select({2});  // Line, 30
    // Opcode 30 is not in the offered list, so the control has no value. That must read as "leave
    // it", not as an opcode to store.
    EXPECT_FALSE(editor.Controls().opcode.has_value());
    editor.Controls().item[2] = "8";
    editor.ItemChanged();
    EXPECT_EQ(Item(3).Opcode, 30);
}

TEST_F(ReportEditorTest, KeysMoveAndSizeItemsOnTheGrid) {
    // Keys 37 and 39 are Left and Right; shift 1 is Shift, which sizes by moving X2, and 2 is
    // Ctrl, which moves the item, also when both are held. Snapping comes after the step: 7 + 2 =
    // 9 lies halfway between 8 and 10 and becomes 8, and 11 + 5 = 16 becomes 15. Sizing that would
    // bring X2 down to X1 is refused: 12 - 2 = 10 leaves 12, while 12.5 becomes 10.5. A blank X1
    // counts as 0 when moved, but a blank X2 stays blank.
    struct Case {
        float grid;
        bool snap;
        const char* x1;
        const char* x2;
        int key;
        int shift;
        const char* wantX1;
        const char* wantX2;
    } const cases[] = {
        {2, true, "7", "", 39, 2, "8", ""},        {2, true, "7", "", 37, 2, "4", ""},
        {10, true, "15", "", 39, 2, "20", ""},     {10, true, "15", "", 37, 2, "0", ""},
        {2, false, "7.5", "", 39, 2, "9.5", ""},   {2, false, "7", "", 39, 1, "7", ""},
        {2, false, "10", "12", 37, 1, "10", "12"}, {2, false, "10", "12.5", 37, 1, "10", "10.5"},
        {2, false, "10", "12", 39, 3, "12", "14"}, {2, false, "", "", 39, 2, "2", ""},
        {5, true, "11", "", 39, 2, "15", ""},
    };
    for (const auto& c : cases) {
        GReports().Items[3].X1 = c.x1;
        GReports().Items[3].X2 = c.x2;
        editor.SetGrid(c.grid);
        editor.SetSnapToGrid(c.snap);
        Select({2});
        EXPECT_TRUE(editor.KeyDown(c.key, c.shift));
        EXPECT_EQ(Item(3).X1, c.wantX1) << c.x1 << " key " << c.key << " shift " << c.shift;
        EXPECT_EQ(Item(3).X2, c.wantX2) << c.x1 << " key " << c.key << " shift " << c.shift;
    }
    // Without Shift or Ctrl the key is not taken.
    EXPECT_FALSE(editor.KeyDown(39, 0));
}

TEST_F(ReportEditorTest, SelectedItemsMoveAsOneAndOthersStay) {
    editor.SetGrid(5);
    editor.SetSnapToGrid(true);
    Select({0, 2});
    EXPECT_TRUE(editor.KeyDown(40, 2));  // Ctrl+Down
    EXPECT_EQ(Item(1).Y1, "10");         // 5 + 5
    // 14 is nearer to 15 than to 10, so snapping goes to the nearest line and not simply down.
    EXPECT_EQ(Item(1).Y2, "15");         // 9 + 5 snapped
    EXPECT_EQ(Item(3).Y1, "55");
    EXPECT_EQ(Item(3).Y2, "");
    EXPECT_EQ(Item(2).Y1, "5");
    EXPECT_TRUE(GReports().Dirty());
}

TEST_F(ReportEditorTest, AStoredSpacingOutsideTheOfferedOnesFallsBackToTwo) {
    SaveLocalSetting("GPTFile", "Grid", Variant("3"));
    editor.ControlsLoad();
    EXPECT_EQ(editor.Grid(), 2);
    GReports().Items[3].X1 = "7";
    Select({2});
    editor.KeyDown(39, 2);
    // 7 + 2 = 9 snaps to 8, which shows that the fallback spacing is the one in use; a spacing of
    // 3 would have given 9.
    EXPECT_EQ(Item(3).X1, "8");

    editor.DoAlignSize(19);
    EXPECT_TRUE(program.Shown("DoAlignSize InvalidCommand: 19"));
}

TEST_F(ReportEditorTest, UpOnTheFirstRowOnlyMarksAndDownMovesTheItem) {
    Select({0});
    editor.DoCommand(4);
    EXPECT_EQ(Item(1).Source, "Title");
    Select({0});
    editor.DoCommand(5);
    EXPECT_EQ(Item(1).Source, "Site");
    EXPECT_EQ(Item(2).Source, "Title");
    // The selection follows the moved item, so a second Down would carry the same item on.
    EXPECT_EQ(items.ListIndex(), 1);
}

}  // namespace
}  // namespace terva

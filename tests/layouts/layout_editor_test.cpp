/*
 * Drives LayoutEditorLogic without a window: fake lists stand in for its three list controls, and
 * the tests read back what it put in them and in Controls(). A test names a layout and column with
 * SetCurrent, loads them with LoadAll, then acts through Command, TextChanged, ItemsClick or
 * OpcodeClick. Edits land in the Screens() store, so several tests select a column there and read
 * its fields or the dirty flag.
 */
#include "layouts/layout_editor.h"

#include <gtest/gtest.h>

#include "base/kernel/message_box.h"
#include "layouts/layouts_fixture.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

// Layout 1 has a title line and no columns; layout 2 has four, so every place in a list (first,
// middle, last) can be tried. A bar in a heading is the file's mark for a line break.
constexpr const char* kLayouts =
    " 1 ,0,REPORTTITLE,Blank, 0 \r\n"
    " 2 ,0,REPORTTITLE,Main, 0 \r\n"
    " 2 ,0,FIXEDCOLUMN, 2 \r\n"
    " 2 ,1,Value,DEF, 1 ,,,,Deficit\r\n"
    " 2 ,2,Text,SITENAME, 2 ,,,,Site\r\n"
    " 2 ,3,Value,RZ1, 1 ,,,,Root|zone\r\n"
    " 2 ,4,Value,RZ2, 1 ,,,,Second\r\n";

class LayoutEditorTest : public test::LayoutsTest {
protected:
    // The base goes first: it makes the reports folder that WriteLayouts writes into.
    void SetUp() override {
        LayoutsTest::SetUp();
        WriteLayouts("main.spt", kLayouts);
        editor.offeredOpcodes = {20, 21, 22, 25, 36};
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const auto& item : items.items) rows.push_back(item.text);
        return rows;
    }
    bool Enabled(const std::string& name) { return editor.Controls().enabled.at(name); }

    test::FakeListControl layouts;
    test::FakeListControl items;
    test::FakeListControl fixed{ListKind::ComboBox};
    // Members are built in the order they are declared, so the lists must stand above the editor
    // that takes them. All this happens before SetUp writes the file, so the layouts are read
    // later, by LoadAll.
    LayoutEditorLogic editor{Screens(), layouts, items, fixed};
};

TEST_F(LayoutEditorTest, MovingTheThirdOfFourColumnsDownSwapsThemAndKeepsItSelected) {
    editor.SetCurrent("Main", 3);
    editor.LoadAll();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Deficit", "Site", "Root|zone", "Second"}));
    // Columns count from 1 and list rows from 0: column 3 is row 2.
    EXPECT_EQ(items.ListIndex(), 2);
    EXPECT_EQ(editor.Controls().item[0], "Root\r\nzone");
    EXPECT_FALSE(Enabled("Cmd_DoCommand(9)"));
    const int fixedBefore = fixed.ItemData(fixed.ListIndex());

    editor.Command(8);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Deficit", "Site", "Second", "Root|zone"}));
    EXPECT_EQ(items.ListIndex(), 3);
    EXPECT_FALSE(Enabled("Cmd_DoCommand(8)"));
    EXPECT_TRUE(Enabled("Cmd_DoCommand(7)"));
    EXPECT_TRUE(Enabled("Cmd_DoCommand(9)"));
    // The fixed column is set by its own line in the file, so moving columns 3 and 4 must not
    // change it.
    EXPECT_EQ(fixed.ItemData(fixed.ListIndex()), fixedBefore);
    EXPECT_EQ(editor.ShownColumn(), 4);
}

TEST_F(LayoutEditorTest, UpAndDownAreOffAtTheEnds) {
    editor.SetCurrent("Main", 1);
    editor.LoadAll();
    EXPECT_FALSE(Enabled("Cmd_DoCommand(7)"));
    EXPECT_TRUE(Enabled("Cmd_DoCommand(8)"));
    items.SetListIndex(3);
    editor.ItemsClick();
    EXPECT_TRUE(Enabled("Cmd_DoCommand(7)"));
    EXPECT_FALSE(Enabled("Cmd_DoCommand(8)"));
}

TEST_F(LayoutEditorTest, ATypedHeadingShowsItsLineBreakAsABarAndIsStored) {
    editor.SetCurrent("Main", 2);
    editor.LoadAll();
    editor.TextChanged(0, "Site\r\nname");
    EXPECT_EQ(items.List(1), "Site|name");
    // Row 1 of the list is column 2 of the store, which keeps the real line break while the list
    // shows the bar.
    Screens().SetCurrentItem(2);
    EXPECT_EQ(Screens().Caption(), "Site\r\nname");
    EXPECT_TRUE(Screens().Dirty());
}

TEST_F(LayoutEditorTest, AFirstLayoutWithoutColumnsShowsClearedFieldsThatStoreNothing) {
    editor.SetCurrent("Main", 1);
    editor.LoadAll();
    editor.LoadAll();  // no layout named: the first, which has no columns
    EXPECT_EQ(layouts.ListIndex(), 0);
    EXPECT_EQ(editor.Controls().item[0], "");
    EXPECT_EQ(editor.Controls().item[3], "0.25 cm");
    EXPECT_EQ(editor.ShownColumn(), -99);
    editor.TextChanged(1, "stray comment");
    // Column 1 of Main was on show before the second load, so it is where stray text would land if
    // the cleared fields still pointed at a column.
    Screens().FindCurrentLayout("Main");
    Screens().SetCurrentItem(1);
    EXPECT_EQ(Screens().Comment(), "");
    EXPECT_FALSE(Screens().Dirty());
}

TEST_F(LayoutEditorTest, AWidthThatIsNotANumberIsRefusedAndTheRestStored) {
    editor.SetCurrent("Main", 1);
    editor.LoadAll();
    // The bad width is put in the field directly; the change of field 1 then stores the fields
    // together. The width stays at the 1 read from the file.
    editor.Controls().item[2] = "x";
    editor.TextChanged(1, "Today's deficit");
    EXPECT_TRUE(program.Shown("Width must be a number"));
    Screens().SetCurrentItem(1);
    EXPECT_EQ(Screens().Comment(), "Today's deficit");
    EXPECT_FLOAT_EQ(Screens().ColumnWidth(), 1.0f);
}

TEST_F(LayoutEditorTest, CloseWithChangesStaysOnCancelAndClosesOnNo) {
    int hidden = 0;
    editor.hide = [&] { ++hidden; };
    editor.SetCurrent("Main", 1);
    editor.LoadAll();
    editor.TextChanged(1, "changed");
    program.Messages().answers = {vbCancel};
    editor.Command(0);
    EXPECT_EQ(hidden, 0);
    // The cancelled close kept the change, so the second one asks again; No drops the change and
    // hides the window.
    program.Messages().answers = {vbNo};
    editor.Command(0);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(Screens().Dirty());
}

TEST_F(LayoutEditorTest, OperationCodesEnableTheirOptions) {
    editor.SetCurrent("Main", 1);
    editor.LoadAll();
    struct Case {
        int op;
        bool units, red, entry, format;
    } const cases[] = {{22, true, true, true, true},
                       {25, false, true, false, false},
                       {36, false, true, false, false},
                       {20, false, false, true, false}};
    for (const auto& c : cases) {
        editor.Controls().opcode = c.op;
        // The code is set in the control record first, because OpcodeClick works out the options
        // from what stands there.
        editor.OpcodeClick();
        EXPECT_EQ(Enabled("Chk_ColumnOption(1)"), c.units) << c.op;
        EXPECT_EQ(Enabled("Chk_ColumnOption(2)"), c.red) << c.op;
        EXPECT_EQ(Enabled("Chk_ColumnOption(5)"), c.entry) << c.op;
        EXPECT_EQ(Enabled("Cmb_Format"), c.format) << c.op;
        EXPECT_TRUE(Enabled("Chk_ColumnOption(3)"));
    }
}

}  // namespace
}  // namespace terva

// The layout store: the current layout's and column's properties, grid
// positions, preparation of a layout and the line-field getters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "formulas/evaluate.h"
#include "layouts/layouts_fixture.h"
#include "runtime/language/language.h"

namespace terva {
namespace {

using test::LayoutsTest;

// Writes small layout files, has the store read them, and checks what the properties of the
// current layout and column return and change. Most getters and setters take no layout or column
// number, so a test first picks the layout with Initialise or FindCurrentLayout and then the
// column with SetCurrentItem. What a setter did is seen through the getters, through the stored
// record that Column returns, or through the Dirty mark. The fixture gives the variable DEF a
// value in the dictionary scope before each test, because the layouts use it as a column source.
class ScreensTest : public LayoutsTest {
protected:
    void SetUp() override {
        LayoutsTest::SetUp();
        VQ().SetScope(scope::Dictionary);
        VQ().AssignValue("DEF", 12.5);
    }
};

// A leading apostrophe makes a column inactive, so columns 1 and 3 get no place in the grid and
// hold -99, while 2 and 4 take the grid positions 0 and 1. The heading "Site|name" of inactive
// column 1 has two lines, which gives HeaderLines its 2.
TEST_F(ScreensTest, InitialisePlacesActiveColumnsAndCountsEveryHeadingsLines) {
    WriteLayouts("main.spt",
                 " 1 ,0,REPORTTITLE,Main, 0 \r\n"
                 "' 1 ,1,Text,SITENAME, 2 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site|name\r\n"
                 " 1 ,2,Value,DEF, 1 ,AMT,Right,HGGGHGGGGGGGGGGGGGGG,Deficit\r\n"
                 "' 1 ,3,Value,DEF*2, 1 ,,Right,GGGGHGGGGGGGGGGGGGGG,Twice\r\n"
                 " 1 ,4,Gauge,CRNTAMT, 1 ,,Centre,GGGGHGGGGGGGGGGGGGGG,Gauge\r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.Initialise("MAIN"));
    EXPECT_EQ(s.ActiveColumns(), 2);
    EXPECT_EQ(s.HeaderLines(), 2.0F);  // the inactive column's heading counts too
    const std::vector<int> grid = {Column(1, 1).GridColumn, Column(1, 2).GridColumn, Column(1, 3).GridColumn,
                                   Column(1, 4).GridColumn};
    EXPECT_EQ(grid, (std::vector<int>{-99, 0, -99, 1}));
    EXPECT_EQ(Column(1, 1).OneLineCaption, "Site|name");

    // A variable: its slot and name; the data entry it allows stays.
    s.SetCurrentItem(2);
    // Columns 2, 3 and 4 all have H as the fifth character of their options, yet data entry is
    // allowed only for column 2, whose source is one plain variable. The formula DEF*2 has no
    // single slot to type into, and the gauge refuses entry as well.
    EXPECT_TRUE(s.SingleSlot());
    EXPECT_GT(s.Slot(), 0);
    EXPECT_EQ(s.FieldName(), "DEF");
    EXPECT_TRUE(s.IsNumeric());
    EXPECT_TRUE(s.Scaled());
    EXPECT_EQ(s.FormatN(), 11);
    EXPECT_TRUE(s.AllowDataEntry());
    // A formula: worked out, so never typed into; the layout is not marked.
    s.SetCurrentItem(3);
    EXPECT_FALSE(s.SingleSlot());
    EXPECT_TRUE(s.IsFormula());
    EXPECT_FALSE(s.AllowDataEntry());
    s.SetCurrentItem(4);
    EXPECT_FALSE(s.AllowDataEntry());
    s.SetCurrentItem(1);
    EXPECT_TRUE(s.IsText());
    EXPECT_FALSE(s.Dirty());

    EXPECT_TRUE(s.GridColumnOK("test"));
    // SetCurrentColumn takes a grid position and not an item number: position 1 is item 4, since
    // the inactive items are passed over. A position that no column holds returns false and also
    // drops the current column, leaving CurrentItem at -999; reading an option then gives 0.
    EXPECT_TRUE(s.SetCurrentColumn(1));
    EXPECT_EQ(s.CurrentItem(), 4);
    EXPECT_FALSE(s.SetCurrentColumn(5));
    EXPECT_EQ(s.CurrentItem(), -999);
    EXPECT_FALSE(s.ColumnOK());
    EXPECT_EQ(s.ColumnOption(3), 0);
}

TEST_F(ScreensTest, AMissingLayoutIsToldAndChangesNothing) {
    WriteLayouts("main.spt", " 1 ,0,REPORTTITLE,Main, 0 \r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    EXPECT_FALSE(s.Initialise("Other"));
    EXPECT_TRUE(program.Shown("Cannot find layout: Other"));
    // The failed search must leave the earlier choice in place: layout 1 is still current.
    EXPECT_EQ(s.CurrentLayout(), 1);
}

TEST_F(ScreensTest, AMissingLayoutIsToldInTheLanguageFilesWords) {
    // The text is found by its number, 23977, and the layout's name is added after it. The
    // language has to be loaded again once the file is written, or the message would keep its
    // earlier words.
    program.WriteFile("ENG.LNG", "header~\r\n23977~0~Mise en page introuvable :\r\n");
    ReLoadLanguage({});
    WriteLayouts("main.spt", " 1 ,0,REPORTTITLE,Main, 0 \r\n");
    EXPECT_FALSE(Screens().Initialise("Other"));
    EXPECT_TRUE(program.Shown("Mise en page introuvable : Other"));
}

// Each setter runs on a layout without a mark, and Dirty then tells whether that setter alone set
// one. Setting the name or the same file name leaves the layout unmarked, so such a change by
// itself raises no save question.
TEST_F(ScreensTest, WritingMarksTheLayoutChangedOnlyWhereItIsStored) {
    WriteLayouts("main.spt", " 1 ,0,REPORTTITLE,Main, 0 \r\n 1 ,1,Value,DEF, 1 \r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    struct Case {
        const char* what;
        std::function<void()> write;
        bool marks;
    };
    const std::vector<Case> cases = {
        {"LayoutOption", [&] { s.SetLayoutOption(5, 1); }, false},
        {"Colour", [&] { s.SetColour(2, 255); }, false},
        {"LayoutName", [&] { s.SetLayoutName("Renamed"); }, false},
        {"Filename", [&] { s.SetFilename(s.Filename()); }, false},
        {"LayoutType", [&] { s.SetLayoutType(1); }, false},
        {"CurrentItem", [&] { s.SetCurrentItem(1); }, false},
        {"RowHeight", [&] { s.SetRowHeight(3); }, true},
        {"FixedColumnItem", [&] { s.SetFixedColumnItem(1); }, true},
        {"LayoutSize", [&] { s.SetLayoutSize(6, 2); }, true},
        {"Show", [&] { s.SetShow(2, 1); }, true},
        {"ColumnOption", [&] { s.SetColumnOption(1, 1); }, true},
        {"Caption", [&] { s.SetCaption("New"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The column is picked again for each case because ColumnOption and Caption write to the
        // current column.
        s.SetCurrentItem(1);
        // No to the question forgets the earlier marks.
        program.Messages().answers = {vbNo};
        s.SaveScreenDefinitionIfDirty();
        ASSERT_FALSE(s.Dirty());
        c.write();
        EXPECT_EQ(s.Dirty(), c.marks);
    }
    EXPECT_EQ(s.FixedColumn(), 1);
    s.SetCurrentItem(1);
    EXPECT_EQ(s.ColumnOption(1), 1);
    EXPECT_EQ(s.Caption(), "New");
}

// An option is kept as the letter G moved on by its value: 0 is G, 1 is H, 2 is I. Option numbers
// count from 1, so setting option 1 to 1 and option 3 to 2 turns the start of the text into
// "HGIG".
TEST_F(ScreensTest, ColumnOptionsAreCharactersFromG) {
    WriteLayouts("main.spt", " 1 ,0,REPORTTITLE,Main, 0 \r\n 1 ,1,Value,DEF, 1 \r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    s.SetCurrentItem(0);
    s.SetColumnOption(3, 1);  // no current column: nothing happens
    EXPECT_FALSE(s.Dirty());
    EXPECT_FALSE(s.Bold());
    s.SetCurrentItem(1);
    s.SetColumnOption(1, 1);
    s.SetColumnOption(3, 2);
    EXPECT_EQ(Column(1, 1).ColumnOptions.substr(0, 4), "HGIG");
    EXPECT_TRUE(s.Bold());
    EXPECT_TRUE(s.Dirty());
    // A value that is no plain character would break the option text.
    EXPECT_EQ(test::ErrorOf([&] { s.SetColumnOption(2, -27); }), 5);
}

// A comment keeps its placeholders: they are filled in each time it is
// shown, and a save writes them back as they were typed.
TEST_F(ScreensTest, ACommentsPlaceholdersAreFilledInWhenItIsShown) {
    WriteLayouts("main.spt",
                 " 1 ,0,REPORTTITLE,Main, 0 \r\n"
                 " 1 ,1,Value,DEF, 1.5 ,,,,Deficit 'Deficit of %GROWER%\r\n");
    VQ().AssignText("GROWER", "Smith");
    CScreens& s = Screens();
    ASSERT_TRUE(s.Initialise("Main"));
    s.SetCurrentItem(1);
    EXPECT_EQ(s.Comment(), "Deficit of %GROWER%");
    EXPECT_EQ(s.ColumnHelp(true), "Deficit of Smith [DEF]");
    VQ().AssignText("GROWER", "Jones");
    EXPECT_EQ(s.ColumnHelp(true), "Deficit of Jones [DEF]");
    // Changing the row height marks the layout, so that the save has something to write and the
    // comment really passes through the writer.
    s.SetRowHeight(3);
    ASSERT_TRUE(s.SaveScreenDefinitions());
    EXPECT_NE(ReadLayouts("main.spt").find(" 'Deficit of %GROWER%\r\n"), std::string::npos);
}

TEST_F(ScreensTest, HelpDatesAndWidthsOfTheCurrentColumn) {
    WriteLayouts("main.spt",
                 " 1 ,0,REPORTTITLE,Main, 0 \r\n"
                 " 1 ,1,Text,SITENAME, 1 \r\n"
                 " 1 ,2,Value,DEF, 1.5 ,,,,Deficit 'Deficit\r\n");
    program.SetNow(45000.5);
    CScreens& s = Screens();
    ASSERT_TRUE(s.Initialise("Main"));
    s.SetCurrentItem(2);
    EXPECT_EQ(s.ColumnHelp(true), "Deficit [DEF]");
    EXPECT_EQ(s.ColumnHelp(false), "Deficit\r\nSource: DEF");
    s.SetCurrentItem(0);
    EXPECT_EQ(s.ColumnHelp(true), "");

    // The reader sets the date window from the day of reading; a date of 0
    // reads as now (and 90 days on), kept from then on.
    EXPECT_EQ(s.LayoutDate(1), 45030.5);
    s.SetLayoutDate(1, 0);
    // Answering No clears any mark left by the setter, so the later Dirty check shows that filling
    // in a date of 0 while reading does not mark the layout. The filled-in date is 45000.5 + 90 =
    // 45090.5, and it stays so after the clock moves to 46000.
    program.Messages().answers = {vbNo};
    s.SaveScreenDefinitionIfDirty();
    EXPECT_EQ(s.LayoutDate(1), 45090.5);
    program.SetNow(46000);
    EXPECT_EQ(s.LayoutDate(1), 45090.5);
    EXPECT_FALSE(s.Dirty());

    // Grid position 1 is item 2, as both columns are active. A position outside the grid has width
    // 0. A change from 1.5 to 1.6 is too small to be taken and leaves no mark, while 1.7 is stored
    // and marks the layout.
    EXPECT_EQ(s.GridColumnWidth(1), 1.5F);
    EXPECT_EQ(s.GridColumnWidth(7), 0.0F);
    s.SetGridColumnWidth(1, 1.6F);
    EXPECT_EQ(Column(1, 2).ColumnWidth, 1.5F);
    EXPECT_FALSE(s.Dirty());
    s.SetGridColumnWidth(1, 1.7F);
    EXPECT_EQ(Column(1, 2).ColumnWidth, 1.7F);
    EXPECT_TRUE(s.Dirty());
}

// Both layouts fail with a single active column: One has just one column, and Hidden has two of
// which one is commented out. The layout in the first test passes with two active columns. The
// trace names the caller and the counts, so the layout at fault can be found.
TEST_F(ScreensTest, GridColumnOkNamesWhyALayoutCannotFillAGrid) {
    WriteLayouts("main.spt",
                 " 1 ,0,REPORTTITLE,One, 0 \r\n 1 ,1,Value,DEF, 1 \r\n"
                 " 2 ,0,REPORTTITLE,Hidden, 0 \r\n 2 ,1,Value,DEF, 1 \r\n' 2 ,2,Value,DEF, 1 \r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.Initialise("One"));
    EXPECT_FALSE(s.GridColumnOK("test"));
    EXPECT_TRUE(program.Traced("CScreens", "GridColumnOK():Calledby=test:CurrentLayout=1:LayoutCount=2:ColumnCount=1"));
    ASSERT_TRUE(s.Initialise("Hidden"));
    EXPECT_FALSE(s.GridColumnOK("test"));
    EXPECT_TRUE(program.Traced("CScreens", "GridColumnOK():Calledby=test:CurrentLayout=2:LayoutCount=2:"));
}

TEST_F(ScreensTest, TheReloadAsksTheWindowsToRefresh) {
    WriteLayouts("main.spt", " 1 ,0,REPORTTITLE,Main, 0 \r\n");
    CScreens& s = Screens();
    std::vector<std::string> calls;
    s.hooks.refreshSitesWindow = [&](std::string_view caller) { calls.push_back("sites:" + std::string(caller)); };
    s.hooks.refreshScheduleWindow = [&](int which) { calls.push_back("schedule:" + std::to_string(which)); };
    ASSERT_TRUE(s.LoadAllScreens());
    s.ReLoadReports();
    // The sites window is told first, with the name of the calling method, then the schedule
    // window with 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"sites:CScreens.ReLoadReports", "schedule:2"}));
    // The layouts stay until the next use reads the files again.
    EXPECT_EQ(s.LayoutCount(), 1);
}

TEST_F(ScreensTest, LineFieldGetters) {
    WriteLayouts("main.spt", " 1 ,0,REPORTTITLE,Main, 0 \r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.LoadScreenDefinitionText(Reports(), "x.spt", " 1 ,0,FIXEDCOLUMN, 2.5 , 3.5 ,12ab,,x"));
    // Fields count from 1, so field 4 is " 2.5 ". Whole numbers round half to even: 2.5 gives 2
    // and 3.5 gives 4. Of "12ab" the leading digits count. An empty field 7 or the text "x" in
    // field 8 gives 0; the default is returned only for field 9, which the line does not have.
    EXPECT_EQ(s.LineFieldInteger(4, 9), 2);
    EXPECT_EQ(s.LineFieldInteger(5, 9), 4);
    EXPECT_EQ(s.LineFieldInteger(6, 9), 12);
    EXPECT_EQ(s.LineFieldSingle(7, 1.5F), 0.0F);
    EXPECT_EQ(s.LineFieldSingle(9, 1.5F), 1.5F);
    EXPECT_EQ(s.LineFieldDouble(4, 7), 2.5);
    EXPECT_EQ(s.LineFieldDouble(8, 7), 0.0);
    EXPECT_EQ(s.LineFieldText(9, "none"), "none");
}

}  // namespace
}  // namespace terva

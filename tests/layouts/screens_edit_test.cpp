// Layouts in lists and menus, and adding, copying and deleting layouts and
// columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "layouts/layouts_fixture.h"
#include "support/fake_controls.h"
#include "support/fake_forms.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::LayoutsTest;

// Two layouts in one file; other.spt adds the third, so the store holds Main, Schedule, Other in
// that order. The apostrophe after a heading starts a remark, while the one that opens the
// SITENAME line does not drop it: Main still has two columns.
constexpr const char* kThree =
    " 1 ,0,REPORTTITLE,Main, 0 \r\n"
    " 1 ,1,Value,DEF, 1 ,,,,Deficit 'Current deficit\r\n"
    "' 1 ,2,Text,SITENAME, 2 ,,,,Site|name\r\n"
    " 2 ,0,REPORTTITLE,Schedule, 1 \r\n"
    " 2 ,1,Value,SCHEDULEAMT, 1 \r\n";

class EditTest : public LayoutsTest {
protected:
    void SetUp() override {
        LayoutsTest::SetUp();
        WriteLayouts("main.spt", kThree);
        WriteLayouts("other.spt", " 1 ,0,REPORTTITLE,Other, 0 \r\n");
    }
    // Reads the headings by selecting the columns in turn, which leaves the last one current. A
    // test that goes on to act on the current column must select it again first.
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        CScreens& s = Screens();
        for (int j = 1; j <= s.ColumnCount(); ++j) {
            s.SetCurrentItem(static_cast<std::int16_t>(j));
            captions.push_back(s.Caption());
        }
        return captions;
    }
};

TEST_F(EditTest, TheNamesMenuShowsEveryLayoutAndChecksTheCurrentOne) {
    CScreens& s = Screens();
    test::FakeMenuArray menu(6);  // items 0 to 5
    // Names start at the item after the given index, so item 0 is left for something else.
    // "schedule" finds "Schedule" whatever the case. With three layouts, items 4 and 5 are spare
    // and get hidden.
    ASSERT_TRUE(s.LoadNamesMenu(menu, 0, "schedule"));
    const std::vector<std::string> captions = {menu.items[1].caption, menu.items[2].caption, menu.items[3].caption};
    EXPECT_EQ(captions, (std::vector<std::string>{"Main", "Schedule", "Other"}));
    EXPECT_EQ(menu.items[2].tag, "Schedule");
    EXPECT_TRUE(menu.items[2].checked);
    EXPECT_FALSE(menu.items[1].checked);
    EXPECT_TRUE(menu.items[3].visible);
    EXPECT_FALSE(menu.items[4].visible);
    EXPECT_FALSE(menu.items[5].visible);

    test::FakeMenuArray small(2);  // items 0 and 1: the rest are made
    ASSERT_TRUE(s.LoadNamesMenu(small, 0, "Main"));
    // Item 0 and three names make four items.
    ASSERT_EQ(small.items.size(), 4U);
    EXPECT_EQ(small.items[3].caption, "Other");
    EXPECT_TRUE(small.items[1].checked);
}

TEST_F(EditTest, WithoutLayoutsTheNamesMenuKeepsItsFirstItem) {
    fs::remove_all(Reports());
    test::FakeMenuArray menu(4);
    menu.items[1].caption = "(none)";
    // Having no layouts is not a failure: the answer is true, and item 1 keeps its caption and
    // stays visible while the others are hidden.
    ASSERT_TRUE(Screens().LoadNamesMenu(menu, 0, "Main"));
    EXPECT_EQ(menu.items[1].caption, "(none)");
    EXPECT_TRUE(menu.items[1].visible);
    EXPECT_FALSE(menu.items[2].visible);
    EXPECT_FALSE(menu.items[3].visible);
}

TEST_F(EditTest, ListsOfLayoutsAndColumns) {
    CScreens& s = Screens();
    test::FakeListControl combo(ListKind::ComboBox);
    combo.text = "typed";
    s.LoadLayoutNames(combo);
    ASSERT_EQ(combo.items.size(), 3U);
    EXPECT_EQ(combo.items[2].text, "Other");
    // The data is the layout's place in the store, not the number in its file: Other is 1 in
    // other.spt but comes third here.
    EXPECT_EQ(combo.items[2].data, 3);
    EXPECT_EQ(combo.text, "typed");

    ASSERT_TRUE(s.Initialise("Main"));
    test::FakeListControl columns;
    s.LoadItems(columns);
    ASSERT_EQ(columns.items.size(), 2U);
    // Lists and menus show the bar; Caption() gives the same heading with a real line break.
    EXPECT_EQ(columns.items[1].text, "Site|name");
    EXPECT_EQ(columns.items[1].data, 2);

    test::FakeMenuArray menu(2);
    // Columns also start at item 1, so a menu of two items has to grow by one to take the second
    // column.
    ASSERT_TRUE(s.LoadColumnsMenu(menu, "Main"));
    EXPECT_EQ(menu.items[2].caption, "Site|name");
    EXPECT_TRUE(menu.items[1].checked);
    EXPECT_FALSE(menu.items[2].checked);
}

TEST_F(EditTest, ColumnsAreAddedBeforeTheCurrentDeletedAndMoved) {
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    s.SetCurrentItem(2);
    // Column 2 is current, so the new one goes in at 2 and "Site" moves to 3.
    s.AddItem();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Deficit", "NewColumn", "Site\r\nname"}));
    // Captions() left column 3 current, so the new column is selected again before its defaults
    // are read.
    s.SetCurrentItem(2);
    EXPECT_EQ(s.CurrentItem(), 2);
    EXPECT_TRUE(s.ItemActive());
    EXPECT_EQ(s.Opcode(), 22);
    EXPECT_EQ(s.Alignment(), 1);
    EXPECT_EQ(s.ColumnWidth(), 1.0F);
    EXPECT_EQ(s.Source(), "");
    // What the defaults leave comes from the column the insertion moved on.
    EXPECT_EQ(Column(1, 2).ColumnOptions, std::string(20, 'G'));
    EXPECT_TRUE(s.Dirty());

    // The selection goes with the moved column: from place 2 to place 1.
    s.MoveItem(2, -1);
    EXPECT_EQ(s.CurrentItem(), 1);
    EXPECT_EQ(Captions()[0], "NewColumn");
    s.MoveItem(1, -1);  // past the first column: nothing
    EXPECT_EQ(Captions()[0], "NewColumn");

    s.SetCurrentItem(1);
    // Afterwards no column is current (0), so a caller has to select one before it edits again.
    s.DeleteItem();
    EXPECT_EQ(s.CurrentItem(), 0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Deficit", "Site\r\nname"}));

    // A layout without columns takes its first column at the end.
    ASSERT_TRUE(s.AddLayout("Empty"));
    // With nothing to insert before, the new column becomes number 1 and is current at once, which
    // is why DeleteItem can follow without a selection.
    s.AddItem();
    EXPECT_EQ(s.ColumnCount(), 1);
    EXPECT_EQ(s.CurrentItem(), 1);
    s.DeleteItem();
    EXPECT_EQ(s.ColumnCount(), 0);
}

TEST_F(EditTest, ANewLayoutHasTheDefaultsAndMayGrowTheStore) {
    CScreens& s = Screens();
    ASSERT_TRUE(s.LoadAllScreens());
    // The two files give 3 layouts, and 12 more make 15. Each new one becomes current, so the
    // checks below read the last.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(s.AddLayout("New" + std::to_string(i)));
    EXPECT_EQ(s.LayoutCount(), 15);
    EXPECT_EQ(s.CurrentLayout(), 15);
    EXPECT_EQ(s.LayoutOption(0), 1);
    EXPECT_EQ(s.LayoutOption(1), 1);
    EXPECT_EQ(s.RowHeight(), 2.0F);
    EXPECT_EQ(s.RatesHeight(), 6.0F);
    EXPECT_EQ(s.Colour(0), 0x808000);
    EXPECT_EQ(s.ColumnCount(), 0);
    // A new layout has no file name yet, unlike a copy, which is written to its own file straight
    // away.
    EXPECT_EQ(s.Filename(), "");
    EXPECT_TRUE(s.Dirty());
}

TEST_F(EditTest, ACopyIsAFileOfItsOwnUnderTheNewName) {
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    ASSERT_TRUE(s.CopyLayout("Copy1"));
    EXPECT_EQ(s.LayoutName(), "Copy1");
    EXPECT_EQ(s.Filename(), Reports() + "Copy1.spt");
    EXPECT_EQ(s.ColumnCount(), 2);
    const std::string copy = ReadLayouts("Copy1.spt");
    // The copy is renumbered from 1 and its title line stands at the very start of the file.
    EXPECT_EQ(copy.find(" 1 ,0,REPORTTITLE,Copy1, 0 \r\n"), 0U);
    EXPECT_EQ(copy.find("Schedule"), std::string::npos);  // only the copied layout
    // The source file must come through byte for byte.
    EXPECT_EQ(ReadLayouts("main.spt"), kThree);
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    EXPECT_EQ(s.ColumnCount(), 2);
}

TEST_F(EditTest, CopiesRefuseUnsafeNamesTakenNamesAndExistingFiles) {
    CScreens& s = Screens();
    // Names that hold a path, a drive or nothing at all. The apostrophe is refused too; in a
    // layout line it starts a remark.
    for (const char* name : {"../up", "a\\b", "c:x", "", "a/b", "it's"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(s.FindCurrentLayout("Main"));
        EXPECT_FALSE(s.CopyLayout(name));
    }
    // The folder above Reports is the program folder, so that is where "../up" would have landed.
    EXPECT_FALSE(fs::exists(program.Home() + "up.spt"));
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    // Differs from the layout "Other" only in case, and still counts as taken.
    EXPECT_FALSE(s.CopyLayout("other"));
    EXPECT_TRUE(program.Shown("There is a layout called other already"));
    // The text is no layout, so the name "taken" is free in the store and only the file stands in
    // the way. It is found although its name and extension differ in case.
    WriteLayouts("Taken.SPT", "mine");
    EXPECT_FALSE(s.CopyLayout("taken"));
    EXPECT_TRUE(program.Shown("exists already"));
    EXPECT_EQ(ReadLayouts("Taken.SPT"), "mine");
}

// A copy's refusals are in the words of the language file, around the
// names they show.
TEST_F(EditTest, TheCopysRefusalsReadTheLanguageFile) {
    // Entries 23970 to 23972 surround a name that is not allowed, 23973 and 23974 one already
    // taken, 23975 and 23976 a file that exists.
    program.WriteFile("ENG.LNG",
                      "header~\r\n23970~0~Pas de nom\r\n23971~0~sans\r\n23972~0~ni\r\n23973~0~La mise en page\r\n"
                      "23974~0~existe\r\n23975~0~Le fichier\r\n23976~0~existe : pas de copie\r\n");
    WriteLayouts("Taken.SPT", "mine");
    // For the existing file only the opening words are given, since the path after them depends on
    // the folder of the run.
    const struct {
        const char* name;
        std::string said;
    } cases[] = {
        {"../up", "Pas de nom \"../up\": sans / \\ : ~ ' * ? \" < > | ni \"..\""},
        {"other", "La mise en page other existe"},
        {"taken", "Le fichier "},
    };
    CScreens& s = Screens();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count of one below belongs to that case alone.
        program.Messages().shown.clear();
        ASSERT_TRUE(s.FindCurrentLayout("Main"));
        EXPECT_FALSE(s.CopyLayout(c.name));
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        // A find from the end limited to position 0 matches only when the message starts with the
        // words.
        EXPECT_EQ(program.Messages().shown[0].text.rfind(c.said, 0), 0u) << program.Messages().shown[0].text;
    }
    // The box still held is that of the last case, "taken"; this checks the words after the path.
    EXPECT_NE(program.Messages().shown[0].text.find(" existe : pas de copie"), std::string::npos);
}

TEST_F(EditTest, ACopyAsksFirstAboutChangesNotSaved) {
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Other"));
    // The unsaved change is in Other while Main is the one copied: the question covers the whole
    // store, not just the layout at hand.
    s.SetRowHeight(9);
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(s.CopyLayout("Copy2"));
    EXPECT_FALSE(fs::exists(Reports() + "Copy2.spt"));
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(s.CopyLayout("Copy2"));
    ASSERT_TRUE(s.FindCurrentLayout("Other"));
    EXPECT_EQ(s.RowHeight(), 9.0F);  // saved before the layouts were read again
}

TEST_F(EditTest, ADeletedColumnIsAChangeTheNextSaveWrites) {
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Main"));
    // Nothing is pending before the deletion, so the flag checked below can come only from it.
    ASSERT_FALSE(s.Dirty());
    s.SetCurrentItem(1);
    s.DeleteItem();
    EXPECT_TRUE(s.Dirty());
    ASSERT_TRUE(s.SaveScreenDefinitions());
    EXPECT_EQ(ReadLayouts("main.spt").find("Deficit"), std::string::npos);
    EXPECT_NE(ReadLayouts("main.spt").find("SITENAME"), std::string::npos);
}

TEST_F(EditTest, ADeletionAsksFirstAboutChangesNotSaved) {
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Other"));
    s.SetRowHeight(9);
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(s.DeleteLayout("Schedule"));
    EXPECT_NE(ReadLayouts("main.spt").find("Schedule"), std::string::npos);
    // Cancel leaves both sides alone: Schedule stays in its file and the row height is still
    // waiting to be saved.
    EXPECT_TRUE(s.Dirty());
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(s.DeleteLayout("Schedule"));
    EXPECT_EQ(ReadLayouts("main.spt").find("Schedule"), std::string::npos);
    ASSERT_TRUE(s.FindCurrentLayout("Other"));
    EXPECT_EQ(s.RowHeight(), 9.0F);  // saved before the layouts were read again
}

TEST_F(EditTest, ADeletionTakesOnlyThatLayoutFromItsFile) {
    CScreens& s = Screens();
    ASSERT_TRUE(s.DeleteLayout("schedule"));
    // No layout is current after a deletion, so one has to be found again before the next edit.
    EXPECT_EQ(s.CurrentLayout(), 0);
    EXPECT_EQ(s.LayoutCount(), 2);
    const std::string main = ReadLayouts("main.spt");
    EXPECT_EQ(main.find("Schedule"), std::string::npos);
    // What must remain is the original text cut off where Schedule's title line begins, so Main's
    // lines keep their spacing, their remark and the leading apostrophe.
    EXPECT_EQ(main, std::string(kThree).substr(0, std::string(kThree).find(" 2 ,0,REPORTTITLE")));

    // The last layout of a file takes the file with it.
    ASSERT_TRUE(s.DeleteLayout("Other"));
    EXPECT_FALSE(fs::exists(Reports() + "other.spt"));
    EXPECT_FALSE(s.DeleteLayout("Other"));
    EXPECT_TRUE(program.Shown("Cannot find layout: Other"));
}

}  // namespace
}  // namespace terva

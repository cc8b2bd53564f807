/*
 * Checks the window that edits the named field lists, with fake controls for its four list boxes.
 * The lists and their items are kept by the free functions of field_lists.h and not by the window,
 * so a test loads them as text first, then calls Load, and after each command compares both the
 * stored items and what the controls show. The id passed to showCurrentList tells which list the
 * window takes as current, with -1 for none.
 */
#include "seasons/field_lists_window.h"

#include <gtest/gtest.h>

#include "base/paths/program_home.h"
#include "layouts/field_lists.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

class FieldListsWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        view.showCurrentList = [this](long id) { shown = id; };
    }
    // Puts the header lines in front, so that a test writes only its rows. Call it before Load,
    // which fills the controls from what was read here.
    void Lists(const std::string& names, const std::string& items) {
        ReadFieldListNames("ID,Name\r\n" + names);
        ReadFieldListItems("ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n" + items);
    }
    // The items of all lists stand in one run counted from 1, each with its list's id as text.
    // Picking out one list's items keeps their order, which is what the move tests compare.
    std::vector<std::string> Items(long list) {
        std::vector<std::string> names;
        for (int i = 1; i <= FieldListItemCount(); ++i) {
            if (FieldListItemListID(i) == std::to_string(list)) names.push_back(FieldListItemName(i));
        }
        return names;
    }
    FieldListsLogic& Window() {
        if (!logic) logic = std::make_unique<FieldListsLogic>(lists, items, fields, formulas, view);
        return *logic;
    }

    test::FakeListControl lists{ListKind::ComboBox, 0};
    test::FakeListControl items, fields, formulas;
    FieldListsLogic::View view;
    // Starts at -2, a value no test expects, so that a -1 proves the window really reported "no
    // list".
    long shown = -2;
    std::unique_ptr<FieldListsLogic> logic;
};

// The new id is one above the highest and not the count plus one: with 1, 3 and 4 in use it is 5,
// where counting would give 4, which is taken. FieldListName goes by position, so the fourth list
// is the one called "List5".
TEST_F(FieldListsWindowTest, NewListTakesTheNextIdAndBecomesCurrent) {
    Lists("1,\"A\"\r\n3,\"B\"\r\n4,\"C\"\r\n", "");
    FieldListsLogic& w = Window();
    w.Load();
    EXPECT_EQ(shown, 1);
    w.Command(4);
    EXPECT_EQ(w.CurrentList(), 5);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(lists.Text(), "List5");
    EXPECT_EQ(FieldListName(4), "List5");
}

// Items added without a list would sit under list -1, where no list shows them.
TEST_F(FieldListsWindowTest, WithoutAListNothingIsAddedOrRemoved) {
    Lists("", "");
    FieldListsLogic& w = Window();
    w.Load();
    EXPECT_EQ(shown, -1);
    // An entry is chosen in both boxes, so the missing list is the only thing left for the
    // commands to refuse.
    fields.Add("RZ1", 1).SetListIndex(0);
    formulas.Add("G1", 1).SetListIndex(0);
    // Commands 0 and 3 add the chosen field or formula, 2 removes an item and 5 deletes the list.
    for (int command : {0, 3, 2, 5}) {
        program.Messages().shown.clear();
        w.Command(command);
        EXPECT_TRUE(program.Shown("Choose a list first")) << command;
    }
    EXPECT_EQ(FieldListItemCount(), 0);
}

TEST_F(FieldListsWindowTest, ItemsAreAddedMovedAndRemovedInTheCurrentList) {
    Lists("2,\"Soil\"\r\n", "2,\"R1\",0,\"\",\"\",0\r\n2,\"R2\",0,\"\",\"\",0\r\n");
    FieldListsLogic& w = Window();
    w.Load();
    ASSERT_EQ(items.ListCount(), 2);
    // Whatever Load put in the box is replaced by one known entry, so that index 0 is certain to
    // be RZ1.
    fields.Clear();
    fields.Add("RZ1", 7).SetListIndex(0);
    w.Command(0);
    formulas.Clear();
    formulas.Add("[G2] Deficit", 2).SetListIndex(0);
    w.Command(3);
    // New items go to the end, and the formula is stored as "G2" without the rest of its caption.
    EXPECT_EQ(Items(2), (std::vector<std::string>{"R1", "R2", "RZ1", "G2"}));
    EXPECT_EQ(items.Text(), "G2");

    // Up at the top changes nothing; down moves the item one place.
    items.SetListIndex(0);
    w.Command(7);
    EXPECT_EQ(Items(2), (std::vector<std::string>{"R1", "R2", "RZ1", "G2"}));
    w.Command(8);
    EXPECT_EQ(Items(2), (std::vector<std::string>{"R2", "R1", "RZ1", "G2"}));
    EXPECT_EQ(items.Text(), "R1");
    w.Command(2);
    EXPECT_EQ(Items(2), (std::vector<std::string>{"R2", "RZ1", "G2"}));
    // R1 stood second when it was removed, and the selection goes to the item above it.
    EXPECT_EQ(items.Text(), "R2");

    // Deleting the only list leaves both boxes empty.
    w.Command(5);
    EXPECT_EQ(lists.ListCount(), 0);
    EXPECT_EQ(items.ListCount(), 0);
    EXPECT_EQ(shown, -1);
}

TEST_F(FieldListsWindowTest, ATypedNameRenamesTheCurrentList) {
    Lists("1,\"A\"\r\n2,\"B\"\r\n", "");
    FieldListsLogic& w = Window();
    w.Load();
    // Typing and renaming are two calls: the first hands over the text, the second compares it
    // with the current list and renames that list, which stays selected.
    w.ListTextTyped("Roots");
    w.CheckListNameChanged();
    EXPECT_EQ(FieldListName(1), "Roots");
    EXPECT_EQ(lists.ListIndex(), 0);
}

}  // namespace
}  // namespace terva

/*
 * Exercises the helpers that read and set the choice in lists, trees and option groups, together
 * with the conversions from loose Variant values to integers and flags. A typical test fills a
 * fake control, calls a helper and checks the public fields of the fake. A fake set to fail makes
 * the call end in error 91; the helpers tested that way catch it, show a message with the error
 * text, their own name and the number, and those with a result return a neutral one. Some of the
 * conversions instead let a VbError through to the caller.
 */
#include "runtime/controls/list_routines.h"

#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::FakeControl;
using test::FakeListControl;
using test::FakeOptionGroup;
using test::FakeTreeControl;

class ListRoutinesTest : public test::ProgramTest {
protected:
    // A list of items with item data 5, 9, 0 and 12.
    static FakeListControl Sites(ListKind kind = ListKind::ComboBox, int style = 2, bool multi = false) {
        // The list is returned by value, so each test changes its own. Item data differ from
        // positions, which lets a test tell the two apart: data 9 sits at index 1. No item is
        // selected at first.
        FakeListControl list(kind, style, multi);
        list.Add("North", 5).Add("South", 9).Add("Home", 0).Add("East", 12);
        return list;
    }
    // The text of the error box shown, or "" when none was.
    std::string ErrorShown() {
        const auto& shown = program.Messages().shown;
        // Gives the latest message, so a test with several failures sees the last one.
        return shown.empty() ? std::string() : shown.back().text;
    }
};

TEST_F(ListRoutinesTest, SetValueSelectsByItemData) {
    struct Case {
        Variant value;
        int before;
        int expected;
    };
    const Case cases[] = {
        {Variant(9), -1, 1},      {Variant("12 ha"), 0, 2},  // a text that does not read as a number gives 0
        {Variant("12"), 0, 3},    {Variant(11.5), 0, 3},     // halves round to the even neighbour: 12
        {Variant(77), 1, -1},                                // no item: the earlier selection is cleared
        {Variant(-1), 1, -1},                                // negative: nothing is selected
        {Variant::Null(), -1, 2},                            // Null reads as 0
    };
    for (const auto& c : cases) {
        FakeListControl list = Sites();
        // The starting index differs from the expected one in each case, so a call that did
        // nothing would fail.
        list.listIndex = c.before;
        SetValue(list, c.value);
        EXPECT_EQ(list.listIndex, c.expected) << c.value.ToText();
    }
}

TEST_F(ListRoutinesTest, SetValue2SelectsNegativeItemData) {
    FakeListControl list = Sites();
    list.Add("None", -1);
    // SetValue takes a negative value as no selection, even though an item with data -1 exists.
    // SetValue2 looks it up and finds it at index 4.
    SetValue(list, Variant(-1));
    EXPECT_EQ(list.listIndex, -1);
    SetValue2(list, -1);
    EXPECT_EQ(list.listIndex, 4);
    SetValue2(list, 1000);
    EXPECT_EQ(list.listIndex, -1);
}

TEST_F(ListRoutinesTest, SetValueOnTreeSelectsSiteNode) {
    FakeTreeControl tree;
    tree.Add("F1", "Farm").Add("S1", "Site 1").Add("S12", "Site 12");
    tree.selected = 1;
    // The value 12 is looked up as the key S12. Nodes count from 1, so this is node 3; the node is
    // also brought into view and the tree gets the focus.
    SetValue(tree, Variant(12));
    EXPECT_EQ(tree.selected, 3);
    EXPECT_EQ(tree.focusCalls, 1);
    EXPECT_EQ(tree.visibleNode, 3);

    // No node keyed S4 (F1 does not count): the selection stays.
    SetValue(tree, Variant(4));
    SetValue(tree, Variant(1.5));  // "S1.5" is not "S1" either
    EXPECT_EQ(tree.selected, 3);
    // A failed search must not take the focus either, so the count stays at 1.
    EXPECT_EQ(tree.focusCalls, 1);
}

TEST_F(ListRoutinesTest, SetValueOverflowIsReported) {
    FakeListControl list = Sites();
    // 3e10 lies beyond the largest 32-bit integer, 2147483647, so the conversion raises error 6
    // before any item is selected.
    SetValue(list, Variant(3e10));
    EXPECT_EQ(list.listIndex, -1);
    EXPECT_EQ(ErrorShown(), "Overflow\r\nSetValue\r\nNumber: 6\r\n");
}

TEST_F(ListRoutinesTest, SetTextValueByStyle) {
    // A combo with an edit field takes any text.
    FakeListControl edit = Sites(ListKind::ComboBox, 0);
    Set_TextValue(edit, "Nowhere");
    EXPECT_EQ(edit.text, "Nowhere");

    // A drop-down list selects the item of exactly that text.
    FakeListControl dropDown = Sites(ListKind::ComboBox, 2);
    Set_TextValue(dropDown, "South");
    EXPECT_EQ(dropDown.listIndex, 1);
    // Upper and lower case matter here, unlike in AddToList: south does not match South, and the
    // selection is cleared.
    Set_TextValue(dropDown, "south");
    EXPECT_EQ(dropDown.listIndex, -1);
    // An item is selected first, so that the -1 below shows a cleared selection and not one that
    // was never made.
    dropDown.listIndex = 0;
    Set_TextValue(dropDown, "Nowhere");
    EXPECT_EQ(dropDown.listIndex, -1);
}

TEST_F(ListRoutinesTest, SetIndexAndSelectListIndex) {
    struct Case {
        int position;
        int expected;
    };
    // Set_Index counts positions from 1: position 1 selects index 0 and position 4 index 3. With
    // four items, 0, 5 and -1 are out of range and leave index 2 selected.
    for (const Case c : {Case{0, 2}, Case{5, 2}, Case{1, 0}, Case{4, 3}, Case{-1, 2}}) {
        FakeListControl list = Sites();
        list.listIndex = 2;
        Set_Index(list, c.position);
        EXPECT_EQ(list.listIndex, c.expected) << c.position;
    }
    // SelectListIndex counts from 0 and limits the value to the list instead of ignoring it: 99
    // becomes the last index, 3, and -3 becomes -1, no selection.
    for (const Case c : {Case{99, 3}, Case{-3, -1}, Case{0, 0}, Case{2, 2}}) {
        FakeListControl list = Sites();
        list.listIndex = 1;
        SelectListIndex(list, static_cast<std::int16_t>(c.position));
        EXPECT_EQ(list.listIndex, c.expected) << c.position;
    }
    FakeListControl empty;
    // The last index of an empty list is -1, so even 0 is limited to no selection.
    SelectListIndex(empty, 0);
    EXPECT_EQ(empty.listIndex, -1);
}

TEST_F(ListRoutinesTest, GetValueOfListsAndTrees) {
    FakeListControl empty(ListKind::ComboBox, 2);
    // An empty list and a list without a selection both give -1, so the caller cannot tell them
    // apart.
    EXPECT_EQ(Get_Value(empty), -1);
    FakeListControl list = Sites();
    EXPECT_EQ(Get_Value(list), -1);
    list.listIndex = 3;
    EXPECT_EQ(Get_Value(list), 12);

    FakeTreeControl tree;
    tree.Add("F").Add("S12").Add("S");
    EXPECT_EQ(Get_Value(tree), -1);
    EXPECT_EQ(Get_ValueM(tree), "-1");
    tree.selected = 2;
    // A tree has no item data; the number is read from the key after its first letter, so S12
    // gives 12.
    EXPECT_EQ(Get_Value(tree), 12);
    EXPECT_EQ(Get_ValueM(tree), "12");
    tree.selected = 1;  // a key of one letter reads 0
    EXPECT_EQ(Get_Value(tree), 0);
    EXPECT_EQ(Get_ValueM(tree), "0");
}

TEST_F(ListRoutinesTest, GetValueOfGoneControlReportsAndGivesMinusOne) {
    FakeListControl list = Sites();
    list.listIndex = 1;
    list.failing = true;
    EXPECT_EQ(Get_Value(list), -1);
    EXPECT_EQ(ErrorShown(), "Object variable or With block variable not set\r\nGet_Value\r\nNumber: 91\r\n");
    EXPECT_EQ(Get_ValueM(list), "-1");
    EXPECT_EQ(SelectedCount(list), 0);
    // Each of the three failed calls leaves one trace line, the last of them from SelectedCount.
    ASSERT_EQ(program.Trace().lines.size(), 3u);
    EXPECT_EQ(program.Trace().lines[2], "Error=Object variable or With block variable not set [91]: SelectedCount :");
}

TEST_F(ListRoutinesTest, GetValueMByControlKind) {
    // Multi-select list box with items 0 and 2 selected.
    FakeListControl multi = Sites(ListKind::ListBox, 0, true);
    // A list box without a selection gives an empty text, whereas a combo box gives -1, as further
    // down.
    EXPECT_EQ(Get_ValueM(multi), "");
    multi.items[0].selected = true;
    multi.items[3].selected = true;
    // The item data of the selected items, 5 at index 0 and 12 at index 3, are joined by commas in
    // list order.
    EXPECT_EQ(Get_ValueM(multi), "5,12");
    EXPECT_EQ(SelectedCount(multi), 2);

    // Check boxes count as several choices.
    FakeListControl checks = Sites(ListKind::ListBox, 1);
    // This item has data 0, so the text 0 stands for a real choice and not for none.
    checks.items[2].selected = true;
    EXPECT_EQ(Get_ValueM(checks), "0");

    FakeListControl single = Sites(ListKind::ListBox, 0);
    EXPECT_EQ(Get_ValueM(single), "");
    single.SetListIndex(1);
    EXPECT_EQ(Get_ValueM(single), "9");

    FakeListControl combo = Sites(ListKind::ComboBox, 2);
    EXPECT_EQ(Get_ValueM(combo), "-1");
    combo.listIndex = 3;
    EXPECT_EQ(Get_ValueM(combo), "12");

    FakeListControl ownerDrawn = Sites(ListKind::OwnerDrawnCombo, 2);
    ownerDrawn.listIndex = 3;
    // Index 3 is selected, yet the result is -1: Get_ValueM does not read an owner-drawn combo and
    // treats it like a label.
    EXPECT_EQ(Get_ValueM(ownerDrawn), "-1");
    FakeControl label(ControlType::Label);
    EXPECT_EQ(Get_ValueM(label), "-1");
}

TEST_F(ListRoutinesTest, AddToListIgnoresCaseWhenLooking) {
    FakeListControl dropDown = Sites(ListKind::ComboBox, 2);
    // The item South is found in spite of the small letter, so it is selected and no second one is
    // added. West is not found; it is appended and selected at index 4.
    AddToList(dropDown, "south");
    EXPECT_EQ(dropDown.items.size(), 4u);
    EXPECT_EQ(dropDown.listIndex, 1);
    AddToList(dropDown, "West");
    ASSERT_EQ(dropDown.items.size(), 5u);
    EXPECT_EQ(dropDown.items[4].text, "West");
    EXPECT_EQ(dropDown.listIndex, 4);

    FakeListControl edit = Sites(ListKind::ComboBox, 0);
    AddToList(edit, "NORTH");
    EXPECT_EQ(edit.items.size(), 4u);
    // A combo with an edit field gets the text as it was passed, not in the spelling of the item
    // found, and no item is selected.
    EXPECT_EQ(edit.text, "NORTH");
    EXPECT_EQ(edit.listIndex, -1);
}

TEST_F(ListRoutinesTest, AddToListReportsWithText) {
    FakeListControl combo = Sites();
    combo.failing = true;
    AddToList(combo, "West");
    // The text being added follows the helper's name in the message, which shows the item that
    // failed.
    EXPECT_EQ(ErrorShown(), "Object variable or With block variable not set\r\nAddToList:West\r\nNumber: 91\r\n");
}

TEST_F(ListRoutinesTest, ControlKindCodes) {
    const std::pair<ControlType, int> cases[] = {
        {ControlType::ComboBox, 11}, {ControlType::ListBox, 10},
        {ControlType::TreeView, 12}, {ControlType::OwnerDrawnCombo, 14},
        {ControlType::Form, -1},     {ControlType::CommandButton, 3},
        {ControlType::CheckBox, 4},  {ControlType::OptionButton, 5},
        {ControlType::Frame, 6},     {ControlType::Label, 7},
        {ControlType::MenuItem, 8},  {ControlType::TabbedDialog, 9},
        {ControlType::Other, 0},
    };
    for (const auto& [type, code] : cases) EXPECT_EQ(ControlKind(FakeControl(type)), code);
    // Fakes of the list and tree classes must give the same code as a plain control of that type.
    EXPECT_EQ(ControlKind(FakeListControl(ListKind::OwnerDrawnCombo)), 14);
    EXPECT_EQ(ControlKind(FakeTreeControl()), 12);
}

TEST_F(ListRoutinesTest, TabStopsInDialogUnits) {
    FakeListControl list;
    SetListBoxTabStops(list, {0, 30, 50});
    // The first call, with no stops, clears the old ones before the second sets the new ones.
    ASSERT_EQ(list.tabStopCalls.size(), 2u);
    EXPECT_TRUE(list.tabStopCalls[0].empty());
    // The leading 0 gives no stop. The others come out four times as large: 30 becomes 120 and 50
    // becomes 200.
    EXPECT_EQ(list.tabStopCalls[1], (std::vector<int>{120, 200}));

    // A base width of 6 pixels: 6 / 4 = 1.5 rounds to 2; 10 rounds to 2 as well.
    for (int width : {6, 10}) {
        FakeListControl other;
        other.dialogBaseWidth = width;
        SetListBoxTabStops(other, {0, 30});
        // Both widths give the same stop only because the quarter width is rounded to a whole
        // number; 1.5 and 2.5 would give different ones.
        EXPECT_EQ(other.tabStopCalls.back(), std::vector<int>{120}) << width;
    }

    FakeListControl one;
    SetListBoxTabStop(one, 12);
    ASSERT_EQ(one.tabStopCalls.size(), 2u);
    // A single position goes the same way, with a clearing call first and then 12 * 4 = 48.
    EXPECT_EQ(one.tabStopCalls[1], std::vector<int>{48});
}

TEST_F(ListRoutinesTest, TabStopsWithoutPositionsAreReported) {
    FakeListControl list;
    SetListBoxTabStops(list, {});
    // The error comes before the control is touched, so stops set earlier would stay as they are.
    EXPECT_TRUE(list.tabStopCalls.empty());
    EXPECT_EQ(ErrorShown(), "Subscript out of range\r\nSetListBoxTabStops()\r\nNumber: 9\r\n");
}

TEST_F(ListRoutinesTest, DroppedWidths) {
    struct Case {
        int width;
        int twips;
        int expected;
    };
    // Zero and positive widths are used as given. -1 takes the control's own width and -2 twice
    // that, at 15 twips to the pixel: 1522 / 15 gives 101, and 1500 / 15 = 100 doubled gives 200.
    for (const Case c : {Case{-2, 1500, 200}, Case{150, 1500, 150}, Case{0, 1500, 0}, Case{-1, 1522, 101}}) {
        FakeListControl combo(ListKind::ComboBox);
        combo.widthTwips = c.twips;
        SetComboWidth(combo, static_cast<std::int16_t>(c.width));
        EXPECT_EQ(combo.droppedWidth, c.expected) << c.width;
        FakeListControl other(ListKind::OwnerDrawnCombo);
        other.widthTwips = c.twips;
        SetDroppedWidth(other, static_cast<std::int16_t>(c.width));
        EXPECT_EQ(other.droppedWidth, c.expected) << c.width;
    }
    FakeListControl gone(ListKind::ComboBox);
    gone.failing = true;
    // The width passed in becomes part of the message, so the report shows which call failed.
    SetDroppedWidth(gone, -2);
    EXPECT_EQ(ErrorShown(),
              "Object variable or With block variable not set\r\nSetDroppedWidth():extrawidth=-2\r\nNumber: 91\r\n");
}

TEST_F(ListRoutinesTest, TreeClearKeepsRedrawOffMeanwhile) {
    FakeTreeControl tree;
    tree.Add("S1").Add("S2");
    TreeViewClear(tree);
    EXPECT_TRUE(tree.nodes.empty());
    // Redraw goes off before the nodes are removed and on again afterwards; without the second
    // call the tree would stay unpainted.
    EXPECT_EQ(tree.redrawCalls, (std::vector<bool>{false, true}));
}

TEST_F(ListRoutinesTest, TreeClearFailureReportsAndRepaintsAgain) {
    FakeTreeControl tree;
    tree.Add("S1");
    // The error strikes while redraw is off, so the helper has to switch it on again on the
    // failure path too.
    tree.failOnClear = true;
    TreeViewClear(tree);
    EXPECT_EQ(ErrorShown(), "Object variable or With block variable not set\r\nTreeViewClear\r\nNumber: 91\r\n");
    EXPECT_TRUE(tree.redraw);
}

TEST_F(ListRoutinesTest, TreeBackColourOfTreeAndNodes) {
    FakeTreeControl tree;
    tree.Add("S1").Add("S2");
    SetTreeViewBackColor(tree, 0x00C0FFEE);
    EXPECT_EQ(tree.nodes[0].backColor, 0x00C0FFEE);
    EXPECT_EQ(tree.nodes[1].backColor, 0x00C0FFEE);
    EXPECT_EQ(tree.backColor, 0x00C0FFEE);

    // A system colour: the nodes keep the colour as given, the tree its RGB.
    const auto window = static_cast<std::int32_t>(0x80000005u);
    SetTreeViewBackColor(tree, window);
    EXPECT_EQ(tree.nodes[0].backColor, window);
    EXPECT_EQ(tree.backColor, 0xFFFFFF);
}

TEST_F(ListRoutinesTest, OleColours) {
    // Red is in the lowest byte and blue in the third, so 0,120,215 reads D77800. The top byte
    // tells the kind: 00 is a plain colour, 02 a palette-relative one and 80 a system colour. A
    // value that cannot be turned into a colour gives -1.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {0x000000FFu, 0x0000FF},  // plain red
        {0x02123456u, 0x123456},  // palette-relative RGB
        {0x8000000Fu, 0xF0F0F0},  // button face
        {0x80000018u, 0xE1FFFF},  // tooltip background 255,255,225
        {0x8000000Du, 0xD77800},  // highlight 0,120,215
        {0x80000019u, -1},        // no system colour 25
        {0x8000001Fu, -1},        // beyond the table
        {0x01000003u, -1},        // palette index without a palette
        {0xFF000000u, -1},
    };
    for (const auto& [colour, rgb] : cases) {
        EXPECT_EQ(OleColourToRGB(static_cast<std::int32_t>(colour)), rgb) << std::hex << colour;
    }
}

TEST_F(ListRoutinesTest, OptionGroups) {
    // The numbers are the indexes of the buttons. A group with no button pressed reads 0, the same
    // as one with button 0 pressed.
    FakeOptionGroup group({0, 1, 2});
    EXPECT_EQ(Option_Value(group), 0);
    Set_Option(group, Variant(2));
    EXPECT_EQ(Option_Value(group), 2);
    Set_Option(group, Variant("1"));
    EXPECT_EQ(Option_Value(group), 1);
    // Choosing button 1 must also release button 2, which was pressed before.
    EXPECT_FALSE(group.buttons[2].value);
    Set_Option(group, Variant(7));  // no such button
    EXPECT_EQ(Option_Value(group), 1);
    Set_Option(group, Variant::Null());
    // Option_Value would give 0 with no button pressed as well, so the button itself is checked.
    EXPECT_TRUE(group.buttons[0].value);
    EXPECT_EQ(Option_Value(group), 0);

    // Buttons in the group's own order decide, not by index.
    FakeOptionGroup odd({3, 5});
    // Two buttons are pressed at once on purpose: the first in the group's order, 3, is returned.
    odd.buttons[0].value = true;
    odd.buttons[1].value = true;
    EXPECT_EQ(Option_Value(odd), 3);

    FakeOptionGroup gone({0, 1});
    gone.failing = true;
    EXPECT_EQ(Option_Value(gone), 0);
    EXPECT_EQ(ErrorShown(), "Object variable or With block variable not set\r\nOption_Value\r\nNumber: 91\r\n");
}

TEST_F(ListRoutinesTest, CheckBoxValues) {
    EXPECT_EQ(IntToBool(0), 0);
    // The Visual Basic True, -1, becomes 1, the value of a ticked check box.
    EXPECT_EQ(IntToBool(-1), 1);
    EXPECT_EQ(IntToBool(2), 1);

    struct Case {
        Variant value;
        int nonZero;
        int zero;
    };
    // The two functions are not opposites: true, as a Boolean or as text, gives 1 from both. Null,
    // an empty Variant and an empty text count as zero.
    const Case cases[] = {
        {Variant("0"), 0, 1},    {Variant(""), 0, 1},        {Variant::Null(), 0, 1}, {Variant(), 0, 1},
        {Variant("5"), 1, 0},    {Variant(true), 1, 1},      {Variant(false), 0, 1},  {Variant(0.25), 1, 0},
        {Variant("True"), 1, 1}, {Variant(" false "), 0, 1}, {Variant("-2.5"), 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNonZero(c.value), c.nonZero) << c.value.ToText();
        EXPECT_EQ(IsZero(c.value), c.zero) << c.value.ToText();
    }
    // Text that is no number counts as zero for IsZero, but IsNonZero raises a type mismatch for
    // the same text, so its callers must be ready for an error.
    EXPECT_EQ(IsZero(Variant("abc")), 1);
    try {
        IsNonZero(Variant("abc"));
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), vberr::TypeMismatch);
    }
}

TEST_F(ListRoutinesTest, NullToInteger) {
    EXPECT_EQ(NullToInteger(Variant::Null()), 0);
    // A number at the start of a text is enough, and the rest is ignored. Halves go to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(NullToInteger(Variant("12 mm")), 12);
    EXPECT_EQ(NullToInteger(Variant("2.5")), 2);
    EXPECT_EQ(NullToInteger(Variant("3.5")), 4);
    EXPECT_EQ(NullToInteger(Variant(-32768)), -32768);
    // True gives 0 here, not the -1 that Visual Basic uses for it.
    EXPECT_EQ(NullToInteger(Variant(true)), 0);
    // These are the first values outside the 16-bit range on either side; -32768 above is the
    // lowest that still fits.
    for (const char* text : {"32768", "-32769"}) {
        try {
            NullToInteger(Variant(text));
            ADD_FAILURE() << text;
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), vberr::Overflow);
        }
    }
    // No report of its own: the caller handles it.
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva

/*
 * Moves numbers and texts between program data and lists, trees and option groups: a number picks
 * an item, and the picked item gives its number back. Lists are matched by item data and trees by
 * node key, each walked from the start until the first match. Routines with a try block hand
 * failures to QuillonListErrorReport and return what they have so far, while the others let the
 * error reach their caller. Nothing is kept between calls; what is chosen lives in the control
 * passed in.
 */
#include "runtime/controls/list_routines.h"

#include <array>
#include <cstdlib>
#include <string>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"

namespace terva {

// The routines below drop the returned answer, so a failed step is not run again.
bool QuillonListErrorReport(std::string_view procedure) {
    // The procedure alone: the module's name means nothing to a user.
    return ErrorReport(procedure, true, true);
}

namespace {

[[noreturn]] void NoSuchProperty() { Raise(438, "Object doesn't support this property or method"); }

// Error 438 from here lands in the try block of SetValue or Get_Value and is reported there.
// Get_ValueM does its own cast instead, because it answers "-1" for such a control without a
// report.
IListControl& AsList(IControl& control) {
    auto* list = dynamic_cast<IListControl*>(&control);
    if (!list) NoSuchProperty();
    return *list;
}

// The number after a node key's kind letter: S12 gives 12, a lone letter 0.
double KeyNumber(const std::string& key) { return key.size() > 1 ? Val(std::string_view(key).substr(1)) : 0; }

// The first match wins when several items carry the same number. Without a match the selection
// stays as it was, so both callers clear it beforehand.
void SelectByItemData(IListControl& control, std::int32_t value) {
    const int count = control.ListCount();
    for (int i = 0; i < count; ++i) {
        if (control.ItemData(i) == value) {
            control.SetListIndex(i);
            return;
        }
    }
}

// Asks each item in turn, so it counts right where several can be selected at once and ListIndex
// alone would not tell.
std::int32_t CountSelected(IListControl& control) {
    std::int32_t n = 0;
    const int count = control.ListCount();
    for (int i = 0; i < count; ++i) n += control.Selected(i) ? 1 : 0;
    return n;
}

// Drop-down width in pixels: w >= 0 as it is, w < 0 |w| times the control's
// own width.
std::int32_t DropWidth(const IListControl& control, std::int16_t w) {
    if (w >= 0) return w;
    // 15 twips make one pixel at 96 dots per inch. A control 3000 twips wide with w = -2 gives
    // 3000 / 15 * 2 = 400 pixels.
    return CLng(control.WidthTwips() / 15.0 * std::abs(static_cast<int>(w)));
}

}  // namespace

// The two kinds differ when nothing matches: a tree keeps its old selection, a list ends up with
// none.
void SetValue(IControl& control, const Variant& av_Value) {
    try {
        if (auto* tree = dynamic_cast<ITreeControl*>(&control)) {
            // The key is compared as text, so the value must be written just as in the key: 12
            // finds S12, but the text "012" looks for S012. Nodes with another kind letter are not
            // found.
            const std::string key = "S" + av_Value.ToText();
            const int count = tree->NodeCount();
            // Nodes count from 1, list items from 0.
            for (int i = 1; i <= count; ++i) {
                if (tree->NodeKey(i) == key) {
                    tree->SelectNode(i);
                    tree->SetFocus();
                    tree->EnsureVisible(i);
                    return;
                }
            }
            return;
        }
        IListControl& list = AsList(control);
        // Cleared before the value is converted, so a value that cannot be converted also leaves
        // nothing selected.
        list.SetListIndex(-1);
        const std::int32_t n = CLng(NumberOrZero(av_Value));
        // The test keeps a negative number from picking an item whose own data is negative.
        // SetValue2 has no such test and would select that item.
        if (n >= 0) SelectByItemData(list, n);
    } catch (...) {
        QuillonListErrorReport("SetValue");
    }
}

void SetValue2(IListControl& control, std::int32_t al_Value) {
    try {
        control.SetListIndex(-1);
        SelectByItemData(control, al_Value);
    } catch (...) {
        QuillonListErrorReport("SetValue2");
    }
}

void Set_TextValue(IListControl& control, std::string_view as_Text) {
    try {
        // With style 0 the text is written straight in, whether or not an item has it, and no item
        // is looked up. The other styles can only show an item, so they need the search below.
        if (control.Style() == 0) {
            control.SetText(as_Text);
            return;
        }
        control.SetListIndex(-1);
        const int count = control.ListCount();
        for (int i = 0; i < count; ++i) {
            // An exact comparison: "oslo" does not find "Oslo" here, though AddToList would take
            // them as the same.
            if (control.List(i) == as_Text) {
                control.SetListIndex(i);
                return;
            }
        }
    } catch (...) {
        QuillonListErrorReport("Set_TextValue");
    }
}

void Set_Index(IListControl& control, std::int32_t al_Position) {
    try {
        // Position 0 and anything past the end leave the present selection alone. With 5 items,
        // position 5 selects index 4 and position 6 does nothing.
        if (al_Position <= 0 || al_Position > control.ListCount()) return;
        control.SetListIndex(al_Position - 1);
    } catch (...) {
        QuillonListErrorReport("Set_Index");
    }
}

// Unlike Set_Index it moves an index past the end to the last item: with 3 items, 7 selects index
// 2. An empty list gets -1 whatever was asked. Errors go to the caller.
void SelectListIndex(IListControl& control, std::int16_t ai_Index) {
    const int count = control.ListCount();
    if (ai_Index < 0 || count == 0) {
        control.SetListIndex(-1);
    } else if (ai_Index >= count) {
        control.SetListIndex(count - 1);
    } else {
        control.SetListIndex(ai_Index);
    }
}

std::int32_t Get_Value(IControl& control) {
    // Stays -1 until a number has been read, so no selection and a reported failure look the same
    // to the caller.
    std::int32_t result = -1;
    try {
        if (auto* tree = dynamic_cast<ITreeControl*>(&control)) {
            const int node = tree->SelectedNode();
            // The kind letter is dropped, so nodes S12 and T12 both give 12. A selected node whose
            // key is a lone letter gives 0, which is not the -1 of no selection.
            if (node > 0) result = CLng(KeyNumber(tree->NodeKey(node)));
            return result;
        }
        IListControl& list = AsList(control);
        // ItemData may only be asked for a real index, so an empty list and a missing selection
        // both leave here.
        if (list.ListCount() == 0 || list.ListIndex() <= -1) return result;
        result = list.ItemData(list.ListIndex());
    } catch (...) {
        QuillonListErrorReport("Get_Value");
    }
    return result;
}

std::string Get_ValueM(IControl& control) {
    std::string result = "-1";
    try {
        if (auto* tree = dynamic_cast<ITreeControl*>(&control)) {
            const int node = tree->SelectedNode();
            // The number is turned into text without the CLng of Get_Value, so it is not held to
            // 32 bits.
            if (node > 0) result = NumberText(KeyNumber(tree->NodeKey(node)));
            return result;
        }
        auto* list = dynamic_cast<IListControl*>(&control);
        if (!list) return result;
        if (list->Kind() == ListKind::ListBox) {
            // From here on a list box without a selection answers "", where the other kinds keep
            // "-1".
            result.clear();
            // Style 1 is the list with check boxes. There, as with multiple selection, ListIndex
            // names only the item with the focus, so each item has to be asked whether it is
            // selected.
            if (list->Style() == 1 || list->MultiSelect()) {
                if (CountSelected(*list) < 1) return result;
                const int count = list->ListCount();
                for (int i = 0; i < count; ++i) {
                    if (list->Selected(i)) result += "," + std::to_string(list->ItemData(i));
                }
                // Each number was added with a comma before it: selected items 4 and 9 give
                // ",4,9", and dropping the first character leaves "4,9".
                if (!result.empty()) result.erase(0, 1);
            } else if (list->ListCount() > 0 && list->ListIndex() > -1) {
                result = std::to_string(list->ItemData(list->ListIndex()));
            }
        } else if (list->Kind() == ListKind::ComboBox) {
            if (list->ListCount() > 0 && list->ListIndex() > -1) {
                result = std::to_string(list->ItemData(list->ListIndex()));
            }
        }
    } catch (...) {
        QuillonListErrorReport("Get_ValueM");
    }
    return result;
}

std::int32_t SelectedCount(IListControl& control) {
    try {
        return CountSelected(control);
    } catch (...) {
        QuillonListErrorReport("SelectedCount");
    }
    return 0;
}

void AddToList(IListControl& combo, std::string_view as_Text) {
    try {
        int index = -1;
        const int count = combo.ListCount();
        for (int i = 0; i < count; ++i) {
            if (EqualNoCase(combo.List(i), as_Text)) {
                index = i;
                break;
            }
        }
        // The index that AddItem reports is used, so nothing here assumes that the new item went
        // to the end.
        if (index < 0) index = combo.AddItem(as_Text);
        if (combo.Style() == 0) {
            // Shows the text as it was passed, even when the item found is spelled in other letter
            // case: with "Oslo" in the list, "OSLO" is displayed. The other styles select the item
            // and show "Oslo".
            combo.SetText(as_Text);
        } else {
            combo.SetListIndex(index);
        }
    } catch (...) {
        QuillonListErrorReport("AddToList:" + std::string(as_Text));
    }
}

std::int16_t ControlKind(const IControl& control) {
    switch (control.Type()) {
        case ControlType::ComboBox: return 11;
        case ControlType::ListBox: return 10;
        case ControlType::TreeView: return 12;
        case ControlType::OwnerDrawnCombo: return 14;
        case ControlType::Form: return -1;
        case ControlType::CommandButton: return 3;
        case ControlType::CheckBox: return 4;
        case ControlType::OptionButton: return 5;
        case ControlType::Frame: return 6;
        case ControlType::Label: return 7;
        case ControlType::MenuItem: return 8;
        case ControlType::TabbedDialog: return 9;
        case ControlType::Other:
        case ControlType::TextBox: return 0;
    }
    // Reached only by a value without a case above. As the switch has no default, a compiler that
    // warns about unhandled enumerators can point out a control type added later.
    return 0;
}

void SetListBoxTabStops(IListControl& listBox, const std::vector<std::int32_t>& positions) {
    try {
        // The positions start at element 1; an array without it has no stops to give.
        if (positions.size() < 2) Raise(vberr::Subscript);
        // The low 16 bits hold the average character width in pixels. A width of 8 gives r = 2,
        // and positions 10 and 25 then become stops at 10 * 2 * 2 = 40 and 25 * 2 * 2 = 100.
        const double r = RoundHalfEven((listBox.DialogBaseWidth() & 0xFFFF) / 4.0);
        std::vector<int> stops;
        stops.reserve(positions.size() - 1);
        for (std::size_t i = 1; i < positions.size(); ++i) stops.push_back(CLng(positions[i] * r * 2));
        // The old stops are removed first, then the new set is given in one call.
        listBox.SetTabStops({});
        listBox.SetTabStops(stops);
    } catch (...) {
        QuillonListErrorReport("SetListBoxTabStops()");
    }
}

void SetListBoxTabStop(IListControl& listBox, std::int16_t ai_Chars) {
    try {
        listBox.SetTabStops({});
        // Tab stops are in dialog units, four to an average character, so 10 characters give 40. A
        // single stop repeats at that distance across the line.
        listBox.SetTabStops({ai_Chars * 4});
    } catch (...) {
        QuillonListErrorReport("SetListBoxTabStop");
    }
}

void SetComboWidth(IListControl& combo, std::int16_t ai_Width) {
    try {
        combo.SetDroppedWidth(DropWidth(combo, ai_Width));
    } catch (...) {
        QuillonListErrorReport("SetComboWidth");
    }
}

// The argument is a whole width or a multiple, as in SetComboWidth, not an amount added to the
// present width. The error report also carries it.
void SetDroppedWidth(IListControl& control, std::int16_t ai_ExtraWidth) {
    try {
        control.SetDroppedWidth(DropWidth(control, ai_ExtraWidth));
    } catch (...) {
        QuillonListErrorReport("SetDroppedWidth():extrawidth=" + std::to_string(ai_ExtraWidth));
    }
}

void TreeViewClear(ITreeControl& tree) {
    try {
        tree.SetRedraw(false);
        tree.Clear();
        tree.SetRedraw(true);
    } catch (...) {
        // Reported before repainting is tried again, so a second failure cannot keep the first
        // from being told.
        QuillonListErrorReport("TreeViewClear");
        // A tree left without repainting would stay blank for good.
        try {
            tree.SetRedraw(true);
        } catch (...) {
            // The failure is reported; a tree that will not redraw adds nothing to it.
        }
    }
}

// The nodes get the colour as it was passed, the tree itself the plain RGB value. An error part
// way leaves the earlier nodes coloured and goes to the caller.
void SetTreeViewBackColor(ITreeControl& tree, std::int32_t al_Color) {
    const int count = tree.NodeCount();
    for (int i = 1; i <= count; ++i) tree.SetNodeBackColor(i, al_Color);
    tree.SetBackColor(OleColourToRGB(al_Color, 0));
}

// OLE colours: high byte 0x00 is a plain RGB value, 0x02 a palette-relative
// RGB value (its RGB part), 0x80 a system colour by index in the low byte.
// Palette indexes (0x01) need a palette, which this program never has.
// System colours are those of the Windows default scheme, which the old
// program's users saw and whose values the stored colours assume.
std::int32_t OleColourToRGB(std::int32_t al_Color, std::intptr_t) {
    // Red goes into the low byte: (0, 120, 215) becomes 0xD77800.
    constexpr auto rgb = [](int r, int g, int b) { return static_cast<std::int32_t>(r | (g << 8) | (b << 16)); };
    // The place in the table is the system colour's index, so the entry for 25 must stay or every
    // later colour would shift by one.
    static constexpr std::array<std::int32_t, 31> kSystemColours = {
        rgb(200, 200, 200),  // 0 scroll bar
        rgb(0, 0, 0),        // 1 desktop
        rgb(153, 180, 209),  // 2 active caption
        rgb(191, 205, 219),  // 3 inactive caption
        rgb(240, 240, 240),  // 4 menu
        rgb(255, 255, 255),  // 5 window
        rgb(100, 100, 100),  // 6 window frame
        rgb(0, 0, 0),        // 7 menu text
        rgb(0, 0, 0),        // 8 window text
        rgb(0, 0, 0),        // 9 caption text
        rgb(180, 180, 180),  // 10 active border
        rgb(244, 247, 252),  // 11 inactive border
        rgb(171, 171, 171),  // 12 application workspace
        rgb(0, 120, 215),    // 13 highlight
        rgb(255, 255, 255),  // 14 highlight text
        rgb(240, 240, 240),  // 15 button face
        rgb(160, 160, 160),  // 16 button shadow
        rgb(109, 109, 109),  // 17 grey text
        rgb(0, 0, 0),        // 18 button text
        rgb(0, 0, 0),        // 19 inactive caption text
        rgb(255, 255, 255),  // 20 button highlight
        rgb(105, 105, 105),  // 21 3D dark shadow
        rgb(227, 227, 227),  // 22 3D light
        rgb(0, 0, 0),        // 23 tooltip text
        rgb(255, 255, 225),  // 24 tooltip background
        -1,                  // 25 not a system colour
        rgb(0, 102, 204),    // 26 hot-track
        rgb(185, 209, 234),  // 27 active caption gradient
        rgb(215, 228, 242),  // 28 inactive caption gradient
        rgb(0, 120, 215),    // 29 menu highlight
        rgb(240, 240, 240),  // 30 menu bar
    };
    // System colours are negative as signed numbers. Made unsigned, 0x8000000F shifts down to
    // 0x80, and its index 15 gives button face, 0xF0F0F0; a signed shift would carry the sign bits
    // along and match no case.
    const auto value = static_cast<std::uint32_t>(al_Color);
    const std::uint32_t high = value >> 24;
    if (high == 0x00 || high == 0x02) return static_cast<std::int32_t>(value & 0xFFFFFF);
    if (high == 0x80) {
        // The index is the low 16 bits; the byte between must be 0.
        if ((value & 0x00FF0000) != 0) return -1;
        const std::uint32_t index = value & 0xFFFF;
        return index < kSystemColours.size() ? kSystemColours[index] : -1;
    }
    return -1;
}

void Set_Option(IOptionGroup& group, const Variant& av_Value) {
    try {
        const std::int32_t n = CLng(NumberOrZero(av_Value));
        const int count = group.Count();
        for (int i = 0; i < count; ++i) {
            // Compared by the button's Index, which need not be its place i in the group. Without
            // a match no button is changed, and none is switched off here.
            if (group.Index(i) == n) group.SetValue(i, true);
        }
    } catch (...) {
        QuillonListErrorReport("Set_Option");
    }
}

std::int16_t Option_Value(IOptionGroup& group) {
    try {
        const int count = group.Count();
        for (int i = 0; i < count; ++i) {
            // The first button that is on decides. The result 0 can mean a button with Index 0, no
            // button on, or a reported failure.
            if (group.Value(i)) return CInt(group.Index(i));
        }
    } catch (...) {
        QuillonListErrorReport("Option_Value");
    }
    return 0;
}

std::int16_t IntToBool(std::int16_t ai_Value) { return ai_Value != 0 ? 1 : 0; }

std::int16_t IsNonZero(const Variant& av_Value) {
    if (av_Value.IsNull()) return 0;
    // Emptiness is judged on the text form before the kind is looked at, so a value whose text is
    // empty never reaches the conversions that could raise an error.
    const std::string text = av_Value.ToText();
    if (text.empty()) return 0;
    bool truth = false;
    switch (av_Value.kind()) {
        case Variant::Kind::Number:
        case Variant::Kind::Date:
        case Variant::Kind::Boolean: truth = av_Value.Number() != 0; break;
        default: {
            // A text reads as a truth value: "True"/"False" in any letter case
            // with blanks around, or a number.
            const std::string_view word = TrimView(text);
            // Only the word test uses the trimmed text; the number reading below gets the text as
            // it came.
            if (EqualNoCase(word, "true")) {
                truth = true;
            } else if (EqualNoCase(word, "false")) {
                truth = false;
            } else if (const auto number = ParseLocaleNumber(text)) {
                truth = *number != 0;
            } else {
                Raise(vberr::TypeMismatch);
            }
        }
    }
    if (truth) return 1;
    // A value read as false gets a second reading by its leading number, so 1 comes back if either
    // reading is not 0. "False" has no leading number and stays 0.
    return Val(text) != 0 ? 1 : 0;
}

// Reads the value through NumberOrZero, not by the text rules of IsNonZero, so the two need not be
// opposites for a text.
std::int16_t IsZero(const Variant& av_Value) { return NumberOrZero(av_Value) == 0 ? 1 : 0; }

std::int16_t NullToInteger(const Variant& av_Value) {
    if (av_Value.IsNull()) return 0;
    // Val reads only the leading number, so "12 pcs" gives 12 and a text without one gives 0.
    // Halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4.
    return CInt(Val(av_Value.ToText()));
}

}  // namespace terva

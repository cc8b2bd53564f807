#pragma once
// Filling, selecting and reading list boxes, combo boxes, trees and option
// groups by record ID, the same way in every window. Items carry their
// record ID as item data; -1 means no selection; tree node keys are a kind
// letter and the number (S12); an option group stands for the Index of the
// chosen button; a check box for 1 or 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"
#include "runtime/controls/controls.h"

namespace terva {

// The module's error routine for its list and form routines: reports the
// procedure, shown and traced; true means run the failed step again (never
// in normal use).
bool QuillonListErrorReport(std::string_view procedure);

// Selecting and reading by value, text or position.
// Tree: selects, focuses and shows the node keyed "S" + the value's text.
// List: clears the selection, then selects the first item whose item data is
// the value's number; a negative number selects nothing.
void SetValue(IControl& control, const Variant& av_Value);
void SetValue2(IListControl& control, std::int32_t al_Value);
void Set_TextValue(IListControl& control, std::string_view as_Text);
// Position from 1; out of range changes nothing.
void Set_Index(IListControl& control, std::int32_t al_Position);
// Index from 0, held within the list; negative clears the selection.
void SelectListIndex(IListControl& control, std::int16_t ai_Index);
// Item data (or node number) of the selection; -1 when none.
std::int32_t Get_Value(IControl& control);
// Item data of the selection(s), comma-joined; "" for a list box without
// selection, "-1" for a combo or tree without one.
std::string Get_ValueM(IControl& control);
std::int32_t SelectedCount(IListControl& control);
// Adds the text unless an item has it (in any letter case), then selects it.
void AddToList(IListControl& combo, std::string_view as_Text);
// The kind code: 11 combo, 10 list, 12 tree, 14 owner-drawn combo, -1 form,
// 3 command button, 4 check box, 5 option button, 6 frame, 7 label, 8 menu
// item, 9 tabbed dialog, 0 any other.
std::int16_t ControlKind(const IControl& control);

// Control settings.
// Tab stops at the given character positions, read from index 1 (element 0
// is not used).
void SetListBoxTabStops(IListControl& listBox, const std::vector<std::int32_t>& positions);
// A tab stop every n average characters.
void SetListBoxTabStop(IListControl& listBox, std::int16_t ai_Chars);
// Drop-down width: w >= 0 pixels, w < 0 |w| times the control's own width.
void SetComboWidth(IListControl& combo, std::int16_t ai_Width);
void SetDroppedWidth(IListControl& control, std::int16_t ai_ExtraWidth);
// Removes every node with repainting off meanwhile.
void TreeViewClear(ITreeControl& tree);
// Background of the tree and of every node.
void SetTreeViewBackColor(ITreeControl& tree, std::int32_t al_Color);
// The plain RGB value of a colour that may name a system colour; -1 when it
// cannot be translated.
std::int32_t OleColourToRGB(std::int32_t al_Color, std::intptr_t al_Palette = 0);

// Option groups and check-box values.
void Set_Option(IOptionGroup& group, const Variant& av_Value);
std::int16_t Option_Value(IOptionGroup& group);
std::int16_t IntToBool(std::int16_t ai_Value);
// 0 for Null or an empty text; else 1 when the value is true or its leading
// number is not 0. A text that is neither a truth value nor a number raises
// VbError 13.
std::int16_t IsNonZero(const Variant& av_Value);
std::int16_t IsZero(const Variant& av_Value);
// 0 for Null; else the leading number of the text, rounded half to even;
// out of 16-bit range raises VbError 6.
std::int16_t NullToInteger(const Variant& av_Value);

}  // namespace terva

/*
 * Joins the controls of a layout editing form to the screen definitions in CScreens. The record c_
 * holds what the boxes show: LoadRecord fills it from the current layout and item, SaveRecord
 * stores it back, and user changes reach the save through RecordChanged. List rows carry item or
 * layout numbers as item data, and these numbers, not the rows, are passed to CScreens. While
 * loading_ is set, list events caused by this code are ignored; item_ is the item the record
 * belongs to, and a value below 1 blocks saving. Callbacks such as hide, inputBox and chooseFile
 * are optional and tested before use.
 */
#include "layouts/layout_editor.h"

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "layouts/screens.h"
#include "runtime/controls/controls.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"

namespace terva {

namespace {

constexpr const char* kTag = "CEditSPT:";
std::string Proc(const char* name) { return std::string(kTag) + name; }

bool Among(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// An empty offer means no restriction. Otherwise a value that is not offered gives no choice: 7
// against {0, 1, 2} is nullopt, and SaveRecord then leaves the stored value alone instead of
// replacing it.
std::optional<int> Choice(const std::vector<int>& offered, int value) {
    if (offered.empty() || std::find(offered.begin(), offered.end(), value) != offered.end()) return value;
    return std::nullopt;
}

// A size typed into a box, read as the other typed figures are (the user's
// decimal sign, and a lone comma that groups no thousands as a decimal
// mark: "6,5" is 6.5 cm); a text that is not a number is refused.
std::optional<float> SizeOf(const std::string& text) {
    const double size = TypedNumberOrZero(text);
    // The reader gives 0 both for "0" and for a text it cannot read, so a zero needs this second
    // test: "0" is accepted, "abc" is refused.
    if (size == 0 && !IsNumericText(text)) return std::nullopt;
    return static_cast<float>(size);
}

}  // namespace

LayoutEditorLogic::LayoutEditorLogic(CScreens& screens, IListControl& layouts, IListControl& items,
                                     IListControl& fixedColumn)
    : screens_(screens), lstLayouts_(layouts), lstItems_(items), cmbFixed_(fixedColumn) {}

void LayoutEditorLogic::ShowControls() {
    if (controlsChanged) controlsChanged();
}

// Searches by item data because a number need not match its row. A value the list does not hold,
// such as -1 for no column, clears the selection.
void LayoutEditorLogic::SelectItemData(IListControl& list, int data) {
    for (int r = 0; r < list.ListCount(); ++r) {
        if (list.ItemData(r) == data) {
            list.SetListIndex(r);
            return;
        }
    }
    list.SetListIndex(-1);
}

// Only remembers the wish; the next LoadAll acts on it. A column of 0 or less asks for the layout
// alone.
void LayoutEditorLogic::SetCurrent(const std::string& layout, int column) {
    layout_ = layout;
    column_ = column;
}

void LayoutEditorLogic::LoadAll() {
    Guarded(Proc("LoadAll"), [&] {
        loading_ = true;
        // When the callback answers false, the load stops before the screens are read again.
        if (refreshSites && !refreshSites()) {
            loading_ = false;
            return;
        }
        screens_.LoadAllScreens();
        screens_.LoadLayoutNames(lstLayouts_);
        loading_ = false;
        // A layout is named here by SetCurrent or by an earlier LoadAll that took the first one.
        if (!layout_.empty()) {
            if (!screens_.FindCurrentLayout(layout_)) return;
            SelectItemData(lstLayouts_, screens_.CurrentLayout());
            // Called directly to fill the item lists and the record. It needs loading_ to be
            // false, as it returns at once otherwise.
            LayoutsClick();
            // Emptied so that the request serves one load only.
            layout_.clear();
            if (column_ <= 0) return;
            screens_.SetCurrentItem(static_cast<std::int16_t>(column_));
            // Keeps the selection below from running ItemsClick; LoadRecord is called once by hand
            // instead.
            loading_ = true;
            SelectItemData(lstItems_, screens_.CurrentItem());
            LoadRecord();
            column_ = 0;
            loading_ = false;
            return;
        }
        if (lstLayouts_.ListCount() == 0) return;
        loading_ = true;
        lstLayouts_.SetListIndex(0);
        layout_ = lstLayouts_.List(0);
        if (!screens_.FindCurrentLayout(layout_)) return;
        screens_.LoadItems(lstItems_);
        screens_.LoadItems(cmbFixed_);
        if (lstItems_.ListCount() > 0) {
            lstItems_.SetListIndex(0);
            screens_.SetCurrentItem(static_cast<std::int16_t>(lstItems_.ItemData(0)));
            LoadRecord();
        } else {
            // Nothing of the layout shown before may stay to be stored here.
            ClearRecord();
        }
    });
    // Early returns above can leave the flag set, for instance when the first layout is not found.
    // Without this reset, later clicks and edits would be ignored.
    loading_ = false;
    EnableControls();
    ShowControls();
}

void LayoutEditorLogic::LayoutsClick() {
    if (loading_) return;
    Guarded(Proc("LayoutsClick"), [&] {
        const int row = lstLayouts_.ListIndex();
        if (row < 0) return;
        // Must come before the two LoadItems calls, which take no layout and so depend on the
        // current one.
        if (!screens_.FindCurrentLayout(lstLayouts_.List(row))) return;
        screens_.LoadItems(lstItems_);
        screens_.LoadItems(cmbFixed_);
        if (lstItems_.ListCount() == 0) {
            ClearRecord();
        } else {
            // Selecting the first row could raise ItemsClick and load the record twice.
            loading_ = true;
            lstItems_.SetListIndex(0);
            loading_ = false;
            LoadRecord();
        }
    });
    loading_ = false;
    EnableControls();
    ShowControls();
}

void LayoutEditorLogic::ItemsClick() {
    if (loading_) return;
    LoadRecord();
    EnableControls();
    ShowControls();
}

void LayoutEditorLogic::LoadRecord() {
    // Callers arrive with the flag either way, so the old value is put back at the end rather than
    // false.
    const bool was = loading_;
    loading_ = true;
    Guarded(Proc("LoadRecord"), [&] {
        const int row = lstItems_.ListIndex();
        // Without a selected row the current item becomes -1, and the return below leaves the
        // record and item_ unchanged.
        screens_.SetCurrentItem(static_cast<std::int16_t>(row >= 0 ? lstItems_.ItemData(row) : -1));
        if (screens_.CurrentItem() < 1) return;
        c_.item[4] = screens_.LayoutName();
        c_.item[5] = screens_.Filename();
        SelectItemData(cmbFixed_, screens_.FixedColumnItem());
        for (int i = 0; i < 2; ++i)
            c_.layoutOption[static_cast<std::size_t>(i)] = screens_.LayoutOption(i) != 0 ? 1 : 0;
        c_.item[3] = SingleText(screens_.RowHeight());
        for (int i = 0; i < 4; ++i) c_.colour[static_cast<std::size_t>(i)] = screens_.Colour(i);
        // Option 6 is kept as its own number, while options 1 to 5 below are check boxes and are
        // reduced to 0 or 1.
        c_.gauge = screens_.ColumnOption(6);
        c_.active = screens_.ItemActive() ? 1 : 0;
        c_.item[0] = screens_.Caption();
        c_.item[2] = Format(screens_.ColumnWidth(), "0.00");
        c_.alignment = Choice(offeredAlignments, screens_.Alignment());
        c_.opcode = Choice(offeredOpcodes, screens_.Opcode());
        c_.source = screens_.Source();
        c_.format = screens_.VOMAFormat();
        c_.item[1] = screens_.Comment();
        for (int i = 1; i <= 5; ++i)
            c_.columnOption[static_cast<std::size_t>(i)] = screens_.ColumnOption(i) != 0 ? 1 : 0;
        // Set after the record is filled, since from here on SaveRecord writes these values to
        // this item.
        item_ = screens_.CurrentItem();
    });
    loading_ = was;
    EnableControls();
}

// Used when no column is loaded, so that values of the former layout are not carried over. It ends
// with loading_ false whatever the caller had set, unlike LoadRecord.
void LayoutEditorLogic::ClearRecord() {
    loading_ = true;
    for (int i : {4, 0, 5, 1}) c_.item[static_cast<std::size_t>(i)].clear();
    c_.format.clear();
    c_.source.clear();
    c_.item[3] = "0.25 cm";
    c_.item[2] = "1";
    c_.colour = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    c_.columnOption = {};
    c_.layoutOption = {1, 1};
    // Any value below 1 makes SaveRecord return at once, so the defaults above are not stored
    // until LoadRecord names a real item.
    item_ = -99;
    loading_ = false;
    EnableControls();
}

// Stores the whole record, not just the field that changed. A size that cannot be read is left out
// and named at the end, while all the other values are still stored.
void LayoutEditorLogic::SaveRecord() {
    if (item_ < 1) return;
    Guarded(Proc("SaveRecord"), [&] {
        screens_.SetLayoutName(c_.item[4]);
        screens_.SetFilename(c_.item[5]);
        const int fixedRow = cmbFixed_.ListIndex();
        // With no row selected, -1 is stored as the fixed column.
        screens_.SetFixedColumnItem(static_cast<std::int16_t>(fixedRow >= 0 ? cmbFixed_.ItemData(fixedRow) : -1));
        for (int i = 0; i < 2; ++i)
            screens_.SetLayoutOption(i, static_cast<std::int16_t>(c_.layoutOption[static_cast<std::size_t>(i)]));
        std::string refused;
        if (const auto height = SizeOf(c_.item[3])) {
            screens_.SetRowHeight(*height);
        } else {
            refused = "Row height";
        }
        // The setters below take no item number and work on the current item, so it must be the
        // one the record was loaded from, whatever is selected by now.
        screens_.SetCurrentItem(static_cast<std::int16_t>(item_));
        screens_.SetColumnOption(6, static_cast<std::int16_t>(c_.gauge));
        for (int i = 0; i < 4; ++i) screens_.SetColour(i, c_.colour[static_cast<std::size_t>(i)]);
        screens_.SetItemActive(c_.active != 0);
        screens_.SetCaption(c_.item[0]);
        if (const auto width = SizeOf(c_.item[2])) {
            screens_.SetColumnWidth(*width);
        } else {
            refused = refused.empty() ? "Width" : refused + " and width";
        }
        // An empty choice means the stored value was not among those offered; skipping it keeps
        // that value.
        if (c_.alignment) screens_.SetAlignment(static_cast<std::int16_t>(*c_.alignment));
        if (c_.opcode) screens_.SetOpcode(static_cast<std::int16_t>(*c_.opcode));
        screens_.SetSource(c_.source);
        screens_.SetVOMAFormat(c_.format);
        screens_.SetComment(c_.item[1]);
        for (int i = 1; i <= 5; ++i)
            screens_.SetColumnOption(i, static_cast<std::int16_t>(c_.columnOption[static_cast<std::size_t>(i)]));
        // Shown once, after everything else is stored: with both sizes unreadable it begins "Row
        // height and width".
        if (!refused.empty()) MyMsgBox(refused + " must be a number of centimetres.", vbExclamation);
    });
}

// The common end of a user's change. Saving comes first because EnableControls asks the screens
// whether they are dirty.
void LayoutEditorLogic::RecordChanged() {
    if (loading_) return;
    SaveRecord();
    EnableControls();
    ShowControls();
}

void LayoutEditorLogic::TextChanged(int index, const std::string& text) {
    // Taken over even while loading, so the record agrees with the box; only the save is skipped.
    c_.item[static_cast<std::size_t>(index)] = text;
    if (loading_) return;
    // The caption (0) and the layout name (4) also appear as list rows, which must follow the
    // typing.
    IListControl* list = index == 0 ? &lstItems_ : index == 4 ? &lstLayouts_ : nullptr;
    if (list && list->ListIndex() >= 0) {
        const int row = list->ListIndex();
        // The row is replaced by removing and inserting it, which would lose its number and the
        // selection, so both are put back. The flag keeps the list events in between from loading
        // the record over the text being typed.
        const std::int32_t data = list->ItemData(row);
        loading_ = true;
        list->RemoveItem(row);
        list->AddItem(index == 0 ? CScreens::ReplaceCRLF(text) : text, row);
        list->SetItemData(row, data);
        list->SetListIndex(row);
        loading_ = false;
    }
    RecordChanged();
}

// The opcode decides which options are open, so the change goes through RecordChanged, which works
// them out again after the save.
void LayoutEditorLogic::OpcodeClick() {
    if (loading_) return;
    RecordChanged();
}

void LayoutEditorLogic::EnableControls() {
    Guarded(Proc("EnableControls"), [&] {
        // No chosen opcode counts as -1, which matches none of the codes below.
        const int op = c_.opcode.value_or(-1);
        const int row = lstItems_.ListIndex();
        auto& e = c_.enabled;
        for (int i : {0, 6, 1, 3}) e["Cmd_DoCommand(" + std::to_string(i) + ")"] = true;
        e["Cmd_DoCommand(5)"] = lstLayouts_.ListIndex() >= 0;
        e["Cmd_DoCommand(2)"] = lstLayouts_.ListIndex() >= 0;
        e["Cmd_DoCommand(4)"] = row >= 0;
        // With three columns, row 0 can only move down, row 1 both ways and row 2 only up; with no
        // row selected (-1) both commands are off.
        e["Cmd_DoCommand(7)"] = row > 0;
        e["Cmd_DoCommand(8)"] = row >= 0 && row < lstItems_.ListCount() - 1;
        e["Cmd_DoCommand(9)"] = screens_.Dirty();
        // Besides option 3, which is always open, opcode 22 opens options 1, 2, 4, 5 and the
        // format, opcode 20 opens 4 and 5, and opcodes 25 and 36 open 2.
        e["Chk_ColumnOption(1)"] = op == 22;
        e["Chk_ColumnOption(2)"] = Among(op, {22, 25, 36});
        e["Chk_ColumnOption(3)"] = true;
        e["Chk_ColumnOption(5)"] = Among(op, {20, 22});
        e["Chk_ColumnOption(4)"] = Among(op, {20, 22});
        e["Cmb_Format"] = op == 22;
    });
}

void LayoutEditorLogic::ReloadFixedColumns() {
    // The number is noted before the refill, which can change the rows. If that column has been
    // deleted, nothing is selected afterwards.
    const int row = cmbFixed_.ListIndex();
    const int data = row >= 0 ? cmbFixed_.ItemData(row) : -1;
    screens_.LoadItems(cmbFixed_);
    loading_ = true;
    SelectItemData(cmbFixed_, data);
    loading_ = false;
}

void LayoutEditorLogic::Command(int index) {
    Guarded(Proc("Command"), [&] {
        // Selection, number and name are read before the switch, because the commands refill the
        // lists they come from.
        const int position = lstItems_.ListIndex();
        const int column = position >= 0 ? lstItems_.ItemData(position) : -1;
        const int layoutRow = lstLayouts_.ListIndex();
        const std::string layoutName = layoutRow >= 0 ? lstLayouts_.List(layoutRow) : std::string();
        auto ask = [&](const std::string& prompt, const std::string& def) -> std::string {
            // A missing callback, a cancelled box and an empty answer all give an empty text,
            // which the commands take as "do nothing".
            if (!inputBox) return {};
            return inputBox(prompt, def).value_or(std::string());
        };
        switch (index) {
            case 0:
                // Blocks further saves of the record before the question about unsaved changes;
                // the form hides only if that call answers true.
                item_ = 0;
                if (screens_.SaveOrDropChangesIfDirty() && hide) hide();
                break;
            case 1: {
                const std::string name = ask("New layout name", "Layout" + std::to_string(layoutRow));
                if (name.empty() || !screens_.AddLayout(name)) break;
                screens_.LoadLayoutNames(lstLayouts_);
                loading_ = true;
                SelectItemData(lstLayouts_, screens_.CurrentLayout());
                loading_ = false;
                screens_.LoadItems(lstItems_);
                // The record still holds a column of the former layout, so it is cleared to keep
                // it from being saved into the new one.
                ClearRecord();
                break;
            }
            case 2:
                // The row is tested first, so no question is asked when no layout is selected.
                if (layoutRow < 0 || !AskAreYouSure("Layout " + layoutName)) break;
                if (!screens_.DeleteLayout(layoutName)) break;
                screens_.LoadLayoutNames(lstLayouts_);
                lstItems_.Clear();
                ClearRecord();
                break;
            case 3:
                screens_.AddItem();
                screens_.LoadItems(lstItems_);
                loading_ = true;
                SelectItemData(lstItems_, screens_.CurrentItem());
                loading_ = false;
                LoadRecord();
                ReloadFixedColumns();
                break;
            case 4: {
                if (position < 0) break;
                // Stores the record as it stands before the question, so nothing is lost if the
                // user answers no.
                RecordChanged();
                if (!AskAreYouSure("Column " + lstItems_.List(position))) break;
                // DeleteItem takes no number and removes the current item, so the selected column
                // is made current right before it.
                screens_.SetCurrentItem(static_cast<std::int16_t>(column));
                screens_.DeleteItem();
                screens_.LoadItems(lstItems_);
                if (lstItems_.ListCount() == 0) {
                    ClearRecord();
                } else {
                    loading_ = true;
                    // The next column takes the deleted one's row. After deleting row 2 of 0 to 2,
                    // two rows remain and min(2, 1) selects row 1.
                    lstItems_.SetListIndex(std::min(position, lstItems_.ListCount() - 1));
                    LoadRecord();
                }
                ReloadFixedColumns();
                break;
            }
            case 5: {
                if (layoutRow < 0) break;
                const std::string name = ask("Copy " + layoutName + " as", "CopyOf" + layoutName);
                if (name.empty() || !screens_.CopyLayout(name)) break;
                screens_.LoadLayoutNames(lstLayouts_);
                loading_ = true;
                SelectItemData(lstLayouts_, screens_.CurrentLayout());
                loading_ = false;
                screens_.LoadItems(lstItems_);
                ClearRecord();
                break;
            }
            case 6: ShowHelp("ScreenLayout"); break;
            case 7:
            case 8: {
                const int direction = index == 7 ? -1 : 1;
                const int target = position + direction;
                // Moves past either end, or with no row selected, do nothing.
                if (position < 0 || target < 0 || target >= lstItems_.ListCount()) break;
                screens_.MoveItem(static_cast<std::int16_t>(column), static_cast<std::int16_t>(direction));
                const std::string here = lstItems_.List(position);
                const std::string there = lstItems_.List(target);
                const std::int32_t hereData = lstItems_.ItemData(position);
                const std::int32_t thereData = lstItems_.ItemData(target);
                loading_ = true;
                lstItems_.RemoveItem(position);
                lstItems_.AddItem(there, position);
                // Only the texts change places; the numbers stay with the rows. Rows A (1) and B
                // (2) become B (1) and A (2), so the moved column is now known by its neighbour's
                // number.
                lstItems_.SetItemData(position, hereData);
                lstItems_.RemoveItem(target);
                lstItems_.AddItem(here, target);
                lstItems_.SetItemData(target, thereData);
                lstItems_.SetListIndex(target);
                // The record still shows the moved column, so item_ must follow it to its new
                // number, or the next save would write it to the old one.
                item_ = screens_.CurrentItem();
                loading_ = false;
                ReloadFixedColumns();
                break;
            }
            case 9: screens_.SaveScreenDefinitions(); break;
            default: break;
        }
    });
    // Resets the flag in case a command ended between setting and clearing it.
    loading_ = false;
    EnableControls();
    ShowControls();
}

void LayoutEditorLogic::GetFile(int mode) {
    Guarded(Proc("GetFile"), [&] {
        if (!chooseFile) return;
        const auto chosen = chooseFile(mode, c_.item[5]);
        // A cancelled dialog or an empty name keeps the present file name.
        if (!chosen || chosen->empty()) return;
        c_.item[5] = *chosen;
        // Stores the new name before LoadAll fills the lists and the record afresh.
        RecordChanged();
        LoadAll();
    });
}

bool LayoutEditorLogic::QueryUnload() {
    return Guarded(Proc("QueryUnload"), true, [&] {
        // Keeps control events that arrive during closing from storing the record again. The
        // answer is that of the same check command 0 makes before hiding the form.
        item_ = 0;
        return screens_.SaveOrDropChangesIfDirty();
    });
}

}  // namespace terva

/*
 * Runs the window in which named lists of readings fields and global formulas are edited, by
 * filling four list boxes and turning button numbers into changes to the shared field lists.
 * Entries are handled by the ID kept in each row's ItemData, with -1 for no selection, and
 * currentList_ holds the list whose items are on show. A typed list name is only remembered at
 * first; it is committed when another list is clicked, before the list files are edited, or on
 * closing. While a command fills or selects entries itself, busy_ is set and the click and typing
 * handlers return at once. The list files are written only on closing and before they are opened
 * in the text editor.
 */
#include "seasons/field_lists_window.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "formulas/global_formulas.h"
#include "layouts/field_lists.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

void Trace(std::string_view text, int lineType) { ProcedureTraceL(TraceGeneral, "FieldLists", lineType, text); }

// Sets the flag while a command selects entries itself.
class BusyFlag {
public:
    // The destructor clears the flag and does not put back an earlier value, so two of these must
    // not overlap on one flag: the inner one would end the busy state while the outer one still
    // needs it.
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

// Gives the ID stored with the selected row, not its position. The -1 for no selection is what the
// commands test with "< 0" before they act.
std::int32_t Selected(IListControl& list) { return list.ListIndex() < 0 ? -1 : list.ItemData(list.ListIndex()); }

void SelectFirst(IListControl& list) { list.SetListIndex(list.ListCount() > 0 ? 0 : -1); }

}  // namespace

FieldListsLogic::FieldListsLogic(IListControl& lists, IListControl& items, IListControl& fields, IListControl& formulas,
                                 View view)
    : lists_(lists), items_(items), fields_(fields), formulas_(formulas), view_(std::move(view)) {}

void FieldListsLogic::Show() {
    if (view_.showCurrentList) view_.showCurrentList(currentList_);
}

void FieldListsLogic::FillItems(std::int32_t listID) { LoadNames(items_, listID, alias_[2]); }

// With the alias tick on, the box holds display names, so anything that stores an entry from it
// must first turn the name back into the real field name, as Command 0 does.
void FieldListsLogic::FillFields(bool withFormulas) {
    LoadFieldNames(Seasons().Sites(), fields_, alias_[0], withFormulas);
}

void FieldListsLogic::Load() {
    Guarded("FieldLists:Load", [&] {
        TraceEvent("FieldLists", "Load()");
        Trace("Load()", TraceStart);
        Seasons().RefreshReadings();
        {
            // The block ends the busy state before ListClicked is called below; inside it that
            // call would return without filling the items.
            BusyFlag busy(busy_);
            ReadingsLoadFieldList(lists_);
        }
        if (lists_.ListCount() > 0) {
            lists_.SetListIndex(0);
            ListClicked();
        } else {
            lists_.SetListIndex(-1);
        }
        currentList_ = Selected(lists_);
        Show();
        FillFields(false);
        SelectFirst(fields_);
        nameChanged_ = false;
        GlobalFormulas().LoadNames(formulas_, alias_[1]);
        SelectFirst(formulas_);
        Trace("/Load()", TraceExit);
        TraceEvent("FieldLists", "/Load()");
    });
}

void FieldListsLogic::ListClicked() {
    // Refills made by the commands must not count as the user's choice. Such a command therefore
    // has to refill the items and set currentList_ itself.
    if (busy_) return;
    Guarded("FieldLists:Command", [&] {
        // The rename refills the box on the renamed list: the list chosen
        // (by the arrow keys, say) is chosen again after it.
        const std::int32_t chosen = Selected(lists_);
        // currentList_ still names the list being left, so the typed name goes to that one. With
        // list 3 renamed and list 5 then chosen, CheckListNameChanged renames 3 and selects it
        // again, and SetValue moves the box back to 5.
        if (nameChanged_) {
            CheckListNameChanged();
            BusyFlag busy(busy_);
            SetValue(lists_, Variant(static_cast<long>(chosen)));
        }
        const std::int32_t id = Selected(lists_);
        FillItems(id);
        nameChanged_ = false;
        currentList_ = id;
        Show();
        SelectFirst(items_);
    });
}

// Only remembers the text, as this may run at each keystroke. Text that a refill puts in the box
// arrives while busy_ is set and is not taken for a rename.
void FieldListsLogic::ListTextTyped(const std::string& text) {
    if (busy_) return;
    nameChanged_ = true;
    typedName_ = text;
}

void FieldListsLogic::CheckListNameChanged() {
    if (!nameChanged_) return;
    Guarded("FieldLists:CheckListNameChanged", [&] {
        BusyFlag busy(busy_);
        // Without a current list the typed text has nowhere to go: it is dropped, and the refill
        // below shows the stored names again. The list is looked up by ID because SetFieldListName
        // takes a position counted from 1.
        if (currentList_ > 0) {
            for (int i = 1; i <= FieldListCount(); ++i) {
                if (FieldListIDAt(i) == currentList_) {
                    SetFieldListName(i, typedName_);
                    break;
                }
            }
        }
        ReadingsLoadFieldList(lists_);
        SetValue(lists_, Variant(currentList_));
        nameChanged_ = false;
    });
    // Repeated outside the guard for the case where the guarded part stops before its own reset;
    // otherwise the same rename would be tried again at the next click.
    nameChanged_ = false;
}

// 0 adds the selected field, 3 the selected formula, 2 deletes an item, 7 and 8 move it up and
// down, 4 makes a list and 5 deletes one. The selections are read before anything changes, since
// the refills replace the rows, and a missing one is refused with a message before the lists are
// touched.
void FieldListsLogic::Command(int index) {
    Guarded("FieldLists:Command", [&] {
        BusyFlag busy(busy_);
        const std::int32_t list = Selected(lists_);
        const std::int32_t field = Selected(fields_);
        const std::int32_t item = Selected(items_);
        const std::int32_t formula = Selected(formulas_);
        // An item always belongs to a list: adding needs one too.
        const auto refuse = [](int text) { MyMsgBox(GetLanguageText(text)); };
        if ((index == 0 || index == 2 || index == 3 || index == 5) && list < 0) return refuse(6014);
        if (index == 0 && field < 0) return refuse(6015);
        if (index == 3 && formula < 0) return refuse(6016);
        if ((index == 2 || index == 7 || index == 8) && item < 0) return refuse(6015);
        switch (index) {
            case 0: {
                std::string name = fields_.List(fields_.ListIndex());
                // The list stores real field names, so an alias shown in the box is translated
                // first.
                if (alias_[0]) name = GetRealFieldName(Seasons().Sites(), name);
                FieldListItem_Add(list, name);
                FillItems(list);
                break;
            }
            case 2: {
                const int p = items_.ListIndex();
                FieldListItem_Delete(list, FieldListItemName(item));
                FillItems(list);
                if (items_.ListCount() == 0) {
                    items_.SetListIndex(-1);
                } else {
                    // Selects the row before the deleted one, or the new first row. Deleting
                    // position 3 of 5 leaves 4 rows and selects min(2, 3) = 2.
                    items_.SetListIndex(p == 0 ? 0 : std::min(p - 1, items_.ListCount() - 1));
                }
                break;
            }
            case 3: {
                // A formula is stored as "G" and its ID, so formula 12 becomes the item "G12". The
                // loop below finds the new row by that stored name, because the text shown in the
                // box may be an alias.
                const std::string name = "G" + std::to_string(formula);
                FieldListItem_Add(list, name);
                FillItems(list);
                for (int i = 0; i < items_.ListCount(); ++i) {
                    if (FieldListItemName(items_.ItemData(i)) == name) items_.SetListIndex(i);
                }
                break;
            }
            case 4: {
                std::int32_t id = 0;
                FieldList_Add(id);
                ReadingsLoadFieldList(lists_);
                SetValue(lists_, Variant(static_cast<long>(id)));
                // Puts the user in the name of the new list at once. What is typed there is
                // committed later to currentList_, which is why that is set to the new ID below.
                if (view_.editListName) view_.editListName();
                FillItems(id);
                SelectFirst(items_);
                currentList_ = id;
                Show();
                break;
            }
            case 5: {
                if (!AskAreYouSure("'" + lists_.Text() + "'")) return;
                const int p = lists_.ListIndex();
                FieldList_Delete(list);
                ReadingsLoadFieldList(lists_);
                // The position was taken before the refill. Deleting position 2 selects 1; after
                // deleting position 0 nothing is selected and currentList_ becomes -1.
                lists_.SetListIndex(p > 0 ? std::min(p - 1, lists_.ListCount() - 1) : -1);
                FillItems(Selected(lists_));
                currentList_ = Selected(lists_);
                Show();
                break;
            }
            case 7:
            case 8: {
                const int p = items_.ListIndex();
                const int other = index == 7 ? p - 1 : p + 1;
                // The first item cannot move up nor the last one down: the command ends with
                // nothing changed.
                if (other < 0 || other >= items_.ListCount()) return;
                const std::int32_t b = items_.ItemData(other);
                SwapFieldListItems(list, item, b);
                FillItems(list);
                // After the swap the selection goes to the row with the neighbour's ID, b, not to
                // the ID that was selected before.
                for (int i = 0; i < items_.ListCount(); ++i) {
                    if (items_.ItemData(i) == b) items_.SetListIndex(i);
                }
                break;
            }
            default: break;
        }
    });
}

void FieldListsLogic::AliasClicked(int box, bool on) {
    if (box < 0 || box > 2) return;
    Guarded("FieldLists:Command", [&] {
        BusyFlag busy(busy_);
        alias_[box] = on;
        IListControl& list = box == 0 ? fields_ : box == 1 ? formulas_ : items_;
        // The selection is kept by ID, since a row's position may differ once the box is filled
        // with the other kind of name.
        const std::int32_t kept = Selected(list);
        if (box == 0) FillFields(true);
        if (box == 1) GlobalFormulas().LoadNames(formulas_, on);
        if (box == 2) FillItems(Selected(lists_));
        if (kept >= 0) SetValue(list, Variant(static_cast<long>(kept)));
    });
}

// The typed name is committed first so that the save includes it. A failed save or menu rebuild
// returns false before the close call, so the window stays open with its lists.
bool FieldListsLogic::CloseClicked() {
    return Guarded("FieldLists:Command", false, [&] {
        CheckListNameChanged();
        if (!SaveFieldLists()) return false;
        if (view_.loadFieldListMenu && !view_.loadFieldListMenu()) return false;
        if (view_.close) view_.close();
        return true;
    });
}

}  // namespace terva

namespace terva {

void FieldListsLogic::EditClicked(const std::string& box) {
    Guarded("FieldLists:Command", [&] {
        const std::string file = SharedFullPath(box);
        const bool lists = file == SystemOptions().FieldListNamesFile() || file == SystemOptions().FieldListItemsFile();
        // The editor shows the lists as they stand here, and what is typed
        // there is what the window then shows and Close writes, not written
        // over by the lists held before.
        if (lists) {
            CheckListNameChanged();
            if (!SaveFieldLists()) return;
        }
        if (view_.editFile) view_.editFile(file);
        if (!lists || !LoadFieldLists()) return;
        // Remembered before the refill changes the selection. If the list was removed in the
        // editor, no row matches and the first one is taken instead.
        const long shown = currentList_;
        {
            BusyFlag busy(busy_);
            ReadingsLoadFieldList(lists_);
            SetValue(lists_, Variant(shown));
            if (Selected(lists_) < 0) SelectFirst(lists_);
        }
        ListClicked();
    });
}

}  // namespace terva

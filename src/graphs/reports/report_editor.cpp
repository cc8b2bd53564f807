/*
 * Drives the report editor's window without touching its controls directly: the state to show is
 * kept in c_, and optional callbacks carry it out to the window, the graph and the report view.
 * Choosing a report fills the item list; choosing items saves the previous record, loads the new
 * one into c_ and decides which fields are open. Edits are written to the loaded reports through
 * SaveRecord, while the files wait for a command. The flag loading_ keeps the editor's own changes
 * from being taken for the user's, and itemDirty_ tells whether c_ holds something unsaved.
 */
#include "graphs/reports/report_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/vb/vb_number.h"
#include "graphs/graph_keys.h"
#include "layouts/op_codes.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/units/colours.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr std::int32_t kItemNotDirtyStatus = 57045;

constexpr const char* kTag = "FEditGPT:";
// The words of the window's questions.
constexpr std::int32_t kCopyReportText = 57041;
// Follows the report's name in the copy question, so the name stands between two texts.
constexpr std::int32_t kToCurrentFileText = 57042;
constexpr std::int32_t kNewReportText = 57043;
constexpr std::int32_t kItemText = 57044;

std::string Proc(const char* name) { return std::string(kTag) + name; }

// A coordinate text that as a whole reads as a number.
bool WholeNumber(const std::string& text) { return !text.empty() && IsNumericText(text); }

std::string CoordinateText(float v) { return SingleText(v); }

bool Among(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

ReportEditorLogic::ReportEditorLogic(CGraphReports& reports, IListControl& reportsList, IListControl& itemsList)
    : reports_(reports), lstReports_(reportsList), lstItems_(itemsList) {}

void ReportEditorLogic::ShowControls() {
    // The callback may be unset. The commands and list clicks end here, so the window shows c_
    // after the step is complete.
    if (controlsChanged) controlsChanged();
}

bool ReportEditorLogic::Offered(const std::vector<int>& list, int value) const {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A stored code the combo does not offer becomes no choice at all. SaveRecord then leaves the code
// alone, so showing an item does not change it.
std::optional<int> ReportEditorLogic::Choice(const std::vector<int>& list, int value) const {
    return Offered(list, value) ? std::optional<int>(value) : std::nullopt;
}

// ------------------------------------------------------------------ lifecycle

void ReportEditorLogic::Load() {
    Guarded(Proc("Load"), [&] {
        // While this is set ReportClick returns at once, so filling the lists does not start
        // loading records.
        loading_ = true;
        reports_.LoadReports();
        // The site fields first, though no kind is recorded: the first item
        // of another kind refills the list.
        if (sourceList) LoadSitesFieldNames(Seasons().Sites(), *sourceList);
        ControlsLoad();
        if (setOnTop) setOnTop(true);
        c_.saveEnabled = false;
        reports_.LoadNames(lstReports_, 2);
        // Has to be cleared before the call of ReportClick below, which would otherwise do
        // nothing.
        loading_ = false;
        if (lstReports_.ListCount() > 0) {
            lstReports_.SetListIndex(0);
            ReportClick();
        }
    });
    // Cleared once more for the case that a step above failed before reaching its own reset.
    loading_ = false;
    ShowControls();
}

void ReportEditorLogic::Activate() {
    formActive_ = true;
    ShowControls();
}

void ReportEditorLogic::QueryUnload() {
    Guarded(Proc("QueryUnload"), [&] {
        ControlsSave();
        SaveRecord();
        // After SaveRecord, not before: the record is written to the current item, and 0 would
        // leave it without one.
        reports_.LetCurrentItem(0);
        formActive_ = false;
    });
}

void ReportEditorLogic::ShowIfActive(bool active) {
    // Before Activate and after unloading, the window's place on top is left alone.
    if (formActive_ && setOnTop) setOnTop(active);
}

// ------------------------------------------------------------------ lists

std::vector<int> ReportEditorLogic::SelectedRows() const {
    // Rows are collected in ascending order, so with several selected items the last one visited
    // is the lowest in the list.
    std::vector<int> rows;
    for (int r = 0; r < lstItems_.ListCount(); ++r) {
        if (lstItems_.Selected(r)) rows.push_back(r);
    }
    return rows;
}

void ReportEditorLogic::ReportClick() {
    if (loading_) return;
    Guarded(Proc("ReportClick"), [&] {
        // Must run while the old report is still current: SaveRecord also writes the report name
        // from c_, which would otherwise land in the newly chosen report.
        if (itemDirty_) SaveRecord();
        const int row = lstReports_.ListIndex();
        if (row < 0) return;
        const int id = lstReports_.ItemData(row);
        reports_.SetCurrentReport(id);
        c_.reportName = reports_.CurrentReportName();
        reports_.LoadItems(lstItems_);
        if (lstItems_.ListCount() > 0) {
            SelectItemRow(0);
        } else {
            // Nothing of another report may stay current: an edit here
            // would land in it.
            ClearItemControls();
        }
        RefreshViews();
    });
    ShowControls();
}

// Brings the record back to its starting state for a report without items. The name and the save
// button are carried over, since the report is still shown and other changes may still be waiting
// to be saved.
void ReportEditorLogic::ClearItemControls() {
    loading_ = true;
    const std::string name = c_.reportName;
    const bool save = c_.saveEnabled;
    c_ = ReportItemControls{};
    c_.reportName = name;
    c_.saveEnabled = save;
    reports_.LetCurrentItem(0);
    // With -1 the alignment commands of DoAlignSize have no reference item and return.
    shownItem_ = -1;
    multiSelect_ = false;
    selectedItems_.clear();
    loading_ = false;
    ItemNotDirty();
}

void ReportEditorLogic::SelectItemRow(int row) {
    // The list can hold several selected rows, so the old ones are cleared first; otherwise
    // LoadRecord would see a multiple selection.
    for (int r = 0; r < lstItems_.ListCount(); ++r) lstItems_.SetSelected(r, false);
    lstItems_.SetListIndex(row);
    lstItems_.SetSelected(row, true);
    ItemsClick();
}

// The order matters: the edits in c_ are stored for the items they belong to before LoadRecord
// overwrites them, and ConfigureRecord needs the opcode and coordinates just loaded.
void ReportEditorLogic::ItemsClick() {
    Guarded(Proc("ItemsClick"), [&] {
        SaveRecord();
        LoadRecord();
        const int focused = lstItems_.ListIndex();
        // Shows the item's position among all loaded items, not its row in this list.
        c_.itemIndex = focused >= 0 ? std::to_string(lstItems_.ItemData(focused)) : std::string();
        ConfigureRecord();
        // LoadRecord does not clear the mark for a multiple selection, so it is done here for both
        // cases.
        ItemNotDirty();
        RefreshViews();
        // Comes after the refresh, so the outline is drawn on the new picture and not wiped out by
        // it.
        if (highlightItem && focused >= 0) highlightItem(lstItems_.ItemData(focused));
    });
    ShowControls();
}

// Fills c_ from the selection. For one item the fields are copied. For several, the controls keep
// what they showed and lose each value that differs from one of the selected items; what remains
// is common to all of them.
void ReportEditorLogic::LoadRecord() {
    loading_ = true;
    Guarded(Proc("LoadRecord"), [&] {
        c_.reportName = reports_.CurrentReportName();
        const std::vector<int> rows = SelectedRows();
        multiSelect_ = false;
        selectedItems_.clear();
        if (rows.size() > 1) {
            multiSelect_ = true;
            for (int row : rows) {
                const int item = lstItems_.ItemData(row);
                selectedItems_.push_back(item);
                reports_.LetCurrentItem(item);
                // Once reset, a choice stays reset, because an empty optional equals no stored
                // value. If the control showed 1 and the items hold 1 and 2, the first leaves it
                // and the second empties it.
                if (c_.opcode != std::optional<int>(reports_.Opcode())) c_.opcode.reset();
                if (c_.source != reports_.Source()) c_.source.clear();
                if (c_.format != reports_.VOMAFormat()) c_.format.clear();
                if (c_.align != std::optional<int>(reports_.Align())) c_.align.reset();
                for (int n = 1; n <= 5; ++n) {
                    auto& box = c_.option[static_cast<std::size_t>(n)];
                    // 2 stands for a mixed box, and SaveRecord skips it. It cannot turn back to 0
                    // or 1 within this loop.
                    if (box != reports_.GetOption(n)) box = 2;
                }
                if (c_.active != (reports_.ItemActive() != 0 ? 1 : 0)) c_.active = 2;
                if (c_.orientation != std::optional<int>(reports_.Orientation())) c_.orientation.reset();
                // White serves as the mark for differing colours, as 2 does for the boxes.
                if (c_.colour != reports_.Colour()) c_.colour = kReportEditorWhite;
                const std::string fields[6] = {reports_.X1(), reports_.X2(),    reports_.Y1(),
                                               reports_.Y2(), reports_.Alias(), reports_.FontSize()};
                for (std::size_t i = 0; i < 6; ++i) {
                    if (c_.item[i] != fields[i]) c_.item[i].clear();
                }
            }
            // Leaves shownItem_ as it was: the item shown before the selection grew remains the
            // reference for DoAlignSize.
            return;
        }
        const int focused = lstItems_.ListIndex();
        shownItem_ = focused >= 0 ? lstItems_.ItemData(focused) : -1;
        // With no focused row this makes -1 current, and the test below then leaves the controls
        // as they are.
        reports_.LetCurrentItem(shownItem_);
        if (reports_.CurrentItem() < 1) return;
        c_.opcode = Choice(offeredOpcodes, reports_.Opcode());
        c_.source = reports_.Source();
        c_.format = reports_.VOMAFormat();
        c_.align = Choice(offeredAlignments, reports_.Align());
        c_.orientation = Choice(offeredOrientations, reports_.Orientation());
        for (int n = 1; n <= 5; ++n) c_.option[static_cast<std::size_t>(n)] = reports_.GetOption(n) != 0 ? 1 : 0;
        c_.item = {reports_.X1(), reports_.X2(), reports_.Y1(), reports_.Y2(), reports_.Alias(), reports_.FontSize()};
        c_.colour = reports_.Colour();
        c_.active = reports_.ItemActive() != 0 ? 1 : 0;
    });
    loading_ = false;
    // For several items the mark is left to the caller, as ItemsClick clears it itself.
    if (!multiSelect_) ItemNotDirty();
}

// Writes c_ to the loaded reports, not to the files. A single item gets the values as shown; with
// several, a blank, unset or mixed control means that each item keeps its own value.
void ReportEditorLogic::SaveRecord() {
    if (!itemDirty_) return;
    Guarded(Proc("SaveRecord"), [&] {
        if (!multiSelect_) {
            if (reports_.CurrentItem() >= 1) {
                reports_.LetItemActive(static_cast<std::int16_t>(c_.active));
                // The order in c_.item is X1, X2, Y1, Y2, alias, font size, as LoadRecord fills
                // it; the indexes here must match.
                reports_.LetX1(c_.item[0]);
                reports_.LetX2(c_.item[1]);
                reports_.LetY1(c_.item[2]);
                reports_.LetY2(c_.item[3]);
                reports_.LetFontSize(c_.item[5]);
                // A code the combo does not offer stays as stored.
                if (c_.align) reports_.LetAlign(static_cast<std::int16_t>(*c_.align));
                if (c_.opcode) reports_.LetOpcode(static_cast<std::int16_t>(*c_.opcode));
                reports_.LetVOMAFormat(c_.format);
                reports_.LetSource(c_.source);
                if (c_.orientation) reports_.LetOrientation(static_cast<std::int16_t>(*c_.orientation));
                for (int n = 1; n <= 5; ++n) reports_.LetItemOption(n, c_.option[static_cast<std::size_t>(n)]);
                reports_.LetColour(c_.colour);
                reports_.LetCurrentReportName(c_.reportName);
                reports_.LetDirty(true);
            } else if (reports_.CurrentReport() >= 1) {
                // A report without items is renamed too; its name was lost
                // and came back at the first item added.
                reports_.LetCurrentReportName(c_.reportName);
                reports_.LetDirty(true);
            }
        } else {
            // The setters work on the current item, so it is moved along the selection and ends on
            // the last one.
            for (int item : selectedItems_) {
                reports_.LetCurrentItem(item);
                if (c_.active != 2) reports_.LetItemActive(static_cast<std::int16_t>(c_.active));
                // Follows the order of c_.item 0 to 3, so one loop can pair each text with its
                // setter.
                const std::array<void (CGraphReports::*)(std::string_view), 4> coordinates = {
                    &CGraphReports::LetX1, &CGraphReports::LetX2, &CGraphReports::LetY1, &CGraphReports::LetY2};
                for (std::size_t i = 0; i < 4; ++i) {
                    if (!c_.item[i].empty()) (reports_.*coordinates[i])(c_.item[i]);
                }
                if (!c_.item[5].empty()) reports_.LetFontSize(c_.item[5]);
                if (c_.align) reports_.LetAlign(static_cast<std::int16_t>(*c_.align));
                if (c_.opcode) reports_.LetOpcode(static_cast<std::int16_t>(*c_.opcode));
                if (c_.orientation) reports_.LetOrientation(static_cast<std::int16_t>(*c_.orientation));
                if (!c_.format.empty()) reports_.LetVOMAFormat(c_.format);
                if (!c_.source.empty()) reports_.LetSource(c_.source);
                for (int n = 1; n <= 5; ++n) {
                    const int v = c_.option[static_cast<std::size_t>(n)];
                    if (v != 2) reports_.SetOption(n, v);
                }
                if (c_.colour != kReportEditorWhite) reports_.LetColour(c_.colour);
            }
            reports_.LetDirty(true);
        }
        // Reached only when the writes above succeeded. After a failure the record stays marked
        // and the next call tries again.
        ItemNotDirty();
        RefreshViews();
    });
}

// The caller makes sure that sourceList is set. The kind is recorded after the filling, so a
// failed fill is not taken for a list already there.
void ReportEditorLogic::FillSourceList(int kind) {
    switch (kind) {
        case 1: LoadSitesFieldNames(Seasons().Sites(), *sourceList); break;
        case 2: reports_.LoadNames(*sourceList, 2); break;
        case 3: ColourLoadCombo(*sourceList); break;
        case 4: OpCodes().LoadOptionsCombo(*sourceList); break;
        default: return;
    }
    sourceListKind_ = kind;
}

void ReportEditorLogic::ConfigureRecord() {
    Guarded(Proc("ConfigureRecord"), [&] {
        // With no single opcode, as in a mixed selection, -1 matches none of the lists below and
        // the fields set here are closed.
        currentOpcode_ = c_.opcode.value_or(-1);
        const int op = currentOpcode_;
        // Opcode 15 takes list 4, 21 and 22 list 1, 28 list 2, 60 and 61 list 3. With 0 the list
        // keeps its present content.
        const int kind = op == 15 ? 4 : Among(op, {21, 22}) ? 1 : op == 28 ? 2 : Among(op, {60, 61}) ? 3 : 0;
        // The typed formula stays: the controls put it back over the list.
        if (sourceList && kind != 0 && kind != sourceListKind_) FillSourceList(kind);
        const bool text = Among(op, {20, 21, 22, 36, 41, 52});
        // Items 1 and 3 are X2 and Y2. A text with both has a box and can be aligned in it;
        // otherwise its orientation can be set. Opcode 22 with X2 "50" and an empty Y2 opens
        // orientation and closes alignment.
        const bool box = !c_.item[1].empty() && !c_.item[3].empty();
        auto& e = c_.enabled;
        e["Cmb_Format"] = text;
        e["Chk_Option(2)"] = text;
        e["Chk_Option(3)"] = text;
        e["cmb_Alignment"] = text && box;
        e["Cmb_Orientation"] = text && !box;
        // Wider than the texts: opcode 30, for instance, has coordinates but no format or
        // alignment.
        const bool placed = Among(op, {10, 11, 12, 13, 14, 20, 21, 22, 30, 32, 33, 36, 38, 41});
        for (int i = 0; i < 6; ++i) e["Txt_Item(" + std::to_string(i) + ")"] = placed;
    });
}

// ------------------------------------------------------------------ edits

void ReportEditorLogic::MarkItemDirty() {
    // Two marks are kept apart: Dirty() says that the files are behind the loaded reports,
    // itemDirty_ that the loaded reports are behind the controls. The save button is switched on
    // with the first change after a clean state.
    if (!reports_.Dirty()) {
        c_.saveEnabled = true;
        reports_.LetDirty(true);
    }
    c_.itemIndexRed = true;
    itemDirty_ = true;
}

void ReportEditorLogic::ItemChanged() {
    // Without this, filling the controls in LoadRecord could store a half-loaded record.
    if (loading_) return;
    // Has to come before SaveRecord, which returns at once when nothing is marked.
    MarkItemDirty();
    SaveRecord();
    RefreshViews();
    ShowControls();
}

// Clears the record's mark alone; the reports stay dirty until their files are saved.
void ReportEditorLogic::ItemNotDirty() {
    itemDirty_ = false;
    c_.itemIndexRed = false;
    if (status) status(GetLanguageText(kItemNotDirtyStatus));
}

void ReportEditorLogic::ReportNameChanged(const std::string& text) {
    // The text is kept even while loading, so c_ agrees with the control. The loaded report gets
    // its new name at the next SaveRecord.
    c_.reportName = text;
    if (loading_) return;
    const int row = lstReports_.ListIndex();
    if (row >= 0) {
        // The row is taken out and put back: meanwhile the list's choice
        // passes to another report, which must not become current.
        loading_ = true;
        // The report's number is the row's data and is lost with the row, so it is read before the
        // removal and set again on the new row.
        const std::int32_t data = lstReports_.ItemData(row);
        lstReports_.RemoveItem(row);
        lstReports_.AddItem(text, row);
        lstReports_.SetItemData(row, data);
        lstReports_.SetListIndex(row);
        loading_ = false;
    }
    MarkItemDirty();
    ShowControls();
}

// Each view has its own switch. With graph refreshing off, the graph is cleared instead, so it
// does not show an outdated state; the report view is simply left alone.
void ReportEditorLogic::RefreshViews() {
    if (refreshGraph) {
        if (myRefresh) myRefresh("editGPT");
    } else if (clearGraph) {
        clearGraph();
    }
    if (refreshGraphReport && showReport) {
        const int row = lstReports_.ListIndex();
        showReport(row >= 0 ? lstReports_.List(row) : std::string());
    }
}

// ------------------------------------------------------------------ commands

void ReportEditorLogic::SelectReportOfID(int id) {
    // Searches by the report's number, since rows change whenever the names are loaded again. If
    // no row has it, the selection stays as it is.
    for (int r = 0; r < lstReports_.ListCount(); ++r) {
        if (lstReports_.ItemData(r) == id) {
            lstReports_.SetListIndex(r);
            ReportClick();
            return;
        }
    }
}

void ReportEditorLogic::DoCommand(int code) {
    Guarded(Proc("DoCommand:") + std::to_string(code), [&] {
        // The focused item and report are noted first, because the commands below refill the
        // lists.
        const int focusedRow = lstItems_.ListIndex();
        const int focusedItem = focusedRow >= 0 ? lstItems_.ItemData(focusedRow) : -1;
        const int reportRow = lstReports_.ListIndex();
        ControlsSave();
        // Pending edits are stored before any command, so copying, moving or saving works on what
        // the controls show.
        SaveRecord();
        switch (code) {
            case 0:
                reports_.LetCurrentItem(0);
                // The window is hidden only when this returns true; otherwise it stays open with
                // the changes still loaded.
                if (reports_.SaveFilesIfDirty()) {
                    formActive_ = false;
                    if (hide) hide();
                }
                break;
            case 1: ShowHelp("GraphReports"); break;
            case 2:
                SaveRecord();
                reports_.SaveFilesIfDirty();
                // Follows the state after the attempt, so the button stays on while something is
                // still unsaved.
                c_.saveEnabled = reports_.Dirty();
                ItemNotDirty();
                break;
            case 3: {
                reports_.AddItem();
                reports_.LoadItems(lstItems_);
                // AddItem has made the new item current and shifted others, so its row is found by
                // comparing positions in the refilled list.
                for (int r = 0; r < lstItems_.ListCount(); ++r) {
                    if (lstItems_.ItemData(r) == reports_.CurrentItem()) SelectItemRow(r);
                }
                break;
            }
            case 4:
            case 5: {
                const int direction = code == 4 ? -1 : 1;
                const int other = focusedRow + direction;
                // Rows at the edge do not move: row 0 with command 4 gives -1. The test also keeps
                // an item from changing places with one of another report, as long as the report's
                // items stand together.
                if (focusedRow >= 0 && other >= 0 && other < lstItems_.ListCount()) {
                    reports_.MoveItem(focusedItem, direction);
                    reports_.LoadItems(lstItems_);
                    SelectItemRow(other);
                }
                MarkItemDirty();
                break;
            }
            case 6: {
                if (focusedRow < 0) break;
                if (!AskAreYouSure(GetLanguageText(kItemText) + " " + lstItems_.List(focusedRow))) break;
                // With several rows selected the current item can be another one, so it is set to
                // the focused item before deleting.
                reports_.LetCurrentItem(focusedItem);
                reports_.DeleteItem();
                reports_.LoadItems(lstItems_);
                const int count = lstItems_.ListCount();
                if (count == 0) {
                    ClearItemControls();
                } else {
                    // The selection stays at the same row and so passes to the following item;
                    // after deleting row 4 of five rows, four remain and row 3 is taken.
                    SelectItemRow(std::min(focusedRow, count - 1));
                }
                break;
            }
            case 7:
                if (itemDirty_) SaveRecord();
                RefreshViews();
                break;
            case 8: {
                if (reportRow < 0) break;
                // Any answer but Yes, so both No and Cancel, leaves the reports unchanged.
                if (MyMsgBox(GetLanguageText(kCopyReportText) + " " + lstReports_.List(reportRow) + " " +
                                 GetLanguageText(kToCurrentFileText),
                             vbYesNoCancel | vbQuestion) != vbYes) {
                    break;
                }
                // -1 with an empty name sends the copy to the main report file, and the copy
                // becomes current, so its number can be asked for below.
                reports_.CopyReport(-1, "");
                reports_.LoadNames(lstReports_, 2);
                SelectReportOfID(reports_.GetCurrentReportID());
                break;
            }
            case 9: {
                if (MyMsgBox(GetLanguageText(kNewReportText), vbYesNoCancel | vbQuestion) != vbYes) break;
                reports_.AddReport(-1, "");
                reports_.LoadNames(lstReports_, 2);
                SelectReportOfID(reports_.GetCurrentReportID());
                break;
            }
            case 10: {
                if (reportRow < 0) break;
                if (!AskAreYouSure("Report " + lstReports_.List(reportRow))) break;
                reports_.SetCurrentReport(lstReports_.ItemData(reportRow));
                reports_.DeleteReport();
                reports_.LoadNames(lstReports_, 2);
                const int count = lstReports_.ListCount();
                if (count > 0) {
                    // Keeps the row, which now holds the following report, or steps back to the
                    // last one.
                    lstReports_.SetListIndex(std::min(reportRow, count - 1));
                    ReportClick();
                }
                break;
            }
            default: break;
        }
    });
    ShowControls();
}

// ------------------------------------------------------------------ grid

void ReportEditorLogic::ControlsLoad() {
    Guarded(Proc("ControlsLoad"), [&] {
        const float grid = static_cast<float>(GetLocalSettingNumber(keys::ReportEditorGrid));
        // Only the offered spacings snap sensibly; a hand-edited value would
        // put every coordinate at 0.
        grid_ = (grid == 1 || grid == 2 || grid == 5 || grid == 10) ? grid : 2;
        snap_ = GetLocalSettingNumber(keys::ReportEditorSnapToGrid) != 0;
    });
}

void ReportEditorLogic::ControlsSave() {
    Guarded(Proc("ControlsSave"), [&] {
        // Declared first so that it lives until both settings are written.
        SettingsWriteBatch batch;
        SaveLocalSetting(keys::ReportEditorGrid, Variant(SingleText(grid_)));
        SaveLocalSetting(keys::ReportEditorSnapToGrid, Variant(snap_ ? "1" : "0"));
    });
}

// Spacings 1 and 10 cut down to the grid, 2 and 5 go to the nearest line. With 10, 27 becomes 20;
// with 5, 27 gives 5.4, rounded to 5, so 25; with 2, 27 gives 13.5, and the half goes to the even
// 14, so 28.
float ReportEditorLogic::SnapValue(float v) const {
    if (!snap_) return v;
    if (grid_ == 1) return std::floor(v);
    if (grid_ == 10) return 10 * std::floor(v / 10);
    return static_cast<float>(grid_ * RoundHalfEven(v / grid_));
}

// Changes the coordinates of the selected items straight in the reports. Codes 1 to 3 align the
// left edges, centres or right edges with the shown item; 11 to 14 move by one grid step; 15 to 18
// change the size by one step.
void ReportEditorLogic::DoAlignSize(int code) {
    // The reference values below are read through the current item, so the shown item must be
    // current first.
    reports_.LetCurrentItem(shownItem_);
    if (code < 1 || code > 18) {
        MyMsgBox("Assert FEditGPT:DoAlignSize InvalidCommand: " + std::to_string(code), vbOKOnly);
        return;
    }
    std::string referenceX1;
    float reference = 0;
    if (shownItem_ >= 1) {
        // Kept as text, so an X1 that is a formula is passed on unchanged; the centre and the
        // right edge need numbers.
        if (code == 1) referenceX1 = reports_.X1();
        if (code == 2) reference = (reports_.X1s() + reports_.X2s()) / 2;
        if (code == 3) reference = reports_.X2s();
    }
    if (code >= 11) reference = static_cast<float>(Val(SingleText(grid_)));
    if (code >= 1 && code <= 3 && shownItem_ < 1) return;
    const float g = reference;
    bool visited = false;
    for (int row : SelectedRows()) {
        visited = true;
        reports_.LetCurrentItem(lstItems_.ItemData(row));
        const float x1 = reports_.X1s();
        const float y1 = reports_.Y1s();
        const float x2 = reports_.X2s();
        const float y2 = reports_.Y2s();
        // A second corner given by a formula would be replaced by a plain number, so X2 and Y2 are
        // changed only when their whole text is a number.
        const bool x2Number = WholeNumber(reports_.X2());
        const bool y2Number = WholeNumber(reports_.Y2());
        const float w = x2 - x1;
        auto set = [&](void (CGraphReports::*let)(std::string_view), float v) {
            (reports_.*let)(CoordinateText(SnapValue(v)));
        };
        switch (code) {
            case 1: reports_.LetX1(referenceX1); break;
            case 2:
                // The width is kept around the common centre: width 30 at centre 40 gives 25 and
                // 55. Both ends are snapped separately, so the width can change: width 25 with
                // grid 10 gives 27.5 and 52.5, snapped to 20 and 50.
                if (x2Number) {
                    set(&CGraphReports::LetX1, reference - w / 2);
                    set(&CGraphReports::LetX2, reference + w / 2);
                }
                break;
            case 3:
                if (x2Number) {
                    // The right edge is snapped first and X1 is worked out from the snapped value.
                    // With grid 10, a reference of 61 and width 23, X2 is 60 and X1 is 37, snapped
                    // to 30.
                    const float right = SnapValue(reference);
                    reports_.LetX2(CoordinateText(right));
                    set(&CGraphReports::LetX1, right - w);
                }
                break;
            case 11:
            case 14: {
                const float step = code == 11 ? -g : g;
                set(&CGraphReports::LetX1, x1 + step);
                // Both corners move by the same step, which keeps the size apart from snapping;
                // the step is the grid spacing even when snapping is off.
                if (x2Number) set(&CGraphReports::LetX2, x2 + step);
                break;
            }
            case 12:
            case 13: {
                const float step = code == 12 ? -g : g;
                set(&CGraphReports::LetY1, y1 + step);
                if (y2Number) set(&CGraphReports::LetY2, y2 + step);
                break;
            }
            case 15:
                // Shrinks only while more than one step is left. With a step of 2, X1 = 10 and X2
                // = 14 give 12, but X2 = 12 is left alone, so the item does not fall to zero
                // width.
                if (x2Number && x1 < x2 - g) set(&CGraphReports::LetX2, x2 - g);
                break;
            case 16:
                if (y2Number && y1 < y2 - g) set(&CGraphReports::LetY2, y2 - g);
                break;
            case 17:
                if (y2Number) set(&CGraphReports::LetY2, y2 + g);
                break;
            case 18:
                if (x2Number) set(&CGraphReports::LetX2, x2 + g);
                break;
            default: break;
        }
    }
    if (visited) {
        // These changes bypass the controls and MarkItemDirty, so the reports and the save button
        // are marked here.
        reports_.LetDirty(true);
        c_.saveEnabled = true;
    }
    // Without the reload c_ would still hold the old coordinates, and the next SaveRecord would
    // write them back.
    LoadRecord();
    RefreshViews();
    ShowControls();
}

bool ReportEditorLogic::KeyDown(int keyCode, int shift) {
    // Noted for any key, not just the arrows, because MoveButton later reads shiftDown_.
    shiftDown_ = (shift & 1) != 0;
    ctrlDown_ = (shift & 2) != 0;
    // The steps follow the order of the command codes, left, up, down, right, not that of the key
    // codes. Ctrl with the right arrow gives 11 + 3 = 14, and Shift with it gives 15 + 3 = 18.
    // With both held, Ctrl decides and the item moves.
    int step = 0;
    switch (keyCode) {
        case 37: step = 0; break;
        case 38: step = 1; break;
        case 40: step = 2; break;
        case 39: step = 3; break;
        default: return false;
    }
    if (ctrlDown_) {
        DoAlignSize(11 + step);
        return true;
    }
    if (shiftDown_) {
        DoAlignSize(15 + step);
        return true;
    }
    // An arrow without Ctrl or Shift is reported as not used, so the caller can treat it as an
    // ordinary key.
    return false;
}

void ReportEditorLogic::MoveButton(int index) {
    // The buttons are numbered left, right, up, down, unlike the steps in KeyDown, so tables
    // translate them: index 1 moves with 14, or with Shift held sizes with 18.
    static const int kMove[4] = {11, 14, 12, 13};
    static const int kSize[4] = {15, 18, 16, 17};
    if (index < 0 || index > 3) return;
    DoAlignSize(shiftDown_ ? kSize[index] : kMove[index]);
}

}  // namespace terva

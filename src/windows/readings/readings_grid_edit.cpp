// The current cell of the readings grid: which cells take typing, the edit
// box, the column-type combo, keys and keeping the cell in view.
#include <algorithm>
#include <cmath>

#include "base/kernel/message_box.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/surface.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "windows/readings/readings_grid.h"

namespace terva {

namespace {
// These match the Windows virtual-key codes; PgUp to Down run without a gap from 33 to 40, which
// the range tests below depend on.
enum Key : int {
    kTab = 9,
    kReturn = 13,
    kEscape = 27,
    kPgUp = 33,
    kPgDn = 34,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
};

// Tab, Return and Escape lie outside the range, so they do not count as moves while nothing is
// being typed.
bool IsNavigationKey(int key) { return key >= kPgUp && key <= kDown; }
}  // namespace

// Takes a grid row and a data column, where columns of 0 and below are the fixed ones and -3 is
// the headings. Row 1 holds the column types, so it has nothing to choose in a fixed column. The
// root-zone rows are settled first, then the column's type decides for the rest.
bool Frm_ReadingsLogic::IsCellEditable(int row, long column) {
    if (row == 1 && column <= 0) return false;
    if (column == -3) return false;
    // The root-zone rows to PDWU, by the fields they show: a hidden DEFICIT
    // must not move the one editable cell onto EDWU.
    const int storeRZ1 = f_Readings->RoleRow(IReadingsGridStore::kRZ1);
    const int storeRow = StoreRow(row);
    // With storeRZ1 at 10, store rows 10 to 14 are all closed except row 14 in column 1. Grid
    // positions are used only when one of the two store rows is unknown.
    if (storeRZ1 > 0 && storeRow > 0) {
        if (storeRow >= storeRZ1 && storeRow <= storeRZ1 + 4) return storeRow == storeRZ1 + 4 && column == 1;
    } else if (row >= fi_RZ1Row && row <= fi_RZ1Row + 4) {
        return row == fi_RZ1Row + 4 && column == 1;
    }
    const int type = f_Readings->ColType(column);
    // In such a column the rows from the first probe row down to the serial row are closed, both
    // ends included.
    if (type == 14) return row < fi_FirstProbeRow || row > fi_SNRow;
    // With the first probe row at 5 and the serial row at 12, rows 5 and 7 take typing, row 6 does
    // not, and rows 8 to 12 do not.
    if (IsGainColumnType(static_cast<std::int16_t>(type)))
        return row != fi_FirstProbeRow + 1 && (row < fi_FirstProbeRow + 3 || row > fi_SNRow);
    return true;
}

// Fixed columns do not scroll, so they count as shown. A reading is shown when its screen column
// lies past FixedCols and within fi_Cols, which also makes it a valid index into colSpan_.
bool Frm_ReadingsLogic::CurrentColumnShown() const {
    if (fl_DataColumn <= 0) return true;
    const int s = DisplayColumn(fl_DataColumn);
    return s >= FixedCols + 1 && s <= fi_Cols;
}

// Puts one of three things on the current cell: the type combo, the edit box or a drawn frame. It
// can end with settingUp_ false, so a caller that wants the flag on must set it again, as
// ConfigureAll does.
void Frm_ReadingsLogic::ShowCurrentCell() {
    Trap("ShowCurrentCell()", [&] {
        // These tests also guard the span lookups below, whose lists start at 1. StoreOnOwnSite
        // may reload the store, so it comes before anything is read from it.
        if (!StoreOnOwnSite() || !CurrentColumnShown() || fi_CellRow < 1 || fi_CellRow > fi_Rows || fi_Cols < 1) {
            view_.SetTypeComboVisible(false);
            view_.SetEditVisible(false);
            return;
        }
        SetCellStyle();
        const int s = DisplayColumn(fl_DataColumn);
        const GridSpan& c = colSpan_[static_cast<std::size_t>(s)];
        const GridSpan& r = rowSpan_[static_cast<std::size_t>(fi_CellRow)];
        if (IsCellEditable(fi_CellRow, fl_DataColumn)) {
            if (fi_CellRow == 1 && fl_DataColumn > 0) {
                ShowColumnTypeCombo();
                return;
            }
            view_.SetTypeComboVisible(false);
            view_.SetEditVisible(false);
            std::string text;
            if (fi_CellRow == fi_DateRow) {
                const Variant v = f_Readings->Value(StoreRow(fi_CellRow), fl_DataColumn);
                // A null, a text or a number of -31999 or less leaves the box empty rather than
                // showing a meaningless date.
                if ((v.IsDate() || v.IsNumber()) && v.Number() > -31999)
                    text = FormatDateTime(v.Number(), "d mmm yyyy hh:nn");
            } else {
                text = f_Readings->Text(StoreRow(fi_CellRow), fl_DataColumn);
            }
            int left = c.Start;
            int width = c.Size + 1;
            // Long texts and dates get a box wider than the cell, centred on it. A cell 60 wide
            // gives 61 * 1.9, rounded to 116, and the box starts 28 further left; near the right
            // edge it is pushed back inside the picture.
            if (text.size() > 8 || fi_CellRow == fi_DateRow) {
                width = static_cast<int>(RoundHalfEven(width * 1.9));
                left -= (width - c.Size) / 2;
                const int pictureWidth = Pic(fi_Grid).WidthPx();
                if (left + width > pictureWidth) left = pictureWidth - width;
            }
            view_.PlaceEditBox(fi_Grid, left, r.Start, width, r.Size + 1);
            // Filling the box raises its change event; with the flag on, Txt_DataEntry_Change
            // ignores it and the cell is not taken for typed in.
            settingUp_ = true;
            view_.SetEditText(text);
            fb_CellDirty = false;
            fi_EditStatus = 0;
            view_.SetEditVisible(true);
            if (view_.IsActiveForm()) view_.FocusEdit();
            settingUp_ = false;
            // The store counts its own rows, hidden ones included, so it is given the store row
            // and not the grid row.
            f_Readings->SetUserRow(StoreRow(fi_CellRow));
        } else {
            view_.SetTypeComboVisible(false);
            view_.SetEditVisible(false);
            // No control stands on a closed cell; the frame is drawn on the picture itself.
            // SaveCurrentCell prints the cell again before a key moves away from it.
            draw::Device& d = Pic(fi_Grid).Dev();
            d.SetDrawWidth(2);
            d.SetForeColor(0);
            d.SetFillStyle(1);
            d.LineBox(static_cast<float>(c.Start + 1), static_cast<float>(r.Start + 1), static_cast<float>(c.End),
                      static_cast<float>(r.End), 0);
        }
    });
}

// Called from ShowCurrentCell once the row and column are known to be in view; the spans are
// indexed here without another check.
void Frm_ReadingsLogic::ShowColumnTypeCombo() {
    const GridSpan& c = colSpan_[static_cast<std::size_t>(DisplayColumn(fl_DataColumn))];
    const GridSpan& r = rowSpan_[static_cast<std::size_t>(fi_CellRow)];
    view_.SetEditVisible(false);
    view_.PlaceTypeCombo(c.Start, r.Start, c.Size);
    if (IListControl* combo = view_.TypeCombo()) {
        // Selecting the stored type must not come back through cmb_ColumnTypes_Click as a choice
        // by the user. The old flag is restored, not cleared, because a caller may already hold
        // it.
        const bool was = settingUp_;
        settingUp_ = true;
        SetValue(*combo, f_Readings->Value(StoreRow(fi_CellRow), fl_DataColumn));
        settingUp_ = was;
    }
    view_.SetTypeComboVisible(true);
}

void Frm_ReadingsLogic::cmb_ColumnTypes_Click() {
    if (settingUp_ || !f_Readings) return;
    IListControl* combo = view_.TypeCombo();
    if (!combo) return;
    const std::int32_t type = Get_Value(*combo);
    // A value of -1 with no line selected means no choice was made; -1 from a selected line is
    // stored like any other type.
    if (type == -1 && combo->ListIndex() < 0) return;
    f_Readings->SetValue(StoreRow(1), fl_DataColumn, Variant(static_cast<double>(type)));
}

void Frm_ReadingsLogic::Txt_DataEntry_Change() {
    if (settingUp_) return;
    fb_CellDirty = true;
    // A status above 0 tells KeyDown that typing is under way, so Left, Right, Home, End and the
    // page keys go back to the box instead of moving the cell.
    fi_EditStatus = 2;
}

namespace {
// A soil holds at most its own volume of water: 100 mm in 10 cm.
constexpr double kMostSoilWater = 100;
}  // namespace

// True when the typed number is to be stored as probe counts. A text that gives no soil water, or
// gives 100 or less, is settled without a question; 100.5 would ask.
bool Frm_ReadingsLogic::TypedAsCounts(int row, const std::string& text) {
    const std::optional<double> water = f_Readings->TypedSoilWater(row, fl_DataColumn, text);
    if (!water || *water <= kMostSoilWater) return false;
    const CountsAnswer::Reading reading{fl_SeasonID, fl_SiteRID,
                                        f_Readings->Text(f_Readings->RoleRow(IReadingsGridStore::kID), fl_DataColumn)};
    // One answer serves a whole reading, so typing its other depths does not ask again. The key
    // holds the reading's ID text rather than its column, and only the latest answer is kept.
    if (countsAnswer_.asked && countsAnswer_.reading == reading) return countsAnswer_.counts;
    std::string question = f_Readings->CellName(row, fl_DataColumn) + ": " + text + " " + GetLanguageText(26122);
    const int snRow = f_Readings->RoleRow(IReadingsGridStore::kSN);
    // Without a serial row the 1 stands in for a serial, so the extra line is added only when the
    // row exists and is empty.
    const Variant serial = snRow > 0 ? f_Readings->Value(snRow, fl_DataColumn) : Variant(1);
    if (serial.IsNull() || serial.IsEmpty()) {
        question = GetLanguageText(26123) + kCrLf + question;
    }
    countsAnswer_ = {reading, AskYesNo(question), true};
    return countsAnswer_.counts;
}

// False only when the user answers No, which stops SaveCurrentCell before anything is stored.
bool Frm_ReadingsLogic::KeepsFixedSoilWater(int row, const std::string& text) {
    const std::optional<double> water = f_Readings->TypedFixedSoilWater(row, fl_DataColumn, text);
    if (!water || *water <= kMostSoilWater) return true;
    // A fixed record has no serial to calibrate counts with: the number is
    // kept as soil water or not at all.
    const FixedColumn column{fl_SeasonID, fl_SiteRID, fl_DataColumn};
    // Only a Yes is remembered, and for one column of one site and season; after a No the next
    // attempt asks again.
    if (fixedKept_ == column) return true;
    if (!AskYesNo(f_Readings->CellName(row, fl_DataColumn) + ": " + text + " " + GetLanguageText(26124))) return false;
    fixedKept_ = column;
    return true;
}

// Checks the text, stores it, then draws the cell again and hides the box. The result stays false
// on every early return and turns true only at the last step, so callers can keep the user in the
// cell.
bool Frm_ReadingsLogic::SaveCurrentCell() {
    bool ok = false;
    Trap("SaveCurrentCell()", [&] {
        // What was typed is this site's: never stored over another's, and
        // the cell is not drawn again from another's values.
        if (!StoreOnOwnSite()) return;
        if (view_.EditVisible() && fb_CellDirty) {
            // A text that does not read would be stored as 0 (or a date in
            // 1899): the box keeps it for the user to mend or drop with Esc.
            const std::string text = view_.EditText();
            std::string message;
            if (!f_Readings->TextReads(StoreRow(fi_CellRow), fl_DataColumn, text, message)) {
                MyMsgBox(message, vbExclamation);
                return;
            }
            const int row = StoreRow(fi_CellRow);
            // A No keeps the number in the box, as for one that does not read.
            if (!KeepsFixedSoilWater(row, text)) return;
            // A No to this question does not stop the save: the text then goes through SetText
            // instead of SetCountText.
            const bool counts = TypedAsCounts(row, text);
            f_Readings->SetHandleDeliveredGainSource(3);
            if (counts) {
                f_Readings->SetCountText(row, fl_DataColumn, text);
            } else {
                f_Readings->SetText(row, fl_DataColumn, text);
            }
            f_Readings->SetHandleDeliveredGainSource(0);
            // Cleared only after the store has taken the text, so a refused text stays in the open
            // box and counts as unsaved.
            fb_CellDirty = false;
            fi_EditStatus = 0;
        }
        draw::RectI box;
        // The cell is printed first and the specials go over it: within its own box if
        // CurrentCellBox gives one, otherwise over the grid. This runs even when nothing was
        // typed.
        const bool drawn = CurrentCellBox(box);
        PrintAligned();
        if (drawn) {
            PlotSpecialsOver(fi_Grid, box);
        } else {
            PlotSpecials();
        }
        view_.SetEditVisible(false);
        ok = true;
    });
    return ok;
}

// True also when there is nothing to store; false means the save did not complete, so the caller
// should not go on to another cell.
bool Frm_ReadingsLogic::StoreTypedCell() {
    if (!view_.EditVisible() || !fb_CellDirty) return true;
    return SaveCurrentCell();
}

bool Frm_ReadingsLogic::StoreTypedCellBeforeSave() {
    if (!view_.EditVisible() || !fb_CellDirty || !f_Readings) return true;
    // The store saved holds another site (a run walks them): the typed
    // text is not that site's, and waits for its own.
    if (!f_Readings->HoldsSite(fl_SeasonID, fl_SiteRID)) return true;
    return SaveCurrentCell();
}

// Returns 0 for a key used up here and the key itself when the control should handle it. Before
// typing starts, the arrow and page keys move the cell; during typing, only Up, Down, Tab and
// Return leave the box.
int Frm_ReadingsLogic::KeyDown(int keyCode, int shift) {
    fb_Shift = shift != 0;
    if (!f_Readings || fi_Cols < 1) return keyCode;
    if (fi_EditStatus <= 0) {
        if (IsNavigationKey(keyCode)) {
            SaveCurrentCell();
            Navigate(keyCode, shift);
            RedrawAfterMove();
            return 0;
        }
        return keyCode;
    }
    switch (keyCode) {
        // The store has not been touched yet, so dropping the text is enough to keep the old
        // value.
        case kEscape:
            fb_CellDirty = false;
            fi_EditStatus = 0;
            view_.SetEditVisible(false);
            return 0;
        case kUp:
        case kDown:
        case kTab:
        case kReturn:
            // Tab and Return store the text but have no move of their own in Navigate, so the same
            // cell stays current. After a failed save the key is still used up and the box stays.
            if (SaveCurrentCell()) {
                Navigate(keyCode, shift);
                RedrawAfterMove();
            }
            return 0;
        default: return keyCode;
    }
}

// Changes the current row and column for one key and sets keyCode to 0 if it was a navigation key.
// The result tells whether the site changed. Drawing is left to RedrawAfterMove.
bool Frm_ReadingsLogic::Navigate(int& keyCode, int shift) {
    const bool ctrl = (shift & 2) != 0;
    TraceFR("Navigate():keycode=" + std::to_string(keyCode) + ":shift=" + std::to_string(shift) +
                " :cellrow=" + std::to_string(fi_CellRow) + " :fl_DataColumn=" + std::to_string(fl_DataColumn),
            4);
    bool movedSite = false;
    // Worked out now because keyCode is cleared before it is needed.
    const bool toStart = keyCode == kHome && ctrl;
    switch (keyCode) {
        // Plain Home goes to the first reading; with Ctrl, or with no readings at all, it goes to
        // the fixed column -2.
        case kHome: fl_DataColumn = ctrl || f_Readings->RecordCount() == 0 ? -2 : 1; break;
        case kEnd: fl_DataColumn = f_Readings->RecordCount(); break;
        case kPgUp:
        case kPgDn:
            if (ctrl) {
                // The flag is on only while the site list moves, so handlers that test it stay
                // quiet; it is off again before GoToSite runs.
                settingUp_ = true;
                f_Navigate.Navigate(keyCode == kPgUp ? NavigatePrevious : NavigateNext);
                settingUp_ = false;
                GoToSite(f_Navigate.Value());
                movedSite = true;
            } else {
                MoveRow(keyCode == kPgUp ? -8 : 8);
            }
            break;
        case kLeft: MoveColumn(ctrl ? -8 : -1); break;
        case kRight: MoveColumn(ctrl ? 8 : 1); break;
        case kUp: MoveRow(ctrl ? -8 : -1); break;
        case kDown: MoveRow(ctrl ? 8 : 1); break;
        default: break;
    }
    if (keyCode >= kPgUp && keyCode <= kDown) keyCode = 0;
    // The limits come first, because scrolling into view needs a row and column that exist.
    ApplyCurrentCell();
    MakeCurrentCellVisible();
    // The Full column is fixed, always in view: Ctrl+Home also brings the
    // first readings back, as the start of a sheet would.
    if (toStart && hscroll_.value != 0) {
        settingUp_ = true;
        SetHScrollValue(0);
        settingUp_ = false;
        fb_Repopulate = true;
    }
    RefreshReadingsMenu();
    TraceFR(" after:keycode=" + std::to_string(keyCode) + " :cellrow=" + std::to_string(fi_CellRow) +
                " :fl_DataColumn=" + std::to_string(fl_DataColumn),
            4);
    return movedSite;
}

// Column -3, the headings, can never become current this way. With 5 readings, a step of 8 from
// column 3 stops at 5, and a step of -1 from column 1 enters the fixed columns at 0.
void Frm_ReadingsLogic::MoveColumn(int step) {
    fl_DataColumn = std::clamp<long>(fl_DataColumn + step, -2, std::max<long>(f_Readings->RecordCount(), -2));
}

void Frm_ReadingsLogic::MoveRow(int step) {
    fi_CellRow += step;
    const int direction = step < 0 ? -1 : 1;
    for (;;) {
        if (fi_CellRow < 1) {
            fi_CellRow = 1;
            return;
        }
        if (fi_CellRow > fi_Rows) {
            fi_CellRow = fi_Rows;
            return;
        }
        // Rows of height 0 are hidden and are passed over in the direction of the move: with 6 and
        // 7 hidden, Down from 5 lands on 8. Reaching either end stops the search.
        if (rowSpan_[static_cast<std::size_t>(fi_CellRow)].Size != 0) return;
        fi_CellRow += direction;
    }
}

// Brings the cell back inside the grid, since the number of readings or rows may have shrunk, and
// then tells the store. The column is limited before the store hears of it; with no readings a
// data column becomes 0.
void Frm_ReadingsLogic::ApplyCurrentCell() {
    if (!f_Readings) return;
    const long count = f_Readings->RecordCount();
    if (fl_DataColumn > count)
        fl_DataColumn = count;
    else if (fl_DataColumn < -2)
        fl_DataColumn = -2;
    f_Readings->SetCurrentColumn(fl_DataColumn);
    f_Readings->SetUserCurrentProfile();
    if (fi_CellRow > 0)
        fi_CellRow = std::min(fi_CellRow, std::max(f_Readings->VisibleRows(), 1));
    else
        fi_CellRow = 1;
}

void Frm_ReadingsLogic::MakeCurrentCellVisible() {
    settingUp_ = true;
    Trap("MakeCurrentCellVisible", [&] {
        const int s = DisplayColumn(fl_DataColumn);
        TraceFR("MakeCurrentCellVisible():DataColumn=" + std::to_string(fl_DataColumn) +
                    ":NewCellColumn=" + std::to_string(s) + ":FixedCols=" + std::to_string(FixedCols),
                1);
        // A reading off the right side is brought to the last screen column, one off the left side
        // to the first after the fixed ones. Fixed columns need no scrolling.
        if (fl_DataColumn > 0 && !(s >= FixedCols + 1 && s <= fi_Cols))
            ScrollToColumn(s > fi_Cols ? fi_Cols : FixedCols + 1);
        if (fi_CellRow > fi_FixedRows && fi_CellRow <= fi_Rows) {
            const GridSpan& r = rowSpan_[static_cast<std::size_t>(fi_CellRow)];
            const int h = view_.ViewportHeight(1);
            const int v = vscroll_.value;
            // Scrolling rows are measured from the top of their own picture, so they compare
            // directly with the scroll value. A row ending at 400 in a viewport of 300 needs a
            // value of 100.
            if (r.End - v > h) {
                TraceFR("below ViewPort", 3);
                SetVScrollValue(r.End - h);
                view_.MovePicture1(-vscroll_.value);
            } else if (r.Start - v < 0) {
                TraceFR("in hidden area", 3);
                SetVScrollValue(r.Start);
                view_.MovePicture1(-vscroll_.value);
            }
        }
    });
    settingUp_ = false;
}

void Frm_ReadingsLogic::ScrollToColumn(int screenColumn) {
    // This is DisplayColumn solved for the scroll value. With FixedCols at 4, showing reading 20
    // in screen column 12 needs 4 + 20 - 12 = 12.
    const int value = std::min(FixedCols + static_cast<int>(fl_DataColumn) - screenColumn, hscroll_.max);
    SetHScrollValue(value);
    fb_Repopulate = true;
}

// After a sideways scroll the screen columns stand for other readings, so the whole grid is drawn;
// PopulateGrid ends by showing the current cell itself.
void Frm_ReadingsLogic::RedrawAfterMove() {
    if (fb_Repopulate)
        PopulateGrid();
    else
        ShowCurrentCell();
}

void Frm_ReadingsLogic::HScroll1_Change(int value) {
    // Values set from code come back as events through PushScroll and are dropped here; only the
    // user's own scrolling redraws.
    if (settingUp_) return;
    hscroll_.value = std::clamp(value, 0, hscroll_.max);
    if (f_Readings) PopulateGrid();
}

void Frm_ReadingsLogic::VScroll1_Change(int value) {
    if (settingUp_) return;
    vscroll_.value = std::clamp(value, 0, vscroll_.max);
    // The rows are already drawn on the picture, so moving it is enough and no cell is printed
    // again.
    view_.MovePicture1(-vscroll_.value);
}

}  // namespace terva

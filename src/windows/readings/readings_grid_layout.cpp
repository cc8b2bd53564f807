// The readings grid's model: rows, columns, their spans, the scroll ranges
// and the full redraw.
#include <algorithm>
#include <cmath>

#include "base/vb/vb_number.h"
#include "draw/surface.h"
#include "runtime/controls/list_routines.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/readings_options.h"

namespace terva {

// Changes the caller's value in place, so a width outside 30 to 200 is corrected for later use
// too.
void Frm_ReadingsLogic::ClampColumnWidth(int& width) { width = std::clamp(width, 30, 200); }
void Frm_ReadingsLogic::ClampRowHeight(int& height) { height = std::clamp(height, 15, 50); }

// The reverse of DisplayColumn. With FixedCols at 4 and a scroll value of 10, screen column 4 is
// data column 0 and screen column 5 is reading 11.
int Frm_ReadingsLogic::DataColumnOf(int screenColumn) const {
    if (screenColumn <= FixedCols) return screenColumn - FixedCols;
    return screenColumn + hscroll_.value - FixedCols;
}

// A reading scrolled off the left gives a number at or below FixedCols, even a negative one:
// reading 3 at scroll value 10 gives -3. Test with CurrentColumnShown before using the result as
// an index.
int Frm_ReadingsLogic::DisplayColumn(long dataColumn) const {
    if (dataColumn > 0) return static_cast<int>(dataColumn) - hscroll_.value + FixedCols;
    return static_cast<int>(dataColumn) + FixedCols;
}

// Grid rows count only the visible fields, so the two numberings drift apart after a hidden one.
// With store rows 1, 2 and 4 listed, grid row 3 is store row 4. Anything outside the list gives 0.
int Frm_ReadingsLogic::StoreRow(int gridRow) const {
    if (gridRow < 1 || static_cast<std::size_t>(gridRow) >= fi_StoreRow.size()) return 0;
    return fi_StoreRow[static_cast<std::size_t>(gridRow)];
}

// For a hidden row this finds the visible one above it, provided the list ascends: with 1, 2 and 4
// listed, store row 3 gives grid row 2. Compare the answer with StoreRow when an exact match is
// needed.
int Frm_ReadingsLogic::GridRowOfStore(int storeRow) const {
    int found = 0;
    for (std::size_t k = 1; k < fi_StoreRow.size(); ++k)
        if (fi_StoreRow[k] <= storeRow) found = static_cast<int>(k);
    return found;
}

// Refreshes the site, rebuilds the layout and draws everything. The result is true only when a
// site is current and Initialise succeeded, or when the call came from inside a refresh already
// running.
bool Frm_ReadingsLogic::ConfigureAll() {
    TraceFR("ConfigureAll():configuring=" + std::to_string(configuring_), 1);
    if (configuring_) {
        TraceFR("configuring=1, so suppress re-entrant call", 4);
        return true;
    }
    configuring_ = true;
    bool ok = false;
    view_.SetHourglass(true);
    const bool ran = Trap("ConfigureAll", [&] {
        ControlsEnable(true);
        // If the refresh itself fails, neither branch runs and the window keeps what it shows.
        const bool refreshed = sites_.RefreshSites();
        if (refreshed && !sites_.IsCurrentRecord()) ShowNoSite();
        if (refreshed && sites_.IsCurrentRecord()) {
            view_.SetCaption(sites_.RNameAndFarm());
            fb_GainColours = sites_.SiteOption(SiteOptGainsInKeyRows) != 0;
            settingUp_ = true;
            if (Initialise()) {
                PopulateGrid();
                if (IListControl* dates = view_.GoToDate()) {
                    f_Readings->LoadNames(*dates, "frm_Readings.ConfigureAll()");
                    // Set again because PopulateGrid ends in ShowCurrentCell, which may have
                    // cleared it; without it, putting the date list on the current profile could
                    // pass for the user's choice.
                    settingUp_ = true;
                    SetValue(*dates, Variant(static_cast<double>(f_Readings->UserProfileID())));
                }
                ok = true;
            }
            ShowSiteInList();
        }
        ControlsEnable(false);
        settingUp_ = false;
    });
    view_.SetHourglass(false);
    // Cleared on every way out; after a failure the buttons come back too,
    // or the window would stay locked until some later refresh.
    if (!ran) ControlsEnable(false);
    configuring_ = false;
    TraceFR("/ConfigureAll():configuring=0", 2);
    return ran && ok;
}

// Leaves settingUp_ on; ConfigureAll clears it after the controls are handed back.
void Frm_ReadingsLogic::ShowSiteInList() {
    IControl* list = view_.SiteList();
    if (!list) return;
    settingUp_ = true;
    // Another window may have moved the site, or the tracker taken it,
    // without this box: it is put on the site drawn, rebuilt first when the
    // season changed.
    if (f_Navigate.Load(*list)) fb_NavigationLoaded = true;
    f_Navigate.SelectCurrentSite();
}

void Frm_ReadingsLogic::ShowNoSite() {
    // The season has no site (the last one deleted): nothing of one stays in view.
    view_.SetCaption("No site");
    view_.SetEditVisible(false);
    view_.SetTypeComboVisible(false);
    for (int g = 0; g < 2; ++g) Pic(g).Dev().Clear();
    if (IListControl* dates = view_.GoToDate()) dates->Clear();
    // With no site recorded, the next real site counts as changed in SiteOrSeasonChanged and gets
    // a fresh starting cell.
    fl_SiteRID = 0;
}

// The order matters: the visible rows come first, then their heights, which the heading width
// needs; the columns follow, then the viewports, and last the vertical range, which is taken from
// the viewport sizes.
bool Frm_ReadingsLogic::Initialise() {
    bool ok = false;
    Trap("Initialise", [&] {
        f_Readings = sites_.Readings();
        if (!f_Readings || !f_Readings->RefreshReadings()) return;
        for (int i = 0; i < 10; ++i) fl_Colour[static_cast<std::size_t>(i)] = ReadingsOptionsOf().Colour(i);
        for (int g = 0; g < 2; ++g) {
            draw::Device& d = Pic(g).Dev();
            d.SetScaleMode(draw::ScalePixels);
            d.SetDrawMode(13);
            d.SetDrawStyle(0);
            d.SetFillStyle(0);
            d.SetDrawWidth(1);
            d.Clear();
        }
        // Must come before any role is looked up, since gridRowOf searches the list filled here.
        f_Readings->SetVisibleRows(fi_StoreRow);
        // Gives 0 for a field that is absent or hidden. GridRowOfStore alone would return the row
        // above, and the wrong row would then be treated as that field.
        const auto gridRowOf = [&](IReadingsGridStore::Role role) {
            const int storeRow = f_Readings->RoleRow(role);
            if (storeRow <= 0) return 0;
            const int k = GridRowOfStore(storeRow);
            return k > 0 && StoreRow(k) == storeRow ? k : 0;
        };
        fi_TypeRow = gridRowOf(IReadingsGridStore::kType);
        fi_DateRow = gridRowOf(IReadingsGridStore::kDate);
        fi_FirstProbeRow = fi_DateRow + 1;
        fi_SNRow = gridRowOf(IReadingsGridStore::kSN);
        // The root-zone row by its own field: an offset from the date row
        // would land on the wrong row once a field above it has no alias.
        fi_RZ1Row = gridRowOf(IReadingsGridStore::kRZ1);
        // Used when the root-zone row is not visible: with the date on row 3 and 5 depths it gives
        // row 10.
        if (fi_RZ1Row == 0) fi_RZ1Row = fi_DateRow + f_Readings->NumDepths() + 2;
        fi_IDRow = gridRowOf(IReadingsGridStore::kID);
        fi_SelectedRow = gridRowOf(IReadingsGridStore::kSelected);
        // These rows are counted from the root-zone row. With it on 10, the sections fall on 13
        // and 15 and the extra rows begin at 16.
        fi_SectionRow[1] = fi_RZ1Row + 3;
        fi_SectionRow[2] = fi_RZ1Row + 5;
        fi_FirstExtraRow = fi_RZ1Row + 6;
        ConfigureRows();
        PositionViewports();
        ConfigureColumns();
        ConfigureViewPorts();
        ConfigureVScroll();
        // SiteOrSeasonChanged also records the new site, so it stands first, where it runs whether
        // or not a rebuild was asked for.
        if (SiteOrSeasonChanged() || fb_ReBuild) {
            fb_ReBuild = false;
            // A newly opened site starts on its latest reading, with the rows at the top and the
            // columns scrolled to the end.
            fl_DataColumn = f_Readings->RecordCount();
            fi_CellRow = fi_RZ1Row + 5;
            settingUp_ = true;
            ShowCurrentCell();
            if (vscroll_.enabled) {
                SetVScrollValue(0);
                view_.MovePicture1(0);
            }
            if (hscroll_.enabled) SetHScrollValue(hscroll_.max);
        } else if (newAtEnd_) {
            // Readings added at the end (a posting, a rain entered) show at
            // once: the newest is current, on the row the user is on, and
            // the edit box stands there.
            fl_DataColumn = f_Readings->RecordCount();
            settingUp_ = true;
            ShowCurrentCell();
            if (hscroll_.enabled) SetHScrollValue(hscroll_.max);
        }
        // Cleared on both paths, so a later refresh without new readings leaves the user's cell
        // alone.
        newAtEnd_ = false;
        ok = true;
    });
    return ok;
}

// Lays the rows out on two pictures, the fixed ones on the first and the scrolling ones on the
// second. Entry 0 of the spans is unused, so grid rows index them directly.
bool Frm_ReadingsLogic::ConfigureRows() {
    const int n = f_Readings->VisibleRows();
    if (n != fi_Rows) {
        rowSpan_.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, GridSpan{});
        fi_Rows = std::max(n, 0);
    }
    const int mode = sites_.DisplayMode();
    // In other display modes the serial, ID and selected rows get height 0 but keep their numbers,
    // so the rows after them do not shift. MoveRow and HeadingColumnSize skip such rows.
    const bool keyRowsShown = mode == 1 || mode == 6;
    for (int i = 1; i <= fi_Rows; ++i) {
        GridSpan& r = rowSpan_[static_cast<std::size_t>(i)];
        if (i == fi_DateRow)
            r.Size = fi_DateRowHeight;
        else if (i == fi_SNRow || i == fi_IDRow || i == fi_SelectedRow)
            r.Size = keyRowsShown ? fi_RowHeight : 0;
        else
            r.Size = fi_RowHeight;
        // Each picture measures from its own top, so the first scrolling row starts again at 0.
        // With a margin of 2 and a height of 20, row 1 covers 2 to 22 and row 2 covers 22 to 42.
        if (i == 1)
            r.Start = fi_Margin;
        else if (i == fi_FirstScrollRow)
            r.Start = 0;
        else
            r.Start = rowSpan_[static_cast<std::size_t>(i - 1)].End;
        r.End = r.Start + r.Size;
        r.InnerStart = r.Start + 1;
        r.InnerEnd = r.End - 1;
    }
    // With a margin of 2 and three fixed rows of 20 this comes to 64. The second viewport begins
    // directly below that height.
    fi_FixedHeight = fi_Margin + 2;
    for (int i = 1; i <= std::min(fi_FixedRows, fi_Rows); ++i)
        fi_FixedHeight += rowSpan_[static_cast<std::size_t>(i)].Size;
    return true;
}

// A first placement, made before the columns are counted, because ConfigureColumns reads the width
// of the picture. ConfigureViewPorts places everything again once the columns are known.
void Frm_ReadingsLogic::PositionViewports() {
    if (view_.Minimised()) return;
    ReadingsGridPlaces p;
    const int t = view_.ControlsBottom();
    p.viewportTop[0] = t;
    p.viewportTop[1] = t + fi_FixedHeight;
    p.picture1Top = -vscroll_.value;
    const int w = view_.InnerWidth() - view_.VScrollWidth();
    if (w > 100) p.width = w;
    p.pictureHeight[0] = fi_FixedHeight;
    p.viewportHeight[0] = fi_FixedHeight;
    view_.ApplyPlaces(p);
}

int Frm_ReadingsLogic::HeadingColumnSize() {
    // Each label measured in the font its row draws it with (the root-zone
    // row is bold), so that no label is cut; the chosen width stays the least.
    int widest = 0;
    for (int r = 1; r <= fi_Rows; ++r) {
        // A hidden row's label must not widen the column.
        if (rowSpan_[static_cast<std::size_t>(r)].Size < 1) continue;
        draw::Device& d = Pic(r > fi_FixedRows ? 1 : 0).Dev();
        // The same device draws the grid, so the font setting is put back after each measurement.
        const bool bold = d.FontBold();
        d.SetFontBold(r == fi_RZ1Row);
        widest = std::max(widest, d.TextExtent(f_Readings->Text(StoreRow(r), -3)).x);
        d.SetFontBold(bold);
    }
    // The cell's text box is 4 narrower than the cell.
    const int fit = widest + 4 + kHeadingSpare;
    // A very long label must not crowd out the readings: it is cut instead.
    const int most = std::max(fi_HeadingWidth, Pic(0).WidthPx() / 3);
    return std::clamp(fit, fi_HeadingWidth, most);
}

// Decides how many columns fit, where each one lies and how far the grid scrolls sideways. It also
// notices readings that were added since the last layout.
bool Frm_ReadingsLogic::ConfigureColumns() {
    // Read before the range changes below: once the maximum grows, a view that stood at the end
    // would no longer seem to. A grid that does not scroll counts as showing its end.
    const bool endInView = !hscroll_.enabled || hscroll_.value >= hscroll_.max;
    ClampColumnWidth(fi_ColumnWidth);
    ClampColumnWidth(fi_HeadingWidth);
    const int headingSize = HeadingColumnSize();
    int n = 0;
    if (fi_ColumnWidth > 0) {
        // For a picture of 800, headings of 120, a margin of 2 and columns of 60, 678 / 60 holds
        // 11 whole columns, and the heading column makes 12.
        const float fit =
            static_cast<float>(Pic(0).WidthPx() - headingSize - fi_Margin) / static_cast<float>(fi_ColumnWidth);
        n = static_cast<int>(std::floor(fit)) + 1;
    }
    const bool showPWP = ReadingsOptionsOf().ShowPWP();
    // The hidden fourth column takes no room, so one more can be laid out.
    if (!showPWP) ++n;
    const long records = f_Readings->RecordCount();
    // The first load is not an addition, hence the test for earlier records. A user looking at
    // older readings is left there, because the end was not in view.
    if (records > fl_RecordsShown && fl_RecordsShown > 0 && endInView) newAtEnd_ = true;
    fl_RecordsShown = records;
    // The fixed columns are laid out even in a very narrow window, and there are no empty columns
    // beyond the readings: 3 readings with 4 fixed columns give at most 7.
    const int cols = n < FixedCols ? FixedCols : static_cast<int>(std::min<long>(n, records + FixedCols));
    if (cols != fi_Cols) {
        colSpan_.assign(static_cast<std::size_t>(cols) + 1, GridSpan{});
        fi_Cols = cols;
    }
    for (int i = 1; i <= fi_Cols; ++i) {
        GridSpan& c = colSpan_[static_cast<std::size_t>(i)];
        c.Size = i == 1 ? headingSize : fi_ColumnWidth;
        // Width 0 rather than removal, so the column numbers, and with them DisplayColumn and
        // DataColumnOf, stay the same either way.
        if (i == 4 && !showPWP) c.Size = 0;
        if (i == 1) {
            c.Start = fi_Margin;
            c.End = c.Start + c.Size;
            c.InnerStart = c.Start + 2;
        } else {
            // A gap of 2 separates the fixed columns from the readings.
            c.Start = colSpan_[static_cast<std::size_t>(i - 1)].End + (i == FixedCols + 1 ? 2 : 0);
            c.End = c.Start + c.Size;
            c.InnerStart = c.Start + 1;
        }
        c.InnerEnd = c.End - 2;
    }
    fi_FixedWidth = fi_Margin;
    for (int i = 1; i <= FixedCols; ++i) fi_FixedWidth += colSpan_[static_cast<std::size_t>(i)].Size;
    // The number of readings that do not fit. With 30 readings, 4 fixed columns and 12 screen
    // columns it is 22, and at that value the last screen column shows reading 30.
    const long m = records + FixedCols - fi_Cols;
    if (m > 0) {
        hscroll_.enabled = true;
        hscroll_.max = static_cast<int>(m);
        hscroll_.smallChange = 1;
        hscroll_.largeChange = 8;
        // Readings may have been deleted or the window widened, so the old position can lie past
        // the new end.
        hscroll_.value = std::min(hscroll_.value, hscroll_.max);
    } else {
        hscroll_.value = 0;
        hscroll_.max = 0;
        hscroll_.enabled = false;
    }
    PushScroll(true);
    return true;
}

// Needs the row spans, fi_FixedHeight and fi_FixedWidth, so the rows and columns must be
// configured first.
void Frm_ReadingsLogic::ConfigureViewPorts() {
    ReadingsGridPlaces p;
    const int a = view_.ControlsBottom();
    const int b = view_.InnerHeight() - a - view_.HScrollHeight();
    p.viewportTop[0] = a;
    p.viewportHeight[0] = fi_FixedHeight;
    p.pictureHeight[0] = fi_FixedHeight;
    p.viewportTop[1] = a + fi_FixedHeight;
    p.picture1Top = -vscroll_.value;
    // In a window too low for the fixed rows, the scrolling part and the bars are given no new
    // height. With 544 left below the controls and 64 of fixed rows, the second viewport gets 480.
    if (b > fi_FixedHeight) {
        p.viewportHeight[1] = b - fi_FixedHeight;
        // The scrolling rows start at 0, so the end of the last one is the height of their
        // picture; with no such rows it is 1.
        p.pictureHeight[1] = fi_Rows >= fi_FirstScrollRow ? rowSpan_[static_cast<std::size_t>(fi_Rows)].End : 1;
        p.vscrollTop = a + fi_FixedHeight;
        p.vscrollHeight = b - fi_FixedHeight;
        p.hscrollTop = view_.InnerHeight() - view_.HScrollHeight();
    }
    const int w = view_.InnerWidth() - view_.VScrollWidth();
    if (w > 100) {
        p.width = w;
        p.vscrollLeft = w;
        // The bar starts after the fixed columns, since only the readings move with it.
        p.hscrollLeft = fi_FixedWidth;
        p.hscrollWidth = w - fi_FixedWidth;
    }
    view_.ApplyPlaces(p);
}

void Frm_ReadingsLogic::ConfigureVScroll() {
    Trap("ConfigureVScroll", [&] {
        // The part of the second picture that does not fit: a height of 700 in a viewport of 480
        // gives a range of 220. Both heights come from ConfigureViewPorts, which must have run.
        const int m = Pic(1).HeightPx() - view_.ViewportHeight(1);
        if (m > 0) {
            vscroll_.enabled = true;
            vscroll_.max = m;
            vscroll_.smallChange = fi_RowHeight;
            vscroll_.largeChange = 5 * fi_RowHeight > 0 ? 5 * fi_RowHeight : fi_RowHeight;
            vscroll_.value = std::min(vscroll_.value, m);
        } else {
            vscroll_.value = 0;
            vscroll_.max = 0;
            vscroll_.enabled = false;
        }
        PushScroll(false);
    });
}

// The store can be moved to another site while this window still shows its own. This confirms that
// the two agree and may reload the store to make them agree, so it is more than a plain test.
bool Frm_ReadingsLogic::StoreOnOwnSite() {
    if (!f_Readings) return false;
    if (f_Readings->HoldsSite(fl_SeasonID, fl_SiteRID)) return true;
    // A reload is tried only while sites_ still stands on this window's site and season. HoldsSite
    // is then asked again, because a reload alone does not prove the match.
    if (sites_.Season() != fl_SeasonID || sites_.CurrentRID() != fl_SiteRID) return false;
    return f_Readings->RefreshReadings() && f_Readings->HoldsSite(fl_SeasonID, fl_SiteRID);
}

// Remembers the new pair as it answers, so a second call straight after gives false. Ask once per
// refresh and keep the answer.
bool Frm_ReadingsLogic::SiteOrSeasonChanged() {
    const long rid = sites_.CurrentRID();
    const long season = sites_.Season();
    if (rid == fl_SiteRID && season == fl_SeasonID) return false;
    fl_SiteRID = rid;
    fl_SeasonID = season;
    return true;
}

void Frm_ReadingsLogic::PushScroll(bool horizontal) {
    // The bar's change event comes back at once; it must not redraw.
    const bool was = settingUp_;
    settingUp_ = true;
    if (horizontal)
        view_.SetHScroll(hscroll_);
    else
        view_.SetVScroll(vscroll_);
    settingUp_ = was;
}

// Limits the value to the present range, so hscroll_.max must be up to date first. The cells are
// not redrawn here; that is left to the caller.
void Frm_ReadingsLogic::SetHScrollValue(int value) {
    hscroll_.value = std::clamp(value, 0, hscroll_.max);
    PushScroll(true);
}

// Sets the bar only; the caller must also call MovePicture1, or the rows stay where they were.
void Frm_ReadingsLogic::SetVScrollValue(int value) {
    vscroll_.value = std::clamp(value, 0, vscroll_.max);
    PushScroll(false);
}

bool Frm_ReadingsLogic::PopulateGrid() {
    // A call made while the grid is being drawn has nothing to add and would disturb the cell
    // being printed, so it reports success and leaves.
    if (fb_Populating) return true;
    // The grid keeps what it drew rather than show another site's values.
    if (!StoreOnOwnSite()) {
        view_.SetEditVisible(false);
        view_.SetTypeComboVisible(false);
        return false;
    }
    fb_Populating = true;
    view_.SetHourglass(true);
    const bool ok = Trap("PopulateGrid", [&] {
        f_Readings->SetDoingGraphics(false);
        f_Readings->SetUnits(0);
        // PrintAligned prints whichever cell is current, so the loops below move the current cell
        // across the whole grid. The user's own cell is kept here meanwhile.
        const long column = fl_DataColumn;
        const int row = fi_CellRow;
        view_.SetEditVisible(false);
        for (int i = 1; i <= fi_Cols; ++i) {
            fl_DataColumn = DataColumnOf(i);
            for (int r = 1; r <= fi_Rows; ++r) {
                fi_CellRow = r;
                PrintAligned();
            }
        }
        // Boxes and specials go on after the last cell, since printing the cells later would cover
        // them.
        PrintSelectionBoxes();
        PlotSpecials();
        // Restored before ApplyCurrentCell, which would otherwise tell the store that the last
        // cell printed is the user's.
        fl_DataColumn = column;
        fi_CellRow = row;
        ApplyCurrentCell();
        ShowCurrentCell();
        // Reached only when the drawing finished, so after a failure the next move draws the whole
        // grid again.
        fb_Repopulate = false;
    });
    view_.SetHourglass(false);
    // Cleared outside the trapped part; if it stayed on after a failure, every later call would
    // return at once and draw nothing.
    fb_Populating = false;
    return ok;
}

}  // namespace terva

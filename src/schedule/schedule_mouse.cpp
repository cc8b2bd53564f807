// The panes under the mouse: hover tips and pointers, presses that open an
// entry, and drags of column edges, row borders, the totals' edge and the
// first drip irrigation, with a marker drawn so that drawing it again
// removes it.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/kernel/trace.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "layouts/screens.h"
#include "runtime/system/run_hold.h"
#include "schedule/schedule_window.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr std::int16_t kNotXorPen = 10;
constexpr std::int16_t kCopyPen = 13;

std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

// The panes a marker is drawn on: a vertical one through its column
// group's header, rows and totals; a horizontal one across its row band.
std::vector<int> MarkerPanes(int pane, std::int32_t type) {
    if (pane < 0 || pane >= 6) return {pane};
    if (type == 4) return pane % 2 == 0 ? std::vector<int>{0, 2, 4} : std::vector<int>{1, 3, 5};
    return {pane, pane ^ 1};
}

}  // namespace

void ScheduleWindowLogic::ResetDragState() {
    Drag = DragState{};
    Drag.MarkerWidth = 1;
    Drag.MarkerColour = RGB(0, 128, 0);
    Drag.MaxX = fl_ScheduleRight > 0 ? fl_ScheduleRight : 2000;
    Drag.MinX = fl_ScheduleLeft > 0 ? fl_ScheduleLeft : 0;
    Drag.MinY = 0;
    Drag.MaxY = 2000;
}

void ScheduleWindowLogic::MouseDown(int pane, int button, int /*shift*/, float x, float y) {
    // The current site is another window's run's meanwhile: a row pressed
    // would make its site current under the run, and the highlight would
    // stay there after the run went back to its own.
    if (RunHold::Busy()) return;
    // A previewed page is only read: its hits are not the screen's, and the
    // status line keeps its page count.
    if (fb_Previewing) return;
    RunStep(canvas_.errorReport, "MouseDown", [&] {
        Drag.StartX = Nearest(x);
        Drag.StartY = Nearest(y);
        Drag.RawX = Drag.StartX;
        Drag.RawY = Drag.StartY;
        Drag.OffsetX = 0;
        Drag.OffsetY = 0;
        // The press hides the box without telling it that it was left, so the
        // row of a saved entry is drawn again here or it would keep the old text.
        const bool edited = fb_EntryChanged;
        if (!SaveDataEntry()) return;
        HideDataEntry();
        if (edited) ScreenShowCurrentRecordAndSubTotals();
        if (pane == 2 || pane == 3) {
            fi_MouseRecord = WhichRecord(y, fl_RowHeight);
            // A row of another site makes that site current in every window,
            // the readings typed settled first; a Cancel to that question
            // keeps the row and the site shown.
            const long site =
                fi_MouseRecord >= 1 && fi_MouseRecord <= fi_RecordCount ? Record(fi_MouseRecord).SiteID : 0;
            if (site > 0 && site != Seasons().Sites().CurrentRID() &&
                !Seasons().Sites().FindRidAndSynchronise(site, "SCHEDULE"))
                return;
            if (!SetCurrentRecord(fi_MouseRecord)) FormTrace("Failed to set current record", TraceError);
        }
        if ((button & kRightButton) != 0) {
            if (pane == 0 || pane == 1) EditSPTFile(0, WhichColumn(pane, x));
            return;
        }
        std::int32_t object = 0;
        if (!canvas_.NearSomething(pane, Drag.StartX, Drag.StartY, object)) return;
        const HitObject& hit = canvas_.HitObjects[static_cast<std::size_t>(object)];
        Drag.Object = object;
        Drag.Doing = hit.DragKind;
        const std::int32_t c = hit.Column;
        switch (Drag.Doing) {
            case 3: {
                const LayoutColumn& column = Columns_.at(static_cast<std::size_t>(c - 1));
                Drag.StartX = column.Right;
                Drag.OffsetX = static_cast<std::int16_t>(Nearest(x - Drag.StartX));
                Drag.MinX = column.Left + CmToPixelsPaneX(pane, 0.1F);
                Drag.MaxX = column.Right + column.PixelWidth;
                Drag.MarkerType = 4;
                Drag.MarkerWidth = 2;
                break;
            }
            case 4: {
                // The row whose border was drawn: a press just below the
                // line lies on the next row but drags this one.
                const std::int32_t r = hit.Record >= 1 ? hit.Record : fi_MouseRecord;
                const ScheduleRecord& rec = Record(r);
                Drag.StartY = rec.Top;
                Drag.OffsetY = static_cast<std::int16_t>(Nearest(y - rec.Bottom));
                Drag.MinY =
                    Drag.StartY + Nearest(view_.Pane(pane).ScaleY(0.5F, draw::ScaleCentimetres, draw::ScalePixels));
                Drag.MaxY = std::min(
                    Drag.StartY + 2 * fl_RowHeight,
                    Drag.StartY + Nearest(view_.Pane(pane).ScaleY(20.0F, draw::ScaleCentimetres, draw::ScalePixels)));
                Drag.MarkerType = 5;
                Drag.MarkerWidth = 2;
                break;
            }
            case 6: ConfigureDataEntryAndSelectText(fi_MouseRecord, c); break;
            case 8: {
                // The block's top is dragged; its height over the band's
                // bottom is the amount it stands for.
                const std::int32_t r = hit.Record >= 1 ? hit.Record : fi_MouseRecord;
                const ScheduleRecord& rec = Record(r);
                Drag.StartY = rec.BandBottom;
                Drag.OffsetY = static_cast<std::int16_t>(Nearest(y - hit.Y1));
                Drag.MinY = rec.BandTop;
                Drag.MaxY = rec.BandBottom;
                ConfigureDataEntry(r, fi_ScheduleAmtColumn);
                break;
            }
            case 21: {
                const PaneBox box = PaneRect(pane);
                Drag.StartY = 0;
                Drag.OffsetY = static_cast<std::int16_t>(Nearest(y - box.height));
                Drag.MinY = 0;
                Drag.MaxY = 2 * box.height;
                Drag.MarkerType = 5;
                Drag.MarkerWidth = 2;
                break;
            }
            default: break;
        }
    });
}

void ScheduleWindowLogic::MouseMove(int pane, int button, int /*shift*/, float x, float y) {
    if (fb_Previewing) return;
    RunStep(canvas_.errorReport, "MouseMove", [&] {
        canvas_.fi_Canvas = static_cast<std::int16_t>(pane);
        if (button == 0) {
            Drag.Doing = 0;
            std::int32_t object = 0;
            std::string tip;
            std::int16_t pointer = 0;
            if (canvas_.NearSomething(pane, Nearest(x), Nearest(y), object)) {
                const HitObject& hit = canvas_.HitObjects[static_cast<std::size_t>(object)];
                pointer = hit.MousePointer;
                if (hit.DragKind != 0) Drag.Doing = hit.DragKind;
                tip = hit.Text;
            } else {
                Status("{}");
            }
            view_.SetPanePointer(pane, pointer);
            view_.SetPaneToolTip(pane, tip);
            return;
        }
        if ((button & kLeftButton) == 0) return;
        const std::string t = "Change " + DoingName(Drag.Doing) + " to: ";
        if (Drag.Object < 1) {
            MoveDragPosition(x, y);
            return;
        }
        const HitObject& hit = canvas_.HitObjects.at(static_cast<std::size_t>(Drag.Object));
        MoveDragPosition(x, y);
        switch (Drag.Doing) {
            case 3: {
                const LayoutColumn& column = Columns_.at(static_cast<std::size_t>(hit.Column - 1));
                const float cm = PixelsToCmX(pane, static_cast<float>(Drag.DragX - column.Left));
                Status(t + Format(static_cast<double>(cm), "0.00") + " cm");
                break;
            }
            case 4: SetRowHeight(Drag.DragY - Drag.StartY); break;
            case 8: {
                const std::int32_t r = hit.Record >= 1 ? hit.Record : fi_MouseRecord;
                const ScheduleRecord& rec = Record(r);
                // A drip factor of 0 (its text unreadable, or no drip days)
                // gives no amount: told once on the status line, not per move.
                if (!(std::isfinite(rec.DripFactor) && rec.DripFactor != 0)) {
                    Status("The drip factor is 0: the amount cannot be dragged.");
                    break;
                }
                const double amount = rec.AmountScale.OriginalLengthY(Drag.DragY - Drag.StartY) / rec.DripFactor;
                Txt_DataEntry_Change(fi_EntryBox, Seasons().Sites().FormatIrrigation(Variant(amount), 99, -1, 1));
                ShowEntry(fi_EntryBox, false);
                break;
            }
            default: break;
        }
        canvas_.SetCanvasDefaults();
    });
}

void ScheduleWindowLogic::MoveDragPosition(float x, float y) {
    PlotDragMarker(false);
    Drag.DragX = std::clamp(Nearest(x - Drag.OffsetX), Drag.MinX, std::max(Drag.MinX, Drag.MaxX));
    Drag.RawX = Drag.DragX + Drag.OffsetX;
    Drag.DragY = std::clamp(Nearest(y - Drag.OffsetY), Drag.MinY, std::max(Drag.MinY, Drag.MaxY));
    Drag.RawY = Drag.DragY + Drag.OffsetY;
    PlotDragMarker(true);
}

void ScheduleWindowLogic::PlotDragMarker(bool show) {
    if (Drag.MarkerType < 1) return;
    if (Drag.MarkerWidth == 0) Drag.MarkerWidth = 1;
    if (show || Drag.MarkerShown) {
        for (int pane : MarkerPanes(canvas_.fi_Canvas, Drag.MarkerType)) {
            draw::Device* d = canvas_.DeviceAt(pane);
            if (!d) continue;
            d->SetDrawMode(kNotXorPen);
            d->SetForeColor(static_cast<draw::Rgb>(Drag.MarkerColour));
            d->SetDrawWidth(Drag.MarkerWidth);
            d->SetDrawStyle(Drag.MarkerStyle);
            d->SetFillStyle(1);
            if (Drag.MarkerType == 4) {
                d->Line(static_cast<float>(Drag.DragX), 0, static_cast<float>(Drag.DragX), d->ScaleHeight());
            } else {
                d->Line(0, static_cast<float>(Drag.DragY), d->ScaleWidth(), static_cast<float>(Drag.DragY));
            }
            d->SetDrawMode(kCopyPen);
        }
    }
    canvas_.SetCanvasDefaults();
    Drag.MarkerShown = true;
}

void ScheduleWindowLogic::MouseUp(int pane, int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
    // Its press did nothing either.
    if (RunHold::Busy() || fb_Previewing) return;
    const bool ran = RunStep(canvas_.errorReport, "MouseUp", [&] {
        if (EditExtraIndex() >= 0) {
            ClearEditExtra();
            RefreshAll();
        }
        Drag.DragX = Drag.RawX - Drag.OffsetX;
        Drag.DragY = Drag.RawY - Drag.OffsetY;
        const std::int32_t c =
            Drag.Object >= 1 ? canvas_.HitObjects.at(static_cast<std::size_t>(Drag.Object)).Column : 0;
        const bool layout = !fs_LoadedLayoutName.empty() && Screens().FindCurrentLayout(fs_LoadedLayoutName);
        switch (Drag.Doing) {
            case 3: {
                const LayoutColumn& column = Columns_.at(static_cast<std::size_t>(c - 1));
                const float cm = PixelsToCmX(pane, static_cast<float>(Drag.DragX - column.Left));
                if (layout) {
                    // The layout numbers its shown columns from 0.
                    Screens().SetCurrentItem(column.Item);
                    Screens().SetGridColumnWidth(Screens().GridColumn(), cm);
                }
                fb_LayoutReloadRequired = true;
                fb_ConfigureRequired = true;
                RefreshAll();
                break;
            }
            case 4:
                if (layout) Screens().SetRowHeight(fn_RowHeightCm);
                fb_LayoutReloadRequired = true;
                fb_ConfigureRequired = true;
                RefreshAll();
                break;
            case 8:
                SaveDataEntry();
                ScreenShowCurrentRecordAndSubTotals();
                break;
            case 21:
                if (layout) Screens().SetRatesHeight(fn_RatesHeightCm);
                RefreshAll();
                break;
            default: break;
        }
        Status(DoingName(Drag.Doing));
    });
    if (!ran) return;
    ResetDragState();
    view_.SetPaneToolTip(pane, {});
    ArrangeAndScroll();
}

}  // namespace terva

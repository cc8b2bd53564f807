// The water that reached the site on the time graph: delivered and effective
// irrigation and rain as bars or drip blocks, with their labels, day counts
// and hot spots.
#include <cmath>

#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/vb_format.h"
#include "draw/hot_spots.h"
#include "graphs/engine/at_exit.h"
#include "graphs/engine/vq_graph.h"
#include "options/graph_options.h"
#include "readings/update/update_engine.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// First line of a drip block's hot spot text. On a drip site PlotApplied picks 77 for choice 3 and
// 78 for choice 4; a style outside these four reads Unknown.
const char* DripName(std::int16_t style) {
    switch (style) {
        case 77: return "Effective drip";
        case 78: return "Drip";
        case 83: return "Predicted effective drip";
        case 84: return "Predicted drip";
        default: return "Unknown";
    }
}

}  // namespace

// Shifts x by a whole or half step, where the step t is taken from the current draw width, so the
// shift follows the pen that draws the bar. With t = 0.4, a Nudge of 2 moves x = 100 to 99.8 and a
// Nudge of 4 moves it to 100.4. Values outside 1 to 4 leave x alone.
double CVQGraph::NudgeX(double x, std::int16_t style) {
    const std::int16_t nudge = PlotStyles().Style(style).Nudge;
    if (nudge <= 0) return x;
    const double t = f_C->TickProblem(f_C->DrawWidth(), 1);
    switch (nudge) {
        case 1: return x - t;
        case 2: return x - t / 2;
        case 3: return x + t / 2;
        case 4: return x + t;
        default: return x;
    }
}

// Draws one amount as a box from x1 to x2 standing on zero. x1 is a reference, so a start filled
// in here also reaches the caller's variable. The flag stored says that amount is in millimetres;
// otherwise it is already in the user's units. The result is false on every path, so it tells the
// caller nothing.
bool CVQGraph::PlotDripBlock(double& x1, double x2, double amount, std::int16_t style, bool stored) {
    Attempt("PlotDripBlock", [&] {
        // Leaves only the lambda: nothing is drawn for zero or less, but the trace below is still
        // written.
        if (amount <= 0) return;
        CCanvas& c = *f_C;
        // A block without a start is a week long.
        if (x1 <= 0 || x1 == x2) x1 = x2 - 7;
        const double days = x2 - x1;
        // The height stands on the axis in the user's units; the texts format
        // millimetres themselves, so a user-unit amount goes back first.
        const double shown = stored ? ToUserUnits(amount, FormatCodeAmount) : amount;
        double millimetres = amount;
        if (!stored) UserToStandardInPlace(FormatCodeAmount, millimetres);
        // The amount is spread over the days, so the box's area stands for the water: 35 over 7
        // days is 5 high. If the start lies after the end, days is negative and the amount is used
        // undivided.
        const double height = days > 0 ? shown / days : shown;
        std::int16_t subType = 9;
        f_PointText = MyFormatN(Variant(millimetres), "", 26, f_Units, subType);
        std::string text = DripName(style);
        text += "\r\n";
        if (f_Readings && f_Readings->ParentSites())
            text += f_Readings->ParentSites()->FormatIrrigation(millimetres, -1, 2, 7);
        text += "\r\n" + FormatPeriod(x1, x2);
        f_PreviousX = x2;
        f_LastPointY = height;
        f_ValueText = f_PointText;
        c.PlotBox(x1, height, x2, 0, {}, -1);
        if (f_HotSpots)
            f_HotSpots->AddInfoPoint(text, c.DeviceX(x1), c.DeviceY(height), c.DeviceX(x2), c.DeviceY(0), 5, 0);
        const double middle = (x1 + x2) / 2;
        if (f_DataLabels) c.LabelXYInsideGraph(f_PointText, middle, height, 8, 100, 0, false);
        if (f_DeltaTime) c.LabelXY(Format(days, "0.0") + (f_Units ? " days" : ""), middle, 0, 4, 100, 0, false);
    });
    TraceModule("/PlotDripBlock():x1=" + Format(x1, "") + ":x2=" + Format(x2, "") + ":amount=" + Format(amount, "") +
                    ":style=" + std::to_string(style),
                TraceDetail2);
    return false;
}

// Sets the two site flags first, because PlotApplied picks its style by f_DripSite and walks the
// columns by f_GainsInKeyRows. Without a site both become false. Irrigation goes before rain and
// delivered before effective, so the effective series are drawn over the delivered ones.
void CVQGraph::PlotAllApplied() {
    TraceModule("PlotAllApplied()", TraceStart);
    Attempt("PlotAllApplied()", [&] {
        ISiteSource* site = f_Readings->ParentSites();
        f_GainsInKeyRows = site && site->SiteOption(SiteOptGainsInKeyRows) == 1;
        f_DripSite = site && site->IrrigationMode() == 2;
        PlotApplied(true, 4);
        PlotApplied(true, 3);
        PlotApplied(false, 2);
        PlotApplied(false, 1);
    });
    TraceModule("/PlotAllApplied()", TraceExit);
}

// Plots one series over all the columns. The choice is both the graph option that switches the
// series on and the key to its style; 2 and 4 are the delivered amounts, 1 and 3 the effective
// ones.
void CVQGraph::PlotApplied(bool irrigation, std::int16_t choice) {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    const bool delivered = choice == 2 || choice == 4;
    switch (choice) {
        case 1: f_GainStyle = 10; break;
        case 2: f_GainStyle = 11; break;
        case 3: f_GainStyle = f_DripSite ? 77 : 12; break;
        default: f_GainStyle = f_DripSite ? 78 : 13; break;
    }
    f_Row = r.GetGainRow(irrigation, delivered);
    if (GOptions().GraphOption(choice) != 0 && f_Row > 0 && f_Row <= r.GraphFieldCount()) {
        CGraphLine& line = r.GraphField(f_Row);
        const Variant keptFormat = line.gFormat();
        const std::int16_t keptUnits = line.Units();
        // These tell the restore step below how far the series got, so that it undoes only what
        // was done.
        bool rowChanged = false, clipped = false;
        // The row's formats, the clip and the graph's own scale come back
        // however the series ends.
        AtExit restore([&] {
            if (clipped) c.DoClipping2(0, "/PlotApplied()");
            if (rowChanged) {
                line.InitialiseField(keptUnits);
                line.SetgFormat(keptFormat);
            }
            ResetGraphScale();
        });
        Attempt("PlotApplied", [&] {
            UseAndSetYStyle(f_GainStyle);
            const auto styleUnits = static_cast<std::int16_t>(f_Units ? 1 : 0);
            // Set before the row is touched, so a failure in any of the next calls still brings
            // its old format and units back.
            rowChanged = true;
            line.SetgFormat(Variant(std::string()));
            line.SetUnits(styleUnits);
            line.InitialiseField(styleUnits);
            CreateAxisIfRequired();
            UseAndSetYStyle(f_GainStyle);
            // PlotAppliedBars formats its amounts by this copy.
            f_AppliedUnits = f_Units;
            SetAllowForSymbol();
            c.DoClipping2(3, "PlotApplied():start");
            clipped = true;
            r.SetJustProbes(false);
            r.MoveFirst();
            // Zero or less means there is no earlier bar to count days from, and none to mark to
            // the axis.
            f_LastBarDate = -1;
            f_PreviousDate = -1;
            f_PreviousRZ1 = -1;
            r.GetCurrentDateAndRZ1(f_PreviousDate, f_PreviousRZ1);
            // The first column has no column before it, so its period is taken as the week up to
            // its date: a first date of 107 starts at 100.
            if (f_GainsInKeyRows) f_PreviousDate -= 7;
            double lastX = 0, lastY = 0;
            while (!r.Quit()) {
                const std::int16_t type = r.ColumnType();
                const bool carries = f_GainsInKeyRows || (irrigation ? type == 2 || type == 26 : type == 3);
                if (carries) PlotAppliedBars(irrigation, lastX, lastY);
                // Taken after the bars and before moving on, and for columns without a bar too, so
                // the next column sees its direct neighbour's date and RZ1.
                r.GetCurrentDateAndRZ1(f_PreviousDate, f_PreviousRZ1);
                r.MoveNext();
            }
            c.SetAllowForSymbol(false);
            c.DoClipping2(0, "/PlotApplied()");
            // Keeps the restore step from ending the clip a second time.
            clipped = false;
            if (f_LastBarDate > 0) MarkToAxis();
            PlotLegend(f_Label);
        });
    }
    TraceModule("/PlotApplied():irrigation=" + TrueFalse(irrigation) + ":choice=" + std::to_string(choice),
                TraceDetail2);
}

// Draws the current column's gain as a bar or a drip block. A missing or zero amount leaves
// f_LastBarDate as it was, so the next day count or block runs from the last gain drawn. lastX and
// lastY then keep their old values as well.
void CVQGraph::PlotAppliedBars(bool irrigation, double& lastX, double& lastY) {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    Attempt("PlotAppliedBars()", [&] {
        double amount = 0;
        if (!r.GetUserValue(f_Row, amount) || amount == 0) return;
        // The sign is dropped, so the bar rises from its foot whichever way the row stores the
        // gain.
        amount = std::fabs(amount);
        double x = 0;
        if (f_XRow <= 0 || !r.GetUserValue(f_XRow, x)) {
            // A gain without a date breaks the chain: the next bar gets no day count.
            f_LastBarDate = 0;
            return;
        }
        // Taken for every bar, not only for its label: the hot spot names it too.
        {
            const std::int16_t keptUnits = r.Units();
            r.SetUnits(static_cast<std::int16_t>(f_AppliedUnits ? 1 : 0));
            // The inner scope ends right after the text is made, so the readings' own units are
            // back before the rows below are read.
            AtExit unitsBack([&] { r.SetUnits(keptUnits); });
            f_PointText = r.Text(f_Row, r.CurrentColumn());
        }
        const PlotStyle& gainStyle = PlotStyles().Style(f_GainStyle);
        // Without an RZ1 value these defaults hold: the bar stands on zero at its own date.
        double foot = 0, position = 1, rz1 = 0;
        if (r.RZ1Row() > 0 && r.GetUserValue(r.RZ1Row(), rz1)) {
            if (f_GainsInKeyRows) {
                double rainFactor = 1, irrigationFactor = 1;
                GetGainPositions(f_DripSite, r.ColumnType(), rainFactor, irrigationFactor);
                position = rainFactor;
                if (gainStyle.WhichAxis == 2)
                    foot = (rz1 + f_PreviousRZ1) / 2;
                else if (gainStyle.WhichAxis == 3)
                    foot = Axes().Axis(2).RightProblem();
            } else if (gainStyle.WhichAxis == 2) {
                double effective = 0;
                // The effective gain ends at the RZ1 line: with RZ1 at 80 and 15 effective, the
                // foot is 65 and the effective bar tops out at 80. A delivered bar of 20 uses the
                // same foot and reaches 85.
                foot = r.EffectiveRow() > 0 && r.GetUserValue(r.EffectiveRow(), effective) ? rz1 - std::fabs(effective)
                                                                                           : 0;
            } else if (gainStyle.WhichAxis == 3) {
                foot = Axes().Axis(2).RightProblem();
            }
        }
        const double top = amount + foot;
        // The column's own date, kept before x is moved along the period or nudged.
        const double x0 = x;
        std::string dateText;
        if (f_GainsInKeyRows) {
            dateText = FormatDateRange(f_PreviousDate, x);
            // Places the bar within its period: from 100 to 107, a position of 0.5 gives 103.5.
            x = f_PreviousDate + (x - f_PreviousDate) * position;
        } else {
            dateText = Format(x, "ddd, d mmm yyyy");
        }
        std::int16_t orientation = 8;
        if (irrigation && f_DripSite)
            orientation = -8;
        else if (gainStyle.Nudge == 1 || gainStyle.Nudge == 2)
            orientation = 7;
        else if (gainStyle.Nudge == 3 || gainStyle.Nudge == 4)
            orientation = 1;
        x = NudgeX(x, f_GainStyle);
        if (f_PlotAs == 2) {
            // The block's start is the previous gain's date; a week when none.
            double start = NudgeX(f_LastBarDate, f_GainStyle);
            // The block ends on the column's own date, not on the moved x, and both ends get the
            // same nudge.
            PlotDripBlock(start, NudgeX(x0, f_GainStyle), top, f_GainStyle);
        } else {
            c.SetEndCap(512);
            c.LineXyToXy(x, foot, x, top, {}, -1);
            f_PreviousX = x;
            f_LastPointY = top;
            f_ValueText = f_PointText;
            if (f_PlotSymbols) c.PlotSymbolXY(Graph().CurrentSymbol, x, top, {}, 2);
            std::string heading;
            if (irrigation)
                heading = f_GainStyle == 13 || f_GainStyle == 78 ? "Irrigation" : "Effective Irrigation";
            else
                heading = f_GainStyle == 11 ? "Rain" : "Effective rain";
            if (f_HotSpots)
                f_HotSpots->AddInfoPoint(heading + "\r\n" + f_PointText + "\r\n" + dateText, c.DeviceX(x),
                                         c.DeviceY(top), c.DeviceX(x), c.DeviceY(foot), -1, 0);
            if (f_DataLabels) c.LabelXYInsideGraph(f_PointText, x, top, orientation, 100, 0, false);
            if (f_StartLabel) c.LabelXYInGraph(f_Label, x, top, -8, 100, 0, false);
            if (f_DeltaTime && f_LastBarDate > 0)
                c.LabelXY(Format(x - f_LastBarDate, "0") + " days", (x + f_LastBarDate) / 2, foot, -8, 100, 0, false);
        }
        lastX = x;
        lastY = top;
        // Written last, since the block's start and the day count above still need the previous
        // gain's date.
        f_LastBarDate = x0;
    });
    TraceModule("/PlotAppliedBars():irrigation=" + TrueFalse(irrigation) + " :x=" + Format(lastX, "") +
                    " :y=" + Format(lastY, ""),
                TraceDetail2);
}

}  // namespace terva

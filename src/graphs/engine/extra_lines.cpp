// One extra row of the store (limits, water-use lines, crop factor, target
// and the rows reports add) as a line, bars or points on the current graph.
#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/vb/vb_format.h"
#include "draw/hot_spots.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "readings/extra/readings_extra.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Draws one row of the extras store: the row is calculated, then its points are read one at a time
// through GetExtraData, which converts the value to the user's units and leaves its text in
// f_ValueText. A two-point row of simple style becomes one level line, and other rows go point by
// point. f_PreviousX and f_LastPointY carry the previous point along, and the labels interpolate
// from them where the line meets an edge of the axis. What the last point read leaves behind feeds
// the end label.
std::string DateText(double x) { return FormatDateOrInvalid(Variant(x), false); }

}  // namespace

bool CVQGraph::GetExtraData(std::int16_t extra, int point, std::int16_t code, double& x, double& y, std::string& info) {
    // The reference form of dynamic_cast throws std::bad_cast for an object of another type.
    // PlotExtraLine makes the same cast to a pointer and checks it before calling this.
    auto& extras = dynamic_cast<CReadingsExtra&>(*f_Readings->Extra());
    x = extras.XData(extra, point);
    y = ToUserUnits(extras.YData2(extra, point), code);
    f_ValueText = extras.YDataText(extra, point, f_Units);
    info = extras.PointInfo(extra, point);
    return true;
}

void CVQGraph::PlotExtraLine(std::int16_t extra) {
    CCanvas& c = *f_C;
    const std::string procedure = "PlotExtraLine()";
    auto* extras = dynamic_cast<CReadingsExtra*>(f_Readings->Extra());
    // True only while this call's clip is on, so the failure path at the end removes a clip only
    // when one was set here.
    bool clipped = false;
    const bool ran = Attempt(procedure, [&] {
        if (!extras) return;
        const std::int16_t dataOrientation = extra == ExtraRow_Lower ? 4 : 8;
        CAxes& axes = Axes();
        const double left = axes.Axis(1).LeftProblem();
        const double right = axes.Axis(1).RightProblem();
        const int formulaStyle = extras->FormulaStyle(extra);
        TraceModule(procedure + ":DataFromExtras:DataSource=0:FormulaStyle=" + std::to_string(formulaStyle) +
                        ":Call CalculateExtra(" + std::to_string(extra) + ")",
                    TraceDetail3);
        // Must come before the label, the point count and the values are read. A false result
        // leaves before any clip is set.
        if (!extras->CalculateExtra(extra, "CVQGraph." + procedure)) {
            TraceModule("points=0:label=", TraceDetail4);
            return;
        }
        const std::string label = extra > 5 ? VQ().Expand(extras->Formula(extra)) + f_LabelSuffix
                                            : VQ().Expand(f_YStyle.Label + f_LabelSuffix);
        TraceModule(procedure + "ai_Extra=" + std::to_string(extra) + " , so ls_Label=" + label, TraceDetail2);
        const auto code = static_cast<std::int16_t>(extras->VOMAFormatCode(extra));
        const int points = extras->Points(extra);
        TraceModule("points=" + std::to_string(points) + ":label=" + label, TraceDetail4);
        if (points <= 0) return;

        double x = 0, y = 0;
        std::string info;
        // Read before the form is chosen, because the constant branch draws at this y without a
        // loop. The loop reads point 1 again.
        GetExtraData(extra, 1, code, x, y, info);
        f_PreviousX = 0;
        f_LastPointY = 0;
        c.DoClipping2(3, procedure + ":start");
        clipped = true;
        if (formulaStyle == ExtraStyle_Simple && points == 2) {
            // A constant: across the whole range at the first point's value.
            const std::int16_t orientation = extra == ExtraRow_Lower ? 3 : 1;
            f_ValueText = extras->YDataText(extra, 1, f_Units);
            if (f_StartLabel)
                c.LabelXYInGraph(f_DataLabels ? label + " (" + f_ValueText + ")" : label, left, y, orientation, 100, 0,
                                 false);
            c.LineXyToXy(left, y, right, y, info, -1);
            // Leaves the same state as a line walked to the right edge. As x equals right and is
            // not beyond it, the end label goes at this point without interpolation.
            x = right;
            f_PreviousX = right;
            f_LastPointY = y;
        } else {
            bool startPlaced = false;
            for (int i = 1; i <= points; ++i) {
                // Thins out values and symbols on long rows: of 35 points only 10, 20 and 30 get
                // them. With 19 points or fewer, or with f_PlotAs above 0, each point does.
                const bool labelThis = i % 10 == 0 || points < 20 || f_PlotAs > 0;
                GetExtraData(extra, i, code, x, y, info);
                TraceModule("point(" + std::to_string(i) + ")x=\t" + DateText(x) + "\ty=" + Format(y, ""),
                            TraceDetail4);
                bool ok = false;
                OkToPlotPoint(y, ok);
                if (!ok) {
                    // A skipped point still becomes the previous one: with zeros skipped, values
                    // 5, 0, 8 give a segment to 8 that starts at the 0.
                    f_PreviousX = x;
                    f_LastPointY = y;
                    continue;
                }
                if (f_StartLabel && !startPlaced) {
                    double lx = x, ly = y;
                    std::int16_t orientation = 6;
                    // Applies when earlier points were skipped. With left at 100, a skipped point
                    // (90, 0) and this one at (110, 6), the label goes on the edge at height 3.
                    if (x > left && i > 1) {
                        lx = left;
                        InterpolateLinear(f_PreviousX, left, x, f_LastPointY, ly, y);
                        orientation = -2;
                    }
                    c.LabelXYInGraph(label, lx, ly, orientation, 100, 0, false);
                    startPlaced = true;
                }
                // A bar stands on zero and needs no neighbour, while a line segment needs a
                // previous point, so point 1 draws none.
                if (f_PlotAs == 1)
                    c.LineXyToXy(x, 0, x, y, {}, -1);
                else if (f_PlotAs == 0 && i > 1)
                    c.LineXyToXy(f_PreviousX, f_LastPointY, x, y, {}, -1);
                // Leaves after the segment across the right edge is drawn, but before the previous
                // point is moved on: the end label needs both ends of that segment.
                if (x > right) break;
                if (f_DataLabels && labelThis)
                    c.LabelXYInsideGraph(f_ValueText, x, y, dataOrientation, 100, 0, false);
                else if (!labelThis)
                    TraceModule("skip point=" + std::to_string(i), TraceDetail4);
                if (f_PlotSymbols && labelThis) c.PlotSymbolXY(f_YStyle.Symbol, x, y, {}, 2);
                if (f_HotSpots) f_HotSpots->AddInfoPoint(info, c.DeviceX(x), c.DeviceY(y), 0, 0, -1, 0);
                f_PreviousX = x;
                f_LastPointY = y;
            }
        }
        if (f_EndLabel || f_ValueOnLast) {
            TraceModule(label + ":GraphRight=" + DateText(right) + ":X=" + DateText(x) + ":y=" + Format(y, ""),
                        TraceDetail4);
            std::string text;
            double lx = x, ly = y;
            std::int16_t orientation = -2;
            // With right at 200, a previous point (190, 4) and this one at (210, 8), the label
            // goes on the edge at height 6. It carries no value, as f_ValueText belongs to the
            // point beyond the edge.
            if (x > right) {
                text = label;
                TraceModule(
                    "Interpolate:PreviousX=" + DateText(f_PreviousX) + ":LastPointY=" + Format(f_LastPointY, ""),
                    TraceDetail4);
                lx = right;
                InterpolateLinear(f_PreviousX, right, x, f_LastPointY, ly, y);
                orientation = -6;
            } else if (f_EndLabel && f_ValueOnLast) {
                text = label + " (" + f_ValueText + ")";
            } else if (f_EndLabel) {
                text = label;
            } else {
                text = f_ValueText;
            }
            TraceModule(
                "Plot label at X=" + DateText(lx) + ":Y=" + Format(ly, "") + ":orientate" + std::to_string(orientation),
                TraceDetail4);
            c.LabelXYInGraph(text, lx, ly, orientation, 100, 0, false);
        }
        c.DoClipping2(0, procedure);
        clipped = false;
        // The clip is off by now, so it does not cut the axis mark or the legend.
        MarkToAxis();
        PlotLegend(label);
    });
    if (!ran && clipped) {
        try {
            c.DoClipping2(0, procedure);
        } catch (...) {
            // A failure part way leaves no clip behind it; the failure itself is reported.
        }
    }
    TraceModule("/" + procedure + " :extra=" + std::to_string(extra), TraceDetail1);
}

}  // namespace terva

// Item coordinates on the page, and the intersection item.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/styles/style_drawing.h"
#include "formulas/evaluate.h"
#include "formulas/linear.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_run_state.h"
#include "graphs/reports/report_site.h"
#include "readings/extra/readings_extra.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

void Trace(std::string_view text) { ProcedureTraceL(4, "CGraphReports", 4, text); }

}  // namespace

// Turns a coordinate text into a number by one of two routes, chosen by its first character. A
// leading digit means a percentage, read as a fraction: "25" gives 0.25. Anything else, including
// "-5" or ".5", is evaluated as a formula. The two routes use the run state in opposite ways:
// during a run the percentage is returned as it is and the formula goes through Problem2Percent,
// while outside a run the reverse holds.
double CGraphReports::EvaluatePercentCoordinate(std::string_view text, int axis) {
    ReportRunState& run = Run();
    RunCanvas();
    Trace("EvaluatePercentCoordinate():as_t=" + std::string(text) + " :ai_Coord=" + std::to_string(axis));
    try {
        double result = 0;
        // An empty text gives 0, the same result as a failure in the catch below.
        if (text.empty()) return 0;
        if (text[0] >= '0' && text[0] <= '9') {
            // Val reads the leading number and ignores what follows, so "50abc" gives 0.5.
            const double t = Val(text) / 100;
            result = run.ReportRunStarted || !run.Canvas
                         ? t
                         : run.Canvas->Problem2Percent(t, static_cast<std::int16_t>(axis));
        } else {
            double t = VQ().EvaluateCoordinate(Variant(std::string(text)));
            // The style's shift applies to the vertical axis alone, and needs an item in progress.
            // The range test comes first because ItemInProgress is used as an index into Items.
            if (axis == 2 && run.ItemInProgress > 0 && run.ItemInProgress <= ItemCount()) {
                const std::int16_t style = Items[static_cast<std::size_t>(run.ItemInProgress)].StyleNumber;
                if (style > 0) t = GStyleY(style, t);
            }
            result = run.ReportRunStarted && run.Canvas
                         ? run.Canvas->Problem2Percent(t, static_cast<std::int16_t>(axis))
                         : t;
        }
        Trace("/EvaluatePercentCoordinate():as_t=" + std::string(text) + " :ai_Coord=" + std::to_string(axis) +
              " :ld_t=" + NumberText(result));
        return result;
    } catch (...) {
        GraphReportsErrorReport("EvaluatePercentCoordinate():" + std::string(text));
        return 0;
    }
}

void CGraphReports::EvaluatePercentCoordinates(std::string_view xText, std::string_view yText, double& x, double& y) {
    x = EvaluatePercentCoordinate(xText, 1);
    y = EvaluatePercentCoordinate(yText, 2);
}

void CGraphReports::DoIntersect(std::string_view source, std::string_view alias, std::string_view x1,
                                std::string_view y1, std::string_view x2, std::string_view y2) {
    Trace("DoIntersect():source=" + std::string(source) + " :alias=" + std::string(alias));
    try {
        int w = static_cast<int>(NumberOrZero(source));
        if (w < 1 || w > 2) w = 1;
        // These values are published when no crossing is found, so the variables do not keep the
        // result of an earlier item.
        double x = -10, y = 0;
        CLinear& lines = Lines();
        CEvaluate& vq = VQ();
        const std::string kind = UpperAscii(alias);
        bool found = false;
        if (kind == "POINTS" || kind == "RATE") {
            lines.SetX1(w, vq.Evaluate(x1));
            lines.SetY1(w, vq.Evaluate(y1));
            if (kind == "POINTS") {
                lines.SetX2(w, vq.Evaluate(x2));
                lines.SetY2(w, vq.Evaluate(y2));
            } else {
                // RATE describes the line by a point and a slope. The sign is turned: a rate of 5
                // gives a slope of -5, a line falling as x grows.
                lines.SetSlope(w, -vq.Evaluate(x2));
            }
            if (w == 2) found = lines.Intersect();
        } else if (const CReadingsExtra* extras = ReportSite().Extras()) {
            int row = -1;
            for (int r = 0; r <= extras->NumExtras(); ++r) {
                if (EqualNoCase(extras->ExtraName(r), alias)) {
                    row = r;
                    break;
                }
            }
            if (row >= 0) {
                const double startX = lines.Y2(1) == 0 ? lines.X1(1) : lines.X2(1);
                // Each pair of neighbouring points makes one segment, so three points give the
                // segments 1-2 and 2-3, and a row with fewer than two points gives none.
                for (int p = 2; p <= extras->Points(row); ++p) {
                    lines.SetX1(2, extras->XData(row, p - 1));
                    lines.SetY1(2, extras->YData2(row, p - 1));
                    lines.SetX2(2, extras->XData(row, p));
                    lines.SetY2(2, extras->YData2(row, p));
                    // The test is on the segment's start, not on the crossing: with startX = 100,
                    // a segment from 99 to 101 is passed over. The first segment that qualifies
                    // ends the search.
                    if (lines.IntersectSector(2) && lines.X1(2) > startX) {
                        found = true;
                        break;
                    }
                }
            }
        }
        if (found) {
            // Index 3 of the line object holds the crossing point; 1 and 2 are the lines
            // themselves.
            x = lines.X(3);
            y = lines.Y(3);
        }
        // The result is handed on as two named variables, which formulas evaluated later can read.
        // The x value is formatted as a date and time.
        vq.AssignValue("IntersectX", x, "d mmm yyyy hh:nn");
        vq.AssignValue("IntersectY", y, "0.0");
        Trace("/DoIntersect():x=" + FormatDateTime(x, "d mmm yyyy hh:nn") + " :y=" + MyFormat(Variant(y), 2));
    } catch (...) {
        GraphReportsErrorReport("DoIntersect");
    }
}

}  // namespace terva

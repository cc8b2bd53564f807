// The soil-water gauge and the bucket that report items place in their
// rectangles, drawn on the graph's canvas in its current coordinates.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/canvas/scale.h"
#include "draw/retry_step.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/report_gauges.h"
#include "graphs/reports/report_site.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "readings/vcr_graph_points.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// Gauges of graph reports are output kind 3 of the picture options.
constexpr int kReportPicture = 3;
// Fill styles handed to SetFillStyle. A solid box covers what lies under it; a transparent one
// draws only its outline.
constexpr std::int16_t kTransparent = 1;
constexpr std::int16_t kSolid = 0;

void Trace(std::string_view text, int lineType) { ProcedureTraceL(4, "CVQGraph", lineType, text); }

std::string Amount(double value) { return MyFormatN(Variant(value), "", 11, true); }

// The format multiplies by 100 and rounds to a whole percent, so 0.746 gives 75%.
std::string Percent(double fraction) { return Format(fraction, "0%"); }

void Title(CCanvas& c, const ReportGauge& g) {
    if (g.title.empty()) return;
    c.SetForeColor(0);
    c.LabelXY(VQ().Expand(g.title), (g.x1 + g.x2) / 2, g.y1, -8, g.size, 0, g.bold);
}

}  // namespace

void PlotReportGauge(CVQGraph& graph, const ReportGauge& g) {
    Trace("PlotGauge():x1=" + NumberText(g.x1) + ":y1=" + NumberText(g.y1) + ":x2=" + NumberText(g.x2) +
              ":y2=" + NumberText(g.y2),
          1);
    RetryStep("CVQGraph:PlotGauge()", [&] {
        CCanvas& c = graph.C();
        // A graph without readings has no site source either, so both cases end in the same error.
        ISiteSource* sites = graph.Readings() ? graph.Readings()->ParentSites() : nullptr;
        if (!sites) Raise(vberr::InvalidCall, "No site for the gauge");
        CGraphOptions& options = GOptions();
        auto option = [&options](int w) { return options.GaugeOption(kReportPicture, w); };
        auto field = [sites](std::string_view name) { return NumberOrZero(sites->GetFieldS(name)); };
        const double full = field("FULL"), refill = field("REFILL"), pwp = field("PWP");
        const double current = field("CRNTAMT"), upper = field("UPPERAMT"), lower = field("LOWERAMT");
        const int cropOption = sites->SiteOption(SiteOptCropType);
        // The crop option is read by decimal digit: a units digit of 0 means a permanent crop, a
        // tens digit other than 0 turns the target band on. So 10 is permanent with a target, and
        // 1 is annual without one.
        const bool permanent = cropOption % 10 == 0;
        const bool target = cropOption / 10 % 10 != 0;
        // The hook may be unset, so it is tested before it is called. A PWP of 0 never gets a
        // line.
        const bool showPWP = pwp != 0 && ReportHooksOf().showPWP && ReportHooksOf().showPWP();
        const bool plain = option(0) != 0;

        // Stress is the floor of the bar and the edge of the lowest zone: Refill for permanent
        // crops, Lower for annual ones.
        const double stress = permanent ? refill : lower;
        const std::string stressText = permanent ? "Permanent crop, so stress = Refill = " + Amount(refill)
                                                 : "Annual crop, so stress = Lower = " + Amount(lower);
        // Option 2 moves only the 0% point of the percentage to PWP; the zones and the bar still
        // start from stress.
        const double zero = option(2) != 0 ? pwp : stress;
        const std::string zeroText =
            option(2) != 0 ? std::string("0% = Permanent Wilting Point") : "0% = stress = " + stressText;
        // Current takes part in both limits, so a reading above Full or below stress stays inside
        // the frame. With full 100, upper 90, current 120 and stress and zero at 40, the range is
        // 40 to 120 and the margin is 8.
        const double top = std::max({upper, full, current});
        double bottom = std::min({stress, zero, current});
        if (showPWP) bottom = std::min(bottom, pwp);
        const double margin = plain ? 0 : (top - bottom) * 0.1;
        CScale amounts;
        // The larger amount maps to y1 and the smaller to y2. A range of 128 down to 32 puts 80
        // halfway between them.
        amounts.SetOriginalScale(0, top + margin, 1, bottom - margin);
        amounts.SetAnswerScale(0, g.y1, 1, g.y2);
        CScale percents;
        // Full gives 1 and the chosen zero gives 0, so with full 100 and zero 40 an amount of 70
        // reads 50%.
        percents.SetOriginalScale(0, full, 1, zero);
        percents.SetAnswerScale(0, 1, 1, 0);
        auto at = [&amounts](double amount) { return amounts.AnswerY(amount); };

        // Colour of the pointer only. The tests run from weakest to strongest: the target band
        // overrides the zone colour, and being at or below PWP overrides both.
        std::int32_t state = current > full      ? options.Colour(9)
                             : current >= stress ? options.Colour(10)
                                                 : options.Colour(11);
        if (target && lower <= current && current <= upper) state = options.Colour(14);
        if (current <= pwp) state = options.Colour(13);

        c.SetForeColor(0);
        c.SetDrawWidthPoints(1);
        c.SetFillStyle(kSolid);
        // Without a full point or a zero there is no range to measure against, so at most an empty
        // frame is drawn, without levels or title.
        if (full == 0 || zero == 0) {
            if (g.x1 > 0 && g.y1 > 0 && g.x2 > 0 && g.y2 > 0) {
                c.SetFillStyle(kTransparent);
                c.PlotBox(g.x1, g.y1, g.x2, g.y2);
            }
            // This leaves only the step's lambda, not PlotReportGauge.
            return;
        }
        const double dy = (g.y2 - g.y1) * 0.05;
        // The pointer's width is its half height converted through canvas lengths, because the two
        // axes have different scales.
        const double w = c.ProblemLengthX(c.LengthY(dy));
        auto zone = [&](std::int32_t colour, double from, double to) {
            c.SetForeColor(colour);
            c.SetFillColor(colour);
            c.PlotBox(g.x1, from, g.x2, to);
        };
        if (!plain) {
            zone(options.Colour(9), g.y1, at(full));
            zone(options.Colour(10), at(full), at(stress));
            // The zone drawn last wins where they overlap. With refill 50, upper 80 and lower 40
            // on a permanent crop, a target band shows from 80 to 40; without a target the stress
            // zone covers it below 50.
            if (target) {
                zone(options.Colour(11), at(stress), g.y2);
                zone(options.Colour(14), at(upper), at(lower));
            } else {
                zone(options.Colour(14), at(upper), at(lower));
                zone(options.Colour(11), at(stress), g.y2);
            }
        } else {
            // The plain gauge has no margin and no coloured zones, only one box from stress to
            // Full.
            c.SetFillColor(options.Colour(4));
            c.LineXyToXy(g.x1, g.y2, g.x2, g.y2, zeroText, -1);
            c.SetForeColor(0);
            c.PlotBox(g.x1, at(stress), g.x2, at(full));
        }

        c.SetFillColor(current < stress ? options.Colour(6) : options.Colour(5));
        const double width = g.x2 - g.x1;
        double barLeft = g.x1, barRight = g.x2;
        // By default the bar fills the whole width but shrinks to 75% when current exceeds Full,
        // which leaves a strip of the zones visible beside it. Style 1 uses the middle 60%, style
        // 2 the right-hand 75%.
        switch (option(8)) {
            case 0:
                if (current > full) barRight = g.x1 + 0.75 * width;
                break;
            case 1:
                barLeft = g.x1 + 0.2 * width;
                barRight = g.x1 + 0.8 * width;
                break;
            case 2: barLeft = g.x1 + 0.25 * width; break;
            default: break;
        }
        // The bar starts at stress, not at the bottom: with stress 40 and current 30 it runs down
        // from 40 to 30.
        c.PlotBox(barLeft, at(stress), barRight, at(current));

        c.SetForeColor(0);
        c.SetDrawWidthPoints(1);
        struct Level {
            const char* name;
            double amount;
            bool drawn;
            std::string tip;
            bool tipOnName;
        };
        // Upper and Lower are left out when they lie within 0.1 of Full and stress, so that lines
        // and labels don't pile up. For annual crops Lower equals stress and is therefore always
        // skipped. Current must stay at index 3, where the loop looks for it.
        const std::array<Level, 6> levels{{
            {"Full", full, true, "Full Point, or Field Capacity = " + Amount(full), true},
            {"Upper", upper, std::abs(upper - full) > 0.1, "Upper = " + Amount(upper), false},
            {"Lower", lower, std::abs(lower - stress) > 0.1, "Lower = " + Amount(lower), false},
            {"Current", current, true, "Current = " + Amount(current), false},
            {"Stress", stress, true, stressText, false},
            {"PWP", pwp, showPWP, "Permanent Wilting Point = " + Amount(pwp), false},
        }};
        const bool unitLabels = option(5) != 0;
        for (const Level& level : levels) {
            if (!level.drawn) continue;
            const double y = at(level.amount);
            c.LineXyToXy(g.x1, y, g.x2, y, level.tip, -1);
            if (option(4) != 0) c.LabelXY(level.name, g.x1, y, -6, g.size, 0, false, level.tipOnName ? level.tip : "");
            // Compares addresses, so the loop variable has to remain a reference; a copy would
            // never match.
            const bool isCurrent = &level == &levels[3];
            if (option(3) != 0) {
                // When the pointer is drawn, the current value moves right by the pointer's width
                // so the two don't overlap.
                const double x = isCurrent && option(7) != 0 && !plain ? g.x2 + w : g.x2;
                const std::string value =
                    unitLabels ? Amount(level.amount) : MyFormatN(Variant(level.amount), "", 11, false);
                c.LabelXY(value, x, y, -2, g.size, 0, unitLabels);
            }
            if (isCurrent && option(6) != 0) {
                c.LabelXY(Percent(percents.AnswerY(current)), (g.x1 + g.x2) / 2, y, 8, g.size, 0, false);
            }
        }
        // The triangle touches the right edge with its tip at the current amount, and its body
        // lies outside the rectangle. The count is reset first so that no earlier points join the
        // polygon.
        if (option(7) != 0 && !plain) {
            const double y = at(current);
            c.SetFillColor(state);
            c.SetFillStyle(kSolid);
            c.SetPolygonCount(0);
            c.PutInPolygon(g.x2, y);
            c.PutInPolygon(g.x2 + w, y - dy);
            c.PutInPolygon(g.x2 + w, y + dy);
            c.PlotPolygon();
        }
        c.SetForeColor(0);
        // The frame comes last, over zones and bar, and must be transparent or it would paint them
        // over.
        c.SetFillStyle(kTransparent);
        c.SetDrawWidthPoints(1);
        c.PlotBox(g.x1, g.y1, g.x2, g.y2);
        Title(c, g);
    });
    Trace("/PlotGauge()", 2);
}

// Draws a bucket filled to 1 minus the fourth value from GetMaxMinValues. A value of 0.25 fills
// 75%, so with y1 = 0 and y2 = 100 the water level is at 25.
void PlotReportBucket(CVQGraph& graph, const ReportGauge& g) {
    Trace("PlotBucket():source=" + g.source, 1);
    RetryStep("CVQGraph:PlotBucket()", [&] {
        CCanvas& c = graph.C();
        const bool labelAbove = GOptions().BucketOption(kReportPicture, 6) != 0;
        CScale scale;
        scale.SetOriginalScale(0, 1, 1, 0);
        scale.SetAnswerScale(0, g.y1, 1, g.y2);
        std::array<double, 4> values{};
        std::int16_t formatCode = 0;
        std::string message;
        double f = 0, y = g.y2;
        if (graph.Readings() && GetMaxMinValues(*graph.Readings(), g.source, values, formatCode)) {
            const double p = values[3];
            f = 1 - p;
            y = scale.AnswerY(f);
            graph.UseAndSetYStyle(70);
            c.SetFillColor(p > 0 ? GOptions().Colour(5) : GOptions().Colour(6));
            c.SetFillStyle(kSolid);
            c.PlotBox(g.x1, y, g.x2, g.y2);
            c.SetForeColor(0);
            // The percentage is written once: here, or after the walls when option 6 is off.
            if (labelAbove) c.LabelXY(Percent(f), (g.x1 + g.x2) / 2, y, 8, g.size, 0, g.bold);
        } else {
            message = "No max/min for: " + g.source;
        }
        c.SetEndCap(256);
        c.SetForeColor(0);
        c.SetDrawWidthPoints(1.5F);
        // Left wall, floor and right wall; the top stays open.
        c.LineXyToXy(g.x1, g.y1, g.x1, g.y2);
        c.LineXyToXy(g.x1, g.y2, g.x2, g.y2);
        c.LineXyToXy(g.x2, g.y1, g.x2, g.y2);
        c.SetForeColor(0);
        // Without values the walls are still drawn, but the message takes the place of the
        // percentage and title.
        if (!message.empty()) {
            c.SetForeColor(255);
            c.LabelXY(message, (g.x1 + g.x2) / 2, (g.y1 + g.y2) / 2, 0, g.size, 0, false);
            return;
        }
        if (!labelAbove) c.LabelXY(Percent(f), (g.x1 + g.x2) / 2, y, -8, g.size, 0, false);
        Title(c, g);
    });
    Trace("/PlotBucket()", 2);
}

}  // namespace terva

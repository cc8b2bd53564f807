// Where the site's root-zone water is heading: the predicted RZ1 line step by
// step, the predicted irrigations and drip periods under it, predicted rain
// and the predicted limit lines.
#include <cmath>

#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "draw/hot_spots.h"
#include "graphs/engine/vq_graph.h"
#include "options/graph_options.h"
#include "predict/predict.h"
#include "predict/prediction_kinds.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

double Number(const Variant& v) { return NumberOrZero(v); }

// The prediction works in millimetres; the graph is drawn in the user's
// units, as the readings' own lines are.
double Shown(double amount) { return ToUserUnits(amount, FormatCodeAmount); }

}  // namespace

// Gives null when there are no readings, or when what they hold is not a CPredict, as the cast
// then fails. The plot methods below test the result before they use it.
CPredict* CVQGraph::Prediction() const { return f_Readings ? dynamic_cast<CPredict*>(f_Readings->Predict()) : nullptr; }

// The foot on which a predicted irrigation or rain stands, in the graph's units. It reads
// f_WhichAxis, so the style must be chosen first. On axis 2 a gain stands on the lowest amount at
// that gain: 10 delivered over a lowest 50 runs from 50 to 60. On axis 3 the foot is the axis's
// own RightProblem value, which is not converted, and on other axes it is 0.
double CVQGraph::PredictedBase(CPredict& p, int gain) {
    if (f_WhichAxis == 2) return Shown(p.GainLowestAmount(gain));
    if (f_WhichAxis == 3) return Axes().Axis(2).RightProblem();
    return 0;
}

// Draws in layers: the irrigation or drip blocks first, so that the predicted line lies over them,
// then the legend entry, the rain and the limit lines. The methods called here change the style in
// use, so the order of the calls and the repeated style choices matter.
void CVQGraph::PlotPrediction(std::int16_t which) {
    CCanvas& c = *f_C;
    CPredict* p = Prediction();
    // Kept outside the lambda so that the code after Attempt can tell whether a failure left the
    // clip on.
    bool clipped = false;
    Attempt("PlotPrediction", [&] {
        if (!p) return;
        // The prediction is selected before it is asked for its state, style or gains, since those
        // questions carry no number of their own.
        p->SetWhichPrediction(which);
        if (!p->OK()) return;
        // Held in a local because f_StyleNumber and f_YStyle are replaced by the block, rain and
        // limit methods. The lookups further down go through this number.
        const auto style = static_cast<std::int16_t>(p->PredictionStyle());
        const bool asBlocks = PlotStyles().Style(p->IsDrip() ? 84 : 82).PlotAs == 2;
        c.DoClipping2(3, "PlotPrediction():START");
        clipped = true;
        c.SetEndCap(512);
        if (GOptions().GraphOption(4) != 0) {
            if (asBlocks)
                PlotPredictedDrip();
            else
                PlotPredictedNonDrip();
        }
        // The block methods leave style 82 or 84 in use. This brings back the prediction's own
        // pen, flags and axis before the line is drawn.
        UseAndSetYStyle(style);
        CreateAxisIfRequired();
        const int gains = p->PlotGainCount();
        // The information at a point: a symbol carries it, else a bare hot spot.
        auto mark = [&](double x, double y, const std::string& info) {
            if (f_PlotSymbols)
                c.PlotSymbolXY(f_YStyle.Symbol, x, y, info, 2);
            else if (f_HotSpots)
                f_HotSpots->AddInfoPoint(info, c.DeviceX(x), c.DeviceY(y), 0, 0, -1, 0);
        };
        // Stretch g = n - 1 is the run of steps that leads up to gain n, so gain 0 is the starting
        // point. With 3 gains, stretches 0, 1 and 2 are drawn, with joins from 0 to 1 and from 1
        // to 2; nothing is drawn past the last gain.
        for (int n = 1; n <= gains; ++n) {
            const int g = n - 1;
            const int steps = p->StepCount(g);
            // Step s runs from point s - 1 to point s, so point 0 is only a start. A step count of
            // 4 uses points 0 to 4, and a count of 0 draws no step but still leaves point 0 for
            // the join below.
            for (int s = 1; s <= steps; ++s) {
                const double x0 = p->StepDate(g, s - 1), y0 = Shown(p->StepAmount(g, s - 1));
                const double x1 = p->StepDate(g, s), y1 = Shown(p->StepAmount(g, s));
                const std::string info = p->StepInfo(g, s, 1);
                if (f_PlotLine) c.LineXyToXy(x0, y0, x1, y1, {}, -1);
                if (f_StartLabel)
                    c.LabelXYInsideGraph(p->StepDwuText(g, s, f_Units, 0), Number(p->StepMiddleDate(g, s)),
                                         Shown(Number(p->StepMiddleValue(g, s))), 1, 100, 0, false);
                // With symbols on, the information sits at the step's end; without them the hot
                // spot sits at its start.
                if (f_PlotSymbols)
                    mark(x1, y1, info);
                else
                    mark(x0, y0, info);
            }
            // Joins the last point before gain n to the first point after it, which shows the
            // change the gain brings. The last gain gets no join, because the stretch after it is
            // not drawn.
            if (n < gains && f_PlotLine) {
                const double x1 = p->StepDate(n, 0), y1 = Shown(p->StepAmount(n, 0));
                c.LineXyToXy(p->StepDate(g, steps), Shown(p->StepAmount(g, steps)), x1, y1, {}, -1);
                mark(x1, y1, p->StepInfo(n, 0, 1));
            }
            if (asBlocks && p->GainType(n) == GainDrip)
                c.CrossAtXY(p->DripTargetDate(n), Shown(p->DripTargetAmount(n)), 255, 2, p->DripTargetInfo(n), -1);
        }
        // The clip comes off before the legend, whose entry may stand outside the plot area.
        // Clearing the flag at once keeps the code after Attempt from lifting it a second time.
        c.DoClipping2(0, "/PlotPrediction()");
        clipped = false;
        // PlotLegend takes its pen, colour and symbol from the style in use, so it must run before
        // the rain and limit methods choose theirs.
        PlotLegend(PlotStyles().Style(style).Label);
        if (GOptions().GraphOption(2) != 0) PlotPredictedRain();
        if (PlotStyles().Style(style).PlotLower != 0) PlotPredictedLine(65);
        if (PlotStyles().Style(style).PlotUpper != 0) PlotPredictedLine(64);
    });
    // True only if something failed between setting and lifting the clip. The early returns above
    // come before the clip is set, so they need no clean-up.
    if (clipped) {
        try {
            c.DoClipping2(0, "/PlotPrediction()");
        } catch (...) {
            // A failure part way leaves no clip behind it; the failure itself is reported.
        }
    }
    TraceModule("/PlotPrediction():predict=" + std::to_string(which), TraceDetail2);
    TimerLap("PlotPrediction=" + std::to_string(which));
}

// Draws the delivered amount in style 82 and, where it differs enough, the effective amount over
// it in style 81. Gains of other kinds are passed over.
void CVQGraph::PlotPredictedNonDrip() {
    CCanvas& c = *f_C;
    CPredict* p = Prediction();
    Attempt("PlotPredictedNonDrip", [&] {
        if (!p || !p->OK()) return;
        UseAndSetYStyle(82);
        CreateAxisIfRequired();
        c.SetEndCap(512);
        // A period narrower than a device unit is a line at its middle.
        auto block = [&](double x1, double x2, double base, double top, double width) {
            // The width is the delivered period's length on the device, worked out once per gain,
            // so the effective block takes the same form, line or box, as the delivered one.
            if (width < 1) {
                const double middle = (x1 + x2) / 2;
                c.LineXyToXy(middle, base, middle, top, {}, -1);
            } else {
                c.PlotBox(x1, base, x2, top, {}, -1);
            }
        };
        const int gains = p->PlotGainCount();
        for (int g = 1; g <= gains; ++g) {
            if (p->GainType(g) != GainIrrigation) continue;
            const double delivered = p->GainDeliverAmount(g);
            const double base = PredictedBase(*p, g);
            const double top = base + Shown(delivered);
            const double x1 = NudgeX(p->GainScheduleDate(g), f_StyleNumber);
            const double x2 = NudgeX(p->GainEndDate(g), f_StyleNumber);
            const double w = c.LengthX(x2 - x1);
            // The state is put back on both ways out: after a normal draw and, before the error
            // goes on to Attempt, after a failed one.
            c.SaveGraphicState();
            try {
                block(x1, x2, base, top, w);
            } catch (...) {
                c.RestoreGraphicState();
                throw;
            }
            c.RestoreGraphicState();
            // A small irrigation is hard to see: its amount is always shown.
            const bool small = std::fabs(delivered) < 0.2;
            if (f_EndLabel) c.LabelXYInsideGraph(Format(x1, "d mmm"), x1, base, -3, 100, 0, false);
            if (f_DataLabels || small)
                c.LabelXYInsideGraph(p->GainDeliverAmountText(g, f_Units), x1, top, -8, 100, 0, false);
            if (f_PDWUOnRZ1)
                c.LabelXYInsideGraph(p->GainDWUText(g, f_Units), p->DripMiddleDate(g), p->DripMiddleBottom(g), 4, 100,
                                     0, false);
            if (f_HotSpots)
                f_HotSpots->AddInfoPoint(p->GainDeliverAmountText(g, true), c.DeviceX(p->DripMiddleDate(g)),
                                         c.DeviceY(p->DripMiddleBottom(g)), 0, 0, -1, 0);
            const double effective = p->GainEffectiveAmount(g);
            // The amounts are compared in millimetres, before conversion, so the choice doesn't
            // depend on the user's units. 12 delivered and 9 effective gives a second block; 12
            // and 11 differ by exactly 1 and give none.
            if (std::fabs(delivered - effective) > 1) {
                UseAndSetYStyle(81);
                const double e1 = NudgeX(p->GainScheduleDate(g), 81);
                const double e2 = NudgeX(p->GainEndDate(g), 81);
                // Keeps the foot found under style 82, so both blocks start at the same height and
                // their tops can be compared.
                const double effectiveTop = base + Shown(effective);
                block(e1, e2, base, effectiveTop, w);
                if (f_PlotSymbols || small)
                    c.PlotSymbolXY(PlotStyles().Style(81).Symbol, p->GainScheduleDate(g), effectiveTop, {}, 2);
                if (f_DataLabels)
                    c.LabelXYInsideGraph(p->GainEffectiveAmountText(g, f_Units), e2, effectiveTop, -1, 100, 0, false);
                // The next gain reads the flags, axis and style number of the style in use, so
                // style 82 must be back before the loop goes on.
                UseAndSetYStyle(82);
            }
        }
    });
}

void CVQGraph::PlotPredictedDrip() {
    CCanvas& c = *f_C;
    CPredict* p = Prediction();
    Attempt("PlotPredictedDrip", [&] {
        if (!p) return;
        UseAndSetYStyle(84);
        CreateAxisIfRequired();
        if (!p->OK()) return;
        // The highest application rate is a level line from the current date to the graph's right
        // edge. Its pen is set by hand, so the state is saved around it and the blocks below don't
        // inherit that pen.
        if (p->PlotMaxApplicationRate) {
            const double rate = Shown(p->MaxApplicationRate("daily"));
            const std::string text = p->MaxApplicationRateText();
            c.SaveGraphicState();
            try {
                c.SetForeColor(0);
                c.SetDrawWidthPoints(1);
                c.SetDrawStyle(2);
                c.LineXyToXy(p->CurrentDateValue(), rate, c.GraphRightP(1), rate, text, -1);
                c.LabelXYInsideGraph(text, c.GraphRightP(1), rate, 7, 100, 0, false);
            } catch (...) {
                c.RestoreGraphicState();
                throw;
            }
            c.RestoreGraphicState();
        }
        UseAndSetYStyle(84);
        // A drip block starts where the one before it ended, and gain 0 supplies the first start.
        // If that ends on day 10 and two drips end on days 12 and 15, the blocks cover 10 to 12
        // and 12 to 15. A gain of another kind leaves this value alone.
        double previousEnd = p->GainEndDate(0);
        const int gains = p->PlotGainCount();
        for (int g = 1; g <= gains; ++g) {
            if (p->GainType(g) != GainDrip) continue;
            double x1 = NudgeX(previousEnd, f_StyleNumber);
            const double x2 = NudgeX(p->GainEndDate(g), f_StyleNumber);
            PlotDripBlock(x1, x2, p->DripGainDeliverAmount(g), f_StyleNumber, true);
            if (f_PDWUOnRZ1)
                c.LabelXYInsideGraph(p->GainDWUText(g, f_AppliedUnits), p->DripMiddleDate(g),
                                     Shown(p->DripMiddleBottom(g)), 4, 100, 0, false);
            // The condition is the line flag or the end label flag: with either on, the next block
            // starts at this drip's target date, otherwise at the end of the block just drawn.
            previousEnd = f_PlotLine || f_EndLabel ? p->DripTargetDate(g) : x2;
        }
    });
}

// Style 64 draws the upper limit; another style number draws the lower one.
void CVQGraph::PlotPredictedLine(std::int16_t style) {
    CCanvas& c = *f_C;
    CPredict* p = Prediction();
    Attempt("PlotPredictedLine", [&] {
        if (!p) return;
        UseAndSetYStyle(style);
        CreateAxisIfRequired();
        if (!p->OK()) return;
        const bool upper = style == 64;
        // The line starts from the limit at gain 0, the state before the first predicted gain.
        double previous = Shown(upper ? p->GainUpperLimit(0) : p->GainLowerLimit(0));
        const std::string name = upper ? "Upper limit" : "Lower limit";
        const std::int16_t orientation = upper ? -8 : -4;
        const int gains = p->PlotGainCount();
        for (int i = 1; i <= gains; ++i) {
            const double amount = upper ? p->GainUpperLimit(i) : p->GainLowerLimit(i);
            const double limit = Shown(amount);
            if (p->GainType(i) != GainIrrigation) continue;
            // Drawn before the test for the graph's edge, so the stretch leading to an irrigation
            // that ends off the graph is still shown, though that irrigation gets no symbol or
            // label.
            if (f_PlotLine) c.LineXyToXy(p->GainEndDate(i - 1), previous, p->GainStartDate(i), limit, {}, -1);
            // The line stops with the first irrigation that ends off the graph.
            if (p->GainEndDate(i) > c.GraphRightP(1)) break;
            if (f_PlotSymbols) c.PlotSymbolXY(PlotStyles().Style(style).Symbol, p->GainEndDate(i), limit, {}, 2);
            const std::string text = MyFormatN(Variant(amount), "", 11, true);
            const std::string info = name + ":" + text + " on " + Format(p->GainEndDate(i), "d mmm yyyy");
            if (f_DataLabels) c.LabelXYInsideGraph(text, p->GainEndDate(i), limit, orientation, 100, 0, false);
            if (f_HotSpots)
                f_HotSpots->AddInfoPoint(info, c.DeviceX(p->GainStartDate(i)), c.DeviceY(limit), 0, 0, -1, 0);
            previous = limit;
        }
    });
}

// Rain falls on a date, not over a period, so it is drawn as an upright line, in style 80 for the
// delivered amount and style 79 for the effective one.
void CVQGraph::PlotPredictedRain() {
    CCanvas& c = *f_C;
    CPredict* p = Prediction();
    Attempt("PlotPredictedRain", [&] {
        if (!p) return;
        UseAndSetYStyle(80);
        CreateAxisIfRequired();
        if (!p->OK()) return;
        const int gains = p->PlotGainCount();
        for (int i = 1; i <= gains; ++i) {
            if (p->GainType(i) != GainRain) continue;
            const double date = p->GainScheduleDate(i);
            const std::string when = FormatDateOrInvalid(Variant(date), false);
            // Found while style 80 is in use and kept for the effective line too, so both stand on
            // one foot.
            const double base = PredictedBase(*p, i);
            double x = NudgeX(date, f_StyleNumber);
            double top = base + Shown(p->GainDeliverAmount(i));
            if (f_PlotLine) c.LineXyToXy(x, base, x, top, {}, -1);
            if (f_DataLabels) c.LabelXYInsideGraph(p->GainDeliverAmountText(i, f_Units), x, top, 8, 100, 0, false);
            if (f_HotSpots)
                f_HotSpots->AddInfoPoint("Predicted rain=" + p->GainDeliverAmountText(i, true) + "\r\n" + when,
                                         c.DeviceX(date), c.DeviceY(top), 0, 0, -1, 0);
            // As with irrigations, only a difference of more than 1 mm gets its own line: 8 fallen
            // and 5 effective does, 8 and 7.5 doesn't.
            if (std::fabs(p->GainDeliverAmount(i) - p->GainEffectiveAmount(i)) > 1) {
                UseAndSetYStyle(79);
                x = NudgeX(date, 79);
                top = base + Shown(p->GainEffectiveAmount(i));
                if (f_PlotLine) c.LineXyToXy(x, base, x, top, {}, -1);
                if (f_DataLabels)
                    c.LabelXYInsideGraph(p->GainEffectiveAmountText(i, f_Units), x, top, 1, 100, 0, false);
                if (f_HotSpots)
                    f_HotSpots->AddInfoPoint("effective=" + p->GainEffectiveAmountText(i, true) + "\r\n" + when,
                                             c.DeviceX(date), c.DeviceY(top), 0, 0, -1, 0);
                // Puts the rain style back for the next gain, whose foot, nudge and flags depend
                // on it.
                UseAndSetYStyle(80);
            }
        }
    });
}

}  // namespace terva

// The chart's redraw: ranges, date axis, fixed lines and bars, the
// predicted curve and the gain layers in their order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/numbers/scales.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/styles/plot_style_table.h"
#include "draw/surface.h"
#include "predict/predictions/prediction_chart.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kRed = 255;
// Colours are packed with red in the lowest byte and blue in the third, hence 255 for red and 255
// * 65536 for blue.
constexpr draw::Rgb kBlue = 255 * 65536;
constexpr std::int16_t kAmountCode = 11;
// The chart's words: its status, date axis, tips and labels.
constexpr std::int32_t kChartTooHighText = 34232;
constexpr std::int32_t kChartTooHighEndText = 34233;
constexpr std::int32_t kChartWeekText = 34234;
constexpr std::int32_t kChartPlottingText = 34235;
constexpr std::int32_t kChartTodayTipText = 34236;
constexpr std::int32_t kChartTodayText = 34237;
constexpr std::int32_t kChartCurrentTipText = 34238;
constexpr std::int32_t kChartFullTipText = 34239;
constexpr std::int32_t kChartRefillTipText = 34240;
constexpr std::int32_t kChartCurrentText = 34241;
constexpr std::int32_t kChartCurrentDateText = 34242;
constexpr std::int32_t kChartAvailableText = 34243;
constexpr std::int32_t kChartForecastRainText = 34244;
constexpr std::int32_t kChartDripTotalText = 34245;
constexpr std::int32_t kChartWeekEndingText = 34246;
constexpr std::int32_t kChartAxisText = 34247;

}  // namespace

// The format code is fixed here so that the water amounts in the bars, labels and tips of the
// redraw read alike; the caller's flag is passed straight on to the formatter.
std::string PredictionChart::Amount(double value, bool units) const {
    return MyFormatN(Variant(value), "", kAmountCode, units);
}

// Gathers the extremes of the gains, the two limit series and the fixed amounts, then adds a tenth
// of their range at each end. With a lowest value of 60 and a highest of 100 the chart runs from
// 56 to 104. XMin and XMax are set even when the amounts fall back, so the date axis stays usable.
bool PredictionChart::CalculatePlotRange(const ChartView& view) {
    double yMax = 0;
    // The two start values lie outside normal amounts so that the first real value replaces them.
    // With nothing to plot they remain 0 and 9999, which gives a negative range and so the
    // fallback below.
    double yMin = 9999;
    if (data_.SelectSchedule() && data_.OK()) {
        for (int gain = 1; gain <= data_.GainCount(); ++gain) {
            yMax = std::max(yMax, data_.GainTopOfDelivered(gain));
            yMin = std::min(yMin, data_.GainLowestAmount(gain));
            // With "Next Irrigation" chosen the curve is drawn only up to that gain, so later
            // gains must not stretch the range. The gain that stops the loop has already been
            // counted.
            if (view.showUntil == 0) {
                const int type = data_.GainType(gain);
                if (view.continuous ? type == GainDrip : type == GainIrrigation) break;
            }
        }
    }
    for (int row = 0; row < 2; ++row) {
        // In the chart's own units, as Full and Refill: in the user's units
        // they pulled the range off the chart whenever amounts are not in mm.
        for (const auto& point : data_.ExtraPoints(row)) {
            const double v = point.second;
            yMin = std::min(yMin, v);
            yMax = std::max(yMax, v);
        }
    }
    XMin = view.currentDate - 1;
    XMax = view.currentDate + view.period + 1;
    yMax = MaxOf(MaxOf(MaxOf(yMax, view.currentRZ1), view.upper), view.full);
    for (double v : {view.lower, view.refill, view.currentRZ1}) {
        // Zero stands for a value that is not set. Counting it would pull the bottom of the chart
        // to 0 and flatten the curve.
        if (v != 0) yMin = MinOf(yMin, v);
    }
    // Only the data minimum is held at 0. The margin is taken off afterwards, so a minimum of 0
    // with a maximum of 50 still gives YMin = -5.
    if (yMin < 0) yMin = 0;
    const double range = yMax - yMin;
    RangeNote.clear();
    // Written as a negation so that a NaN range is caught too, along with zero and negative ones.
    if (!(range > 0)) RangeNote = "ld_RangeY = 0";
    if (std::fabs(yMax) > 10000) {
        // Told in the status line: a box here would come back at every redraw.
        RangeNote = GetLanguageText(kChartTooHighText) + std::string(yMax >= 0 ? " " : "") + NumberText(yMax) + " " +
                    GetLanguageText(kChartTooHighEndText);
    }
    const bool failed = !RangeNote.empty();
    if (failed) Status(RangeNote);
    if (failed) {
        // The margin of 10 on both sides keeps the fallback usable when Full equals Refill: two
        // limits of 80 give 70 to 90, where a proportional margin would give no height.
        YMax = view.full + 10;
        YMin = view.refill - 10;
    } else {
        YMax = yMax + 0.1 * range;
        YMin = yMin - 0.1 * range;
    }
    return !failed;
}

// Puts a tick at the start of each day, or of every seventh day once the span exceeds 60, and
// centres the text in the interval that follows. From 45000.25 to 45008.25 the span is 8, so the
// step is a day, the pattern is "d" and the ticks run from 45000 to 45008. It needs DaysPerPixel
// and the scale of the current redraw.
void PredictionChart::PlotDateAxis(double start) {
    PredictionsStep("PlotDateAxis", [&] {
        const double span = XMax - start;
        const double step = span > 60 ? 7 : 1;
        // Rounding down puts the ticks on midnight; a start with a time of day would otherwise
        // shift every tick and text by that time.
        const double first = std::floor(start);
        const double last = std::nearbyint(XMax);
        const char* pattern = span < 8 ? "d mmm" : "d";
        const std::string week = GetLanguageText(kChartWeekText);
        SetForeColour(kBlack);
        double lastRight = -1e9;
        for (double t = first; t <= last; t += step) {
            if (Ticked(6)) PlotLine("", t, YMax, t, YMin, kBlack, 1, -1);
            std::string text = FormatDateTime(t, pattern);
            if (step == 7) text = week + " " + text;
            const double middle = t + step / 2;
            const std::string tip = text + FormatDateTime(t, "d mmm yyyy HH:NN");
            l_AddInfoPoint(Trim(tip + text, blanks::kSpaceTabLineEnds), 1, middle, YMin, 0, 0, -99);
            // A day past the right edge is not on the chart; the edge days'
            // texts are pulled inside it rather than cut in half, and on a
            // narrow chart a text that would run into the one before is left out.
            if (t >= XMax) continue;
            const double w = Dc().TextWidth(text);
            // Half the text's width turned into days, since the clamping on the next line works in
            // dates and not in pixels.
            const double half = w / 2 * DaysPerPixel;
            const double x = std::max(std::min(middle, XMax - half), XMin + half);
            const double left = static_cast<double>(XToPixel(x)) - w / 2;
            // Compared in pixels with the end of the last text actually printed. A skipped text
            // leaves lastRight alone, so it does not push out the one after it.
            if (left < lastRight + Dc().TextWidth(" ")) continue;
            lastRight = left + w;
            PlotText("", text, x, YMin, 8, 1);
        }
    });
}

// Works in stages that build on one another: copy the view, find the ranges, set the scales, then
// draw the layers from back to front. The copying, range and scale stages and the gains each run
// as a step of their own, so an error in one can be retried alone. Without ranges or scales
// nothing further is drawn.
void PredictionChart::PlotPedict(const ChartView& view) {
    Status(GetLanguageText(kChartPlottingText));
    PredictionsStep("PlotPedict", [&] {
        Units = view.units;
        ShowUntil = view.showUntil;
        Continuous = view.continuous;
        ClearObjects();
        Upper = view.upper;
        Lower = view.lower;
        CurrentDate = view.currentDate;
        CurrentRZ1 = view.currentRZ1;
        Full = view.full;
        Refill = view.refill;
    });
    const double stress = view.annual ? view.lower : view.refill;
    // Tells whether the step ran through, not whether the range was good: a fallback range also
    // sets it, because the chart is then still drawn with Full and Refill as its guide.
    bool ranged = false;
    PredictionsStep("PlotPedict", [&] {
        CalculatePlotRange(view);
        data_.SelectSchedule();
        ranged = true;
    });
    if (!ranged) return;
    bool ready = false;
    PredictionsStep("PlotPedict", [&] {
        draw::Device& dc = Dc();
        dc.SetScaleMode(draw::ScalePixels);
        SetRanges(XMin, XMax, YMin, YMax);
        // These sizes come from the scale just set, so SetRanges must run first. The absolute
        // value is needed because amounts grow upwards while pixels grow downwards.
        DaysPerPixel = std::fabs(scale_.OriginalLengthX(1));
        UnitsPerPixel = std::fabs(scale_.OriginalLengthY(1));
        BarWidth = 5 * DaysPerPixel;
        ToleranceUnit = 2;
        dc.Clear();
        dc.SetDrawMode(13);
        dc.SetDrawStyle(0);
        dc.SetDrawWidth(1);
        dc.SetFontTransparent(false);
        dc.SetPersistent(true);
        // With option 1 ticked the drip blocks stand 15 pixels above the chart's bottom; otherwise
        // they stand on it.
        DripBase = Ticked(1) ? YMin + 15 * UnitsPerPixel : YMin;
        // The slider is turned round, so a smaller value makes taller blocks. With limits 100 and
        // 900, a value of 300 gives 700 * 0.001 = 0.7 of the chart's height.
        DripFraction = (view.sliderMax + view.sliderMin - view.sliderValue) * 0.001;
        const double top = data_.OK() ? data_.MaxDeliverAmount() : 0;
        DripScale.SetOriginalScale(0, 0, 1, top);
        // Maps delivered amounts onto the soil-water axis, so that drip blocks can be plotted with
        // the chart's own scale. On a chart from 50 to 150 with a base of 50, a fraction of 0.4
        // and a largest delivery of 20, an amount of 10 is drawn at 70.
        DripScale.SetAnswerScale(0, DripBase, 1, DripBase + (YMax - YMin) * DripFraction);
        ready = true;
    });
    if (!ready) return;
    // The bars start at Refill; when that is not set they start at the bottom of the chart.
    const double bottom = view.refill > 0 ? view.refill : YMin;
    // From here the order of calls is the order of layers: whatever is drawn later covers what is
    // there, and its tip record is newer and so found first.
    PlotShading();
    PlotDateAxis(view.currentDate);
    if (Ticked(7)) PlotLine("", XMin, DripBase, XMax, DripBase, Styles().FillColour(78), 1, 0);
    if (Ticked(5)) {
        PlotLine(GetLanguageText(kChartTodayTipText) + " " + FormatDateTime(view.today, "dd mmm"), view.today, YMax,
                 view.today, YMin, kRed, 1, 0);
        PlotText(GetLanguageText(kChartTodayText), FormatChartDate(view.today), view.today, YMin, 8, 4);
    }
    SetForeColour(kBlack);
    const double left = view.currentDate - BarWidth;
    PlotBox("", left, bottom, view.currentDate, view.full, 0, OptionColour(4), 1, 0);
    // The bar takes the warning colour only when the reading is strictly below the stress limit; a
    // reading equal to it keeps the normal one.
    const draw::Rgb water = view.currentRZ1 < stress ? OptionColour(6) : OptionColour(5);
    PlotBox(GetLanguageText(kChartCurrentTipText) + Amount(view.currentRZ1, Units), left, bottom, view.currentDate,
            view.currentRZ1, 0, water, 1, 0);
    ApplyStyle(62);
    PlotText("", Amount(view.full, Units), view.currentDate, view.full, 2, 4);
    PlotText("", Styles().Label(62) + ": " + Amount(view.full, Units), XMax, view.full, 5, 3);
    PlotLine(GetLanguageText(kChartFullTipText) + " " + Amount(view.full, true), XMin, view.full, XMax, view.full, -1,
             -1, -1);
    PlotExtra(0, 64);
    // PlotExtra leaves its own style selected, so the Refill style has to be applied after it and
    // before the label and line.
    ApplyStyle(63);
    PlotText("", Styles().Label(63) + ": " + Amount(view.refill, Units), XMax, view.refill, -5, 3);
    PlotLine(GetLanguageText(kChartRefillTipText) + " " + Amount(view.refill, true), XMin, view.refill, XMax,
             view.refill, -1, -1, -1);
    PlotExtra(1, 65);
    if (Ticked(9)) PlotExtra(4, 85);
    if (Ticked(11)) PlotKSoilBands();
    if (Ticked(10)) PlotExtra(3, 88);
    SetForeColour(kBlack);
    PlotText(GetLanguageText(kChartCurrentText), view.currentText, view.currentDate, view.currentRZ1, 1, 4);
    if (view.available) PlotAvailableWater(view, left);
    PlotText(GetLanguageText(kChartCurrentDateText), view.currentDateText, view.currentDate, bottom, 4, 4);
    std::string message;
    PredictionsStep("PlotPedict", [&] {
        if (data_.SelectSchedule() && data_.OK()) {
            // The first drip block starts at the latest state. Each block then moves this date on
            // to its own end, so it must be reset before the gains are plotted.
            NextDripStart = view.currentDate;
            PlotGains();
            if (data_.Drip()) PlotMaxApplicationRate();
        }
        message = data_.Message();
    });
    // A range that fell back stays told unless the prediction has its own word.
    Status(message.empty() ? RangeNote : message);
}

// The available water of Upper (below its amount), of the current reading
// (beside it) and of Lower (above it), left of the bars. A limit close to
// the reading would print over the reading's text: it moves just past that
// text, on the side its amount lies, and past the other limit's text moved
// before it, so the three read in the order of their amounts.
void PredictionChart::PlotAvailableWater(const ChartView& view, double x) {
    // The top is where the text would stand unmoved, in pixels. The shift is added to it, and a
    // positive shift moves the text down.
    struct Label {
        double amount;
        int position;
        bool upper;
        std::string text;
        double height = 0, top = 0, shift = 0;
    };
    const auto label = [&](double amount, int position, bool upper) {
        Label l{amount, position, upper, view.available(amount)};
        l.height = Dc().TextHeight(l.text);
        const auto y = static_cast<double>(YToPixel(amount));
        // Position 5 hangs the text below its point, 6 centres it on the point and 7 stands it on
        // top. For a point at pixel 200 and a height of 20 the tops are 200, 190 and 180.
        l.top = position == 5 ? y : position == 6 ? y - l.height / 2 : y - l.height;
        return l;
    };
    Label current = label(view.currentRZ1, 6, false);
    std::array<Label, 2> limits = {label(view.upper, 5, true), label(view.lower, 7, false)};
    // An Upper at the reading stands above it, a Lower at it below.
    const auto above = [&](const Label& l) { return l.upper ? l.amount >= current.amount : l.amount > current.amount; };
    // Nearest the reading first on each side.
    std::array<Label*, 2> order = {&limits[0], &limits[1]};
    // Puts the larger amount first, so walking backwards climbs away from the reading and walking
    // forwards descends from it.
    if (limits[1].amount > limits[0].amount) std::swap(order[0], order[1]);
    double ceiling = current.top;
    for (Label* l : {order[1], order[0]}) {
        if (!above(*l)) continue;
        // Rounded down so that the text clears the one below by whole pixels. If the reading's top
        // is 190 and a 20 pixel high Upper has its top at 185, the shift is 190 - 20 - 185 = -15;
        // the text then covers 170 to 190 and 170 is the new ceiling.
        if (l->top + l->height > ceiling) l->shift = std::floor(ceiling - l->height - l->top);
        ceiling = l->top + l->shift;
    }
    double bottom = current.top + current.height;
    for (Label* l : order) {
        if (above(*l)) continue;
        // The mirror case, rounded up: with the reading ending at 210 and a Lower whose top is
        // 195, the shift is 15.
        if (l->top < bottom) l->shift = std::ceil(bottom - l->top);
        bottom = l->top + l->shift + l->height;
    }
    // Near the top or bottom edge the stack would run off the chart: it is
    // pushed back inside, each text still clear of the one beside it.
    std::array<Label*, 3> stack = {&limits[0], &current, &limits[1]};
    // Sorted by where the texts now stand, since both passes below compare each text only with its
    // neighbour.
    std::sort(stack.begin(), stack.end(),
              [](const Label* a, const Label* b) { return a->top + a->shift < b->top + b->shift; });
    double edge = static_cast<double>(YToPixel(YMax));
    for (Label* l : stack) {
        if (l->top + l->shift < edge) l->shift = std::ceil(edge - l->top);
        edge = l->top + l->shift + l->height;
    }
    edge = static_cast<double>(YToPixel(YMin));
    // This pass runs last and so wins: if the three texts do not fit between the edges, the
    // overflow is at the top and not at the bottom. Shifts are worked out afresh from the unmoved
    // top and replace the earlier ones.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        Label* l = *it;
        if (l->top + l->shift + l->height > edge) l->shift = std::floor(edge - l->height - l->top);
        edge = l->top + l->shift;
    }
    // A shift in whole pixels, as an amount, moves the text by those pixels.
    const std::string tip = GetLanguageText(kChartAvailableText);
    for (const Label* l : {&limits[0], &current, &limits[1]})
        PlotText(tip, l->text, x, l->amount - l->shift * UnitsPerPixel, l->position, 4);
}

// Walks the gains in order, drawing first the steps of a gain and then the gain itself. Gain 0 is
// included, and step 0 of a gain is the starting point of its first line, so it must be readable
// whenever the gain has steps.
void PredictionChart::PlotGains() {
    const int gains = data_.GainCount();
    // Steps a day apart would print their labels over one another: a label
    // that would touch the last one of its kind is left out (the point's tip
    // still tells it).
    std::array<double, 2> lastRight{-1e9, -1e9};
    // Where the box of the irrigation the steps lead to starts: a label
    // running into it would lie under the box, drawn after the steps.
    double boxLeft = 1e18, boxRight = -1e18;
    const auto stepLabel = [&](std::size_t kind, const std::string& text, double x, double y, int position,
                               int option) {
        const double w = Dc().TextWidth(text);
        const auto px = static_cast<double>(XToPixel(x));
        // Finds the text's left edge from its position code: 1 to 3 stand right of the point, 5 to
        // 7 left of it, and the rest are centred.
        const double left = position >= 1 && position <= 3 ? px : position >= 5 && position <= 7 ? px - w : px - w / 2;
        if (left < lastRight[kind] + Dc().TextWidth(" ")) return;
        // An overlap test of the text with the next irrigation's box. When there is no such box
        // the limits are 1e18 and -1e18, so the test fails and no label is dropped for it.
        if (left + w > boxLeft && left <= boxRight) return;
        lastRight[kind] = left + w;
        PlotText("", text, x, y, position, option);
    };
    for (int gain = 0; gain <= gains; ++gain) {
        ApplyStyle(PredictionStyleNumber(PredictSchedule));
        const int steps = data_.StepCount(gain);
        if (data_.Drip()) {
            ApplyStyle(78);
            for (int j = 1; j <= steps; ++j) {
                const double x = data_.StepDate(gain, j);
                const double y = data_.StepAmount(gain, j);
                PlotLine("", data_.StepDate(gain, j - 1), data_.StepAmount(gain, j - 1), x, y, kBlue, 1, 0);
                stepLabel(0, data_.StepDwuText(gain, j, Units, 0), x, y, 8, 0);
                PlotSymbol(data_.StepInfo(gain, j, 1), x, y, kBlue, 1);
            }
        } else {
            // The steps after a gain lead to the next one.
            const bool flood = gain < gains && data_.GainType(gain + 1) == GainIrrigation;
            // Looked up before the steps are drawn, because the box itself is only plotted on the
            // next turn of the loop.
            boxLeft = flood ? static_cast<double>(XToPixel(data_.GainStartDate(gain + 1))) : 1e18;
            boxRight = flood ? static_cast<double>(XToPixel(data_.GainEndDate(gain + 1))) : -1e18;
            for (int j = 1; j <= steps; ++j) {
                const double x = data_.StepDate(gain, j);
                const double y = data_.StepAmount(gain, j);
                PlotLine(data_.StepInfo(gain, j, 0), data_.StepDate(gain, j - 1), data_.StepAmount(gain, j - 1), x, y,
                         -1, 1, 0);
                stepLabel(0, data_.StepDwuText(gain, j, Units, 1), x, y, 1, 0);
                stepLabel(1, data_.StepAmountText(gain, j, Units), x, y, 5, 4);
                PlotSymbol("", x, y, kBlue, 1);
            }
        }
        switch (data_.GainType(gain)) {
            case GainSeasonEnd:
            case GainDripSecond: break;
            case GainRain: PlotRain(gain); break;
            case GainDrip:
                PlotDripBlock(gain);
                // Leaves the whole method, not just the switch: with "Next Irrigation" chosen
                // nothing after the first drip or irrigation gain is drawn. CalculatePlotRange
                // leaves later gains out in a similar way.
                if (ShowUntil == 0) return;
                break;
            case GainIrrigation:
                PlotFlood(gain);
                if (ShowUntil == 0) return;
                break;
            default:
                l_AddInfoPoint(data_.GainInfo(gain, 1), 1, data_.GainEndDate(gain), data_.GainLowestAmount(gain),
                               data_.GainEndDate(gain), data_.GainTopOfDelivered(gain), -99);
                break;
        }
    }
}

// ------------------------------------------------------------------ layers

void PredictionChart::PlotExtra(int row, int style) {
    const std::string procedure = "PlotExtra:" + std::to_string(row);
    bool ownScale = row >= 2;
    double scaleTop = YMax;
    double scaleBottom = YMin;
    std::string name;
    int code = 0;
    bool calculated = false;
    PredictionsStep(procedure, [&] {
        ApplyStyle(style);
        if (ownScale) {
            // Row 4 takes its scale from the style it is drawn with; other rows with their own
            // scale share that of style 121.
            const int scaleStyle = row == 4 ? style : 121;
            scaleTop = NumberOrZero(Variant(Styles().ScaleMax(scaleStyle)));
            scaleBottom = NumberOrZero(Variant(Styles().ScaleMin(scaleStyle)));
            scale_.SetOriginalYScale(scaleTop, scaleBottom);
        }
        name = data_.ExtraName(row);
        code = data_.ExtraFormatCode(row);
        calculated = data_.CalculateExtra(row, "frm_Predictions:PlotExtra()");
    });
    double lastX = 0;
    double lastY = 0;
    bool any = false;
    if (calculated) {
        PredictionsStep(procedure, [&] {
            const auto points = data_.ExtraPoints(row);
            const std::string info = data_.ExtraInfo(row);
            bool passed = false;
            for (std::size_t i = 0; i < points.size() && !passed; ++i) {
                // Points are numbered from 1 for the tips, while the vector counts from 0.
                const int v = static_cast<int>(i) + 1;
                const double x = points[i].first;
                // The limit series lie on the soil-water chart, drawn in
                // standard units; a series of its own scale is drawn in the
                // user's. The label converts the stored value once.
                const double stored = points[i].second;
                const double y = ownScale ? ToUserUnits(stored, static_cast<std::int16_t>(code)) : stored;
                if (v > 1) PlotLine(info, lastX, lastY, x, y, -1, -1, -1);
                PlotText(" ", MyFormatN(Variant(stored), "", static_cast<std::int16_t>(code), Units), x, y, 8, 4);
                PlotSymbol(data_.PointInfo(row, v), x, y, -1, 1);
                // The first point past the right edge ends the series, and the name goes where the
                // line crosses that edge. From (10, 40) to (14, 60) with XMax at 12 the crossing
                // is at 50. A point before it is needed, hence the test on v.
                if (x > XMax && v > 1) {
                    double atEdge = 0;
                    InterpolateLinear(lastX, XMax, x, lastY, atEdge, y);
                    PlotText(" ", name, XMax, atEdge, -7, 3);
                    passed = true;
                }
                lastX = x;
                lastY = y;
                any = true;
            }
            if (any && !passed) PlotText("", name, lastX, lastY, -2, 3);
        });
    }
    // The limit rows did not touch the scale, so there is nothing to restore and no axis to draw.
    if (!ownScale) return;
    PredictionsStep(procedure, [&] {
        // The axis stands 2 % of the width inside the right edge: on a span of 100 days, 2 days
        // before XMax.
        const double axis = XMax - 0.02 * (XMax - XMin);
        const std::string tip = name + " " + GetLanguageText(kChartAxisText);
        PlotLine(tip, axis, scaleTop, axis, scaleBottom, -1, -1, -1);
        PlotText(tip, MyFormatN(Variant(scaleTop), "", static_cast<std::int16_t>(code), Units), axis, scaleTop, -5, 3);
        PlotText(tip, MyFormatN(Variant(scaleBottom), "", static_cast<std::int16_t>(code), Units), axis, scaleBottom,
                 -7, 3);
        // A series that ends before the axis is carried on level at its last value, so that value
        // can be read off the axis.
        if (any && lastX < axis) PlotLine(tip, lastX, lastY, axis, lastY, -1, -1, 2);
    });
    // Back to the chart's own amounts whatever happened above.
    scale_.SetOriginalYScale(YMax, YMin);
}

// Draws an irrigation as a box from its start to its end date and from its lowest amount to the
// top of what it delivers, with a line at the predicted date. The box gets its tip record
// separately, before the line and the drag object; as the hit test takes the newest record first,
// those two win over the box they lie in.
void PredictionChart::PlotFlood(int gain) {
    PredictionsStep("PlotFlood:gain=" + std::to_string(gain), [&] {
        ApplyStyle(82);
        Dc().SetFillStyle(7);
        const double start = data_.GainStartDate(gain);
        const double end = data_.GainEndDate(gain);
        const double low = data_.GainLowestAmount(gain);
        const double top = data_.GainTopOfDelivered(gain);
        const double scheduled = data_.GainScheduleDate(gain);
        const double predicted = data_.GainPredictDate(gain);
        const std::string info = data_.GainInfo(gain, 1);
        PlotBox("", start, low, end, top, -1, Styles().FillColour(82), 1, 0);
        SetForeColour(kBlack);
        PlotText("", data_.GainDeliverAmountText(gain, Units), scheduled, top, 8, 4);
        SetForeColour(kBlack);
        PlotText("", FormatDateTime(scheduled, "d mmm"), scheduled, low, 4, 1);
        l_AddInfoPoint(info, 1, start, low, end, top, ShapeBox);
        PlotLine(info, predicted, low, predicted, top, kBlack, 2, 0);
        // Only the next irrigation can be moved by its date. DragGain goes with the drag record,
        // which itself does not hold the gain's number.
        if (gain == data_.NextIrrigationGain()) {
            DragGain = gain;
            AddDragObject(info, ChartChangeDate, predicted, low, predicted, top);
        }
    });
}

void PredictionChart::PlotRain(int gain) {
    PredictionsStep("PlotRain:gain=" + std::to_string(gain), [&] {
        ApplyStyle(11);
        const double start = data_.GainStartDate(gain);
        const double top = data_.GainTopOfDelivered(gain);
        // The start date is given for both sides, so the box shrinks to an upright bar whose
        // height is the rain delivered.
        PlotBox(data_.GainInfo(gain, 1), start, data_.GainLowestAmount(gain), start, top, 0, Styles().Colour(80), 2, 0);
        PlotText(GetLanguageText(kChartForecastRainText) + " ", data_.GainDeliverAmountText(gain, Units), start, top, 8,
                 4);
    });
}

// Draws one delivery period as a block running from the end of the block before it to its own
// target date. Its height goes through DripScale, so PlotPedict must have set that scale and
// NextDripStart first, and the gains must come in date order.
void PredictionChart::PlotDripBlock(int gain) {
    PredictionsStep("PlotDripBlock:gain=" + std::to_string(gain), [&] {
        ApplyStyle(78);
        SetForeColour(kBlack);
        const double end = data_.DripTargetDate(gain);
        const double top = DripScale.AnswerY(data_.DripGainDeliverAmount(gain));
        const double base = DripScale.AnswerY(0);
        if (Ticked(7)) {
            PlotBox(data_.GainInfo(gain, 1), NextDripStart, base, end, top, 0, Styles().FillColour(78), 1, 0);
            if (gain == data_.NextIrrigationGain()) {
                // Both y values are the block's top, so only that edge can be dragged to change
                // the amount, not the block's body.
                AddDragObject(GetLanguageText(kChartDripTotalText) + " " + data_.GainDeliverAmountText(gain, true) +
                                  "\n " + GetLanguageText(kChartWeekEndingText) + " " +
                                  FormatDateTime(end, "d mmm yyyy"),
                              ChartChangeDripAmount, NextDripStart, top, end, top);
            }
            SetForeColour(kBlack);
            PlotText("", data_.GainDeliverAmountText(gain, true), data_.DripMiddleDate(gain), base, 8, 4);
        }
        SetForeColour(kRed);
        // The target is a soil-water amount and is plotted directly, unlike the block's height,
        // which is a delivered amount and needs DripScale.
        PlotCross(data_.DripTargetInfo(gain), end, data_.DripTargetAmount(gain), 2, 2);
        // Outside the test on option 7, so the chain of start dates moves on even while the blocks
        // are hidden.
        NextDripStart = end;
    });
}

void PredictionChart::PlotMaxApplicationRate() {
    if (!Ticked(7)) return;
    PredictionsStep("PlotMaxApplicationRate", [&] {
        if (!data_.ShowsMaxApplicationRate()) return;
        // Uses the scale of the drip blocks, so the line can be compared with their tops.
        const double y = DripScale.AnswerY(data_.MaxApplicationRate());
        PlotLine(data_.MaxApplicationRateInfo(), CurrentDate, y, XMax, y, kRed, 1, 0);
        PlotText("", data_.MaxApplicationRateText(), XMax, y, 6, 3);
    });
}

// --------------------------------------------------------------- hit test

int PredictionChart::NearSomething(long x, long y) {
    int found = 0;
    PredictionsStep("NearSomething", [&] {
        const double px = static_cast<double>(x);
        const double py = static_cast<double>(y);
        for (int i = ObjectCount; i >= 1; --i) {
            const ChartObject& o = Objects[static_cast<std::size_t>(i)];
            // The reach in pixels: a drag object of size 2 with a tolerance unit of 2 is hit
            // within 4 pixels.
            const double t = static_cast<double>(o.Size) * ToleranceUnit;
            // The y pair is put in order here because the larger amount has the smaller pixel. The
            // x pair is not, so the horizontal and box tests rely on X1 being the left end.
            const double low = std::min(o.Y1, o.Y2);
            const double high = std::max(o.Y1, o.Y2);
            bool near = false;
            switch (o.Shape) {
                case ShapePoint: near = std::fabs(px - o.X1) < t && std::fabs(py - o.Y1) < t; break;
                case ShapeHorizontal:
                case ShapeDripDrag: near = std::fabs(py - o.Y1) < t && o.X1 - t <= px && px <= o.X2 + t; break;
                case ShapeVertical:
                case ShapeDateDrag: near = std::fabs(px - o.X1) < t && low - t < py && py < high + t; break;
                case ShapeSloping:
                    // Outside the segment's box (most of a series' segments)
                    // the line is not near, as NearLine finds, without its
                    // division.
                    if (px < std::min(o.X1, o.X2) - t || px > std::max(o.X1, o.X2) + t || py < low - t || py > high + t)
                        break;
                    // Entry 1 of the shared line helper is only scratch space and is filled anew
                    // for each sloping record tested.
                    linear_.SetX1(1, o.X1);
                    linear_.SetY1(1, o.Y1);
                    linear_.SetX2(1, o.X2);
                    linear_.SetY2(1, o.Y2);
                    near = linear_.Calculate(1) && linear_.NearLine(1, px, py, t);
                    break;
                case ShapeBox: near = o.X1 - t <= px && px <= o.X2 + t && low - t <= py && py <= high + t; break;
                // A shape value without a case of its own matches nothing, so such a record does
                // not hide older ones beneath it.
                default: break;
            }
            if (near) {
                found = i;
                return;
            }
        }
    });
    return found;
}

}  // namespace terva

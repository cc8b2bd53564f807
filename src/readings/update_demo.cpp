/*
 * Models a run of water readings with one gain between them, draws it as a chart and lets the
 * mouse move its points. amount_ and day_ share indexes: 0, 1 and 8 are readings, 2 and 3 the
 * levels just before and after the gain, while amount_[9] and amount_[10] hold the full and stress
 * lines. Calculate derives rates, gains and levels from these, and PlotDemo draws them and sets
 * the scale that the mouse methods depend on. Dragging only changes inputs, so Calculate and then
 * PlotDemo must run before the picture agrees with them.
 */
#include "readings/update_demo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/variant.h"
#include "draw/device.h"
#include "draw/styles/plot_styles.h"
#include "draw/styles/style_drawing.h"
#include "readings/update/update_engine.h"
#include "readings/update_settings.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kRed = 255;
constexpr draw::Rgb kOrange = 255 | (128 << 8);
constexpr std::int16_t kFillSolid = 0;
constexpr std::int16_t kFillTransparent = 1;

// Red sits in the lowest byte, so Rgb(0, 0, 128) gives 8388608 and plain 255 is pure red. The
// parts are not masked: a value above 255 would spill into the next colour.
constexpr draw::Rgb Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Pens used when the style table has no such style (a first start before
// the style files are read, or a test).
struct DefaultPen {
    int style;
    draw::Rgb colour;
    bool filled;
};
// Paired styles put the effective gain in the stronger colour and the delivered gain in the paler
// one: 10 with 11 for rain, 12 with 13 for irrigation, 77 with 78 for the drip bars. Styles 62 and
// 63 are the full and stress lines, and 2 is the curve between the readings.
constexpr DefaultPen kDefaultPens[] = {
    {2, Rgb(0, 0, 128), false},  {10, Rgb(0, 96, 255), false},    {11, Rgb(128, 192, 255), false},
    {12, Rgb(0, 150, 0), false}, {13, Rgb(130, 220, 130), false}, {62, Rgb(0, 0, 255), false},
    {63, Rgb(255, 0, 0), false}, {77, Rgb(0, 150, 150), true},    {78, Rgb(150, 220, 220), true},
};

void Trace(int lineType, std::string_view text) { ProcedureTraceL(14, "FUpdate", lineType, text); }

}  // namespace

std::string DemoAmountText(double value) { return MyFormatN(Variant(value), "AMT", FormatCodeAmount, true); }
std::string DemoDailyUseText(double value) { return MyFormatN(Variant(value), "DWU", FormatCodeDwu, true); }

UpdateDemo::UpdateDemo(CUpdateSettings& settings) : settings_(settings) {}

// ------------------------------------------------------------------ calculator

void UpdateDemo::SetDeliveredGain(float value) {
    // MouseMove also comes through here, so a dragged gain gets the same look as a typed one. The
    // effective gain keeps its old value until Calculate runs.
    delivered_ = value;
    deliveredLook_ = LookUserEntry;
}

// The typed value lasts only if the chosen effective method leaves it alone: Calculate replaces it
// under methods 1 and 3, and method 2 passes it to the formula as input.
void UpdateDemo::TypeEffectiveGain(float value) {
    effective_ = value;
    effectiveLook_ = LookUserEntry;
}

// Chooses between the rate in dwu_[1] and the estimate. Source 0 falls back to the estimate only
// for a negative rate, while source 3 also does so when the rate lies outside limits_[0] to
// limits_[1], both ends being accepted. With limits 0 and 8, a rate of 9 gives the estimate and 8
// is kept. Source 2 and unknown numbers give 0.
float UpdateDemo::DWUToUse(int source) const {
    const float probe = dwu_[1];
    const auto estimate = static_cast<float>(EstimatedDWU());
    switch (source) {
        case 0: return probe >= 0 ? probe : estimate;
        case 1: return estimate;
        case 3: return probe > limits_[1] || probe < limits_[0] ? estimate : probe;
        default: return 0;
    }
}

// Returns 1 when the effective gain moved by more than 0.5, which tells Calculate to make another
// pass. It reads amount_[2] as the previous pass left it, since Calculate refreshes that level
// only afterwards.
int UpdateDemo::CalculateEffectiveGains() {
    return Guarded("FUpdate:CalculateEffectiveGains", 0, [&] {
        Trace(TraceStart, "CalculateEffectiveGains()");
        const int index = gainType_ == DemoRain ? 0 : 1;
        bool calculated = false;
        // Index 0 holds the settings for rain, and index 1 those for the other gain types.
        const int method = settings_.EffectiveMethod(index);
        Trace(TraceDetail1, "Calculate with li_EffectiveIndex=" + std::to_string(index) +
                                ":EffectiveMethod=" + std::to_string(method));
        float effective = effective_;
        float dwu = 0;
        switch (method) {
            case 1:
                effective = delivered_;
                calculated = true;
                break;
            case 2:
                // Without a formula callback the current value is kept, yet it still counts as
                // calculated and takes that look.
                effective = static_cast<float>(
                    effectiveWithFormula ? effectiveWithFormula(index, delivered_, effective_) : effective_);
                calculated = true;
                break;
            case 3:
                // One "Use DWU" choice serves rain and irrigation.
                dwu = DWUToUse(settings_.EffectiveDWU(0));
                effective = static_cast<float>(AmountBalance(amount_[1], amount_[8], day_[1], day_[8], dwu, 0));
                calculated = true;
                break;
            // Other methods keep the entered gain and its look, unless one of the two limits below
            // changes it.
            default: break;
        }
        Trace(TraceDetail1, "  dwu=" + std::to_string(dwu) + " :ln_Effective=" + std::to_string(effective) +
                                ":lb_Calculated=" + TrueFalse(calculated));
        // The extra 1 also lifts a gain that ends just short of full. With full at 270 and a level
        // of 230 before the gain, 39.5 gives 270.5 in the test and becomes 40, exactly up to full.
        if (settings_.ChopToFull() != 0 && static_cast<float>(effective + amount_[2] + 1) > amount_[9]) {
            effective = amount_[9] - amount_[2];
            calculated = true;
        }
        // This has to follow the cut to full, which can itself go negative: a level of 275 before
        // the gain and full at 270 give -5, which becomes 0 here.
        if (settings_.KeepPositive() != 0 && effective < 0) {
            effective = 0;
            calculated = true;
        }
        // Compare before effective_ is overwritten on the next line, or the difference would
        // always be 0 and Calculate would stop after one pass.
        const int moved = std::fabs(effective - effective_) > 0.5f ? 1 : 0;
        effective_ = effective;
        if (calculated) effectiveLook_ = LookCalculated;
        Trace(TraceExit, "/CalculateEffectiveGains()");
        return moved;
    });
}

// ------------------------------------------------------------------ model

void UpdateDemo::SetDemoValues() {
    // The later values build on these two and on each other, so the order matters. For rain the
    // results are amount_[1] = 210 + 60 * 0.6 = 246, amount_[0] = 246 + 17.5 cut to 263, and
    // amount_[8] = 246 - 21 + 10 = 235.
    amount_[9] = 270;
    amount_[10] = 210;
    day_[0] = 1;
    day_[1] = day_[0] + 7;
    day_[2] = day_[1] + 3.5;
    // The gain takes no time: the levels before and after it share one day, so the curve jumps
    // straight up there.
    day_[3] = day_[2];
    day_[8] = day_[1] + 7;
    if (gainType_ != DemoFlood) {
        const float gain = gainType_ == DemoCyclic ? 20.0f : 10.0f;
        amount_[1] = std::trunc(amount_[10] + (amount_[9] - amount_[10]) * 0.6f);
        amount_[0] = std::trunc(amount_[1] + static_cast<float>(day_[1] - day_[0]) * 2.5f);
        amount_[8] = std::trunc(amount_[1] - static_cast<float>(day_[1] - day_[0]) * 3 + gain);
        delivered_ = gain;
        effective_ = gain;
    } else {
        // Here e is a fourteenth of the span from stress to full, 60 / 14 or about 4.29, which
        // gives readings of 259, 229 and 264. The gains are not set, because Calculate derives
        // them for flood.
        const float e = (amount_[9] - amount_[10]) / 14;
        amount_[1] = std::trunc(amount_[10] + e * 4.5f);
        amount_[0] = std::trunc(amount_[1] + e * static_cast<float>(day_[1] - day_[0]));
        amount_[8] = std::trunc(amount_[9] - e / 2 * 2.5f);
    }
    effectiveLook_ = LookPlain;
    deliveredLook_ = LookPlain;
}

void UpdateDemo::Calculate() {
    Guarded("FUpdate:Calculate()", [&] {
        Trace(TraceStart, "Calculate()");
        // During a drag the status line belongs to MouseMove, which shows the dragged value there.
        if (!dragging_) Status("Calculate...");
        // Must come before the loop, because DWUToUse reads dwu_[1] as its measured rate.
        dwu_[1] = static_cast<float>(WaterUseRate(amount_[0], amount_[1], day_[0], day_[1], 0));
        std::string closing;
        // The use rate can depend on the effective gain, and the effective gain on the rate and on
        // the level before the gain. The passes repeat until the gain moves by no more than 0.5.
        for (int pass = 1;; ++pass) {
            passes_ = pass;
            bool changed = false;
            Trace(TraceDetail1, "Calculate():li_Iterate=" + std::to_string(pass) + " :effective=" +
                                    std::to_string(effective_) + " :delivered=" + std::to_string(delivered_));
            float dwu = 0;
            // Flood always takes the chosen rate. For the other types, a nonzero PDWUMethod works
            // the rate out from readings 1 and 8 together with the current effective gain.
            if (settings_.PDWUMethod() == 0 || gainType_ == DemoFlood)
                dwu = DWUToUse(settings_.IrrigDWU());
            else
                dwu = static_cast<float>(WaterUseRate(amount_[1], amount_[8], day_[1], day_[8], effective_));
            dwu_[1] = dwu;
            dwu_[2] = dwu;
            if (showDWU) showDWU(dwu);
            if (gainType_ == DemoFlood) {
                double atLevel = 0;
                // Flood is worked backwards: the gain falls on the day the level gets down to
                // stress and refills to full. With 270 and 210 the effective gain is 60 and the
                // delivered gain 66. Nothing here feeds back, so changed stays false and one pass
                // is enough.
                day_[2] = DateReachingLevel(amount_[1], day_[1], amount_[10], day_[8], dwu_[1], atLevel);
                amount_[2] = amount_[10];
                day_[3] = day_[2];
                amount_[3] = amount_[9];
                effective_ = amount_[9] - amount_[10];
                effectiveLook_ = LookCalculated;
                delivered_ = effective_ * 1.1f;
                deliveredLook_ = LookCalculated;
            } else {
                changed = CalculateEffectiveGains() == 1;
                if (gainType_ != DemoContinous) {
                    // With a reading of 246, 3.5 days and a rate of 3, the level before the gain
                    // is 235.5, and a gain of 10 lifts it to 245.5. A continuous gain has no
                    // single day, so it skips this step.
                    amount_[2] = static_cast<float>(amount_[1] - (day_[2] - day_[1]) * dwu_[2]);
                    amount_[3] = effective_ + amount_[2];
                }
            }
            if (!changed) break;
            // A gain that keeps moving ends at pass 11, and the status line then reads "Iterations
            // = 11". When the passes settle, the closing text stays empty.
            if (pass > 10) {
                closing = "Iterations = " + std::to_string(pass);
                break;
            }
        }
        closing_ = closing;
        Trace(TraceExit, "/Calculate()");
        if (!dragging_) Status(closing_);
    });
}

// Spreads an amount evenly over the days between readings 1 and 8, so 14 over 7 days is 2 a day.
// The two days must differ, as this divides by the gap.
double UpdateDemo::DripRate(double amount) const { return amount / (day_[8] - day_[1]); }

std::string UpdateDemo::DripLabel(double amount) const {
    return DemoAmountText(amount) + " (" + DemoDailyUseText(DripRate(amount)) + ")";
}

// ------------------------------------------------------------------ picture

void UpdateDemo::MyApplyStyle(draw::Device& dev, int style) const {
    if (PlotStyles().IsValidStyle(style)) {
        ApplyStyleToCanvas(dev, style);
        return;
    }
    // Reset the pen first, so a style found in neither table draws as a thin black unfilled line
    // and does not inherit the previous pen.
    dev.SetDrawWidth(1);
    dev.SetDrawStyle(0);
    dev.SetForeColor(kBlack);
    dev.SetFillStyle(kFillTransparent);
    for (const DefaultPen& pen : kDefaultPens) {
        if (pen.style != style) continue;
        dev.SetForeColor(pen.colour);
        dev.SetFillColor(pen.colour);
        dev.SetFillStyle(pen.filled ? kFillSolid : kFillTransparent);
    }
}

// Applies the whole style to the device just to read its colour. Any pen or fill set earlier may
// be lost, so set those after this call.
int UpdateDemo::StyleColour(draw::Device& dev, int style) const {
    MyApplyStyle(dev, style);
    return dev.ForeColor();
}

void UpdateDemo::PlotStyledLine(draw::Device& dev, double x1, double y1, double x2, double y2, int style) const {
    MyApplyStyle(dev, style);
    dev.Line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

// Positions 1 to 8 run around the point: 1 above right, 2 right, 3 below right, 4 below, 5 below
// left, 6 left, 7 above left, 8 above. Others centre the text on it. A negative position means the
// same place with a gap of half an "X". The y scale grows upwards, so text of height 4 placed
// above y = 100 starts at 104.
void UpdateDemo::PlotTextXY(draw::Device& dev, std::string_view text, double x, double y, int position,
                            int colour) const {
    double gapX = 0;
    double gapY = 0;
    if (position < 0) {
        gapX = dev.TextWidth("X") / 2;
        gapY = std::fabs(dev.TextHeight("X")) / 2;
        position = -position;
    }
    const double w = dev.TextWidth(text);
    // The height is taken without its sign, because the scale runs upwards while text runs down.
    const double h = std::fabs(dev.TextHeight(text));
    double left = x - w / 2;
    double top = y + h / 2;
    switch (position) {
        case 1:
            left = x + gapX;
            top = y + h + gapY;
            break;
        case 2:
            left = x + gapX;
            top = y + h / 2;
            break;
        case 3:
            left = x + gapX;
            top = y - gapY;
            break;
        case 4:
            left = x - w / 2;
            top = y - gapY;
            break;
        case 5:
            left = x - w - gapX;
            top = y - gapY;
            break;
        case 6:
            left = x - w - gapX;
            top = y + h / 2;
            break;
        case 7:
            left = x - w - gapX;
            top = y + h + gapY;
            break;
        case 8:
            left = x - w / 2;
            top = y + h + gapY;
            break;
        default: break;
    }
    dev.SetForeColor(colour);
    dev.SetCurrentX(static_cast<float>(left));
    dev.SetCurrentY(static_cast<float>(top));
    dev.Print(text);
}

void UpdateDemo::PlotRZ1Symbol(draw::Device& dev, double x, double y) const {
    dev.SetDrawWidth(1);
    dev.SetFillStyle(kFillSolid);
    dev.SetFillColor(kRed);
    dev.SetForeColor(kRed);
    dev.SetDrawStyle(0);
    dev.Circle(static_cast<float>(x), static_cast<float>(y), 0.1f, kRed);
    PlotTextXY(dev, DemoAmountText(y), x, y, 8, StyleColour(dev, 2));
}

void UpdateDemo::PlotDragHandle(draw::Device& dev, double x, double y) const {
    dev.SetDrawWidth(1);
    dev.SetFillStyle(kFillSolid);
    dev.SetFillColor(kOrange);
    dev.SetForeColor(kBlack);
    dev.SetDrawStyle(0);
    dev.LineBox(static_cast<float>(x - 0.2), static_cast<float>(y - 0.7), static_cast<float>(x + 0.2),
                static_cast<float>(y + 0.7), kBlack);
}

// Marks the end day of an interval on the bottom axis and writes its rate beside it. The at()
// calls throw on an index outside the arrays.
void UpdateDemo::PlotDWUMarker(draw::Device& dev, int index, int from, int to) const {
    dev.SetForeColor(kBlack);
    const double x = day_.at(static_cast<std::size_t>(to));
    dev.Line(static_cast<float>(x), static_cast<float>(scaleBottom_), static_cast<float>(x),
             static_cast<float>(scaleBottom_ + markerHeight_));
    const std::string label = DemoDailyUseText(dwu_.at(static_cast<std::size_t>(index)));
    const double y = scaleBottom_ + tickLength_;
    // The first interval starts left of the visible scale. With days 1 and 8 its middle is 4.5
    // while the picture begins at 6.5, so the label goes to the left edge instead.
    if (index == 1)
        PlotTextXY(dev, label, scaleLeft_, y, 1, kBlack);
    else
        PlotTextXY(dev, label, (day_.at(static_cast<std::size_t>(from)) + x) / 2, y, 8, kBlack);
}

void UpdateDemo::PlotGainBar(draw::Device& dev) const {
    const bool rain = gainType_ == DemoRain;
    const int deliveredStyle = rain ? 11 : 13;
    const int effectiveStyle = rain ? 10 : 12;
    const char* name = rain ? "Rain" : gainType_ == DemoFlood ? "Flood" : "Irrigation";
    const double d2 = day_[2];
    const double a2 = amount_[2];
    PlotStyledLine(dev, day_[1], amount_[1], d2 - 0.05, a2, 2);
    // The two gains stand 0.05 day to either side of the gain day, so neither line hides the
    // other.
    PlotStyledLine(dev, d2 - 0.05, a2, d2 - 0.05, a2 + delivered_, deliveredStyle);
    // ForeColor still holds the delivered style from the line just drawn, so this label must stay
    // directly after it.
    PlotTextXY(dev, DemoAmountText(delivered_), d2 - 0.05, a2 + delivered_, -6, dev.ForeColor());
    PlotStyledLine(dev, d2 + 0.05, a2, d2 + 0.05, a2 + effective_, effectiveStyle);
    PlotTextXY(dev, DemoAmountText(effective_), d2 + 0.05, a2 + effective_, -2, kBlack);
    PlotTextXY(dev, name, d2, a2 + std::max(delivered_, effective_), -8, kBlack);
    PlotDWUMarker(dev, 2, 1, 2);
}

// Kind 0 is the delivered bar, moved 0.1 day left, and kind 1 the effective bar, moved 0.1 day
// right. PlotDrip must set dripLabelLevel_ first: both labels sit at the top of the taller bar,
// one at the left end and one at the right, so they line up.
void UpdateDemo::PlotDripBar(draw::Device& dev, double amount, int from, int to, int kind) const {
    const double top = dripBase_ + DripRate(amount);
    const double shift = kind == 0 ? -0.1 : 0.1;
    const double x1 = day_.at(static_cast<std::size_t>(from)) + shift;
    const double x2 = day_.at(static_cast<std::size_t>(to)) + shift;
    MyApplyStyle(dev, kind == 0 ? 78 : 77);
    dev.LineBox(static_cast<float>(x1), static_cast<float>(dripBase_), static_cast<float>(x2), static_cast<float>(top),
                dev.ForeColor());
    const double labelY = dripBase_ + DripRate(dripLabelLevel_);
    if (kind == 0)
        PlotTextXY(dev, DripLabel(amount), x1, labelY, 1, kBlack);
    else
        PlotTextXY(dev, DripLabel(amount), x2, labelY, 7, kBlack);
}

void UpdateDemo::PlotDrip(draw::Device& dev) {
    // The taller bar first, so the shorter one shows in front.
    if (delivered_ > effective_) {
        dripLabelLevel_ = delivered_;
        PlotDripBar(dev, delivered_, 1, 8, 0);
        PlotDripBar(dev, effective_, 1, 8, 1);
    } else {
        dripLabelLevel_ = effective_;
        PlotDripBar(dev, effective_, 1, 8, 1);
        PlotDripBar(dev, delivered_, 1, 8, 0);
    }
}

void UpdateDemo::PlotGainLegend(draw::Device& dev) const {
    const int deliveredStyle = gainType_ == DemoRain ? 11 : gainType_ == DemoContinous ? 78 : 13;
    const int effectiveStyle = gainType_ == DemoRain ? 10 : gainType_ == DemoContinous ? 77 : 12;
    const double x = scaleLeft_ + 0.5;
    double y1 = amount_[9] - 5;
    double y2 = y1 - 2;
    // Captures y1 and y2 by reference, so changing them between the calls moves the second box
    // down. With full at 270 the boxes span 265 to 263 and 260 to 258.
    const auto box = [&](int style, const char* text) {
        const int colour = StyleColour(dev, style);
        // The fill is set after StyleColour, which may have switched it to transparent.
        dev.SetFillStyle(kFillSolid);
        dev.SetFillColor(colour);
        dev.LineBox(static_cast<float>(x - 0.1), static_cast<float>(y1), static_cast<float>(x), static_cast<float>(y2),
                    colour);
        PlotTextXY(dev, text, x, (y1 + y2) / 2, -2, kBlack);
    };
    box(deliveredStyle, "Delivered");
    y1 = y2 - 3;
    y2 = y1 - 2;
    box(effectiveStyle, "Effective");
}

void UpdateDemo::PlotDemo(draw::Device& dev, int widthPx, int heightPx) {
    Guarded("FUpdate:PlotDemo", [&] {
        // At least one pixel each way, since UserX and UserY divide by these sizes.
        widthPx_ = std::max(widthPx, 1);
        heightPx_ = std::max(heightPx, 1);
        // The scale is frozen during a drag. Otherwise the picture would shift under the pointer
        // and the same pixel would mean a different amount.
        if (!dragging_) {
            double yMax = amount_[9] + 10.0;
            double yMin = amount_[10] - 10.0;
            for (float a : amount_) {
                if (a > yMax) yMax = a;
                // Amounts of zero or less are passed over, so an unset entry does not pull the
                // bottom of the scale down.
                if (a > 0 && a < yMin) yMin = a;
            }
            // The top only ever grows between plots, while the bottom is worked out afresh.
            scaleTop_ = std::max(scaleTop_, yMax);
            scaleBottom_ = yMin;
            scaleLeft_ = day_[1] - 1.5;
            scaleRight_ = day_[8] + 0.5;
        }
        if (scaleTop_ <= scaleBottom_) scaleTop_ = scaleBottom_ + 200;
        const double range = scaleTop_ - scaleBottom_;
        // Drip bars stand a fifth of the way up. On a scale from 200 to 280 their base is 216,
        // ticks are 1.6 high and interval markers 4.
        dripBase_ = scaleBottom_ + range * 0.2;
        tickLength_ = range * 0.02;
        markerHeight_ = range * 0.05;
        dev.SetUserScale(static_cast<float>(scaleLeft_), static_cast<float>(scaleTop_), static_cast<float>(scaleRight_),
                         static_cast<float>(scaleBottom_));
        dev.Clear();
        // Drawn first, so that the lines, readings and labels lie on top of the filled bars.
        if (gainType_ == DemoContinous) PlotDrip(dev);

        PlotStyledLine(dev, scaleLeft_, amount_[9], scaleRight_, amount_[9], 62);
        PlotTextXY(dev, "Full=" + DemoAmountText(amount_[9]), scaleLeft_, amount_[9], 1, StyleColour(dev, 62));
        PlotTextXY(dev, "Stress=" + DemoAmountText(amount_[10]), scaleLeft_, amount_[10], 3, StyleColour(dev, 63));
        PlotStyledLine(dev, scaleLeft_, amount_[10], scaleRight_, amount_[10], 63);

        PlotRZ1Symbol(dev, day_[0], amount_[0]);
        PlotStyledLine(dev, day_[0], amount_[0], day_[1], amount_[1], 2);
        PlotRZ1Symbol(dev, day_[1], amount_[1]);
        PlotDWUMarker(dev, 1, 0, 1);
        if (gainType_ == DemoContinous) {
            PlotStyledLine(dev, day_[1], amount_[1], day_[8], amount_[8], 2);
            PlotDWUMarker(dev, 2, 1, 8);
        } else {
            PlotTextXY(dev, DemoAmountText(amount_[2]), day_[2], amount_[2], 4, StyleColour(dev, 2));
            PlotGainBar(dev);
            PlotStyledLine(dev, day_[3], amount_[3], day_[8], amount_[8], 2);
            PlotDWUMarker(dev, 2, 3, 8);
        }
        PlotRZ1Symbol(dev, day_[8], amount_[8]);
        PlotGainLegend(dev);

        PlotDragHandle(dev, day_[1], amount_[1]);
        if (gainType_ == DemoContinous) {
            // These handles follow the delivered bar, including its shift of 0.1 day to the left.
            const double level = dripBase_ + DripRate(delivered_);
            PlotDragHandle(dev, day_[1] - 0.1, level);
            PlotDragHandle(dev, day_[8] - 0.1, level);
        } else if (gainType_ != DemoFlood) {
            PlotDragHandle(dev, day_[3] - 0.05, amount_[2] + delivered_);
        }
        PlotDragHandle(dev, day_[8], amount_[8]);

        dev.SetDrawStyle(0);
        dev.SetDrawWidth(1);
        dev.SetForeColor(kBlack);
        const long first = std::lround(day_[0]);
        const long last = std::lround(day_[8]);
        for (long d = first; d <= last; ++d)
            dev.Line(static_cast<float>(d), static_cast<float>(scaleBottom_), static_cast<float>(d),
                     static_cast<float>(scaleBottom_ + tickLength_));
        dev.Refresh();
    });
}

// ------------------------------------------------------------------ dragging

double UpdateDemo::UserX(double px) const { return scaleLeft_ + px / widthPx_ * (scaleRight_ - scaleLeft_); }

// Pixels count downwards and amounts upwards, so pixel 0 is the top of the scale and heightPx_ the
// bottom.
double UpdateDemo::UserY(double py) const { return scaleTop_ - py / heightPx_ * (scaleTop_ - scaleBottom_); }

// The first match wins, so readings take precedence over the gain, and the gain over the full and
// stress lines, which can be grabbed at any x. The grab offset is the distance from the pointer to
// the true value: taking a 246 reading at 248 stores 2, and moving to 251 then gives 249 with no
// jump.
int UpdateDemo::HitTestDemo(double x, double y) {
    for (int i : {0, 1, 8}) {
        if (std::fabs(day_[static_cast<std::size_t>(i)] - x) < 0.5 &&
            std::fabs(amount_[static_cast<std::size_t>(i)] - y) < 4) {
            grabOffsetY_ = y - amount_[static_cast<std::size_t>(i)];
            return i;
        }
    }
    if (std::fabs(day_[2] - x) < 0.5) {
        const double top = amount_[2] + delivered_;
        if (std::fabs(top - y) < 2 && gainType_ != DemoFlood) {
            grabOffsetY_ = y - top;
            return DragDeliveredTop;
        }
    }
    if (gainType_ == DemoContinous && scaleLeft_ < x && x < scaleRight_) {
        const double level = dripBase_ + DripRate(delivered_);
        if (std::fabs(level - y) < 2) {
            grabOffsetY_ = y - level;
            return DragDripLevel;
        }
    }
    if (std::fabs(amount_[9] - y) < 4) {
        grabOffsetY_ = y - amount_[9];
        return DragFull;
    }
    if (std::fabs(amount_[10] - y) < 4) {
        grabOffsetY_ = y - amount_[10];
        return DragStress;
    }
    return DragNone;
}

// Fixed once when the drag starts. The full and stress lines can therefore move at most 10 from
// where they were grabbed, however long the drag goes on.
void UpdateDemo::SetDragLimits() {
    switch (dragCode_) {
        case 0:
        case 1:
        case 8:
            dragLower_ = amount_[10] - 10.0;
            dragUpper_ = amount_[9] + 10.0;
            break;
        case DragFull:
            dragLower_ = amount_[9] - 10.0;
            dragUpper_ = amount_[9] + 10.0;
            break;
        case DragStress:
            dragLower_ = amount_[10] - 10.0;
            dragUpper_ = amount_[10] + 10.0;
            break;
        case DragDeliveredTop:
            // The top of the gain cannot go below the level it starts from, which keeps the
            // delivered gain from turning negative.
            dragLower_ = amount_[2];
            dragUpper_ = amount_[9] + 10.0;
            break;
        case DragDripLevel:
            dragLower_ = dripBase_;
            dragUpper_ = amount_[9];
            break;
        default: break;
    }
}

bool UpdateDemo::MouseDown(double x, double y) {
    const int code = HitTestDemo(x, y);
    // Codes 0, 1 and 8 are valid readings as well as array indexes, so only a negative code counts
    // as a miss.
    if (code < 0) return false;
    dragCode_ = code;
    dragging_ = true;
    SetDragLimits();
    return true;
}

bool UpdateDemo::MouseMove(double x, double y) {
    if (!dragging_) return false;
    // MouseUp sets lastDragY_ to 0, so the first move of the next drag only records its position,
    // and a click with a slight tremor changes nothing.
    if (lastDragY_ > 0) {
        double v = y - grabOffsetY_;
        if (v > dragUpper_) v = dragUpper_;
        if (v < dragLower_) v = dragLower_;
        if (dragCode_ == DragDeliveredTop)
            Status(DemoAmountText(v - amount_[2]));
        else if (dragCode_ == DragDripLevel)
            Status(DripLabel(v - dripBase_));
        else
            Status(DemoAmountText(v));
        const auto value = static_cast<float>(v);
        switch (dragCode_) {
            case 0:
            case 1:
            case 8: amount_[static_cast<std::size_t>(dragCode_)] = value; break;
            case DragFull: amount_[9] = value; break;
            case DragStress: amount_[10] = value; break;
            // The dragged value is the top of the bar, so the level before the gain is taken off:
            // 245.5 over 235.5 is a gain of 10.
            case DragDeliveredTop: SetDeliveredGain(static_cast<float>(v - amount_[2])); break;
            case DragDripLevel: SetDeliveredGain(static_cast<float>(v - dripBase_)); break;
            default: break;
        }
    }
    lastDragY_ = y;
    (void)x;
    return true;
}

void UpdateDemo::MouseUp() {
    dragging_ = false;
    dragCode_ = DragNone;
    Status("MUp:" + std::to_string(dragCode_));
    lastDragY_ = 0;
}

}  // namespace terva

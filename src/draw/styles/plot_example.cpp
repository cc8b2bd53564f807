/*
 * Draws a sample graph for the style being edited, from fixed readings on a fixed scale. Plot is
 * the way in: it picks the limits for the graph type, works out the right-hand axis, sets the
 * scale, runs the example that suits the style, then adds legend, axes and frame. SetStyle loads a
 * style into the device and into flags that the label, line and symbol helpers read, so it must
 * run before them and again once another style has been drawn. MouseMove relies on the per cent
 * map left by Plot to turn a drag into a new band edge.
 */
#include "draw/styles/plot_example.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "base/kernel/errors.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/fill_poly.h"
#include "draw/retry_step.h"
#include "draw/surface.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Colours carry red in the lowest byte and blue in the third, so 0x0080FF is full red, half green
// and no blue.
constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kWhite = 0xFFFFFF;
constexpr draw::Rgb kGrey = 0x808080;
constexpr draw::Rgb kLightGrey = 0xC0C0C0;
constexpr draw::Rgb kOrange = 0x0080FF;  // RGB(255, 128, 0)
constexpr std::int16_t kSolid = 0;
constexpr std::int16_t kDotted = 2;
constexpr std::int16_t kInvisible = 5;
constexpr std::int16_t kFillSolid = 0;
constexpr std::int16_t kFillTransparent = 1;

// The automatic colours: the first eleven of the old sixteen-colour palette.
constexpr draw::Rgb kPalette[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00};

// Points 1 to 7 as (day, value), depths 1 to 8 and profiles 0 to 5.
constexpr double kDay[] = {0, 5, 12, 15, 15, 18, 25, 32};
// The first entry of each row here is padding, so that indices match the point and depth numbers.
// Points 3 and 4 share day 15, which makes the curve jump straight up from 225 to 265 there.
constexpr double kValue[] = {0, 250, 232, 225, 265, 252, 230, 240};
constexpr double kDepth[] = {0, 20, 30, 40, 50, 60, 80, 100, 120};
constexpr double kProfile[6][9] = {{0, 18, 19, 20, 21, 23, 26, 27, 27}, {0, 22, 23, 24, 25, 26, 27, 28, 28},
                                   {0, 26, 27, 28, 29, 29, 29, 28, 28}, {0, 34, 34, 34, 32, 31, 30, 28.5, 28},
                                   {0, 39, 37, 35, 33, 32, 30, 29, 28}, {0, 31, 32, 32, 30, 29, 28, 28, 28}};

// In the default rounding mode halves go to the even neighbour: 24.5 becomes 24 and 25.5 becomes
// 26.
std::int32_t Round(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

double Profile(int profile, int depth) {
    // Depth 0 is refused as well, since that column is padding and would otherwise be drawn as a
    // water content of 0.
    if (profile < 0 || profile > 5 || depth < 1 || depth > 8) Raise(vberr::Subscript);
    return kProfile[profile][depth];
}

// The picture box a shading draws on is the example's own device.
class DeviceSurface : public draw::Surface {
public:
    // Borrows the device, which therefore has to outlive this object.
    explicit DeviceSurface(draw::Device& dev) : dev_(dev) {}
    std::string Name() const override { return "Pic_Graph"; }
    // Both sizes answer 0; the shading in PlotRootZoneGraph is given its edges explicitly in
    // pixels instead.
    int WidthPx() const override { return 0; }
    int HeightPx() const override { return 0; }
    draw::Device& Dev() override { return dev_; }

private:
    draw::Device& dev_;
};

}  // namespace

ExampleData LoadExampleData(int type) {
    ExampleData d;
    // The corner values span the whole picture and the plot values the frame inside it, which
    // leaves a margin for labels. Depth runs downwards, so its bottom (130) is larger than its top
    // (0); on the other graphs values run upwards, from 200 at the bottom to 280 at the top. Code
    // that computes with heights has to cope with both signs.
    if (type == StyleDepth) {
        d.cornerLeft = 10, d.cornerRight = 50, d.cornerTop = -2, d.cornerBottom = 135;
        d.plotLeft = 12, d.plotRight = 45, d.plotTop = 0, d.plotBottom = 130;
        d.labelX = 35, d.labelY = 110;
    } else {
        d.cornerLeft = -1, d.cornerRight = 32, d.cornerTop = 282, d.cornerBottom = 195;
        d.plotLeft = 0, d.plotRight = 30, d.plotTop = 280, d.plotBottom = 200;
        d.labelX = 20, d.labelY = 210;
    }
    return d;
}

double LinearMap::Answer(double v) const {
    // A source range without width would divide by zero, so the value passes through unchanged.
    // Otherwise, with 0 to 50 mapped onto 200 to 280, the value 25 answers 240.
    if (from1 == from0) return v;
    return to0 + (v - from0) * (to1 - to0) / (from1 - from0);
}

double LinearMap::Original(double v) const {
    // The inverse of Answer: with the same ranges 240 gives 25 again. Here it is the target range
    // that must not be empty.
    if (to1 == to0) return v;
    return from0 + (v - to0) * (from1 - from0) / (to1 - to0);
}

PlotExample::PlotExample(MPlotStyles& styles, StyleEditorLogic& editor) : styles_(styles), editor_(editor) {
    // The engine lives inside the function object, hence mutable: it is seeded once and each call
    // continues the same sequence.
    random_ = [engine = std::mt19937(std::random_device{}())]() mutable {
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
    today_ = [] { return Today(); };
}

// ------------------------------------------------------------ drawing routines

draw::Rgb PlotExample::AutoColour() {
    // A draw from 0 to 1 gives an index from 0 to 10. Because of the rounding the two end colours
    // come up half as often as the others: index 0 needs a draw of at most 0.05, while index 1
    // covers 0.05 to 0.15. The clamp keeps the index inside the palette whatever random_ returns
    // near its limits.
    const int index = std::clamp(Round(10.0 * random_()), 0, 10);
    return kPalette[index];
}

void PlotExample::ApplyStylePen(int style) {
    const PlotStyle& s = styles_.Style(style);
    // A negative colour means automatic. Line and fill draw their automatic colours separately, so
    // they can differ, and a later SetStyle of the same style may pick others.
    dev_->SetForeColor(s.Colour < 0 ? AutoColour() : s.Colour);
    dev_->SetFillColor(s.FillColour < 0 ? AutoColour() : s.FillColour);
    // The width is in points, 72 to the inch: 3 points at 96 dpi make 4 pixels. A thin line such
    // as 0.25 points would round to 0 and is raised to one pixel.
    std::int32_t width = Round(s.Width * dev_->DpiY() / 72.0);
    if (width == 0) width = 1;
    dev_->SetDrawWidth(static_cast<std::int16_t>(width));
}

void PlotExample::SetStyle(int style) {
    RetryStep("FGraphStyles:SetStyle:" + std::to_string(style), [&] {
        // The error is raised inside the step, before any flag changes. If the report does not
        // answer retry, the previous style's flags and pen stay in force and drawing goes on with
        // them.
        if (!styles_.IsValidStyle(style)) Raise(vberr::Subscript);
        const PlotStyle& s = styles_.Style(style);
        dataLabels_ = s.Option(5) != 0;
        valueOnLast_ = s.Option(19) != 0;
        valueOnLegend_ = s.Option(20) != 0;
        units_ = s.Option(11) != 0;
        startLabel_ = s.Option(1) != 0;
        endLabel_ = s.Option(15) != 0;
        legend_ = s.Option(2) != 0;
        plotSymbols_ = s.Option(3) != 0;
        plotLine_ = s.Option(4) != 0;
        labelText_ = s.Label;
        ApplyStylePen(style);
        // Read back from the device after ApplyStylePen, so the text shows the pixel width in
        // force and not the points of the style.
        pixelsText_ = "Pix: " + std::to_string(dev_->DrawWidth());
        // A style not drawn as a line leaves no outline either.
        dev_->SetDrawStyle(plotLine_ ? s.DrawStyle : kInvisible);
        dev_->SetFillStyle(s.FillStyle);
        symbol_ = s.Symbol;
        // Empty suffixes let callers append them without testing units_ themselves.
        valueSuffix_ = units_ ? " mm" : "";
        rateSuffix_ = units_ ? " mm/day" : "";
    });
}

void PlotExample::ResetPen() {
    // Drops the whole pen of the current style, while the flags set by SetStyle stay. Lines drawn
    // in the style afterwards need SetStyle again.
    dev_->SetForeColor(kBlack);
    dev_->SetDrawWidth(1);
    dev_->SetDrawStyle(kSolid);
    dev_->SetFillStyle(kFillTransparent);
    dev_->SetFillColor(kWhite);
}

// Changes just the colour, so a following text is black while the style's width, line pattern and
// fill remain.
void PlotExample::ResetForeColour() { dev_->SetForeColor(kBlack); }

void PlotExample::DrawBox(double x1, double y1, double x2, double y2) {
    // The outline takes the current fore colour; the inside follows the fill that SetStyle or
    // ResetPen left on the device.
    dev_->LineBox(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                  dev_->ForeColor());
}

void PlotExample::DrawExampleFrame() {
    dev_->SetForeColor(kBlack);
    dev_->SetDrawWidth(1);
    dev_->SetDrawStyle(kSolid);
    // The frame is drawn over the finished example, so a solid fill here would paint the graph
    // away.
    dev_->SetFillStyle(kFillTransparent);
    DrawBox(data_.plotLeft, data_.plotTop, data_.plotRight, data_.plotBottom);
}

void PlotExample::LabelXY(const std::string& text, std::int32_t x, std::int32_t y, int position, int clearPx) {
    RetryStep("FGraphStyles:LabelXY:txt=" + text + ":x=" + std::to_string(x) + ":y=" + std::to_string(y), [&] {
        // Sizes carry the signs of the scale's axes, so the placements hold
        // whichever way y runs.
        const double w = dev_->TextWidth(text);
        const double h = dev_->TextHeight(text);
        double left = x;
        double top = y;
        // The positions go clockwise round the point: 0 is centred on it, 1 above right, 2 right,
        // 3 below right, 4 below, 5 below left, 6 left, 7 above left and 8 above. Position 3 needs
        // no shift and falls to the default. On a scale whose values run upwards the height is
        // negative: with y = 250 and h = -5, position 8 puts the top at 255, which is above the
        // point.
        switch (std::abs(position)) {
            case 0: left = x - w / 2, top = y - h / 2; break;
            case 1: top = y - h; break;
            case 2: top = y - h / 2; break;
            case 4: left = x - w / 2; break;
            case 5: left = x - w; break;
            case 6: left = x - w, top = y - h / 2; break;
            case 7: left = x - w, top = y - h; break;
            case 8: left = x - w / 2, top = y - h; break;
            default: break;
        }
        // The factors carry the axes' signs, so pixels outward stay outward;
        // half a unit more keeps them so once the corner is rounded.
        const int side = std::abs(position);
        if (clearPx > 0 && xFactor_ != 0 && yFactor_ != 0) {
            // Converts pixels to scale units with the sign of the axis. For 5 pixels at 10 pixels
            // a unit this is 0.5 + 0.5 = 1; at -4 pixels a unit it is -1.25 - 0.5 = -1.75, and
            // subtracting that from top moves the label up on a scale whose values run upwards.
            const auto out = [clearPx](double factor) { return clearPx / factor + std::copysign(0.5, factor); };
            if (side >= 1 && side <= 3) left += out(xFactor_);
            if (side >= 5 && side <= 7) left -= out(xFactor_);
            if (side == 1 || side == 7 || side == 8) top -= out(yFactor_);
            if (side >= 3 && side <= 5) top += out(yFactor_);
        }
        // The corner goes to whole scale units, so a label can stand up to half a unit away from
        // its computed place.
        dev_->SetCurrentX(static_cast<float>(Round(left)));
        dev_->SetCurrentY(static_cast<float>(Round(top)));
        dev_->Print(text);
    });
}

void PlotExample::LabelAtSymbol(const std::string& text, std::int32_t x, std::int32_t y, int position) {
    // Without symbols there is nothing to keep clear of, and the label stands right at its point.
    if (!plotSymbols_) {
        LabelXY(text, x, y, position);
        return;
    }
    // A triangle's tip reaches two thirds of the symbol's size from its
    // point, the farthest any symbol reaches; a pixel more for its pen.
    const std::int32_t size = Round(4.0 * Val(editor_.Controls().symbolSize));
    // For a symbol size of 2 the drawn size is 8 pixels and the clearance 8 - 2 + 2 = 8. The size
    // has to be computed as SymbolAtDev does it, or labels and symbols would drift apart when one
    // of the two changes.
    const int clear = size - size / 3 + 2;
    const int side = std::abs(position);
    if ((side == 2 || side == 6) && xFactor_ != 0 && yFactor_ != 0) {
        // A label beside its point that would cross the frame stands
        // inside it against that side, under the symbol, where the frame
        // cannot run through its text.
        const double width = std::abs(dev_->TextWidth(text) * xFactor_);
        const double frameLeft = std::min(XToPixel(data_.plotLeft), XToPixel(data_.plotRight)) + 2;
        const double frameRight = std::max(XToPixel(data_.plotLeft), XToPixel(data_.plotRight)) - 2;
        const double at = XToPixel(x);
        const bool right = side == 2;
        // With the point at pixel 290, a clearance of 8, a text 40 wide and the inner frame edge
        // at 298, the label would end at 338. It is then moved to start at 298 - 40 = 258, and
        // drops by the clearance below the point's level.
        if (right ? at + clear + width > frameRight : at - clear - width < frameLeft) {
            const double left = right ? frameRight - width : frameLeft;
            const double top = YToPixel(y) + clear;
            RetryStep("FGraphStyles:LabelXY:txt=" + text + ":x=" + std::to_string(x) + ":y=" + std::to_string(y), [&] {
                // Undoes XToPixel and YToPixel. The result is not rounded to whole units as in
                // LabelXY, because that could push the text back across the frame. The test for
                // non-zero factors above keeps these divisions valid.
                dev_->SetCurrentX(static_cast<float>((left - xOffset_) / xFactor_));
                dev_->SetCurrentY(static_cast<float>((top - yOffset_) / yFactor_));
                dev_->Print(text);
            });
            return;
        }
    }
    LabelXY(text, x, y, position, clear);
}

void PlotExample::PlotLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // This test holds for curves drawn through PlotLine. Ticks, arrows, braces and dotted marks
    // call the device's Line directly and appear even for a style not drawn as a line.
    if (!plotLine_) return;
    RetryStep("FGraphStyles:PlotLine:x1=" + std::to_string(x1) + ":y1=" + std::to_string(y1) +
                  ":x2=" + std::to_string(x2) + ":y2=" + std::to_string(y2),
              [&] {
                  dev_->Line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                             static_cast<float>(y2));
              });
}

void PlotExample::PlotSymbol(double x, double y) {
    if (!plotSymbols_) return;
    // The size comes from the editor's control, so the symbols of other styles in the same picture
    // are drawn in that size too. The position is turned into pixels here because SymbolAtDev
    // works in nothing else.
    const float size = static_cast<float>(Val(editor_.Controls().symbolSize));
    SymbolAtDev(symbol_, size, XToPixel(x), YToPixel(y));
}

void PlotExample::SymbolAtDev(int symbol, float size, std::int32_t X, std::int32_t Y) {
    RetryStep("FGraphStyles:SymbolAtDev", [&] {
        // With size 3 these are w = 12, h = 6, t = 4 and r = 8: a triangle has its base 4 pixels
        // to one side of the point and its tip 8 to the other, so its centre of gravity lies on
        // the point. A negative size, as the budburst mark passes, flips the signs; integer
        // division cuts towards zero, so the figure is an exact mirror image.
        const std::int32_t w = Round(4.0 * size);
        const std::int32_t h = w / 2;
        const std::int32_t t = w / 3;
        const std::int32_t r = w - t;
        // Symbols 1 to 6 are hollow and 7 to 12 repeat the same shapes filled, so 8 is shape 2
        // with a solid fill. A number without a shape of its own, 0 included, gives the square.
        const int kind = symbol < 7 ? symbol : symbol - 6;
        std::size_t count = 3;
        switch (kind) {
            case 1: symbolPoints_ = {{{X - t, Y - h}, {X - t, Y + h}, {X + r, Y}}}; break;
            case 2: symbolPoints_ = {{{X - r, Y}, {X + t, Y + h}, {X + t, Y - h}}}; break;
            case 3: symbolPoints_ = {{{X - h, Y - t}, {X + h, Y - t}, {X, Y + r}}}; break;
            case 4: symbolPoints_ = {{{X - h, Y + t}, {X + h, Y + t}, {X, Y - r}}}; break;
            case 5:
                symbolPoints_ = {{{X, Y - h}, {X - h, Y}, {X, Y + h}, {X + h, Y}}};
                count = 4;
                break;
            default: {
                const std::int32_t s = Round(0.4 * w);
                symbolPoints_ = {{{X - s, Y - s}, {X - s, Y + s}, {X + s, Y + s}, {X + s, Y - s}}};
                count = 4;
            }
        }
        symbolSize_ = w;
        // The outline needs a thin solid pen whatever the style's line looks like. The style's
        // settings are put back at the end, since the next line of the curve is drawn without
        // another SetStyle. The fore colour is not changed and so needs no saving.
        const std::int16_t width = dev_->DrawWidth();
        const std::int16_t drawStyle = dev_->DrawStyle();
        const std::int16_t fillStyle = dev_->FillStyle();
        const draw::Rgb fillColour = dev_->FillColor();
        dev_->SetDrawWidth(1);
        dev_->SetDrawStyle(kSolid);
        if (symbol > 6) {
            dev_->SetFillStyle(kFillSolid);
            // The budburst mark keeps the fill colour its style gave.
            if (editor_.CurrentStyle() != 76) dev_->SetFillColor(dev_->ForeColor());
        } else {
            dev_->SetFillStyle(kFillTransparent);
        }
        dev_->Polygon(std::span<const draw::PointI>(symbolPoints_.data(), count));
        dev_->SetDrawWidth(width);
        dev_->SetDrawStyle(drawStyle);
        dev_->SetFillStyle(fillStyle);
        dev_->SetFillColor(fillColour);
    });
}

void PlotExample::SetExampleScale() {
    draw::Device& dev = *dev_;
    // Pixel mode has to come first, so that the extents read below are pixels.
    dev.SetScaleMode(draw::ScalePixels);
    const double width = dev.ScaleWidth();
    const double height = dev.ScaleHeight();
    const double left = dev.ScaleLeft();
    const double top = dev.ScaleTop();
    // The factors are pixels per scale unit. A picture 330 wide with corners -1 and 32 gives
    // xFactor_ = 10 and, from a left edge of 0, xOffset_ = 10, so day 5 lies at pixel 60. A height
    // of 348 between 282 and 195 gives yFactor_ = -4, the minus sign standing for values that grow
    // upwards.
    yFactor_ = height / (data_.cornerBottom - data_.cornerTop);
    yOffset_ = top - yFactor_ * data_.cornerTop;
    xFactor_ = width / (data_.cornerRight - data_.cornerLeft);
    xOffset_ = left - xFactor_ * data_.cornerLeft;
    // The device gets the same corners as the factors, so drawing in scale units and drawing in
    // pixels meet at the same places.
    dev.SetUserScale(data_.cornerLeft, data_.cornerTop, data_.cornerRight, data_.cornerBottom);
    dev.SetBackColor(editor_.Controls().pictureBack);
    // Wipes the picture in the back colour just set, so this method has to run before anything
    // that should stay visible.
    dev.Clear();
}

std::int32_t PlotExample::XToPixel(double x) const { return Round(x * xFactor_ + xOffset_); }
std::int32_t PlotExample::YToPixel(double y) const { return Round(y * yFactor_ + yOffset_); }

void PlotExample::DrawArrow(double x1, double y1, double x2, double y2) {
    const auto f = [](double v) { return static_cast<float>(v); };
    dev_->Line(f(x1), f(y1), f(x2), f(y2));
    // Steps back from the tip towards the start, so the head opens the right way in both
    // directions. The head's ends are measured from y1, which suits the level arrows
    // PlotArrowsAndBraces draws.
    const double back = x1 > x2 ? -0.5 : 0.5;
    dev_->Line(f(x2 - back), f(y1 - 0.8), f(x2), f(y2));
    dev_->Line(f(x2 - back), f(y1 + 0.8), f(x2), f(y2));
}

double PlotExample::NudgeX(double x) const {
    const double w = dev_->TextWidth("X");
    // Choices 1 and 4 shift by a whole letter width to the left and right, 2 and 3 by half of one.
    // No choice, or another number, leaves x where it is.
    switch (editor_.Controls().nudge.value_or(0)) {
        case 1: return x - w;
        case 2: return x - w / 2;
        case 3: return x + w / 2;
        case 4: return x + w;
        default: return x;
    }
}

void PlotExample::PlotDepthSeries(int date, int style, const std::string& legend) {
    SetStyle(style);
    // A given text takes the place of the style's label in the legend; an empty one keeps what an
    // earlier series set.
    if (!legend.empty()) exampleLabelText_ = legend;
    const auto v = [&](int i) { return Profile(date, i); };
    // Style 8 has its labels to the right of the curve and the other styles to the left, above the
    // first point and, at the end, below the last.
    if (startLabel_) LabelAtSymbol(labelText_, Round(v(1)), Round(kDepth[1]), style == 8 ? 1 : 7);
    for (int i = 1; i <= 7; ++i) {
        // The line leaving a point is drawn before the point's symbol, so the symbol covers the
        // ends of both lines that meet there. The last point has no line leaving it and gets its
        // symbol after the loop.
        PlotLine(Round(v(i)), Round(kDepth[i]), Round(v(i + 1)), Round(kDepth[i + 1]));
        PlotSymbol(v(i), kDepth[i]);
        if (dataLabels_) {
            // Each value stands level with the next point.
            LabelXY(Format(v(i), "0.0") + (units_ ? "%" : ""), Round(v(i)), Round(kDepth[i + 1]), 2);
        }
    }
    PlotSymbol(v(8), kDepth[8]);
    if (endLabel_) LabelAtSymbol(labelText_, Round(v(8)), Round(kDepth[8]), style == 8 ? 3 : 5);
}

// ------------------------------------------------------- frame, axes, dispatch

draw::Rgb PlotExample::ExampleStyleColour(int style) const {
    // Unlike ApplyStylePen, this answers a steady grey for an automatic colour, and the same for a
    // style that does not exist.
    if (!styles_.IsValidStyle(style)) return kGrey;
    const std::int32_t colour = styles_.Style(style).Colour;
    return colour < 0 ? kGrey : colour;
}

void PlotExample::Band(int style, int& top, int& bottom) const {
    const PlotStyle& s = styles_.Style(style);
    // The height is negative on the depth graph, and the formula holds for both directions. With
    // the plot from 200 to 280, a relative minimum of 25 and maximum of 75 give bottom = 220 and
    // top = 260.
    const double height = data_.plotTop - data_.plotBottom;
    bottom = Round(Val(s.RelativeMin) / 100.0 * height + data_.plotBottom);
    top = Round(Val(s.RelativeMax) / 100.0 * height + data_.plotBottom);
}

void PlotExample::ConfigureRHSAxis() {
    Guarded("FGraphStyles:ConfigureRHSAxis", [&] {
        const StyleControls& c = editor_.Controls();
        editor_.SetAxisMode(c.axis);
        const int mode = c.axis;
        const int style = editor_.CurrentStyle();
        rhsStyle_ = -1;
        // An axis style shows its own band whatever the mode. For the listed types mode 1 takes
        // the band of the edited style and mode 4 that of the style named by the axis id; styles
        // 69 to 71 get none.
        if (type_ == StyleAxis) {
            rhsStyle_ = style;
        } else if ((type_ == 1 || type_ == 3 || type_ == 4 || type_ == 5 || type_ == 6) && (style < 69 || style > 71)) {
            if (mode == 1) rhsStyle_ = style;
            if (mode == 4) rhsStyle_ = c.axisId.value_or(0);
        }
        // A style of -1 tells PlotRHSAxis and the handle search in MouseMove that there is no
        // band. The two maps are not touched in that case.
        if (rhsStyle_ < 1 || !styles_.IsValidStyle(rhsStyle_)) {
            rhsStyle_ = -1;
            return;
        }
        int top = 0;
        int bottom = 0;
        Band(rhsStyle_, top, bottom);
        const PlotStyle& s = styles_.Style(rhsStyle_);
        // Both maps end on the same band, one starting from the axis's own scale and one from per
        // cents. For a scale of 0 to 50 on the band 220 to 260, the scale value 25 lies at 240;
        // with relative limits of 25 and 75, so does 50 per cent.
        ownAxis_ = {Val(s.ScaleMin), Val(s.ScaleMax), static_cast<double>(bottom), static_cast<double>(top)};
        percent_ = {Val(s.RelativeMin), Val(s.RelativeMax), static_cast<double>(bottom), static_cast<double>(top)};
    });
}

void PlotExample::PlotLeftAxisTicks() {
    const float w = static_cast<float>(dev_->TextWidth("X"));
    ResetPen();
    // From 200 to 280 in steps of 10 this makes nine ticks. The loop counts upwards and so needs a
    // plot top larger than the bottom.
    for (float y = data_.plotBottom; y <= data_.plotTop; y += 10) dev_->Line(data_.plotLeft + w, y, data_.plotLeft, y);
}

void PlotExample::PlotDayTicks() {
    if (type_ == StyleAxis || type_ == StyleDepth) return;
    const float h = static_cast<float>(dev_->TextHeight("X"));
    ResetPen();
    // A tick a week: days 0, 7, 14, 21 and 28 on a plot of 30 days. The letter height is taken
    // without its sign, as adding it to the bottom value must lead up into the plot.
    for (float x = data_.plotLeft; x <= data_.plotRight; x += 7) {
        dev_->Line(x, data_.plotBottom, x, data_.plotBottom + 0.6f * std::abs(h));
    }
}

void PlotExample::PlotRHSAxis() {
    Guarded("FGraphStyles:PlotRHSAxis", [&] {
        draw::Device& dev = *dev_;
        const int s = rhsStyle_;
        if (s < 1) return;
        int top = 0;
        int bottom = 0;
        Band(s, top, bottom);
        const float T = static_cast<float>(top);
        const float B = static_cast<float>(bottom);
        // A band from 220 to 260 gives a step of 4 and nine ticks between its ends, 224 to 256. A
        // flat or inverted band would give 0 or less, and with such a step the tick loop would not
        // advance, hence the replacement by 2.
        int step = Round((T - B) / 10.0);
        if (step < 1) step = 2;
        // In mode 4 the band belongs to another style, so outside the axis type it is shown
        // without handles.
        const bool handles = type_ == StyleAxis || (type_ != StyleDepth && editor_.AxisMode() == 1);
        const float w = static_cast<float>(Round(std::abs(dev.TextWidth("X"))));
        const float h = static_cast<float>(Round(std::abs(dev.TextHeight("X"))));
        // Handles stay a unit high each way however small the letters are
        // against the scale, or they shrink to a line no one can catch.
        const float e = static_cast<float>(std::max(1, Round(h / 8)));
        const float right = data_.plotRight;
        ResetPen();
        const PlotStyle& axis = styles_.Style(s);
        // Hiding the axis leaves out its line, ticks and numbers; the two band lines and the
        // handles are still drawn.
        if (axis.HideAxis == 0) {
            dev.Line(right - 2 * w, T, right, T);
            dev.Line(right, data_.plotTop, right, data_.plotBottom);
            dev.Line(right - 2 * w, B, right, B);
            for (float y = B + static_cast<float>(step); y <= T - static_cast<float>(step);
                 y += static_cast<float>(step)) {
                dev.Line(right - w, y, right, y);
            }
            dev.SetCurrentX(right);
            dev.SetCurrentY(T + h / 2);
            dev.Print(axis.ScaleMax);
            dev.SetCurrentX(right);
            dev.SetCurrentY(B + h / 2);
            dev.Print(axis.ScaleMin);
        }
        const auto bandLine = [&](bool solid, float y) {
            dev.SetForeColor(solid ? ExampleStyleColour(editor_.CurrentStyle()) : kLightGrey);
            dev.SetDrawStyle(solid ? kSolid : kDotted);
            dev.Line(data_.plotLeft, y, right, y);
        };
        // The edited style decides how the band lines look, even where the band comes from another
        // style: its start label flag makes the lower line solid, its end label flag the upper
        // one.
        const PlotStyle& current = styles_.Style(editor_.CurrentStyle());
        bandLine(current.StartLabel != 0, B);
        bandLine(current.EndLabel != 0, T);
        if (handles) {
            // The band lines left their own colour and pattern on the device. The boxes reach e
            // units above and below each band edge, and the fill goes back to transparent so that
            // later boxes stay hollow.
            ResetPen();
            dev.SetFillColor(kOrange);
            dev.SetFillStyle(kFillSolid);
            dev.LineBox(right - w, T + e, right, T - e, kBlack);
            dev.LineBox(right - w, B + e, right, B - e, kBlack);
            dev.SetFillStyle(kFillTransparent);
        }
    });
}

void PlotExample::PlotExampleAxes() {
    // The right axis or the left ticks are drawn, not both. When the right axis is chosen but no
    // band was found, PlotRHSAxis returns at once and neither appears.
    if (type_ == StyleAxis || editor_.AxisMode() == 1 || editor_.AxisMode() == 4) {
        PlotRHSAxis();
    } else {
        PlotLeftAxisTicks();
    }
    PlotDayTicks();
}

void PlotExample::Plot(draw::Device& dev) {
    // While the editor is loading, picture, device pointer and state stay as the last run left
    // them.
    if (editor_.Loading()) return;
    dev_ = &dev;
    Guarded("FGraphStyles:PlotExample", [&] {
        const int style = editor_.CurrentStyle();
        type_ = editor_.Controls().type.value_or(1);
        data_ = LoadExampleData(type_);
        // These belong to one run; without the reset a legend text or end point from the previous
        // style would show up in this one.
        exampleLabelText_.clear();
        helpText_.clear();
        lastX_ = lastY_ = 0;
        // Needs type_ and data_ from the lines above, since the band is measured on the plot's
        // height.
        ConfigureRHSAxis();
        rhsAxis_ = true;
        // Done before the style is tested, so a style that does not exist leaves a cleared picture
        // and not the previous graph.
        SetExampleScale();
        if (style < 1 || !styles_.IsValidStyle(style)) return;
        SetStyle(style);
        CalculateScaling();
        // An axis style has no curve of its own and goes straight on to legend, axes and frame.
        // Below, the order of the tests decides: gain, prediction and budburst styles are
        // recognised before the graph type is asked, and they are drawn over the root zone curve
        // of style 2.
        if (type_ == StyleAxis) {
        } else if (type_ == StyleDepth) {
            SetExampleScale();
            PlotDepthExample(style);
            rhsAxis_ = false;
        } else if (IsGainStyle(style)) {
            PlotRootZoneGraph(2);
            PlotGainExample(style);
        } else if (IsPredictionStyle(style)) {
            PlotRootZoneGraph(2);
            PlotPredictionExample(style);
        } else if (style == 76) {
            PlotRootZoneGraph(2);
            PlotBudburstExample();
        } else if (type_ == StyleMiscellaneous) {
            PlotSoilZonesExample();
            rhsAxis_ = false;
        } else if (type_ == StyleRootZone) {
            PlotRootZoneGraph(style);
        } else if (IsLimitLineStyle(style)) {
            PlotRootZoneGraph(2);
        } else {
            PlotAnyLine();
        }
        // Has to follow the example, which supplies the legend's value and, for some styles, its
        // text.
        PlotExampleLegend(style);
        if (rhsAxis_) PlotExampleAxes();
        DrawExampleFrame();
    });
}

void PlotExample::PixelToUser(double px, double py, double widthPx, double heightPx, double& x, double& y) const {
    // A pixel in the middle of the picture gives the middle of the corners: 165 of 330 on the day
    // scale is -1 + 0.5 * 33 = 15.5. The y line works alike for either direction of the scale.
    x = data_.cornerLeft + px / widthPx * (data_.cornerRight - data_.cornerLeft);
    y = data_.cornerTop + py / heightPx * (data_.cornerBottom - data_.cornerTop);
}

bool PlotExample::MouseMove(bool button, double x, double y) {
    return Guarded("FGraphStyles:MouseMove", false, [&] {
        const StyleControls& c = editor_.Controls();
        // The edges come from the editor's text fields and not from the stored style, so they
        // follow what is typed there.
        const double top = Round(percent_.Answer(Val(c.text[8])));
        const double bottom = Round(percent_.Answer(Val(c.text[9])));
        // Moving without a button looks for a handle: within one unit of the right edge and less
        // than one unit from a band edge. The upper edge is tested first and wins when both are
        // near. hotSpot_ holds 8 or 9, the index of the matching text field.
        if (!button) {
            hotSpot_ = 0;
            if (rhsStyle_ < 1 || x < data_.plotRight - 1 || x > data_.plotRight + 1) return false;
            if (std::abs(top - y) < 1) {
                hotSpot_ = 8;
            } else if (std::abs(bottom - y) < 1) {
                hotSpot_ = 9;
            }
            return hotSpot_ != 0;
        }
        // hotSpot_ keeps the handle found before the button went down, so a drag goes on even when
        // the pointer leaves the handle.
        if (hotSpot_ == 0) return false;
        // The position goes back through the band map to a whole per cent: with 25 to 75 on 220 to
        // 260, y = 250 gives 62.5, which rounds to 62.
        editor_.DragBand(hotSpot_, Round(percent_.Original(y)));
        return true;
    });
}

// ------------------------------------------------------------------ examples

void PlotExample::PlotExampleLegend(int style) {
    // The example may have ended on another style, so the flags and the label of the requested one
    // are loaded again.
    SetStyle(style);
    std::string text = exampleLabelText_.empty() ? labelText_ : exampleLabelText_;
    if (!legend_) return;
    if (valueOnLegend_) text += " (" + legendValue_ + ")";
    LabelXY(text, Round(data_.labelX), Round(data_.labelY), 2);
}

void PlotExample::AddPolygonPoint(double x, double y) {
    // Room for 24 corners, as the old point list had.
    if (polygon_.size() >= 24) Raise(vberr::Subscript);
    polygon_.push_back({XToPixel(x), YToPixel(y)});
}

void PlotExample::PlotShadingBetweenProfiles(int a, int b) {
    RetryStep("FGraphStyles:PlotShadingBetweenProfiles", [&] {
        polygon_.clear();
        // Goes down along profile a and back up along b, so the corners run round the area, and
        // then repeats the first corner to close it. That makes 8 + 8 + 1 = 17 corners, within the
        // limit of AddPolygonPoint.
        for (int i = 1; i <= 8; ++i) AddPolygonPoint(Profile(a, i), kDepth[i]);
        for (int i = 8; i >= 1; --i) AddPolygonPoint(Profile(b, i), kDepth[i]);
        AddPolygonPoint(Profile(a, 1), kDepth[1]);
        dev_->Polygon(polygon_);
    });
}

void PlotExample::PlotPartPolygon(int a, int b, int i1, int i2) {
    RetryStep("FGraphStyles:PlotPartPolygon", [&] {
        // The list is emptied inside the step, so a retry starts a new outline and does not add to
        // a half-built one.
        polygon_.clear();
        for (int i = i1; i <= i2; ++i) AddPolygonPoint(Profile(a, i), kDepth[i]);
        for (int i = i2; i >= i1; --i) AddPolygonPoint(Profile(b, i), kDepth[i]);
        AddPolygonPoint(Profile(a, i1), kDepth[i1]);
        dev_->Polygon(polygon_);
    });
}

void PlotExample::PlotWettingAndDrying() {
    // Profiles 2 and 5 meet at depth 5, where both are 29. Above it profile 5 is the larger, from
    // there down it is the smaller or equal, so the two parts share that depth as their border.
    // Style 68 stays set afterwards.
    SetStyle(67);
    PlotPartPolygon(2, 5, 1, 5);
    SetStyle(68);
    PlotPartPolygon(2, 5, 5, 8);
}

void PlotExample::PlotArrowsAndBraces(int a, int b) {
    RetryStep("FGraphStyles:PlotArrowsAndBraces", [&] {
        // 50 + 2 = 52: the brace divides just below the depth at which the two profiles meet.
        const std::int32_t split = Round(kDepth[5] + 2);
        if (plotLine_) {
            dev_->SetForeColor(ExampleStyleColour(67));
            for (int i = 1; i <= 4; ++i) DrawArrow(Profile(a, i), kDepth[i], Profile(b, i), kDepth[i]);
            dev_->SetForeColor(ExampleStyleColour(68));
            for (int i = 5; i <= 8; ++i) DrawArrow(Profile(a, i), kDepth[i], Profile(b, i), kDepth[i]);
        }
        const std::string amount = units_ ? " mm" : "";
        const std::string depth = units_ ? " cm" : "";
        ResetPen();
        const float x = 45;
        const float d1 = static_cast<float>(kDepth[1]);
        const float d8 = static_cast<float>(kDepth[8]);
        const float s = static_cast<float>(split);
        if (startLabel_) {
            dev_->Line(x, d1, x, d8);
            dev_->Line(x - 0.5f, d1, x + 0.5f, d1);
            dev_->Line(x - 0.5f, s, x, s);
            if (dataLabels_) {
                // Sample amounts that add up: 23 gained above the split and 15 lost below it leave
                // the +8 used further down. The first and last stand halfway along their part of
                // the brace, at depths 36 and 86.
                LabelXY("+23" + amount, 45, Round((split + kDepth[1]) / 2), 6);
                LabelXY(" " + std::to_string(split) + depth, 45, split, 2);
                LabelXY("-15" + amount, 45, Round((split + kDepth[8]) / 2), 6);
            }
            dev_->Line(x - 0.5f, d8, x + 0.5f, d8);
        }
        if (valueOnLast_) LabelXY("+8" + amount, 45, Round(kDepth[8]), 5);
        // Kept for PlotExampleLegend, which runs after this example.
        legendValue_ = "+8" + amount;
    });
}

void PlotExample::PlotDepthExample(int s) {
    // The two boundary profiles are on every depth example. They come first, and SetStyle then
    // brings back the edited style, since each series leaves its own style set.
    PlotDepthSeries(1, 9, "");
    PlotDepthSeries(4, 8, "");
    SetStyle(s);
    // Used after a shading, whose fill covers the boundary curves drawn at the start.
    const auto limits = [&] {
        PlotDepthSeries(1, 9, "");
        PlotDepthSeries(4, 8, "");
    };
    const auto currentAndPrevious = [&] {
        PlotDepthSeries(2, 73, "");
        PlotDepthSeries(5, 15, "");
        PlotWettingAndDrying();
        // The shading ended on style 68; the arrows that follow read the edited style's flags.
        SetStyle(s);
    };
    switch (s) {
        case 7:
            ShowHelpText("Used to plot readings");
            // Today's date becomes both the legend text here and the sample date of this reading.
            PlotDepthSeries(5, 7, FormatDateTime(today_(), "d mmm"));
            break;
        case 14:
            ShowHelpText("Used to shade between Full and Refill");
            PlotShadingBetweenProfiles(1, 4);
            limits();
            break;
        case 15:
            ShowHelpText("Used to plot latest reading");
            currentAndPrevious();
            dev_->SetDrawWidth(1);
            dev_->SetForeColor(kBlack);
            PlotArrowsAndBraces(2, 5);
            break;
        case 16:
            PlotShadingBetweenProfiles(2, 4);
            limits();
            PlotDepthSeries(2, 23, "");
            break;
        case 17:
            ShowHelpText("Used when plotting area between current-to-refill");
            PlotShadingBetweenProfiles(2, 1);
            limits();
            PlotDepthSeries(2, 23, "");
            break;
        case 18:
        case 24:
            ShowHelpText(s == 18 ? "Interactive plotting of Current-to-Previous changes"
                                 : "Used to format change in water content");
            currentAndPrevious();
            PlotArrowsAndBraces(2, 5);
            break;
        case 19:
            ShowHelpText("Used to plot Permanent Wilting Point profile");
            PlotDepthSeries(0, 19, "");
            break;
        case 23:
            ShowHelpText("Used stepping through profiles in interactive mode on screen");
            PlotDepthSeries(5, 23, "");
            break;
        case 67:
        case 68:
            // This leaves the flags of style 68, but the two texts below need just a black pen.
            PlotWettingAndDrying();
            ResetForeColour();
            if (s == 67) {
                LabelXY("  >wetting>", Round(Profile(5, 2)), Round(kDepth[2]), 3);
            } else {
                LabelXY("<drying<  ", Round(Profile(5, 6)), Round(kDepth[6]), 6);
            }
            break;
        case 73:
            ShowHelpText("'highlight latest' - used for Previous reading");
            PlotDepthSeries(2, 73, "");
            break;
        default: break;
    }
}

void PlotExample::PlotSoilZonesExample() {
    const double W = data_.plotRight - data_.plotLeft;
    const double H = data_.plotTop - data_.plotBottom;
    // A narrow column in the middle of the plot, 4 per cent of its width: from 14.4 to 15.6 on a
    // plot of 30 days.
    const double x1 = data_.plotLeft + 0.48 * W;
    const double x2 = data_.plotLeft + 0.52 * W;
    const struct {
        int style;
        double from, to;
        const char* text;
    } zones[] = {{69, 0.5, 0.6, " < dry soil"}, {70, 0.4, 0.5, " < wet soil"}, {71, 0.3, 0.4, " < below refill"}};
    // With a height of 80 above 200 the zones stack without gaps: 224 to 232, 232 to 240 and 240
    // to 248. The column is always drawn whole, and the second loop names just the zone being
    // edited.
    for (const auto& z : zones) {
        SetStyle(z.style);
        DrawBox(x1, data_.plotBottom + z.from * H, x2, data_.plotBottom + z.to * H);
    }
    for (const auto& z : zones) {
        if (z.style != editor_.CurrentStyle()) continue;
        ResetForeColour();
        LabelXY(z.text, Round(x2), Round(data_.plotBottom + (z.from + z.to) / 2 * H), 2);
    }
}

void PlotExample::PlotBudburstExample() {
    const StyleControls& c = editor_.Controls();
    SetStyle(76);
    const std::int32_t x = Round((data_.plotRight - data_.plotLeft) / 2);
    double y = data_.plotBottom;
    double offset = 3;
    // The sign of the offset does three things: it moves the mark into the plot, flips the symbol
    // and carries the text to the same side.
    if (c.plot[15] == 1) {
        // At the top the mark points down into the plot.
        y = data_.plotTop;
        offset = -3;
    }
    PlotLine(x, Round(data_.plotTop), x, Round(data_.plotBottom));
    if (c.plot[3] == 1) {
        dev_->SetForeColor(kBlack);
        dev_->SetDrawWidth(1);
        // The offset doubles as the symbol size, 3 or -3, so this mark ignores the size set in the
        // editor. Its centre lies at 203 at the bottom or 277 at the top.
        SymbolAtDev(symbol_, static_cast<float>(offset), XToPixel(x), YToPixel(y + offset));
        SetStyle(76);
    } else {
        offset = 0;
    }
    ResetPen();
    std::string text = startLabel_ ? "Budburst" : "";
    if (dataLabels_) text += FormatDateTime(x, " d mmm");
    // Three offsets into the plot, at 209 or 271, clear of the mark; without a symbol the offset
    // is 0 and the text starts at the frame.
    if (dataLabels_ || startLabel_) LabelXY(text, x, Round(y + 3 * offset), 4);
}

void PlotExample::PlotPredictionExample(int s) {
    const StyleControls& c = editor_.Controls();
    const PlotStyle& style = styles_.Style(s);
    ShowHelpText("Used for next predicted irrigation using " + style.Label + ", and remainder of season");
    SetStyle(s);
    const bool withUnits = c.plot[11] == 1;
    if (startLabel_) LabelXY(MyFormatN(Variant(4.5), "", 10, withUnits), Round(kDay[5]), Round(kValue[5]), 2);
    if (style.PlotDWUonRZ1 != 0) {
        LabelXY(MyFormatN(Variant(5.5), "", 10, withUnits), Round((kDay[5] + kDay[6]) / 2),
                Round((kValue[5] + kValue[6]) / 2), 2);
    }
    const std::int32_t x = Round(kDay[6]);
    const std::int32_t bottom = Round(data_.plotBottom);
    // Continues the curve from point 5, where PlotRootZoneGraph stops for the predictions type, to
    // point 6 and then down to the foot of the plot.
    PlotLine(Round(kDay[5]), Round(kValue[5]), x, Round(kValue[6]));
    PlotLine(x, Round(kValue[6]), x, bottom);
    // The two strokes form an arrow head on day 25. Rounding halves to even takes 24.5 to 24 and
    // 25.5 to 26, so the head comes out one day wide on each side.
    PlotLine(x, bottom, Round(x - 0.5), bottom + 3);
    PlotLine(x, bottom, Round(x + 0.5), bottom + 3);
    if (dataLabels_) LabelXY(MyFormatN(Variant(20.0), "", 11, withUnits), x, Round(kValue[6]), 2);
}

void PlotExample::PlotGainExample(int s) {
    const StyleControls& c = editor_.Controls();
    // Plot had set the mode stored in the style; the editor's choice replaces it here, and
    // PlotDripBlock and PlotExampleAxes read it from there.
    editor_.SetAxisMode(c.axis);
    // The jump between points 3 and 4 plus 10: 265 - 225 + 10 = 50.
    const double amount = kValue[4] - kValue[3] + 10;
    double base = 0;
    double top = 0;
    // Mode 0 draws the plain amount from 0, modes 1 and 4 put it on the axis's own scale, 2 stands
    // it on the curve (225 to 275) and 3 on the foot of the plot (200 to 250).
    switch (c.axis) {
        case 0: top = amount; break;
        case 1:
        case 4:
            base = ownAxis_.Answer(0);
            top = ownAxis_.Answer(amount);
            break;
        case 2:
            base = kValue[3];
            top = base + amount;
            break;
        case 3:
            base = data_.plotBottom;
            top = base + amount;
            break;
        default: break;
    }
    ResetForeColour();
    SetStyle(s);
    // The gain falls on day 25 for predictions and otherwise on day 15, where the curve jumps.
    const int k = type_ == StylePredictions ? 6 : 3;
    // Form 1 is an upright bar with a symbol on top, 2 a block over a span of days, and the rest a
    // sloping line up from the previous point.
    switch (c.plotAs) {
        case 1: {
            const double x = NudgeX(kDay[k]);
            PlotLine(Round(x), Round(base), Round(x), Round(top));
            PlotSymbol(x, top);
            if (dataLabels_) LabelXY(Format(amount, "0.0") + valueSuffix_, Round(x), Round(top), 8);
            if (startLabel_) {
                const double w = dev_->TextWidth("X");
                const double h = dev_->TextHeight("X");
                LabelXY(labelText_, Round(x - w / 2), Round(top - h / 2), 0);
            }
            break;
        }
        case 2:
            if (type_ == StylePredictions) {
                PlotDripBlock(5, 6, 35, 3);
            } else {
                PlotDripBlock(1, 2, 35, 1);
                PlotDripBlock(2, 5, 25, 2);
            }
            break;
        default: PlotLine(Round(NudgeX(kDay[k - 1])), Round(base), Round(NudgeX(kDay[k])), Round(top));
    }
    PlotRootZoneDeltaTime(s);
    PlotMarkToAxis();
    PlotExampleAxes();
}

void PlotExample::PlotDripBlock(int a, int b, double amount, int mode) {
    // An amount spread over days: 35 from day 5 to day 12 is 5 a day, and 25 from day 12 to day 18
    // about 4.2. The block's height shows this rate, so equal amounts over longer spans give lower
    // blocks.
    const double rate = amount / (kDay[b] - kDay[a]);
    double base = 0;
    double top = 0;
    switch (editor_.AxisMode()) {
        case 0: top = rate; break;
        case 1:
        case 4:
            base = ownAxis_.Answer(0);
            top = ownAxis_.Answer(rate);
            break;
        case 2:
            // In this mode the block stands at the mean of the curve's two ends: between 250 and
            // 232 its base is 241.
            base = (kValue[a] + kValue[b]) / 2;
            top = base + rate;
            break;
        case 3:
            base = data_.plotBottom;
            top = base + rate;
            break;
        default: break;
    }
    const double x1 = NudgeX(kDay[a]);
    const double x2 = NudgeX(kDay[b]);
    DrawBox(x1, base, x2, top);
    lastX_ = x2;
    lastY_ = top;
    if (dataLabels_) LabelXY(Format(rate, "0.0") + (units_ ? " mm/day" : ""), Round((x1 + x2) / 2), Round(top), 8);
    if (mode == 2 && endLabel_) LabelXY(FormatDateTime(kDay[b], "d mmm"), Round(x1), Round(top), 8);
}

void PlotExample::PlotMarkToAxis() {
    if (editor_.Controls().plot[22] != 1) return;
    dev_->SetDrawStyle(kDotted);
    // Starts from the end point left by the last routine that set it, a drip block or the root
    // zone curve, and runs level to the right edge.
    dev_->Line(static_cast<float>(lastX_), static_cast<float>(lastY_), data_.plotRight, static_cast<float>(lastY_));
}

void PlotExample::CalculateScaling() {
    RetryStep("FGraphStyles:CalculateScaling()", [&] {
        const PlotStyle& current = styles_.Style(editor_.CurrentStyle());
        const int mode = current.WhichAxis;
        editor_.SetAxisMode(mode);
        const int axisStyle = mode == 4 ? current.AxisID : editor_.CurrentStyle();
        // The whole height is the default and also serves a mode without a band or an axis style
        // that does not exist.
        topFraction_ = 1;
        bottomFraction_ = 0;
        if ((mode == 1 || mode == 4) && styles_.IsValidStyle(axisStyle)) {
            // A per cent that is not a number counts as 0.
            topFraction_ = Val(styles_.Style(axisStyle).RelativeMax) / 100;
            bottomFraction_ = Val(styles_.Style(axisStyle).RelativeMin) / 100;
        }
    });
}

double PlotExample::MapToStyleAxis(double value, double rz1) const {
    const double top = data_.plotTop;
    const double bottom = data_.plotBottom;
    switch (editor_.AxisMode()) {
        case 0: return value;
        case 1:
        case 4:
            // Squeezes the plot's height into the band. On a plot from 200 to 280 with a band of
            // 25 to 75 per cent, 260 lies at three quarters, becomes 0.25 + 0.5 * 0.75 = 0.625 of
            // the height and so 250. The input is a plot position, while ownAxis_ takes values of
            // the axis's own scale.
            return bottom + (top - bottom) * (bottomFraction_ +
                                              (topFraction_ - bottomFraction_) * (value - bottom) / (top - bottom));
        case 2: return value + rz1;
        case 3: return bottom + value;
        default: return 0;
    }
}

void PlotExample::PlotRootZoneGraph(int s) {
    const StyleControls& c = editor_.Controls();
    const int type = c.type.value_or(1);
    const double left = data_.plotLeft;
    const double width = data_.plotRight - data_.plotLeft;
    const double fractions[] = {0, 0.2, 0.3, 0.5, 0.7, 1};
    const bool annual = editor_.LastShadingKind() == 2;
    const double full = data_.full;
    const double refill = data_.refill;
    const double drop = annual ? 10 : 5;
    const std::array<double, 6> upper{full, full, full, full - drop, full - drop, full - drop};
    // The six corners lie on days 0, 6, 9, 15, 21 and 30. With annual shading the lower limit
    // sinks from 40 above refill to refill by the fourth corner; otherwise it rises by 12 between
    // days 6 and 9 and ends 5 below refill from day 21.
    const std::array<double, 6> lower =
        annual ? std::array<double, 6>{refill + 40, refill + 23, refill + 12, refill, refill, refill}
               : std::array<double, 6>{refill, refill, refill + 12, refill + 12, refill - 5, refill - 5};
    double x[6];
    // The last corner takes the right edge itself, so no rounding error in the product can leave a
    // gap at the frame.
    for (int i = 0; i < 6; ++i) x[i] = i == 5 ? data_.plotRight : left + fractions[i] * width;
    ResetForeColour();
    SetStyle(s);
    // The shading comes before the curve so that the curve stays visible on it.
    if (styles_.Style(s).ShadeLimits != 0) {
        RetryStep("FGraphStyles:PlotRootZoneGraph", [&] {
            // Declared before the shading that uses it, so it is destroyed after it.
            DeviceSurface picture(*dev_);
            CFillPoly shading;
            shading.SetCanvas(picture);
            shading.Initialise(static_cast<std::int16_t>(s));
            shading.SetX1(XToPixel(data_.plotLeft));
            shading.SetX2(XToPixel(data_.plotRight));
            shading.SetY1(YToPixel(data_.plotTop));
            shading.SetY2(YToPixel(data_.plotBottom));
            // The editor's ticks say which levels shade, not the drawn style.
            if (c.plot[9] == 1) shading.SetFull(YToPixel(full));
            if (c.plot[10] == 1) shading.SetRefill(YToPixel(refill));
            if (c.plot[16] == 1) shading.SetPWP(YToPixel(data_.pwp));
            shading.SetDates(XToPixel(data_.plotLeft), XToPixel(data_.plotRight));
            for (int i = 0; i < 6; ++i) {
                // The last argument tells the two outlines apart, 0 for the upper limit and 1 for
                // the lower. Edges, levels and corners must be in place before PlotShading, and
                // they are given in pixels.
                if (c.plot[13] == 1) shading.AddPoint(XToPixel(x[i]), YToPixel(upper[i]), 0);
                if (c.plot[14] == 1) shading.AddPoint(XToPixel(x[i]), YToPixel(lower[i]), 1);
            }
            shading.PlotShading();
        });
        // The shading draws on the same device, so the style's pen is set anew for the curve.
        SetStyle(s);
    }
    const PlotStyle& style = styles_.Style(s);
    const auto at = [](int i) { return std::pair{Round(kDay[i]), Round(kValue[i])}; };
    const auto whole = [&](int i) { return std::to_string(Round(kValue[i])) + valueSuffix_; };
    const auto dwu = [&](int i, int j) {
        // The earlier value minus the later one, so a falling curve gives a positive rate: from
        // 250 to 232 in 7 days is 2.6 a day.
        const double rate = (kValue[i] - kValue[j]) / (kDay[j] - kDay[i]);
        LabelXY(Format(rate, "0.0") + rateSuffix_, Round((kDay[i] + kDay[j]) / 2), Round((kValue[i] + kValue[j]) / 2),
                1);
    };
    const auto line = [&](int i, int j) { PlotLine(at(i).first, at(i).second, at(j).first, at(j).second); };

    if (startLabel_) LabelAtSymbol(labelText_, at(1).first, at(1).second, 6);
    if (dataLabels_) {
        legendValue_ = whole(1);
        LabelXY(legendValue_, at(1).first, at(1).second, 8);
    }
    PlotSymbol(kDay[1], kValue[1]);
    line(1, 2);
    if (type == StyleTime || type == StyleUser) {
        PlotSymbol(kDay[2], kValue[2]);
        if (style.PlotDWUonRZ1 != 0) dwu(1, 2);
        if (dataLabels_) LabelXY(whole(2), at(2).first, at(2).second, 1);
    }
    line(2, 3);
    line(3, 4);
    line(4, 5);
    PlotSymbol(kDay[5], kValue[5]);
    if (dataLabels_) LabelXY(whole(5), at(5).first, at(5).second, 1);
    int last = 5;
    // Predictions end at point 5; for prediction styles PlotPredictionExample draws the rest.
    if (type != StylePredictions) {
        line(5, 6);
        PlotSymbol(kDay[6], kValue[6]);
        last = 6;
    }
    // Left for PlotMarkToAxis and the legend, which run after this graph. The legend value set at
    // point 1 is replaced by that of the last point.
    lastX_ = kDay[last];
    lastY_ = kValue[last];
    legendValue_ = NumberText(kValue[last]) + valueSuffix_;
    if (style.MarkToAxis != 0) {
        dev_->SetDrawStyle(kDotted);
        dev_->Line(static_cast<float>(lastX_), static_cast<float>(lastY_), data_.plotRight, static_cast<float>(lastY_));
    }
    // Written for the predictions too, though their line ends at point 5.
    if (style.PlotDWUonRZ1 != 0) dwu(5, 6);
    if (endLabel_ || valueOnLast_) {
        const std::string text = endLabel_ && valueOnLast_ ? labelText_ + " (" + legendValue_ + ")"
                                 : endLabel_               ? labelText_
                                                           : legendValue_;
        LabelAtSymbol(text, at(last).first, at(last).second, 2);
    }

    const struct {
        int option, own;
        double level;
    } levels[] = {{9, 62, full}, {10, 63, refill}, {16, 66, data_.pwp}};
    const std::int32_t l = Round(data_.plotLeft);
    const std::int32_t r = Round(data_.plotRight);
    for (const auto& level : levels) {
        // A level shows when the drawn style asks for it or when the level's own style is being
        // edited. SetStyle then loads the level's style, so its own start label flag decides about
        // the text, while style still refers to the drawn one.
        if (style.Option(level.option) == 0 && editor_.CurrentStyle() != level.own) continue;
        if (!styles_.IsValidStyle(level.own)) continue;
        SetStyle(level.own);
        PlotLine(l, Round(level.level), r, Round(level.level));
        if (startLabel_) LabelXY(labelText_, l, Round(level.level), 1);
    }
    const struct {
        int option, own;
        const double* values;
    } limits[] = {{13, 64, upper.data()}, {14, 65, lower.data()}};
    for (const auto& limit : limits) {
        if (style.Option(limit.option) == 0 && editor_.CurrentStyle() != limit.own) continue;
        if (!styles_.IsValidStyle(limit.own)) continue;
        SetStyle(limit.own);
        // Six corners make five segments, each starting where the previous one ended.
        for (int i = 1; i < 6; ++i) {
            PlotLine(Round(x[i - 1]), Round(limit.values[i - 1]), Round(x[i]), Round(limit.values[i]));
        }
        if (startLabel_) LabelXY(labelText_, Round(x[0]), Round(limit.values[0]), 3);
        if (endLabel_) LabelXY(labelText_, Round(x[5]), Round(limit.values[5]), 3);
    }
    PlotRootZoneDeltaTime(s);
}

void PlotExample::PlotRootZoneDeltaTime(int s) {
    if (styles_.Style(s).PlotDeltaTime == 0) return;
    // The spans last 7, 6 and 7 days. The jump at points 3 and 4 falls inside the second and is
    // not counted apart.
    const std::pair<int, int> spans[] = {{1, 2}, {2, 5}, {5, 6}};
    for (const auto& [a, b] : spans) {
        const std::string text = std::to_string(Round(kDay[b] - kDay[a])) + (units_ ? " days" : "");
        LabelXY(text, Round((kDay[a] + kDay[b]) / 2), Round(data_.plotBottom), 8);
    }
}

void PlotExample::PlotAnyLine() {
    const StyleControls& c = editor_.Controls();
    const int current = editor_.CurrentStyle();
    const PlotStyle& style = styles_.Style(current);
    editor_.SetAxisMode(style.WhichAxis);
    const double px[] = {0, kDay[1], kDay[2], kDay[5]};
    // Three readings on days 5, 12 and 18: 250, 232 and 252 - 10 = 242.
    const double py[] = {0, kValue[1], kValue[2], kValue[5] - 10};
    const int kind = c.plotAs;
    const bool drip = kind == 2;
    // Five per cent above the first reading, 262.5, and ten below it, 225; for bars and blocks the
    // minimum becomes 0 in the loop.
    const double maximum = 1.05 * py[1];
    double minimum = 0.9 * py[1];
    const auto map = [&](double v) { return Round(MapToStyleAxis(v)); };
    for (int k = 1; k <= 3; ++k) {
        // A block is labelled with its rate, so its value is divided by the days since the
        // previous point: 232 over 7 days is 33.1. The first point has no span before it and draws
        // no block.
        const double label = drip && k > 1 ? py[k] / (px[k] - px[k - 1]) : py[k];
        double base = 0;
        if (kind == 1 || drip) {
            // On an own band bars stand on the band's foot.
            base = editor_.AxisMode() == 1 || editor_.AxisMode() == 4 ? data_.plotBottom : 0;
            minimum = 0;
        }
        // Overwritten on each round, so the end label and the legend show the last point's value.
        legendValue_ = Format(label, "0.0") + (units_ ? (drip ? " mm/day" : " cm") : "");
        if (kind == 0 && k > 1) {
            PlotLine(Round(px[k - 1]), map(py[k - 1]), Round(px[k]), map(py[k]));
        } else if (kind == 1) {
            PlotLine(Round(px[k]), map(base), Round(px[k]), map(py[k]));
        } else if (drip && k > 1) {
            DrawBox(px[k - 1], MapToStyleAxis(base), px[k], MapToStyleAxis(py[k]));
        }
        if (style.PlotDeltaTime != 0 && k > 1) {
            LabelXY(Format(px[k] - px[k - 1], "0") + (units_ ? " days" : ""), Round((px[k - 1] + px[k]) / 2),
                    map(data_.plotBottom), 4);
        }
        // Blocks begin with the second point, so their start label waits for that round but still
        // stands at the first day.
        if (startLabel_ && k == (drip ? 2 : 1)) LabelXY(labelText_, Round(px[1]), map(py[k]), 6);
        if (!(drip && k == 1)) PlotSymbol(px[k], MapToStyleAxis(py[k]));
        if (dataLabels_) {
            if (drip && k > 1) {
                LabelXY(legendValue_, Round((px[k - 1] + px[k]) / 2), map(py[k]), 8);
            } else if (!drip) {
                LabelXY(legendValue_, Round(px[k]), map(py[k]), 8);
            }
        }
        lastX_ = px[k];
        lastY_ = py[k];
    }
    if (endLabel_ || valueOnLast_) {
        const std::string text = endLabel_ && valueOnLast_ ? labelText_ + "(" + legendValue_ + ")"
                                 : endLabel_               ? labelText_
                                                           : legendValue_;
        LabelXY(text, Round(px[3]), map(py[3]), 2);
    }
    // The lines reach 3 days past the readings on both sides, from day 2 to day 21. Their height
    // goes through the same map as the curve, so they keep their place relative to it on a band.
    const auto limitLine = [&](const char* name, double value) {
        if (startLabel_) LabelXY(name + NumberText(value), Round(px[1] - 3), map(value), 1);
        PlotLine(Round(px[1] - 3), map(value), Round(px[3] + 3), map(value));
    };
    if (style.PlotMaximum != 0) limitLine("Max=", maximum);
    if (style.PlotMinimum != 0) limitLine("Min=", minimum);
}

}  // namespace terva

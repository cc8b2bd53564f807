#include "draw/styles/plot_example.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "base/kernel/errors.h"
#include "base/vb/vb_number.h"
#include "options/graph_options.h"

namespace terva {

namespace {

constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kGrey = 0x808080;
constexpr draw::Rgb kLightGrey = 0xC0C0C0;
constexpr draw::Rgb kOrange = 0x0080FF;  // RGB(255, 128, 0)

constexpr std::array<std::array<float, 2>, 7> kPoints = {
    {{5, 250}, {12, 232}, {15, 225}, {15, 265}, {18, 252}, {25, 230}, {32, 240}}};
constexpr std::array<float, 8> kDepths = {20, 30, 40, 50, 60, 80, 100, 120};
constexpr std::array<std::array<float, 8>, 6> kProfiles = {{{18, 19, 20, 21, 23, 26, 27, 27},
                                                           {22, 23, 24, 25, 26, 27, 28, 28},
                                                           {26, 27, 28, 29, 29, 29, 28, 28},
                                                           {34, 34, 34, 32, 31, 30, 28.5f, 28},
                                                           {39, 37, 35, 33, 32, 30, 29, 28},
                                                           {31, 32, 32, 30, 29, 28, 28, 28}}};

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

void Pen(draw::Device& dev, draw::Rgb colour, int width, int style) {
    dev.SetForeColor(colour);
    dev.SetDrawWidth(static_cast<std::int16_t>(width));
    dev.SetDrawStyle(static_cast<std::int16_t>(style));
}

}  // namespace

ExampleData LoadExampleData(int type) {
    ExampleData d;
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
    if (from1 == from0) return v;
    return to0 + (v - from0) * (to1 - to0) / (from1 - from0);
}

double LinearMap::Original(double v) const {
    if (to1 == to0) return v;
    return from0 + (v - to0) * (from1 - from0) / (to1 - to0);
}

draw::Rgb PlotExample::ExampleStyleColour(int style) const {
    if (!styles_.IsValidStyle(style)) return kGrey;
    const std::int32_t colour = styles_.Style(style).Colour;
    return colour < 0 ? kGrey : colour;
}

void PlotExample::Band(int style, int& top, int& bottom) const {
    const PlotStyle& s = styles_.Style(style);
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
        if (type_ == StyleAxis) {
            rhsStyle_ = style;
        } else if ((type_ == 1 || type_ == 3 || type_ == 4 || type_ == 5 || type_ == 6) && (style < 69 || style > 71)) {
            if (mode == 1) rhsStyle_ = style;
            if (mode == 4) rhsStyle_ = c.axisId.value_or(0);
        }
        if (rhsStyle_ < 1 || !styles_.IsValidStyle(rhsStyle_)) {
            rhsStyle_ = -1;
            return;
        }
        int top = 0;
        int bottom = 0;
        Band(rhsStyle_, top, bottom);
        const PlotStyle& s = styles_.Style(rhsStyle_);
        ownAxis_ = {Val(s.ScaleMin), Val(s.ScaleMax), static_cast<double>(bottom), static_cast<double>(top)};
        percent_ = {Val(s.RelativeMin), Val(s.RelativeMax), static_cast<double>(bottom), static_cast<double>(top)};
    });
}

void PlotExample::SetPen(draw::Device& dev, int style) {
    const PlotStyle& s = styles_.Style(style);
    const int width = std::max(1, Round(s.Width * dev.DpiX() / 72.0));
    Pen(dev, ExampleStyleColour(style), width, s.DrawStyle);
}

void PlotExample::Symbol(draw::Device& dev, int style, float x, float y) {
    const PlotStyle& s = styles_.Style(style);
    const float w = static_cast<float>(std::abs(dev.TextWidth("X"))) / 2.0f;
    const float h = static_cast<float>(std::abs(dev.TextHeight("X"))) / 2.0f;
    const bool filled = s.Symbol > 6;
    dev.SetFillStyle(filled ? 0 : 1);
    dev.SetFillColor(ExampleStyleColour(style));
    Pen(dev, ExampleStyleColour(style), 1, 0);
    const float dy = data_.plotTop > data_.plotBottom ? h : -h;
    dev.LineBox(x - w, y - dy, x + w, y + dy, ExampleStyleColour(style));
    dev.SetFillStyle(1);
}

void PlotExample::PlotAnyLine(draw::Device& dev, int style) {
    const PlotStyle& s = styles_.Style(style);
    SetPen(dev, style);
    const bool bars = s.PlotAs == 1 || s.PlotAs == 2;
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
        float y = kPoints[i][1];
        if (rhsStyle_ > 0 && rhsStyle_ == style) y = static_cast<float>(ownAxis_.Answer((y - 200) / 80.0 * (Val(s.ScaleMax) - Val(s.ScaleMin)) + Val(s.ScaleMin)));
        if (bars) {
            dev.SetFillStyle(0);
            dev.SetFillColor(s.FillColour < 0 ? ExampleStyleColour(style) : s.FillColour);
            dev.LineBox(kPoints[i][0] - 0.8f, data_.plotBottom, kPoints[i][0] + 0.8f, y, ExampleStyleColour(style));
            dev.SetFillStyle(1);
        } else if (s.PlotLines != 0 && i > 0) {
            float y0 = kPoints[i - 1][1];
            if (rhsStyle_ > 0 && rhsStyle_ == style) y0 = static_cast<float>(ownAxis_.Answer((y0 - 200) / 80.0 * (Val(s.ScaleMax) - Val(s.ScaleMin)) + Val(s.ScaleMin)));
            dev.Line(kPoints[i - 1][0], y0, kPoints[i][0], y);
        }
        if (s.PlotSymbols != 0) Symbol(dev, style, kPoints[i][0], y);
    }
    if (s.StartLabel != 0 && !s.Label.empty()) {
        dev.SetForeColor(ExampleStyleColour(style));
        dev.SetCurrentX(kPoints[0][0]);
        dev.SetCurrentY(kPoints[0][1]);
        dev.Print(s.Label);
    }
}

void PlotExample::PlotRootZoneGraph(draw::Device& dev, int style) {
    const PlotStyle& s = styles_.Style(style);
    // Shading between the limits, by the last shading kind chosen.
    if (type_ == StyleRootZone && s.ShadeLimits % 10 != 0) {
        const std::pair<float, float> bands[] = {{data_.plotTop, data_.full}, {data_.full, data_.refill},
                                                 {data_.refill, data_.pwp}, {data_.pwp, data_.plotBottom}};
        const int colours[] = {9, 10, 11, 13};
        for (std::size_t i = 0; i < 4; ++i) {
            dev.SetFillStyle(0);
            dev.SetFillColor(GOptions().Colour(colours[i]));
            Pen(dev, GOptions().Colour(colours[i]), 1, 0);
            dev.LineBox(data_.plotLeft, bands[i].first, data_.plotRight, bands[i].second, GOptions().Colour(colours[i]));
        }
        dev.SetFillStyle(1);
    }
    const std::pair<int, float> limits[] = {{62, data_.full}, {63, data_.refill}, {66, data_.pwp}};
    for (const auto& [limit, level] : limits) {
        if (!styles_.IsValidStyle(limit)) continue;
        SetPen(dev, limit);
        dev.Line(data_.plotLeft, level, data_.plotRight, level);
    }
    PlotAnyLine(dev, style);
}

void PlotExample::PlotDepthExample(draw::Device& dev, int style) {
    SetPen(dev, style);
    const PlotStyle& s = styles_.Style(style);
    for (std::size_t p = 0; p < kProfiles.size(); ++p) {
        for (std::size_t d = 1; d < kDepths.size(); ++d) {
            dev.Line(kProfiles[p][d - 1], kDepths[d - 1], kProfiles[p][d], kDepths[d]);
        }
        if (s.PlotSymbols != 0) {
            for (std::size_t d = 0; d < kDepths.size(); ++d) Symbol(dev, style, kProfiles[p][d], kDepths[d]);
        }
    }
}

void PlotExample::PlotGainExample(draw::Device& dev, int style) {
    const PlotStyle& s = styles_.Style(style);
    dev.SetFillStyle(s.FillStyle == 1 ? 1 : 0);
    dev.SetFillColor(s.FillColour < 0 ? ExampleStyleColour(style) : s.FillColour);
    SetPen(dev, style);
    for (const auto& point : kPoints) {
        dev.LineBox(point[0] - 0.8f, data_.plotBottom, point[0] + 0.8f, data_.plotBottom + (point[1] - 220) / 2,
                    ExampleStyleColour(style));
    }
    dev.SetFillStyle(1);
}

void PlotExample::PlotSoilZonesExample(draw::Device& dev, int style) {
    const PlotStyle& s = styles_.Style(style);
    dev.SetFillStyle(s.FillStyle == 1 ? 1 : 0);
    dev.SetFillColor(s.FillColour < 0 ? ExampleStyleColour(style) : s.FillColour);
    SetPen(dev, style);
    dev.LineBox(data_.plotLeft + 5, data_.plotTop - 10, data_.plotRight - 5, data_.plotBottom + 30, ExampleStyleColour(style));
    dev.SetFillStyle(1);
}

void PlotExample::PlotLegend(draw::Device& dev, int style) {
    const PlotStyle& s = styles_.Style(style);
    if (s.Legend == 0) return;
    SetPen(dev, style);
    dev.Line(data_.labelX - 4, data_.labelY, data_.labelX - 1, data_.labelY);
    dev.SetForeColor(kBlack);
    dev.SetCurrentX(data_.labelX);
    dev.SetCurrentY(data_.labelY + static_cast<float>(dev.TextHeight("X")) / 2);
    dev.Print(s.Label.empty() ? s.Name : s.Label);
}

void PlotExample::PlotLeftAxisTicks(draw::Device& dev) {
    const float w = static_cast<float>(dev.TextWidth("X"));
    Pen(dev, kBlack, 1, 0);
    for (float y = data_.plotBottom; y <= data_.plotTop; y += 10) dev.Line(data_.plotLeft + w, y, data_.plotLeft, y);
}

void PlotExample::PlotDayTicks(draw::Device& dev) {
    if (type_ == StyleAxis || type_ == StyleDepth) return;
    const float h = static_cast<float>(dev.TextHeight("X"));
    Pen(dev, kBlack, 1, 0);
    for (float x = data_.plotLeft; x <= data_.plotRight; x += 7) {
        dev.Line(x, data_.plotBottom, x, data_.plotBottom + 0.6f * std::abs(h));
    }
}

void PlotExample::PlotRHSAxis(draw::Device& dev) {
    Guarded("FGraphStyles:PlotRHSAxis", [&] {
        const int s = rhsStyle_;
        if (s < 1) return;
        int top = 0;
        int bottom = 0;
        Band(s, top, bottom);
        const float T = static_cast<float>(top);
        const float B = static_cast<float>(bottom);
        int step = Round((T - B) / 10.0);
        if (step < 1) step = 2;
        const bool handles = type_ == StyleAxis || (type_ != StyleDepth && editor_.AxisMode() == 1);
        const float w = static_cast<float>(Round(std::abs(dev.TextWidth("X"))));
        const float h = static_cast<float>(Round(std::abs(dev.TextHeight("X"))));
        const float e = static_cast<float>(Round(h / 8));
        const float right = data_.plotRight;
        Pen(dev, kBlack, 1, 0);
        const PlotStyle& axis = styles_.Style(s);
        if (axis.HideAxis == 0) {
            dev.Line(right - 2 * w, T, right, T);
            dev.Line(right, data_.plotTop, right, data_.plotBottom);
            dev.Line(right - 2 * w, B, right, B);
            for (float y = B + static_cast<float>(step); y <= T - static_cast<float>(step); y += static_cast<float>(step)) {
                dev.Line(right - w, y, right, y);
            }
            dev.SetCurrentX(right);
            dev.SetCurrentY(T + h / 2);
            dev.Print(axis.ScaleMax);
            dev.SetCurrentX(right);
            dev.SetCurrentY(B + h / 2);
            dev.Print(axis.ScaleMin);
        }
        const PlotStyle& current = styles_.Style(editor_.CurrentStyle());
        if (current.StartLabel != 0) {
            Pen(dev, ExampleStyleColour(editor_.CurrentStyle()), 1, 0);
        } else {
            Pen(dev, kLightGrey, 1, 2);
        }
        dev.Line(data_.plotLeft, B, right, B);
        if (current.EndLabel != 0) {
            Pen(dev, ExampleStyleColour(editor_.CurrentStyle()), 1, 0);
        } else {
            Pen(dev, kLightGrey, 1, 2);
        }
        dev.Line(data_.plotLeft, T, right, T);
        if (handles) {
            Pen(dev, kBlack, 1, 0);
            dev.SetFillColor(kOrange);
            dev.SetFillStyle(0);
            dev.LineBox(right - w, T + e, right, T - e, kBlack);
            dev.LineBox(right - w, B + e, right, B - e, kBlack);
            dev.SetFillStyle(1);
        }
    });
}

void PlotExample::PlotExampleAxes(draw::Device& dev) {
    if (type_ == StyleAxis) {
        PlotRHSAxis(dev);
    } else if (editor_.AxisMode() == 1 || editor_.AxisMode() == 4) {
        PlotRHSAxis(dev);
    } else {
        PlotLeftAxisTicks(dev);
    }
    PlotDayTicks(dev);
}

void PlotExample::Plot(draw::Device& dev) {
    if (editor_.Loading()) return;
    Guarded("FGraphStyles:PlotExample", [&] {
        const int style = editor_.CurrentStyle();
        type_ = editor_.Controls().type.value_or(1);
        data_ = LoadExampleData(type_);
        ConfigureRHSAxis();
        rhsAxis_ = true;
        dev.SetBackColor(editor_.Controls().pictureBack);
        dev.Clear();
        dev.SetUserScale(data_.cornerLeft, data_.cornerTop, data_.cornerRight, data_.cornerBottom);
        if (!styles_.IsValidStyle(style) || style < 1) return;
        if (type_ == StyleAxis) {
        } else if (type_ == StyleDepth) {
            PlotDepthExample(dev, style);
            rhsAxis_ = false;
        } else if (IsGainStyle(style)) {
            PlotRootZoneGraph(dev, 2);
            PlotGainExample(dev, style);
        } else if (IsPredictionStyle(style) || style == 76) {
            PlotRootZoneGraph(dev, 2);
            PlotAnyLine(dev, style);
        } else if (type_ == StyleMiscellaneous) {
            PlotSoilZonesExample(dev, style);
            rhsAxis_ = false;
        } else if (type_ == StyleRootZone) {
            PlotRootZoneGraph(dev, style);
        } else if (IsLimitLineStyle(style)) {
            PlotRootZoneGraph(dev, 2);
        } else {
            PlotAnyLine(dev, style);
        }
        PlotLegend(dev, style);
        if (rhsAxis_) PlotExampleAxes(dev);
        // The frame last, over everything.
        Pen(dev, kBlack, 1, 0);
        dev.SetFillStyle(1);
        dev.LineBox(data_.plotLeft, data_.plotTop, data_.plotRight, data_.plotBottom, kBlack);
    });
}

void PlotExample::PixelToUser(double px, double py, double widthPx, double heightPx, double& x, double& y) const {
    x = data_.cornerLeft + px / widthPx * (data_.cornerRight - data_.cornerLeft);
    y = data_.cornerTop + py / heightPx * (data_.cornerBottom - data_.cornerTop);
}

bool PlotExample::MouseMove(bool button, double x, double y) {
    return Guarded("FGraphStyles:MouseMove", false, [&] {
        const StyleControls& c = editor_.Controls();
        const double top = Round(percent_.Answer(Val(c.text[8])));
        const double bottom = Round(percent_.Answer(Val(c.text[9])));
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
        if (hotSpot_ == 0) return false;
        editor_.DragBand(hotSpot_, Round(percent_.Original(y)));
        return true;
    });
}

}  // namespace terva

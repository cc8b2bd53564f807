// The canvas's lines, boxes, arrows, symbols and polygons.
#include <cmath>
#include <span>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/hot_spots.h"

namespace terva {

namespace {

// NaN is the one double that is unequal to itself. Methods such as LineXyToXy and PutInPolygon use
// this test to drop a point before DeviceX or DeviceY has to turn it into a pixel.
bool IsNan(double v) { return v != v; }

}  // namespace

// Both tests sit here so that the drawing methods can call this after each shape without checking
// for a tooltip or a hot spot list themselves.
void CCanvas::AddInfoPoint(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int16_t kind, std::int16_t size) {
    if (text.empty() || f_HotSpots == nullptr) return;
    f_HotSpots->AddInfoPoint(text, x1, y1, x2, y2, kind, size);
}

// --- lines and boxes

void CCanvas::LineXyToXy(double x1, double y1, double x2, double y2, const std::string& tooltip,
                         std::int16_t hotZoneSize) {
    // One missing coordinate drops the whole line, and the current position then stays where it
    // was, since only LineXYToXYDev moves it.
    if (IsNan(x1) || IsNan(y1) || IsNan(x2) || IsNan(y2)) return;
    LineXYToXYDev(DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2), tooltip, hotZoneSize);
}

void CCanvas::RuleXyToXy(double x1, double y1, double x2, double y2, const std::string& tooltip) {
    if (IsNan(x1) || IsNan(y1) || IsNan(x2) || IsNan(y2)) return;
    // The ends are converted once, so the stroke and the entry kept in f_Rules hold exactly the
    // same pixels.
    const std::int32_t a = DeviceX(x1), b = DeviceY(y1), c = DeviceX(x2), d = DeviceY(y2);
    // The line is drawn whether or not the list below still has room; the limit affects only what
    // is remembered.
    LineXYToXYDev(a, b, c, d, tooltip, -1);
    // A page of many graphs draws many grids; a runaway one stops being kept.
    if (f_Rules.size() < 4096) f_Rules.push_back({a, b, c, d, std::max<std::int32_t>(1, fi_DrawWidth)});
}

bool CCanvas::GoToXY(double x, double y) { return GotoXYDev(DeviceX(x), DeviceY(y)); }

void CCanvas::CrossAtXY(double x, double y, draw::Rgb colour, std::int16_t size, const std::string& tooltip,
                        std::int16_t hotZoneSize) {
    if (IsNan(x) || IsNan(y)) return;
    CrossAtXYDev(DeviceX(x), DeviceY(y), colour, size, tooltip, hotZoneSize);
}

void CCanvas::ArrowXyToXy(bool bothEnds, double x1, double y1, double x2, double y2, const std::string& tooltip,
                          std::int16_t hotZoneSize) {
    if (IsNan(x1) || IsNan(y1) || IsNan(x2) || IsNan(y2)) return;
    ArrowXyToXyDev(bothEnds, DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2), tooltip, hotZoneSize);
}

void CCanvas::PlotBox(double x1, double y1, double x2, double y2, const std::string& tooltip,
                      std::int16_t hotZoneSize) {
    if (IsNan(x1) || IsNan(y1) || IsNan(x2) || IsNan(y2)) return;
    PlotBoxDev(DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2), tooltip, hotZoneSize);
}

// Strokes one line in device pixels with the pen described by fi_DrawStyle and fi_DrawWidth, then
// registers its tooltip. PrepareStrokePen chooses the route: true means one stroke will do, false
// means the width has to be built from several thin strokes. A failure while drawing leaves no hot
// zone behind.
void CCanvas::LineXYToXYDev(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            const std::string& tooltip, std::int16_t hotZoneSize) {
    // The current position moves to the far end before anything is drawn, so it changes even when
    // the stroke fails.
    fl_CurrentX = x2;
    fl_CurrentY = y2;
    try {
        draw::Device& dc = hDC();
        if (PrepareStrokePen()) {
            if (CreateNewPen()) {
                dc.MoveTo(x1, y1);
                dc.LineTo(x2, y2);
                if (fb_TraceTemp) DebugPictureBox("LineXYtoXYDev()");
            }
        } else {
            // A wide patterned line: parallel one-pixel strokes across the
            // line's minor direction, centred on it.
            std::int32_t dx = 1;
            // dx and dy are the step from one thin stroke to the next. The default steps sideways,
            // which suits a vertical line; a horizontal one steps in y instead.
            std::int32_t dy = 0;
            if (x1 != x2 && (y1 == y2 || (y2 - y1) > (x2 - x1))) {
                dx = 0;
                dy = 1;
            }
            const std::int32_t w = fi_DrawWidth;
            // Starting half a width back centres the bundle. A horizontal line at y = 10 with w =
            // 3 starts at 10 - 3 / 2 = 9 and gives strokes at 9, 10 and 11. An even width leans to
            // the lower side: w = 4 on a vertical line at x = 50 gives 48 to 51.
            std::int32_t ax = x1 - (w * dx) / 2;
            std::int32_t ay = y1 - (w * dy) / 2;
            std::int32_t bx = x2 - (w * dx) / 2;
            std::int32_t by = y2 - (w * dy) / 2;
            for (std::int32_t i = 0; i < w; ++i) {
                dc.MoveTo(ax, ay);
                dc.LineTo(bx, by);
                ax += dx;
                ay += dy;
                bx += dx;
                by += dy;
            }
        }
    } catch (...) {
        ClassError("LineXYToXYDev");
        return;
    }
    AddInfoPoint(tooltip, x1, y1, x2, y2, -1, hotZoneSize);
}

// Moves the current position and tells whether it lies inside the clip rectangle. The move takes
// place either way, so false can mean a point outside the rectangle as well as a device failure.
bool CCanvas::GotoXYDev(std::int32_t x, std::int32_t y) {
    // Cleared first, so that both early returns leave the flag false.
    fb_CurrentInClip = false;
    fl_CurrentX = x;
    fl_CurrentY = y;
    try {
        hDC().MoveTo(x, y);
    } catch (...) {
        ClassError("GotoXYDev");
        return false;
    }
    if (!InClipDev(x, y)) return false;
    fb_CurrentInClip = true;
    return true;
}

void CCanvas::CrossAtXYDev(std::int32_t x, std::int32_t y, draw::Rgb colour, std::int16_t size,
                           const std::string& tooltip, std::int16_t hotZoneSize) {
    // The state is saved because the cross changes the fore colour and fi_DrawWidth. Each path out
    // of this method must call RestoreGraphicState once, or the state stack stays one level too
    // deep.
    SaveGraphicState();
    try {
        Printer().SetForeColor(colour);
        SetDeviceStyle(0);
        fi_DrawWidth = 1;
        // Clamping comes before the arms are added, so x - size and x + size are computed from a
        // bounded centre. The hot zone below uses the clamped centre too.
        x = ClampDevice(x);
        y = ClampDevice(y);
        LineXYToXYDev(x - size, y, x + size, y);
        LineXYToXYDev(x, y - size, x, y + size);
    } catch (...) {
        ClassError("CrossAtXYDev");
        RestoreGraphicState();
        return;
    }
    RestoreGraphicState();
    AddInfoPoint(tooltip, x, y, 0, 0, 1, hotZoneSize);
}

void CCanvas::ArrowXyToXyDev(bool bothEnds, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                             const std::string& tooltip, std::int16_t hotZoneSize) {
    try {
        if (fi_DrawWidths[2] >= 1) SetDeviceWidth(fi_DrawWidths[2]);
    } catch (...) {
        ClassError("ArrowXyToXyDev");
        return;
    }
    // The tooltip belongs to the shaft alone; the heads add no hot zone of their own.
    LineXYToXYDev(x1, y1, x2, y2, tooltip, hotZoneSize);
    ArrowHead(x1, y1, x2, y2);
    if (bothEnds) ArrowHead(x2, y2, x1, y1);
    // The line left the current position at its far end; this puts it back at the start of the
    // arrow.
    GotoXYDev(x1, y1);
}

// Fills a triangle whose tip is at (x2, y2), pointing away from (x1, y1). The point (bx, by) is
// the middle of the base, L back along the shaft, and (px, py) is the unit vector across it. From
// (0, 0) to (100, 0) the base middle is (90, 0) and the corners are (90, -3) and (90, 3).
void CCanvas::ArrowHead(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Single arithmetic: a head 10 pixels long and 3 either side.
    constexpr float L = 10.0F;
    constexpr float W = 0.3F * L;
    const float dx = static_cast<float>(x2 - x1);
    const float dy = static_cast<float>(y2 - y1);
    const float n = std::sqrt(dx * dx + dy * dy);
    // A zero-length arrow has no direction, and the divisions by n below would fail to give one.
    if (n == 0) return;
    const float bx = static_cast<float>(x2) - L * dx / n;
    const float by = static_cast<float>(y2) - L * dy / n;
    const float px = dy / n;
    const float py = -dx / n;
    // Records whether the save was reached. If computing the corners throws, there is no save to
    // undo, and an unconditional restore would pop a state belonging to a caller.
    bool saved = false;
    try {
        const draw::PointI head[4] = {
            {x2, y2},
            {CLng(bx + W * px), CLng(by + W * py)},
            {CLng(bx - W * px), CLng(by - W * py)},
            {x2, y2},
        };
        SaveGraphicState();
        saved = true;
        CPrinter& p = Printer();
        SetDeviceStyle(0);
        // The head is filled with the line's own colour; the fill settings changed here come back
        // with the restore at the end.
        p.SetFillColor(p.ForeColor());
        p.SetFillStyle(0);
        hDC().Polygon(head);
    } catch (...) {
        ClassError("ArrowHead()");
    }
    if (saved) RestoreGraphicState();
}

void CCanvas::PlotBoxDev(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const std::string& tooltip,
                         std::int16_t hotZoneSize) {
    try {
        // A patterned pen wider than a pixel cannot outline a box.
        if (!PrepareStrokePen()) return;
        if (!CreateNewPen()) return;
        hDC().Rectangle(x1, y1, x2, y2);
    } catch (...) {
        ClassError("PlotBoxDev");
        return;
    }
    AddInfoPoint(tooltip, x1, y1, x2, y2, 5, hotZoneSize);
}

// The centre is converted but the radius is already in pixels, so the shape stays round when the
// two axes have different scales. Errors pass to the caller; HighlightPoint catches them.
void CCanvas::PlotCircle(double x, double y, std::int32_t radius) {
    const std::int32_t cx = DeviceX(x);
    const std::int32_t cy = DeviceY(y);
    hDC().Ellipse(cx - radius, cy - radius, cx + radius, cy + radius);
}

// --- symbols

void CCanvas::SetSymbolSize(const Variant& percent) {
    // A percentage becomes a factor: 150 is stored as 1.5.
    fsng_SymbolSize = static_cast<float>(NumberOrZero(percent) / 100);
}

void CCanvas::PlotSymbolXY(std::int16_t symbol, double x, double y, const std::string& tooltip,
                           std::int16_t tooltipSize) {
    if (IsNan(x) || IsNan(y)) return;
    PlotSymbolXYDev(symbol, DeviceX(x), DeviceY(y), tooltip, tooltipSize);
}

// Draws a marker around (x, y) in device pixels. Codes 1 to 6 are outlines and 7 to 12 the same
// shapes filled, so 9 is shape 3, filled. Shapes 1 to 4 are triangles, 5 is a diamond, and the
// remaining codes give a square. The current position ends on the marked point.
void CCanvas::PlotSymbolXYDev(std::int16_t symbol, std::int32_t x, std::int32_t y, const std::string& tooltip,
                              std::int16_t tooltipSize) {
    const std::int32_t s = fl_SymbolSizeD;
    const std::int32_t h = s / 2;
    const std::int32_t t = s / 3;
    // Taking u as the remainder keeps t + u equal to s whatever the rounding. With s = 12, t is 4
    // and u is 8; shape 1 at (100, 100) then has corners (96, 94), (96, 106) and (108, 100), whose
    // average is the marked point itself.
    const std::int32_t u = s - t;
    const bool filled = symbol > 6;
    const int shape = filled ? symbol - 6 : symbol;
    draw::PointI points[4];
    std::size_t count = 3;
    switch (shape) {
        case 1:
            points[0] = {x - t, y - h};
            points[1] = {x - t, y + h};
            points[2] = {x + u, y};
            break;
        case 2:
            points[0] = {x - u, y};
            points[1] = {x + t, y + h};
            points[2] = {x + t, y - h};
            break;
        case 3:
            points[0] = {x - h, y - t};
            points[1] = {x + h, y - t};
            points[2] = {x, y + u};
            break;
        case 4:
            points[0] = {x - h, y + t};
            points[1] = {x + h, y + t};
            points[2] = {x, y - u};
            break;
        case 5:
            points[0] = {x, y - h};
            points[1] = {x - h, y};
            points[2] = {x, y + h};
            points[3] = {x + h, y};
            count = 4;
            break;
        default: {
            // Half the side of the square: s = 12 gives 4.8, rounded to 5, so the square is 10
            // pixels wide.
            const std::int32_t r = CLng(0.4 * s);
            points[0] = {x - r, y - r};
            points[1] = {x - r, y + r};
            points[2] = {x + r, y + r};
            points[3] = {x + r, y - r};
            count = 4;
            break;
        }
    }
    try {
        CPrinter& p = Printer();
        // The settings are read before the first change and put back by hand after drawing,
        // without using a level of the state stack.
        const std::int16_t keptStyle = p.DrawStyle();
        const std::int16_t keptFillStyle = p.FillStyle();
        const draw::Rgb keptFillColour = p.FillColor();
        // This changes the device only. fi_DrawWidth keeps the line width, and the next
        // PrepareStrokePen sends it again.
        if (fi_DrawWidths[3] >= 1) SetDeviceWidth(fi_DrawWidths[3]);
        SetDeviceStyle(0);
        if (filled) {
            if (keptFillStyle != 0) p.SetFillStyle(0);
            p.SetFillColor(p.ForeColor());
        } else if (keptFillStyle != 1) {
            p.SetFillStyle(1);
        }
        hDC().Polygon(std::span<const draw::PointI>(points, count));
        AddInfoPoint(tooltip, x, y, 0, 0, -1, tooltipSize);
        GotoXYDev(x, y);
        if (p.FillStyle() != keptFillStyle) p.SetFillStyle(keptFillStyle);
        if (p.FillColor() != keptFillColour) p.SetFillColor(keptFillColour);
        SetDeviceStyle(keptStyle);
    } catch (...) {
        ClassError("PlotSymbolAtDev");
    }
}

void CCanvas::HighlightPoint(double x, double y, std::int16_t) {
    // The test comes before the save, so this early return needs no restore.
    if (IsNan(x) || IsNan(y) || !InClip(x, y)) return;
    SaveGraphicState();
    try {
        // The farthest tip of a symbol lies about two thirds of its size from the point, so 0.7
        // gives a circle reaching just past it.
        const std::int32_t radius = CLng(fl_SymbolSizeD * 0.7);
        fi_DrawWidth = 1;
        SetFillStyle(1);
        SetFillStyle(0);
        SetDrawStyle(0);
        SetDrawMode(13);
        SetFillColor(0x0000FF);
        SetForeColor(0x0000FF);
        PlotCircle(x, y, radius);
    } catch (...) {
        ClassError("HighlightPoint");
    }
    RestoreGraphicState();
}

// --- polygons

void CCanvas::SetPolygonCount(std::int32_t count) {
    fl_PolygonCount = count;
    if (count >= 0 && static_cast<std::size_t>(count) < ft_Polygon.size())
        ft_Polygon.resize(static_cast<std::size_t>(count));
}

void CCanvas::PutInPolygon(double x, double y) {
    // A missing point is left out, so its two neighbours become joined directly.
    if (IsNan(x) || IsNan(y)) return;
    PutInPolygonDev(DeviceX(x), DeviceY(y));
}

void CCanvas::PutInPolygonDev(std::int32_t x, std::int32_t y) {
    ++fl_PolygonCount;
    // A count set below zero swallows points: from -1, the first point raises it to 0 and is
    // dropped, and the second lands at index 0.
    if (fl_PolygonCount < 1) return;
    const std::size_t index = static_cast<std::size_t>(fl_PolygonCount) - 1;
    // The list keeps its capacity between polygons: no allocation once a
    // graph has drawn its largest shading.
    if (ft_Polygon.size() <= index) ft_Polygon.resize(index + 1);
    ft_Polygon[index] = {x, y};
}

void CCanvas::PlotPolygon() {
    Trace("PlotPolygon():START:PolygonCount=" + std::to_string(fl_PolygonCount), TraceStart);
    if (fl_PolygonCount <= 2) {
        Trace("--no plot because PolygonCount=" + std::to_string(fl_PolygonCount), TraceDetail1);
    } else {
        try {
            // The closing point is counted and stays counted after the call: three points leave
            // fl_PolygonCount at 4. Call SetPolygonCount before collecting the next outline, or
            // its points are added after this one.
            ++fl_PolygonCount;
            const std::size_t count = static_cast<std::size_t>(fl_PolygonCount);
            // The list must grow before the closing copy is written, because the collected points
            // normally fill it exactly.
            if (ft_Polygon.size() < count) ft_Polygon.resize(count);
            ft_Polygon[count - 1] = ft_Polygon[0];
            if (CreateNewPen()) {
                hDC().Polygon(std::span<const draw::PointI>(ft_Polygon.data(), count));
                Trace("--PlotPolygon():ret=1", TraceDetail1);
            }
        } catch (...) {
            ClassError("PlotPolygon");
        }
    }
    Trace("/PlotPolygon():PolygonCount=" + std::to_string(fl_PolygonCount), TraceExit);
}

}  // namespace terva

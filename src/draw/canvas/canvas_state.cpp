// The canvas's drawing state, its state stack, clipping and the margin guides.
#include <array>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/printer_keeper.h"

namespace terva {

namespace {

// Black, blue, green, cyan, red, magenta, dark yellow, light grey, grey.
constexpr std::array<draw::Rgb, 9> FixedColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
};

}  // namespace

// Picks one of the nine fixed colours. r * 8 runs from 0 to just under 8 and is rounded, so the
// index runs from 0 to 8: 0.3 gives 2.4, index 2, green. Black and grey, at the two ends, each
// cover half as wide a range of r as the others.
draw::Rgb CCanvas::RandomColour() {
    double r = f_Random ? f_Random() : 0.0;
    // Written as a negated range test so that NaN is caught too; either way the index stays inside
    // the table.
    if (!(r >= 0.0 && r < 1.0)) r = 0.0;
    return FixedColours[static_cast<std::size_t>(RoundHalfEven(r * 8))];
}

std::int16_t CCanvas::GetDrawWidth(float points) {
    try {
        const std::int16_t width = CInt(Printer().ScaleY(points, draw::ScalePoints, draw::ScalePixels));
        // A thin line must still show: 0.25 points at 96 dots per inch is a third of a pixel,
        // which rounds to 0 and is raised to 1.
        return width <= 0 ? std::int16_t{1} : width;
    } catch (...) {
        ClassError("GetDrawWidth");
        return 0;
    }
}

// Device pen settings are sent only when they change: a graph strokes
// thousands of segments with the same pen.
void CCanvas::SetDeviceWidth(std::int16_t width) {
    CPrinter& p = Printer();
    if (p.DrawWidth() != width) p.SetDrawWidth(width);
}

void CCanvas::SetDeviceStyle(std::int16_t style) {
    CPrinter& p = Printer();
    if (p.DrawStyle() != style) p.SetDrawStyle(style);
}

// Sends the wanted pen, held in fi_DrawStyle and fi_DrawWidth, to the device. Right after
// PrepareStrokePen has returned true it finds both settings in place and sends nothing.
bool CCanvas::CreateNewPen() {
    try {
        SetDeviceStyle(fi_DrawStyle);
        SetDeviceWidth(fi_DrawWidth);
        return true;
    } catch (...) {
        ClassError("CreateNewPen");
        return false;
    }
}

// Sets up the device pen for a stroke and tells whether that pen has the full wanted width. On
// false the device is one pixel wide while fi_DrawWidth keeps the wanted width, from which
// LineXYToXYDev counts its parallel strokes.
bool CCanvas::PrepareStrokePen() {
    bool solid = true;
    if (fi_DrawStyle != 0 && fi_DrawWidth > 1) {
        // A patterned pen exists only one pixel wide.
        SetDeviceWidth(1);
        solid = false;
    } else {
        SetDeviceWidth(fi_DrawWidth);
    }
    SetDeviceStyle(fi_DrawStyle);
    return solid;
}

// Makes one of the four preset widths the current one. Only the field changes; the device gets the
// width when the next pen is prepared. Arrows read preset 2 and symbols preset 3 directly.
void CCanvas::UseDrawWidth(std::int16_t which) {
    if (which < 0 || which > 3) Raise(vberr::Subscript);
    fi_DrawWidth = fi_DrawWidths[static_cast<std::size_t>(which)];
}

void CCanvas::SetDrawWidthPoints(float points) { fi_DrawWidth = GetDrawWidth(points); }

void CCanvas::SetBackColor(draw::Rgb colour) { Printer().SetBackColor(colour); }

void CCanvas::PaintPicture(const draw::Picture& picture, double x, double y, double width, double height) {
    Printer().PaintPicture(picture, DeviceX(x), DeviceY(y), LengthX(width), LengthY(height));
}

draw::Rgb CCanvas::ForeColor() { return Printer().ForeColor(); }

// A negative colour asks for a random one; SetFillColor follows the same rule.
void CCanvas::SetForeColor(draw::Rgb colour) { Printer().SetForeColor(colour < 0 ? RandomColour() : colour); }

void CCanvas::SetBorder(draw::Rgb colour, float widthPoints, std::int16_t style) {
    fl_BorderColour = colour;
    fsng_BorderWidth = widthPoints;
    fi_BorderStyle = style;
}

// Switches to the pen stored by SetBorder, after keeping the current one for RestoreCurrent. There
// is a single set of saved fields, so a second call before RestoreCurrent overwrites the first
// pen.
void CCanvas::UseBorder() {
    fl_SavedColour = Printer().ForeColor();
    fi_SavedStyle = fi_DrawStyle;
    fi_SavedWidth = fi_DrawWidth;
    // A negative border colour leaves the pen as it is. The saving above has still happened, so
    // RestoreCurrent can follow in both cases.
    if (fl_BorderColour >= 0) {
        SetForeColor(fl_BorderColour);
        SetDrawWidthPoints(fsng_BorderWidth);
    }
}

void CCanvas::RestoreCurrent() {
    SetForeColor(fl_SavedColour);
    SetDrawStyle(fi_SavedStyle);
    fi_DrawWidth = fi_SavedWidth;
}

void CCanvas::SetFontName(std::string_view name) { Printer().SetFontName(name); }

void CCanvas::SetFontTransparent(bool transparent) { Printer().SetFontTransparent(transparent); }

void CCanvas::SetPen(std::int16_t style, float widthPoints, draw::Rgb colour) {
    fi_DrawStyle = style;
    SetDrawWidthPoints(widthPoints);
    Printer().SetForeColor(colour);
}

// Styles outside 0 to 6 fall back to 0, the solid line. The device is not touched until a pen is
// prepared.
void CCanvas::SetDrawStyle(std::int16_t style) { fi_DrawStyle = (style >= 0 && style <= 6) ? style : 0; }

void CCanvas::SetDrawMode(std::int16_t mode) { Printer().SetDrawMode(mode); }

void CCanvas::SetFillColor(draw::Rgb colour) { Printer().SetFillColor(colour < 0 ? RandomColour() : colour); }

void CCanvas::SetFillStyle(std::int16_t style) {
    // A negative style means no change.
    if (style < 0) return;
    Printer().SetFillStyle(style);
}

void CCanvas::SetOrientation(std::int16_t orientation) {
    try {
        Printer().SetOrientation(orientation);
    } catch (...) {
        ClassError("SetOrientation");
    }
}

// Pushes the drawing state. The width comes from fi_DrawWidth and the other values from the
// printer. Levels use slots 1 to 10, with fi_StatePointer on the newest and 0 meaning empty. Each
// call needs one RestoreGraphicState, even when nothing could be stored.
void CCanvas::SaveGraphicState() {
    if (fi_StatePointer >= 10) {
        // Counting the excess keeps nested pairs matched. An eleventh save leaves the pointer at
        // 10 and the overflow at 1; the first restore only takes the overflow back to 0, and the
        // second one pops slot 10.
        ++fl_StateOverflow;
        Assert("SaveStatePointer:" + std::to_string(fi_StatePointer + fl_StateOverflow));
        return;
    }
    try {
        CPrinter& p = Printer();
        GraphicState& s = ft_States[static_cast<std::size_t>(fi_StatePointer + 1)];
        s.foreColor = p.ForeColor();
        s.drawWidth = fi_DrawWidth;
        s.drawStyle = p.DrawStyle();
        s.drawMode = p.DrawMode();
        s.fillColor = p.FillColor();
        const std::int16_t fill = p.FillStyle();
        if (fill >= 0 && fill <= 10) s.fillStyle = fill;
        // Advanced last, so a failure while reading the printer does not leave a half-filled slot
        // on the stack.
        ++fi_StatePointer;
    } catch (...) {
        // Nothing pushed: the restore that pairs with it is reported.
        ++fl_StateOverflow;
        ClassError("SaveGraphicState");
    }
}

void CCanvas::RestoreGraphicState() {
    try {
        if (fl_StateOverflow > 0) {
            // Pairs with a save that stored nothing.
            --fl_StateOverflow;
            // Raised only to reach the catch below, which reports it; the drawing state is left as
            // it is.
            Raise(vberr::Subscript);
        }
        // Without a save there is nothing to give back; an all-zero state
        // would leave a black zero-width pen.
        if (fi_StatePointer <= 0) Raise(vberr::Subscript);
        const GraphicState& s = ft_States[static_cast<std::size_t>(fi_StatePointer)];
        // The level is given up before the printer is touched, so a failing setter cannot make the
        // next restore take the same slot again. The reference s still points into the array.
        --fi_StatePointer;
        CPrinter& p = Printer();
        p.SetForeColor(s.foreColor);
        // Only the field is set; the device width follows with the next prepared pen.
        fi_DrawWidth = s.drawWidth;
        SetDeviceStyle(s.drawStyle);
        p.SetFillColor(s.fillColor);
        if (s.fillStyle >= 0 && s.fillStyle <= 10) p.SetFillStyle(s.fillStyle);
    } catch (...) {
        ClassError("RestoreGraphicState");
    }
}

// --- clipping and margins

void CCanvas::DoClipping2(std::int16_t which, std::string_view from) {
    const std::string caller(from);
    Trace("DoClipping2():START:ai_which=" + std::to_string(which) + ":from=" + caller +
              ":fl_ClipSavedDC=" + std::to_string(fl_ClipSavedDC) + ":fh_ClipRegion=" + std::to_string(fh_ClipRegion),
          TraceDetail2);
    try {
        if (which == 3) {
            Trace("ClipToGraph(which=" + std::to_string(which) + "):from=" + caller, TraceDetail2);
            if (fh_ClipRegion != 0) {
                Trace("---but fh_ClipRegion=" + std::to_string(fh_ClipRegion), TraceDetail2);
                fh_ClipRegion = 0;
            }
            // Each side moves one pixel inwards, keeping the frame itself out of the area. Y1 is
            // taken as the larger end: GraphY1 = 400 and GraphY2 = 100 give 399 and 101.
            fl_ClipX1 = fl_GraphX1 + 1;
            fl_ClipX2 = fl_GraphX2 - 1;
            fl_ClipY1 = fl_GraphY1 - 1;
            fl_ClipY2 = fl_GraphY2 + 1;
            // The ends must be in ascending order, as InClipDev compares from low to high; 399 and
            // 101 become 101 and 399.
            if (fl_ClipY1 > fl_ClipY2) std::swap(fl_ClipY1, fl_ClipY2);
            if (fl_ClipX1 > fl_ClipX2) std::swap(fl_ClipX1, fl_ClipX2);
            Trace("--:call CreateRectRgn():fl_ClipX1=" + std::to_string(fl_ClipX1) +
                      ":fl_ClipY1=" + std::to_string(fl_ClipY1) + ":fl_ClipX2=" + std::to_string(fl_ClipX2) +
                      ":fl_ClipY2=" + std::to_string(fl_ClipY2),
                  TraceDetail2);
            fh_ClipRegion = ++fl_ClipRegionsMade;
            hDC().SetClipRect(fl_ClipX1, fl_ClipY1, fl_ClipX2, fl_ClipY2);
        } else if (which == 0) {
            Trace("ClipNone:ai_which=" + std::to_string(which) + ":from=" + caller + ":fl_ClipSavedDC=" +
                      std::to_string(fl_ClipSavedDC) + ":fh_ClipRegion=" + std::to_string(fh_ClipRegion),
                  TraceDetail2);
            hDC().ClearClip();
            Trace("fl_ClipSavedDC=" + std::to_string(fl_ClipSavedDC) + ", so nothing to do", TraceDetail2);
            if (fh_ClipRegion != 0) {
                Trace("fh_ClipRegion=" + std::to_string(fh_ClipRegion) + ", so called DeleteObject():ll_ret=1",
                      TraceDetail2);
                fh_ClipRegion = 0;
            } else {
                Trace("fh_ClipRegion=0, so nothing to do", TraceDetail2);
            }
        }
    } catch (...) {
        ClassError("DoClipping2:" + std::to_string(which));
        return;
    }
    Trace("/DoClipping2():ClipSavedDC=" + std::to_string(fl_ClipSavedDC), TraceDetail2);
}

bool CCanvas::InClip(double, double) const { return true; }

bool CCanvas::InClipDev(std::int32_t x, std::int32_t y) const {
    // All four edges count as inside.
    return fl_ClipX1 <= x && x <= fl_ClipX2 && fl_ClipY1 <= y && y <= fl_ClipY2;
}

// Draws four guide lines across the whole page at the margins. Index 1 of the margin arrays is
// horizontal and index 2 vertical, so fd_MarginLeft[2] is the distance from the top and
// fd_MarginRight[2] the distance from the bottom.
void CCanvas::PlotMargins() {
    try {
        CPrinter& p = Printer();
        const std::int16_t mode = p.ScaleMode();
        // The scale must change before the page edges are read, so that they are in centimetres
        // like the margins. The caller's mode is put back at the end.
        p.SetScaleMode(draw::ScaleCentimetres);
        p.SetForeColor(0);
        // The pen is set on the printer, past fi_DrawWidth and fi_DrawStyle. The next stroke
        // through PrepareStrokePen notices the difference and sends the canvas's pen again.
        p.SetDrawWidth(1);
        p.SetDrawStyle(2);
        const double left = p.ScaleLeft();
        const double top = p.ScaleTop();
        const double width = p.ScaleWidth();
        const double height = p.ScaleHeight();
        auto f = [](double v) { return static_cast<float>(v); };
        double x = left + fd_MarginLeft[1];
        p.PlotLine(f(x), f(top), f(x), f(top + height));
        // Measured back from the right edge: with left 0, width 21 and a margin of 2, the line
        // stands at 19.
        x = left + width - fd_MarginRight[1];
        p.PlotLine(f(x), f(top), f(x), f(top + height));
        double y = top + fd_MarginLeft[2];
        p.PlotLine(f(left), f(y), f(left + width), f(y));
        y = top + height - fd_MarginRight[2];
        p.PlotLine(f(left), f(y), f(left + width), f(y));
        p.SetScaleMode(mode);
    } catch (...) {
        ClassError("PlotMargins");
    }
}

void CCanvas::DebugPolygonBug() {
    // Without a picture box there is nothing to draw on; otherwise the stroke goes straight to
    // that box's device.
    if (f_PictureBox == nullptr) return;
    draw::Device& dev = f_PictureBox->Dev();
    dev.SetDrawStyle(0);
    dev.Line(0, 0, 500, 500);
}

}  // namespace terva

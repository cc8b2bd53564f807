// The canvas's labels, text in rectangles and text measurements.
#include <algorithm>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/split_text.h"
#include "base/vb/vb_number.h"
#include "draw/axes/text_xy.h"
#include "draw/canvas/canvas.h"

namespace terva {

namespace {

// Whether a segment, grown by half its width, reaches into a box.
bool SegmentReaches(double x1, double y1, double x2, double y2, double width, double left, double top, double right,
                    double bottom) {
    // Growing the box by half the width lets a thick line be tested as its bare centre line. With
    // a width of 2, a box from x 4 to 6 is tested from 3 to 7.
    const double half = width / 2;
    left -= half;
    top -= half;
    right += half;
    bottom += half;
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    // Liang-Barsky clipping: t runs from 0 to 1 along the segment, and each box side narrows the
    // stretch t0 to t1 that lies inside. A segment from (0,5) to (10,5) against a grown box from x
    // 3 to 7 and y -1 to 5 gives t0 = 0.3 and t1 = 0.7, so it reaches in.
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side, so there is no crossing to divide by: the segment is either
        // wholly outside it or not limited by it. Lying exactly on the edge (q is 0) counts as
        // reaching.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double v = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, v);
        else
            t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

// Gets the font ready for one label, either by setting the printer object's own font or by
// selecting a made font into the device. Pair each call with RestoreOldFont, on the failing paths
// too. A failure is reported and returned as false, and callers then draw no text.
bool CCanvas::CreateNewFont(float size, float rotation, bool bold) {
    Trace("CreateNewFont():START:size=" + SingleText(size) + ":rotation=" + SingleText(rotation) +
              ":bold=" + TrueFalse(bold),
          TraceDetail3);
    try {
        // The size is a percentage of the canvas font size: 80 with a base of 10 gives 8 points.
        // Zero or less means the base size itself.
        const float points = size > 0 ? size / 100 * fsng_FontSize : fsng_FontSize;
        const std::int16_t mode = FontCreate();
        CPrinter& p = Printer();
        // Mode 1 makes a font just for turned text; a mode other than 0 and 1 makes one for level
        // text as well.
        if (mode == 0 || (mode == 1 && rotation == 0)) {
            p.SetFontSize(points);
            p.SetFontBold(bold);
        } else {
            // Own fonts are always Arial: the font name reaches only the
            // device's own font.
            draw::FontSpec font;
            font.charHeightPx = CLng(p.ScaleY(points, draw::ScalePoints, draw::ScalePixels));
            // The escapement is in tenths of a degree, so a rotation of 90 becomes 900.
            font.escapementTenths = CLng(rotation * 10.0);
            font.weight = bold ? 700 : 400;
            font.face = "Arial";
            hDC().SelectFont(font);
            // Set only once the font is selected, so RestoreOldFont does nothing when the printer
            // object's font was used or the selection threw.
            fb_FontMade = true;
        }
    } catch (...) {
        ClassError("CreateNewFont:relsize=" + SingleText(size) + ":rotaion=" + SingleText(rotation) +
                   ":bold=" + TrueFalse(bold));
        return false;
    }
    Trace("CreateNewFont():EXIT", TraceDetail3);
    return true;
}

// Does nothing unless a made font is selected, so both the normal path and a catch block may call
// it. The size and bold set on the printer object's own font are not put back.
void CCanvas::RestoreOldFont() {
    if (!fb_FontMade) return;
    // Cleared before the restore, so a restore that throws is reported once and not tried again by
    // a later call.
    fb_FontMade = false;
    try {
        hDC().RestoreFont();
    } catch (...) {
        ClassError("RestoreOldFont");
    }
}

void CCanvas::LabelXYInGraph(const std::string& text, double x, double y, std::int16_t orientation, float size,
                             float rotation, bool bold) {
    // The flag carries the request through LabelXY to LabelXYDev, which then shifts the label away
    // from earlier ones and paints paper over rules behind it. Rotated labels ignore it.
    fb_LabelClearOfRules = true;
    LabelXY(text, x, y, orientation, size, rotation, bold);
    fb_LabelClearOfRules = false;
}

void CCanvas::LabelXYInsideGraph(const std::string& text, double x, double y, std::int16_t orientation, float size,
                                 float rotation, bool bold) {
    // Asks LabelXYDev only to keep an unrotated label within the graph's height; it is neither
    // moved off other labels nor patched.
    fb_LabelInsideGraph = true;
    LabelXY(text, x, y, orientation, size, rotation, bold);
    fb_LabelInsideGraph = false;
}

void CCanvas::LabelXY(const std::string& text, double x, double y, std::int16_t orientation, float size, float rotation,
                      bool bold, const std::string& tooltip, bool border) {
    // NaN is the one value unequal to itself, so a missing coordinate drops the label here, before
    // any conversion to pixels. A dropped label leaves no tooltip point either.
    if (x != x || y != y || !InClip(x, y)) return;
    LabelXYDev(text, DeviceX(x), DeviceY(y), orientation, size, rotation, bold, tooltip, border);
}

void CCanvas::PrintTextXY(const CTextXY& item) {
    LabelXY(item.Text(), item.Xp(), item.Yp(), item.Orientation(), item.Size(), static_cast<float>(item.Rotate()),
            item.Bold());
}

// Draws a label of one or more lines at a pixel anchor: measure the lines, place the block by the
// orientation code, adjust it to the graph, then draw border and text. Codes 1 to 8 go clockwise
// from upper right (2 right, 4 below, 6 left, 8 above), and 0 centres the block on the anchor.
void CCanvas::LabelXYDev(const std::string& text, std::int32_t x, std::int32_t y, std::int16_t orientation, float size,
                         float rotation, bool bold, const std::string& tooltip, bool border) {
    Trace("LabelXYDev():text=" + text + " :x=" + std::to_string(x) + " :y=" + std::to_string(y) +
              " :border=" + TrueFalse(border),
          TraceDetail3);
    // Declared outside the drawing block because the tooltip point at the end needs them; they
    // stay 0 when nothing is measured.
    std::int32_t W = 0;
    std::int32_t H = 0;
    if (!text.empty()) {
        try {
            if (CreateNewFont(size, rotation, bold)) {
                draw::Device& dc = hDC();
                if (fb_ShowDebugLines || fb_ShowSelectedItem) CrossAtXYDev(x, y, 0x0000FF, 10);
                double f = 0;
                std::int32_t code = orientation;
                // A negative code means the same side as its positive twin, but moved half a line
                // height further from the anchor.
                if (code < 0) {
                    code = -code;
                    f = 0.5;
                }
                const std::vector<std::string_view> lines = SplitView(text, '\r');
                std::int32_t h = 0;
                std::int32_t widest = 0;
                std::int32_t lastWidth = 0;
                std::int32_t heights = 0;
                for (std::string_view line : lines) {
                    try {
                        const draw::PointI extent = dc.TextExtent(line);
                        // The last measured line sets the line step for the whole block, while the
                        // widest line sets its width.
                        h = extent.y;
                        widest = std::max(widest, extent.x);
                        lastWidth = extent.x;
                        heights += extent.y;
                    } catch (...) {
                        // An unmeasured line adds nothing and is still drawn.
                    }
                }
                const auto n = static_cast<std::int32_t>(lines.size());
                const std::int32_t s = fl_SymbolSizeD;
                const bool rotated = rotation != 0;
                std::int32_t X = 0;
                std::int32_t Y = 0;
                // Level text, with h 20 and a width of 60: code 2 gives X = x - 30 + 30 = x and Y
                // = y - 10, so the text starts at the anchor, centred in height. Code -2 adds a
                // gap of CLng(10 * 0.5) = 5.
                if (!rotated) {
                    W = widest;
                    H = heights;
                    const std::int32_t hh = (h / 2) * n;
                    std::int32_t off = CLng(hh * f);
                    const std::int32_t hw = W / 2;
                    std::int32_t gap = off;
                    // A quarter of the symbol size is added to both distances, so the text clears
                    // a marker drawn at the anchor.
                    if (fb_AllowForSymbol) {
                        off += s / 4;
                        gap += s / 4;
                    }
                    X = x - hw;
                    Y = y - hh;
                    // An unknown code gets no shift, which leaves the block centred on the anchor.
                    if (code > 8) {
                        Assert("Unknown Orientate:" + std::to_string(code));
                    } else {
                        if (code >= 1 && code <= 3) X = X + hw + gap;
                        if (code >= 5 && code <= 7) X = X - hw - gap;
                        if (code == 1 || code == 7 || code == 8) Y = Y - hh - off;
                        if (code >= 3 && code <= 5) Y = Y + hh + off;
                    }
                } else {
                    // Turned text swaps the block's sides: stacked lines make the width and the
                    // widest line the height. The placing suits text that reads upwards, so Y
                    // starts at the lower end, half the last line's width below the anchor.
                    W = heights;
                    H = widest;
                    const std::int32_t hw = h / 2;
                    const std::int32_t gap = 1;
                    const std::int32_t hh = lastWidth / 2;
                    const std::int32_t off = CLng(f * h);
                    X = x - hw;
                    Y = y + hh;
                    if (fb_ShowDebugLines) CrossAtXYDev(X, Y, 0x00FF00, 10);
                    if (code > 8) {
                        Assert("Unknown Orientate:" + std::to_string(code));
                    } else {
                        // The sides turn with the text: code 8, above for level text, is left
                        // here. With h 20, X = x - 10 - 10 - 1 = x - 21.
                        if (code == 1 || code == 7 || code == 8) X = X - hw - gap;
                        if (code >= 3 && code <= 5) X = X + hw + gap;
                        if (code >= 1 && code <= 3) Y = Y - hh - off;
                        if (code >= 5 && code <= 7) Y = Y + hh + off;
                    }
                }
                if (fb_ShowDebugLines) {
                    CPrinter& p = Printer();
                    p.SetDrawWidth(1);
                    p.SetFillStyle(1);
                    dc.Rectangle(X, Y, X + W, Y + H);
                }
                // A request for debug lines serves a single label and then lapses.
                fb_ShowDebugLines = false;
                if (fb_LabelInsideGraph && !rotated) {
                    // Which of the two corners has the smaller y is not assumed, hence min and
                    // max. With limits 100 and 300, a label 20 high at Y 290 moves up to 280.
                    const std::int32_t upper = std::min(fl_GraphLeftD[2], fl_GraphRightD[2]);
                    const std::int32_t lower = std::max(fl_GraphLeftD[2], fl_GraphRightD[2]);
                    // A label taller than the graph is left where it is; std::clamp also requires
                    // its lower bound not to exceed its upper one.
                    if (H <= lower - upper) Y = std::clamp(Y, upper, lower - H);
                }
                if (fb_LabelClearOfRules && !rotated) {
                    // A line's name at its end and a limit's label beside
                    // its line meet where the line ends near the limit.
                    // Inside the graph's height: below its foot it lies on
                    // the time axis's date labels.
                    const std::int32_t upper = std::min(fl_GraphLeftD[2], fl_GraphRightD[2]);
                    const std::int32_t lower = std::max(fl_GraphLeftD[2], fl_GraphRightD[2]);
                    if (H <= lower - upper) Y = std::clamp(Y, upper, lower - H);
                    // A label drawn with a mixing pen is a mark that its
                    // second drawing takes off: it stands where it falls
                    // both times, moved by no label and moving none, on no
                    // patch.
                    const std::int16_t mode = dc.DrawMode();
                    if (mode != 6 && mode != 7 && mode != 10) {
                        // The order matters: the box is recorded after the move, so later labels
                        // avoid the final place, and the patch comes before the text, which it
                        // would otherwise cover.
                        Y = ClearOfLabels(X, Y, W, H);
                        // Past 4096 boxes a label is still moved and patched, but later labels no
                        // longer avoid it.
                        if (f_GraphLabels.Size() < 4096) f_GraphLabels.Add({X, Y, X + W, Y + H});
                        PatchOverRules(dc, X, Y, W, H);
                    }
                }
                if (border) {
                    // The margins follow the line height: h 20 gives 4 pixels at each side and 2
                    // above and below.
                    const std::int32_t bx = CInt(h * 0.2);
                    const std::int32_t by = CInt(h * 0.1);
                    UseBorder();
                    PlotBoxDev(X - bx, Y - by, X + W + bx, Y + H + by);
                    RestoreCurrent();
                }
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const auto step = static_cast<std::int32_t>(i) * h;
                    // Lines of turned text stack to the right, those of level text downwards.
                    if (rotated) {
                        dc.TextOut(X + step, Y, lines[i]);
                    } else {
                        dc.TextOut(X, Y + step, lines[i]);
                    }
                }
                RestoreOldFont();
            }
        } catch (...) {
            // A font the label made must not stay selected.
            RestoreOldFont();
            ClassError("LabelXYDev2()");
            return;
        }
    }
    // Also reached for empty text or when no font could be made, and then the area has no size; a
    // drawing that threw has already returned.
    AddInfoPoint(tooltip, x, y, x + W, y + H, 5, 0);
    Trace("/LabelXYDev():EXIT", TraceDetail3);
}

// Only finds a free top for the box between the graph's upper and lower edges; recording the box
// is left to the caller.
std::int32_t CCanvas::ClearOfLabels(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const {
    const std::int32_t upper = std::min(fl_GraphLeftD[2], fl_GraphRightD[2]);
    const std::int32_t lower = std::max(fl_GraphLeftD[2], fl_GraphRightD[2]);
    return f_GraphLabels.ClearTop(x, y, w, h, upper, lower);
}

// Paints white behind a label only where a recorded rule crosses it, so other labels leave the
// background untouched.
void CCanvas::PatchOverRules(draw::Device& dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // Two points of paper round the ink: closer, the rule reads as running on
    // through the label.
    const std::int32_t pad = std::max<std::int32_t>(3, CLng(dc.ScaleX(2, draw::ScalePoints, draw::ScalePixels)));
    const std::int32_t left = x - pad, top = y - pad, right = x + w + pad, bottom = y + h + pad;
    const bool crossed = std::any_of(f_Rules.begin(), f_Rules.end(), [&](const Rule& r) {
        return SegmentReaches(r.x1, r.y1, r.x2, r.y2, r.width, left, top, right, bottom);
    });
    if (!crossed) return;
    // Fill style and colour are kept and put back by hand, since RestorePen deals with the pen
    // alone.
    const std::int16_t style = dc.FillStyle();
    const draw::Rgb fill = dc.FillColor();
    // The pen matches the fill, so the patch shows no frame.
    dc.SelectPen(draw::PenSpec{0, 1, 0xFFFFFF});
    dc.SetFillStyle(0);
    dc.SetFillColor(0xFFFFFF);
    dc.Rectangle(left, top, right, bottom);
    dc.RestorePen();
    dc.SetFillStyle(style);
    dc.SetFillColor(fill);
}

void CCanvas::DrawTextXY(const std::string& text, double x1, double y1, double x2, double y2, float size, bool bold,
                         std::int16_t alignment) {
    if (x1 != x1 || y1 != y1 || x2 != x2 || y2 != y2) return;
    DrawTextXYDev(text, DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2), size, bold, alignment);
}

// Draws text inside a rectangle, slightly inset from its edges. Each way out after the font is
// made goes through RestoreOldFont.
void CCanvas::DrawTextXYDev(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            float size, bool bold, std::int16_t alignment) {
    try {
        if (!CreateNewFont(size, 0, bold)) return;
        draw::Device& dc = hDC();
        draw::PointI x;
        try {
            x = dc.TextExtent("X");
        } catch (...) {
            RestoreOldFont();
            return;
        }
        std::int32_t px = 2;
        std::int32_t py = 1;
        // Fixed pixel margins would almost vanish at printer resolution, so there they are taken
        // from the size of an "X".
        if (Printer().IsPrinter()) {
            px = x.x / 3;
            py = x.y / 4;
        }
        const draw::RectI inset{x1 + px, y1 + py, x2 - px, y2 - py};
        // Stays in force for alignment 3 and for values not listed.
        int format = 80;
        switch (alignment) {
            case 0: format = 36; break;
            case 1: format = 38; break;
            case 2: format = 37; break;
            case 4: format = 81; break;
            case 5: format = 82; break;
            default: break;
        }
        dc.DrawText(inset, text, format);
        RestoreOldFont();
        // Frames the inset area, not the full rectangle, and leaves the printer object with width
        // 1 and colour 0.
        if (fb_ShowSelectedItem) {
            CPrinter& p = Printer();
            p.SetDrawWidth(1);
            p.SetForeColor(0x0000FF);
            p.SetFillStyle(1);
            dc.Rectangle(inset.left, inset.top, inset.right, inset.bottom);
            p.SetDrawWidth(1);
            p.SetForeColor(0);
        }
    } catch (...) {
        RestoreOldFont();
        ClassError("DrawTextXYDev");
    }
}

// The height of an "X" stands for a line's height, whatever the text.
std::int32_t CCanvas::TextHeightD() { return CLng(Printer().TextHeight("X")); }

double CCanvas::TextHeight() { return TextProblemY(TextHeightD()); }

// The width is rounded to whole pixels before it is converted to problem units.
double CCanvas::TextWidth(std::string_view text) { return TextProblemX(CLng(Printer().TextWidth(text))); }

}  // namespace terva

/*
 * Draws lines, boxes, symbols and texts on the destination that fi_Canvas selects, and records hit
 * objects so that a pointer position can be matched to them later. The setters pass settings to
 * the devices and keep many of them in fields, from which CreateNewPen builds the pen. Page level
 * calls turn centimetres into pixels and hand on to the device level ones. Pen and font calls come
 * in pairs round the drawing, which runs in steps that carry errorReport. Labels can be kept apart
 * from each other, or held back and drawn last on patches of paper colour.
 */
#include "schedule/schedule_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"
#include "formulas/linear.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Some placements below cast
// instead, which cuts the fraction off.
std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

template <typename F>
bool Step(const std::function<bool(std::string_view)>& report, std::string_view procedure, F&& step) {
    return RunStep(report, procedure, std::forward<F>(step));
}

// Breaks a hover text into lines: "Site: North" becomes "Site" and "North" on two lines, with the
// colon and the blank both dropped. A colon without a blank after it, as in "10:30", stays.
std::string LinesAtColonBlank(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':' && i + 1 < text.size() && text[i + 1] == ' ') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// Alignments 0 to 2 give one line; the others wrap words, and an unknown code wraps without
// centring or right alignment.
int DrawTextFormat(int alignment, int verticalPlacement) {
    int format = 0;
    switch (alignment) {
        case 0: format = draw::DtSingleLine; break;
        case 1: format = draw::DtSingleLine | draw::DtRight; break;
        case 2: format = draw::DtSingleLine | draw::DtCenter; break;
        case 4: format = draw::DtExpandTabs | draw::DtWordBreak | draw::DtCenter; break;
        case 5: format = draw::DtExpandTabs | draw::DtWordBreak | draw::DtRight; break;
        default: format = draw::DtExpandTabs | draw::DtWordBreak; break;
    }
    // Vertical placement goes together with the single-line flag, which would undo the word wrap,
    // so wrapped texts drop it and start at the top.
    if (alignment < 0 || alignment > 2) verticalPlacement = 0;
    if (verticalPlacement == 1) format |= draw::DtVCenter | draw::DtSingleLine;
    if (verticalPlacement == 2) format |= draw::DtBottom | draw::DtSingleLine;
    return format;
}

// Both ends count as inside; with low above high the result is false.
bool IsBetween(std::int32_t value, std::int32_t low, std::int32_t high) { return low <= value && value <= high; }

// The left and top edges are inside and the right and bottom ones are not, so a point on the
// border of two adjoining rectangles belongs to one of them.
bool PointInRect(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t right,
                 std::int32_t bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

// Slot 0 is never handed out, because HitObjectCount is raised before it is used as an index;
// these 11 slots therefore hold objects 1 to 10.
ScheduleCanvas::ScheduleCanvas() { HitObjects.resize(11); }

// Null stands both for an index out of range and for a destination that has no device, so callers
// need a single test.
draw::Device* ScheduleCanvas::DeviceAt(int destination) const {
    if (destination < 0 || destination >= static_cast<int>(devices_.size())) return nullptr;
    return devices_[static_cast<std::size_t>(destination)];
}

// For work that needs exactly one device. It raises InvalidCall where ForTargets would skip, so
// the drawing methods call it inside a step.
draw::Device& ScheduleCanvas::Destination() {
    draw::Device* device = DeviceAt(fi_Canvas);
    if (!device) Raise(vberr::InvalidCall, "No drawing destination " + std::to_string(fi_Canvas));
    return *device;
}

template <typename F>
void ScheduleCanvas::ForTargets(F&& apply) {
    // A destination in range gets the setting alone, and if it has no device nothing happens. A
    // value outside the range, such as -1, sends the setting to each pane that has a device.
    if (fi_Canvas >= 0 && fi_Canvas <= kPrinterCanvas) {
        if (draw::Device* device = DeviceAt(fi_Canvas)) apply(*device);
        return;
    }
    for (int pane = 0; pane < kPaneCount; ++pane) {
        if (draw::Device* device = DeviceAt(pane)) apply(*device);
    }
}

// False as well when no errorReport is set.
bool ScheduleCanvas::Failed(std::string_view procedure) { return errorReport && errorReport(procedure); }

// --- Draw settings ------------------------------------------------------------

void ScheduleCanvas::SetScaleMode(std::int16_t mode) {
    ForTargets([&](draw::Device& d) { d.SetScaleMode(mode); });
}
void ScheduleCanvas::SetFillStyle(std::int16_t style) {
    ForTargets([&](draw::Device& d) { d.SetFillStyle(style); });
    fi_FillStyle = style;
}
void ScheduleCanvas::SetForeColor(draw::Rgb colour) {
    ForTargets([&](draw::Device& d) { d.SetForeColor(colour); });
    // CreateNewPen takes the line colour from this field and not from the device, so the two must
    // change together.
    fl_ForeColor = colour;
}
void ScheduleCanvas::SetFillColor(draw::Rgb colour) {
    ForTargets([&](draw::Device& d) { d.SetFillColor(colour); });
    fl_FillColor = colour;
}
void ScheduleCanvas::SetDrawStyle(std::int16_t style) {
    ForTargets([&](draw::Device& d) { d.SetDrawStyle(style); });
    fi_DrawStyle = style;
}
void ScheduleCanvas::SetDrawMode(std::int16_t mode) {
    ForTargets([&](draw::Device& d) { d.SetDrawMode(mode); });
}
void ScheduleCanvas::SetDrawWidth(std::int16_t width) {
    // Zero and negative widths leave both the devices and the kept width as they were.
    if (width <= 0) return;
    ForTargets([&](draw::Device& d) { d.SetDrawWidth(width); });
    fi_DrawWidth = width;
}
void ScheduleCanvas::SetDrawWidthPoints(float points) {
    // At 96 dots per inch, 0.8 points are 1.07 pixels and give 1. Thinner lines are raised to 1,
    // because SetDrawWidth ignores 0, and the upper bound keeps the cast to 16 bits from
    // overflowing.
    const std::int32_t px = Nearest(ScaleYDev(points, draw::ScalePoints, draw::ScalePixels));
    SetDrawWidth(static_cast<std::int16_t>(px < 1 ? 1 : std::min<std::int32_t>(px, 32767)));
}
void ScheduleCanvas::SetFontSizeBold(float size, bool bold) {
    ForTargets([&](draw::Device& d) {
        d.SetFontSize(size);
        d.SetFontBold(bold);
    });
    // The size actually set, which may be a percentage of the base; fn_BaseFontSize stays as it
    // is, so that percentages do not build on each other.
    fn_FontSize = size;
}
void ScheduleCanvas::SetFontTransparent(bool transparent) {
    // The panes are left out: the setting reaches a device only while the preview page or the
    // printer is the destination.
    if (fi_Canvas != kPreviewPage && fi_Canvas != kPrinterCanvas) return;
    ForTargets([&](draw::Device& d) { d.SetFontTransparent(transparent); });
}
void ScheduleCanvas::SetCanvasDefaults() {
    SetFillStyle(0);
    SetForeColor(0);
    SetFillColor(0xFFFFFF);
    SetDrawStyle(0);
    SetDrawMode(13);
    // Points are converted by a device, so the destination or pane 0 must have one by now;
    // otherwise ScaleYDev raises and the defaults below are not reached.
    SetDrawWidthPoints(0.8F);
    SetFontTransparent(true);
    SetScaleMode(draw::ScalePixels);
    fn_BaseFontSize = 8;
}
// There is one set of saved values and no stack: a second save before the restore overwrites the
// first, so these pairs must not be nested.
void ScheduleCanvas::SaveDrawSettings() {
    savedDrawWidth_ = fi_DrawWidth;
    savedForeColor_ = fl_ForeColor;
    savedFillColor_ = fl_FillColor;
    savedDrawStyle_ = fi_DrawStyle;
    savedFillStyle_ = fi_FillStyle;
}
void ScheduleCanvas::RestoreDrawSettings() {
    fi_DrawWidth = savedDrawWidth_;
    fl_ForeColor = savedForeColor_;
    fl_FillColor = savedFillColor_;
    fi_DrawStyle = savedDrawStyle_;
    fi_FillStyle = savedFillStyle_;
}
void ScheduleCanvas::RefreshPanes() {
    for (int pane = 0; pane < kPaneCount; ++pane) {
        if (draw::Device* device = DeviceAt(pane)) device->Refresh();
    }
}

// --- Device level -------------------------------------------------------------

float ScheduleCanvas::ScaleXDev(float value, std::int16_t from, std::int16_t to) {
    // Unlike ScaleYDev this has no fallback to pane 0: horizontal measures need a valid single
    // destination.
    return Destination().ScaleX(value, from, to);
}
float ScheduleCanvas::ScaleYDev(float value, std::int16_t from, std::int16_t to) {
    draw::Device* device = DeviceAt(fi_Canvas);
    // The setters may work on every pane at once: they measure on pane 0.
    if (!device) device = DeviceAt(0);
    if (!device) Raise(vberr::InvalidCall, "No drawing destination " + std::to_string(fi_Canvas));
    return device->ScaleY(value, from, to);
}
std::int32_t ScheduleCanvas::CmToPixelsX(float cm) {
    return Nearest(ScaleXDev(cm, draw::ScaleCentimetres, draw::ScalePixels));
}
// One pixel more than the measured extent.
std::int32_t ScheduleCanvas::MyTextWidth(std::string_view text) { return Destination().TextExtent(text).x + 1; }
std::int32_t ScheduleCanvas::MyTextHeight(std::string_view text) {
    std::int32_t height = 0;
    // An empty text is measured as a blank, so that an empty line still has the height of a line.
    // If the measuring fails, the height stays 0.
    Step(errorReport, "MyTextHeight:" + std::string(text),
         [&] { height = Destination().TextExtent(text.empty() ? std::string_view(" ") : text).y; });
    return height;
}

// Selects a pen made from the current fields, so style, width and colour must be set before the
// call. When it succeeds, RestoreOldPen must follow the drawing, both to give the pen back and,
// for a geometric pen, to make the lines appear at all.
bool ScheduleCanvas::CreateNewPen() {
    return Step(errorReport, "CreateNewPen", [&] {
        draw::Device& d = Destination();
        // Remembered so that RestoreOldPen works on the device that got the pen, even if fi_Canvas
        // has changed in between.
        penDevice_ = &d;
        draw::PenSpec pen;
        pen.style = fi_DrawStyle;
        pen.widthPx = fi_DrawWidth;
        pen.colour = fl_ForeColor;
        // An end cap other than 0 switches to a geometric pen, the only case in which the join and
        // the brush style are used.
        if (fl_PenEndCap != 0) {
            pen.geometric = true;
            pen.endCap = fl_PenEndCap;
            pen.join = fl_PenJoin;
            pen.brushStyle = fl_BrushStyle;
        }
        d.SelectPen(pen);
        penSelected_ = true;
        if (pen.geometric) {
            // What is drawn from here on is collected in a path and becomes visible when
            // RestoreOldPen strokes it.
            d.BeginPath();
            pathOpen_ = true;
        }
    });
}

// The order matters: the path is closed, then stroked while the pen is still selected, and only
// then is the pen given back. Without a pen selected earlier it does nothing.
void ScheduleCanvas::RestoreOldPen() {
    if (!penDevice_) return;
    draw::Device& d = *penDevice_;
    if (pathOpen_) {
        // Cleared before the calls, as is penSelected_ below, so that a failure in one of them is
        // not repeated by the next RestoreOldPen.
        pathOpen_ = false;
        if (!Step(errorReport, "EndPath", [&] { d.EndPath(); })) {
        }
        Step(errorReport, "RestoreOldPen", [&] { d.StrokePath(); });
    }
    if (penSelected_) {
        penSelected_ = false;
        Step(errorReport, "Deleting pen", [&] { d.RestorePen(); });
    }
}

bool ScheduleCanvas::CreateFont(float percent, float, bool bold) {
    return Step(errorReport, "CreateFont", [&] {
        // A percentage of the base size: 150 with a base of 8 gives 12. Zero or less means the
        // base size itself. The unnamed second argument has no effect.
        const float size = percent > 0 ? percent / 100.0F * fn_BaseFontSize : fn_BaseFontSize;
        SetFontSizeBold(size, bold);
    });
}

void ScheduleCanvas::RestoreOldFont() {
    // Fonts are the destination's own; there is nothing to release.
}

void ScheduleCanvas::PlotLineDev(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                 std::string_view text, std::int16_t dragKind, std::int16_t hitWidth) {
    // Without a pen neither the line nor its hit object is made.
    if (!CreateNewPen()) return;
    Step(errorReport, "PlotLineDev", [&] {
        penDevice_->MoveTo(x1, y1);
        penDevice_->LineTo(x2, y2);
    });
    RestoreOldPen();
    if (text.empty()) return;
    // A line with a text becomes something to drag when it has a drag kind, and otherwise
    // something to hover over. The shape -99 is no real shape; it lets AddInfoPoint choose one
    // from the coordinates.
    if (dragKind > 0) {
        AddDragObject(text, dragKind, hitWidth, x1, y1, x2, y2);
    } else {
        AddInfoPoint(text, hitWidth, x1, y1, x2, y2, -99);
    }
}

void ScheduleCanvas::PlotBoxDev(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                std::string_view text) {
    if (CreateNewPen()) {
        Step(errorReport, "PlotBoxDev", [&] { penDevice_->Rectangle(left, top, right, bottom); });
        RestoreOldPen();
    }
    if (fb_DebugTrace) RefreshPanes();
    // Boxes answer to the pointer on screen output alone, and only when they carry a text.
    if (fi_Destination == kOutputScreen && !text.empty())
        AddInfoPoint(text, 1, left, top, right, bottom, kHitRectangle);
}

// Draws a closed symbol round a point. An unknown kind leaves the list of points empty and draws
// nothing. The fill is whatever the device has at the time, so callers choose it beforehand.
void ScheduleCanvas::PlotSymbolXYToXYDev(std::int32_t x, std::int32_t y, std::int32_t size, std::int16_t kind) {
    const std::int16_t keptStyle = fi_DrawStyle;
    const draw::Rgb keptFore = fl_ForeColor;
    // The fields are enough here, since CreateNewPen reads style and colour from them; the
    // devices' own settings are not touched and need no restoring.
    fi_DrawStyle = 0;
    fl_ForeColor = 0;
    // Whole-number division: a size of 5 gives 2, so the square of kind 99 runs from x - 2 to x +
    // 2.
    const std::int32_t h = size / 2;
    const std::int32_t a = Nearest(x - 0.33 * size);
    const std::int32_t u = Nearest(y + 0.33 * size);
    const std::int32_t d = Nearest(y - 0.33 * size);
    std::vector<draw::PointI> points;
    switch (kind) {
        case 1:
        case 99: points = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}}; break;
        case 2: points = {{x, y - h}, {x + h, y}, {x, y + h}, {x - h, y}}; break;
        case 3: points = {{x - h, u}, {x, u - h}, {x + h, u}}; break;
        case 4: points = {{x - h, d}, {x + h, d}, {x, d + size}}; break;
        case 5: points = {{a, y - h}, {a + size, y}, {a, y + h}}; break;
        case 6: points = {{a, y - h}, {a, y + h}, {a - h, y}}; break;
        default: break;
    }
    if (!points.empty() && CreateNewPen()) {
        // The first point is repeated at the end to close the outline.
        points.push_back(points.front());
        Step(errorReport, "PlotSymbolXYToXYDev", [&] { penDevice_->Polygon(points); });
        RestoreOldPen();
    }
    fi_DrawStyle = keptStyle;
    fl_ForeColor = keptFore;
}

// The sign of the kind carries the size: 2 draws a diamond at SymbolSize and -2 the same diamond
// at half of it. Kind 99 has a fixed size of 5, whatever SymbolSize is.
void ScheduleCanvas::PlotSymbolAtXYDev(std::int32_t x, std::int32_t y, std::int16_t kind) {
    if (kind == 99) {
        PlotSymbolXYToXYDev(x, y, 5, kind);
    } else if (kind < 0) {
        PlotSymbolXYToXYDev(x, y, SymbolSize / 2, static_cast<std::int16_t>(-kind));
    } else {
        PlotSymbolXYToXYDev(x, y, SymbolSize, kind);
    }
}

void ScheduleCanvas::PlotMarker(std::int32_t x, std::int32_t y) {
    SaveDrawSettings();
    SetForeColor(0);
    SetDrawStyle(0);
    SetFillColor(255);
    SetFillStyle(0);
    PlotSymbolAtXYDev(x, y, 99);
    RestoreDrawSettings();
}

void ScheduleCanvas::PlotCriticalDateSymbolDev(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int16_t keptStyle = fi_DrawStyle;
    const draw::Rgb keptFore = fl_ForeColor;
    SetDrawStyle(0);
    SetForeColor(0);
    SetFillColor(255);
    if (CreateNewPen()) {
        // A triangle with its base on y2 and its tip at y1 halfway between x1 and x2. The sum is
        // taken in double, so it cannot overflow 32 bits.
        const std::vector<draw::PointI> points = {
            {x1, y2}, {Nearest((static_cast<double>(x1) + x2) / 2), y1}, {x2, y2}, {x1, y2}};
        Step(errorReport, "PlotCriticalDateSymbolDev", [&] { penDevice_->Polygon(points); });
        RestoreOldPen();
    }
    SetDrawStyle(keptStyle);
    SetForeColor(keptFore);
}

// Starts a fresh round: labels and obstacles from an earlier one are forgotten. Obstacles must be
// added after this call, because before it they are ignored or cleared.
void ScheduleCanvas::KeepLabelsApart(const draw::RectI& room) {
    keepApart_ = true;
    labelRoom_ = room;
    labelsPlaced_.clear();
    labelObstacles_.clear();
}

void ScheduleCanvas::StopKeepingLabelsApart() {
    keepApart_ = false;
    labelsPlaced_.clear();
    labelObstacles_.clear();
}

void ScheduleCanvas::AddLabelObstacle(const draw::RectI& box) {
    if (keepApart_) labelObstacles_.push_back(box);
}

namespace {

// Texts that touch by a pixel are apart.
bool Overlap(const draw::RectI& a, const draw::RectI& b) {
    // Spans 90 to 100 and 99 to 120 share 1 and stay apart; 90 to 100 and 98 to 120 share 2 and
    // overlap, provided the heights do so too.
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 1 &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 1;
}

// The paper a held text's patch keeps round it: two points.
std::int32_t PatchMargin(draw::Device& d) {
    // At 96 dots per inch two points are 2.67 pixels and give 3; at 600 they are 16.67 and give
    // 17. It never falls below 3.
    return std::max(3, Nearest(d.ScaleX(2, draw::ScalePoints, draw::ScalePixels)));
}

}  // namespace

// Finds the top left corner for a text placed about a point. Code 0 centres it there; 1 to 8 go
// round clockwise from the upper right, with 2 at the right, 4 below, 6 at the left and 8 above. A
// text of 40 by 12 at (100, 50) starts at (80, 38) with code 8 and at (100, 38) with code 1.
draw::PointI ScheduleCanvas::TextPlace(draw::Device& d, std::string_view text, std::int32_t x, std::int32_t y,
                                       std::int16_t alignment) {
    std::int32_t gapX = 0, gapY = 0;
    int code = alignment;
    // A negative code is the same place with an offset of half the size of an "X". With an "X" of
    // 8 by 12, code -1 moves the start from (100, 38) to (104, 32) in the example above.
    if (code < 0) {
        code = -code;
        gapY = Nearest(d.TextExtent("X").y / 2.0);
        gapX = Nearest(d.TextExtent("X").x / 2.0);
    }
    const draw::PointI size = d.TextExtent(text);
    const double w = size.x, t = size.y;
    std::int32_t px = x, py = y;
    switch (code) {
        case 0:
            px = Nearest(x - w / 2);
            py = Nearest(y - t / 2);
            break;
        case 1:
            px = x + gapX;
            py = static_cast<std::int32_t>(y - t - gapY);
            break;
        case 2:
            px = x + gapX;
            py = Nearest(y - t / 2);
            break;
        case 3:
            px = x + gapX;
            py = y - gapY;
            break;
        case 4:
            px = Nearest(x - w / 2);
            py = y - gapY;
            break;
        case 5:
            px = static_cast<std::int32_t>(x - w - gapX);
            py = y - gapY;
            break;
        case 6:
            px = static_cast<std::int32_t>(x - w - gapX);
            py = Nearest(y - t / 2);
            break;
        case 7:
            px = static_cast<std::int32_t>(x - w - gapX);
            py = static_cast<std::int32_t>(y - t - gapY);
            break;
        case 8:
            px = Nearest(x - w / 2);
            py = static_cast<std::int32_t>(y - t - gapY);
            break;
        // An unknown code leaves the top left corner on the point itself.
        default: break;
    }
    return {px, py};
}

// Gives the area to be painted in paper colour behind a held label: the text's box with a margin
// on each side, cut back where an obstacle begins.
draw::RectI ScheduleCanvas::PatchAt(draw::Device& d, std::string_view text, std::int32_t px, std::int32_t py) const {
    const draw::PointI size = d.TextExtent(text);
    const draw::RectI box{px, py, px + size.x, py + size.y};
    const std::int32_t pad = PatchMargin(d);
    draw::RectI patch{box.left - pad, box.top - pad, box.right + pad, box.bottom + pad};
    // It stops at an obstacle beside the text: a patch over a bar's edge
    // would make the bar look shorter or narrower than it is.
    if (!keepApart_) return patch;
    for (const draw::RectI& o : labelObstacles_) {
        // An obstacle that does not reach into the patch, or merely meets its edge, needs no cut.
        if (std::min(patch.right, o.right) <= std::max(patch.left, o.left) ||
            std::min(patch.bottom, o.bottom) <= std::max(patch.top, o.top))
            continue;
        // The first side that fits is cut, so an obstacle off a corner shortens one side only. The
        // allowance of 1 matches Overlap, which lets a label share one pixel with an obstacle. A
        // box ending at 50 with a margin of 3 has a patch down to 53; a bar starting at 51 cuts it
        // to 51.
        if (o.top >= box.bottom - 1)
            patch.bottom = std::min(patch.bottom, o.top);
        else if (o.bottom <= box.top + 1)
            patch.top = std::max(patch.top, o.bottom);
        else if (o.left >= box.right - 1)
            patch.right = std::min(patch.right, o.left);
        else if (o.right <= box.left + 1)
            patch.left = std::max(patch.left, o.right);
    }
    return patch;
}

// An early test for a label above its point, made before its real text is measured. True means
// that the label cannot be placed; false means only that the full test in PlotTextAtXYDev must
// decide. The width given must not exceed the text's real width, or labels that would fit are
// refused.
bool ScheduleCanvas::LiesOnLabelOrObstacle(draw::Device& d, std::int32_t x, std::int32_t y, std::int32_t width) const {
    const draw::RectI& room = labelRoom_;
    // Zero, the case of no known least width, and a width larger than the room leave the answer to
    // the full test. This also keeps the bounds of the clamp below in order.
    if (width <= 0 || width > room.right - room.left) return false;
    // A one-line text's height is the font's, whatever the text. A box
    // narrower than the text, placed and moved into the room as the text
    // would be, lies wholly inside the text's own box.
    const std::int32_t height = d.TextExtent("0").y;
    if (height > room.bottom - room.top) return false;
    // The same placing as alignment 8 in TextPlace, which is why the caller asks only for that
    // alignment.
    const std::int32_t px = std::clamp(Nearest(x - width / 2.0), room.left, room.right - width);
    const std::int32_t py = std::clamp(y - height, room.top, room.bottom - height);
    const draw::RectI box{px, py, px + width, py + height};
    for (const draw::RectI& other : labelsPlaced_)
        if (Overlap(box, other)) return true;
    for (const draw::RectI& other : labelObstacles_)
        if (Overlap(box, other)) return true;
    return false;
}

// From here on PlotTextAtXYDev places labels but stores them instead of writing them, until
// DrawHeldLabels is called. Labels still held from before are dropped.
void ScheduleCanvas::HoldLabels() {
    holdingLabels_ = true;
    heldLabels_.clear();
}

void ScheduleCanvas::DrawHeldLabels() {
    holdingLabels_ = false;
    std::vector<HeldLabel> labels;
    // The list is taken over before any drawing, so the held labels are gone from the canvas even
    // if some of them fail to draw.
    labels.swap(heldLabels_);
    const float keptSize = fn_BaseFontSize;
    const std::int16_t keptCanvas = fi_Canvas;
    const draw::Rgb keptFore = fl_ForeColor;
    // Every patch before any text: a patch laid after a text close beside
    // it would cut into that text's ink.
    for (const bool patches : {true, false}) {
        for (const HeldLabel& l : labels) {
            // CreateFont works from the base size, so the label's own size is put there and 100
            // percent asked for.
            fn_BaseFontSize = l.fontSize;
            // Must come before the colour and the font, because their setters send to the
            // destination that is current.
            fi_Canvas = l.canvas;
            if (!patches) SetForeColor(l.colour);
            // A label whose font cannot be set is passed over in this round; the other labels go
            // on.
            if (!CreateFont(100, 0, false)) continue;
            bool written = false;
            Step(errorReport, "DrawHeldLabels", [&] {
                draw::Device& d = Destination();
                if (!patches) {
                    d.TextOut(l.x, l.y, l.text);
                    written = true;
                    return;
                }
                // In the picture's or page's own paper colour.
                const draw::Rgb paper = d.BackColor();
                const std::int16_t style = d.FillStyle();
                const draw::Rgb fill = d.FillColor();
                // The outline is in paper colour too, so the patch has no visible border.
                d.SelectPen(draw::PenSpec{0, 1, paper});
                d.SetFillStyle(0);
                d.SetFillColor(paper);
                d.Rectangle(l.patch.left, l.patch.top, l.patch.right, l.patch.bottom);
                d.RestorePen();
                // The device's fill is put back directly, without the setters, because the
                // canvas's own fields were not changed for the patch.
                d.SetFillStyle(style);
                d.SetFillColor(fill);
            });
            RestoreOldFont();
            // The hover text is added in the second round, after the text was written, so that a
            // label that failed leaves no hit object. fi_Canvas is still the label's own here, and
            // AddObject stores it as the pane.
            if (written && !l.info.empty()) AddInfoPoint(l.info, 4, l.x, l.y, 0, 0, -99);
        }
    }
    if (fb_DebugTrace) RefreshPanes();
    fn_BaseFontSize = keptSize;
    // The canvas goes back before the colour, so that the colour reaches the caller's destination
    // and not that of the last label.
    fi_Canvas = keptCanvas;
    SetForeColor(keptFore);
}

// Writes or holds one text at a point. True means that it got a place, even if it is only held so
// far; false means that it did not fit, lay on something, or that a step failed before it was
// placed.
bool ScheduleCanvas::PlotTextAtXYDev(std::string_view text, std::int32_t x, std::int32_t y, draw::Rgb colour,
                                     std::int16_t alignment, const std::string& info, std::int32_t leastWidth) {
    const draw::Rgb kept = fl_ForeColor;
    SetForeColor(colour);
    std::int32_t px = x, py = y;
    bool placed = false, drawn = false;
    if (CreateFont(100, 0, false)) {
        Step(errorReport, "PlotTextAtXYDev", [&] {
            draw::Device& d = Destination();
            // Spares measuring and placing a text that is certain to be refused.
            if (keepApart_ && alignment == 8 && LiesOnLabelOrObstacle(d, x, y, leastWidth)) return;
            const draw::PointI at = TextPlace(d, text, x, y, alignment);
            px = at.x;
            py = at.y;
            if (keepApart_) {
                const draw::PointI size = d.TextExtent(text);
                const draw::RectI& room = labelRoom_;
                const std::int32_t width = size.x, height = size.y;
                // Dated wholly before or after the room it has no place in
                // it; a label too large for the room would be cut wherever.
                if (px + width <= room.left || px >= room.right || width > room.right - room.left ||
                    height > room.bottom - room.top) {
                    return;
                }
                // The test above has made sure that the text is no larger than the room;
                // std::clamp needs its lower bound not above its upper one. A label partly outside
                // is moved in: with a room from 0 to 200, a text 40 wide at 180 goes to 160.
                px = std::clamp(px, room.left, room.right - width);
                py = std::clamp(py, room.top, room.bottom - height);
                const draw::RectI box{px, py, px + width, py + height};
                // Labels placed earlier win: a later one that meets them is left out and not moved
                // elsewhere.
                for (const draw::RectI& other : labelsPlaced_)
                    if (Overlap(box, other)) return;
                for (const draw::RectI& other : labelObstacles_)
                    if (Overlap(box, other)) return;
                labelsPlaced_.push_back(box);
            }
            placed = true;
            if (holdingLabels_) {
                // Everything that may have changed by the time of drawing is stored with the
                // label: colour, base size and destination. The patch is computed now, while the
                // obstacles are still known, since StopKeepingLabelsApart clears them.
                heldLabels_.push_back(
                    {std::string(text), info, px, py, colour, fn_BaseFontSize, fi_Canvas, PatchAt(d, text, px, py)});
                return;
            }
            d.TextOut(px, py, text);
            drawn = true;
        });
        RestoreOldFont();
        if (fb_DebugTrace) RefreshPanes();
    }
    // A held label is not yet drawn and gets its hover text in DrawHeldLabels instead.
    if (drawn && !info.empty()) AddInfoPoint(info, 4, px, py, 0, 0, -99);
    SetForeColor(kept);
    return placed;
}

void ScheduleCanvas::DrawTextXYDev(std::string_view text, std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom, float percent, draw::Rgb colour, bool bold,
                                   std::int16_t alignment, std::int16_t verticalPlacement, bool boxed,
                                   const std::string& info, std::int16_t hitWidth, std::int16_t dragKind) {
    const draw::Rgb kept = fl_ForeColor;
    SetForeColor(colour);
    // Off the printer, texts keep 2 pixels away from the left and right edges. The frame and the
    // hit area use the full rectangle.
    const std::int32_t inset = fi_Destination == kOutputPrinter ? 0 : 2;
    if (CreateFont(percent, 0, bold)) {
        Step(errorReport, "DrawTextXYDev", [&] {
            draw::Device& d = Destination();
            const int format = DrawTextFormat(alignment, verticalPlacement);
            if (boxed) {
                SetFillStyle(1);
                d.Rectangle(left, top, right, bottom);
            }
            d.DrawText(draw::RectI{left + inset, top, right - inset, bottom}, text, format);
        });
        RestoreOldFont();
        // Added before the drag object, so that NearSomething, which searches from the newest
        // back, finds the drag first where both lie under the pointer.
        if (!info.empty()) AddInfoPoint(info, hitWidth, left, top, right, bottom, kHitRectangle);
        if (dragKind >= 1) AddDragObject(info, dragKind, hitWidth, left, top, right, bottom);
        if (fb_DebugTrace) RefreshPanes();
    }
    SetForeColor(kept);
}

// Limits drawing on a device to a rectangle for the life of the scope. A null device makes the
// scope do nothing; any other must outlive it, because the destructor uses it again.
ClipScope::ClipScope(draw::Device* device, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     const std::function<bool(std::string_view)>& report)
    : device_(device) {
    if (!device_) return;
    RunStep(report, "SaveDC", [&] {
        device_->SaveState();
        saved_ = true;
    });
    // Clips only when the state was saved, since otherwise the destructor could not take the clip
    // off again.
    if (saved_) RunStep(report, "SelectClipRgn", [&] { device_->SetClipRect(left, top, right, bottom); });
}

ClipScope::~ClipScope() {
    if (!saved_) return;
    // An exception leaving a destructor would end the program, so it stops here.
    try {
        device_->RestoreState();
    } catch (...) {
        // A device that cannot restore is gone; nothing is drawn on it again.
    }
}

// --- Hit objects --------------------------------------------------------------

bool ScheduleCanvas::AddObject() {
    // Takes the next slot and stamps it with the current destination, record and column, so these
    // must be set before anything is plotted. AddInfoPoint and AddDragObject fill in the rest at
    // HitObjectCount.
    return Step(errorReport, "AddObject", [&] {
        ++HitObjectCount;
        if (HitObjectCount >= static_cast<std::int32_t>(HitObjects.size())) {
            // Grows by about a hundred at a time: object 11 finds 11 slots, numbered 0 to 10, and
            // enlarges the list to 112.
            HitObjects.resize(static_cast<std::size_t>(HitObjectCount) + 101);
        }
        HitObject& o = HitObjects[static_cast<std::size_t>(HitObjectCount)];
        // The slot may hold an object from before ForgetRecordObjects lowered the count, so it is
        // reset first.
        o = HitObject{};
        o.Pane = fi_Canvas;
        o.HitWidth = 1;
        o.Record = fi_DrawRecord;
        o.Column = fi_DrawColumn;
        if (fi_DrawRecord > 0) {
            const auto r = static_cast<std::size_t>(fi_DrawRecord);
            if (r >= firstObjectOfRecord_.size()) firstObjectOfRecord_.resize(r + 1, 0);
            // The lowest slot that may hold an object of this record, with 0 for none.
            // ForgetRecordObjects starts there, so a value that is too low costs time, while one
            // that is too high would leave objects behind.
            std::int32_t& first = firstObjectOfRecord_[r];
            if (first == 0 || HitObjectCount < first) first = HitObjectCount;
        }
    });
}

void ScheduleCanvas::AddInfoPoint(std::string_view text, std::int16_t hitWidth, double x1, double y1, double x2,
                                  double y2, std::int16_t shape) {
    if (!AddObject()) return;
    HitObject& o = HitObjects[static_cast<std::size_t>(HitObjectCount)];
    o.Text = LinesAtColonBlank(text);
    o.X1 = x1;
    o.Y1 = y1;
    o.X2 = x2;
    o.Y2 = y2;
    o.DragKind = 0;
    o.HitWidth = hitWidth;
    o.MousePointer = kPointerQuestion;
    // A shape of 0 or more is taken as given; a negative one is derived from the coordinates.
    // Equal y values make a horizontal line and equal x values a vertical one. Label texts pass 0,
    // 0 as their second corner and, from a point off both axes, become a point.
    if (shape >= 0) {
        o.Shape = shape;
    } else if (y1 == y2) {
        o.Shape = kHitHorizontal;
    } else if (x1 == x2) {
        o.Shape = kHitVertical;
    } else if (x2 < 1) {
        o.Shape = kHitPoint;
    } else {
        o.Shape = kHitSloping;
    }
}

void ScheduleCanvas::AddDragObject(std::string_view text, std::int16_t dragKind, std::int16_t hitWidth, double x1,
                                   double y1, double x2, double y2) {
    // Checked before AddObject, because the kind serves as an index into DragKinds below and a
    // refused drag must not use up a slot.
    if (dragKind < 0 || dragKind >= kDragKinds) {
        // A drag the window does not know: reported, nothing registered.
        Failed("AddDragObject:kind=" + std::to_string(dragKind));
        return;
    }
    if (!AddObject()) return;
    HitObject& o = HitObjects[static_cast<std::size_t>(HitObjectCount)];
    o.Text = std::string(text);
    o.DragKind = dragKind;
    o.HitWidth = hitWidth;
    o.X1 = x1;
    o.Y1 = y1;
    o.X2 = x2;
    o.Y2 = y2;
    // Pointer and shape come from the table, so FillDragKinds must have run before the first drag
    // object is added.
    o.MousePointer = DragKinds[static_cast<std::size_t>(dragKind)].MousePointer;
    o.Shape = DragKinds[static_cast<std::size_t>(dragKind)].Shape;
}

void ScheduleCanvas::FillDragKinds() {
    // Kinds not set below keep an empty entry, with no message.
    DragKinds = {};
    auto set = [this](int kind, const char* message, std::int16_t pointer, std::int16_t shape) {
        DragKinds[static_cast<std::size_t>(kind)] = {message, pointer, shape};
    };
    set(3, "Change column width", 9, kHitDragVertical);
    set(4, "Change row height", 7, kHitDragHorizontal);
    set(6, "Edit amount", 3, kHitRectangle);
    set(8, "Change amount", 7, kHitDragHorizontal);
    set(12, "Change date", 9, kHitDragVertical);
    set(13, "Change amount", 7, kHitDragHorizontal);
    set(20, "Change splitter position", 7, kHitDragHorizontal);
    set(21, "Change height", 7, kHitDragHorizontal);
}

// Finds the object under a pointer position on one pane. The search runs from the newest back, so
// what was added last wins where objects overlap. Without a hit, object is left unchanged.
bool ScheduleCanvas::NearSomething(int pane, std::int32_t x, std::int32_t y, std::int32_t& object) const {
    for (std::int32_t i = HitObjectCount; i >= 1; --i) {
        const HitObject& o = HitObjects[static_cast<std::size_t>(i)];
        if (o.Pane != pane) continue;
        // The reach grows with the object's own hit width: a width of 4 with a HitTolerance of 2
        // reaches 8 either way.
        const double t = static_cast<double>(o.HitWidth) * HitTolerance;
        bool near = false;
        switch (o.Shape) {
            case kHitPoint: near = std::fabs(x - o.X1) < t && std::fabs(y - o.Y1) < t; break;
            case kHitHorizontal:
            // Y2 is not looked at, and X1 is taken as the left end, so horizontal objects are to
            // be added from left to right.
            case kHitDragHorizontal: near = std::fabs(y - o.Y1) < t && o.X1 - t <= x && x <= o.X2 + t; break;
            case kHitVertical:
            case kHitDragVertical: near = std::fabs(x - o.X1) < t && o.Y1 - t < y && y < o.Y2 + t; break;
            case kHitSloping: {
                CLinear line;
                line.SetX1(1, o.X1);
                line.SetY1(1, o.Y1);
                line.SetX2(1, o.X2);
                line.SetY2(1, o.Y2);
                // A line that cannot be calculated counts as not near.
                near = line.Calculate(1) && line.NearLine(1, x, y, t);
                break;
            }
            case kHitRectangle: near = o.X1 - t <= x && x <= o.X2 + t && o.Y1 - t <= y && y <= o.Y2 + t; break;
            default: break;
        }
        if (near) {
            object = i;
            ProcedureTraceL(
                TraceSchedule, "FSchedule", 8,
                "NearSomething:object=" + std::to_string(i) + ":doing=" + std::to_string(o.DragKind) + " :" + o.Text);
            return true;
        }
    }
    return false;
}

// Removes one record's hit objects and closes the gaps, so that its row can be drawn again without
// leaving old objects behind. Object numbers above the first removed one change, so numbers kept
// from an earlier NearSomething no longer hold.
void ScheduleCanvas::ForgetRecordObjects(std::int32_t record) {
    if (record <= 0 || static_cast<std::size_t>(record) >= firstObjectOfRecord_.size()) return;
    const std::int32_t from = firstObjectOfRecord_[static_cast<std::size_t>(record)];
    if (from == 0 || from > HitObjectCount) return;
    const auto first = HitObjects.begin() + from;
    const auto last = HitObjects.begin() + HitObjectCount + 1;
    // Stable, because the order of the objects decides which one NearSomething finds first. If a
    // record has objects 4, 5 and 8 of 10, then 6, 7, 9 and 10 move to 4 to 7 and the count
    // becomes 7.
    const auto kept = std::stable_partition(first, last, [record](const HitObject& o) { return o.Record != record; });
    HitObjectCount = static_cast<std::int32_t>(kept - HitObjects.begin()) - 1;
    firstObjectOfRecord_[static_cast<std::size_t>(record)] = 0;
    // The objects after `from` moved down: no row's first lies above it now.
    for (std::int32_t& f : firstObjectOfRecord_) {
        // Lowering each later entry to the start of the gap may put it too low but never too high,
        // which is all that the search needs.
        if (f > from) f = from;
    }
}

std::string DoingName(int kind) {
    switch (kind) {
        case 0: return "nothing";
        case 2: return "Change fixed column";
        case 3: return "Column width";
        case 4: return "Row height";
        case 6: return "Edit";
        case 8: return "Pumping limit";
        case 21: return "Pumping rates height";
        // A kind without a name here still shows its number: 5 gives "unknown5".
        default: return "unknown" + std::to_string(kind);
    }
}

// Rows count from 1: with a height of 20, y from 0 to just under 20 is row 1, and 20 is row 2.
// Rounding down and not towards zero gives row 0 for y = -1, so a position above the first row is
// not taken for it. A height of 0 or less gives -1.
std::int32_t WhichRecord(float y, std::int32_t rowHeight) {
    if (rowHeight <= 0) return -1;
    return static_cast<std::int32_t>(std::floor(y / static_cast<float>(rowHeight))) + 1;
}

// --- Page level ---------------------------------------------------------------

std::int32_t ScheduleCanvas::OutputX(float x) {
    // XOffset shifts the page to the left, so that a part further right can come into view.
    const std::int32_t d = CmToPixelsX(x + fn_LeftMargin) - XOffset;
    // Set as soon as one position lies past the right edge and not cleared here, so it tells about
    // the whole page once everything has been plotted.
    if (d > PageRightPx) TileRequired = true;
    return d;
}

std::int32_t ScheduleCanvas::OutputY(float y) {
    // PageY is added in centimetres before the conversion, so it moves everything on the page down
    // alike. There is no offset in pixels as there is across.
    return Nearest(ScaleYDev(y + fn_TopMargin + PageY, draw::ScaleCentimetres, draw::ScalePixels));
}

void ScheduleCanvas::PrintBox(float x1, float y1, float x2, float y2) {
    PlotBoxDev(OutputX(x1), OutputY(y1), OutputX(x2), OutputY(y2));
}

void ScheduleCanvas::PrintTextAt(std::string_view text, float x, float y, draw::Rgb colour, std::int16_t alignment) {
    PlotTextAtXYDev(text, OutputX(x), OutputY(y), colour, alignment);
}

void ScheduleCanvas::PrintTextXY(std::string_view text, float x1, float y1, float x2, float y2, float percent,
                                 draw::Rgb colour, bool bold, std::int16_t alignment, std::int16_t verticalPlacement,
                                 bool boxed) {
    DrawTextXYDev(text, OutputX(x1), OutputY(y1), OutputX(x2), OutputY(y2), percent, colour, bold, alignment,
                  verticalPlacement, boxed);
}

// --- Value formats --------------------------------------------------------------

std::string FormatVolume(double volume, bool withLabel) {
    // Written this way round so that a value that is not a number gives "-" too, along with zero
    // and negative volumes.
    if (!(volume > 0)) return "-";
    return MyFormatN(Variant(volume), "", FormatCodeVolume, withLabel);
}

std::string FormatQuantity(const CGains& gains, std::int32_t r, std::int16_t period) {
    const double quantity = gains.SitePeriodVolume(r, period);
    // Sites that do not hold depths have their own format, which also deals with zero, so the
    // "[-]" below applies to depths alone.
    if (!gains.SiteHoldsDepths(r)) return Seasons().Sites().FormatIrrigationRequired(quantity, true);
    if (!(quantity > 0)) return "[-]";
    return MyFormatN(Variant(quantity), "", FormatCodeAmount, true);
}

double RateToUser(double rate) {
    std::int16_t code = FormatCodePumpRate;
    std::int16_t units = 9;
    return StandardToUser(code, rate, units);
}

// The opposite direction to RateToUser, for a rate that the user has entered.
double ConvertRate(double rate) { return UserToStandard(FormatCodePumpRate, rate); }

std::string FormatRate(double rate, bool withLabel) {
    return MyFormatN(Variant(rate), "", FormatCodePumpRate, withLabel);
}

}  // namespace terva

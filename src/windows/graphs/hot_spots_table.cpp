/*
 * Keeps a numbered list of screen zones with their texts and answers pointer events from it.
 * DDInitialise(true) must come before a drawing pass, since AddInfoPoint ignores calls while the
 * table is disabled. A pointer move then searches the filled records and passes the text of the
 * zone found to the callbacks. The index and the Doing value left by the last search are shared
 * state, and MouseUp uses the latter to decide on a redraw.
 */
#include "windows/graphs/hot_spots_table.h"

#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "windows/graphs/graphs_window.h"

namespace terva {

MDragDrop& GraphHotSpots() { return Program().Object<MDragDrop>(); }

void MDragDrop::InitialiseObjects() {
    // The table outlives a window: a second load keeps it and its size.
    if (fb_ObjectsReady) return;
    // Records count from 1 and slot 0 stays unused, hence the extra element.
    f_Points.assign(kFirstSize + 1, HotSpot{});
    fl_NumPoints = 0;
    fb_ObjectsReady = true;
}

// Enabling restarts the count but leaves old records in place, which is harmless because
// AddInfoPoint overwrites every field. Disabling only stops new zones: the count stays, so
// NearSomething still finds those already registered.
void MDragDrop::DDInitialise(bool enabled) {
    if (enabled) {
        InitialiseObjects();
        fl_NumPoints = 0;
        fl_Tolerance = kTolerance;
        fb_Enabled = true;
    } else {
        fb_Enabled = false;
    }
}

std::int32_t MDragDrop::AddPoint() {
    ++fl_NumPoints;
    // Point 201 passes the upper bound of 200, so the table grows from 201 to 301 records.
    if (fl_NumPoints > UpperBound()) f_Points.resize(f_Points.size() + kGrowBy);
    return fl_NumPoints;
}

void MDragDrop::AddInfoPoint(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                             std::int32_t y2, std::int16_t hint, std::int16_t size) {
    if (!fb_Enabled || text.empty()) return;
    Guarded("MDragDrop:AddInfoPoint():" + text, [&] {
        // AddPoint may reallocate the vector, so this reference is taken after it and holds only
        // until the next growth.
        HotSpot& p = f_Points.at(static_cast<std::size_t>(AddPoint()));
        p.Text = text;
        p.X1 = x1;
        p.Y1 = y1;
        p.X2 = x2;
        p.Y2 = y2;
        if (x2 > 0 && x2 < x1) std::swap(p.X1, p.X2);
        if (y2 > 0 && y2 < y1) std::swap(p.Y1, p.Y2);
        // A size of 2 gives a margin of 10, while zero or less gives the plain 5.
        p.HotZoneSize = size > 0 ? size * fl_Tolerance : fl_Tolerance;
        if (hint > 0) {
            p.LineStyle = hint == 2 ? 2 : hint == 3 ? 3 : hint == 5 ? 7 : 1;
        } else if (y2 == y1) {
            p.LineStyle = 3;
        } else if (x2 == x1) {
            p.LineStyle = 2;
        } else if (x2 > 0) {
            p.LineStyle = 2;
        } else {
            p.LineStyle = 1;
            p.X2 = p.X1;
            p.Y2 = p.Y1;
        }
        p.Doing = 1;
    });
}

void MDragDrop::SetEditMode(int mode) {
    editMode_ = mode;
    nearDoing_ = 0;
    ShowEditMode();
}

void MDragDrop::ShowEditMode() {
    if (editMode_ == 0 && setStatus) setStatus("");
}

void MDragDrop::PlotGrabHandles(bool /*all*/) {
    // Information hot spots have no handles, so nothing is drawn.
    if (!fb_Enabled) return;
    SetEditMode(0);
}

bool MDragDrop::MouseDown(int button, int /*shift*/, double /*x*/, double /*y*/) {
    ShowEditMode();
    if (button & 2) return false;
    nearDoing_ = 0;
    return false;
}

// Style 1 is a square around the first corner, style 2 a vertical strip at X1, style 3 the full
// rectangle. Style 7 is that rectangle too, but with the plain tolerance, ignoring HotZoneSize.
bool MDragDrop::Near(const HotSpot& p, std::int32_t x, std::int32_t y) const {
    const std::int32_t t = p.HotZoneSize;
    switch (p.LineStyle) {
        case 1: return p.X1 - t <= x && x <= p.X1 + t && p.Y1 - t <= y && y <= p.Y1 + t;
        case 2: return p.X1 - t <= x && x <= p.X1 + t && p.Y1 - t <= y && y <= p.Y2 + t;
        case 3: return p.X1 - t <= x && x <= p.X2 + t && p.Y1 - t <= y && y <= p.Y2 + t;
        case 7: {
            const std::int32_t m = fl_Tolerance;
            return p.X1 - m <= x && x <= p.X2 + m && p.Y1 - m <= y && y <= p.Y2 + m;
        }
        default: return false;
    }
}

bool MDragDrop::NearSomething(double x, double y) {
    nearDoing_ = 0;
    fi_NearInfo = kNone;
    const std::int32_t ix = WholePixel(x);
    const std::int32_t iy = WholePixel(y);
    // The scan runs to the end: of overlapping zones the later one wins.
    for (std::int32_t i = 1; i <= fl_NumPoints; ++i)
        if (Near(f_Points[static_cast<std::size_t>(i)], ix, iy)) fi_NearInfo = i;
    if (fi_NearInfo >= 1) {
        nearDoing_ = f_Points[static_cast<std::size_t>(fi_NearInfo)].Doing;
        return true;
    }
    return false;
}

bool MDragDrop::MouseMove(int /*button*/, int /*shift*/, double x, double y) {
    Guarded("MDragDrop:MouseMove", [&] {
        if (NearSomething(x, y)) {
            if (setPointer) setPointer(14);
            if (setToolTip) setToolTip(f_Points[static_cast<std::size_t>(fi_NearInfo)].Text);
        } else {
            if (setToolTip) setToolTip("");
            if (setPointer) setPointer(0);
        }
    });
    return true;
}

bool MDragDrop::MouseUp(int button, int /*shift*/, double /*x*/, double /*y*/) {
    bool redrew = false;
    Guarded("MDragDrop:MouseUp", [&] {
        // MouseDown cleared nearDoing_, so a plain click redraws even over a zone, unless a move
        // in between found one again.
        if (button == 1 && nearDoing_ == 0) {
            SetEditMode(0);
            if (redraw) redraw("MDragDrop");
            redrew = true;
        }
        ShowEditMode();
    });
    return redrew;
}

}  // namespace terva

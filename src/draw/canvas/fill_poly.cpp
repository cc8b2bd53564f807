/*
 * Collects limit heights and line points in pixels and paints them as filled polygons, one zone at
 * a time. A device must be set first; Initialise then reads the shading mode and clears the
 * limits, dates and target lines, so these are supplied after it and before PlotShading.
 * PlotShading fixes the painting order and PlotShade builds each outline in a shared polygon
 * buffer. CurrentColour stands apart: it classes a single amount by the graph site's limits, using
 * the same option colours.
 */
#include "draw/canvas/fill_poly.h"

#include <string>

#include "base/kernel/errors.h"
#include "base/vb/vb_number.h"
#include "draw/axes/graph_site.h"
#include "draw/canvas/canvas.h"
#include "draw/styles/plot_style_table.h"
#include "options/graph_options.h"

namespace terva {

namespace {

// Reports carry the name CShadeLimits, so look for that in error output.
bool Report(const std::string& procedure) { return ErrorReport("CShadeLimits:" + procedure, true, true); }

}  // namespace

CFillPoly::CFillPoly() {
    try {
        // The index is the zone number, and PlotShade relies on this order. If an option lookup
        // throws, all six entries stay 0, as the array is assigned whole.
        fl_ZoneColours = {GOptions().Colour(9),  GOptions().Colour(10), GOptions().Colour(11),
                          GOptions().Colour(13), GOptions().Colour(14), 107 * 65536 + 107 * 256 + 255};
    } catch (...) {
        Report("Initialize");
    }
    ft_UpperLine.reserve(100);
    ft_LowerLine.reserve(100);
    ft_DataLine.reserve(100);
}

// Keeps plain pointers and owns nothing: the canvas and its device must outlive the shading.
void CFillPoly::SetCanvas(CCanvas& canvas) {
    f_Canvas = &canvas;
    f_Dc = &canvas.hDC();
}

void CFillPoly::SetCanvas(draw::Surface& picture) {
    f_Canvas = nullptr;
    f_Dc = &picture.Dev();
}

draw::Device& CFillPoly::Dc() const {
    if (f_Dc == nullptr) Raise(91, "Object variable or With block variable not set");
    return *f_Dc;
}

void CFillPoly::SetDates(std::int32_t startX, std::int32_t endX) {
    fl_PeriodStartX = startX;
    fl_PeriodEndX = endX;
}

draw::Rgb CFillPoly::FillColour(std::int16_t which) const {
    if (which < 0 || which > 5) Raise(vberr::Subscript);
    return fl_ZoneColours[static_cast<std::size_t>(which)];
}

// An unknown list number gives null, which X and Y turn into 0 and AddPoint into a dropped point.
const std::vector<draw::PointI>* CFillPoly::List(std::int16_t which) const {
    switch (which) {
        case 0: return &ft_UpperLine;
        case 1: return &ft_LowerLine;
        case 2: return &ft_DataLine;
        default: return nullptr;
    }
}

std::int32_t CFillPoly::X(std::int32_t t, std::int16_t which) const {
    const auto* list = List(which);
    if (list == nullptr) return 0;
    // Tested before the subtraction, since t = 0 would wrap to a huge index.
    if (t < 1 || static_cast<std::size_t>(t) > list->size()) Raise(vberr::Subscript);
    return (*list)[static_cast<std::size_t>(t) - 1].x;
}

std::int32_t CFillPoly::Y(std::int32_t t, std::int16_t which) const {
    const auto* list = List(which);
    if (list == nullptr) return 0;
    if (t < 1 || static_cast<std::size_t>(t) > list->size()) Raise(vberr::Subscript);
    return (*list)[static_cast<std::size_t>(t) - 1].y;
}

void CFillPoly::AddPointD(double x, double y, std::int16_t which) {
    draw::Device& dc = Dc();
    AddPoint(CLng(dc.ScaleX(static_cast<float>(x), draw::ScaleUser, draw::ScalePixels)),
             CLng(dc.ScaleY(static_cast<float>(y), draw::ScaleUser, draw::ScalePixels)), which);
}

void CFillPoly::AddPoint(std::int32_t x, std::int32_t y, std::int16_t which) {
    // Dropping const is allowed here because the list belongs to this object, which is not const
    // in this method.
    auto* list = const_cast<std::vector<draw::PointI>*>(List(which));
    if (list != nullptr) list->push_back({x, y});
}

bool CFillPoly::Initialise(std::int16_t style) {
    try {
        draw::IPlotStyleTable* styles = draw::PlotStyleTable();
        if (styles == nullptr) Raise(vberr::Subscript, "No plot styles");
        // One number holds two settings: 13 gives shade mode 3 from the units and target flag 1
        // from the tens (1.3 rounded).
        const int code = styles->Option(style, 18);
        fi_ShadeMode = static_cast<std::int16_t>(code % 10);
        fi_TargetOnTop = CInt(code / 10.0);
        // Mode 3 leaves the choice to the graph site: crop type 0 becomes mode 1 and 1 becomes
        // mode 2. With no site, or another crop type, it stays 3.
        if (fi_ShadeMode == 3) {
            if (draw::IGraphSite* site = draw::GraphSite()) {
                fi_TargetOnTop = site->CropType(1);
                const std::int16_t crop = site->CropType(0);
                if (crop == 0) fi_ShadeMode = 1;
                if (crop == 1) fi_ShadeMode = 2;
            }
        }
        // Comes after the style lookup, so a failed lookup returns false with the earlier points
        // and limits still in place.
        ft_UpperLine.clear();
        ft_LowerLine.clear();
        fl_Full = fl_Refill = fl_PWP = 0;
        fl_PeriodStartX = fl_PeriodEndX = 0;
        return true;
    } catch (...) {
        Report("Initialise");
        return false;
    }
}

void CFillPoly::PlotShading() {
    if (fi_ShadeMode <= 0) return;
    // Later zones paint over earlier ones. Zone 3 follows zone 2 in both orders because zone 2
    // reaches down to the graph's foot; zone 4 goes under both, or last when the target is on top.
    static constexpr std::int16_t below[] = {0, 1, 4, 2, 3};
    static constexpr std::int16_t onTop[] = {0, 2, 3, 1, 4};
    for (std::int16_t zone : fi_TargetOnTop != 0 ? onTop : below) PlotShade(zone);
}

void CFillPoly::PlotShade(std::int16_t zone) {
    try {
        draw::Device& dc = Dc();
        const draw::Rgb colour = fl_ZoneColours[static_cast<std::size_t>(zone)];
        dc.SetFillColor(colour);
        dc.SetFillStyle(0);
        dc.SetForeColor(colour);
        ft_ShadePolygon.clear();
        const std::int32_t S = fl_PeriodStartX;
        const std::int32_t E = fl_PeriodEndX;
        // A rectangle across the whole period. Dates 50 and 450 with heights 120 and 200 give
        // (50,120), (450,120), (450,200), (50,200).
        auto band = [&](std::int32_t top, std::int32_t bottom) {
            AddToPolygon(S, top);
            AddToPolygon(E, top);
            AddToPolygon(E, bottom);
            AddToPolygon(S, bottom);
        };
        switch (zone) {
            case 0:
                // A height of 0 means the limit is not set, so its zone is skipped.
                if (fl_Full > 0) band(fl_Full, fl_Y1);
                break;
            case 1:
                if (fl_Full > 0 && fl_Refill > 0) band(fl_Full, fl_Refill);
                break;
            case 2:
                // Mode 2 fills from the lower target line to the foot; with fewer than three
                // points it falls back to the flat band below Refill.
                if (fi_ShadeMode == 2 && ft_LowerLine.size() > 2) {
                    for (const draw::PointI& p : ft_LowerLine) AddToPolygon(p.x, p.y);
                    AddToPolygon(ft_LowerLine.back().x, fl_Y2);
                    AddToPolygon(ft_LowerLine.front().x, fl_Y2);
                } else if (fl_Refill != 0 && fl_Refill <= fl_Y2) {
                    band(fl_Refill, fl_Y2);
                }
                break;
            case 3:
                if (fl_PWP != 0 && fl_PWP <= fl_Y2) band(fl_PWP, fl_Y2);
                break;
            case 4:
                if (ft_UpperLine.size() > 2 && ft_LowerLine.size() > 2) {
                    for (const draw::PointI& p : ft_UpperLine) AddToPolygon(p.x, p.y);
                    // The lower line is walked backwards so that the outline goes round the band
                    // instead of crossing itself.
                    for (auto p = ft_LowerLine.rbegin(); p != ft_LowerLine.rend(); ++p) AddToPolygon(p->x, p->y);
                }
                break;
            default: break;
        }
        if (ft_ShadePolygon.empty()) return;
        ft_ShadePolygon.push_back(ft_ShadePolygon.front());
        dc.Polygon(ft_ShadePolygon);
    } catch (...) {
        Report("PlotShade:WhichColour=" + std::to_string(zone));
    }
}

draw::Rgb CFillPoly::CurrentColour(double v) {
    try {
        draw::IGraphSite* site = draw::GraphSite();
        // Without a site each limit reads 0, so a positive amount gets colour 9, a negative one 13
        // and zero 10.
        auto field = [&](const char* name) { return site ? site->GetFieldD(name) : 0.0; };
        const double full = field("FULL");
        const double refill = field("REFILL");
        const double pwp = field("PWP");
        const double upper = field("UPPERAMT");
        const double lower = field("LOWERAMT");
        const std::int16_t crop = site ? site->CropType(0) : 0;
        const std::int16_t target = site ? site->CropType(1) : 0;
        const double limit = crop == 0 ? refill : lower;
        const bool inBand = lower < v && v < upper;
        int colour = 0;
        // Mirrors the painting order of PlotShading: the zone on top is tested first. With lower
        // 40, upper 80, Refill 60, PWP 20 and crop type 0, an amount of 50 gives 14 with the
        // target on top, otherwise 11.
        if (target != 0) {
            if (inBand) {
                colour = 14;
            } else if (v < pwp) {
                colour = 13;
            } else if (v < limit) {
                colour = 11;
            }
        } else {
            if (v < pwp) {
                colour = 13;
            } else if (v < limit) {
                colour = 11;
            } else if (inBand) {
                colour = 14;
            }
        }
        // Still 0 means no zone matched, leaving only above Full or not; an amount equal to Full
        // gets 10.
        if (colour == 0) colour = v > full ? 9 : 10;
        return GOptions().Colour(colour);
    } catch (...) {
        Report("CurrentColour():current=" + NumberText(v));
        return 0;
    }
}

}  // namespace terva

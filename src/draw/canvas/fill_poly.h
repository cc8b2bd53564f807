#pragma once
// Shades the soil-water zones of a graph behind its lines: above Full (0),
// Full to Refill (1), the stress band (2), below PWP (3) and the band between
// the upper and lower target lines (4), each a solid polygon in its zone
// colour. Everything it is given is in device pixels, y down.
#include <array>
#include <cstdint>
#include <vector>

#include "draw/device.h"
#include "draw/surface.h"

namespace terva {

class CCanvas;

class CFillPoly {
public:
    // Zone colours come from the options now; later changes do not reach
    // this object.
    CFillPoly();

    void SetCanvas(CCanvas& canvas);
    void SetCanvas(draw::Surface& picture);
    void SetFull(std::int32_t y) { fl_Full = y; }
    void SetRefill(std::int32_t y) { fl_Refill = y; }
    void SetPWP(std::int32_t y) { fl_PWP = y; }
    void SetDates(std::int32_t startX, std::int32_t endX);
    // Zone 0 to 5 (another is VbError 9).
    draw::Rgb FillColour(std::int16_t which) const;
    void SetX1(std::int32_t v) { fl_X1 = v; }
    void SetX2(std::int32_t v) { fl_X2 = v; }
    void SetY1(std::int32_t v) { fl_Y1 = v; }
    void SetY2(std::int32_t v) { fl_Y2 = v; }
    // Point t (from 1) of list 0 upper, 1 lower, 2 data; 0 for another list.
    std::int32_t X(std::int32_t t, std::int16_t which) const;
    std::int32_t Y(std::int32_t t, std::int16_t which) const;
    // From the picture's user scale to pixels, as lengths.
    void AddPointD(double x, double y, std::int16_t which);
    void AddPoint(std::int32_t x, std::int32_t y, std::int16_t which);
    // Starts a shading for the plot style's shade-limits code.
    bool Initialise(std::int16_t style);
    void PlotShading();
    void DebugArrays(std::int16_t, bool) {}
    // The option colour of a soil-water amount by the current site's limits.
    draw::Rgb CurrentColour(double current);

    std::int16_t ShadeMode() const { return fi_ShadeMode; }
    std::int16_t TargetOnTop() const { return fi_TargetOnTop; }

private:
    void PlotShade(std::int16_t zone);
    void AddToPolygon(std::int32_t x, std::int32_t y) { ft_ShadePolygon.push_back({x, y}); }
    const std::vector<draw::PointI>* List(std::int16_t which) const;
    draw::Device& Dc() const;

    std::int16_t fi_ShadeMode = 0;
    std::int16_t fi_TargetOnTop = 0;
    std::array<draw::Rgb, 6> fl_ZoneColours{};
    CCanvas* f_Canvas = nullptr;
    draw::Device* f_Dc = nullptr;
    std::int32_t fl_Full = 0;
    std::int32_t fl_Refill = 0;
    std::int32_t fl_PWP = 0;
    std::int32_t fl_PeriodStartX = 0;
    std::int32_t fl_PeriodEndX = 0;
    std::int32_t fl_X1 = 0;
    std::int32_t fl_X2 = 0;
    std::int32_t fl_Y1 = 0;
    std::int32_t fl_Y2 = 0;
    // Every list walked with full-size indices: a season of hourly points
    // is shaded whole.
    std::vector<draw::PointI> ft_UpperLine;
    std::vector<draw::PointI> ft_LowerLine;
    std::vector<draw::PointI> ft_DataLine;
    std::vector<draw::PointI> ft_ShadePolygon;
};

}  // namespace terva

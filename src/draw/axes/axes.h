#pragma once
// The axes of one graph: axis 1 the x axis, axis 2 the main y axis, 3 on
// extra y axes, one for each scale the plotted lines ask for, drawn side by
// side to the right of the graph. They share the graph's canvas and switch
// its y direction from one axis's range to another's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/axes/axis.h"

namespace terva {

class CCanvas;

class CAxes {
public:
    void SetC(CCanvas* canvas) { f_C = canvas; }
    CCanvas* C() const { return f_C; }
    // Count 2, two fresh main axes bound to this object and the canvas.
    void InitialiseAxes();
    // The axis in that slot, made empty on first touch; outside the table
    // (or before InitialiseAxes) VbError 9 to the caller.
    CAxis& Axis(std::int16_t number);
    // 0 depth graph, 1 time graph.
    std::int16_t GraphType() const { return fi_GraphType; }
    void SetGraphType(std::int16_t type) { fi_GraphType = type; }
    // Tick length across the axis in problem units: 0 none, 1 small, 2 big,
    // 3 the full span of the other axis.
    double TickLengthP(std::int16_t axis, std::int16_t tickType);
    void MainAxesConfigure(std::int16_t graphType);
    // Finds or makes the extra axis a line needs and makes it current. Axis
    // style: a positive style the lines share, or -99 for the line's own scale.
    void ExtraAxisSet(double rangeStart, double rangeEnd, std::int16_t lineStyle, std::int16_t axisStyle);
    std::int16_t Count() const { return fi_Count; }
    std::int16_t Current() const { return fi_Current; }
    void SetCurrent(std::int16_t number) { AxisUse(number); }
    double NextAxisPosition() const { return fd_NextAxisPosition; }
    // The frame and the two main axes; drops the extra axes.
    void Plot();

private:
    bool AxisExist(double rangeStart, double rangeEnd, std::int16_t& number, std::int16_t axisStyle,
                   std::int16_t lineStyle);
    bool SameAxis(double rangeStart, double rangeEnd, std::int16_t number, std::int16_t lineStyle);
    void CreateExtraAxis(double rangeStart, double rangeEnd, std::int16_t lineStyle, std::int16_t axisStyle);
    void AxisUse(std::int16_t number);
    void ApplyAxesStyle();
    bool ErrorReport(const std::string& procedure) const;
    CCanvas& Canvas() const;

    CCanvas* f_C = nullptr;
    // Slot 0 unused.
    std::vector<std::unique_ptr<CAxis>> ft_AxisTable;
    std::int16_t fi_Count = 0;
    std::int16_t fi_Current = 0;
    std::int16_t fi_GraphType = 0;
    double fd_NextAxisPosition = 0;
    // The graph's own y band on the page, as Plot found it: each axis's band
    // is taken from it, not from the band of the axis used before.
    double fd_BandTop = 0;
    double fd_BandBottom = 0;
    bool fb_BandKnown = false;
};

}  // namespace terva

#pragma once
// The style editor's example graph: a small made-up graph drawn in the style
// being edited, with the right-hand band of a style that has its own axis
// and two handles that drag the band. Drawn on any draw::Device in user
// units (y up for the time-like examples, down for the depth example).
#include <cstdint>

#include "draw/device.h"
#include "draw/styles/style_editor.h"

namespace terva {

// The made-up data of one example kind.
struct ExampleData {
    // User scale: left, right, top, bottom.
    float cornerLeft = 0, cornerRight = 0, cornerTop = 0, cornerBottom = 0;
    // The box the example draws in.
    float plotLeft = 0, plotRight = 0, plotTop = 0, plotBottom = 0;
    float labelX = 0, labelY = 0;
    float full = 270, refill = 222, pwp = 205;
};
// Type 2 (Depth) gives the depth set, every other type the time set.
ExampleData LoadExampleData(int type);

// A straight map between two ranges; an empty range maps unchanged.
struct LinearMap {
    double from0 = 0, from1 = 1, to0 = 0, to1 = 1;
    double Answer(double v) const;
    double Original(double v) const;
};

class PlotExample {
public:
    PlotExample(MPlotStyles& styles, StyleEditorLogic& editor) : styles_(styles), editor_(editor) {}

    // Draws the whole example for the editor's current style.
    void Plot(draw::Device& dev);

    // The user point under a pixel of a picture of that size, by the scale
    // the last drawing set.
    void PixelToUser(double px, double py, double widthPx, double heightPx, double& x, double& y) const;
    // Mouse over the picture in user units. Answers whether the pointer is
    // the north-south sizing one; a drag redraws through the editor.
    bool MouseMove(bool button, double x, double y);
    void MouseUp() { hotSpot_ = 0; }
    int HotSpot() const { return hotSpot_; }
    int RightHandAxisStyle() const { return rhsStyle_; }
    const ExampleData& Data() const { return data_; }

private:
    void ConfigureRHSAxis();
    void PlotExampleAxes(draw::Device& dev);
    void PlotRHSAxis(draw::Device& dev);
    void PlotLeftAxisTicks(draw::Device& dev);
    void PlotDayTicks(draw::Device& dev);
    void PlotRootZoneGraph(draw::Device& dev, int style);
    void PlotAnyLine(draw::Device& dev, int style);
    void PlotDepthExample(draw::Device& dev, int style);
    void PlotGainExample(draw::Device& dev, int style);
    void PlotSoilZonesExample(draw::Device& dev, int style);
    void PlotLegend(draw::Device& dev, int style);
    void SetPen(draw::Device& dev, int style);
    void Symbol(draw::Device& dev, int style, float x, float y);
    draw::Rgb ExampleStyleColour(int style) const;
    void Band(int style, int& top, int& bottom) const;

    MPlotStyles& styles_;
    StyleEditorLogic& editor_;
    ExampleData data_;
    int type_ = 1;
    int rhsStyle_ = -1;
    bool rhsAxis_ = false;
    int hotSpot_ = 0;
    LinearMap ownAxis_;
    LinearMap percent_;
};

}  // namespace terva

#pragma once
// The style editor's example graph: a small made-up graph drawn in the style
// being edited, with the right-hand band of a style that has its own axis
// and two handles that drag the band. Drawn on any draw::Device in user
// units (y up for the time-like examples, down for the depth example).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    PlotExample(MPlotStyles& styles, StyleEditorLogic& editor);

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

    // The help line under the picture ("" hides it) and the pen width shown
    // beside it ("Pix: 2").
    const std::string& HelpText() const { return helpText_; }
    const std::string& PixelsText() const { return pixelsText_; }
    // The text a legend shows in brackets; kept from drawing to drawing.
    const std::string& LegendValue() const { return legendValue_; }
    // Automatic colours pick from a palette by a number in [0, 1); tests
    // give their own numbers. Today's date labels the readings profile.
    void SetRandom(std::function<double()> random) { random_ = std::move(random); }
    void SetToday(std::function<double()> today) { today_ = std::move(today); }

    // The drawing routines, open so that each can be checked on its own.
    // Positions of LabelXY: 0 centred, 1 right-above, 2 right, 3 right-below,
    // 4 below, 5 left-below, 6 left, 7 left-above, 8 above; negatives count
    // as their size, 9 and more as 3.
    // clearPx moves the text that many pixels further out on its side.
    void LabelXY(const std::string& text, std::int32_t x, std::int32_t y, int position, int clearPx = 0);
    // A start or end label at a point with a symbol stands clear of it.
    void LabelAtSymbol(const std::string& text, std::int32_t x, std::int32_t y, int position);
    void SymbolAtDev(int symbol, float size, std::int32_t x, std::int32_t y);
    void DrawArrow(double x1, double y1, double x2, double y2);
    double NudgeX(double x) const;

private:
    // Drawing routines.
    void SetStyle(int style);
    void ApplyStylePen(int style);
    draw::Rgb AutoColour();
    void ResetPen();
    void ResetForeColour();
    void DrawBox(double x1, double y1, double x2, double y2);
    void DrawExampleFrame();
    void PlotLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void PlotSymbol(double x, double y);
    void SetExampleScale();
    std::int32_t XToPixel(double x) const;
    std::int32_t YToPixel(double y) const;
    void PlotDepthSeries(int date, int style, const std::string& legend);
    void ShowHelpText(const std::string& text) { helpText_ = text; }

    // Frame, axes and dispatch.
    void ConfigureRHSAxis();
    void PlotExampleAxes();
    void PlotRHSAxis();
    void PlotLeftAxisTicks();
    void PlotDayTicks();
    draw::Rgb ExampleStyleColour(int style) const;
    void Band(int style, int& top, int& bottom) const;

    // The examples.
    void PlotExampleLegend(int style);
    void PlotDepthExample(int style);
    void PlotSoilZonesExample();
    void PlotBudburstExample();
    void PlotPredictionExample(int style);
    void PlotGainExample(int style);
    void PlotDripBlock(int a, int b, double amount, int mode);
    void PlotMarkToAxis();
    void PlotShadingBetweenProfiles(int a, int b);
    void PlotPartPolygon(int a, int b, int i1, int i2);
    void PlotWettingAndDrying();
    void PlotArrowsAndBraces(int a, int b);
    void AddPolygonPoint(double x, double y);
    void CalculateScaling();
    double MapToStyleAxis(double value, double rz1 = 0) const;
    void PlotRootZoneGraph(int style);
    void PlotRootZoneDeltaTime(int style);
    void PlotAnyLine();

    MPlotStyles& styles_;
    StyleEditorLogic& editor_;
    draw::Device* dev_ = nullptr;
    ExampleData data_;
    int type_ = 1;
    int rhsStyle_ = -1;
    bool rhsAxis_ = false;
    int hotSpot_ = 0;
    LinearMap ownAxis_;
    LinearMap percent_;
    std::function<double()> random_;
    std::function<double()> today_;

    // What SetStyle copied from the style last applied.
    bool plotSymbols_ = false, plotLine_ = false, dataLabels_ = false, valueOnLast_ = false;
    bool valueOnLegend_ = false, units_ = false, startLabel_ = false, endLabel_ = false, legend_ = false;
    std::string labelText_;
    int symbol_ = 0;
    std::string valueSuffix_, rateSuffix_;
    std::string exampleLabelText_;
    std::string legendValue_;
    std::string helpText_;
    std::string pixelsText_;
    double xFactor_ = 1, xOffset_ = 0, yFactor_ = 1, yOffset_ = 0;
    std::int32_t symbolSize_ = 0;
    std::array<draw::PointI, 4> symbolPoints_{};
    double lastX_ = 0, lastY_ = 0;
    double topFraction_ = 1, bottomFraction_ = 0;
    std::vector<draw::PointI> polygon_;
};

}  // namespace terva

#pragma once
// One axis of a graph: the range it draws in problem units, the tick step
// and label format that follow from it, where its line stands, its title,
// and its drawing (a numeric or date axis across the bottom, the main axis
// on the left, extra axes stacked to the right).
//
// Range convention: on a vertical axis LeftProblem is the value at the top
// of the graph, RightProblem the one at the bottom; either may be larger.
#include <cstdint>
#include <memory>
#include <string>

#include "draw/axes/text_xy.h"

namespace terva {

class CAxes;
class CCanvas;

class CAxis {
public:
    // "Axis AxisNumber:" + the number.
    std::string Name() const { return "Axis AxisNumber:" + std::to_string(fi_AxisNumber); }
    CAxes* Axes() const { return f_Axes; }
    void SetAxes(CAxes* axes) { f_Axes = axes; }
    CCanvas* C() const { return f_C; }
    void SetC(CCanvas* canvas) { f_C = canvas; }
    double Delta() const { return fd_Delta; }
    const std::string& AxisFormat() const { return fs_AxisFormat; }
    // Places an extra axis: its line and the next axis's start.
    void SetAxisPosition(double x) {
        fd_PositionProblem = x;
        fd_NextYAxisPosition = x;
    }
    double NextYAxisPosition() const { return fd_NextYAxisPosition; }
    double LeftBaseProblem() const { return fd_LeftBaseProblem; }
    void SetLeftBaseProblem(double v) { fd_LeftBaseProblem = v; }
    double RightBaseProblem() const { return fd_RightBaseProblem; }
    void SetRightBaseProblem(double v) { fd_RightBaseProblem = v; }
    double LeftProblem() const { return fd_LeftProblem; }
    void SetLeftProblem(double v) { fd_LeftProblem = v; }
    double RightProblem() const { return fd_RightProblem; }
    void SetRightProblem(double v) { fd_RightProblem = v; }
    // 0 on the main axes; negative: the style of the absolute value, drawn
    // with the default pen and without band markers.
    std::int16_t AxisStyle() const { return fi_AxisStyle; }
    void SetAxisStyle(std::int16_t style) { fi_AxisStyle = style; }
    double PositionProblem() const { return fd_PositionProblem; }
    double RelativePositionMax() const { return fd_RelativePositionMax; }
    double RelativePositionMin() const { return fd_RelativePositionMin; }
    // Style options 22 and 17 of the style |AxisStyle|.
    int MarkToAxis() const;
    int HideAxis() const;
    std::string Title();
    void SetTitle(std::string text);
    CTextXY& TitleXY();
    bool IsDate() const { return fb_IsDate; }
    void SetIsDate(bool on) { fb_IsDate = on; }
    std::int16_t AxisNumber() const { return fi_AxisNumber; }
    void SetAxisNumber(std::int16_t n) { fi_AxisNumber = n; }
    // 1: the main vertical axis, and the x axis of a time graph; -1 others.
    std::int16_t TickPosition() const { return fi_TickPosition; }
    void SetTickPosition(std::int16_t p) { fi_TickPosition = p; }
    std::int16_t GridNumber() const { return fi_GridNumber; }
    double MaxLabelWidth() const { return fd_MaxLabelWidth; }
    double FirstTick() const { return fd_FirstTick; }
    std::int16_t PowerOfTen() const { return fi_PowerOfTen; }

    // The step (1, 2 or 5 x 10^n, at most 12 steps over the range, negative
    // on a decreasing range) and the label format.
    void CalculateDxSx();
    // The first tick at or before x (a decreasing axis: at or after).
    double NextRoundValue(double x);
    bool InClosedRange(double v) const;
    bool InOpenRange(double v) const;

    void PlotHorizontalAxis();
    void PlotVerticalAxis();
    void PlotVerticalGrid();

    // The date grids of a date axis: working values, then the ticks, labels
    // and dividers of every active grid.
    void InitialiseGrids();
    void PlotGrids();
    std::string GridTickText(std::int16_t grid, double value);
    // Every how many ticks a grid's labels stand so that none touches the next.
    int LabelStride(std::int16_t grid, double start, double step);

private:
    void SetGridNumber();
    void AxisVerticalConfigure();
    void AxisHorizontalConfigure();
    void PlotHorizontalGrid();
    bool ErrorReport(const std::string& procedure) const;
    CCanvas& Canvas() const;
    CAxes& Owner() const;
    void Line(double x1, double y1, double x2, double y2, const std::string& tooltip = {});
    void Label(const std::string& text, double x, double y, std::int16_t orientation);

    double fd_LeftBaseProblem = 0;
    double fd_RightBaseProblem = 0;
    double fd_LeftProblem = 0;
    double fd_RightProblem = 0;
    std::int16_t fi_AxisStyle = 0;
    bool fb_IsDate = false;
    std::string fs_AxisFormat;
    std::int16_t fi_LabelOrientation = 0;
    double fd_Delta = 0;
    std::int16_t fi_PowerOfTen = 0;
    double fd_PositionProblem = 0;
    double fd_TickEnd = 0;
    double fd_TickStart = 0;
    std::int16_t fi_TickLabelPosition = 0;
    std::int16_t fi_TickType = 0;
    double fd_FirstTick = 0;
    std::int16_t fi_AxisTitlePosition = 0;
    std::int16_t fi_TickPosition = 0;
    double fd_NextYAxisPosition = 0;
    double fd_MaxLabelWidth = 0;
    std::unique_ptr<CTextXY> f_TitleXY;
    std::int16_t fi_AxisNumber = 0;
    std::int16_t fi_GridNumber = 0;
    CCanvas* f_C = nullptr;
    CAxes* f_Axes = nullptr;
    double fd_SeasonStart = 0;
    double fd_PDate = 0;
    double fd_RelativePositionMax = 0;
    double fd_RelativePositionMin = 0;
};

}  // namespace terva

#pragma once
// The predictions window's chart in data units: x a date, y a soil-water
// amount. Every primitive draws on the chart picture and may leave a tip
// record in the chart-object table, which the mouse code searches for tips
// and drags. The table is rebuilt at each redraw and its records reused.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/canvas/scale.h"
#include "draw/device.h"

namespace terva {

namespace draw {
class IPlotStyleTable;
class Surface;
}  // namespace draw

// Drag states a mouse-down on a record starts.
enum ChartDoing : std::int16_t { ChartJustCruising = 0, ChartChangeDate = 2, ChartChangeDripAmount = 6 };

// How the hit test measures nearness.
enum ChartShape : std::int16_t {
    ShapePoint = 1,
    ShapeHorizontal = 2,
    ShapeVertical = 3,
    ShapeSloping = 4,
    ShapeBox = 5,
    ShapeDripDrag = 6,
    ShapeDateDrag = 7,
};

struct ChartObject {
    std::string Text;
    std::int16_t Shape = 0;
    std::int16_t Doing = 0;
    std::int16_t MousePointer = 0;
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;  // pixels
    std::int16_t Size = 0;
    double LowerBound = 0, UpperBound = 0;  // data units
};

// What the shading and the soil-correction bands read of the current site.
class IPredictionChartData {
public:
    virtual ~IPredictionChartData() = default;
    // (date, value) of every point of extra row 0 ("Upper") or 1 ("Lower").
    virtual std::vector<std::pair<double, double>> ExtraPoints(int row) = 0;
    virtual bool CalculateExtra(int row, std::string_view calledBy) = 0;
    // (date, amount) of every step of every gain of the schedule prediction.
    virtual std::vector<std::pair<double, double>> ScheduleSteps() = 0;
    virtual bool InitialiseKSoil() = 0;
    virtual int KSoilBandCount() = 0;
    virtual void KSoilLimit(int band, double lower, double& limit, std::string& description) = 0;
};
IPredictionChartData& ProgramPredictionChartData();

// The window's error routine: "FPredictions:" + the procedure, shown and
// traced; true asks for the failed step again.
bool PredictionsErrorReport(std::string_view procedure);
void PredictionsTrace(std::string_view text, int lineType = 4, int section = 14);

// Runs a step under the window's error routine, again while it asks for a
// retry; false when the step was given up.
template <class F>
bool PredictionsStep(std::string_view procedure, F&& body) {
    for (;;) {
        try {
            body();
            return true;
        } catch (...) {
            if (!PredictionsErrorReport(procedure)) return false;
        }
    }
}

class PredictionChart {
public:
    static constexpr int kFirstUpperIndex = 10;
    static constexpr int kMaxObjects = 32767;
    // Hit size of a drag object, in tolerance steps, as symbols have.
    static constexpr std::int16_t kDragSize = 2;

    explicit PredictionChart(IPredictionChartData& data = ProgramPredictionChartData());

    // The chart works in the picture's pixels.
    void SetPicture(draw::Surface* picture);
    draw::Surface* Picture() const { return picture_; }
    void SetStyles(const draw::IPlotStyleTable* styles) { styles_ = styles; }

    // The data range onto the picture's pixels; a larger amount is higher up.
    void SetRanges(double xMin, double xMax, double yMin, double yMax);
    double XMin = 0, XMax = 0, YMax = 0, YMin = 0;
    double Full = 0, Refill = 0, PWP = 0;
    std::int32_t ToleranceUnit = 2;
    std::int16_t AllowEdit = 0;
    // The latest state's date, which bounds a date drag.
    double CurrentDate = 0;

    // Whether the view box Chk_Option(i) is ticked, and the date format text.
    std::function<bool(int)> optionTicked;
    std::function<std::string()> dateFormat;

    long XToPixel(double x) const;
    long YToPixel(double y) const;
    double PixelToX(long px) const { return scale_.OriginalX(static_cast<double>(px)); }
    double PixelToY(long py) const { return scale_.OriginalY(static_cast<double>(py)); }
    const CScale& Scale() const { return scale_; }

    void SetForeColour(draw::Rgb colour);
    void ApplyStyle(int style);
    std::string FormatChartDate(double date) const;
    static int PredictionStyleNumber(int prediction);

    void PlotText(std::string_view tip, std::string_view text, double x, double y, int position, int option);
    void PlotLine(std::string_view tip, double x1, double y1, double x2, double y2, draw::Rgb colour, int width,
                  int drawStyle);
    void PlotBox(std::string_view tip, double x1, double y1, double x2, double y2, int fillStyle,
                 draw::Rgb fillColour, int width, int drawStyle);
    void PlotSymbol(std::string_view tip, double x, double y, draw::Rgb colour, int halfSize);
    void PlotCross(std::string_view tip, double x, double y, int halfSize, int width);
    void PlotShading();
    void PlotKSoilBands();

    // The table.
    void ClearObjects() { ObjectCount = 0; }
    bool AddObject();
    void l_AddInfoPoint(std::string_view text, int size, double x1, double y1, double x2, double y2, int shape);
    void AddDragObject(std::string_view tip, int doing, double x1, double y1, double x2, double y2);
    std::int16_t ObjectCount = 0;
    std::vector<ChartObject> Objects;
    int UpperIndex() const { return static_cast<int>(Objects.size()) - 1; }

private:
    draw::Device& Dc() const;
    const draw::IPlotStyleTable& Styles() const;

    IPredictionChartData& data_;
    draw::Surface* picture_ = nullptr;
    const draw::IPlotStyleTable* styles_ = nullptr;
    CScale scale_;
};

}  // namespace terva

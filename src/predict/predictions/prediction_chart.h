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
#include "formulas/linear.h"
#include "predict/prediction_kinds.h"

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
    // The soil correction at an amount over a lower limit: its factor,
    // drainage rate and text; false when there is none.
    virtual bool KSoilCorrection(double amount, double lower, double& factor, double& drainage, std::string& text) = 0;

    // --- Extra rows: name, format code, tips and the value at a date.
    virtual std::string ExtraName(int row) = 0;
    virtual int ExtraFormatCode(int row) = 0;
    virtual std::string ExtraInfo(int row) = 0;
    virtual std::string PointInfo(int row, int point) = 0;
    virtual double ExtraValueByDate(int row, double date) = 0;
    // The files written, one for each extra row; 0 when one could not be.
    virtual int OutputExtras() = 0;

    // --- The schedule prediction (prediction 3); false when the site has none.
    virtual bool SelectSchedule() = 0;
    virtual bool OK() = 0;
    virtual std::string Message() = 0;
    virtual bool Drip() = 0;
    virtual int GainCount() = 0;
    virtual int GainType(int gain) = 0;
    virtual int NextIrrigationGain() = 0;
    virtual int StepCount(int gain) = 0;
    virtual double StepDate(int gain, int step) = 0;
    virtual double StepAmount(int gain, int step) = 0;
    virtual std::string StepDwuText(int gain, int step, bool units, int which) = 0;
    virtual std::string StepAmountText(int gain, int step, bool units) = 0;
    virtual std::string StepInfo(int gain, int step, int style) = 0;
    virtual std::string GainInfo(int gain, int style) = 0;
    virtual double GainStartDate(int gain) = 0;
    virtual void SetGainStartDate(int gain, double date) = 0;
    virtual double GainEndDate(int gain) = 0;
    virtual double GainScheduleDate(int gain) = 0;
    virtual double GainPredictDate(int gain) = 0;
    virtual double GainLowestAmount(int gain) = 0;
    virtual double GainTopOfDelivered(int gain) = 0;
    virtual std::string GainDeliverAmountText(int gain, bool units) = 0;
    virtual double DripGainDeliverAmount(int gain) = 0;
    virtual double DripTargetDate(int gain) = 0;
    virtual double DripTargetAmount(int gain) = 0;
    virtual std::string DripTargetInfo(int gain) = 0;
    virtual double DripMiddleDate(int gain) = 0;
    virtual double MaxDeliverAmount() = 0;
    virtual bool ShowsMaxApplicationRate() = 0;
    virtual double MaxApplicationRate() = 0;
    virtual std::string MaxApplicationRateText() = 0;
    virtual std::string MaxApplicationRateInfo() = 0;
};

// What a redraw reads of the window: the latest state, the limits and the
// view choices.
struct ChartView {
    double currentDate = 0, currentRZ1 = 0, full = 0, refill = 0, upper = 0, lower = 0;
    double period = 7;
    bool units = false;
    // 0 "Next Irrigation", 1 "Season end", 2 "Irrigations:".
    int showUntil = 0;
    bool continuous = false;
    // "Annual" crops are stressed below the lower limit, others below Refill.
    bool annual = false;
    int sliderMin = 0, sliderMax = 0, sliderValue = 0;
    std::string currentText, currentDateText;
    double today = 0;
    // The site's available-water text for an amount.
    std::function<std::string(double)> available;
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
    void PlotBox(std::string_view tip, double x1, double y1, double x2, double y2, int fillStyle, draw::Rgb fillColour,
                 int width, int drawStyle);
    void PlotSymbol(std::string_view tip, double x, double y, draw::Rgb colour, int halfSize);
    void PlotCross(std::string_view tip, double x, double y, int halfSize, int width);
    void PlotShading();
    void PlotKSoilBands();

    // The whole redraw, its ranges and its date axis.
    void PlotPedict(const ChartView& view);
    // False when the range fell back to Refill - 10 .. Full + 10.
    bool CalculatePlotRange(const ChartView& view);
    void PlotDateAxis(double start);
    // Layers.
    void PlotExtra(int row, int style);
    void PlotFlood(int gain);
    void PlotRain(int gain);
    void PlotDripBlock(int gain);
    void PlotMaxApplicationRate();

    // The record under a pixel, newest first; 0 when none.
    int NearSomething(long x, long y);

    // Chart state of the last redraw.
    double CurrentRZ1 = 0, Upper = 0, Lower = 0;
    double DaysPerPixel = 0, UnitsPerPixel = 0, BarWidth = 0;
    double NextDripStart = 0, DripBase = 0, DripFraction = 0;
    bool Units = false;
    int ShowUntil = 0;
    bool Continuous = false;
    CScale DripScale;
    // Why the last range fell back; empty when it did not.
    std::string RangeNote;
    // The status line.
    std::function<void(std::string_view)> status;
    IPredictionChartData& Data() { return data_; }

    // The table.
    void ClearObjects() { ObjectCount = 0; }
    bool AddObject();
    void l_AddInfoPoint(std::string_view text, int size, double x1, double y1, double x2, double y2, int shape);
    void AddDragObject(std::string_view tip, int doing, double x1, double y1, double x2, double y2);
    // The gain a date drag moves, as the last redraw registered it.
    int DragGain = 0;
    std::int16_t ObjectCount = 0;
    std::vector<ChartObject> Objects;
    int UpperIndex() const { return static_cast<int>(Objects.size()) - 1; }

private:
    void Status(std::string_view text) {
        if (status) status(text);
    }
    bool Ticked(int option) const { return optionTicked && optionTicked(option); }
    void PlotGains();
    void PlotAvailableWater(const ChartView& view, double x);
    std::string Amount(double value, bool units) const;
    draw::Device& Dc() const;
    const draw::IPlotStyleTable& Styles() const;

    IPredictionChartData& data_;
    draw::Surface* picture_ = nullptr;
    const draw::IPlotStyleTable* styles_ = nullptr;
    CScale scale_;
    CLinear linear_;
};

}  // namespace terva

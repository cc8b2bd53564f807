#pragma once
// The graph engine of one readings store: the depth graph (graph 0, soil
// water against depth, one profile per reading) and the time graph (graph 1,
// the readings rows against date) drawn on the object's own canvas. The
// store makes it in its constructor and binds it to itself; the graph
// window, reports, previews and pictures reach it through GraphOf(store).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "draw/axes/axes.h"
#include "draw/axes/text_xy.h"
#include "draw/canvas/canvas.h"
#include "draw/styles/plot_styles.h"
#include "readings/readings_services.h"

namespace terva {

class CVCRData;
class CFillPoly;
class CPredict;
class ISiteSource;

namespace draw {
class IHotSpots;
}

// One graph of the object: its layout on the page, legend position,
// automatic colours and symbols handed out, and axes.
struct GraphRecord {
    std::int16_t GraphType = 0;
    std::unique_ptr<CTextXY> Title;
    // Index 1 x, 2 y; fractions of the page.
    std::array<double, 3> GraphLeft{};
    std::array<double, 3> GraphRight{};
    double LegendY = 0, LegendX = 0, LegendY0 = 0, LegendX0 = 0;
    std::int16_t LegendCount = 0;
    // Letters of the longest entry in the legend's current column: the next
    // column clears it, not only the last entry. The leftmost place an entry
    // took: columns that no longer fit on the right go left of it, their
    // entries ending at LegendX.
    std::size_t LegendColumnLetters = 0;
    double LegendLeftmost = 1;
    bool LegendLeftward = false;
    std::int32_t CurrentSymbolSize = 0;
    std::int32_t CurrentColour = 0;
    std::int16_t CurrentSymbol = 0;
    std::string XRowName;
    std::unique_ptr<CAxes> Axes;
    bool CurrentMarked = false;
};

// Two soil-water profiles compared level by level (level 0 is the surface,
// repeating level 1), and the wetting and drying worked out from them.
// Depths and values are as the store gives them, in display units; the
// amounts are millimetres, worked out in standard units, so that the unit
// formats convert them once only.
struct WetDryRecord {
    static constexpr std::size_t kLevels = 18;
    std::int16_t NumberDepths = 0;
    std::array<double, kLevels> Depth{}, Value1{}, Value2{}, Diff{}, LayerAmount{};
    std::array<std::string, kLevels> LayerText;
    // Element 1 of the earlier reading, 2 of the later.
    std::array<double, 3> RZ1Value{};
    double MaxValue = 0, MaxDiff = 0, MinDiff = 0;
    std::int16_t ZoneCount = 0;
    // ZoneDepth(0) is the top, ZoneDepth(k) the bottom of zone k.
    std::array<double, kLevels + 1> ZoneAmount{}, ZoneDepth{};
    double TotalChange = 0;
    std::string RZChangeText, RZChangeToolTip;
};

// A text a graph made for one column from these values.
struct GraphColumnText {
    bool made = false;
    double x = 0, x2 = 0, v = 0;
    std::string text;
};

class CVQGraph : public IReadingsGraph {
public:
    CVQGraph();
    ~CVQGraph() override;
    CVQGraph(const CVQGraph&) = delete;
    CVQGraph& operator=(const CVQGraph&) = delete;

    // --- the object and the plot driver ----------------------------------
    CCanvas& C() { return *f_C; }
    std::int16_t CurrentGraph() const { return f_CurrentGraph; }
    void SetCurrentGraphIndex(std::int16_t which) { f_CurrentGraph = which; }
    std::int16_t GraphType() { return Graph().GraphType; }
    void SetGraphType(std::int16_t type) { Graph().GraphType = type; }
    void SetGraphUserMode(bool on) { GraphUserMode = on; }
    // Data points register their information here (the graph window's table).
    void SetHotSpots(draw::IHotSpots* hotSpots);
    void SetReadings(CVCRData* store) override;
    CVCRData* Readings() const { return f_Readings; }
    bool InitialiseGraphs();
    bool PlotGraphPrivate() override;
    void GenerateTimeListZ() {}
    bool NextTimeReading(double& x, double& y);
    bool NextDepthReading(double& x, double& y);
    GraphRecord& Graph(std::int16_t which);
    GraphRecord& Graph() { return Graph(f_CurrentGraph); }

    // --- layout, scales and axes -------------------------------------------
    bool SetGraphScale();
    std::string GTCode();
    void AssignCoordinate(std::string_view name, std::string_view text);
    bool GR_Calculate(std::int16_t yAxis);
    void SetCurrentGraph(std::int16_t which);
    void AxesPlot();
    std::string AxisFormat(std::int16_t which);
    bool AxisIsDate(std::int16_t which);
    void CalculateDeltas();
    std::string DoIncrement(std::int16_t axis, bool left, std::int16_t spinUp);
    double LeftProblem(std::int16_t axis);
    double RightProblem(std::int16_t axis);
    double XRange();
    void GetCoordinatesAsText(std::int32_t x, std::int32_t y, std::string& xText, std::string& yText);
    void GetCoordinates(std::int16_t row, double& x, double& y);
    std::int16_t XRow() const { return f_XRow; }

    // --- styles, colours, symbols and the legend ----------------------------
    void SetCurrentColour(std::int32_t index);
    draw::Rgb ChangeColour();
    draw::Rgb GetStyleForeColour(std::int16_t style);
    draw::Rgb GetFillColour(std::int16_t style);
    std::int16_t ChangeSymbol();
    std::int32_t CurrentSymbolSize() { return Graph().CurrentSymbolSize; }
    void SetCurrentSymbolSize(std::int32_t size) { Graph().CurrentSymbolSize = size; }
    void PlotLegend_gop(std::string_view source, std::int16_t style, std::string_view colour);
    void SetLegendToStart();

    // --- series ----------------------------------------------------------
    bool RefreshReadings();
    void PlotGraphPoint(double x, double y);
    void PlotDWU(double x1, double y1, double x2, double y2);
    void PlotMaxLines();
    Variant ExpandAndFormatAny(const Variant& t, const std::string& format, std::int16_t units);
    bool PlotTime();
    void ShowSelectedPointZ(std::int16_t) {}

    // --- profile shading and the wetting and drying amounts ------------
    void ShadeFullRefill(std::int16_t col1, std::int16_t col2, std::int16_t style);
    void ShadeFixedToCurrent(std::int16_t col, std::int16_t style);
    void ShadeWetDry(long id1, long id2);
    void ShadeCurrentToPrevious();
    void ShadeLatest();
    // Along x = x in the canvas's data units; calledBy 1 is the profile
    // gauge, which gives the tick length and font size.
    void PlotWettingAmounts(double x, std::int16_t calledBy, double tickLength, float fontSize);
    const WetDryRecord& WetDry() const { return f_WetDry; }
    // The figure the legend shows with "Value on legend".
    const std::string& ValueText() const { return f_ValueText; }
    // One depth-graph shading or profile command (0 to 10; others nothing).
    void DoShading(std::int16_t index);

    // --- extra rows --------------------------------------------------------
    // The extra row in the style in use, on the current graph.
    void PlotExtraLine(std::int16_t extra);

    // --- what graph reports place on their own layout ----------------------
    // The change of the profile over the latest probe readings, in the
    // rectangle (x1, y1)-(x2, y2) of the canvas's current coordinates.
    void PlotProfileGauge(double x1, double y1, double x2, double y2, const std::string& alias, std::int16_t align,
                          std::int16_t orientation, const std::string& options, float fontSize, std::int16_t bold);
    // The extra row of that formula (added once); style 0 the row's own,
    // a negative colour the style's.
    bool PlotExtra_gop(std::string_view source, std::int16_t style, std::int32_t colour);
    // One readings row by name, alias or special name; false for a name the
    // store does not know.
    bool PlotRow_gop(std::string_view fieldName);

    // --- the marks of the reading the user is on ---------------------------
    // Marks the current column on the graphs shown (screen only).
    void DoCurrentProfile();
    // Removes the marks drawn; always true.
    bool ClearCurrentProfile();
    // Draws the marks once more and flips their recorded state.
    void FlashCurrentProfile();
    void PlotJustCurrentProfile(std::int16_t style);
    // A solid red line between two data points of the time graph.
    void ShowTimeGraphMarker(double x1, double y1, double x2, double y2);
    void DoAllShadingZ();

    // --- applied water, predictions and critical dates ----------------------
    // The four gain series: delivered and effective irrigation, then rain.
    // The series' end label and last value after its last point, when asked for.
    // The points of the current time-graph row from the first column on,
    // with the water use of each segment and the highlighted point when
    // asked; the last point drawn comes back.
    void PlotTimeRowPoints(bool withWaterUse, double& lastX, double& lastY);
    void PlotEndLabel(double lastX, double lastY);
    // The text PlotEndLabel writes at a series' last point; empty for none.
    std::string EndLabelText() const;
    void PlotAllApplied();
    // Choice 1 effective rain, 2 delivered rain, 3 effective irrigation,
    // 4 delivered irrigation; the irrigation flag picks the gain row.
    void PlotApplied(bool irrigation, std::int16_t choice);
    // The gain of the current column in the series PlotApplied set up.
    void PlotAppliedBars(bool irrigation, double& lastX, double& lastY);
    // One prediction of the store (0 to 3) on the time graph.
    void PlotPrediction(std::int16_t which);
    void PlotCriticalDates();
    // x moved sideways by the style's nudge option, so that bars of several
    // series on one date stand side by side.
    double NudgeX(double x, std::int16_t style);
    // A gain spread over x1 to x2 as a block of its daily rate; a start of 0
    // or equal to the end becomes a week before it. Always false.
    // The amount in the user's units, or with stored true in millimetres as a
    // prediction holds it: either way the block stands on the graph's axis.
    bool PlotDripBlock(double& x1, double x2, double amount, std::int16_t style, bool stored = false);

    // --- what later work draws: declared here to fix the order of calls ----
    void PlotGauge() {}
    void PlotBucket() {}

    // What tests and the graph window read of the series in use.
    const PlotStyle& YStyle() const { return f_YStyle; }
    std::int16_t StyleNumber() const { return f_StyleNumber; }
    const std::string& Label() const { return f_Label; }
    draw::Rgb Colour() const { return f_Colour; }
    std::int16_t Symbol() const { return f_Symbol; }
    bool StartLabelOn() const { return f_StartLabel; }
    bool LegendOn() const { return f_Legend; }
    bool DataLabelsOn() const { return f_DataLabels; }
    bool PlotSymbolsOn() const { return f_PlotSymbols; }
    std::int16_t Row() const { return f_Row; }
    // The row iterator and the style preparations, open for their tests.
    bool NextGraphRow(std::string& name);
    void UseAndSetYStyle(std::int16_t style);
    void SetYStyleAndOverWrite(std::int16_t row);
    void InitialiseDepthField(std::int16_t style);
    void PlotLegend(std::string text);
    void InitialiseLegend();

private:
    // Runs a step; on an error the error routine decides: True runs the
    // step again, False gives false.
    template <class F>
    bool Attempt(std::string_view procedure, F&& step);
    bool ErrorReport(std::string_view procedure);
    void MakeRoomForLabels(GraphRecord& g, const std::string& code);
    void TraceModule(std::string_view text, int lineType, int section = 4) const;

    CAxes& AxesOf(GraphRecord& graph);
    CAxes& Axes() { return AxesOf(Graph()); }
    void CreateGraphs();
    void InitialiseFields();
    void DoPredictions();

    void UseStyle(const PlotStyle& record);
    void SetStyleOptions(const PlotStyle& record);
    void ApplyStyleToCanvas(const PlotStyle& record);
    void GetTimeGraphFactors();
    void SetStyleScaling(std::int16_t style);
    void CreateAxisIfRequired();
    bool GetExtraData(std::int16_t extra, int point, std::int16_t code, double& x, double& y, std::string& info);
    void ResetGraphScale();

    CPredict* Prediction() const;
    // Foot of a predicted block or stick by the style's axis option.
    double PredictedBase(CPredict& prediction, int gain);
    void PlotPredictedNonDrip();
    void PlotPredictedDrip();
    void PlotPredictedLine(std::int16_t style);
    void PlotPredictedRain();
    void PlotCriticalDate(std::int16_t which);

    void OkToPlotPoint(double y, bool& ok) const;
    void PlotMaxLine(double y, const std::string& text, std::int16_t orientation);

    bool PlotExtra(std::int16_t extra, std::int16_t style, std::int32_t colour);
    std::int16_t ExtraDefaultStyle(std::int16_t extra);
    void PlotKsoilBands();
    void PlotLimitShadingIfRequired();
    void MarkToAxis();
    void SetAllowForSymbol();
    void HighlightSelectedPoint(double x, double y);
    // A series ends: clipping off and the graph's own mapping back, also
    // after an error in it.
    void EndSeries(std::string_view from);

    bool FillArrays(long id1, long id2);
    void CalculateActualNumberDepths(long id1, long id2);
    void CrossingPoint(std::int16_t level, double& x, double& depth) const;
    void ShadeWettingPolygon(long id1, long id2, std::int16_t mode);
    void CalculateWettedAmounts();
    // Both profiles' points of one column, down or up, into the polygon.
    int ProfileIntoPolygon(bool down);

    bool PlotDepth();
    bool PlotProfile(std::int16_t style);
    bool IncludeColumn();
    void SetMarkerDrawMode();
    void SetMarkerPen();
    void PlotTimeGraphMarker();
    class KeepCurrentGraph;

    std::unique_ptr<CCanvas> f_C;
    std::array<GraphRecord, 2> f_Graphs;
    std::int16_t f_NumberGraphs = 0;
    std::int16_t f_CurrentGraph = 0;
    bool GraphUserMode = false;
    std::int16_t f_GraphMode = 0;
    CVCRData* f_Readings = nullptr;
    ISiteSource* f_Sites = nullptr;
    draw::IHotSpots* f_HotSpots = nullptr;
    std::int16_t f_XRow = 0;
    std::int16_t f_Row = 0;
    std::int16_t f_ColumnType = 0;
    std::string f_PointText;
    std::string f_Label;
    std::string f_LabelSuffix;
    std::int16_t f_StyleNumber = 0;
    PlotStyle f_YStyle;
    bool f_StartLabel = false, f_EndLabel = false, f_ValueOnLast = false, f_ValueOnLegend = false, f_Legend = false,
         f_PlotSymbols = false, f_SkipZero = false, f_PlotLine = false, f_DataLabels = false, f_DeltaTime = false,
         f_PDWUOnRZ1 = false, f_Units = false, f_ShowFull = false, f_ShowRefill = false, f_ShowPWP = false,
         f_HideAxis = false, f_ShowUpper = false, f_ShowLower = false, f_OptionsSet = false;
    std::int16_t f_PlotAs = 0;
    std::int16_t f_WhichAxis = 0;
    draw::Rgb f_Colour = 0;
    std::int16_t f_Symbol = 0;
    std::string f_ValueText;
    bool f_LineStarted = false;
    double f_LastX = 0, f_LastY = 0;
    double f_PreviousX = 0, f_LastPointY = 0;
    bool f_IsRZ1 = false;
    bool f_GainOnRZ1 = false;
    std::int16_t f_CalType = 0;
    // Indexed by column + 1 (column -1 is element 0).
    std::vector<draw::Rgb> f_ColumnColours;
    // The columns whose profiles stand on the screen's depth graph since its
    // last plot: drawn by the plot, or left on the path of the steps.
    std::vector<int> f_ProfilesShown;
    bool ProfileShown(int column) const;
    std::string f_DepthFormat;
    std::int16_t f_DepthFormatCode = 0;
    double ld_LastDate = 0;
    std::unique_ptr<CFillPoly> f_FillPoly;
    WetDryRecord f_WetDry;
    // The gain series being drawn, and the columns before its current one.
    bool f_GainsInKeyRows = false, f_DripSite = false;
    std::int16_t f_GainStyle = 0;
    // The Units option of the gain style drawn last; the drip prediction
    // formats with it too.
    bool f_AppliedUnits = false;
    double f_LastBarDate = -1, f_PreviousDate = -1, f_PreviousRZ1 = -1;
    // The profile gauge shades between zero and the difference.
    bool f_PlotDifference = false;
    // Hot-spot texts that depend on the column alone (its date, its water
    // use over the period before it), made once a column for all the rows
    // of a time graph; emptied when a time graph starts.
    std::vector<GraphColumnText> f_SpotDates, f_SpotPeriods;
};

// The line depth = slope * value + intercept through two points; a vertical
// one gives its value as intercept.
void LineThroughPoints(double x1, double y1, double x2, double y2, double& slope, double& intercept, bool& vertical);

// The graph object of a store; null when the store has none of ours.
CVQGraph* GraphOf(const CVCRData& store);

}  // namespace terva

namespace terva {

template <class F>
bool CVQGraph::Attempt(std::string_view procedure, F&& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (...) {
            if (!ErrorReport(procedure)) return false;
        }
    }
}

}  // namespace terva

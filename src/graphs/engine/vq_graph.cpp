// The graph object, its two graph records, the plot driver, the row
// preparation and iterator and the point readers.
#include "graphs/engine/vq_graph.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "draw/canvas/fill_poly.h"
#include "graphs/engine/graph_window_hooks.h"
#include "graphs/reports/graph_reports.h"
#include "layouts/field_lists.h"
#include "options/graph_options.h"
#include "predict/predict.h"
#include "predict/prediction_kinds.h"
#include "predict/site_prediction_inputs.h"
#include "readings/vcr_data.h"

namespace terva {

namespace {

// The rows of the global formulas ("G1", "G2" ...) follow the site's fields
// and are found by their names alone.
std::int16_t FormulaRowNamed(CVCRData& r, std::string_view name) {
    // With 10 site fields and 12 graph fields, rows 11 and 12 are searched. Case is ignored, the
    // first match wins, and 0 means that no formula has the name.
    const std::int16_t count = r.GraphFieldCount();
    for (int row = r.FieldCount() + 1; row <= count; ++row)
        if (EqualNoCase(r.GraphField(row).Name, name)) return static_cast<std::int16_t>(row);
    return 0;
}

}  // namespace

GraphWindowHooks& GraphWindow() { return Program().Object<GraphWindowHooks>(); }

// The canvas is made before CreateGraphs runs, because the axes made there are given a pointer to
// it.
CVQGraph::CVQGraph() : f_C(std::make_unique<CCanvas>()) { CreateGraphs(); }

// Defaulted here, where the included headers give the complete types that owning members such as
// f_FillPoly need for deletion.
CVQGraph::~CVQGraph() = default;

// Gives null when the store has no graph or one of another class, so the caller must check the
// result.
CVQGraph* GraphOf(const CVCRData& store) { return dynamic_cast<CVQGraph*>(store.Graph()); }

void CVQGraph::CreateGraphs() {
    f_ColumnColours.assign(22, 0);
    f_NumberGraphs = 2;
    // f_CurrentGraph is itself the counter because Graph() works on the current record. The loop
    // leaves it at 2, which is no valid record, so it is set back to 0 afterwards.
    for (f_CurrentGraph = 0; f_CurrentGraph <= 1; ++f_CurrentGraph) {
        GraphRecord& g = Graph();
        g.Axes = std::make_unique<CAxes>();
        g.Axes->SetC(f_C.get());
        g.Axes->InitialiseAxes();
    }
    f_CurrentGraph = 0;
}

GraphRecord& CVQGraph::Graph(std::int16_t which) {
    if (which < 0 || which > 1) Raise(vberr::Subscript);
    return f_Graphs[static_cast<std::size_t>(which)];
}

// Makes the axes if the record has none, with the same steps as CreateGraphs, so the reference
// returned can be used at once.
CAxes& CVQGraph::AxesOf(GraphRecord& graph) {
    if (!graph.Axes) {
        graph.Axes = std::make_unique<CAxes>();
        graph.Axes->SetC(f_C.get());
        graph.Axes->InitialiseAxes();
    }
    return *graph.Axes;
}

void CVQGraph::SetHotSpots(draw::IHotSpots* hotSpots) {
    f_HotSpots = hotSpots;
    f_C->SetHotSpots(hotSpots);
}

// The pointer is only borrowed and may be null: PlotGraphPrivate then returns false. The drawing
// methods below it use the store without checking.
void CVQGraph::SetReadings(CVCRData* store) { f_Readings = store; }

bool CVQGraph::ErrorReport(std::string_view procedure) {
    return ErrorWithContext("CVQGraph:" + std::string(procedure));
}

void CVQGraph::TraceModule(std::string_view text, int lineType, int section) const {
    ProcedureTraceL(section, "CVQGraph", lineType, text);
}

// Record 0 becomes the depth graph and record 1 the time graph. The result is true only if the
// canvas port was initialised as well.
bool CVQGraph::InitialiseGraphs() {
    const std::int16_t entry = f_CurrentGraph;
    bool ready = false;
    Attempt("InitialiseGraphs", [&] {
        for (f_CurrentGraph = 0; f_CurrentGraph < f_NumberGraphs; ++f_CurrentGraph) {
            GraphRecord& g = Graph();
            g.GraphType = f_CurrentGraph == 0 ? 0 : 1;
            g.CurrentColour = 1;
            g.CurrentSymbol = 1;
            AxesOf(g).SetGraphType(g.GraphType);
            GOptions().SetDefaultGraphPosition(g.GraphType);
            GOptions().SetDefaultLegendPosition(g.GraphType);
        }
        // The caller's graph is current again before the port is initialised. The same line after
        // Attempt covers a failure inside the loop.
        f_CurrentGraph = entry;
        ready = f_C->InitialisePort();
    });
    f_CurrentGraph = entry;
    return ready;
}

// Readings and options are refreshed first, then the scale is set, and only then is anything
// drawn: shading, axes, rows. The result is that of PlotDepth or PlotTime, and false if there is
// no store, the refresh or scale fails, or a step throws.
bool CVQGraph::PlotGraphPrivate() {
    bool result = false;
    TraceModule("PlotGraphPrivate()", TraceStart);
    if (!f_Readings) {
        TraceModule("/PlotGraphPrivate()", TraceExit);
        return false;
    }
    CVCRData& r = *f_Readings;
    CGraphOptions& options = GOptions();
    bool scaleRead = true;
    const bool ran = Attempt("PlotGraphPrivate", [&] {
        f_GraphMode = static_cast<std::int16_t>(options.GraphMode());
        if (!RefreshReadings()) return;
        options.SetGraphOptions();
        // An associated graph is drawn into one already there: it sets no scale and draws no
        // shading or axes. For a time graph only the x offset is worked out, from the dates of the
        // first and last columns.
        const bool associated = options.PlottingAssociated();
        if (associated) {
            if (Graph().GraphType == 1) {
                CAxis& x = Axes().Axis(1);
                options.CalculateAutomaticxXOffset(x.LeftProblem(), x.RightProblem(), r.ColumnDate(1),
                                                   r.ColumnDate(r.RecordCount()));
            }
        } else if (!SetGraphScale()) {
            // Returning from the lambda is no failure for Attempt, so this flag is what tells a
            // scale that could not be set from a finished plot.
            scaleRead = false;
            return;
        }
        GR_Calculate(2);
        f_C->SetScaleModeProblem();
        InitialiseLegend();
        f_C->SetDefaults();
        if (!associated && Graph().GraphType == 1) PlotLimitShadingIfRequired();
        // Defaults are set again between the steps so that none of them draws with what the one
        // before left on the canvas.
        f_C->SetDefaults();
        if (!associated) AxesPlot();
        // Cleared before the rows, since flags left from an earlier plot could bring highlighting
        // or predictions to a row they do not belong to.
        f_IsRZ1 = false;
        f_GainOnRZ1 = false;
        Graph(0).CurrentMarked = false;
        Graph(1).CurrentMarked = false;
        if (Graph().GraphType == 0) f_ProfilesShown.clear();
        f_C->SetDefaults();
        InitialiseFields();
        // Overlaid and associated graphs share one page, so the site is added to tell their labels
        // apart, for example " [North]".
        f_LabelSuffix = GReports().Overlaid || associated ? " [" + r.SeasonSite() + "]" : std::string();
        if (Graph().GraphType == 0) {
            result = PlotDepth();
        } else {
            // The x row is looked up only when it lies within 1 to the graph field count. With an
            // x row of 0, NextTimeReading accepts no reading and the rows stay empty.
            if (f_XRow > 0 && f_XRow <= r.GraphFieldCount()) r.GraphField(f_XRow).InitialiseField(r.Units());
            result = PlotTime();
        }
        // The rows may have used axes of their own; this recalculates for axis 2 before the status
        // is shown.
        GR_Calculate(2);
        r.ShowCurrentStatus();
        r.SetDoingGraphics(true);
    });
    if (!scaleRead) return false;
    if (!ran) {
        // Whatever step failed, the canvas is left with no clip and the
        // graph's own mapping.
        try {
            f_C->DoClipping2(0, "PlotGraphPrivate()");
            GR_Calculate(2);
            f_C->SetScaleModeProblem();
        } catch (...) {
            // The failure that got here is reported; this is only the tidying up.
        }
        result = false;
    }
    TraceModule("/PlotGraphPrivate()", TraceExit);
    return result;
}

// Each row has its own Attempt, so a bad style is reported here and the remaining rows are still
// prepared. f_Row is the counter and ends one past the last row, so NextGraphRow must set it
// before it is used again.
void CVQGraph::InitialiseFields() {
    CVCRData& r = *f_Readings;
    const std::int16_t count = r.GraphFieldCount();
    for (f_Row = 1; f_Row <= count; ++f_Row) {
        Attempt("InitialiseFields:row=" + std::to_string(f_Row), [&] {
            CGraphLine& line = r.GraphField(f_Row);
            line.InitialiseField(r.Units());
            // The style's units and format are applied after InitialiseField so that they are the
            // ones that stay.
            UseAndSetYStyle(line.StyleNumber());
            line.SetgUnits(f_YStyle.ShowUnits);
            line.SetgVOMAFormat(f_YStyle.Format);
            if (f_Row > r.FieldCount()) line.DataType = 2;
        });
    }
    TraceModule("/InitialiseFields()", TraceDetail4);
}

// Resumes at the store's GraphListPointer, which the caller sets to 1 before the first call. Mode
// 2 follows a field list, 0 takes every row, 1 the selected rows, and a higher mode gives none.
// The pointer moves on even when a row is found: a match at 3 leaves it at 4.
bool CVQGraph::NextGraphRow(std::string& name) {
    CVCRData& r = *f_Readings;
    CGraphOptions& options = GOptions();
    bool found = false;
    if (options.PlotWhichRows() == 2) {
        const std::string list = std::to_string(options.ListID());
        const int items = FieldListItemCount();
        while (r.GraphListPointer <= items && !found) {
            const int item = r.GraphListPointer;
            // The pointer runs over the items of all the lists together, so those of other lists
            // are passed over here.
            if (FieldListItemListID(item) == list) {
                const std::string field = FieldListItemName(item);
                std::int16_t row = r.RowNumber(field);
                // A site field wins over a formula with the same name, as formulas are searched
                // only when the store does not know the name. A name found in neither is skipped.
                if (row == 0) row = FormulaRowNamed(r, field);
                // Row 99 is accepted without SetRow, so the store's current row stays as it was.
                if (row == 99) {
                    name = field;
                    f_Row = row;
                    found = true;
                } else if (row > 0) {
                    name = field;
                    f_Row = row;
                    r.SetRow(row);
                    found = true;
                }
            }
            ++r.GraphListPointer;
        }
        return found;
    }
    if (options.PlotWhichRows() > 1) return false;
    // Every graph row, the last included.
    const std::int16_t count = r.GraphFieldCount();
    while (r.GraphListPointer <= count && !found) {
        CGraphLine& line = r.GraphField(r.GraphListPointer);
        // Selected names are asked for in upper case, so a row named "Rz1" is looked up as "RZ1".
        if (options.PlotWhichRows() == 0 || options.IsSelectedRow(UpperAscii(line.Name))) {
            name = line.Name;
            f_Row = r.GraphListPointer;
            r.SetRow(f_Row);
            found = true;
        }
        ++r.GraphListPointer;
    }
    return found;
}

// Reads the store's current column without moving it; the caller calls MoveNext. x and y may be
// partly filled when the result is false, so they are used only on true. The column type is set in
// either case.
bool CVQGraph::NextTimeReading(double& x, double& y) {
    CVCRData& r = *f_Readings;
    f_ColumnType = r.ColumnType();
    if (f_Row <= 0 || f_XRow <= 0) return false;
    if (!r.GetUserValue(f_Row, y)) return false;
    if (!r.GetUserValue(f_XRow, x)) return false;
    // A value that is no number has no place on the graph.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    f_PointText = r.Text(f_Row, r.CurrentColumn());
    return true;
}

// Works on the store's current row, not on f_Row, with the depth as y and the value as x.
// f_PointText is refreshed only when data labels are on and otherwise keeps its earlier text.
bool CVQGraph::NextDepthReading(double& x, double& y) {
    CVCRData& r = *f_Readings;
    const std::int16_t row = r.Row();
    if (!r.GetUserDepthValue(row, y)) return false;
    if (!r.GetUserValue(row, x)) return false;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (f_DataLabels) f_PointText = r.Text(row, r.CurrentColumn());
    return true;
}

// Called by PlotTime during the RZ1 row. A store without a prediction object draws nothing.
void CVQGraph::DoPredictions() {
    auto* predict = dynamic_cast<CPredict*>(f_Readings->Predict());
    if (!predict) return;
    // The predictions drawn read the extra rows of the store drawn, not of
    // the store the last update pass ran over.
    SitePredictionInputs().SetStore(f_Readings);
    // The calculation runs before PlotPredict is asked, and the graphics flag is set again between
    // the two so that it is on while the prediction is drawn.
    predict->DoPredictions();
    TimerLap("DoPredictions");
    f_Readings->SetDoingGraphics(true);
    if (predict->PlotPredict(PredictSchedule)) PlotPrediction(PredictSchedule);
}

}  // namespace terva

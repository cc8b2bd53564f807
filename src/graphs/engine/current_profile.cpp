// The marks of the reading the user is on: its profile on the depth graph
// and a vertical marker at its date on the time graph. On the interactive
// screen they are drawn with the not-xor pen, so drawing them again
// removes them.
#include <algorithm>

#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/vb_format.h"
#include "graphs/engine/graph_window_hooks.h"
#include "graphs/engine/vq_graph.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"

namespace terva {

namespace {

constexpr std::int16_t kCurrentProfileStyle = 23;
constexpr std::int16_t kAutoDepthStyle = 7;

bool DepthShown(std::int16_t mode) { return mode == 1 || mode == 2; }

// The depth graph draws soil water, probe readings and the fixed Full,
// Refill and PWP profiles only: an irrigation's or rain's depth rows hold
// amounts, which drawn as a profile read as a soil that is not there.
bool DrawsAsProfile(CVCRData& readings) {
    return readings.CurrentColumn() <= 0 || IsProbeColumnType(readings.ColumnType());
}
bool TimeShown(std::int16_t mode) { return mode == 0 || mode == 2; }

}  // namespace

// Whatever a step does, the graph in force is put back.
class CVQGraph::KeepCurrentGraph {
public:
    explicit KeepCurrentGraph(CVQGraph& g) : g_(g), saved_(g.f_CurrentGraph) {}
    ~KeepCurrentGraph() {
        if (g_.f_CurrentGraph != saved_) g_.SetCurrentGraph(saved_);
    }
    KeepCurrentGraph(const KeepCurrentGraph&) = delete;
    KeepCurrentGraph& operator=(const KeepCurrentGraph&) = delete;

private:
    CVQGraph& g_;
    std::int16_t saved_;
};

void CVQGraph::SetMarkerPen() {
    SetMarkerDrawMode();
    f_C->SetDrawStyle(2);
    f_C->SetDrawWidthPoints(1);
    f_C->SetForeColor(0x00FF00);
}

void CVQGraph::DoCurrentProfile() {
    TraceModule("DoCurrentProfile():GraphMode=" + std::to_string(f_GraphMode), TraceStart, 12);
    Attempt("DoCurrentProfile", [&] {
        KeepCurrentGraph keep(*this);
        if (f_C->Destination() != 0) return;
        if (DepthShown(f_GraphMode) && DrawsAsProfile(*f_Readings)) {
            TraceModule("call PlotJustCurrentProfile(23)", TraceLog, 12);
            PlotJustCurrentProfile(kCurrentProfileStyle);
            if (GOptions().ShadePrevious() != 0) {
                TraceModule(", so call ShadeCurrentToPrevious()", TraceLog, 12);
                ShadeCurrentToPrevious();
            }
            Graph(0).CurrentMarked = true;
        }
        if (TimeShown(f_GraphMode)) {
            TraceModule("call PlotTimeGraphMarker()", TraceLog, 12);
            PlotTimeGraphMarker();
            Graph(1).CurrentMarked = true;
        }
    });
    TraceModule("/DoCurrentProfile()", TraceExit, 12);
}

bool CVQGraph::ClearCurrentProfile() {
    TraceModule("ClearCurrentProfile()", TraceStart, 12);
    Attempt("ClearCurrentProfile", [&] {
        KeepCurrentGraph keep(*this);
        if (f_C->Destination() != 0) return;
        if (DepthShown(f_GraphMode) && Graph(0).CurrentMarked) {
            TraceModule("DEPTH:CurrentMarked..", TraceLog, 12);
            SetCurrentGraph(0);
            if (GOptions().ShadePrevious() != 0) {
                TraceModule("..ShadePrevious, so call ShadeCurrentToPrevious()", TraceLog, 12);
                ShadeCurrentToPrevious();
            }
            PlotJustCurrentProfile(kCurrentProfileStyle);
            // The path keeps each reading's profile once, as the graph
            // draws them, probe readings only: the not-xor pen over a
            // profile already there would take it off again, or leave
            // dotted traces of it where the two drawings differ.
            const int column = f_Readings->CurrentColumn();
            if (GOptions().ErasePrevious() == 0 && IsProbeColumnType(f_Readings->ColumnType()) &&
                !ProfileShown(column)) {
                TraceModule("..NOT ErasePrevious, so call PlotJustCurrentProfile(gi_sAutoDepth)", TraceLog, 12);
                PlotJustCurrentProfile(kAutoDepthStyle);
                f_ProfilesShown.push_back(column);
            }
            Graph(0).CurrentMarked = false;
        }
        if (TimeShown(f_GraphMode) && Graph(1).CurrentMarked) {
            TraceModule("CurrentMarked, so call PlotTimeGraphMarker()", TraceLog, 12);
            PlotTimeGraphMarker();
            Graph(1).CurrentMarked = false;
        }
    });
    TraceModule("/ClearCurrentProfile()", TraceExit, 12);
    return true;
}

void CVQGraph::FlashCurrentProfile() {
    KeepCurrentGraph keep(*this);
    if (DepthShown(f_GraphMode) && (Graph(0).CurrentMarked || DrawsAsProfile(*f_Readings))) {
        PlotJustCurrentProfile(kCurrentProfileStyle);
        Graph(0).CurrentMarked = !Graph(0).CurrentMarked;
    }
    if (TimeShown(f_GraphMode)) {
        PlotTimeGraphMarker();
        Graph(1).CurrentMarked = !Graph(1).CurrentMarked;
    }
}

bool CVQGraph::ProfileShown(int column) const {
    return std::find(f_ProfilesShown.begin(), f_ProfilesShown.end(), column) != f_ProfilesShown.end();
}

void CVQGraph::PlotJustCurrentProfile(std::int16_t style) {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    TraceModule("PlotJustCurrentProfile():style=" + std::to_string(style), TraceStart, 12);
    KeepCurrentGraph keep(*this);
    const draw::Rgb pen = c.ForeColor();
    Attempt("PlotJustCurrentProfile", [&] {
        SetCurrentGraph(0);
        const PlotStyle& record = PlotStyles().Style(style);
        SetStyleOptions(record);
        ApplyStyleToCanvas(record);
        const int column = r.CurrentColumn();
        if (style == kAutoDepthStyle && column + 1 >= 0 && column + 1 < static_cast<int>(f_ColumnColours.size()))
            c.SetForeColor(f_ColumnColours[static_cast<std::size_t>(column + 1)]);
        SetMarkerDrawMode();
        // Inside the depth graph, as its plot draws the profiles: a profile
        // deeper than the scale would run past its foot.
        if (GraphUserMode) c.DoClipping2(3, "PlotJustCurrentProfile()");
        TraceModule("plot VSW points+value+top label=" + f_Label, TraceDetail1, 12);
        f_LineStarted = false;
        f_OptionsSet = false;
        for (f_Row = r.FirstProbeRow(); f_Row > 0 && f_Row <= r.LastProbeRow(); ++f_Row) {
            r.SetRow(f_Row);
            double x = 0, y = 0;
            if (!NextDepthReading(x, y)) continue;
            if (!f_LineStarted) {
                if (f_StartLabel) c.LabelXY(f_Label, x, y, -1, 100, 0, false);
                c.GoToXY(x, y);
                f_LineStarted = true;
                f_LastX = x;
                f_LastY = y;
            }
            PlotGraphPoint(x, y);
        }
    });
    if (GraphUserMode) c.DoClipping2(0, "PlotJustCurrentProfile()");
    f_OptionsSet = true;
    c.SetForeColor(pen);
    TraceModule("/PlotJustCurrentProfile()", TraceExit, 12);
}

void CVQGraph::PlotTimeGraphMarker() {
    CCanvas& c = *f_C;
    TraceModule("PlotTimeGraphMarker()", TraceStart, 12);
    KeepCurrentGraph keep(*this);
    SetCurrentGraph(1);
    c.SaveGraphicState();
    try {
        SetMarkerPen();
        double x = 0;
        if (f_XRow > 0 && f_Readings->GetUserValue(f_XRow, x)) {
            TraceModule("1pt,green,dot:x=" + Format(x, "") + ":vertical line", TraceDetail1, 12);
            const CAxis& y = Axes().Axis(2);
            c.LineXyToXy(x, y.LeftBaseProblem(), x, y.RightBaseProblem(), {}, -1);
        }
    } catch (...) {
        c.RestoreGraphicState();
        throw;
    }
    c.RestoreGraphicState();
    if (GraphWindow().showCurrentRZ1) GraphWindow().showCurrentRZ1();
    TraceModule("/PlotTimeGraphMarker()", TraceExit, 12);
}

void CVQGraph::ShowTimeGraphMarker(double x1, double y1, double x2, double y2) {
    CCanvas& c = *f_C;
    TraceModule("ShowTimeGraphMarker():x1=" + Format(x1, ""), TraceStart, 12);
    KeepCurrentGraph keep(*this);
    SetCurrentGraph(1);
    c.SaveGraphicState();
    try {
        TraceModule("LineStyle=solid,red,4pt", TraceDetail1, 12);
        c.SetDrawStyle(0);
        c.SetDrawWidthPoints(4);
        c.SetForeColor(255);
        std::int32_t ax = 0, ay = 0, bx = 0, by = 0;
        c.ScaleCoordinates(x1, y1, ax, ay);
        c.ScaleCoordinates(x2, y2, bx, by);
        TraceModule("call LineXYToXYDev(x1,y1,x2,y2)", TraceDetail1, 12);
        c.LineXYToXYDev(ax, ay, bx, by, {}, -1);
    } catch (...) {
        c.RestoreGraphicState();
        throw;
    }
    c.RestoreGraphicState();
    TraceModule("/ShowTimeGraphMarker()", TraceExit, 12);
}

void CVQGraph::DoAllShadingZ() {
    TraceModule("DoAllShadingZ():interactivemode=" + TrueFalse(GraphUserMode), TraceStart);
    if (GOptions().GraphOption(24) != 0) DoShading(8);
    if (GOptions().GraphOption(25) != 0) DoShading(9);
    TraceModule("/DoAllShadingZ()", TraceExit);
}

}  // namespace terva

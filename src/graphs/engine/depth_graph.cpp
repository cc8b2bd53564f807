// The depth graph: the shadings, the Full, Refill and PWP profiles, then the
// readings' profiles, back to front, and last season's overlay.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"

namespace terva {

// Profiles are drawn by moving the shared readings object to a column and calling PlotProfile,
// which draws whichever column is current. PlotProfile walks the probe rows through f_Row and
// hands each point to PlotGraphPoint, with f_LastX and f_LastY carrying the end of the previous
// segment. Clipping has two owners: on the interactive screen PlotDepth holds one clip round all
// the profiles, otherwise PlotProfile sets and removes its own.
void CVQGraph::SetMarkerDrawMode() {
    // Not-xor on the interactive screen, so that a second drawing removes it.
    f_C->SetDrawMode(GraphUserMode && f_C->Destination() == 0 ? 10 : 13);
}

bool CVQGraph::PlotDepth() {
    CVCRData& r = *f_Readings;
    CGraphOptions& options = GOptions();
    CCanvas& c = *f_C;
    TraceModule("PlotDepth():interactivemode=" + TrueFalse(GraphUserMode), TraceStart);
    const bool ran = Attempt("PlotDepth", [&] {
        if (GraphUserMode) c.DoClipping2(3, "PlotDepth():Start:InteractiveMode=" + TrueFalse(GraphUserMode));
        const int numLatest = options.NumLatest();
        r.SetLatest(numLatest);
        if (options.GraphOption(22) != 0) DoShading(2);
        if (options.GraphOption(24) != 0) DoShading(8);
        if (options.GraphOption(25) != 0) DoShading(9);
        // The IDs are noted before any profile is drawn, because drawing moves the current column;
        // FindID goes back to them later. Zero means there is no such column.
        long lastId = 0, latestId = 0;
        if (numLatest > 0) {
            if (r.LastProbeCol() > 0) lastId = r.ID(r.LastProbeCol());
            if (r.LatestProbeCol() != 0 && r.LatestProbeCol() != CVCRData::kNoLatest)
                latestId = r.ID(r.LatestProbeCol());
            if (options.GraphOption(23) != 0) DoShading(3);
        }
        auto fixed = [&](int option, const char* trace, int column, std::int16_t style) {
            // Tested first, so a profile that is switched off leaves the current column where it
            // was.
            if (options.GraphOption(option) == 0) return;
            TraceModule(trace, TraceLog);
            r.SetCurrentColumn(column);
            PlotProfile(style);
        };
        fixed(20, "plot FULL", -2, 8);
        fixed(21, "plot REFILL", -1, 9);
        fixed(19, "plot PWP", 0, 19);
        // With more than two latest readings and columns A, B, C, D, where A is the latest column
        // and D the last probe column, A is drawn in style 73, B and C in 7 and D in 15. With
        // NumLatest at 2, B and C are left out; at 0 both IDs stay 0 and no reading is drawn.
        if (options.PlotWhichColumns() == 2) {
            TraceModule("plot latest", TraceLog);
            if (latestId != 0 && r.FindID(latestId)) {
                PlotProfile(73);
                if (numLatest > 2) {
                    r.MoveNext();
                    // Ends at the last probe column, or at the end of the
                    // columns when that one is not reached.
                    while (!r.Quit() && lastId != 0 && r.CurrentID() != lastId) {
                        PlotProfile(7);
                        r.MoveNext();
                    }
                }
            }
            if (lastId != 0 && r.FindID(lastId)) PlotProfile(15);
        } else {
            TraceModule("plot all,selected,none,special", TraceLog);
            r.MoveFirst();
            while (!r.Quit()) {
                if (IncludeColumn()) PlotProfile(7);
                r.NextRecord(1);
            }
        }
    });
    // Stands outside the Attempt so that the clip comes off after a failure too.
    if (GraphUserMode) c.DoClipping2(0, "PlotProfile()");
    if (!ran) {
        EndSeries("PlotDepth()");
        TraceModule("/PlotDepth()", TraceExit);
        return false;
    }
    TraceModule("call Readings.DoAssociatedGraph(uc_DepthLastYear)", TraceLog);
    r.DoAssociatedGraph(27, 2);
    TraceModule("/PlotDepth()", TraceExit);
    return true;
}

bool CVQGraph::IncludeColumn() {
    switch (GOptions().PlotWhichColumns()) {
        case 0: return true;
        case 1: return f_Readings->Selected();
        // PlotDepth handles mode 2 itself and does not ask here.
        default: return false;
    }
}

bool CVQGraph::PlotProfile(std::int16_t style) {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    const bool ran = Attempt("PlotProfile", [&] {
        InitialiseDepthField(style);
        SetMarkerDrawMode();
        f_LineStarted = false;
        SetAllowForSymbol();
        if (!GraphUserMode) c.DoClipping2(3, "PlotProfile():Start");
        double x = 0, y = 0, lastX = 0, lastY = 0;
        for (f_Row = r.FirstProbeRow(); f_Row > 0 && f_Row <= r.LastProbeRow(); ++f_Row) {
            r.SetRow(f_Row);
            // A row without a usable reading leaves no gap: with readings at rows 3 and 5 and none
            // at 4, one segment joins 3 to 5.
            if (!NextDepthReading(x, y)) continue;
            if (!f_LineStarted) {
                if (f_StartLabel && !GraphUserMode) c.LabelXYInGraph(f_Label, x, y, -2, 100, 90, false);
                f_LineStarted = true;
                // The first reading becomes its own previous point, so the line to it has no
                // length. Otherwise it would start where the profile before ended.
                f_LastX = x;
                f_LastY = y;
            }
            PlotGraphPoint(x, y);
            lastX = x;
            lastY = y;
        }
        // Without a started line lastX and lastY are still 0, and the label would be placed there.
        if (f_EndLabel && !GraphUserMode && f_LineStarted) c.LabelXYInGraph(f_Label, lastX, lastY, -3, 100, 0, false);
        c.SetAllowForSymbol(false);
        if (!GraphUserMode) c.DoClipping2(0, "PlotProfile()");
        if (c.Destination() == 0) f_ProfilesShown.push_back(r.CurrentColumn());
        PlotLegend(f_Label);
    });
    if (!ran) {
        try {
            c.SetAllowForSymbol(false);
            if (!GraphUserMode) c.DoClipping2(0, "PlotProfile()");
        } catch (...) {
            // The step's failure is reported; this only takes its clip and symbols off.
        }
    }
    return ran;
}

void CVQGraph::SetLegendToStart() {
    // These graphs keep the legend where it stands; a reset would send their entries back to the
    // start position.
    if ((GReports().Overlaid && GReports().OverlaidDoneFirst) || GOptions().PlottingAssociated()) return;
    GraphRecord& g = Graph();
    g.LegendY = g.LegendY0;
    g.LegendX = g.LegendX0;
    g.LegendColumnLetters = 0;
    g.LegendLeftmost = g.LegendX0;
    g.LegendLeftward = false;
}

}  // namespace terva

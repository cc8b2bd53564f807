// A report run over a loop of seasons and sites: once per site on pages of
// their own, or all sites over each other, each repeated per tile pass.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "draw/canvas/canvas.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_preview.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_site.h"
#include "options/graph_options.h"

namespace terva {

namespace {

void Trace(std::string_view text, int lineType = 4) { ProcedureTraceL(4, "CGraphreports", lineType, text); }

// Raises instead of returning null, so callers can use the reference at once without a check of
// their own.
CVQGraph& SiteGraph() {
    CVQGraph* graph = ReportSite().Graph();
    if (!graph) Raise(vberr::InvalidCall, "No graph for the current site");
    return *graph;
}

}  // namespace

bool CGraphReports::SetBigLoop(std::int16_t whichSeasons, std::int16_t whichSites, long id) {
    return Guarded("CGraphReports:SetBigLoop", false,
                   [&] { return ReportLoop().Create(whichSeasons, whichSites, id); });
}

// Both scale modes follow the one switch: 0 with the global scale on, 1 with it off.
void CGraphReports::Initialise() {
    GOptions().SetTimeScaleMode(globalScale_ ? 0 : 1);
    GOptions().SetDepthScaleMode(globalScale_ ? 0 : 1);
    SetToFirstTile();
}

// Puts the tile walk at column 1, row 1 and works out the number of passes from the tile factors.
// With both factors exactly 1 tiling_ is false, and TileAgain then ends the walk after a single
// pass.
void CGraphReports::SetToFirstTile() {
    passX_ = 1;
    passY_ = 1;
    if (HorizontalTiles == 1.0F && VerticalTiles == 1.0F) {
        totalX_ = 1;
        totalY_ = 1;
        tiling_ = false;
        return;
    }
    // Rounds a part tile up to a whole pass: 1.5 + 0.99 = 2.49 gives 2 passes, and 2.0 + 0.99 =
    // 2.99 stays at 2. An excess under a hundredth adds no pass.
    totalX_ = static_cast<int>(std::floor(HorizontalTiles + 0.99));
    totalY_ = static_cast<int>(std::floor(VerticalTiles + 0.99));
    tiling_ = true;
}

// Moves one tile forward (step 1) or back (step -1), columns first, and answers false once the
// grid is used up. In a 2 by 2 grid the forward walk is (1,1), (2,1), (1,2), (2,2). The next step
// answers false with the counters back at (1,1); a backward walk ends at (2,2). Callers rely on
// that wrap to start the next site at the right tile.
bool CGraphReports::TileAgain(int step) {
    if (!tiling_) return false;
    passX_ += step;
    if (passX_ < 1) {
        Trace("fi_CurrentPassX=" + std::to_string(passX_) + " < 1");
        passX_ = totalX_;
        passY_ += step;
    } else if (passX_ > totalX_) {
        Trace("fi_CurrentPassX=" + std::to_string(passX_) + " > fi_TotalPassX=" + std::to_string(totalX_));
        passX_ = 1;
        passY_ += step;
    } else {
        return true;
    }
    if (passY_ < 1) {
        passY_ = totalY_;
        return false;
    }
    if (passY_ > totalY_) {
        passY_ = 1;
        return false;
    }
    return true;
}

// Each step runs only if the one before it succeeded. The first failure answers false, and
// PrintGraphs then draws nothing and skips ReportEnd.
bool CGraphReports::ReportOpen() {
    Trace("ReportOpen()", 1);
    return Guarded("CGraphReports:ReportOpen", false, [&] {
        CVQGraph& graph = SiteGraph();
        if (Destination < 1 || Destination > 4) return false;
        if (!graph.C().OpenPort()) return false;
        if (!graph.InitialiseGraphs()) return false;
        SetToFirstTile();
        return true;
    });
}

// Draws one tile of one site. The loops that call it ignore the answer, so a page that fails does
// not stop the tiles and sites after it.
bool CGraphReports::PrintGraph() {
    Trace("PrintGraph()", 1);
    return Guarded("CGraphReports:PrintGraph", false, [&] {
        CVQGraph& graph = SiteGraph();
        if (!graph.SetGraphScale()) return false;
        graph.GR_Calculate(2);
        // "None" prints the graphs of the mode, as its preview shows them,
        // not a blank page for each site.
        if (IsNoGraphReport(Report)) {
            PlotModeGraphs(graph);
            return true;
        }
        return PublicProcessReport(Report);
    });
}

// Walks the loop that SetBigLoop has set up. ReportEnd runs only after a successful opening and
// already ends the loop; the second End below it then changes nothing.
void CGraphReports::PrintGraphs() {
    Trace("PrintGraphs()", 1);
    Trace("report=" + Report + ":overlaid=" + TrueFalse(Overlaid) + ":globalScale=" + TrueFalse(globalScale_));
    Guarded("CGraphReports:PrintGraphs", [&] {
        Trace("call ReportOpen()");
        if (ReportOpen()) {
            if (Overlaid) {
                Trace("call PrintGraphsOverlaid()");
                PrintOverlaid();
            } else {
                Trace("call PrintGraphsSeparate()");
                PrintGraphsSeparate();
            }
            Trace("call ReportEnd()");
            ReportEnd();
        }
    });
    // Also after a failed opening or an error: the register returns to its
    // season and site.
    ReportLoop().End();
    Trace("/PrintGraphs()", 2);
}

void CGraphReports::PrintGraphsSeparate() {
    Guarded("CGraphReports:PrintGraphsSeparate", [&] {
        // Counts over all sites and tiles, not per site, so a break comes before each page but the
        // first. Two sites of two tiles make 4 pages and 3 breaks, and only for destination 1.
        int page = 0;
        Trace("call Seasons.BigLoopMoveFirst()");
        bool more = ReportLoop().MoveFirst();
        while (more) {
            Trace("BigLoop record:call SetToFirstTile()");
            SetToFirstTile();
            do {
                ++page;
                Trace("tile:page=" + std::to_string(page));
                if (page > 1 && Destination == 1) {
                    Trace("page=" + std::to_string(page) + " > 1, so call .NewPage()");
                    CCanvas& canvas = SiteGraph().C();
                    canvas.NewPage();
                    canvas.Printer().Dc().Print(" ");
                }
                Trace("call PrintGraph()");
                PrintGraph();
                Trace("call TileAgain(1)");
            } while (TileAgain(1));
            Trace("call Seasons.BigLoopMoveNext()");
            more = ReportLoop().MoveNext();
        }
    });
}

// Nests the other way round from the separate run: the tile is the outer loop, so that every site
// is drawn over the others on one tile before the next tile starts.
void CGraphReports::PrintOverlaid() {
    Guarded("CGraphReports:PrintOverlaid", [&] {
        OverlaidDoneFirst = false;
        SetToFirstTile();
        do {
            for (bool more = ReportLoop().MoveFirst(); more; more = ReportLoop().MoveNext()) {
                PrintGraph();
                // Raised after the first site and left up for the later tiles as well.
                OverlaidDoneFirst = true;
            }
        } while (TileAgain(1));
    });
    // Lowered outside the guard, so an error part way through does not leave the flag up for the
    // next run.
    OverlaidDoneFirst = false;
}

void CGraphReports::LoopEnd() {
    Guarded("CGraphReports:LoopEnd", [&] {
        CVQGraph* graph = ReportSite().Graph();
        // Without a graph there is no port to close, but the loop is still ended below. The
        // printed document is ended while its port is still open.
        if (graph) {
            // The canvas ends a printed document once; a second end is nothing.
            if (Destination == 1) graph->C().Printer().EndDoc();
            graph->C().ClosePort();
        }
    });
    ReportLoop().End();
}

void CGraphReports::ReportEnd() {
    LoopEnd();
    ReportLoop().End();
}

void CGraphReports::MoveFirst() {
    quit_ = false;
    if (Overlaid) {
        SetToFirstTile();
        ReportLoop().MoveFirst();
    } else {
        ReportLoop().MoveFirst();
        SetToFirstTile();
    }
}

// Steps in the order in which the pages are printed. With sites A and B and two tiles, the
// overlaid order is A1, B1, A2, B2 and the separate order A1, A2, B1, B2. In the separate case a
// false from TileAgain has already put the counters back to the first tile, so the next site needs
// no reset.
bool CGraphReports::MoveNext() {
    if (Overlaid) {
        if (ReportLoop().MoveNext()) return true;
        if (!TileAgain(1)) return false;
        ReportLoop().MoveFirst();
        return true;
    }
    if (TileAgain(1)) return true;
    return ReportLoop().MoveNext();
}

// The mirror of MoveNext: a false from TileAgain(-1) leaves the counters at the last tile, so
// stepping back from B1 in the separate order lands on A2.
bool CGraphReports::MovePrevious() {
    if (Overlaid) {
        if (ReportLoop().MovePrevious()) return true;
        if (!TileAgain(-1)) return false;
        ReportLoop().MoveLast();
        return true;
    }
    if (TileAgain(-1)) return true;
    return ReportLoop().MovePrevious();
}

bool CGraphReports::MoveLast() {
    ReportLoop().MoveLast();
    // The totals are those of the last SetToFirstTile, which must have run before this.
    passX_ = totalX_;
    passY_ = totalY_;
    return false;
}

// Draws the tiles of the current site only, starting at the tile the counters stand on; it does
// not reset them first.
void CGraphReports::DetailLoop() {
    Guarded("CGraphReports:GraphDetailLoop", [&] {
        do {
            PrintGraph();
        } while (TileAgain(1));
    });
}

bool CGraphReports::ZDetailEnd() {
    if (!Overlaid && Destination == 1) SiteGraph().C().NewPage();
    return true;
}

void CGraphReports::ReportLoopButtonEnable(std::vector<bool>& enabled) { ReportLoop().ButtonEnable(enabled); }

}  // namespace terva

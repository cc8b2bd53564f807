// The season register's current site as the site of report runs, and the
// graph drawings of report items.
#include "graphs/reports/report_site.h"

#include "graphs/engine/vq_graph.h"
#include "graphs/reports/report_gauges.h"
#include "readings/extra/readings_extra.h"
#include "readings/site_readings_store.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Looks the current site up in the season register on each call and keeps nothing, so its answers
// follow the loop from site to site.
class RegisterSite : public IReportSite {
public:
    CVQGraph* Graph() override {
        CVCRData* store = Store();
        // Null also when there is no readings store; SiteGraph in the report runs turns that into
        // an error.
        return store ? GraphOf(*store) : nullptr;
    }
    double CurrentDate() override { return Seasons().Sites().GetFieldD("CRNTDATE"); }
    void CopyCommentToReadings() override { Seasons().Sites().CopyCommentToReadings(); }
    std::string ScaleText(bool timeGraph) override {
        CSites& sites = Seasons().Sites();
        // The depth graph's scale is held as a Variant and turned to text here; SetScaleText wraps
        // it again on the way back.
        return timeGraph ? sites.TGRAPH() : sites.DGRAPH().ToText();
    }
    void SetScaleText(bool timeGraph, std::string_view text) override {
        CSites& sites = Seasons().Sites();
        if (timeGraph) {
            sites.SetTGRAPH(text);
        } else {
            sites.SetDGRAPH(Variant(text));
        }
    }
    void SetIrrigationDisplayUnits(int units) override { Seasons().Sites().SetIrrigationDisplayUnits(units); }
    void SetDisplayMode(int mode) override { UpdateSettings().SetDisplayMode(static_cast<std::int16_t>(mode)); }
    void PlotGraph() override {
        if (CVCRData* store = Store()) store->PlotGraph();
    }
    const CReadingsExtra* Extras() override {
        CVCRData* store = Store();
        // The cast gives null both when the store has no extra rows and when they are of another
        // type.
        return store ? dynamic_cast<const CReadingsExtra*>(store->Extra()) : nullptr;
    }

private:
    static CVCRData* Store() { return StoreOfSiteReadings(Seasons().Sites().Readings()); }
};

class GaugeDrawings : public IReportGraphDrawings {
public:
    void PlotGauge(CVQGraph& graph, const ReportGauge& g) override { PlotReportGauge(graph, g); }
    void PlotBucket(CVQGraph& graph, const ReportGauge& g) override { PlotReportBucket(graph, g); }
    void PlotProfileGauge(CVQGraph& graph, const ReportGauge& g) override {
        graph.PlotProfileGauge(g.x1, g.y1, g.x2, g.y2, g.title, g.align, g.orientation, g.options, g.size,
                               g.bold ? 1 : 0);
    }
    void PlotExtra(CVQGraph& graph, std::string_view source, std::int16_t style, std::int32_t colour) override {
        graph.PlotExtra_gop(source, style, colour);
    }
};

// The position in the loop lives in the season register, not here, so walking it changes the
// current season and site until End is called.
class RegisterLoop : public IReportLoop {
public:
    bool Create(std::int16_t whichSeasons, std::int16_t whichSites, long id) override {
        return Seasons().BigLoopCreate(whichSeasons, whichSites, id, false);
    }
    bool MoveFirst() override { return Seasons().BigLoopMoveFirst(); }
    bool MoveNext() override { return Seasons().BigLoopMoveNext(); }
    bool MovePrevious() override { return Seasons().BigLoopMovePrevious(); }
    bool MoveLast() override { return Seasons().BigLoopMoveLast(); }
    void End() override { Seasons().BigLoopEnd(); }
    void ButtonEnable(std::vector<bool>& enabled) override { Seasons().BigLoopButtonEnable(enabled); }
};

// Null means the default object. Holding the pointer in a function makes it at first use, whatever
// the order in which static objects are made; the two functions below do the same.
IReportLoop*& LoopInUse() {
    static IReportLoop* loop = nullptr;
    return loop;
}

IReportSite*& SiteInUse() {
    static IReportSite* site = nullptr;
    return site;
}

IReportGraphDrawings*& DrawingsInUse() {
    static IReportGraphDrawings* drawings = nullptr;
    return drawings;
}

}  // namespace

// The replacement is looked up at each call, so a change takes effect from the next call, while a
// reference fetched earlier still names the old object.
IReportSite& ReportSite() {
    static RegisterSite registerSite;
    return SiteInUse() ? *SiteInUse() : registerSite;
}

// Only the pointer is kept: the caller owns the object and must put null back before destroying
// it.
void SetReportSite(IReportSite* site) { SiteInUse() = site; }

IReportLoop& ReportLoop() {
    static RegisterLoop registerLoop;
    return LoopInUse() ? *LoopInUse() : registerLoop;
}

// Runs fetch the loop anew for each step, so changing it in the middle of a run would send End to
// a different loop from the one that was started.
void SetReportLoop(IReportLoop* loop) { LoopInUse() = loop; }

IReportGraphDrawings& ReportGraphDrawings() {
    // Despite its name this one does draw: it is the default that passes items on to the graph.
    static GaugeDrawings none;
    return DrawingsInUse() ? *DrawingsInUse() : none;
}

void SetReportGraphDrawings(IReportGraphDrawings* drawings) { DrawingsInUse() = drawings; }

// The hooks start out empty, and calling an empty std::function throws, so a caller must test a
// hook before using it.
ReportHooks& ReportHooksOf() {
    static ReportHooks hooks;
    return hooks;
}

}  // namespace terva

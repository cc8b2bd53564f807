#pragma once
// What a report run needs of the current site: its graph, its current date,
// its scale texts and comment, and its readings' extra rows. The season
// register's current site unless another is put in its place (previews of
// other windows, tests).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class CVQGraph;
class CReadingsExtra;

class IReportSite {
public:
    virtual ~IReportSite() = default;
    // The current site's graph; null when there is none.
    virtual CVQGraph* Graph() = 0;
    // The site's date field "CRNTDATE".
    virtual double CurrentDate() = 0;
    virtual void CopyCommentToReadings() = 0;
    // The time graph's ("TGRAPH") or depth graph's ("DGRAPH") scale text.
    virtual std::string ScaleText(bool timeGraph) = 0;
    virtual void SetScaleText(bool timeGraph, std::string_view text) = 0;
    virtual void SetIrrigationDisplayUnits(int units) = 0;
    virtual void SetDisplayMode(int mode) = 0;
    // The readings store plots its current graph.
    virtual void PlotGraph() = 0;
    // The extra rows of the site's readings; null when there are none.
    virtual const CReadingsExtra* Extras() = 0;
};

// A gauge, bucket or profile-gauge item as the report gives it: the
// rectangle in page fractions and the item's texts and options.
struct ReportGauge {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string source;
    std::string title;
    std::int16_t align = 0;
    std::int16_t orientation = 0;
    std::string options;
    float size = 0;
    float rotation = 0;
    bool bold = false;
};

// The graph drawings that report items place: gauges, buckets, profile
// gauges and extra rows.
class IReportGraphDrawings {
public:
    virtual ~IReportGraphDrawings() = default;
    virtual void PlotGauge(CVQGraph& graph, const ReportGauge& gauge) = 0;
    virtual void PlotBucket(CVQGraph& graph, const ReportGauge& gauge) = 0;
    virtual void PlotProfileGauge(CVQGraph& graph, const ReportGauge& gauge) = 0;
    virtual void PlotExtra(CVQGraph& graph, std::string_view source, std::int16_t style, std::int32_t colour) = 0;
};
// The graph's own gauges and extra rows unless another is put in place.
IReportGraphDrawings& ReportGraphDrawings();
void SetReportGraphDrawings(IReportGraphDrawings* drawings);

// The season and site loop a report run walks (the season register's
// batch loop unless another is put in its place).
class IReportLoop {
public:
    virtual ~IReportLoop() = default;
    // Seasons 0 all, 1 selected, 2 current; sites 0 all, 1 selected,
    // 2 current, 3 group, 4 farm, 5 crop (the id naming which).
    virtual bool Create(std::int16_t whichSeasons, std::int16_t whichSites, long id) = 0;
    // Each makes its record the current season and site; false when there
    // is none.
    virtual bool MoveFirst() = 0;
    virtual bool MoveNext() = 0;
    virtual bool MovePrevious() = 0;
    virtual bool MoveLast() = 0;
    // Ends the loop and makes the season and site current again that were
    // before it; a second call changes nothing.
    virtual void End() = 0;
    virtual void ButtonEnable(std::vector<bool>& enabled) = 0;
};
IReportLoop& ReportLoop();
void SetReportLoop(IReportLoop* loop);

// The site of report runs.
IReportSite& ReportSite();
// Null puts the season register's current site back.
void SetReportSite(IReportSite* site);

// What the report items call in windows built above this layer.
struct ReportHooks {
    // Prepares the drag-and-drop objects of the current graph (mode 0: a
    // graph drawn by a report).
    std::function<void(int mode)> ddInitialise;
    // The readings window's option to show the permanent wilting point.
    std::function<bool()> showPWP;
    // The commands of the graph window and the graph-reports window (the
    // graph preview prints through them).
    std::function<void(int command)> graphsDoCommand;
    std::function<void(int command)> graphReportsDoCommand;
};
ReportHooks& ReportHooksOf();

}  // namespace terva

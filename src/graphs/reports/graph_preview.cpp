/*
 * Runs the preview window of graph reports: it fills the report and site lists, draws the chosen
 * report or the screen's own graphs on a page, steps through sites and prints. Window code passes
 * in its controls and page, while the chosen report, the current site and the canvas are shared
 * with the rest of the program. calledFromGraphScreen splits most paths: set, the preview stays on
 * the current site; clear, it walks the sites of the run. Activate comes first, RefreshScreen
 * redraws, and SaveSettings ends the report loop.
 */
#include "graphs/reports/graph_preview.h"

#include "base/kernel/program_context.h"
#include "draw/canvas/canvas.h"
#include "draw/draw_keys.h"
#include "draw/retry_step.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_site.h"
#include "options/graph_options.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

// The match is exact, letter case included.
bool IsNoGraphReport(std::string_view name) { return name.empty() || name == "None"; }

namespace {

// Numbers of texts fetched with GetLanguageText. The three quick texts form one question in
// SaveSettings, with the report's name after the first and the mode's name between the other two.
constexpr std::int32_t kQuickReportText = 35027;
constexpr std::int32_t kQuickWhenText = 35028;
constexpr std::int32_t kQuickOnScreenText = 35029;
constexpr std::int32_t kModeTimeText = 35030;
constexpr std::int32_t kModeDepthText = 35031;
constexpr std::int32_t kModeBothText = 35032;
// The title's word for sites drawn over each other.
constexpr std::int32_t kOverlaidText = 35035;

// The mode's graphs alone do not say whose they are: their page is headed
// with the site and its farm, as the shipped page reports are. Overlaid
// graphs name each site in their key instead.
void HeadPageWithSite(CVQGraph& graph) {
    if (GReports().Overlaid) return;
    std::string heading;
    // The heading is an extra: if the site's data cannot be read, the page is left without it and
    // its graphs stand.
    try {
        CSites& sites = Seasons().Sites();
        heading = sites.RName();
        const std::string farm = sites.GetFieldS("FarmName");
        // Site "North" of farm "Hill" gives "North (Hill)"; without a farm name the site stands
        // alone.
        if (!heading.empty() && !farm.empty()) heading += " (" + farm + ")";
    } catch (...) {
        return;
    }
    if (heading.empty()) return;
    CCanvas& c = graph.C();
    c.DoClipping2(0, "PlotModeGraphs()");
    // Percent scale places the heading by the page, so it does not depend on the axes of the graph
    // plotted last.
    c.SetScaleModePercent();
    c.SetForeColor(0);
    c.LabelXY(heading, 0, 0, 3, 150, 0, true);
    c.SetScaleModeProblem();
}

}  // namespace

// Draws the graphs of the screen's mode on the current canvas, then the heading over them.
void PlotModeGraphs(CVQGraph& graph) {
    const int mode = GOptions().GraphMode();
    // Graph 0 is the depth graph, 1 the time graph; mode 2 shows both.
    for (int which : {0, 1}) {
        // Mode 0 skips graph 0 and leaves the time graph, mode 1 skips graph 1 and leaves the
        // depth graph, mode 2 skips neither. Any other mode draws no graph, though the heading
        // still follows.
        if ((which == 0 && mode == 0) || (which == 1 && mode == 1) || mode < 0 || mode > 2) continue;
        graph.SetCurrentGraphIndex(static_cast<std::int16_t>(which));
        graph.PlotGraphPrivate();
    }
    HeadPageWithSite(graph);
}

void GraphPreviewLogic::Activate(IListControl& reports, IListControl& sites, ITextControl* status, draw::Surface& page,
                                 bool margins) {
    RetryStep("FPreview:Activate", [&] {
        // Filling the lists and setting their text can raise the same events as a user's choice;
        // ReportChosen and SiteChosen ignore them while this is set.
        loading = true;
        // From the graph window "None" is a report of its own: the screen's
        // graphs, as its print holds them; the box names it.
        GReports().LoadNames(reports, calledFromGraphScreen ? 0 : 1);
        if (GReports().Overlaid) {
            // The overlaid run keeps the sites it listed.
        } else if (calledFromGraphScreen) {
            // From the graph screen there is one site to show, the current one, so the run's list
            // is not loaded.
            sites.Clear();
            sites.AddItem(Seasons().Sites().RName());
            sites.SetListIndex(0);
        } else {
            Seasons().BigLoopLoadNames(status, &sites);
            GReports().MoveFirst();
        }
        reports.SetText(calledFromGraphScreen && IsNoGraphReport(GReports().Report) ? std::string("None")
                                                                                    : GReports().Report);
        // The canvas is turned to the preview page before the report is opened and drawn.
        if (CVQGraph* graph = ReportSite().Graph()) {
            graph->C().SetDestination(3);
            graph->C().SetCanvas(&page);
        }
        GReports().ReportOpen();
        RefreshScreen(page, margins);
    });
    // Stands outside the retried step, so it is also cleared when the step gives up and returns;
    // otherwise later choices would be ignored.
    loading = false;
}

// Draws the page afresh and tells whether it got to the end. Without a graph object, or when the
// port does not open, nothing is plotted and the result is false.
bool GraphPreviewLogic::RefreshScreen(draw::Surface& page, bool margins) {
    bool drawn = false;
    RetryStep("FPreview:RefreshScreen", [&] {
        CVQGraph* graph = ReportSite().Graph();
        if (graph == nullptr) return;
        CCanvas& c = graph->C();
        c.InitialiseToPreview(&page);
        if (!c.OpenPort()) return;
        graph->InitialiseGraphs();
        if (margins) c.PlotMargins();
        // The graph window's quick report is "None" until one is chosen; its
        // print then holds the screen's graphs, and so does its preview.
        if (IsNoGraphReport(GReports().Report))
            PlotModeGraphs(*graph);
        else
            GReports().PrintGraph();
        drawn = true;
    });
    return drawn;
}

// Just stores the choice; the page changes with the next RefreshScreen.
void GraphPreviewLogic::ReportChosen(std::string_view name) {
    if (loading) return;
    GReports().Report = name;
}

void GraphPreviewLogic::SiteChosen(int index) {
    if (loading) return;
    // List positions start at 0 and the run's sites at 1, so the first entry asks for site 1.
    Seasons().BigLoopFindRID(index + 1);
}

// Turns a button's command into a list position: 4 first, 6 previous, 7 next, 9 last. -1 means no
// move. With 3 sites at position 2, command 7 gives -1 and command 6 gives 1.
int GraphPreviewLogic::SiteStep(int command, int count, int index) {
    if (count <= 0) return -1;
    switch (command) {
        case 4: return 0;
        case 6: return index > 0 ? index - 1 : -1;
        case 7: return index < count - 1 ? index + 1 : -1;
        case 9: return count - 1;
        default: return -1;
    }
}

GraphPreviewLogic::Navigation GraphPreviewLogic::Navigate(bool disable, int count, int index) const {
    Navigation n;
    const bool allowed = !calledFromGraphScreen && !disable;
    // With 3 sites at position 0, first and previous are off while next and last are on; a single
    // site turns all four off.
    n.first = n.previous = allowed && count > 0 && index >= 1;
    n.next = n.last = allowed && count > 0 && index < count - 1;
    n.sites = allowed;
    return n;
}

std::string GraphPreviewLogic::Title() const {
    if (GReports().Overlaid) return GetLanguageText(35001) + ": " + GetLanguageText(kOverlaidText);
    return GetLanguageText(35001) + ": " + Seasons().Sites().RFullName().ToText();
}

// Does more than its name tells: besides storing zoom and margins it may make the report the graph
// screen's quick report, and it ends the report loop.
void GraphPreviewLogic::SaveSettings(std::string_view zoomText, int margins) {
    RetryStep("FPreview:SaveSettings", [&] {
        SaveLocalSetting(keys::GraphPreviewScaleFactor, Variant(zoomText));
        SaveLocalSetting(keys::GraphPreviewMargins, Variant(std::to_string(margins)));
        if (calledFromGraphScreen) {
            const int mode = GOptions().GraphMode();
            const std::string modeName = mode == 0   ? GetLanguageText(kModeTimeText)
                                         : mode == 1 ? GetLanguageText(kModeDepthText)
                                         : mode == 2 ? GetLanguageText(kModeBothText)
                                                     : std::string();
            const std::string report = GReports().Report;
            // The question is put when the report differs from the one already stored; a no leaves
            // the stored one alone.
            if (report != GOptions().GraphReportQuick() &&
                AskYesNo(GetLanguageText(kQuickReportText) + " '" + report + "' " + GetLanguageText(kQuickWhenText) +
                         " " + modeName + " " + GetLanguageText(kQuickOnScreenText)))
                GOptions().SetGraphReportQuick(report);
            calledFromGraphScreen = false;
        }
        ReportLoop().End();
    });
}

// The run's state keeps pointers to the list and label it was given. They are dropped here if they
// are this window's, as they would dangle once its controls are gone; those of another window are
// left.
void GraphPreviewLogic::Release(const IListControl* sites, const ITextControl* status) {
    if (!ProgramStarted()) return;
    const BatchState& batch = Seasons().Batch();
    if ((sites != nullptr && batch.names == sites) || (status != nullptr && batch.statusLabel == status)) {
        Seasons().BigLoopLoadNames(nullptr, nullptr);
    }
}

// Hands printing to the window the preview came from, command 0 for the graph screen and 1 for the
// reports window, then restores the preview. A hook that is not set means nothing is printed, but
// the page is still redrawn.
void GraphPreviewLogic::Print(draw::Surface& page, bool margins, int siteIndex) {
    RetryStep("FPreview:DoCommand: 3", [&] {
        ReportHooks& hooks = ReportHooksOf();
        if (calledFromGraphScreen) {
            if (hooks.graphsDoCommand) hooks.graphsDoCommand(0);
        } else if (hooks.graphReportsDoCommand) {
            hooks.graphReportsDoCommand(1);
        }
        // The print commands leave the canvas on another surface.
        if (CVQGraph* graph = ReportSite().Graph()) {
            graph->C().SetDestination(3);
            graph->C().SetCanvas(&page);
        }
        GReports().Destination = 3;
        // The run's print walked every site: the page is the shown site's.
        if (!calledFromGraphScreen && siteIndex >= 0) Seasons().BigLoopFindRID(siteIndex + 1);
        RefreshScreen(page, margins);
    });
}

}  // namespace terva

#pragma once
// The graph preview's work apart from its window: the report and site
// boxes filled at activation, one page drawn by the report run on the
// current site's canvas, site steps, and what closing stores.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

class IListControl;
class ITextControl;

namespace draw {
class Surface;
}

class CVQGraph;

// The graphs of the current graph mode as the screen shows them: the page of
// a print or preview for which no report is chosen ("None" or empty).
bool IsNoGraphReport(std::string_view name);
void PlotModeGraphs(CVQGraph& graph);

class GraphPreviewLogic {
public:
    // Fills the report box (the placeholders, then every report) and the
    // sites box, starts the run on the page and draws it.
    void Activate(IListControl& reports, IListControl& sites, ITextControl* status, draw::Surface& page, bool margins);
    // The page drawn from scratch; false when the canvas could not open.
    bool RefreshScreen(draw::Surface& page, bool margins);
    // The report box's and sites box's clicks (nothing while loading); the
    // window then draws the page once.
    void ReportChosen(std::string_view name);
    void SiteChosen(int index);
    // The entry commands 4, 6, 7 and 9 select, or -1 for none.
    static int SiteStep(int command, int count, int index);
    struct Navigation {
        bool first = false, previous = false, next = false, last = false, sites = false;
    };
    Navigation Navigate(bool disable, int count, int index) const;
    // Language text 35001 with ": Overlaid" or ": " and the site's full name.
    std::string Title() const;
    // Section "GraphPreview"; opened from the graph window, asks whether the
    // report shown becomes the mode's quick report; ends the site loop.
    void SaveSettings(std::string_view zoomText, int margins);
    // The window's sites box and status as it goes: the batch of sites, which
    // outlives it, forgets them.
    static void Release(const IListControl* sites, const ITextControl* status);
    // Print: the opener's own print command, then the page set up again
    // on the run's site at siteIndex (0-based; -1 for none).
    void Print(draw::Surface& page, bool margins, int siteIndex = -1);

    bool calledFromGraphScreen = false;
    bool loading = false;
};

}  // namespace terva

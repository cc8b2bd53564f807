#include "graphs/reports/report_site.h"
#include "seasons/seasons.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/readings_options.h"
#include "windows/readings/readings_window_link.h"

namespace terva {

Frm_ReadingsLogic*& LoadedReadingsWindow() {
    static Frm_ReadingsLogic* window = nullptr;
    return window;
}

void WireReadingsWindow() {
    ReportHooksOf().showPWP = [] { return ReadingsOptionsOf().ShowPWP(); };
    Seasons().WindowHooks().redrawReadingsIfThisSeasonSite = [](long season, long site) {
        if (Frm_ReadingsLogic* window = LoadedReadingsWindow()) window->RedrawReadingsIfThisSeasonSite(season, site);
    };
    ReadingsWindowLinkOf().reConfigure = [] {
        if (Frm_ReadingsLogic* window = LoadedReadingsWindow()) window->ReConfigure();
    };
}

}  // namespace terva

#include "graphs/reports/report_site.h"
#include "readings/readings_services.h"
#include "readings/site_readings_store.h"
#include "seasons/seasons.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/readings_options.h"
#include "windows/readings/readings_window_link.h"
#include "windows/readings/readings_window_program.h"
#include "windows/readings_graphs_menus.h"

namespace terva {

Frm_ReadingsLogic*& LoadedReadingsWindow() {
    static Frm_ReadingsLogic* window = nullptr;
    return window;
}

namespace {

// What the menus ask of the open readings window.
class OpenReadingsCommands final : public IReadingsWindowCommands {
public:
    int CurrentRow() override { return LoadedReadingsWindow() ? LoadedReadingsWindow()->CurrentRow() : 0; }
    void Controls_Load() override {
        if (Frm_ReadingsLogic* window = LoadedReadingsWindow()) window->Controls_Load();
    }
    bool StoreTypedCell() override {
        Frm_ReadingsLogic* window = LoadedReadingsWindow();
        return window == nullptr || window->StoreTypedCell();
    }
};

}  // namespace

void SetLoadedReadingsWindow(Frm_ReadingsLogic* window) {
    static OpenReadingsCommands commands;
    LoadedReadingsWindow() = window;
    ReadingsWindowCommands() = window ? &commands : nullptr;
    // A site or season chosen in another window reaches the site box and
    // the grid at once, not only when this window is next brought forward.
    if (window)
        Seasons().Windows().Register("READINGS",
                                     [window](const std::string& caller) { return window->Synchronise(caller); });
    else
        Seasons().Windows().Unregister("READINGS");
}

void WireReadingsWindow() {
    // Whoever saves the site's store (another window's site change or run,
    // the program's end) saves the cell the user is typing in with it.
    ReadingsHooks().storeTypedCell = [](const CVCRData& store) {
        Frm_ReadingsLogic* window = LoadedReadingsWindow();
        if (window == nullptr || &store != StoreOfSiteReadings(Seasons().Sites().Readings())) return true;
        return window->StoreTypedCellBeforeSave();
    };
    ReportHooksOf().showPWP = [] { return ReadingsOptionsOf().ShowPWP(); };
    Seasons().WindowHooks().redrawReadingsIfThisSeasonSite = [](long season, long site) {
        if (Frm_ReadingsLogic* window = LoadedReadingsWindow()) window->RedrawReadingsIfThisSeasonSite(season, site);
    };
    Seasons().WindowHooks().readingsTableWritten = [] { FollowReadingsTableWritten(); };
    ReadingsWindowLinkOf().reConfigure = [] {
        if (Frm_ReadingsLogic* window = LoadedReadingsWindow()) window->ReConfigure();
    };
}

}  // namespace terva

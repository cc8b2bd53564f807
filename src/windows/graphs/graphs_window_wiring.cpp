#include "graphs/engine/graph_window_hooks.h"
#include "graphs/reports/report_site.h"
#include "readings/update_options.h"
#include "seasons/seasons.h"
#include "windows/graphs/graphs_window_program.h"
#include "windows/readings_graphs_menus.h"

namespace terva {

Frm_GraphsLogic*& LoadedGraphsWindow() {
    static Frm_GraphsLogic* window = nullptr;
    return window;
}

namespace {

// What the menus ask of the open graph window.
class OpenGraphsCommands final : public IGraphsWindowCommands {
public:
    void MyRefresh2(const std::string& caller, int action) override {
        if (Frm_GraphsLogic* window = LoadedGraphsWindow()) window->MyRefresh2(caller, action);
    }
    void ZoomOut() override {
        if (Frm_GraphsLogic* window = LoadedGraphsWindow()) window->ZoomOut();
    }
};

}  // namespace

void SetLoadedGraphsWindow(Frm_GraphsLogic* window) {
    static OpenGraphsCommands commands;
    LoadedGraphsWindow() = window;
    GraphsWindowCommands() = window ? &commands : nullptr;
    // Changes of season, site or reading made elsewhere reach the window.
    if (window)
        Seasons().Windows().Register("GRAPHS",
                                     [window](const std::string& caller) { return window->Synchronise(caller); });
    else
        Seasons().Windows().Unregister("GRAPHS");
}

void WireGraphsWindow() {
    ReportHooksOf().graphsDoCommand = [](int command) {
        if (Frm_GraphsLogic* window = LoadedGraphsWindow()) window->DoCommand(command);
    };
    // A report that draws a graph of its own closes the hot-spot table, so
    // that the zones of the screen graph are not mixed with its items.
    ReportHooksOf().ddInitialise = [](int /*mode*/) {
        if (Frm_GraphsLogic* window = LoadedGraphsWindow()) window->HotSpots().DDInitialise(false);
    };
    GraphWindow().showCurrentRZ1 = [] {
        if (Frm_GraphsLogic* window = LoadedGraphsWindow()) window->ShowCurrentRZ1();
    };
    // The picture holds the figures of before an update over the sites.
    UpdateOptionsHooksOf().runEnded = [] {
        if (Frm_GraphsLogic* window = LoadedGraphsWindow()) window->RedrawAfterUpdate();
    };
    GraphWindow().xAxisList = []() -> IListControl* {
        Frm_GraphsLogic* window = LoadedGraphsWindow();
        return window ? window->XAxisList() : nullptr;
    };
}

}  // namespace terva

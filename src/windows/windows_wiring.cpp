#include "windows/graphs/graphs_window_program.h"
#include "windows/readings/readings_grid.h"
#include "windows/sites/sites_window.h"

namespace terva {

// The windows layer's hooks, bound at start after the lower layers'.
void WireWindowsLayer() {
    WireReadingsWindow();
    WireSitesWindow();
    WireGraphsWindow();
}

}  // namespace terva

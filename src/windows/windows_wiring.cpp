#include "editors/site_editor/site_editor_hooks.h"
#include "intake/import/import_window.h"
#include "windows/command_window.h"
#include "windows/graphs/graphs_window_program.h"
#include "windows/readings/readings_grid.h"
#include "windows/sites/sites_window.h"

namespace terva {

// The windows layer's hooks, bound at start after the lower layers'.
void WireWindowsLayer() {
    WireReadingsWindow();
    WireSitesWindow();
    WireGraphsWindow();
    PostReadingsWindow() = &ThePostReadingsWindowSlot();
    // A saved site may have new rows: the readings grid rebuilds them.
    SiteEditorHooksOf().rebuildReadings = [] {
        if (Frm_ReadingsLogic* window = LoadedReadingsWindow()) window->ReBuild();
    };
    // An import or a deletion of readings changes the columns the grid shows.
    ImportWindowHooksOf().reConfigureReadings = [] {
        if (Frm_ReadingsLogic* window = LoadedReadingsWindow()) window->ReConfigure();
    };
}

}  // namespace terva

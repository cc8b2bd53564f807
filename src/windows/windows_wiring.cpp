#include "editors/site_editor/site_editor_hooks.h"
#include "intake/import/import_window.h"
#include "transfer/backup/backup_window.h"
#include "transfer/run/transfer_window.h"
#include "windows/child_windows.h"
#include "windows/command_window.h"
#include "windows/graphs/graphs_window.h"
#include "windows/graphs/graphs_window_program.h"
#include "windows/main_window_hooks.h"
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
    // The graph window lists the readings too: a deleted one left there
    // could still be stepped to and stayed drawn.
    ImportWindowHooksOf().readingsDeleted = [] {
        if (Frm_GraphsLogic* window = LoadedGraphsWindow()) window->MyRefresh2("DeleteReadings", 1);
    };
    // The transfer at start and exit, and the backup offered at exit.
    MainWindowHooksOf().autoTransferFiles = [](int direction) {
        return static_cast<int>(TransferWindow().AutoTransferFiles(static_cast<std::int16_t>(direction)));
    };
    MainWindowHooksOf().doAutomaticBackup = [] { return BackupWindow().DoAutomaticBackup(); };
    // After a transfer the seasons window shows the register afresh.
    TransferHooksOf().reloadSeasonsList = [] {
        if (ChildWindows().Find(window_names::kSeasons)) {
            ChildWindows().MyRefresh(window_names::kSeasons, "ReLoadListBoxAndSetToPostSeason");
        }
    };
}

}  // namespace terva

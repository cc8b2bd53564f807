/*
 * Joins the groups, farms and crops objects to the database layer and the options window, which
 * reach them through function hooks. RegisterEditorHooks fills those hooks with small functions
 * that fetch the shared object at the moment of the call and pass its answer on. The editors'
 * windows come in by a second table, EditorOpeners, which the hook for editing a farm, group or
 * crop reads. Two helpers tell which datafile the current season uses and whether there is a
 * season at all.
 */
#include "editors/editor_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "base/kernel/current_season.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "db/data_hooks.h"
#include "editors/crops/frm_crops.h"
#include "editors/farms/farms_window.h"
#include "editors/farms/frm_farms.h"
#include "editors/groups/frm_groups.h"
#include "forecast/forecast_window.h"
#include "options/system_options.h"
#include "seasons/seasons.h"

namespace terva {

namespace fs = std::filesystem;

std::string CurrentSeasonDatabase() {
    const auto& hooks = SystemOptions().hooks;
    // The hook wins even when the register has no current season, which is why HasCurrentSeason
    // asks it too.
    if (hooks.seasonDatabaseFullPath) return hooks.seasonDatabaseFullPath();
    const std::string name = CurrentSeason().GetFieldS("DatabaseName");
    // A season's own name is resolved by DataFullPath and the all-seasons file by AppFullPath, so
    // the two must not be swapped.
    return name.empty() ? AppFullPath(CurrentSeason().DatabaseName()) : DataFullPath(name);
}

bool HasCurrentSeason() {
    if (CurrentSeason().RID() > 0) return true;
    // A hook that names a file other than the register's own has a season
    // file there.
    const auto& hooks = SystemOptions().hooks;
    // The hook is tested first because calling an empty std::function throws.
    return hooks.seasonDatabaseFullPath && hooks.seasonDatabaseFullPath() != Seasons().RDatabaseNameFull();
}

EditorWindowOpeners& EditorOpeners() {
    // Built at the first call and shared from then on, so openers may be set before or after the
    // hooks are registered.
    static EditorWindowOpeners openers;
    return openers;
}

void RegisterEditorHooks() {
    // The farms window's location "Edit" opens the forecast window on it.
    FarmsWindowHooksOf().editLocation = [](long location) { ForecastWindow().EditLocation(location); };
    DataHooks& data = Hooks();
    // Kinds 3, 4 and 5 pick an opener; for a kind such as 6 the pointer stays null and the call
    // does nothing. The table is read at the call, so a window that registers late is still found.
    data.editFarmGroupCrop = [](int which, long id) {
        const EditorWindowOpeners& open = EditorOpeners();
        const std::function<void(long)>* opener = which == 3   ? &open.group
                                                  : which == 4 ? &open.farm
                                                  : which == 5 ? &open.crop
                                                               : nullptr;
        if (opener && *opener) (*opener)(id);
    };
    data.groupsDatabaseName = [] { return Groups().DatabaseName(); };
    data.cropsDatabaseName = [] { return Crops().DatabaseName(); };
    // The error text is written on failure only; after a success the caller's string keeps what it
    // held.
    data.checkGroupsTables = [](int level, int msg, std::string& lastError) {
        const bool ok = Groups().CheckTables(level, msg);
        if (!ok) lastError = Groups().LastError();
        return ok;
    };
    data.checkFarmsTable = [](int level, int msg, std::string& lastError) {
        const bool ok = Farms().CheckFarmsTable(level, msg);
        if (!ok) lastError = Farms().LastError();
        return ok;
    };
    data.checkCropsTable = [](int level, int msg, std::string& lastError) {
        const bool ok = Crops().CheckCropsTable(level, msg);
        if (!ok) lastError = Crops().LastError();
        return ok;
    };
    data.currentCropField = [](std::string_view field) { return Crops().GetField(field); };
    data.currentCropCriticalDate = [](int number, double start) { return Crops().GetCriticalDate(number, start); };
    data.removeFromToDoGroup = [](long site) { return Groups().RemoveFromToDoGroup(site); };
    data.groupName = [](long id) { return Groups().GroupName(id); };
    data.farmName = [](long id) { return Farms().FarmName(id); };
    data.cropName = [](long id) { return Crops().CropName(id); };
    // Through the farms object, so its open recordset sees the change.
    data.saveFarmValue = [](long id, std::string_view field, std::string_view value) {
        return Farms().SaveValue(id, field, Variant(value));
    };

    data.loadFarmNames = [](IListControl& control, int whichSeasons) { Farms().LoadFarmNames(control, whichSeasons); };
    data.loadGroupNames = [](IListControl& control, int whichSeasons) { Groups().LoadNames(control, whichSeasons); };
    data.loadCropNames = [](IListControl& control, int whichSeasons) { Crops().LoadCropNames(control, whichSeasons); };
    SystemOptionsHooks& options = SystemOptions().hooks;
    options.groupsDatabase = [] { return Groups().DatabaseName(); };
    options.setGroupsDatabase = [](const std::string& file) { Groups().SetDatabaseName(file); };
    // The window checks a picked file at level 1 and a new one at level 4,
    // and shows the outcome either way.
    options.checkGroupsTables = [](int level) { return Groups().CheckTables(level, 2); };
}

void WireEditorsLayer() { RegisterEditorHooks(); }

}  // namespace terva

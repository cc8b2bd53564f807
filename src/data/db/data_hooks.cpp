/*
 * Finds the database files for groups, farms, crops and calibrations and checks the tables they
 * share. Each of these functions first looks for a replacement in g_hooks and hands the whole call
 * to it; otherwise it uses a default built on the settings and the current season. The default
 * checks get their file from the name functions, so a hook on a name also steers them.
 */
#include "data/db/data_hooks.h"

#include "options/option_keys.h"
#include "runtime/kernel/current_season.h"
#include "data/db/table_procedures.h"
#include "runtime/paths/file_paths.h"
#include "runtime/kernel/message_box.h"
#include "runtime/kernel/program_context.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

DataHooks g_hooks;

// An empty stored value takes the default too.
std::string Setting(const SettingKey& setting) {
    std::string value = GetLocalSetting(setting).ToText();
    return value.empty() ? std::string(setting.defaultValue) : value;
}

// The default check of a shared table: present at the level, and at levels
// 3 and 4 brought to its definition.
bool CheckShared(int level, int msg, std::string_view table, std::string_view def, const std::string& file,
                 std::string& lastError) {
    // Presence comes first, and levels other than 3 and 4 end with it. lastError is written only
    // on failure, so after a success it still holds whatever the caller had in it.
    if (!CheckMDBandLocalTableOk(level, table, file, msg)) {
        lastError = LastTableProblem();
        return false;
    }
    if ((level == 3 || level == 4) && !CheckTableAndDatabase(table, def, file, 16, true)) {
        lastError = LastTableProblem();
        return false;
    }
    return true;
}

}  // namespace

DataHooks& Hooks() { return g_hooks; }
// Empties the same object in place, so a reference taken from Hooks() stays valid.
void ResetHooks() { g_hooks = DataHooks{}; }

std::string GroupsDatabaseName() {
    if (g_hooks.groupsDatabaseName) return g_hooks.groupsDatabaseName();
    return DataFullPath(Setting(keys::GroupsFile));
}

std::string FarmFileName(int option) {
    if (g_hooks.farmFile) return g_hooks.farmFile(option);
    // Only option 0 lets the season name its own farm file; an empty name falls through to the
    // settings.
    if (option == 0) {
        const std::string own = CurrentSeason().GetFieldS("FarmFile");
        if (!own.empty()) return DataFullPath(own);
    }
    // A nonzero setting places the farms in the season's database, found under the application
    // path instead of the data path.
    if (GetLocalSettingNumber(keys::FarmFileLocation) != 0) {
        return AppFullPath(CurrentSeason().DatabaseName());
    }
    return DataFullPath(Setting(keys::FarmFile));
}

std::string CropsDatabaseName() {
    if (g_hooks.cropsDatabaseName) return g_hooks.cropsDatabaseName();
    return DataFullPath(Setting(keys::CropsFile));
}

std::string CalibrationsDatabaseName() {
    if (g_hooks.calibrationsDatabaseName) return g_hooks.calibrationsDatabaseName();
    return AppFullPath(Setting(keys::CalibrationsFile));
}

bool CheckGroupsTables(int level, int msg, std::string& lastError) {
    if (g_hooks.checkGroupsTables) return g_hooks.checkGroupsTables(level, msg, lastError);
    const std::string file = GroupsDatabaseName();
    // The first failing table ends the check, so lastError describes that one.
    if (!CheckShared(level, msg, "GROUPNAMES", "GROUPNAMES.DEF", file, lastError)) return false;
    if (!CheckShared(level, msg, "GROUPITEMS", "GROUPITEMS.DEF", file, lastError)) return false;
    // Only msg 2 reports success to the user, and only after both tables passed.
    if (msg == 2) MyMsgBox("GROUPS [" + file + "] Ok", vbInformation);
    return true;
}

bool CheckFarmsTable(int level, int msg, std::string& lastError) {
    if (g_hooks.checkFarmsTable) return g_hooks.checkFarmsTable(level, msg, lastError);
    return CheckShared(level, msg, "FARMS", "FARMS.DEF", FarmFileName(0), lastError);
}

bool CheckCropsTable(int level, int msg, std::string& lastError) {
    if (g_hooks.checkCropsTable) return g_hooks.checkCropsTable(level, msg, lastError);
    return CheckShared(level, msg, "CROPS", "CROPS.DEF", CropsDatabaseName(), lastError);
}

bool WriteDefaultGraphStyles(std::string_view table, std::string_view file) {
    // Without a hook nothing is written and the answer is still true.
    if (g_hooks.writeDefaultGraphStyles) return g_hooks.writeDefaultGraphStyles(table, file);
    // Until the readings store registers itself the new table stays empty.
    return true;
}

}  // namespace terva

/*
 * Answers for shared files, their tables, names by ID and the current crop. A registered hook
 * comes first and its result is returned unchanged; without one, the settings, the tables or a
 * fixed value answer. The defaults call each other through the public functions, so setting only
 * groupsDatabaseName also redirects the default groups check and the default GroupName. Default
 * name lookups report their exceptions and return a text, while an exception from a hook passes on
 * to the caller.
 */
#include "db/data_hooks.h"

#include "base/dates/date_helpers.h"
#include "base/kernel/current_season.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/vb/vb_number.h"
#include "db/packed_fields.h"
#include "db/table_procedures.h"
#include "options/option_keys.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

constexpr std::int32_t kGroupsOkText = 170;

// One set for the whole program. An empty std::function tests as false, which is what selects the
// default; calling an empty one would throw, so each is tested first.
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
    // Presence comes first, since only a table that is there can be brought to its definition. On
    // either failure the text is taken over at once from LastTableProblem.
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

// The names of a table's rows with the ID, joined by ","; nothing is read
// when the file or table is missing (no message: a name is cosmetic).
bool NamesByID(const std::string& file, std::string_view field, std::string_view table, std::string_view key, long id,
               std::string& names, long& rows) {
    names.clear();
    rows = 0;
    // A false result means nothing could be read. True with rows 0 means the table was read and
    // has no such ID, a difference that CropName uses.
    if (!TableExistInFile(table, file)) return false;
    long count = 0;
    RecordsetPtr rs;
    const std::string sql = "SELECT " + std::string(field) + " FROM " + std::string(table) + " WHERE " +
                            std::string(key) + "=" + std::to_string(id);
    if (!OpenRecordset(file, sql, 4, count, rs)) return false;
    for (long i = 0; i < count; ++i) {
        // Positions count from 0, so the last row is count - 1. Two rows "North" and "South" with
        // the same ID give "North,South".
        rs->SetAbsolutePosition(i);
        if (!names.empty()) names += ",";
        names += rs->Value(0).ToText();
    }
    rows = count;
    return true;
}

}  // namespace

DataHooks& Hooks() { return g_hooks; }
// Assigning a fresh struct empties every member at once, so a hook added to DataHooks later is
// reset without a change here.
void ResetHooks() { g_hooks = DataHooks{}; }

std::string GroupsDatabaseName() {
    if (g_hooks.groupsDatabaseName) return g_hooks.groupsDatabaseName();
    return DataFullPath(Setting(keys::GroupsFile));
}

std::string FarmFileName(int option) { return SystemOptions().FarmFile(option); }

std::string CropsDatabaseName() {
    if (g_hooks.cropsDatabaseName) return g_hooks.cropsDatabaseName();
    return DataFullPath(Setting(keys::CropsFile));
}

// Unlike the groups and crops files, whose settings go through DataFullPath, this one is resolved
// with AppFullPath.
std::string CalibrationsDatabaseName() {
    if (g_hooks.calibrationsDatabaseName) return g_hooks.calibrationsDatabaseName();
    return AppFullPath(Setting(keys::CalibrationsFile));
}

// The first table that fails ends the check, so lastError describes that table and GROUPITEMS is
// not looked at after a GROUPNAMES failure. The message for msg 2 appears only when both have
// passed.
bool CheckGroupsTables(int level, int msg, std::string& lastError) {
    if (g_hooks.checkGroupsTables) return g_hooks.checkGroupsTables(level, msg, lastError);
    const std::string file = GroupsDatabaseName();
    if (!CheckShared(level, msg, "GROUPNAMES", "GROUPNAMES.DEF", file, lastError)) return false;
    if (!CheckShared(level, msg, "GROUPITEMS", "GROUPITEMS.DEF", file, lastError)) return false;
    if (msg == 2) MyMsgBox("GROUPS [" + file + "] " + GetLanguageText(kGroupsOkText), vbInformation);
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
    if (g_hooks.writeDefaultGraphStyles) return g_hooks.writeDefaultGraphStyles(table, file);
    // Until the readings store registers itself the new table stays empty.
    return true;
}

std::string GroupName(long groupID) {
    if (g_hooks.groupName) return g_hooks.groupName(groupID);
    try {
        std::string names;
        long rows = 0;
        // The result is not needed here: NamesByID leaves rows at 0 when it cannot read, so an
        // unreadable file and an unknown ID both end in the "No group" text.
        NamesByID(GroupsDatabaseName(), "GNAME", "GROUPNAMES", "ID", groupID, names, rows);
        return rows > 0 ? names : "No group ID=" + std::to_string(groupID);
    } catch (...) {
        ErrorReport("GroupName", false, true);
        return "No group ID=" + std::to_string(groupID);
    }
}

std::string FarmName(long farmID) {
    if (g_hooks.farmName) return g_hooks.farmName(farmID);
    try {
        std::string names;
        long rows = 0;
        // Unlike GroupName, an unknown ID stays "", so callers cannot tell it from a grower whose
        // name is empty.
        NamesByID(FarmFileName(0), "FARMNAME", "FARMS", "ID", farmID, names, rows);
        return names;
    } catch (...) {
        ErrorReport("FarmName", false, true);
        return {};
    }
}

std::string CropName(long cropID) {
    if (g_hooks.cropName) return g_hooks.cropName(cropID);
    try {
        const std::string file = CropsDatabaseName();
        std::string names;
        long rows = 0;
        if (!NamesByID(file, "CROPNAME", "CROPS", "CropID", cropID, names, rows)) return {};
        if (rows > 0) return names;
        // The count runs only when the ID was not found. With CropIDs 1 and 2 in the table, ID 9
        // gives "No CropID: 9"; with no rows at all it gives "". DCount also returns 0 on failure,
        // which again gives "".
        return DCount(file, "CropID", "CROPS") == 0 ? std::string() : "No CropID: " + std::to_string(cropID);
    } catch (...) {
        ErrorReport("CropName", false, true);
        return {};
    }
}

// SQLText quotes the value, so an apostrophe in a name stays inside the literal. The result says
// that the statement ran, not that a FARMS row had the ID.
bool SaveFarmValue(long farmID, std::string_view field, std::string_view value) {
    if (g_hooks.saveFarmValue) return g_hooks.saveFarmValue(farmID, field, value);
    // The field name comes from the program, never from the user.
    const std::string sql = "UPDATE FARMS SET [" + std::string(field) + "] = " + SQLText(Variant(value)) +
                            " WHERE ID=" + std::to_string(farmID);
    return DoActionQuery(sql, FarmFileName(0));
}

bool WholeSeasonScheduling(int index) {
    return g_hooks.wholeSeasonScheduling ? g_hooks.wholeSeasonScheduling(index) : false;
}
long RainScenarioID(int which) { return g_hooks.rainScenarioID ? g_hooks.rainScenarioID(which) : 0; }

Variant CurrentCropField(std::string_view field) {
    return g_hooks.currentCropField ? g_hooks.currentCropField(field) : Variant::Null();
}

// The default reads the date through CurrentCropField, so registering that hook alone is enough.
// Number 3 reads DATE2 and moves it with AdjustDate. A number outside 0 to 8, a missing crop or an
// empty date gives Null, and AdjustDate never sees such a value.
Variant CurrentCropCriticalDate(int number, double seasonStart) {
    if (g_hooks.currentCropCriticalDate) return g_hooks.currentCropCriticalDate(number, seasonStart);
    const std::string field = CriticalDateFieldname(number);
    if (field.empty()) return Variant::Null();
    const Variant value = CurrentCropField(field);
    if (value.IsNull() || value.IsEmpty()) return Variant::Null();
    return AdjustDate(value, seasonStart);
}

bool RemoveFromToDoGroup(long site) { return g_hooks.removeFromToDoGroup ? g_hooks.removeFromToDoGroup(site) : false; }

void LoadFarmNames(IListControl& control, int whichSeasons) {
    if (g_hooks.loadFarmNames) {
        g_hooks.loadFarmNames(control, whichSeasons);
    } else {
        // Clearing keeps entries of an earlier fill from staying on show as if they were current.
        control.Clear();
    }
}

void LoadGroupNames(IListControl& control, int whichSeasons) {
    if (g_hooks.loadGroupNames) {
        g_hooks.loadGroupNames(control, whichSeasons);
    } else {
        control.Clear();
    }
}

void LoadCropNames(IListControl& control, int whichSeasons) {
    if (g_hooks.loadCropNames) {
        g_hooks.loadCropNames(control, whichSeasons);
    } else {
        control.Clear();
    }
}

void EditFarmGroupCrop(int whichSite, long id) {
    if (g_hooks.editFarmGroupCrop) g_hooks.editFarmGroupCrop(whichSite, id);
}

}  // namespace terva

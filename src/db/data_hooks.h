#pragma once
// What the database checks need from the subsystems above them (groups,
// farms, crops, calibrations, the readings store). Those subsystems
// register their own routines here; until they do, defaults from the
// settings answer.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva {

class CSites;
class IListControl;

struct DataHooks {
    // Full paths of the shared files.
    std::function<std::string()> groupsDatabaseName;
    std::function<std::string()> cropsDatabaseName;
    std::function<std::string()> calibrationsDatabaseName;
    // Table checks of the groups, farms and crops files at a level; on
    // failure they set lastError.
    std::function<bool(int level, int msg, std::string& lastError)> checkGroupsTables;
    std::function<bool(int level, int msg, std::string& lastError)> checkFarmsTable;
    std::function<bool(int level, int msg, std::string& lastError)> checkCropsTable;
    // Writes the default graph styles into a new readings table.
    std::function<bool(std::string_view table, std::string_view file)> writeDefaultGraphStyles;

    // Names by ID from the groups, farms and crops objects.
    std::function<std::string(long groupID)> groupName;
    std::function<std::string(long farmID)> farmName;
    std::function<std::string(long cropID)> cropName;
    // Writes one field of a grower's FARMS record.
    std::function<bool(long farmID, std::string_view field, std::string_view value)> saveFarmValue;
    // The update settings and weather scenarios that the sites query asks.
    std::function<bool(int index)> wholeSeasonScheduling;
    std::function<long(int which)> rainScenarioID;
    // The crops object's current crop: a field (Null without a crop), and its
    // critical date n moved to the first date on or after the season start.
    std::function<Variant(std::string_view field)> currentCropField;
    std::function<Variant(int number, double seasonStart)> currentCropCriticalDate;
    // Takes a site off the current season's automatic To Do group.
    std::function<bool(long site)> removeFromToDoGroup;

    // Fill a list with the farms, groups or crops; which seasons 2 lists
    // only those with sites in the current season, with their counts.
    std::function<void(IListControl& control, int whichSeasons)> loadFarmNames;
    std::function<void(IListControl& control, int whichSeasons)> loadGroupNames;
    std::function<void(IListControl& control, int whichSeasons)> loadCropNames;
    // Opens the groups (3), farms (4) or crops (5) editor on an ID, modal.
    std::function<void(int whichSite, long id)> editFarmGroupCrop;
};

// The hooks in force; each member left empty takes its default.
DataHooks& Hooks();
// Puts every hook back to its default.
void ResetHooks();

// Callers go through these, which fall back to the defaults.
std::string GroupsDatabaseName();
// The system options' farms file (option 0 the current season's own).
std::string FarmFileName(int option);
std::string CropsDatabaseName();
std::string CalibrationsDatabaseName();
bool CheckGroupsTables(int level, int msg, std::string& lastError);
bool CheckFarmsTable(int level, int msg, std::string& lastError);
bool CheckCropsTable(int level, int msg, std::string& lastError);
bool WriteDefaultGraphStyles(std::string_view table, std::string_view file);
// "No group ID=" + ID when there is none.
std::string GroupName(long groupID);
// The names of the FARMS rows with the ID joined by ","; "" when none.
std::string FarmName(long farmID);
// "No CropID: " + ID when there is none; "" when the crops table is empty.
std::string CropName(long cropID);
bool SaveFarmValue(long farmID, std::string_view field, std::string_view value);
// Defaults: false and 0.
bool WholeSeasonScheduling(int index);
long RainScenarioID(int which);
// Defaults: Null, the crop field's date moved into the season, false.
Variant CurrentCropField(std::string_view field);
Variant CurrentCropCriticalDate(int number, double seasonStart);
bool RemoveFromToDoGroup(long site);

// Unset: the list is cleared.
void LoadFarmNames(IListControl& control, int whichSeasons);
void LoadGroupNames(IListControl& control, int whichSeasons);
void LoadCropNames(IListControl& control, int whichSeasons);
// Unset: no editor is shown.
void EditFarmGroupCrop(int whichSite, long id);

}  // namespace terva

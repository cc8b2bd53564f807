#pragma once
// The settings of the main window's own windows and dialogs, each named once.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

// --- Seasons window -----------------------------------------------------------
// Its default, the posting season, is known only at run time.
inline constexpr SettingKey SeasonsCurrentSeason{"SEASONS", "CurrentSeason", ""};

// --- Graphs window ------------------------------------------------------------
inline constexpr SettingKey GraphsStatusOption{"Graphs", "StatusOption", "0"};
// Written only; nothing here reads it.
inline constexpr SettingKey GraphsUseTreeView{"Graphs", "UseTreeView", ""};

// --- Readings window ------------------------------------------------------------
inline constexpr SettingKey ReadingsShowPWP{"READINGS", "ShowPWP", "0"};

// --- Sites chooser of a run over sites ------------------------------------------
inline constexpr SettingKey GetBigLoopWhichSeason{"GetBigLoop", "WhichSeason", "2"};
inline constexpr SettingKey GetBigLoopWhichSite{"GetBigLoop", "WhichSite", "0"};
// The chosen group, grower and crop: -1 for none.
inline constexpr SettingKey GetBigLoopGroup{"GetBigLoop", "Group", "-1"};
inline constexpr SettingKey GetBigLoopFarm{"GetBigLoop", "Farm", "-1"};
inline constexpr SettingKey GetBigLoopCrop{"GetBigLoop", "Crop", "-1"};

// --- Delete columns -------------------------------------------------------------
inline constexpr SettingKey DeleteColumnsWhichColumn{"DeleteColumns", "WhichColumn", "0"};
inline constexpr SettingKey DeleteColumnsWhichDate{"DeleteColumns", "WhichDate", "0"};
inline constexpr SettingKey DeleteColumnsGroupID{"DeleteColumns", "GroupID", "0"};
inline constexpr SettingKey DeleteColumnsFarmID{"DeleteColumns", "FarmID", "0"};
inline constexpr SettingKey DeleteColumnsCropID{"DeleteColumns", "CropID", "0"};
// Their default, now, is known only at run time.
inline constexpr SettingKey DeleteColumnsDate0{"DeleteColumns", "Date0", ""};
inline constexpr SettingKey DeleteColumnsDate1{"DeleteColumns", "Date1", ""};

// --- Average columns ------------------------------------------------------------
inline constexpr SettingKey AverageWhichColumn{"Average", "WhichColumn", "1"};
inline constexpr SettingKey AverageDeleteOriginal{"Average", "DeleteOriginal", "1"};
inline constexpr SettingKey AverageKeydata{"Average", "Keydata", "0"};
inline constexpr SettingKey AverageDeltaDate{"Average", "DeltaDate", "1:00"};
inline constexpr SettingKey AverageGroupID{"Average", "GroupID", "0"};
inline constexpr SettingKey AverageFarmID{"Average", "FarmID", "0"};
inline constexpr SettingKey AverageCropID{"Average", "CropID", "0"};

}  // namespace terva::keys

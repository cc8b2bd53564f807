#pragma once
// The settings the update window and the calibrations own, each named once;
// the update engine's are in seasons/update_keys.h.
#include "seasons/update_keys.h"

namespace terva::keys {

// --- Update window (local file) --------------------------------------------------
inline constexpr SettingKey UpdateWindowWhichSeason{UpdateSection, "WhichSeason", "2"};
inline constexpr SettingKey UpdateWindowWhichSite{UpdateSection, "WhichSite", "2"};
inline constexpr SettingKey UpdateWindowGroup{UpdateSection, "Group", "0"};
inline constexpr SettingKey UpdateWindowFarm{UpdateSection, "Farm", "0"};
inline constexpr SettingKey UpdateWindowCrop{UpdateSection, "Crop", "0"};

// --- Calibrations -------------------------------------------------------------
// Read under "SNOPtion" once; keys match without regard to case.
inline constexpr SettingKey SNOption{"Calibrations", "SNOption", "0"};
inline constexpr SettingKey SNThreshold{"Calibrations", "SNThreshold", "10000"};

}  // namespace terva::keys

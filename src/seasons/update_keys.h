#pragma once
// The update settings, each named once: section "Update" of the shared
// settings file. The update engine owns them; they are kept here, below it,
// for the sites read two of them too.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

inline constexpr std::string_view UpdateSection = "Update";

// --- Update settings, in the order they are read ------------------------------
inline constexpr SettingKey IrrigDWU{UpdateSection, "IrrigDWU", "0"};
inline constexpr SettingKey ChopToFull{UpdateSection, "ChopToFull", "1"};
inline constexpr SettingKey KeepPositive{UpdateSection, "KeepPositive", "1"};
inline constexpr SettingKey EffectiveMethodRain{UpdateSection, "EffectiveMethodRain", "0"};
inline constexpr SettingKey EffectiveFormulaRain{UpdateSection, "EffectiveFormulaRain", "RAIN - 5"};
inline constexpr SettingKey EffectiveDWURain{UpdateSection, "EffectiveDWURain", "1"};
inline constexpr SettingKey EffectiveMethodIrrigation{UpdateSection, "EffectiveMethodIrrigation", "0"};
inline constexpr SettingKey EffectiveFormulaIrrigation{UpdateSection, "EffectiveFormulaIrrigation", "IRRIGATION - 3"};
inline constexpr SettingKey EffectiveDWUIrrigation{UpdateSection, "EffectiveDWUIrrigation", "1"};
inline constexpr SettingKey UseNow{UpdateSection, "UseNow", "1"};
inline constexpr SettingKey OutputNegativeAsZero{UpdateSection, "OutputNegativeAsZero", "1"};
inline constexpr SettingKey ScheduleDeliveryLow{UpdateSection, "ScheduleDeliveryLow", "5"};
inline constexpr SettingKey CorrectForLimits{UpdateSection, "CorrectForLimits", "2"};
inline constexpr SettingKey CorrectPDWU{UpdateSection, "CorrectPDWU", "1"};
inline constexpr SettingKey ScheduleDWULow{UpdateSection, "ScheduleDWULow", "0.5"};
inline constexpr SettingKey ScheduleDWUHigh{UpdateSection, "ScheduleDWUHigh", "10.0"};
inline constexpr SettingKey AvailableMode{UpdateSection, "AvailableMode", "0"};
inline constexpr SettingKey MultipleUpdates{UpdateSection, "MultipleUpdates", "1"};
inline constexpr SettingKey PDWUMethod{UpdateSection, "PDWUMethod", "1"};
inline constexpr SettingKey ScheduleInitialAmount{UpdateSection, "ScheduleInitialAmount", "0"};
inline constexpr SettingKey SeasonStartProportion{UpdateSection, "SeasonStartProportion", "50"};
inline constexpr SettingKey WholeSeasonScheduling0{UpdateSection, "WholeSeasonScheduling0", "0"};
inline constexpr SettingKey WholeSeasonScheduling1{UpdateSection, "WholeSeasonScheduling1", "0"};
inline constexpr SettingKey ScheduleFrom{UpdateSection, "ScheduleFrom", "2"};
inline constexpr SettingKey ScheduleTo{UpdateSection, "ScheduleTo", "0"};
// The season dates' defaults depend on the day: today - 50 and today + 100.
inline constexpr SettingKey SeasonEndDate{UpdateSection, "SeasonEndDate", ""};
inline constexpr SettingKey SeasonStartDate{UpdateSection, "SeasonStartDate", ""};
inline constexpr SettingKey ForecastDays{UpdateSection, "ForecastDays", "0"};

}  // namespace terva::keys

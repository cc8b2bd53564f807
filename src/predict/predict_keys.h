#pragma once
// The predictions window's own settings, each named once: local keys of
// section "Update" (its text boxes' keys are in its table of boxes).
#include "seasons/update_keys.h"

namespace terva::keys {

inline constexpr SettingKey PredictionsShowUntill{UpdateSection, "ShowUntill", "0"};
// The drip line's height in metres, shown by the slider.
inline constexpr SettingKey PredictionsDripHeight{UpdateSection, "DripHeight", "0.2"};
inline constexpr SettingKey PredictionsAllowEdit{UpdateSection, "AllowEdit", "0"};

}  // namespace terva::keys

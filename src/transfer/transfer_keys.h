#pragma once
// The backup's settings, each named once.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

// When the last backup was made (shared file, as "General Date").
inline constexpr SettingKey LastBackup{"General", "LastBackup", "1/1/1900"};

}  // namespace terva::keys

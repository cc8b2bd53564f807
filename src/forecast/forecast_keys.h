#pragma once
// The weather forecasts' settings, each named once: section "Forecast" of
// the local file, four keys of the shared one.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

inline constexpr std::string_view ForecastSection = "Forecast";
// Its default, "forecasts.txt" in the shared folder, is known only at run time.
inline constexpr SettingKey ForecastFile{ForecastSection, "ForecastFile", ""};
inline constexpr SettingKey ForecastNotifyEmail{ForecastSection, "NotifyEmail", "0"};
inline constexpr SettingKey ForecastNotifyEmailAddress{ForecastSection, "NotifyEmailAddress", "forecasts@example.com"};
inline constexpr SettingKey ForecastShowTrace{ForecastSection, "ShowTrace", "0"};
inline constexpr SettingKey ForecastUseWhichLocation{ForecastSection, "UseWhichLocation", "0"};
inline constexpr SettingKey ForecastUseLocationID{ForecastSection, "UseLocationID", "-1"};
inline constexpr SettingKey ForecastUse0{ForecastSection, "Use0", "1"};
inline constexpr SettingKey ForecastUse1{ForecastSection, "Use1", "1"};
// The forecast window's tab, numbered as ForecastTab numbers them.
inline constexpr SettingKey ForecastWindowTab{ForecastSection, "Tab", "3"};
// Shared file.
inline constexpr SettingKey ForecastDownloadWhen{ForecastSection, "DownloadWhen", "0"};
inline constexpr SettingKey ForecastArchive{ForecastSection, "Archive", "0"};
inline constexpr SettingKey ForecastLogDownloads{ForecastSection, "LogDownloads", "1"};
inline constexpr SettingKey ForecastSaveResponse{ForecastSection, "SaveResponse", "0"};
// The IrriMAX Live address; empty, the download method's own.
inline constexpr SettingKey ForecastIrriMAXLiveURL{ForecastSection, "IrriMAXLiveURL", ""};

}  // namespace terva::keys

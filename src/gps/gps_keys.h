#pragma once
// The GPS window's settings, each named once.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

inline constexpr SettingKey GpsImportFile{"GPS", "ImportFile", ""};
// Its default, the program folder + "allsites.kml", is known only at run time.
inline constexpr SettingKey GpsExportFile{"GPS", "ExportFile", ""};
inline constexpr SettingKey GpsBaud{"GPS", "Baud", "4800"};
inline constexpr SettingKey GpsPort{"GPS", "Port", "1"};
inline constexpr SettingKey GpsBaseLongitude{"GPS", "BaseLongitude", ""};
inline constexpr SettingKey GpsBaseLatitude{"GPS", "BaseLatitude", ""};
inline constexpr SettingKey GpsSiteRadius{"GPS", "SiteRadius", "1.5"};
inline constexpr SettingKey GpsGrowerRadius{"GPS", "GrowerRadius", "50"};
inline constexpr SettingKey GpsWhiteLabels{"GPS", "WhiteLabels", "0"};
inline constexpr SettingKey GpsPlotGrid{"GPS", "PlotGrid", "0"};
inline constexpr SettingKey GpsPlotKm{"GPS", "PlotKm", "0"};
// Shared settings: the local root of the generated web site.
inline constexpr SettingKey GpsLocalDataRoot{"Export", "LocalDataRoot", "web"};

}  // namespace terva::keys

#pragma once
// The GPS window's settings, each named once.
#include "options/web_keys.h"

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
// Addresses the exported files name: the styles' icons, the KML 2.0
// namespace and the maker's web address in the GPX creator.
inline constexpr SettingKey GpsSiteIcon{"GPS", "SiteIcon", "https://www.terva.net/gauge.png"};
inline constexpr SettingKey GpsTubeIcon{"GPS", "TubeIcon", "https://www.terva.net/tube.png"};
inline constexpr SettingKey GpsOfficeIcon{"GPS", "OfficeIcon",
                                          "https://maps.google.com/mapfiles/kml/shapes/ranger_station.png"};
inline constexpr SettingKey GpsKmlNamespace{"GPS", "KmlNamespace", "http://earth.google.com/kml/2.0"};
inline constexpr SettingKey GpsMakerAddress{"GPS", "MakerAddress", "https://www.terva.net"};
// The static map service (scheme and host, e.g. https://maps.googleapis.com;
// empty, as it starts, asks nothing) and the
// centre of a farm without a position, "latitude,longitude".
inline constexpr SettingKey GpsStaticMapService{"GPS", "StaticMapService", ""};
inline constexpr SettingKey GpsDefaultMapCentre{"GPS", "DefaultMapCentre", "-35.1,147.37"};
// The web map page "Where are you" opens.
inline constexpr SettingKey GpsMapPage{"GPS", "MapPage", "https://maps.google.com"};
// The local root of the generated web site, read here alone with the bare
// "web" (beside the program) as its default: every other reader has the
// shared folder's "web".
inline constexpr SettingKey GpsLocalDataRoot{ExportLocalDataRoot.section, ExportLocalDataRoot.key, "web"};

}  // namespace terva::keys

#pragma once
// The report designer's settings, each named once: section "Export" of the
// local file and of the shared one. The web pages' keys that other windows
// read too are in options/web_keys.h; the recent files, the print options
// and the guides are "File", "PrintOption" and "ShowGuide" + their number.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

inline constexpr std::string_view ExportSection = "Export";

// --- Shared file --------------------------------------------------------------------
inline constexpr SettingKey ExportGoogleMapKey{ExportSection, "GoogleMapKey", ""};
inline constexpr SettingKey ExportHandHeld{ExportSection, "HandHeld", "0"};
inline constexpr SettingKey ExportCanDoTables{ExportSection, "CanDoTables", "1"};
// The designer's own, apart from the "Web" keys of the same names.
inline constexpr SettingKey ExportEmailHTML{ExportSection, "EmailHTML", "1"};
inline constexpr SettingKey ExportUseCSSFile{ExportSection, "UseCSSFile", "0"};
inline constexpr SettingKey ExportRSSAllowHTML{ExportSection, "RSSAllowHTML", "1"};
inline constexpr SettingKey ExportRequireLogin{ExportSection, "RequireLogin", "0"};
// The borders' widths in points.
inline constexpr SettingKey ExportTableBorder{ExportSection, "TableBorder", "1"};
inline constexpr SettingKey ExportItemBorder{ExportSection, "ItemBorder", "0.5"};

// --- Local file -----------------------------------------------------------------------
inline constexpr SettingKey ExportFTPAutomatic{ExportSection, "FTPAutomatic", "0"};
inline constexpr SettingKey ExportSeasonSiteRPT{ExportSection, "SeasonSiteRPT", "0"};
inline constexpr SettingKey ExportWhichSeason{ExportSection, "WhichSeason", "2"};
inline constexpr SettingKey ExportWhichSite{ExportSection, "WhichSite", "2"};
inline constexpr SettingKey ExportGroupID{ExportSection, "GroupID", "0"};
inline constexpr SettingKey ExportFarmID{ExportSection, "FarmID", "0"};
inline constexpr SettingKey ExportCropID{ExportSection, "CropID", "0"};
inline constexpr SettingKey ExportDelimiter{ExportSection, "Delimiter", ","};
inline constexpr SettingKey ExportDateFormat{ExportSection, "DateFormat", "d mmm yyyy HH:MM"};
inline constexpr SettingKey ExportAutomaticColumnWidths{ExportSection, "AutomaticColumnWidths", "0"};
// Written only; nothing here reads it.
inline constexpr SettingKey ExportNumberFormat{ExportSection, "NumberFormat", ""};

}  // namespace terva::keys

/*
 * Gives settings a section, a name and a default, with the default held as text even for numbers
 * and switches. Both namespaces begin with their own section name, which the keys below it take,
 * so the same short name can stand for two separate settings. The check box settings are kept as a
 * name stem and a default instead, since their full names exist only once an index is added.
 * Changing a section or key name cuts the setting off from values already stored under the old
 * one.
 */
#pragma once
// The settings of the readings export and database export windows.
#include "runtime/settings/setting_key.h"

namespace terva::keys::readings_export {

inline constexpr std::string_view Section = "ReadingsExport";
inline constexpr SettingKey WhichSite{Section, "WhichSite", "2"};
inline constexpr SettingKey Farm{Section, "Farm", ""};
inline constexpr SettingKey Group{Section, "Group", ""};
inline constexpr SettingKey Crop{Section, "Crop", ""};
inline constexpr SettingKey Delimiter{Section, "Delimiter", ","};
inline constexpr SettingKey NumLatest{Section, "NumLatest", "2"};
inline constexpr SettingKey WhichColumn{Section, "WhichColumn", "0"};
inline constexpr SettingKey File{Section, "File", "readings.csv"};
inline constexpr SettingKey LeftMargin{Section, "LeftMargin", "1.0"};
inline constexpr SettingKey RightMargin{Section, "RightMargin", "1.0"};
inline constexpr SettingKey TopMargin{Section, "TopMargin", "1.0"};
inline constexpr SettingKey BottomMargin{Section, "BottomMargin", "1.0"};
inline constexpr SettingKey PageHeaderHeight{Section, "PageHeaderHeight", "0.5"};
inline constexpr SettingKey PageFooterHeight{Section, "PageFooterHeight", "0.5"};
inline constexpr SettingKey ColWidth0{Section, "ColWidth0", "2"};
inline constexpr SettingKey ColWidth1{Section, "ColWidth1", "1.2"};
inline constexpr SettingKey OutputCounts{Section, "OutputCounts", "0"};
inline constexpr SettingKey SitePerPage{Section, "SitePerPage", "1"};
inline constexpr SettingKey Font{Section, "Font", "l"};
inline constexpr SettingKey FontSize{Section, "FontSize", "8"};
// "PrintOption" and "ShowGuides" are followed by the check box's index.
inline constexpr std::string_view PrintOption = "PrintOption";
// One default serves whatever index follows the stem: a box stored as "PrintOption3" starts out as
// "1", while "ShowGuides3" starts out as "0".
inline constexpr std::string_view PrintOptionDefault = "1";
inline constexpr std::string_view ShowGuides = "ShowGuides";
inline constexpr std::string_view ShowGuidesDefault = "0";
inline constexpr SettingKey Keydata{Section, "Keydata", "1"};
inline constexpr SettingKey PrintSN{Section, "PrintSN", "1"};
inline constexpr SettingKey ShowPWP{Section, "ShowPWP", "0"};

}  // namespace terva::keys::readings_export

namespace terva::keys::export_mdb {

// WhichSite and WhichColumn occur in both sections without sharing a value: WhichSite starts at
// "2" in the section above and at "0" in this one.
inline constexpr std::string_view Section = "ExportMDB";
inline constexpr SettingKey WhichSeason{Section, "WhichSeason", "2"};
inline constexpr SettingKey WhichSite{Section, "WhichSite", "0"};
inline constexpr SettingKey GroupID{Section, "GroupID", "0"};
inline constexpr SettingKey FarmID{Section, "FarmID", "0"};
// Read as "CropID", written as "CropId": keys compare without case.
inline constexpr SettingKey CropID{Section, "CropID", "0"};
inline constexpr SettingKey CropIdWritten{Section, "CropId", "0"};
inline constexpr SettingKey WhichColumn{Section, "WhichColumn", "0"};
inline constexpr SettingKey ColumnType{Section, "ColumnType", "1"};
inline constexpr SettingKey WhichDate{Section, "WhichDate", "0"};
inline constexpr SettingKey Date0{Section, "Date0", ""};
inline constexpr SettingKey Date1{Section, "Date1", ""};

}  // namespace terva::keys::export_mdb

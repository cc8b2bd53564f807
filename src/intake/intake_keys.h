#pragma once
// The settings of the upload, posting and import windows, each named once
// (the posting options' own keys are in their table in posting_options.cpp).
#include "runtime/settings/setting_key.h"

namespace terva::keys {

// --- Upload ("DRCommunications"; the keys of each logger model are that
// model's: "Settings_" + model and the like) ---------------------------------------
inline constexpr std::string_view UploadSection = "DRCommunications";
inline constexpr SettingKey UploadPort{UploadSection, "Port", "1"};
inline constexpr SettingKey UploadType{UploadSection, "Type", "2"};
inline constexpr SettingKey UploadPrintAsWell{UploadSection, "PrintAsWell", "0"};
inline constexpr SettingKey UploadShowUserText{UploadSection, "ShowUserText", "0"};
inline constexpr SettingKey UploadCommsTrace{UploadSection, "CommsTrace", "0"};
inline constexpr SettingKey UploadEcho{UploadSection, "Echo", "1"};
// Written only; nothing here reads it: the lights always show at the start.
inline constexpr SettingKey UploadShowUserLeds{UploadSection, "ShowUserLeds", ""};

// --- Keydata import -----------------------------------------------------------------
inline constexpr std::string_view KeydataSection = "ImportKeydata";
// Its grid's column widths are this + the column's number.
inline constexpr const char* KeydataColumnPrefix = "Column";
inline constexpr SettingKey KeydataInitialFilter{KeydataSection, "InitialFilter", "0"};
inline constexpr SettingKey KeydataWhichSite{KeydataSection, "WhichSite", "0"};
inline constexpr SettingKey KeydataGroupID{KeydataSection, "GroupID", "0"};
inline constexpr SettingKey KeydataFarmID{KeydataSection, "FarmID", "0"};
inline constexpr SettingKey KeydataCropID{KeydataSection, "CropID", "0"};
inline constexpr SettingKey KeydataConfigurationFile{KeydataSection, "ConfigurationFile", "example.kfg"};
inline constexpr SettingKey KeydataPostSameDay{KeydataSection, "PostSameDay", "1"};
inline constexpr SettingKey KeydataSortByFarm{KeydataSection, "SortByFarm", "0"};
inline constexpr SettingKey KeydataSortBySite{KeydataSection, "SortBySite", "0"};
inline constexpr SettingKey KeydataDateFormat{KeydataSection, "DateFormat", "d mmm yyyy"};
inline constexpr SettingKey KeydataAllowSizing{KeydataSection, "AllowSizing", "0"};
// Its default, the grid's row height, is known only at run time.
inline constexpr SettingKey KeydataRowHeight{KeydataSection, "RowHeight", ""};
inline constexpr SettingKey KeydataSaveInKFG{KeydataSection, "SaveInKFG", "1"};

// --- Posting folders -----------------------------------------------------------------
// The folder of all post files and the current one in it; their defaults,
// the program folder's "PostFile" and that folder, are known only at run time.
inline constexpr SettingKey PostFileFolder{"PostReadings", "PostFileFolder", ""};
inline constexpr SettingKey CurrentPostFolder{"PostReadings", "CurrentPostFolder", ""};

// --- Import of data files (shared file) --------------------------------------------------
inline constexpr SettingKey ImportDatafileExtensions{"Import", "DatafileExtensions", "csv,dat,txt"};

// --- Import from the older product -------------------------------------------------------
inline constexpr SettingKey ImportVQ41FarmsFile{"ImportVQ41", "QUENDALALL", "C:\\VQ41\\QUENDAL.ALL"};
inline constexpr SettingKey ImportVQ41SiteNumber{"ImportVQ41", "FFSS", "0"};
inline constexpr SettingKey ImportVQ41CreateSite{"ImportVQ41", "CreateSite", "1"};
inline constexpr SettingKey ImportVQ41Database{"ImportVQ41", "Database", "1"};
inline constexpr SettingKey ImportVQ41Season{"ImportVQ41", "Season", "-1"};

}  // namespace terva::keys

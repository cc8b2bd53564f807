/*
 * Settings keys as compile-time constants, so windows name a constant instead of repeating texts.
 * Each holds a section, an entry name and a default, numbers written as text too. Being inline,
 * the constants can be included by many sources without duplicate definitions.
 */
#pragma once
// The settings of the graph report windows, each named once.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

// --- Graph reports window -----------------------------------------------------
inline constexpr SettingKey GraphReportsReport{"GraphReports", "Report", "Depth&Time&CIC"};
inline constexpr SettingKey GraphReportsWhichSeason{"GraphReports", "WhichSeason", "2"};
inline constexpr SettingKey GraphReportsWhichSite{"GraphReports", "WhichSite", "0"};
inline constexpr SettingKey GraphReportsWhichGlobals{"GraphReports", "WhichGlobals", "0"};
inline constexpr SettingKey GraphReportsGraphMode{"GraphReports", "GraphMode", "0"};
// The chosen group, grower and crop: -1 for none.
inline constexpr SettingKey GraphReportsGroup{"GraphReports", "Group", "-1"};
inline constexpr SettingKey GraphReportsFarm{"GraphReports", "Farm", "-1"};
inline constexpr SettingKey GraphReportsCrop{"GraphReports", "Crop", "-1"};
inline constexpr SettingKey GraphReportsHorizontalPanes{"GraphReports", "HorizontalPanes", "1"};
inline constexpr SettingKey GraphReportsVerticalPanes{"GraphReports", "VerticalPanes", "1"};

// --- Report editor ------------------------------------------------------------
inline constexpr SettingKey ReportEditorGrid{"GPTFile", "Grid", "2"};
inline constexpr SettingKey ReportEditorSnapToGrid{"GPTFile", "SnapToGrid", "1"};

// --- Summary window -------------------------------------------------------------
inline constexpr SettingKey SummaryReport{"GraphsReports", "Summary", "SUMMARY"};
inline constexpr SettingKey SummaryOnTop{"Summary", "OnTop", "0"};

}  // namespace terva::keys

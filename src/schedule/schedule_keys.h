#pragma once
// The schedule's settings, each named once: section "Schedule" of the shared
// file (the schedule options) and of the local one (the output dialog).
#include "runtime/settings/setting_key.h"

namespace terva::keys {

inline constexpr std::string_view ScheduleSection = "Schedule";
// The printed schedule's four margins: this + the margin's number.
inline constexpr std::string_view ScheduleMargin = "Margin";

// --- Schedule options (shared file) -----------------------------------------------
inline constexpr SettingKey ScheduleScreenLayoutName{ScheduleSection, "ScreenLayoutName", "Scheduling"};
inline constexpr SettingKey SchedulePrinterLayoutName{ScheduleSection, "PrinterLayoutName", "SchedulingPrinter"};
inline constexpr SettingKey ScheduleSelectedLayout{ScheduleSection, "SelectedLayout", "0"};
inline constexpr SettingKey ScheduleFromDate{ScheduleSection, "FromDate", "2"};
inline constexpr SettingKey ScheduleToDate{ScheduleSection, "ToDate", "0"};
inline constexpr SettingKey ScheduleConfirm{ScheduleSection, "Confirm", "1"};
// The options window's place in twips; its default, a tenth of the screen
// in from the top left, is known only at run time.
inline constexpr SettingKey ScheduleOptionsWindowLeft{"ScheduleOptions", "WindowLeft", ""};
inline constexpr SettingKey ScheduleOptionsWindowTop{"ScheduleOptions", "WindowTop", ""};

// --- Output dialog (local file; its margins are "Margin" + 1 to 4) --------------------
inline constexpr SettingKey ScheduleReportStyle{ScheduleSection, "ReportStyle", "0"};
inline constexpr SettingKey ScheduleOrientation{ScheduleSection, "Orientation", "1"};

}  // namespace terva::keys

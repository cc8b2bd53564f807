#pragma once
// The settings the options own, each named once. The options objects, the
// options windows and the layers above (database file names, the formula
// parser) all read and write them through these entries.
#include "base/paths/program_folders.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/setting_key.h"

namespace terva::keys {

// The options' own section; its numbered keys ("File" + n, "NavigationSort"
// + n, a trace section's name + "_TraceLog") are made where they are used.
inline constexpr std::string_view GeneralSection = "GENERAL";

// --- Folders ------------------------------------------------------------------
inline constexpr SettingKey SharedFolder{"GENERAL", "SharedFolder", DefaultSharedFolder};
inline constexpr SettingKey ReportsFolder{"GENERAL", "ReportsFolder", DefaultReportsFolder};
// Its default, the program folder, is known only at run time.
inline constexpr SettingKey DataFolder{"GENERAL", "DataFolder", ""};
inline constexpr SettingKey DataFolderOption{"GENERAL", "DataFolderOption", "0"};

// --- Files --------------------------------------------------------------------
inline constexpr SettingKey LanguageFile{"GENERAL", "LanguageFile", DefaultLanguageFile};
inline constexpr SettingKey LanguageTrace{"GENERAL", "LanguageTrace", "0"};
inline constexpr SettingKey TextEditor{"GENERAL", "TextEditor", DefaultTextEditor};
inline constexpr SettingKey TraceFile{"GENERAL", "Trace", DefaultTraceFile};
inline constexpr SettingKey AppURL{"GENERAL", "AppURL", DefaultHelpAddress};
inline constexpr SettingKey ContactEmail{"GENERAL", "ContactEmail", "support@terva.example"};
inline constexpr SettingKey AgronomyHelp{"GENERAL", "AgronomyHelp", "AGRONOMY.HLP"};
inline constexpr SettingKey GlobalFormulas{"GENERAL", "GlobalFormulas", "FORMULAS.TXT"};
inline constexpr SettingKey GraphReports{"GENERAL", "GraphReports", "TERVA.GPT"};
inline constexpr SettingKey SitesReport{"GENERAL", "SitesReport", "SITES.RPT"};
inline constexpr SettingKey IrrigationReport{"GENERAL", "IrrigationReport", "IRRIG.RPT"};
inline constexpr SettingKey GainsReport{"GENERAL", "GainsReport", "GAINS.RPT"};
inline constexpr SettingKey SerialReport{"GENERAL", "SerialReport", "SERIAL.RPT"};
inline constexpr SettingKey GraphStyles{"GRAPHS", "STYLES", "VQGSTYLE.TXT"};
inline constexpr SettingKey GraphINIFile{"GRAPHS", "GraphINIFile", "GRAPH.INI"};
inline constexpr SettingKey FieldListNames{"GraphsTime", "FieldListNames", "FLISTS.TXT"};
inline constexpr SettingKey FieldListItems{"GraphsTime", "FieldListItems", "FITEMS.TXT"};

// --- Databases ----------------------------------------------------------------
// Calibrations are kept beside the program, groups in the data folder.
inline constexpr SettingKey CalibrationsFile{"GENERAL", "CalibrationsMDBfile", "VQLOCAL.MDB"};
inline constexpr SettingKey GroupsFile{"General", "GroupsMDBFile", "VQLOCAL.MDB"};
inline constexpr SettingKey CropsFile{"Crops", "DatabaseName", "CROPS.MDB"};
inline constexpr SettingKey FarmFile{"GENERAL", "FarmFile", "ALLSEAS.MDB"};
inline constexpr SettingKey FarmFileLocation{"GENERAL", "FarmFileLocation", "0"};
// The first of the recently opened files: the all-seasons file.
inline constexpr SettingKey File1{"GENERAL", "File1", "ALLSEAS.MDB"};

// --- Behaviour ------------------------------------------------------------------
// Its default, the current year, is known only at run time.
inline constexpr SettingKey PostSeason{"GENERAL", "PostSeason", ""};
inline constexpr SettingKey ReadingsSave{"GENERAL", "ReadingsSave", "0"};
inline constexpr SettingKey ReadingsDateFormat{"GENERAL", "ReadingsDateFormat", "d/mmm/yy h:nn"};
inline constexpr SettingKey PostGainsDateFormat{"PostGains", "DateFormat", "d mmm yyyy"};
inline constexpr SettingKey GDWUFormula{"GENERAL", "GDWUFormula", ""};
inline constexpr SettingKey RestoreWindows{"GENERAL", "RestoreWindows", "1"};
inline constexpr SettingKey SitesDblClick{"GENERAL", "SitesDblClick", "1"};
inline constexpr SettingKey NavigationSynchronise{"GENERAL", "NavigationSynchronise", "1"};
inline constexpr SettingKey AutoSaveToReadings{"GENERAL", "AutoSaveToReadings", "0"};
inline constexpr SettingKey ReloadStuff{"GENERAL", "ReloadStuff", "0"};
inline constexpr SettingKey GroupFilterWhichOrder{"GENERAL", "GroupFilterWhichOrder", "0"};
inline constexpr SettingKey ListBoxNavigationSort{"GENERAL", "ListBoxNavigationSort", "0"};
inline constexpr SettingKey ListBoxNavigationWhere{"GENERAL", "ListBoxNavigationWhere", "0"};
inline constexpr SettingKey FontCreate{"General", "FontCreate", "2"};
inline constexpr SettingKey Invalid{"GENERAL", "Invalid", "-"};
inline constexpr SettingKey NotAvailable{"GENERAL", "NotAvailable", "-"};
inline constexpr SettingKey DisplayMode{"GENERAL", "DisplayMode", "0"};
inline constexpr SettingKey NotifyName{"GENERAL", "NotifyName", "UserName"};

// --- Graph options (its numbered keys are "Margin", "LineWidth", "DateFormat"
// and the like + their number) ---------------------------------------------------
inline constexpr std::string_view GraphSection = "GraphOptions";
inline constexpr SettingKey GraphOrientation{GraphSection, "Orientation", "2"};
inline constexpr SettingKey GraphPaperSize{GraphSection, "PaperSize", "9"};
inline constexpr SettingKey GraphPrinterName{GraphSection, "PrinterName", ""};
inline constexpr SettingKey GraphSymbolSize{GraphSection, "SymbolSize", "4"};
inline constexpr SettingKey GraphMode{GraphSection, "GraphMode", "2"};
inline constexpr SettingKey GraphDaysList{GraphSection, "GRAPHDAYS", "30,60,90,120,150,180,210,240,270,300,330,360"};
inline constexpr SettingKey GraphTimeScales{GraphSection, "GraphSettingsScales0",
                                            "Time Graph Title~500~0~1/1/1990~1/1/1997~DATE"};
inline constexpr SettingKey GraphDepthScales{GraphSection, "GraphSettingsScales1", "Depth Graph Title~10~50~0~130"};
inline constexpr SettingKey GraphTimeScaleMode{GraphSection, "TimeScaleMode", "1"};
inline constexpr SettingKey GraphDepthScaleMode{GraphSection, "DepthScaleMode", "1"};
inline constexpr SettingKey GraphListID{GraphSection, "ListID", "0"};
inline constexpr SettingKey GraphShadePrevious{GraphSection, "ShadePrevious", "0"};
inline constexpr SettingKey GraphErasePrevious{GraphSection, "ErasePrevious", "0"};
inline constexpr SettingKey GraphAutoXOffset{GraphSection, "AutoXOffset", "1"};
// Its default, every option of the graph engine at its own default, is
// known only at run time.
inline constexpr SettingKey GraphGlobalOptions{GraphSection, "Options", ""};

}  // namespace terva::keys

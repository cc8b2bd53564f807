/*
 * Names the stored settings of the update window, the post gains window, the season files editor
 * and the calibrations as compile-time constants, so that code refers to a constant and not to
 * loose strings. Each entry joins a section, a key name and a default, and the default is text
 * even where it holds a number, a flag, a time or a colour. The section and key strings are what
 * saved settings are found by: changing one cuts the setting off from values already stored.
 */
#pragma once
// The settings the update window and the calibrations own, each named once;
// the update engine's are in seasons/update_keys.h.
#include "seasons/update_keys.h"

namespace terva::keys {

// --- Update window (local file) --------------------------------------------------
inline constexpr SettingKey UpdateWindowWhichSeason{UpdateSection, "WhichSeason", "2"};
// The post gains window has keys of the same names, WhichSite, Group and Farm; only the section
// keeps them apart.
inline constexpr SettingKey UpdateWindowWhichSite{UpdateSection, "WhichSite", "2"};
inline constexpr SettingKey UpdateWindowGroup{UpdateSection, "Group", "0"};
// The defaults of Farm and Group are 0 here but -1 in the post gains section, so one window's
// default cannot stand in for the other's.
inline constexpr SettingKey UpdateWindowFarm{UpdateSection, "Farm", "0"};
inline constexpr SettingKey UpdateWindowCrop{UpdateSection, "Crop", "0"};

// --- Post gains window ("PostGains"; its date format is with the options) ------
inline constexpr std::string_view PostGainsSection = "PostGains";
inline constexpr SettingKey PostGainsWhichSite{PostGainsSection, "WhichSite", "0"};
inline constexpr SettingKey PostGainsType{PostGainsSection, "Type", "0"};
inline constexpr SettingKey PostGainsGainType{PostGainsSection, "GainType", "0"};
inline constexpr SettingKey PostGainsUnits{PostGainsSection, "Units", "0"};
inline constexpr SettingKey PostGainsPause{PostGainsSection, "Pause", "1"};
inline constexpr SettingKey PostGainsConfirmSave{PostGainsSection, "ConfirmSave", "1"};
inline constexpr SettingKey PostGainsEstimate{PostGainsSection, "Estimate", "1"};
inline constexpr SettingKey PostGainsDefaultAmount{PostGainsSection, "DefaultAmount", "25"};
// A time of day as text, unlike the plain number of the amount above, so it needs converting as a
// time.
inline constexpr SettingKey PostGainsDefaultTime{PostGainsSection, "DefaultTime", "8:00"};
inline constexpr SettingKey PostGainsHowMany{PostGainsSection, "HowMany", "1"};
inline constexpr SettingKey PostGainsHowManyIncrement{PostGainsSection, "HowManyIncrement", "1"};
inline constexpr SettingKey PostGainsFileFormat{PostGainsSection, "FileFormat", "0"};
inline constexpr SettingKey PostGainsSkip{PostGainsSection, "Skip", "0"};
inline constexpr SettingKey PostGainsDelimiter{PostGainsSection, "Delimiter", ","};
inline constexpr SettingKey PostGainsAccumulate{PostGainsSection, "Accumulate", "0"};
inline constexpr SettingKey PostGainsChangeID{PostGainsSection, "ChangeID", "0"};
// A bare file name: the folder is not part of the default.
inline constexpr SettingKey PostGainsLookupFile{PostGainsSection, "LookupFile", "VOMA.LKP"};
// The lookup file's columns of the block, the valve, the site and the factor.
inline constexpr SettingKey PostGainsColumnBlock{PostGainsSection, "ColumnBlock", "1"};
inline constexpr SettingKey PostGainsColumnValve{PostGainsSection, "ColumnValve", "2"};
// By default the site shares column 2 with the valve, so the defaults fit a file of three columns:
// block, valve or site, factor. Code must not assume that the four column numbers differ.
inline constexpr SettingKey PostGainsColumnTervaSite{PostGainsSection, "ColumnTervaSite", "2"};
inline constexpr SettingKey PostGainsColumnFactor{PostGainsSection, "ColumnFactor", "3"};
inline constexpr SettingKey PostGainsDivide{PostGainsSection, "Divide", "0"};
inline constexpr SettingKey PostGainsDouble{PostGainsSection, "Double", "0"};
inline constexpr SettingKey PostGainsLookupFieldNames{PostGainsSection, "LookupFieldNames", "0"};
inline constexpr SettingKey PostGainsLogLookupFailures{PostGainsSection, "LogLookupFailures", "1"};
// The chosen grower and group: -1 for none.
inline constexpr SettingKey PostGainsFarm{PostGainsSection, "Farm", "-1"};
inline constexpr SettingKey PostGainsGroup{PostGainsSection, "Group", "-1"};
// The controller's folders, kept as combo box histories.
inline constexpr SettingKey PostGainsMIR5Directory{PostGainsSection, "MIR5Directory", "MIR5\\BILLING"};
inline constexpr SettingKey PostGainsMIR5OutputFile{PostGainsSection, "MIR5OutputFile", "MIR5.IRR"};
inline constexpr SettingKey PostGainsMIR5LastFile{PostGainsSection, "MIR5LastFile", ""};
inline constexpr SettingKey PostGainsCloseAfterPosting{PostGainsSection, "CloseAfterPosting", "0"};
// This date and the next default to the text 0, not to a day and month as the editor's Xmin does.
inline constexpr SettingKey PostGainsLastPostedDate{PostGainsSection, "LastPostedDate", "0"};
inline constexpr SettingKey PostGainsPostAfterDate{PostGainsSection, "PostAfterDate", "0"};
// Its default, the program folder, is known only at run time.
inline constexpr SettingKey PostGainsFolder{PostGainsSection, "Folder", ""};
inline constexpr SettingKey PostGainsInputFile{PostGainsSection, "InputFile", "MONDAY.IRR"};
inline constexpr SettingKey PostGainsRejectFile{PostGainsSection, "RejectFile", "REJECT.IRR"};

// --- Season files editor ------------------------------------------------------------
inline constexpr std::string_view SeasonFileSection = "SeasonFile";
inline constexpr SettingKey SeasonFileFile{SeasonFileSection, "File", "COTTON.DWU"};
inline constexpr SettingKey SeasonFileLongDateFormat{SeasonFileSection, "LongDateFormat", "d/m/yyyy"};
// The default leaves out the year, so text in this form does not tell one season from the next.
inline constexpr SettingKey SeasonFileShortDateFormat{SeasonFileSection, "ShortDateFormat", "d/m"};
inline constexpr SettingKey SeasonFileValueFormat{SeasonFileSection, "ValueFormat", "DWU"};
// The three colours are whole numbers in decimal, each with one byte full: 65280 is 255 * 256, the
// middle byte; 255 is the low byte; 16711680 is 255 * 65536, the high one.
inline constexpr SettingKey SeasonFileTodayColour{SeasonFileSection, "TodayColour", "65280"};
inline constexpr SettingKey SeasonFileEditColour{SeasonFileSection, "EditColour", "255"};
inline constexpr SettingKey SeasonFileFormulaColour{SeasonFileSection, "FormulaColour", "16711680"};
// Names the same season file as the File default above, so the two defaults should change
// together. The formula multiplies the file's values: 5 becomes 6.
inline constexpr SettingKey SeasonFileFormula{SeasonFileSection, "Formula", "COTTON.DWU * 1.2"};
inline constexpr SettingKey SeasonFileYmax{SeasonFileSection, "Ymax", "10"};
inline constexpr SettingKey SeasonFileYmin{SeasonFileSection, "Ymin", "0"};
// The X limits are dates where the Y limits are numbers. In the day-first order of the default
// short format, 1/6 below is 1 June; read month first it would be 6 January.
inline constexpr SettingKey SeasonFileXmin{SeasonFileSection, "Xmin", "1/1"};
inline constexpr SettingKey SeasonFileXmax{SeasonFileSection, "Xmax", "1/6"};
// The digit ending the name is part of the stored key and counts columns from 0, so a further
// column needs a key of its own.
inline constexpr SettingKey SeasonFileColumnWidth0{SeasonFileSection, "ColumnWidth0", "750"};
inline constexpr SettingKey SeasonFileColumnWidth1{SeasonFileSection, "ColumnWidth1", "1200"};
inline constexpr SettingKey SeasonFileColumnWidth2{SeasonFileSection, "ColumnWidth2", "720"};
inline constexpr SettingKey SeasonFileDoDateFormat{SeasonFileSection, "DoDateFormat", "0"};
inline constexpr SettingKey SeasonFileDoValueFormat{SeasonFileSection, "DoValueFormat", "0"};
inline constexpr SettingKey SeasonFileShowValues0{SeasonFileSection, "ShowValues0", "1"};
inline constexpr SettingKey SeasonFileShowValues1{SeasonFileSection, "ShowValues1", "1"};
inline constexpr SettingKey SeasonFileShowDates{SeasonFileSection, "ShowDates", "1"};
inline constexpr SettingKey SeasonFilePlotFormula{SeasonFileSection, "PlotFormula", "0"};

// --- Calibrations -------------------------------------------------------------
// Read under "SNOPtion" once; keys match without regard to case.
inline constexpr SettingKey SNOption{"Calibrations", "SNOption", "0"};
// The section is spelled out in both calibration entries, not shared through a constant, so a
// change to it has to be made in both.
inline constexpr SettingKey SNThreshold{"Calibrations", "SNThreshold", "10000"};

}  // namespace terva::keys

#pragma once
// The report designer's settings, each named once: section "Export" of the
// local file and of the shared one; and the season allocation report's. The web pages' keys that other windows
// read too are in options/web_keys.h.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

inline constexpr std::string_view ExportSection = "Export";
// The recent files, the print options and the guides: each + its number.
inline constexpr std::string_view ExportRecentFile = "File";
inline constexpr std::string_view ExportPrintOption = "PrintOption";
inline constexpr std::string_view ExportShowGuide = "ShowGuide";

// --- Shared file --------------------------------------------------------------------
inline constexpr SettingKey ExportGoogleMapKey{ExportSection, "GoogleMapKey", ""};
// The map page footer's feed icon; empty, the site's own at the web root, so
// a page loads no image from another server unless one is named here.
inline constexpr SettingKey ExportFeedIconURL{ExportSection, "FeedIconURL", ""};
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

// --- Season allocation report (local file) ------------------------------------------
inline constexpr std::string_view AllocationSection = "Allocation";
// Its numbered keys: each + its number.
inline constexpr std::string_view AllocationHeightFactor = "HeightFactor";
inline constexpr std::string_view AllocationOption = "Option";
inline constexpr std::string_view AllocationOption2 = "Option2_";
inline constexpr std::string_view AllocationShowGuides = "ShowGuides";
inline constexpr SettingKey AllocationReportType{AllocationSection, "ReportType", "0"};
inline constexpr SettingKey AllocationPlotMode{AllocationSection, "PlotMode", "1"};
inline constexpr SettingKey AllocationSiteIrrUnits{AllocationSection, "SiteIrrUnits", "0"};
inline constexpr SettingKey AllocationFarmIrrUnits{AllocationSection, "FarmIrrUnits", "0"};
inline constexpr SettingKey AllocationSiteRainUnits{AllocationSection, "SiteRainUnits", "2"};
inline constexpr SettingKey AllocationFarmRainUnits{AllocationSection, "FarmRainUnits", "0"};
inline constexpr SettingKey AllocationRate{AllocationSection, "Rate", "1"};
inline constexpr SettingKey AllocationGaugeScaleMode{AllocationSection, "GaugeScaleMode", "1"};
inline constexpr SettingKey AllocationWhichDWU{AllocationSection, "WhichDWU", "1"};
inline constexpr SettingKey AllocationWhichSite{AllocationSection, "WhichSite", "2"};
inline constexpr SettingKey AllocationHTMLFileMode{AllocationSection, "HTMLFileMode", "1"};
inline constexpr SettingKey AllocationDelimiter{AllocationSection, "Delimiter", ","};
inline constexpr SettingKey AllocationColumnDateFormat{AllocationSection, "ColumnDateFormat", "d mmm"};
inline constexpr SettingKey AllocationDueDateFormat{AllocationSection, "DueDateFormat", "d mmm"};
inline constexpr SettingKey AllocationSymbolScaleFactor{AllocationSection, "SymbolScaleFactor", "0.01"};
// The chosen crop, group and grower's IDs.
inline constexpr SettingKey AllocationCrops{AllocationSection, "Crops", ""};
inline constexpr SettingKey AllocationGroups{AllocationSection, "Groups", ""};
inline constexpr SettingKey AllocationFarms{AllocationSection, "Farms", ""};
inline constexpr SettingKey AllocationFile{AllocationSection, "File", "TEST.TXT"};
// The two periods; their defaults, days about today, are known only at run
// time.
inline constexpr SettingKey AllocationFromDate0{AllocationSection, "FromDate0", ""};
inline constexpr SettingKey AllocationToDate0{AllocationSection, "ToDate0", ""};
inline constexpr SettingKey AllocationFromDate1{AllocationSection, "FromDate1", ""};
inline constexpr SettingKey AllocationToDate1{AllocationSection, "ToDate1", ""};
inline constexpr SettingKey AllocationDeltaDate0{AllocationSection, "DeltaDate0", "1"};
inline constexpr SettingKey AllocationDeltaDate1{AllocationSection, "DeltaDate1", "7"};
// The page, in cm.
inline constexpr SettingKey AllocationLeftMargin{AllocationSection, "LeftMargin", "1.0"};
inline constexpr SettingKey AllocationRightMargin{AllocationSection, "RightMargin", "1.0"};
inline constexpr SettingKey AllocationTopMargin{AllocationSection, "TopMargin", "1.0"};
inline constexpr SettingKey AllocationBottomMargin{AllocationSection, "BottomMargin", "1.0"};
inline constexpr SettingKey AllocationPageHeaderHeight{AllocationSection, "PageHeaderHeight", "1.0"};
inline constexpr SettingKey AllocationPageFooterHeight{AllocationSection, "PageFooterHeight", "1.0"};
inline constexpr SettingKey AllocationImageWidth{AllocationSection, "ImageWidth", "20.0"};
inline constexpr SettingKey AllocationFont{AllocationSection, "Font", "Arial"};
inline constexpr SettingKey AllocationFontSize{AllocationSection, "FontSize", "8"};
inline constexpr SettingKey AllocationMakeNarrower{AllocationSection, "MakeNarrower", "1"};

}  // namespace terva::keys

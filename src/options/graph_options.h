#pragma once
// The program-wide global options (GOptions): where the two settings files
// are, the recent files, colours, fonts, printer choice, graph settings,
// picture options and the graph option strings.
//
// Graph settings live in section "GraphOptions". The colours and the gauge,
// profile and bucket picture options are kept in the shared file; every
// other graph setting in the local file. LoadGraphSettings reads the local
// ones into memory and SaveGraphSettings writes them back; the picture
// options are read and written at the moment of use.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"
#include "options/site_option_numbers.h"

namespace terva {

class IListControl;

// A font as the options describe it; the windows turn it into their own.
struct FontDescription {
    std::string family = "Arial";
    float size = 8.0F;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

enum class FontUse { Screen, Printer, Web };

// The scale of a picture box: its left and top and its width and height in
// the box's own units.
struct ScaleRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Where the options call up into subsystems that come later. Each is set by
// its subsystem when it starts; until then the fallback noted applies.
struct GraphOptionsHooks {
    // The fill colour of a plot style (67 wetting, 68 drying, 70 water), when
    // the styles are loaded; unset: the colour table's own value.
    std::function<bool(int style, std::int32_t& colour)> styleFillColour;
    // The current site's stored option string (CSites.ROptions); unset: "".
    std::function<std::string()> siteOptions;
    // Stores a changed working copy into the current site's record.
    std::function<void(const std::string&)> saveSiteOptions;
    // The current site's chosen rows ("~"-separated, CSites.SelectedRows); unset: "".
    std::function<std::string()> siteSelectedRows;
    // Assigns a formula variable (VQ); unset: nothing.
    std::function<void(const std::string& name, const Variant& value)> setFormulaVariable;
    // Hands the global daily-water-use formula to the formula parser.
    std::function<void(const std::string&)> setGlobalDWUFormula;
    // Fills a set of the report colour table; unset: nothing.
    std::function<void(int set)> initialiseReportColours;
    // The site's count of local options for a switch (12 or 33), as
    // "(3/12)"; unset: "".
    std::function<std::string(int option)> optionCountText;
};

class CGraphOptions {
public:
    // The local file is known from the start: it depends on the program
    // folder only.
    CGraphOptions();

    GraphOptionsHooks hooks;

    // --- Files and life cycle -------------------------------------------
    // Sets both settings-file paths, the option defaults and the colours;
    // the second step of start-up, before anything reads a setting.
    bool Initialise();
    // Points the shared file at the shared folder again, once the system
    // options are known (the folder may have changed).
    void DoFiles();
    // The program folder + "TERVA2.INI".
    const std::string& LocalINIFile() const { return localINIFile_; }
    // The shared folder + "ZUDADORUZUV.INI"; taken from the system options
    // at first use when the options were not initialised yet.
    const std::string& SharedINIFile();

    void LoadGraphSettings();
    void SaveGraphSettings();
    // Recent files, the "Invalid" and "NotAvailable" texts, the global DWU
    // formula and the display mode. A word of the command line holding
    // ".MDB" (any case) becomes recent file 1 as it stands.
    void LoadGlobalVariables(std::string_view commandLine = {});
    void SaveGlobalVariables();

    // --- Global variables -------------------------------------------------
    static constexpr int RecentFilesCount() { return 10; }
    // Slot 1 to 10; "" is an empty slot. Outside: "" and a report.
    std::string RecentFiles(int i) const;
    void SetRecentFiles(int i, std::string_view name);
    std::string InvalidText() const { return invalid_; }
    std::string NotAvailableText() const { return notAvailable_; }
    int DisplayMode() const { return displayMode_; }
    void SetDisplayMode(int mode) { displayMode_ = mode; }
    const std::string& GDWUFormula() const { return gdwuFormula_; }
    // GENERAL/NotifyName, default "UserName".
    std::string NotifyName() const;

    // --- Colours ----------------------------------------------------------
    // Colour 0 to 50; 2, 3 and 5 come from plot styles 67, 68 and 70 once
    // they load. Another number: a report and 0.
    std::int32_t Colour(int n);
    // Stores at once in the shared file (numbers 0 to 24; the others are
    // kept for this run only).
    void SetColour(int n, std::int32_t colour);
    // The name of a colour's use; "" for a number without one.
    static std::string ColourUse(int n);
    // The built-in colour of index 0 to 29; 0 outside.
    static std::int32_t DefaultColour(int i);
    // Writes the 30 default colours with their uses when the debug switch
    // is on or force is set.
    void DebugColours(bool force);
    bool debugSwitch = false;
    // Where DebugColours writes; empty: standard error.
    std::function<void(std::string_view)> debugOutput;

    // --- Printer and page -------------------------------------------------
    const std::string& PrinterName() const { return printerName_; }
    void SetPrinterName(std::string_view name) { printerName_ = name; }
    int Orientation() const { return orientation_; }
    void SetOrientation(int o) { orientation_ = o; }
    int PaperSize() const { return paperSize_; }
    void SetPaperSize(int s) { paperSize_ = s; }
    // Margins 0 left, 1 right, 2 top, 3 bottom in cm; a text that is not a
    // number sets 0. Another index: a report and 0.
    float Margin(int i) const;
    void SetMargin(int i, std::string_view cm);

    // --- Fonts ------------------------------------------------------------
    const std::string& ScreenFont() const { return fonts_[0].family; }
    const std::string& PrinterFont() const { return fonts_[1].family; }
    const std::string& WebFont() const { return fonts_[2].family; }
    float ScreenFontSize() const { return fonts_[0].size; }
    float PrinterFontSize() const { return fonts_[1].size; }
    float WebFontSize() const { return fonts_[2].size; }
    void SetScreenFont(std::string_view f) { fonts_[0].family = f; }
    void SetPrinterFont(std::string_view f) { fonts_[1].family = f; }
    void SetWebFont(std::string_view f) { fonts_[2].family = f; }
    void SetScreenFontSize(float s) { fonts_[0].size = s; }
    void SetPrinterFontSize(float s) { fonts_[1].size = s; }
    void SetWebFontSize(float s) { fonts_[2].size = s; }
    const FontDescription& Font(FontUse use) const { return fonts_[static_cast<int>(use)]; }
    void SetFont(FontUse use, const FontDescription& font) { fonts_[static_cast<int>(use)] = font; }

    // --- Lines and symbols ------------------------------------------------
    // Widths 0 to 3 in points (3 is the symbols' line width).
    float LineWidth(int i) const;
    void SetLineWidth(int i, float points);
    // "Hairline" 0 up to "4.5 pt" 4500 (thousandths of a point).
    static void LoadLineWidths(IListControl& control);
    float SymbolSize() const { return symbolSize_; }
    // Stores at once.
    void SetSymbolSize(float size);
    // 0 upper and lower limits, 1 profiles.
    int PrinterShading(int i) const;
    void SetPrinterShading(int i, int off);

    // --- Graph settings ---------------------------------------------------
    // 1 status panel, 2 mouse read-out, 4 and 5 profile labels, 6 axes.
    std::string DateFormat(int i) const;
    void SetDateFormat(int i, std::string_view format);
    // Sets and stores at once.
    void SaveDateFormat(int i, std::string_view format);
    int GraphMode() const { return graphMode_; }
    void SetGraphMode(int mode) { graphMode_ = mode; }
    // 0, 2, 4 screen reports of the modes time, depth, both; 1, 3, 5 the
    // printer reports.
    std::string GraphReport(int i) const;
    void SetGraphReport(int i, std::string_view name);
    // The printer report of the current mode; "" in any other mode, where
    // setting it does nothing.
    std::string GraphReportQuick() const;
    void SetGraphReportQuick(std::string_view name);
    // Axis reset texts 0 to 7 (DRYmax, DRYmin, DRXmin, DRXmax, TRYmax,
    // TRYmin, TRXmin, TRXmax).
    std::string GraphReset(int i) const;
    void SetGraphReset(int i, std::string_view text);
    static std::string GraphResetKey(int i);
    // A site's scale setting as "Reset" leaves it, without a title: the time
    // graph's (fields as TGRAPH holds them) or the depth graph's (as DGRAPH).
    std::string ResetScaleText(bool time) const;
    // Whether a scale setting holds nothing but its separators.
    static bool BlankScaleText(std::string_view text);
    // The number after the first "-" of reset text 6; 200 without one.
    int GraphDays() const;
    // n + " days" for each number of GRAPHDAYS, then the season choices
    // 9999 to 9995.
    void LoadDaysCombo(IListControl& combo);
    std::string GraphDaysList() const { return graphDaysList_; }
    void SetGraphDaysList(std::string_view list) { graphDaysList_ = list; }
    // 0 time graph, 1 depth graph: "~" fields of title and scales.
    std::string GraphSettingsScales(int i) const;
    void SetGraphSettingsScales(int i, std::string_view text);
    int TimeScaleMode() const { return timeScaleMode_; }
    int DepthScaleMode() const { return depthScaleMode_; }
    void SetTimeScaleMode(int m) { timeScaleMode_ = m; }
    void SetDepthScaleMode(int m) { depthScaleMode_ = m; }
    // Layouts 0 time only, 1 depth only, 2 time and 3 depth when both show:
    // "left~right~top~bottom" percents, and the legend's "x~y".
    std::string GraphPosition(int k) const;
    void SetGraphPosition(int k, std::string_view text);
    std::string LegendPosition(int k) const;
    void SetLegendPosition(int k, std::string_view text);
    // Graph edges in a picture's scale units; kind 1 time, 0 depth.
    long GraphXMinDev(const ScaleRect& picture, int kind) const;
    long GraphXMaxDev(const ScaleRect& picture, int kind) const;
    long GraphYMinDev(const ScaleRect& picture, int kind) const;
    long GraphYMaxDev(const ScaleRect& picture, int kind) const;
    // Formula variables T/D + LEFT, RIGHT, TOP, BOTTOM and XLEG, YLEG.
    void SetDefaultGraphPosition(int graphType);
    void SetDefaultLegendPosition(int graphType);
    // Pan offsets of graph 0 (depth) and 1 (time).
    double Xoffset(int g) const;
    double Yoffset(int g) const;
    void SetXoffset(int g, double v);
    void SetYoffset(int g, double v);
    bool AutoXOffset() const { return autoXOffset_ != 0; }
    void SetAutoXOffset(bool on) { autoXOffset_ = on ? 1 : 0; }
    // Shifts the time graph by whole years so that first..last falls into
    // left..right, when the automatic offset is on.
    void CalculateAutomaticxXOffset(double left, double right, double firstDate, double lastDate);
    int ShadePrevious() const { return shadePrevious_; }
    int ErasePrevious() const { return erasePrevious_; }
    void SetShadePrevious(int v) { shadePrevious_ = v; }
    void SetErasePrevious(int v) { erasePrevious_ = v; }

    // --- Graph options ----------------------------------------------------
    // 40 x "G" with NumLatest (29) at 2.
    static std::string DefaultOptions();
    // Option n (char - 71): the site's working copy, or the global string
    // for 1-11 and 13-18 unless site option 12 is 1 and for 19-32 unless
    // site option 33 is 1; the associated copy while plotting one; a set
    // report option first. Beyond the string: 0.
    int GraphOption(int n);
    // Sets the option where GraphOption reads it.
    void SetGraphOption(int n, int value);
    // The global option string (local "Options").
    const std::string& GlobalOptions() const { return globalOptions_; }
    void SetGlobalOptions(std::string_view options);
    int GlobalOption(int n) const;
    void SetGlobalOption(int n, int value);
    // The site's working copy itself.
    const std::string& SiteOptions() const { return siteCopy_; }
    int SiteOption(int n) const;
    void SetSiteOption(int n, int value);
    bool SiteOptionsChanged() const { return siteChanged_; }

    int PlotWhichRows() { return GraphOption(10); }
    void SetPlotWhichRows(int v) { SetGraphOption(10, v); }
    int PlotWhichColumns() { return GraphOption(28); }
    void SetPlotWhichColumns(int v) { SetGraphOption(28, v); }
    int NumLatest() { return GraphOption(29); }
    long ListID() const;
    void SetListID(long id) { listID_ = id; }

    void SetSelectedRows(std::string_view rows) { selectedRows_ = rows; }
    const std::string& SelectedRows() const { return selectedRows_; }
    void SetSelectedRows();
    bool IsSelectedRow(std::string_view name) const;

    // Makes the site's (or, while plotting one, the associated) option
    // string the working copy.
    void SetGraphOptions();
    // Writes a changed site copy back through the site record.
    void SaveGraphOptions();

    // "seasonID:site[:what:x:y:options]", kept upper-cased.
    const std::string& Associated() const { return associated_; }
    void SetAssociated(std::string_view text);
    int AssociatedType() const { return associatedType_; }
    void SetAssociatedType(int t) { associatedType_ = t; }
    int WhichAssociated() const { return whichAssociated_; }
    void SetWhichAssociated(int w) { whichAssociated_ = w; }
    bool PlottingAssociated() const { return plottingAssociated_; }
    // False restores the current site's options.
    void SetPlottingAssociated(bool on);

    // --- Report options ---------------------------------------------------
    void ClearReportOptions();
    void RestoreReportOptions() { ClearReportOptions(); }
    // n 1 to 40; another n: a report and nothing set.
    void ReportOption(int n, int value);
    void SetReportListID(long id);
    bool ReportOptionsActive() const { return reportActive_; }

    // --- Picture options (shared file, read at each call) -----------------
    // Output kinds o: 0 printer, 1 web, 2 map icon, 3 graph report.
    int GaugeOption(int o, int w) const;
    void SetGaugeOption(int o, int w, int value);
    double GaugeScale(int o, int w) const;
    void SetGaugeScale(int o, int w, double value);
    std::string GaugeHeight(int o) const;
    std::string GaugeWidth(int o) const;
    void SetGaugeHeight(int o, std::string_view cm);
    void SetGaugeWidth(int o, std::string_view cm);
    // Stored under "ProfileHeightOT" + o + "_" + w, as it always was.
    int ProfileOption(int o, int w) const;
    void SetProfileOption(int o, int w, int value);
    double ProfileScale(int o, int w) const;
    void SetProfileScale(int o, int w, double value);
    std::string ProfileHeight(int o) const;
    std::string ProfileWidth(int o) const;
    void SetProfileHeight(int o, std::string_view cm);
    void SetProfileWidth(int o, std::string_view cm);
    int BucketOption(int o, int w) const;
    void SetBucketOption(int o, int w, int value);
    std::string BucketHeight(int o) const;
    std::string BucketWidth(int o) const;
    void SetBucketHeight(int o, std::string_view cm);
    void SetBucketWidth(int o, std::string_view cm);

    // --- Web folder -------------------------------------------------------
    // Shared "Export"/"LocalDataRoot", default the shared folder + "web".
    std::string LocalWebPath() const;
    // Moves into the local web folder when it exists; true when moved.
    bool ChDirGrower(long growerID);
    void ChDirRestore();

private:
    void SetDefaults();
    void LoadColours();
    std::string& OptionSource(int n);
    const std::string& OptionSourceConst(int n) const;

    std::string localINIFile_;
    std::string sharedINIFile_;

    std::array<std::string, 11> recentFiles_{};
    std::string invalid_ = "-";
    std::string notAvailable_ = "-";
    int displayMode_ = 0;
    std::string gdwuFormula_;

    std::array<std::int32_t, 51> colours_{};

    std::string printerName_;
    int orientation_ = 2;
    int paperSize_ = 9;
    std::array<float, 4> margins_{};
    std::array<FontDescription, 3> fonts_{};
    std::array<float, 4> lineWidths_{};
    float symbolSize_ = 4;
    std::array<int, 2> printerShading_{};

    std::array<std::string, 7> dateFormats_{};
    int graphMode_ = 2;
    std::array<std::string, 6> graphReports_{};
    std::array<std::string, 8> graphResets_{};
    std::string graphDaysList_;
    std::array<std::string, 2> graphScales_{};
    int timeScaleMode_ = 1;
    int depthScaleMode_ = 1;
    std::array<std::string, 4> graphPositions_{};
    std::array<std::string, 4> legendPositions_{};
    std::array<double, 2> xOffset_{};
    std::array<double, 2> yOffset_{};
    int autoXOffset_ = 1;
    int shadePrevious_ = 0;
    int erasePrevious_ = 0;

    std::string globalOptions_;
    std::string siteCopy_;
    // The site's string as the copy was taken: a save writes only what
    // changed since, over what the site holds by then.
    std::string siteTaken_;
    std::string associatedCopy_;
    bool siteChanged_ = false;
    long listID_ = 0;
    std::string selectedRows_;
    std::vector<std::string> selectedRowList_;
    std::string associated_;
    int associatedType_ = 0;
    int whichAssociated_ = 0;
    bool plottingAssociated_ = false;

    std::string reportOptions_;
    long reportListID_ = -1;
    bool reportActive_ = false;

    std::string savedFolder_;
};

// The options' error routine: ErrorReport of "CGraphOptions: " + procedure.
bool GraphOptionsErrorReport(std::string_view procedure);

// The program-wide global and graph options.
CGraphOptions& GOptions();

}  // namespace terva

#pragma once
// The system settings that every subsystem reads: folders, file names, trace
// levels. Each property is read afresh at every call.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace terva {

class IListControl;
class IProgessHost;

// Where the system options call up into subsystems that come later
// (seasons, calibrations, groups, the formula parser, the windows). Each is
// set by its subsystem when it starts; until then the fallback noted applies.
struct SystemOptionsHooks {
    // The sites filter's ORDER BY and WHERE texts; unset: "".
    std::function<std::string()> sortUsed;
    std::function<std::string()> criteria;
    // Makes a season current; unset: the register's current season ID.
    std::function<bool(long seasonID)> makeSeasonCurrent;
    // Lists the current season's sites into a combo; unset: clears it.
    std::function<void(IListControl&)> listSites;
    // The current season's database file; unset: the register's
    // "DatabaseName" field (or the all-seasons file) in the data folder.
    std::function<std::string()> seasonDatabaseFullPath;
    // Hands a data file to the backup window; unset: nothing.
    std::function<void(const std::string&)> setBackupDataFile;
    // Hands the global DWU formula to the formula parser; unset: nothing.
    std::function<void(const std::string&)> setGlobalDWUFormula;
    // The calibrations and groups databases; unset: their local settings.
    std::function<std::string()> calibrationsDatabase;
    std::function<void(const std::string&)> setCalibrationsDatabase;
    std::function<std::string()> groupsDatabase;
    std::function<void(const std::string&)> setGroupsDatabase;
    // Table checks after a database file is picked (mode or level);
    // unset: nothing, true.
    std::function<bool(int mode)> checkCalibrationsTable;
    std::function<bool(int level)> checkGroupsTables;
    std::function<void(IProgessHost* host, int check, int message)> checkAllSiteMDB;
    // Buttons of the window; unset: nothing.
    std::function<void(const std::string& file)> shellEdit;
    std::function<void()> sendEmailToSupport;
    std::function<void()> reloadLanguage;
    std::function<void()> reloadPlotStyles;
    std::function<void()> reloadReports;
    std::function<void()> loadFieldLists;
};

class frm_SystemOptions {
public:
    // The shared folder: GENERAL/SharedFolder (default "Shared") resolved
    // against the program folder; no trailing separator except a root.
    std::string FullSharedPath() const;
    // The reports folder: GENERAL/ReportsFolder (default "Reports").
    std::string FullReportsPath() const;
    // The data folder: the folder of the open all-seasons file when
    // GENERAL/DataFolderOption is non-zero, else GENERAL/DataFolder (default
    // the program folder).
    std::string FullDataPath() const;

    // Fills the trace levels from the local settings (GENERAL, section name +
    // "_TraceLog", default 1). Before it runs every level is 0.
    void Initialise();
    // The trace level of a section (0 to 16), from the table Initialise
    // filled. Outside 0 to 16: VbError 9.
    int TraceLog(int section) const;
    // Changes a section's level and saves it.
    void SaveTraceLog(int section, int level);
    // The trace file's full name: GENERAL/Trace (default "TRACE.TXT")
    // resolved against the program folder.
    std::string TraceFile() const;
    // The web help's address: GENERAL/AppURL.
    std::string AppURL() const;
    // Whether changed readings are saved when they are left
    // (GENERAL/ReadingsSave): 1 ask, 2 never, anything else always.
    int ReadingsSave() const;
    // The language file: GENERAL/LanguageFile (default "ENG.LNG") resolved
    // against the program folder.
    std::string LanguageFile() const;
    // GENERAL/LanguageTrace (default 0): non-zero asks for the files of
    // missing captions in a development run.
    int LanguageTrace() const;

    // --- Files and folders (GENERAL unless said) -----------------------------
    SystemOptionsHooks hooks;

    // "ReadingsDateFormat", default "d/mmm/yy h:nn".
    std::string ReadingsDateFormat() const;
    void SetReadingsDateFormat(std::string_view format);
    // The support address: "ContactEmail".
    std::string ContactEmail() const;
    // "AgronomyHelp", default "AGRONOMY.HLP".
    std::string AgronomyHelpFile() const;
    // "TextEditor", default "NOTEPAD".
    std::string TextEditor() const;
    // "GlobalFormulas" (default "FORMULAS.TXT") in the shared folder.
    std::string GlobalFormulasFile() const;
    // "GraphReports" (default "TERVA.GPT") in the reports folder.
    std::string FullGraphReportsFile() const;
    // GRAPHS/STYLES (default "VQGSTYLE.TXT") in the shared folder; stored
    // relative to it.
    std::string GraphStylesFile() const;
    void SetGraphStylesFile(std::string_view file);
    // GRAPHS/GraphINIFile (default "GRAPH.INI") in the shared folder.
    std::string GraphINIFile() const;
    // GraphsTime/FieldListNames and FieldListItems (default "FLISTS.TXT",
    // "FITEMS.TXT") in the shared folder; stored relative to it.
    std::string FieldListNamesFile() const;
    void SetFieldListNamesFile(std::string_view file);
    std::string FieldListItemsFile() const;
    void SetFieldListItemsFile(std::string_view file);
    // The report files 1 sites, 2 irrigation, 3 gains, 4 serial numbers.
    // Another kind: a report and "".
    std::string SpecificReport(int kind) const;
    static std::string SpecificReportKey(int kind);
    // The farms file: with option 0 the current season's FarmFile field
    // when it has one; else the all-seasons file when FarmFileLocation is
    // set, or "FarmFile" (default "ALLSEAS.MDB") in the data folder.
    std::string FarmFile(int option) const;
    // Stores the global DWU formula and hands it to the formula parser.
    void SetGDWUFormula(std::string_view formula);
    std::string GDWUFormula() const;

    // --- Flags ---------------------------------------------------------------
    // Settings read as whole numbers; one that is not a number is 0.
    int RestoreWindows() const;
    int SitesDblClick() const;
    int NavigationSynchronise() const;
    int AutoSaveToReadings() const;
    int GroupFilterWhichOrder() const;
    // Whether report, lookup and season files are read again at each use;
    // the caller is only traced.
    bool ReloadStuff(std::string_view caller) const;
    // General/FontCreate, default 2: 0 device font, 1 device font unless
    // rotated, 2 always drawn fonts. Read once by the main window.
    int FontCreate() const;
    void SetFontCreate(int mode);

    // --- Posting season -------------------------------------------------------
    // "PostSeason", default the current year; not a number: 0.
    long PostSeason() const;
    // Asks whether to post to the season chosen in the combo; Yes makes it
    // current, lists its sites, stores it and answers true. No puts the
    // combo back on the post season. A call while one runs does nothing.
    bool ChangePostYear(IListControl& seasonCombo, long& postSeason, IListControl& siteCombo);

    // --- List orders ----------------------------------------------------------
    // NavigationSort + n: n 0 seasons, 1 farms, 2 sites, 3 crops, 4 groups,
    // 5 group items; 0 name ascending, 1 name descending, 2 number
    // ascending, 3 number descending. A value that is not a number is -1.
    int NavigationSort(int n) const;
    void SetNavigationSort(int n, int value);
    void ToggleSort(int n);
    bool SortByNumber(int n) const;
    // "Name A->Z" 0, "Name Z->A" 1, "Number 1->999" 2, "Number 999->1" 3;
    // group items (5) only the two number orders.
    static void LoadSortCombo(IListControl& combo, int index);
    // ORDER BY texts; "" for a stored value outside 0 to 3.
    std::string SeasonsOrder() const;
    std::string FarmsOrder() const;
    std::string SitesOrder() const;
    std::string CropsOrder() const;
    std::string GroupsOrder() const;
    std::string GroupItemsOrder() const;
    std::string FarmsSitesOrder() const;
    // The navigation lists' ORDER BY and WHERE texts.
    std::string ListBoxOrder() const;
    std::string ListBoxWhere() const;

    // --- Delimiters and trace levels -------------------------------------------
    // ",", "{tab}", "{crlf}", "{home}", "{space(s)}", keeping the text shown.
    static void LoadDelimiters(IListControl& combo);
    // "{TAB}" tab, "{HOME}" "", "{CRLF}" CR LF, "{SPACES(S)}" and
    // "{space(s)}" one blank, any case; any other text as it is.
    static std::string ExpandControl(std::string_view text);
    // "None" 0 to "+Details_4" 7, selecting the section's current level.
    void LoadTraceLevelNames(IListControl& combo, int section) const;

    // Until the settings file is read, tests and start-up may set the folders.
    std::string sharedFolder;
    std::string reportsFolder;
    std::string dataFolder;

private:
    std::array<int, 17> traceLog_{};
    bool changingPostYear_ = false;
};

// The program-wide system options.
frm_SystemOptions& SystemOptions();

}  // namespace terva

#pragma once
// The main window's logic: its load sequence (every program-wide service
// started in order), its closing (four steps that can cancel it), the child
// windows as a set, the Window and File menus with the recent files, and the
// state of every menu item. The Qt window builds the widgets and menus and
// hands them in; tests hand in fakes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls/forms.h"
#include "windows/child_windows.h"

namespace terva {

class IProgessHost;

// What the sequences and the File menu call of the program's services, one
// member per call, so that a test can record them in order.
class IMainWindowServices {
public:
    virtual ~IMainWindowServices() = default;

    // --- Start-up
    virtual void MessagesInitialise() = 0;
    virtual void GOptionsInitialise() = 0;
    virtual void SystemOptionsInitialise() = 0;
    virtual bool LocalSettingsExist() = 0;
    // Asked before the upgrade writes the settings file.
    virtual bool StartingSetDue(bool firstStart) = 0;
    virtual void DoTerva2Upgrade() = 0;
    virtual void DoFiles() = 0;
    virtual void ReadFontCreate() = 0;
    virtual void LoadGraphSettings() = 0;
    virtual void LoadGlobalVariables(std::string_view commandLine) = 0;
    virtual void SaveCurrentPrinter() = 0;
    virtual void SetPrinterAsDefault() = 0;
    virtual void CreateSeasons(const void* parent) = 0;
    virtual void LoadConfigureFiles() = 0;
    virtual void InitialiseUnits() = 0;
    virtual void LoadFormulas() = 0;
    virtual void LoadUpdateSettings() = 0;
    virtual bool InitialiseParser() = 0;
    virtual void EvaluateGDWU() = 0;
    virtual void RegisterReadingsHooks() = 0;
    virtual void InitialisePlotStyles() = 0;
    virtual void LoadAutoColours() = 0;
    // The first start's set of files; true when installed.
    virtual bool InstallStartingSet() = 0;
    virtual void LoadFieldLists() = 0;
    virtual int FieldListCount() = 0;
    virtual std::string FieldListName(int k) = 0;
    // The list's own ID, which differs from k once a list before it is deleted.
    virtual long FieldListID(int k) = 0;
    // Direction 1 at start-up, 0 at exit; the answer 6 yes, 7 no, 2 cancel.
    virtual int AutoTransferFiles(int direction) = 0;
    virtual int DownloadWhen() = 0;
    virtual void DownloadForecasts(IProgessHost* splash) = 0;
    virtual bool RefreshSeasons(const std::string& file) = 0;
    virtual void CheckAllSiteMDB(IProgessHost* splash) = 0;
    // While held, opening a season's sites leaves a damaged file to the
    // check that follows.
    virtual void HoldSiteFileBoxes(bool hold) = 0;
    virtual bool ShowTraceIfMessages() = 0;

    // --- Closing
    virtual void SaveStylesIfDirty() = 0;
    // Report edits the editor holds unwritten: its Close alone writes them.
    virtual void SaveGraphReportsIfDirty() = 0;
    virtual bool SaveReadings() = 0;
    // The season and site the windows show, for the next start to open.
    virtual void SaveCurrentSite() = 0;
    virtual int DoAutomaticBackup() = 0;
    virtual void SaveGraphSettings() = 0;
    virtual void SaveGlobalVariables() = 0;
    virtual void RestoreOriginalPrinter() = 0;
    virtual bool CloseAllDatabases() = 0;
    // The program-wide objects, in their order.
    virtual void ReleaseProgramObjects() = 0;
    virtual void CloseTraceFile() = 0;

    // --- File menu
    virtual bool FileExists(const std::string& file) = 0;
    virtual void CreateAllSeasons(const std::string& file) = 0;
};

// The program's own services.
std::unique_ptr<IMainWindowServices> MakeProgramServices();

// What the window itself does for its logic.
class IMainWindowView {
public:
    virtual ~IMainWindowView() = default;
    // The main window: its placement and state (pixels) and child area.
    virtual IForm& Form() = 0;
    // The monitor table in pixels, from the screens.
    virtual void InitialiseMonitors() = 0;
    virtual void LoadState() = 0;
    virtual void SaveState() = 0;
    // Shows the splash (status "Loading system...") and answers it.
    virtual IProgessHost* ShowSplash() = 0;
    // Start-up is over: the splash may go once its time is up.
    virtual void SplashInitialised() = 0;
    virtual void LoadCaptions() = 0;
    // Closes the main window once the event in hand is over.
    virtual void Close() = 0;
    // Unloads every other loaded window; false when one would not go.
    virtual bool UnloadOtherForms() = 0;
    // The platform's arrangements of the child windows.
    virtual void Cascade() = 0;
    virtual void TileVertical() = 0;
    virtual void TileHorizontal() = 0;
    // The Edit menu's state: 0 no active control, 1 a text box, 2 another.
    virtual int ActiveControlKind() = 0;
    virtual int SelectionLength() = 0;
    virtual bool ClipboardHasText() = 0;
};

// The menu control arrays by name (a single item is an array of one,
// index 0).
class IMenuArrays {
public:
    virtual ~IMenuArrays() = default;
    // Throws VbError 340 for a name the menu does not have.
    virtual IMenuArray& Menu(std::string_view name) = 0;
};

// What the menu configuration reads of the current state.
class IMenuState {
public:
    virtual ~IMenuState() = default;
    virtual int ActiveWindowType() = 0;
    // The readings of the current site: the user's current column.
    virtual bool GotColumn() = 0;
    virtual std::string UserColumnID() = 0;
    virtual bool ColumnSelected() = 0;
    virtual int ColumnType() = 0;
    virtual int WeHaveAGain(std::string& pdwuCaption, std::string& estimatedCaption, std::string& formulaCaption) = 0;
    virtual int DisplayMode() = 0;
    virtual int IrrigationDisplayUnits() = 0;
    virtual bool RecordsetOK() = 0;
    // The sites filter and the number of sites under it.
    virtual void GetWhereID(std::int16_t& whichSites, long& whereID) = 0;
    virtual long SiteCount() = 0;
    virtual int GraphOption(int n) = 0;
    virtual int PlotWhichColumns() = 0;
    virtual int PlotWhichRows() = 0;
    virtual long ListID() = 0;
    virtual int ErasePrevious() = 0;
    virtual int ShadePrevious() = 0;
    // The sites window's layout.
    virtual std::string SitesLayout() = 0;
    // Report files left out of the report items.
    virtual std::string SpecificReport(int kind) = 0;
    virtual std::string ReportsFolder() = 0;
    // The report files (*.RPT, any case) of the folder, in the order the
    // search gives them.
    virtual std::vector<std::string> ReportFiles(const std::string& folder) = 0;
    // Menu lists filled from the season's data; true when filled.
    virtual bool LoadFarmNamesMenu(IMenuArray& menu, long id) = 0;
    virtual bool LoadGroupNamesMenu(IMenuArray& menu, long id) = 0;
    virtual bool LoadCropNamesMenu(IMenuArray& menu, long id) = 0;
    virtual bool LoadFieldNamesMenu(IMenuArray& menu, bool aliases, bool globalFormulas) = 0;
    virtual void SetSelectedMenu(IMenuArray& menu) = 0;
    virtual bool LoadLayoutNamesMenu(IMenuArray& menu, const std::string& current) = 0;
};

// The program's own state.
std::unique_ptr<IMenuState> MakeProgramMenuState();

// How a stored "...Loaded" value reads: 1 open (a number not 0, or "true"),
// 0 closed (0, "false" or nothing), -1 neither.
int LoadedValue(std::string_view text);

class MainWindowLogic {
public:
    MainWindowLogic(IMainWindowServices& services, IMainWindowView& view, IMenuArrays& menus, IMenuState& state);
    ~MainWindowLogic();
    MainWindowLogic(const MainWindowLogic&) = delete;
    MainWindowLogic& operator=(const MainWindowLogic&) = delete;

    // --- Start-up and closing
    void Load(std::string_view commandLine);
    void Activate();
    // True when the closing is cancelled.
    bool QueryUnload();
    // Reports the error being handled as "MDI:" + the text.
    bool FormErrorReport(std::string_view procedure);
    void FormTrace(std::string_view text, int lineType);
    // Set by the Probe menu after it showed the message log.
    void SetBackFromOtherForm(bool on) { fb_BackFromOtherForm = on; }
    bool BackFromOtherForm() const { return fb_BackFromOtherForm; }

    // --- Child windows
    bool AllWindowsSave();
    bool AllWindowsRestore();
    bool AllWindowsClose();
    int ActiveWindowType() const;
    static int WindowType() { return kWindowOther; }

    // --- Menus during a run
    // False, after telling the user, for a menu command chosen while a
    // window's run lets events through: the register's current season and
    // site are the run's then. The Window and Help menus and Exit start.
    bool MenuCommandMayStart(std::string_view array, int index);

    // --- Window menu
    void mnu_Window_Click(int index);
    void WindowsTile();

    // --- File menu and recent files
    void mnu_file_Click(int index);
    void mnu_RecentFile_Click(int index);
    void ConfigureRecentFilesMenu();
    void AddToRecentFilesMenu(const std::string& file);

    // --- Menu state
    void ConfigureAllMenus();
    void ConfigureEditMenu();
    void ConfigureSeasonMenu();
    void ConfigureFarmsMenu();
    void ConfigureSitesMenu(std::int16_t caller);
    void ConfigureReadingsMenu();
    void ConfigureGraphMenu();
    void ConfigureGraphPopup();
    void ClearMenu(IMenuArray& menu);
    void BuildExportOtherMenu();
    bool LoadFieldListMenu();
    // A menu title's Click, raised as it opens.
    void TitleClick(std::string_view title);

private:
    // Runs a step of a sequence: an error is reported under the procedure
    // and its step, and the sequence goes on.
    bool Step(std::string_view procedure, std::string_view step, const std::function<void()>& body);
    bool OpenAllSeasonsFile(const std::string& file, bool traceFailure);
    void ShowSeasonsInFront(bool reload);
    bool ReopenAfter(const char* window);
    IMenuArray& Menu(std::string_view name) { return menus_.Menu(name); }

    IMainWindowServices& services_;
    IMainWindowView& view_;
    IMenuArrays& menus_;
    IMenuState& state_;
    IProgessHost* splash_ = nullptr;
    bool fb_BackFromOtherForm = false;
};

}  // namespace terva

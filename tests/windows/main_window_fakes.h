/*
 * Lets tests drive MainWindowLogic without a real window, menu or set of services. MainWindowRig
 * joins the logic to four fakes, of which the service and view fakes append to one shared log, so
 * a test can check the order of calls across both. Answers and failures are set in public fields
 * before the logic runs. Child windows stand apart from the rig: FakeChildren makes them, puts
 * them in the program's own ChildWindows set and writes to whichever log it was given.
 */
#pragma once
// The main window's logic over fakes: a menu built from the program's menu
// table in memory, a window that records what it is asked, services that
// record each call in order (and can be told what to answer or to fail),
// child windows in memory and a menu state set field by field.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "options/progress_host.h"
#include "support/fake_forms.h"
#include "windows/child_windows.h"
#include "windows/main_window.h"
#include "windows/menu_tree.h"

namespace terva::test {

// Every array of the menu table, with its gaps, captions and start states.
class FakeMainMenu : public IMenuArrays {
public:
    // Rows may come in any order, since an array grows to the highest index met so far. An array
    // of one slot that meets index 3 grows to four, and slots 1 and 2 stay marked as missing
    // unless a later row fills them.
    FakeMainMenu() {
        for (const MenuItemDef& row : MainMenuTree()) {
            // try_emplace leaves an array made by an earlier row as it is, so rows of the same
            // name add to one array.
            FakeMenuArray& a = arrays.try_emplace(row.name, 0).first->second;
            // A row with a negative index goes to slot 0, for example -1 becomes 0.
            const int index = std::max(row.index, 0);
            if (static_cast<int>(a.items.size()) <= index) {
                const std::size_t old = a.items.size();
                a.items.resize(static_cast<std::size_t>(index) + 1);
                // The loop starts at the old size, so items filled by earlier rows keep their
                // state.
                for (std::size_t i = old; i < a.items.size(); ++i) a.items[i].exists = false;
            }
            FakeMenuItem& item = a.items[static_cast<std::size_t>(index)];
            // Starting from a fresh item drops the missing mark that growth may have left here.
            item = FakeMenuItem{};
            item.caption = row.caption;
            item.visible = (row.start & kMenuHidden) == 0;
            item.enabled = (row.start & kMenuDisabled) == 0;
        }
    }
    // An unknown name raises a program error the logic can meet, while Item and Offered, which
    // tests call, throw std::out_of_range instead.
    IMenuArray& Menu(std::string_view name) override {
        auto it = arrays.find(std::string(name));
        if (it == arrays.end()) Raise(340, "Control array " + std::string(name) + " doesn't exist");
        return it->second;
    }
    // The reference is to the live item, so a test can change its state before the logic reads it
    // or check it afterwards.
    FakeMenuItem& Item(const std::string& name, int index) {
        return arrays.at(name).items.at(static_cast<std::size_t>(index));
    }
    // The captions of the items a user can choose: shown, enabled, no separators.
    std::vector<std::string> Offered(const std::string& name) {
        // Order follows the array, but skipped items leave no gap, so a position here is not a
        // menu index: with items 0, 1 and 2 and item 1 hidden, item 2 comes out at position 1.
        std::vector<std::string> out;
        for (const FakeMenuItem& item : arrays.at(name).items) {
            if (item.exists && item.visible && item.enabled && item.caption != "-") out.push_back(item.caption);
        }
        return out;
    }
    std::map<std::string, FakeMenuArray> arrays;
};

// A splash that keeps its status texts.
class FakeSplash : public IProgessHost {
public:
    // Progress ranges and counts are dropped. A text given to ProgessStatus does not reach texts;
    // only Status adds to it.
    void SetProgessMin(std::int16_t) override {}
    void SetProgessMax(std::int32_t) override {}
    void ProgessStatus(std::string_view, std::int32_t) override {}
    void Status(std::string_view text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// Actions are logged through Note and can be made to fail there. Form and the queries about
// control, selection and clipboard answer from fields without a log entry, so they cannot fail by
// name.
class FakeView : public IMainWindowView {
public:
    // The log is held by reference and must outlive the view.
    explicit FakeView(std::vector<std::string>& log) : log_(log) {
        form.name = "MDIForm_Terva";
        form.mainWindow = true;
    }
    IForm& Form() override { return form; }
    void InitialiseMonitors() override { Note("InitialiseMonitors"); }
    void LoadState() override { Note("MDIWindowLoadState"); }
    void SaveState() override { Note("MDIWindowSaveState"); }
    // The splash belongs to the view, so the caller must not delete it, and its texts can still be
    // read once the start is over.
    IProgessHost* ShowSplash() override {
        Note("Splash");
        return &splash;
    }
    void SplashInitialised() override { Note("SystemInitialised"); }
    void LoadCaptions() override { Note("LoadCaptions"); }
    void Close() override { Note("Close"); }
    // No form is really unloaded; set unloadOthers to false to play a form that stays open.
    bool UnloadOtherForms() override {
        Note("UnloadOtherForms");
        return unloadOthers;
    }
    void Cascade() override { Note("Cascade"); }
    void TileVertical() override { Note("TileVertical"); }
    void TileHorizontal() override { Note("TileHorizontal"); }
    int ActiveControlKind() override { return controlKind; }
    int SelectionLength() override { return selection; }
    bool ClipboardHasText() override { return clipboardText; }

    FakeForm form;
    FakeSplash splash;
    bool unloadOthers = true;
    int controlKind = 0;
    int selection = 0;
    bool clipboardText = false;
    // Holds log texts, not method names: SaveState fails under "MDIWindowSaveState".
    std::set<std::string> failing;

private:
    // The call is logged before it raises, so a failed call still shows in the log. The name stays
    // in failing, and the same call fails again until a test removes it.
    void Note(const std::string& call) {
        log_.push_back(call);
        if (failing.count(call)) Raise(vberr::InvalidCall, call + " failed");
    }
    std::vector<std::string>& log_;
};

// Records every call by name; a name in failing throws, answers come from
// the fields. LoadGlobalVariables and RefreshSeasons do their real work when
// told to.
class RecordingServices : public IMainWindowServices {
public:
    explicit RecordingServices(std::vector<std::string>& log) : log_(log) {}

    void MessagesInitialise() override { Note("MessagesInitialise"); }
    void GOptionsInitialise() override { Note("GOptions.Initialise"); }
    void SystemOptionsInitialise() override { Note("frm_SystemOptions.Initialise"); }
    bool LocalSettingsExist() override {
        Note("LocalSettingsExist");
        return localSettings;
    }
    // startingSet counts only at a first start; when firstStart is false the answer is false
    // whatever the field says.
    bool StartingSetDue(bool firstStart) override {
        Note("StartingSetDue");
        return firstStart && startingSet;
    }
    void DoTerva2Upgrade() override { Note("DoTerva2Upgrade"); }
    void DoFiles() override { Note("GOptions.DoFiles"); }
    void ReadFontCreate() override { Note("FontCreate"); }
    void LoadGraphSettings() override { Note("GOptions.LoadGraphSettings"); }
    void LoadGlobalVariables(std::string_view commandLine) override;
    void SaveCurrentPrinter() override { Note("g_Printer.SaveCurrentPrinter"); }
    void SetPrinterAsDefault() override { Note("g_Printer.SetPrinterAsDefault"); }
    void CreateSeasons(const void*) override { Note("Seasons"); }
    void LoadConfigureFiles() override { Note("LoadConfigureFiles"); }
    void InitialiseUnits() override { Note("InitialiseUnits"); }
    void LoadFormulas() override { Note("GlobalFormulas.LoadFormulas"); }
    void LoadUpdateSettings() override { Note("LoadUpdateSettings"); }
    bool InitialiseParser() override {
        Note("VQ.InitialiseParser");
        return parser;
    }
    void EvaluateGDWU() override { Note("VQ.EvaluateGDWU"); }
    void RegisterReadingsHooks() override { Note("RegisterReadingsHooks"); }
    void InitialisePlotStyles() override { Note("MPlotStyles.Initialise"); }
    void LoadAutoColours() override { Note("Frm_AutoColours.LoadColours"); }
    bool InstallStartingSet() override {
        Note("InstallStartingSet");
        return startingSetMade;
    }
    void LoadFieldLists() override { Note("LoadFieldLists"); }
    int FieldListCount() override {
        Note("FieldListCount");
        return static_cast<int>(fieldLists.size());
    }
    // k counts from 1. With two lists, k = 2 reads element 1, while 0 and 3 both throw
    // std::out_of_range, 0 because k - 1 wraps to a huge index.
    std::string FieldListName(int k) override {
        Note("FieldListName");
        return fieldLists.at(static_cast<std::size_t>(k - 1));
    }
    // Not logged, unlike the count and the name. Once IDs are given there must be one for each k
    // asked: with 40 and 12, k = 2 gives 12 and k = 3 throws.
    long FieldListID(int k) override {
        return fieldListIDs.empty() ? k : fieldListIDs.at(static_cast<std::size_t>(k - 1));
    }
    // The direction is part of the log text, so a test can tell the transfer at the start from one
    // at the end.
    int AutoTransferFiles(int direction) override {
        Note("frm_Transfer.AutoTransferFiles(" + std::to_string(direction) + ")");
        return transferAnswer;
    }
    int DownloadWhen() override {
        Note("Forecast.DownloadWhen");
        return downloadWhen;
    }
    void DownloadForecasts(IProgessHost*) override { Note("Forecast.DownloadZ"); }
    bool RefreshSeasons(const std::string& file) override;
    void CheckAllSiteMDB(IProgessHost*) override { Note("Seasons.CheckAllSiteMDB"); }
    // Leaves no log entry, so a test that compares the whole log will not see it.
    void HoldSiteFileBoxes(bool) override {}
    bool ShowTraceIfMessages() override {
        Note("ShowTraceIfMessages");
        return false;
    }
    void SaveStylesIfDirty() override { Note("SaveStylesIfDirty"); }
    void SaveGraphReportsIfDirty() override { Note("SaveGraphReportsIfDirty"); }
    bool SaveReadings() override {
        Note("SaveReadings");
        return readingsSaved;
    }
    void SaveCurrentSite() override { Note("SaveCurrentSite"); }
    int DoAutomaticBackup() override {
        Note("Frm_Backup.DoAutomaticBackup");
        return backupAnswer;
    }
    void SaveGraphSettings() override { Note("GOptions.SaveGraphSettings"); }
    void SaveGlobalVariables() override { Note("GOptions.SaveGlobalVariables"); }
    void RestoreOriginalPrinter() override { Note("g_Printer.RestoreOriginalPrinter"); }
    bool CloseAllDatabases() override {
        Note("CloseAllDatabases");
        return databasesClosed;
    }
    void ReleaseProgramObjects() override { Note("Release"); }
    void CloseTraceFile() override { Note("CloseTraceFile"); }
    // Not logged. Unless everyFileExists is set, the answer comes from the real disk.
    bool FileExists(const std::string& file) override;
    // Has no switch: after logging, it runs the program's own function on the given file, so tests
    // should name a file they may create.
    void CreateAllSeasons(const std::string& file) override;

    bool localSettings = true;
    bool startingSet = false;
    bool startingSetMade = true;
    bool parser = true;
    int downloadWhen = 0;
    int transferAnswer = 7;
    int backupAnswer = 7;
    bool readingsSaved = true;
    bool databasesClosed = true;
    // Answers RefreshSeasons only while realSeasons is false; otherwise the real Seasons gives the
    // result.
    bool seasonsOpen = true;
    std::vector<std::string> fieldLists;
    // Empty: list k has the ID k.
    std::vector<long> fieldListIDs;
    // Texts must match in full, arguments included: "Seasons.RefreshSeasons " needs the file name
    // after it, and a transfer its direction in brackets.
    std::set<std::string> failing;
    bool realGlobalVariables = false;
    bool realSeasons = false;
    // Files the start opens are taken as there, wherever they point.
    bool everyFileExists = false;

private:
    // Methods that log call this before they answer or do real work, so a call named in failing
    // has no other effect than its log entry.
    void Note(const std::string& call) {
        log_.push_back(call);
        if (failing.count(call)) Raise(vberr::InvalidCall, call + " failed");
    }
    std::vector<std::string>& log_;
};

// A child window in memory.
class FakeChildWindow : public IChildWindow {
public:
    // Without a log the window works the same but records nothing. A given log is not owned and
    // must outlive the window.
    FakeChildWindow(std::string name, int type, std::vector<std::string>* log = nullptr)
        : name_(std::move(name)), type_(type), log_(log) {
        // Reads name_ because the name parameter has already been moved from.
        form.name = name_;
        form.mdiChild = true;
    }
    std::string Name() const override { return name_; }
    int WindowType() const override {
        // A negative type plays a window that lacks the property, so make one with -1 to test how
        // the logic copes with the error.
        if (type_ < 0) Raise(ErrNoSuchProperty, "Object doesn't support this property or method");
        return type_;
    }
    // Loaded and visible are one flag here, so a hidden window also counts as not loaded although
    // it stays in the set.
    bool FormLoaded() const override { return visible; }
    void MyRefresh(const std::string& reason) override {
        // Raises before Note, so a failed refresh leaves no log entry, unlike failed calls in the
        // view and the services.
        if (refreshFails) Raise(vberr::PathNotFound, "Path not found: " + name_ + ".MDB");
        Note("MyRefresh " + name_ + " " + reason);
    }
    IForm& Form() override { return form; }
    TwipRect Placement() const override { return place; }
    // The log gets only the name; check place for the rectangle.
    void MoveNormal(const TwipRect& p) override {
        place = p;
        Note("Move " + name_);
    }
    void Hide() override { visible = false; }
    // The request is logged even when it is refused, and a refusal leaves the window visible and
    // registered. Success takes it out of the set but does not destroy it, so a test can still
    // look at it.
    bool Unload() override {
        Note("Unload " + name_);
        if (refuseUnload) return false;
        visible = false;
        ChildWindows().Unregister(*this);
        return true;
    }
    bool visible = true;
    bool refuseUnload = false;
    bool refreshFails = false;
    TwipRect place;
    FakeForm form;

private:
    void Note(const std::string& what) {
        if (log_) log_->push_back(what);
    }
    std::string name_;
    int type_;
    std::vector<std::string>* log_;
};

// The menus' view of the program, set field by field.
class FakeMenuState : public IMenuState {
public:
    int ActiveWindowType() override { return activeType; }
    bool GotColumn() override { return gotColumn; }
    std::string UserColumnID() override { return columnText; }
    bool ColumnSelected() override { return selected; }
    int ColumnType() override { return columnType; }
    // All three texts are filled whatever gain holds, even 0, so a test can show that the logic
    // goes by the returned value and not by the texts.
    int WeHaveAGain(std::string& pdwu, std::string& estimated, std::string& formula) override {
        pdwu = "&Probe DWU (2.5)";
        estimated = "&Estimated DWU (3.1)";
        formula = gainFormula;
        return gain;
    }
    int DisplayMode() override { return displayMode; }
    int IrrigationDisplayUnits() override { return irrigationUnits; }
    bool RecordsetOK() override { return recordsetOK; }
    void GetWhereID(std::int16_t& which, long& id) override {
        which = whichSites;
        id = whereID;
    }
    long SiteCount() override { return siteCount; }
    // An option that was not set reads as 0, and the lookup adds no entry to the map.
    int GraphOption(int n) override { return graphOptions.count(n) ? graphOptions.at(n) : 0; }
    int PlotWhichColumns() override { return plotWhichColumns; }
    int PlotWhichRows() override { return plotWhichRows; }
    long ListID() override { return listID; }
    int ErasePrevious() override { return 0; }
    int ShadePrevious() override { return 0; }
    std::string SitesLayout() override { return "Main"; }
    // kind counts from 1: 2 gives "IRRIG.RPT", and with the four default names 0 and 5 throw
    // std::out_of_range.
    std::string SpecificReport(int kind) override { return specificReports.at(static_cast<std::size_t>(kind - 1)); }
    std::string ReportsFolder() override { return "/reports"; }
    // The folder is ignored; the same list comes back for any path.
    std::vector<std::string> ReportFiles(const std::string&) override { return reportFiles; }
    // The fill methods leave the menu array untouched and only note the request, so farms with ID
    // 12 add "farms 12" to filled.
    bool LoadFarmNamesMenu(IMenuArray&, long id) override { return Loaded("farms", id); }
    bool LoadGroupNamesMenu(IMenuArray&, long id) override { return Loaded("groups", id); }
    bool LoadCropNamesMenu(IMenuArray&, long id) override { return Loaded("crops", id); }
    // globalFormulas picks the note, "rows 0" or "sort 0"; the other flag is not recorded.
    bool LoadFieldNamesMenu(IMenuArray&, bool, bool globalFormulas) override {
        return Loaded(globalFormulas ? "rows" : "sort", 0);
    }
    void SetSelectedMenu(IMenuArray&) override { Loaded("selected rows", 0); }
    bool LoadLayoutNamesMenu(IMenuArray&, const std::string&) override { return Loaded("layouts", 0); }

    int activeType = 0;
    bool gotColumn = false;
    std::string columnText;
    bool selected = false;
    int columnType = 0;
    int gain = 0;
    std::string gainFormula = "RAIN - 5";
    int displayMode = 0;
    int irrigationUnits = 0;
    bool recordsetOK = true;
    std::int16_t whichSites = 0;
    long whereID = 0;
    long siteCount = 0;
    std::map<int, int> graphOptions;
    int plotWhichColumns = 0;
    int plotWhichRows = 0;
    long listID = 0;
    std::vector<std::string> specificReports{"SITES.RPT", "IRRIG.RPT", "GAINS.RPT", "SERIAL.RPT"};
    std::vector<std::string> reportFiles;
    // What was filled, with the ID to tick.
    std::vector<std::string> filled;

private:
    // Returns true for every menu, so the logic sees each fill as answered the same way.
    bool Loaded(const std::string& what, long id) {
        filled.push_back(what + " " + std::to_string(id));
        return true;
    }
};

// The logic over all of them.
struct MainWindowRig {
    // Members are built in the order they are declared below, not in the order of this list. The
    // log must come before the two fakes that refer to it, and the logic last, since it is handed
    // all four fakes.
    MainWindowRig() : services(log), view(log), logic(services, view, menus, state) {}
    std::vector<std::string> log;
    RecordingServices services;
    FakeView view;
    FakeMainMenu menus;
    FakeMenuState state;
    MainWindowLogic logic;
};

// Registers a fake child window that is made when it is opened.
class FakeChildren {
public:
    // Pass the rig's log to see window entries in sequence with the service and view calls.
    explicit FakeChildren(std::vector<std::string>& log) : log_(log) {}
    // Making the same name again destroys the earlier window, so references to it end there;
    // references to windows of other names stay valid.
    FakeChildWindow& Make(const std::string& name, int type);
    // The window opens by name through the set, noted as "Open <name>".
    void Openable(const std::string& name, int type);
    // Owns the windows, including those already unloaded.
    std::map<std::string, std::unique_ptr<FakeChildWindow>> windows;

private:
    std::vector<std::string>& log_;
};

}  // namespace terva::test

// The program's own services behind the main window's sequences, and the
// state its menus read.
#include <cmath>
#include <cstdint>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "db/quillon.h"
#include "db/season_files.h"
#include "draw/axes/axis_grids.h"
#include "draw/program_printer.h"
#include "draw/styles/auto_colours.h"
#include "draw/styles/plot_styles.h"
#include "forecast/forecast.h"
#include "forecast/forecast_services.h"
#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "formulas/parser_units.h"
#include "graphs/reports/graph_reports.h"
#include "layouts/field_lists.h"
#include "layouts/op_codes.h"
#include "layouts/screens.h"
#include "lookups/lookups.h"
#include "options/graph_options.h"
#include "options/progress_host.h"
#include "options/system_options.h"
#include "readings/calibrations.h"
#include "readings/gains/effective_gain.h"
#include "readings/readings_services.h"
#include "readings/seasonfiles/season_files.h"
#include "readings/seasonfiles/soil_correction.h"
#include "readings/site_readings_store.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"
#include "runtime/system/upgrade.h"
#include "runtime/trace/trace_file.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"
#include "windows/main_window.h"
#include "windows/main_window_hooks.h"
#include "windows/seasons_window.h"
#include "windows/start_up.h"
#include "windows/window_keys.h"

namespace terva {

// The one set of hooks is built on the first call and lives until the program ends. It is handed
// out by reference, so an area installs its step by assigning a member. The callers below look the
// member up at each call, so a hook set later takes effect from the next call on.
MainWindowHooks& MainWindowHooksOf() {
    static MainWindowHooks hooks;
    return hooks;
}

namespace {

// The splash shows the forecast downloads' status texts.
class SplashStatus : public IForecastStatus {
public:
    // Only a reference to the splash is kept, so the splash has to outlive this object for as long
    // as the forecast may send it status texts.
    explicit SplashStatus(IProgessHost& splash) : splash_(splash) {}
    void Status(std::string_view text) override { splash_.Status(text); }
    // The minimum is narrowed to 16 bits here, so it has to lie between -32768 and 32767. The
    // maximum and the running value pass on without a cast.
    void ProgessMin(std::int32_t value) override { splash_.SetProgessMin(static_cast<std::int16_t>(value)); }
    void ProgessMax(std::int32_t value) override { splash_.SetProgessMax(value); }
    void ProgessStatus(std::string_view text, std::int32_t value) override { splash_.ProgessStatus(text, value); }

private:
    IProgessHost& splash_;
};

// Nearly every member passes straight on to the program-wide object that does the work. The one
// thing held here is the status adapter between the forecast and the splash. The closing members
// ask for an object with Existing or LoadedPlotStyles where its absence simply means there is
// nothing to do.
class ProgramServices : public IMainWindowServices {
public:
    // The forecast holds a plain pointer to splashStatus_, which goes with this object, so it is
    // detached first. After ReleaseProgramObjects the adapter is already gone and nothing is left
    // to do here.
    ~ProgramServices() override {
        if (splashStatus_) {
            if (CForecast* forecast = Program().Existing<CForecast>()) forecast->SetParent(nullptr);
        }
    }

    // The terva:: prefix picks the free function. Inside the class the plain name finds this
    // member first, and the call would recurse without end. The same holds for the other members
    // below that share their name with a free function.
    void MessagesInitialise() override { terva::MessagesInitialise(); }
    void GOptionsInitialise() override { GOptions().Initialise(); }
    void SystemOptionsInitialise() override { SystemOptions().Initialise(); }
    bool LocalSettingsExist() override { return FileExistsAPI(GOptions().LocalINIFile()); }
    bool StartingSetDue(bool firstStart) override { return StartingSetDueAtStart(firstStart); }
    void DoTerva2Upgrade() override { terva::DoTerva2Upgrade(); }
    void DoFiles() override { GOptions().DoFiles(); }
    // The canvas reads the mode from the settings each time it makes a font.
    void ReadFontCreate() override {
        ProcedureTraceL(TraceSeasons, "MDI", TraceDetail1,
                        "FontCreate=" + std::to_string(SystemOptions().FontCreate()));
    }
    void LoadGraphSettings() override { GOptions().LoadGraphSettings(); }
    void LoadGlobalVariables(std::string_view commandLine) override { GOptions().LoadGlobalVariables(commandLine); }
    void SaveCurrentPrinter() override { ProgramPrinter().SaveCurrentPrinter(); }
    void SetPrinterAsDefault() override {
        ProgramPrinter().SetPrinterAsDefault(GOptions().PrinterName(),
                                             static_cast<std::int16_t>(GOptions().Orientation()),
                                             static_cast<std::int16_t>(GOptions().PaperSize()));
    }
    void CreateSeasons(const void* parent) override { Seasons().SetParent(parent); }
    void LoadConfigureFiles() override { terva::LoadConfigureFiles(); }
    void InitialiseUnits() override {
        // The parser hook goes in before the units are initialised, so that InitialiseUnits
        // already runs with it in place.
        SetUnitsParser(&ParserUnitsHook());
        terva::InitialiseUnits();
    }
    void LoadFormulas() override { GlobalFormulas().LoadFormulas(); }
    void LoadUpdateSettings() override { UpdateSettings().LoadUpdateSettings(); }
    bool InitialiseParser() override { return VQ().InitialiseParser(); }
    void EvaluateGDWU() override { VQ().EvaluateGDWU(); }
    void RegisterReadingsHooks() override { terva::RegisterReadingsHooks(); }
    void InitialisePlotStyles() override { PlotStyles().Initialise(); }
    void LoadAutoColours() override { terva::LoadAutoColours(); }
    bool InstallStartingSet() override { return InstallStartingSetAtStart(); }
    void LoadFieldLists() override { terva::LoadFieldLists(); }
    int FieldListCount() override { return terva::FieldListCount(); }
    std::string FieldListName(int k) override { return terva::FieldListName(k); }
    long FieldListID(int k) override { return terva::FieldListIDAt(k); }
    int AutoTransferFiles(int direction) override {
        // An unset hook answers vbNo, which is 7: nothing was transferred and the sequence goes
        // on. An answer of 2 would read as the user's cancel.
        return MainWindowHooksOf().autoTransferFiles ? MainWindowHooksOf().autoTransferFiles(direction) : vbNo;
    }
    int DownloadWhen() override { return Forecast().settings.DownloadWhen; }
    // Without a splash the downloads still run, but no status parent is set. With one, the adapter
    // is kept as a member, because the forecast goes on holding its address after this call
    // returns. A second call replaces the adapter and hands over the new address straight away.
    void DownloadForecasts(IProgessHost* splash) override {
        CForecast& forecast = Forecast();
        if (splash) {
            splashStatus_ = std::make_unique<SplashStatus>(*splash);
            forecast.SetParent(splashStatus_.get());
        }
        // A forecast without a downloads object is no error here: the step leaves a trace line and
        // the sequence goes on.
        if (IWeatherDownloads* downloads = forecast.WeatherDownloads()) {
            downloads->DownloadZ("all");
        } else {
            TraceLine("No weather downloads to run at start-up");
        }
    }
    // The order matters: first the file is named, then its seasons are read, then the current
    // season is chosen, and only then are the sites read, since they belong to the season current
    // at that moment.
    bool RefreshSeasons(const std::string& file) override {
        CSeasons& seasons = Seasons();
        seasons.SetDatabaseName(file);
        if (!seasons.RefreshSeasons()) return false;
        // The season the last run left current, before any sites are read:
        // its stored site is then the one found, not a site of the same
        // number in the register's first season.
        const long stored = StoredCurrentSeason();
        // A stored value of 0 or less means that no season is to be looked up. With season 2
        // current after the refresh and 5 stored, the search moves to 5; with 2 stored there is
        // nothing to move.
        if (stored > 0 && stored != seasons.RID()) seasons.FindRID(stored);
        // The current season's sites, so that the menus count them.
        if (seasons.RefreshSites()) {
            TraceLine("Opened " + file + ":Seasons=" + std::to_string(seasons.Count()) + ":Season=" + seasons.RName() +
                      ":Sites=" + std::to_string(seasons.Sites().Count()));
        }
        // The answer tells whether the seasons could be read. Sites that fail to load cost only
        // the trace line above, and the file still counts as opened.
        return true;
    }
    void CheckAllSiteMDB(IProgessHost* splash) override { Seasons().CheckAllSiteMDB(splash, 3, 1); }
    void HoldSiteFileBoxes(bool hold) override { Seasons().HoldSiteFileBoxes(hold); }
    bool ShowTraceIfMessages() override { return terva::ShowTraceIfMessages(); }

    void SaveStylesIfDirty() override {
        // Styles that were not loaded in this run cannot have changed, so a null pointer simply
        // skips the save.
        if (MPlotStyles* styles = LoadedPlotStyles()) styles->SaveStylesIfDirty();
    }
    void SaveGraphReportsIfDirty() override {
        if (CGraphReports* reports = Program().Existing<CGraphReports>()) reports->SaveFilesIfDirty();
    }
    bool SaveReadings() override {
        CSeasons* seasons = Program().Existing<CSeasons>();
        // Without a seasons object there are no readings to lose, and true lets the closing go on.
        if (seasons == nullptr) return true;
        ISiteReadings& readings = seasons->Sites().Readings();
        // Cancel to the save question keeps the edit and stops the closing
        // or the command.
        CVCRData* store = StoreOfSiteReadings(readings);
        // When no CVCRData stands behind the readings, their own SaveReadings decides the answer.
        return store ? store->SaveReadingsUnlessCancelled() : readings.SaveReadings();
    }
    void SaveCurrentSite() override {
        CSeasons* seasons = Program().Existing<CSeasons>();
        // Without a current season neither value is written, so what an earlier run stored stays
        // as it was.
        if (seasons == nullptr || seasons->RID() <= 0) return;
        SaveLocalSetting(keys::SeasonsCurrentSeason, Variant(seasons->RID()));
        // The windows show the current site, also one that a run or the site
        // editor made current without storing it.
        CSites& sites = seasons->Sites();
        const long site = sites.IsCurrentRecord() ? sites.CurrentRID() : 0;
        // The field is written only when it differs. With 7 stored and site 12 current, 12 is
        // saved; with 12 stored already, the season's record is left untouched. Without a current
        // site record the value is 0, and the stored site is kept.
        if (site > 0 && std::lround(NumberOrZero(seasons->GetField("CurrentSite"))) != site)
            seasons->SaveField("CurrentSite", Variant(site));
    }
    int DoAutomaticBackup() override {
        // As with the transfers, an unset hook answers 7, so a backup that is not installed cannot
        // be taken for a cancelled closing.
        return MainWindowHooksOf().doAutomaticBackup ? MainWindowHooksOf().doAutomaticBackup() : vbNo;
    }
    void SaveGraphSettings() override { GOptions().SaveGraphSettings(); }
    void SaveGlobalVariables() override { GOptions().SaveGlobalVariables(); }
    void RestoreOriginalPrinter() override { ProgramPrinter().RestoreOriginalPrinter(); }
    bool CloseAllDatabases() override { return terva::CloseAllDatabases(); }
    // Each release is traced before it starts, so if one fails or hangs, the last such line in the
    // trace names it. Anything that still needs one of these objects has to run before this step.
    void ReleaseProgramObjects() override {
        ProgramContext& program = Program();
        auto traced = [](const char* name) {
            ProcedureTraceL(TraceSeasons, "MDI", TraceDetail1, std::string("Release ") + name);
        };
        // The weather scenarios write back their settings and a changed
        // configuration as they go.
        traced("Forecast");
        if (CForecast* forecast = program.Existing<CForecast>()) {
            // The parent goes before Terminate, so that nothing the forecast does while ending is
            // sent to the splash. With the pointer cleared, the adapter can then be destroyed
            // ahead of the forecast itself.
            forecast->SetParent(nullptr);
            forecast->Terminate();
        }
        splashStatus_.reset();
        program.Release<CForecast>();
        traced("CKSoil");
        program.Release<CKSoil>();
        traced("GReports");
        program.Release<CGraphReports>();
        traced("CScreens");
        program.Release<CScreens>();
        traced("COpCodes");
        program.Release<COpCodes>();
        traced("CAxisGrids");
        program.Release<CAxisGrids>();
        traced("VQ");
        program.Release<CEvaluate>();
        traced("Calibrations");
        program.Release<CCalibrations>();
        traced("CDWUs");
        program.Release<CDWUs>();
        traced("CLookups");
        program.Release<CLookups>();
        traced("GlobalFormulas");
        program.Release<CGlobalFormulas>();
        traced("g_Printer");
        ReleaseProgramPrinter();
        traced("GOptions");
        // SaveGraphSettings and SaveGlobalVariables work through this object, so they belong
        // before this step in the closing.
        program.Release<CGraphOptions>();
        traced("Seasons");
        // The seasons go last. SaveReadings and SaveCurrentSite look for this object with
        // Existing, and once it is released they would find none and quietly save nothing.
        program.Release<CSeasons>();
    }
    void CloseTraceFile() override { terva::CloseTraceFile(); }

    bool FileExists(const std::string& file) override { return FileExistsAPI(file); }
    void CreateAllSeasons(const std::string& file) override { terva::CreateAllSeasons(file); }

private:
    // Owned here because the forecast is given only the bare address. It stays null unless the
    // downloads ran with a splash.
    std::unique_ptr<SplashStatus> splashStatus_;
};

// Nothing is cached: each call reads the program's objects as they stand, so a menu shows the
// season, site and column current when it opens. Where the site has no CVCRData store, the column
// questions get a neutral answer of false, 0 or no text.
class ProgramMenuState : public IMenuState {
public:
    int ActiveWindowType() override { return ChildWindows().ActiveWindowType(); }
    bool GotColumn() override {
        CVCRData* store = Store();
        return store != nullptr && store->GotColumn();
    }
    std::string UserColumnID() override {
        CVCRData* store = Store();
        return store ? store->UserColumnID() : std::string();
    }
    bool ColumnSelected() override {
        CVCRData* store = Store();
        return store != nullptr && store->Selected();
    }
    int ColumnType() override {
        CVCRData* store = Store();
        return store ? store->ColumnType() : 0;
    }
    int WeHaveAGain(std::string& pdwu, std::string& estimated, std::string& formula) override {
        CVCRData* store = Store();
        // The gain object is a temporary built around the store for this one question. Without a
        // store the answer is 0 and the three captions are left untouched, so a caller has to
        // check the answer before it uses them.
        return store ? CEffectiveGain(*store).WeHaveAGain(pdwu, estimated, formula) : 0;
    }
    int DisplayMode() override { return ReadingsDisplayMode(); }
    // The units are asked for only when the sites' recordset is usable; otherwise the answer is 0.
    int IrrigationDisplayUnits() override { return RecordsetOK() ? Seasons().Sites().IrrigationDisplayUnits() : 0; }
    bool RecordsetOK() override { return Seasons().Sites().RecordsetOK("ConfigureMenus", 1); }
    void GetWhereID(std::int16_t& whichSites, long& whereID) override { Seasons().GetWhereID(whichSites, whereID); }
    long SiteCount() override { return Seasons().Sites().Count(); }
    int GraphOption(int n) override { return GOptions().GraphOption(n); }
    int PlotWhichColumns() override { return GOptions().PlotWhichColumns(); }
    int PlotWhichRows() override { return GOptions().PlotWhichRows(); }
    long ListID() override { return GOptions().ListID(); }
    int ErasePrevious() override { return GOptions().ErasePrevious(); }
    int ShadePrevious() override { return GOptions().ShadePrevious(); }
    std::string SitesLayout() override {
        return MainWindowHooksOf().sitesLayout ? MainWindowHooksOf().sitesLayout() : std::string();
    }
    std::string SpecificReport(int kind) override { return SystemOptions().SpecificReport(kind); }
    std::string ReportsFolder() override { return SystemOptions().FullReportsPath(); }
    std::vector<std::string> ReportFiles(const std::string& folder) override {
        return FileNamesMatching(folder, "*.RPT");
    }
    bool LoadFarmNamesMenu(IMenuArray& menu, long id) override {
        return terva::LoadFarmNamesMenu(Seasons().Sites(), menu, id);
    }
    bool LoadGroupNamesMenu(IMenuArray& menu, long id) override {
        return terva::LoadGroupNamesMenu(Seasons().Sites(), menu, id);
    }
    bool LoadCropNamesMenu(IMenuArray& menu, long id) override {
        return terva::LoadCropNamesMenu(Seasons().Sites(), menu, id);
    }
    bool LoadFieldNamesMenu(IMenuArray& menu, bool aliases, bool globalFormulas) override {
        return terva::LoadFieldNamesMenu(Seasons().Sites(), menu, aliases, globalFormulas);
    }
    void SetSelectedMenu(IMenuArray& menu) override { terva::SetSelectedMenu(Seasons().Sites(), menu); }
    bool LoadLayoutNamesMenu(IMenuArray& menu, const std::string& current) override {
        return Screens().LoadNamesMenu(menu, 0, current);
    }

private:
    // Looked up afresh on every call, because the readings belong to whichever season and site are
    // current. The result can be null, and each caller above tests it.
    static CVCRData* Store() { return StoreOfSiteReadings(Seasons().Sites().Readings()); }
};

}  // namespace

// The caller owns the result. It has to keep it while the forecast may still report to the splash,
// since the adapter lives inside it.
std::unique_ptr<IMainWindowServices> MakeProgramServices() { return std::make_unique<ProgramServices>(); }

std::unique_ptr<IMenuState> MakeProgramMenuState() { return std::make_unique<ProgramMenuState>(); }

}  // namespace terva

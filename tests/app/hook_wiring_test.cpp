// Every hook a lower layer offers to the layers above it is filled once the
// program has started, except those whose subsystem is not built yet. A hook
// left empty answers with its default, which looks plausible and is wrong,
// so a forgotten registration must fail here, by name.
//
// Adding a hook: add its line to the table below. Building a subsystem
// that fills hooks: take its lines off kSetByLaterSubsystem.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/current_season.h"
#include "base/paths/program_folders.h"
#include "comms/outbox/outbox_service.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "draw/axes/graph_site.h"
#include "draw/styles/plot_style_table.h"
#include "editors/editor_services.h"
#include "editors/farms/farms_window.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "forecast/forecast.h"
#include "forecast/forecast_window.h"
#include "forecast/window/forecast_window_downloads.h"
#include "formulas/evaluate.h"
#include "graphs/engine/graph_window_hooks.h"
#include "graphs/reports/report_site.h"
#include "intake/import/import_window.h"
#include "layouts/screens.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "platform/serial/serial_port.h"
#include "predict/predict.h"
#include "predict/prediction_outputs.h"
#include "readings/effective/site_summary.h"
#include "readings/extra/extra_sources.h"
#include "readings/gains/gain_services.h"
#include "readings/readings_services.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_options.h"
#include "reports/designer/export_logic.h"
#include "reports/page_writer.h"
#include "reports/web/web_build.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/units/units.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_prediction_source.h"
#include "seasons/sites/site_readings.h"
#include "seasons/sites/site_services.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/site_windows.h"
#include "support/test_program.h"
#include "transfer/run/transfer_window.h"
#include "windows/command_window.h"
#include "windows/main_window_hooks.h"
#include "windows/readings/readings_window_link.h"
#include "windows/season_site_menus.h"
#include "windows/sites/sites_window.h"
#include "windows/start_up.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Hooks that stay empty after start-up until the subsystem named builds
// what fills them. Later work deletes lines; the list is empty when every
// subsystem is built.
struct Later {
    // Must match a name in HookTable letter for letter, as the lookup in LaterByHook compares
    // plain text. For a row made by the HOOK macro that is the owner expression, a dot and the
    // member.
    const char* hook;
    // Shown in the failure message when the hook turns out to be set, so the reader knows which
    // list entry has had its day. The list test accepts 1 to 50.
    int subsystem;
    const char* what;
};
// While this is empty, the start-up test knows two kinds of hook only: those named in
// kSetByProgramEntry, which must be empty, and all others, which must be set.
const std::vector<Later> kSetByLaterSubsystem = {};

// Hooks the program's entry (src/app/main.cpp) fills around StartProgram:
// the Qt side and the starting set are outside the core this test links.
struct FromEntry {
    // Same spelling rule as for Later: the text has to equal the name of a row in HookTable.
    const char* hook;
    const char* where;
};
// A name on this list turns the expectation round: after StartProgram alone the hook must still be
// empty. SiteEditorHooksOf() shows the split. Four of its seven members are listed here, so
// loadGraphReportNames, rebuildReadings and showGps are the three that start-up itself has to
// fill. When a registration moves into StartProgram, its line here has to go in the same change,
// or the start-up test fails with the hook's name.
const std::vector<FromEntry> kSetByProgramEntry = {
    {"Seasons().WindowHooks().eventPump", "InstallBatchEventPump (Qt message loop)"},
    {"StartUpHooksOf().installStartingSet", "demo::RegisterDemoInstall"},
    {"StartUpHooksOf().startingSetDue", "demo::RegisterDemoInstall"},
    {"Seasons().Windows().configureAllMenus", "the main window, while it is open"},
    {"Seasons().WindowHooks().status", "the all-seasons window, while it is open"},
    {"Seasons().WindowHooks().progress", "the all-seasons window, while it is open"},
    {"Seasons().WindowHooks().synchroniseCurrentRecord", "the all-seasons window, while it is open"},
    {"LayoutEditor()", "the main window (RegisterLayoutEditor), while it is open"},
    {"LoggerUpload()", "the main window (RegisterLoggerUpload), while it is open"},
    {"Seasons().Windows().summaryRefreshIfVisible", "the summary window, while it is open"},
    {"SiteEditorHooksOf().chooseAssociated", "the main window (RegisterSeasonSiteChooser), while it is open"},
    {"SiteEditorHooksOf().showCrops", "the main window (RegisterCropsEditor), while it is open"},
    {"SiteEditorHooksOf().copyCurrentSiteAsCrop", "the main window (RegisterCropsEditor), while it is open"},
    {"EditorOpeners().crop", "the main window (RegisterCropsEditor), while it is open"},
    {"SiteEditorHooksOf().showFarms", "the main window (RegisterFarmsEditor), while it is open"},
    {"EditorOpeners().farm", "the main window (RegisterFarmsEditor), while it is open"},
    {"EditorOpeners().group", "the main window (RegisterGroupEditor), while it is open"},
    {"OutboxWindow().showModal", "the main window (RegisterInternetWindow), while it is open"},
    {"ImportWindowHooksOf().showUpdateOptions", "the main window (RegisterImportWindow), while it is open"},
    {"TransferHooksOf().showTransferWindow", "the main window (RegisterTransferWindows), while it is open"},
    {"TransferHooksOf().showBackupWindow", "the main window (RegisterTransferWindows), while it is open"},
};

struct Hook {
    // The key by which both lists find the hook, and the text a failure prints. It has to be
    // unique over the whole table, not just within its group.
    std::string name;
    // Looks at the hook when called, not when the table is built. That is why the list test can
    // build the table without starting the program, and why the start-up test sees the state
    // StartProgram left.
    std::function<bool()> set;
};

// One hooks struct: its std::function members, each named once.
struct HookGroup {
    // Only for the message about a wrong count; the hook names carry their owner themselves.
    std::string owner;
    // The members the struct has; 0 where it holds other things too.
    std::size_t members;
    // For a group with a nonzero member count, the length of this vector is compared with that
    // count, so each member needs exactly one row, even one that is expected to stay empty.
    std::vector<Hook> hooks;
};

// Counts the members of a hooks struct by size, at compile time, so a member added in the struct's
// own header raises the number without a change here. It relies on std::function having one size
// whatever its signature. With 32 bytes for each, for example, a struct of three hooks takes 96
// bytes and 96 / 32 gives 3.
template <class Struct>
constexpr std::size_t FunctionMembers() {
    // Stops the build when the size does not divide evenly. With 32-byte functions on a 64-bit
    // machine, three hooks and an int take 104 bytes, which leaves 8 over. Such a struct goes into
    // the table with a plain 0 for its members, and its hooks are then named without a count.
    static_assert(sizeof(Struct) % sizeof(std::function<void()>) == 0, "a hooks struct holds only std::function");
    return sizeof(Struct) / sizeof(std::function<void()>);
}

// Makes name and check from the same two arguments, so they cannot drift apart: HOOK(Hooks(),
// farmName) is named "Hooks().farmName" and tests that very member. The lambda captures nothing,
// so the owner must be an expression that works from anywhere, such as an accessor call, and it is
// evaluated anew at each check. The cast asks a std::function whether it holds a target; the hook
// itself is not called.
#define HOOK(owner, member)                                                \
    Hook {                                                                 \
#owner "." #member, [] { return static_cast<bool>(owner.member); } \
    }

// Builds the whole table anew on each call; the rows hold no state of the program, only the means
// to look at it. Structs made purely of hooks give their count through FunctionMembers, the other
// groups give 0. Slots that are not struct members get a handwritten name and check, in which a
// pointer is compared with nullptr and a function is cast to bool. The graph site's row evaluates
// Seasons() first and keeps only the result of the comparison after it.
std::vector<HookGroup> HookTable() {
    return {
        {"ProgramFolderHooks()",
         FunctionMembers<FolderHooks>(),
         {
             HOOK(ProgramFolderHooks(), sharedFolder),
             HOOK(ProgramFolderHooks(), reportsFolder),
             HOOK(ProgramFolderHooks(), dataFolder),
         }},
        {"RuntimeOptionHooks()",
         FunctionMembers<OptionHooks>(),
         {
             HOOK(RuntimeOptionHooks(), localSettingsFile),
             HOOK(RuntimeOptionHooks(), sharedSettingsFile),
             HOOK(RuntimeOptionHooks(), traceFile),
             HOOK(RuntimeOptionHooks(), textEditor),
             HOOK(RuntimeOptionHooks(), languageFile),
             HOOK(RuntimeOptionHooks(), languageTrace),
             HOOK(RuntimeOptionHooks(), helpAddress),
             HOOK(RuntimeOptionHooks(), readingsSave),
             HOOK(RuntimeOptionHooks(), optionColour),
         }},
        {"CommonDialogPrinterHooks()",
         FunctionMembers<PrinterDialogHooks>(),
         {
             HOOK(CommonDialogPrinterHooks(), read),
             HOOK(CommonDialogPrinterHooks(), apply),
             HOOK(CommonDialogPrinterHooks(), setCopies),
         }},
        {"SystemOptions().hooks",
         FunctionMembers<SystemOptionsHooks>(),
         {
             HOOK(SystemOptions().hooks, sortUsed),
             HOOK(SystemOptions().hooks, criteria),
             HOOK(SystemOptions().hooks, makeSeasonCurrent),
             HOOK(SystemOptions().hooks, listSites),
             HOOK(SystemOptions().hooks, seasonDatabaseFullPath),
             HOOK(SystemOptions().hooks, setBackupDataFile),
             HOOK(SystemOptions().hooks, setGlobalDWUFormula),
             HOOK(SystemOptions().hooks, calibrationsDatabase),
             HOOK(SystemOptions().hooks, setCalibrationsDatabase),
             HOOK(SystemOptions().hooks, groupsDatabase),
             HOOK(SystemOptions().hooks, setGroupsDatabase),
             HOOK(SystemOptions().hooks, checkCalibrationsTable),
             HOOK(SystemOptions().hooks, checkGroupsTables),
             HOOK(SystemOptions().hooks, checkAllSiteMDB),
             HOOK(SystemOptions().hooks, shellEdit),
             HOOK(SystemOptions().hooks, sendEmailToSupport),
             HOOK(SystemOptions().hooks, reloadLanguage),
             HOOK(SystemOptions().hooks, reloadPlotStyles),
             HOOK(SystemOptions().hooks, reloadReports),
             HOOK(SystemOptions().hooks, loadFieldLists),
         }},
        {"GOptions().hooks",
         FunctionMembers<GraphOptionsHooks>(),
         {
             HOOK(GOptions().hooks, styleFillColour),
             HOOK(GOptions().hooks, siteOptions),
             HOOK(GOptions().hooks, saveSiteOptions),
             HOOK(GOptions().hooks, siteSelectedRows),
             HOOK(GOptions().hooks, setFormulaVariable),
             HOOK(GOptions().hooks, setGlobalDWUFormula),
             HOOK(GOptions().hooks, initialiseReportColours),
             HOOK(GOptions().hooks, optionCountText),
         }},
        {"Hooks()",
         FunctionMembers<DataHooks>(),
         {
             HOOK(Hooks(), groupsDatabaseName),
             HOOK(Hooks(), cropsDatabaseName),
             HOOK(Hooks(), calibrationsDatabaseName),
             HOOK(Hooks(), checkGroupsTables),
             HOOK(Hooks(), checkFarmsTable),
             HOOK(Hooks(), checkCropsTable),
             HOOK(Hooks(), writeDefaultGraphStyles),
             HOOK(Hooks(), groupName),
             HOOK(Hooks(), farmName),
             HOOK(Hooks(), cropName),
             HOOK(Hooks(), saveFarmValue),
             HOOK(Hooks(), wholeSeasonScheduling),
             HOOK(Hooks(), rainScenarioID),
             HOOK(Hooks(), currentCropField),
             HOOK(Hooks(), currentCropCriticalDate),
             HOOK(Hooks(), removeFromToDoGroup),
             HOOK(Hooks(), loadFarmNames),
             HOOK(Hooks(), loadGroupNames),
             HOOK(Hooks(), loadCropNames),
             HOOK(Hooks(), editFarmGroupCrop),
         }},
        {"Seasons().WindowHooks()",
         FunctionMembers<SeasonsWindowHooks>(),
         {
             HOOK(Seasons().WindowHooks(), status),
             HOOK(Seasons().WindowHooks(), progress),
             HOOK(Seasons().WindowHooks(), synchroniseCurrentRecord),
             HOOK(Seasons().WindowHooks(), redrawReadingsIfThisSeasonSite),
             HOOK(Seasons().WindowHooks(), readingsTableWritten),
             HOOK(Seasons().WindowHooks(), eventPump),
         }},
        {"Seasons().Windows()",
         0,
         {
             HOOK(Seasons().Windows(), configureAllMenus),
             HOOK(Seasons().Windows(), summaryRefreshIfVisible),
         }},
        {"SiteHooks()",
         FunctionMembers<SiteServices>(),
         {
             HOOK(SiteHooks(), scheduleFrom),
             HOOK(SiteHooks(), seasonStartProportionText),
             HOOK(SiteHooks(), availableMode),
             HOOK(SiteHooks(), locationNameByID),
             HOOK(SiteHooks(), makeSmsSender),
             HOOK(SiteHooks(), makeEmailSender),
         }},
        {"EditorOpeners()",
         FunctionMembers<EditorWindowOpeners>(),
         {
             HOOK(EditorOpeners(), group),
             HOOK(EditorOpeners(), farm),
             HOOK(EditorOpeners(), crop),
         }},
        {"SiteEditorHooksOf()",
         FunctionMembers<SiteEditorHooks>(),
         {
             HOOK(SiteEditorHooksOf(), loadGraphReportNames),
             HOOK(SiteEditorHooksOf(), rebuildReadings),
             HOOK(SiteEditorHooksOf(), showCrops),
             HOOK(SiteEditorHooksOf(), showFarms),
             HOOK(SiteEditorHooksOf(), copyCurrentSiteAsCrop),
             HOOK(SiteEditorHooksOf(), showGps),
             HOOK(SiteEditorHooksOf(), chooseAssociated),
         }},
        {"FarmsWindowHooksOf()",
         FunctionMembers<FarmsWindowHooks>(),
         {
             HOOK(FarmsWindowHooksOf(), editLocation),
             HOOK(FarmsWindowHooksOf(), showGps),
         }},
        {"ReadingsHooks()",
         FunctionMembers<ReadingsServices>(),
         {
             HOOK(ReadingsHooks(), updateReadings),
             HOOK(ReadingsHooks(), predictAndUpdateSiteData),
             HOOK(ReadingsHooks(), exportSchedule),
             HOOK(ReadingsHooks(), clearSeasonFiles),
             HOOK(ReadingsHooks(), plotStyleCount),
             HOOK(ReadingsHooks(), makeGraph),
             HOOK(ReadingsHooks(), makePredict),
             HOOK(ReadingsHooks(), makeExtra),
             HOOK(ReadingsHooks(), makeImport),
             HOOK(ReadingsHooks(), storeTypedCell),
         }},
        {"ImportWindowHooksOf()",
         FunctionMembers<ImportWindowHooks>(),
         {
             HOOK(ImportWindowHooksOf(), reConfigureReadings),
             HOOK(ImportWindowHooksOf(), readingsDeleted),
             HOOK(ImportWindowHooksOf(), showUpdateOptions),
         }},
        {"UpdateOptionsHooksOf()",
         FunctionMembers<UpdateOptionsHooks>(),
         {
             HOOK(UpdateOptionsHooksOf(), runEnded),
         }},
        {"ReportHooksOf()",
         FunctionMembers<ReportHooks>(),
         {
             HOOK(ReportHooksOf(), ddInitialise),
             HOOK(ReportHooksOf(), showPWP),
             HOOK(ReportHooksOf(), graphsDoCommand),
             HOOK(ReportHooksOf(), graphReportsDoCommand),
         }},
        {"GraphWindow()",
         FunctionMembers<GraphWindowHooks>(),
         {
             HOOK(GraphWindow(), xAxisList),
             HOOK(GraphWindow(), showCurrentRZ1),
         }},
        {"ExtraHooks()",
         FunctionMembers<ExtraRowsHooks>(),
         {
             HOOK(ExtraHooks(), forecast),
         }},
        {"GainHooks()",
         FunctionMembers<GainServices>(),
         {
             HOOK(GainHooks(), calculateRZ1),
             HOOK(GainHooks(), postGain),
         }},
        {"UpdateStepHooks()",
         FunctionMembers<UpdateSteps>(),
         {
             HOOK(UpdateStepHooks(), effectiveGains),
             HOOK(UpdateStepHooks(), chopKeydataGainsToFull),
             HOOK(UpdateStepHooks(), totalGains),
             HOOK(UpdateStepHooks(), doPredictions),
             HOOK(UpdateStepHooks(), specialFunctions),
             HOOK(UpdateStepHooks(), updateSiteData),
         }},
        {"UpdateEngine().SiteServices()",
         FunctionMembers<UpdateSiteServices>(),
         {
             HOOK(UpdateEngine().SiteServices(), irrigationMode),
             HOOK(UpdateEngine().SiteServices(), saveField),
             HOOK(UpdateEngine().SiteServices(), rdwu),
         }},
        {"Screens().hooks",
         FunctionMembers<LayoutsHooks>(),
         {
             HOOK(Screens().hooks, currentSiteOption),
             HOOK(Screens().hooks, refreshSitesWindow),
             HOOK(Screens().hooks, refreshScheduleWindow),
         }},
        {"ForecastWindow()",
         FunctionMembers<ForecastWindowHooks>(),
         {
             HOOK(ForecastWindow(), showModal),
             HOOK(ForecastWindow(), editLocation),
         }},
        {"MainWindowHooksOf()",
         FunctionMembers<MainWindowHooks>(),
         {
             HOOK(MainWindowHooksOf(), sitesLayout),
             HOOK(MainWindowHooksOf(), autoTransferFiles),
             HOOK(MainWindowHooksOf(), doAutomaticBackup),
         }},
        {"TransferHooksOf()",
         FunctionMembers<TransferHooks>(),
         {
             HOOK(TransferHooksOf(), reloadSeasonsList),
             HOOK(TransferHooksOf(), showTransferWindow),
             HOOK(TransferHooksOf(), showBackupWindow),
         }},
        {"ReadingsWindowLinkOf()",
         FunctionMembers<ReadingsWindowLink>(),
         {
             HOOK(ReadingsWindowLinkOf(), reConfigure),
         }},
        {"ReportsHooksOf()",
         FunctionMembers<ReportsHooks>(),
         {
             HOOK(ReportsHooksOf(), makePageWriter),
             HOOK(ReportsHooksOf(), sendErrorEmail),
             HOOK(ReportsHooksOf(), loadControlWithClasses),
         }},
        {"WebBuildHooksOf()",
         FunctionMembers<WebBuildHooks>(),
         {
             HOOK(WebBuildHooksOf(), makeKmzArchive),
         }},
        {"OutboxWindow()",
         FunctionMembers<OutboxWindowHooks>(),
         {
             HOOK(OutboxWindow(), showModal),
         }},
        {"StartUpHooksOf()",
         FunctionMembers<StartUpHooks>(),
         {
             HOOK(StartUpHooksOf(), installStartingSet),
             HOOK(StartUpHooksOf(), startingSetDue),
         }},
        // Slots filled through a Bind... routine or a slot accessor.
        {"bound slots",
         0,
         {
             {"BindCurrentSeason",
              [] {
                  // Converting to the interface pointer first makes both sides of the comparison
                  // the same type, with any shift between the object and its base already applied.
                  // The check is stricter than for its neighbours: it is not enough that some
                  // season is bound, it must be the object Seasons() returns.
                  ICurrentSeason* seasons = &Seasons();
                  return &CurrentSeason() == seasons;
              }},
             {"BindSeasonRegister", [] { return SeasonRegister() != nullptr; }},
             {"draw::BindGraphSite", [] { return (Seasons(), draw::GraphSite() != nullptr); }},
             {"SiteReadingsMaker()", [] { return static_cast<bool>(SiteReadingsMaker()); }},
             {"PredictedRZ1Source()", [] { return static_cast<bool>(PredictedRZ1Source()); }},
             {"SiteSummarySave()", [] { return static_cast<bool>(SiteSummarySave()); }},
             {"SetPredictionInputsSource", [] { return CurrentPredictionInputs() != nullptr; }},
             {"SetPredictionOutputsSource", [] { return CurrentPredictionOutputs() != nullptr; }},
             {"SetSiteIrrigation", [] { return SiteIrrigation() != nullptr; }},
             {"ForecastTransferServices()", [] { return Forecast().TransferServices() != nullptr; }},
             {"ForecastWeatherDownloads()", [] { return Forecast().WeatherDownloads() != nullptr; }},
             {"ForecastWindowDownloads()", [] { return static_cast<bool>(ForecastWindowDownloads()); }},
             {"PrintCurrentRecordHook()", [] { return static_cast<bool>(PrintCurrentRecordHook()); }},
             {"SetSerialDeviceResolver", [] { return SerialDeviceResolverSet(); }},
         }},
        // What the formula parser reads, filled by AddDefaultFormulaSources;
        // each readings store gives its own `readings`, and `rates` stays
        // empty for the parser's own rate functions.
        {"VQ().Sources()",
         0,
         {
             HOOK(VQ().Sources(), site),
             HOOK(VQ().Sources(), sitesGrid),
             HOOK(VQ().Sources(), exportFields),
             HOOK(VQ().Sources(), seasonFiles),
             HOOK(VQ().Sources(), lookups),
             HOOK(VQ().Sources(), updateSettings),
             HOOK(VQ().Sources(), forecast),
         }},
        {"the menu commands' windows",
         0,
         {
             Hook{"SitesWindowCommands()", [] { return SitesWindowCommands() != nullptr; }},
             Hook{"LayoutEditor()", [] { return LayoutEditor() != nullptr; }},
             Hook{"LoggerUpload()", [] { return LoggerUpload() != nullptr; }},
             Hook{"PostReadingsWindow()", [] { return PostReadingsWindow() != nullptr; }},
             Hook{"Outbox()", [] { return Outbox() != nullptr; }},
             Hook{"ReportWebOutput()", [] { return ReportWebOutput() != nullptr; }},
         }},
    };
}

#undef HOOK

// Statics keep what an earlier test of this run registered; the program
// starts with none of it.
void ForgetEveryHook() {
    // All of this has to happen before StartProgram. Done afterwards it would wipe the
    // registrations under test; left out, a registration from an earlier test could make a check
    // pass although StartProgram no longer makes it. Assigning {} replaces the whole struct, so
    // members added to it later are emptied too, with no new line here.
    ProgramFolderHooks() = {};
    RuntimeOptionHooks() = {};
    CommonDialogPrinterHooks() = {};
    // From here to ResetUpdateStepHooks the owners have reset routines of their own, which are
    // used in place of an assignment.
    ResetHooks();
    ResetReadingsHooks();
    ResetExtraHooks();
    ResetGainHooks();
    ResetUpdateStepHooks();
    StartUpHooksOf() = {};
    MainWindowHooksOf() = {};
    ReadingsWindowLinkOf() = {};
    // The Bind... and Set... routines are given an empty value to take back what was bound, since
    // the slot behind them is not reached directly from here.
    BindCurrentSeason({});
    BindSeasonRegister({});
    draw::BindGraphSite({});
    // The plot style table has no row in HookTable, so the start-up test does not ask about it. It
    // is cleared all the same, so that the test that creates a readings table does not lean on a
    // binding made by another test.
    draw::BindPlotStyleTable({});
    SiteReadingsMaker() = {};
    PredictedRZ1Source() = {};
    SetPredictionInputsSource({});
    SetPredictionOutputsSource({});
    SetSiteIrrigation(nullptr);
    ForecastTransferServices() = {};
    ForecastWeatherDownloads() = {};
    ForecastWindowDownloads() = {};
    PrintCurrentRecordHook() = {};
    SetSerialDeviceResolver({});
    // This slot is a plain pointer, so it is set to null. The struct of window hooks on the next
    // line is a separate thing with its own row in the table.
    Outbox() = nullptr;
    OutboxWindow() = {};
}

// Starts the program in a fresh home folder for each test and ends it afterwards. It does this
// itself instead of using test::ProgramTest, because the hooks have to be forgotten between making
// the folder and starting the program.
class HookWiring : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes that run side by side out of each
        // other's folders.
        home_ = fs::temp_directory_path() / ("terva-hooks-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(home_);
        // The folder exists by now and the program is not yet running, which is the only point in
        // this sequence where emptying the hooks does not undo the start.
        ForgetEveryHook();
        ProgramContext& program = StartProgram(home_.string() + "/");
        // The messages and the trace are replaced on the context that StartProgram returns, so
        // this can only follow the start. From here on the test's own scripted messages and
        // recording trace stand in for the user interface and the trace output.
        program.SetUi(std::make_unique<test::ScriptedMessages>());
        program.SetTraceSink(std::make_unique<test::RecordingTrace>());
    }
    void TearDown() override {
        // The program ends while its home folder is still there; removing the folder first would
        // pull files from under a running program.
        EndProgram();
        // With an error code, a folder that cannot be removed is passed over instead of throwing
        // out of TearDown and failing a test that has already given its answer.
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    // Kept without the closing slash; StartProgram is given the path with one added, and the tests
    // add their own before a file name.
    fs::path home_;
};

// Indexes the list by hook name for the start-up test. The values point into kSetByLaterSubsystem
// itself, which is constant and lives as long as the program, so they stay valid after the return.
// If a name were listed twice the later entry would win, which the list test rules out.
std::map<std::string, const Later*> LaterByHook() {
    std::map<std::string, const Later*> later;
    for (const Later& l : kSetByLaterSubsystem) later[l.hook] = &l;
    return later;
}

// Sorts each hook into one of three cases by name and checks the state that case calls for. The
// checks are EXPECT, not ASSERT, so one run names every hook that is wrong instead of stopping at
// the first. Nothing here calls a hook; being filled is all that is asked.
TEST_F(HookWiring, EveryHookIsSetAfterStartUpButThoseOfSubsystemsNotBuilt) {
    const auto later = LaterByHook();
    std::set<std::string> fromEntry;
    for (const FromEntry& e : kSetByProgramEntry) fromEntry.insert(e.hook);
    for (const HookGroup& group : HookTable()) {
        // Groups with 0 are those whose owner holds other things too or is no single struct, so
        // there is no count to hold the rows against.
        if (group.members != 0) {
            // Catches a hook that was added to its struct but not to the table, which the loop
            // below could not notice. If FolderHooks grew a fourth member, the three rows here
            // would meet a count of 4 and the test would fail with both numbers.
            EXPECT_EQ(group.hooks.size(), group.members)
                << group.owner << " has " << group.members << " hooks and the table names " << group.hooks.size()
                << ": add the new one to the table";
        }
        for (const Hook& hook : group.hooks) {
            const bool set = hook.set();
            // The later list is asked first, so it would win for a name that stood on both lists.
            // The list test keeps the two apart, so the order decides nothing as long as that test
            // passes.
            if (const auto it = later.find(hook.name); it != later.end()) {
                EXPECT_FALSE(set) << hook.name << " is set now: take it off the list of subsystem "
                                  << it->second->subsystem;
            } else if (fromEntry.count(hook.name)) {
                // A hook that is set too early fails just like one that is missing. This keeps the
                // list honest: an entry cannot outlive its reason and go on excusing a hook that
                // start-up now fills.
                EXPECT_FALSE(set) << hook.name << " is set by StartProgram now: take it off the program entry's list";
            } else {
                // The ordinary case, and the one a new row falls into unless its name is put on a
                // list.
                EXPECT_TRUE(set) << hook.name << " is not set after start-up";
            }
        }
    }
}

// Uses only what StartProgram has set up, with no window opened, and goes on to create a real
// database and a readings table in the test's home folder.
TEST_F(HookWiring, ANewReadingsTableGetsItsStyleRecordWithoutTheWindowsStartUp) {
    const std::string file = home_.string() + "/S1.MDB";
    Database db;
    // ASSERT here and on the next line, since counting rows means nothing without the file and its
    // table.
    ASSERT_TRUE(CreateDatabaseFile(file, db));
    ASSERT_TRUE(CreateReadingsTable("R10", file, false));
    // Exactly one row with TYPE = -8 has to be there: 0 would mean the record was not written, 2
    // that it was written twice.
    EXPECT_EQ(DCount(file, "TYPE", "R10", "TYPE = -8"), 1);
}

// Needs no fixture and no running program, because it reads only names and never calls a row's
// check. It guards the premises of the start-up test, which finds hooks by text and would misjudge
// them if a name were doubled or misspelt.
TEST(HookWiringLists, NameHooksOfTheTableOnceWithTheSubsystemThatSetsThem) {
    std::set<std::string> names;
    for (const HookGroup& group : HookTable()) {
        // insert reports false in its second part when the name is already there. Two equal names
        // would share one list entry, so excusing one hook would excuse the other as well.
        for (const Hook& hook : group.hooks) EXPECT_TRUE(names.insert(hook.name).second) << hook.name << " twice";
    }
    // Filled from the later list first and then used to test the entry list, so this loop has to
    // come before the one over kSetByProgramEntry.
    std::set<std::string> listed;
    for (const Later& l : kSetByLaterSubsystem) {
        // A hook that was renamed or removed leaves its old name behind on the list; this is where
        // it comes to light.
        EXPECT_TRUE(names.count(l.hook)) << l.hook << " is no hook of the table";
        EXPECT_TRUE(listed.insert(l.hook).second) << l.hook << " is listed twice";
        EXPECT_GE(l.subsystem, 1) << l.hook;
        EXPECT_LE(l.subsystem, 50) << l.hook;
    }
    for (const FromEntry& e : kSetByProgramEntry) {
        // A misspelt name fails here, and the hook it was meant for fails in the start-up test as
        // not set, so the two messages together point to the line to correct.
        EXPECT_TRUE(names.count(e.hook)) << e.hook << " is no hook of the table";
        // The lists give different reasons for an empty hook, so a name may stand on one of them
        // only.
        EXPECT_FALSE(listed.count(e.hook)) << e.hook << " is on both lists";
    }
}

}  // namespace
}  // namespace terva

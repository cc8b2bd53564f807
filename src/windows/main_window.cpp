#include "windows/main_window.h"

#include <array>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "options/graph_options.h"
#include "options/progress_host.h"
#include "options/system_options.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/closing.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Says how to make or open a season when the register is missing.
constexpr std::int32_t kNoRegisterText = 45003;
constexpr std::int32_t kRegisterNotFoundText = 45004;
constexpr std::int32_t kTheCommandText = 45005;
constexpr std::int32_t kNothingDuringRunText = 45006;
constexpr std::int32_t kStaysOpenDuringRunText = 45007;

// The child windows recorded at the end of a run and before the all-seasons
// file changes, under their keys of this local section, with the trace line
// of their restore.
constexpr std::string_view kRecordedSection = "General";
struct RecordedWindow {
    const char* key;
    const char* name;
    const char* restoreLine;
};
constexpr std::array<RecordedWindow, 6> kRecorded = {{
    {"SeasonsLoaded", window_names::kSeasons, "RESTORE SEASONS"},
    {"SitesLoaded", window_names::kSites, "RESTORE SITES"},
    {"ReadingsLoaded", window_names::kReadings, "RESTORE READINGS"},
    {"GraphsLoaded", window_names::kGraphs, "RESTORE GRAPHS"},
    {"CommentsLoaded", window_names::kComments, "RESTORE COMMENTS"},
    {"SummaryLoaded", window_names::kSummary, "RESTORE SUMMARY"},
}};

// Unloaded before the all-seasons file changes, in this order.
constexpr std::array<const char*, 6> kClosedOnFileChange = {
    window_names::kSites, window_names::kReadings, window_names::kGraphs,
    window_names::kFarms, window_names::kComments, window_names::kSummary,
};

// "/X" as a word of the command line, in any case: a path that merely holds
// "/x" (a folder named xdata) is no switch.
bool HasCloseSwitch(std::string_view commandLine) {
    std::size_t at = 0;
    while (at < commandLine.size()) {
        const std::size_t end = std::min(commandLine.find(' ', at), commandLine.size());
        if (UpperAscii(commandLine.substr(at, end - at)) == "/X") return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

int LoadedValue(std::string_view text) {
    const std::string_view t = TrimView(text, blanks::kSpaceTab);
    if (t.empty()) return 0;
    const std::string upper = UpperAscii(t);
    if (upper == "TRUE") return 1;
    if (upper == "FALSE") return 0;
    if (!IsNumericText(t)) return -1;
    const std::optional<double> n = ParseLocaleNumber(t);
    if (!n) return -1;
    return *n != 0 ? 1 : 0;
}

MainWindowLogic::MainWindowLogic(IMainWindowServices& services, IMainWindowView& view, IMenuArrays& menus,
                                 IMenuState& state)
    : services_(services), view_(view), menus_(menus), state_(state) {
    // Every window that makes another site current has the menus follow.
    Seasons().Windows().configureAllMenus = [this] { ConfigureAllMenus(); };
}

MainWindowLogic::~MainWindowLogic() {
    if (CSeasons* seasons = Program().Existing<CSeasons>()) seasons->Windows().configureAllMenus = nullptr;
}

bool MainWindowLogic::FormErrorReport(std::string_view procedure) {
    return ErrorReport("MDI:" + std::string(procedure), true, true);
}

void MainWindowLogic::FormTrace(std::string_view text, int lineType) {
    ProcedureTraceL(TraceSeasons, "MDI", lineType, text);
}

bool MainWindowLogic::Step(std::string_view procedure, std::string_view step, const std::function<void()>& body) {
    // The settings a step writes reach their files in one rewrite.
    SettingsWriteBatch batch;
    for (;;) {
        try {
            body();
            return true;
        } catch (...) {
            if (!FormErrorReport(std::string(procedure) + ":" + std::string(step))) return false;
        }
    }
}

// ----------------------------------------------------------------- Load

void MainWindowLogic::Load(std::string_view commandLine) {
    TraceEvent("MDIForm", "Load()");
    // What the start's steps write to the settings files reaches each file
    // in one rewrite, when the start is done.
    std::optional<SettingsWriteBatch> startWrites;
    startWrites.emplace();
    Step("Load", "MessagesInitialise", [&] { services_.MessagesInitialise(); });
    Step("Load", "GOptions", [&] { services_.GOptionsInitialise(); });
    Step("Load", "SystemOptions", [&] { services_.SystemOptionsInitialise(); });
    FormTrace("Load()", TraceStart);
    Step("Load", "Monitors", [&] { view_.InitialiseMonitors(); });
    // The upgrade writes the local settings file: its absence is the first
    // start. Whether the starting set is due is asked before that write, so
    // that an install cut short is still known at the next start.
    bool firstStart = false;
    bool installSet = false;
    Step("Load", "FirstStart", [&] { firstStart = !services_.LocalSettingsExist(); });
    Step("Load", "StartingSetDue", [&] { installSet = services_.StartingSetDue(firstStart); });
    if (firstStart) {
        Step("Load", "Upgrade", [&] {
            FormTrace("call DoTerva2Upgrade()", TraceLog);
            services_.DoTerva2Upgrade();
        });
    }
    Step("Load", "WindowState", [&] { view_.LoadState(); });
    Step("Load", "Splash", [&] { splash_ = view_.ShowSplash(); });
    Step("Load", "Captions", [&] { view_.LoadCaptions(); });
    Step("Load", "DoFiles", [&] { services_.DoFiles(); });
    Step("Load", "FontCreate", [&] { services_.ReadFontCreate(); });
    Step("Load", "GlobalVariables", [&] {
        services_.LoadGraphSettings();
        services_.LoadGlobalVariables(commandLine);
    });
    // The printer in use now is given back at the end of the run.
    Step("Load", "Printer", [&] {
        services_.SaveCurrentPrinter();
        services_.SetPrinterAsDefault();
    });
    Step("Load", "ConfigureRecentFilesMenu", [&] { ConfigureRecentFilesMenu(); });
    Step("Load", "Seasons", [&] { services_.CreateSeasons(this); });
    Step("Load", "Codes", [&] {
        services_.LoadConfigureFiles();
        services_.InitialiseUnits();
        services_.LoadFormulas();
    });
    // The parser takes its limits and season dates from the update settings,
    // so they are read first.
    Step("Load", "Parser", [&] {
        services_.LoadUpdateSettings();
        if (services_.InitialiseParser()) services_.EvaluateGDWU();
    });
    // New readings tables get their default graph styles from the store.
    Step("Load", "ReadingsHooks", [&] { services_.RegisterReadingsHooks(); });
    Step("Load", "PlotStyles", [&] {
        services_.InitialisePlotStyles();
        services_.LoadAutoColours();
    });
    Step("Load", "FieldLists", [&] {
        services_.LoadFieldLists();
        if (!LoadFieldListMenu()) FormTrace("LoadFieldListMenu():fail", TraceError);
    });
    Step("Load", "Transfer", [&] { services_.AutoTransferFiles(1); });
    Step("Load", "Forecast", [&] {
        if (services_.DownloadWhen() == 1) services_.DownloadForecasts(splash_);
    });
    // The first start's files are made before recent file 1 opens; making
    // them runs the update pass, which needs the parser and readings hooks.
    bool setMissing = false;
    bool registerMissing = false;
    if (installSet) {
        setMissing = true;
        Step("Load", "StartingSet", [&] {
            setMissing = !services_.InstallStartingSet();
            if (!setMissing) TraceLine("Installed the starting set");
        });
    }
    // A set that could not be made is made at the next start: opening its
    // register now would make an empty one in its place.
    if (setMissing) {
        TraceLine("OpenFile1: not opened, the starting set is unfinished");
    } else {
        // A damaged season file is told once, by the check of every season
        // file, with what each answer does: opening the current season's
        // sites before it says nothing of it.
        services_.HoldSiteFileBoxes(true);
        Step("Load", "OpenFile1", [&] {
            const std::string file = GOptions().RecentFiles(1);
            TraceLine("OpenFile1:" + file);
            // A register that has gone is said once; opening it would make
            // an empty one, whose missing tables and files would each be told.
            if (!file.empty() && !services_.FileExists(AppFullPath(file))) {
                registerMissing = true;
                TraceLine("OpenFile1: not opened, the file is missing");
                MyMsgBox(GetLanguageText(kRegisterNotFoundText) + " " + AppFullPath(file) + "\r\n" +
                             GetLanguageText(kNoRegisterText),
                         vbExclamation);
                return;
            }
            if (splash_) splash_->Status("open: " + file);
            OpenAllSeasonsFile(file, true);
        });
        if (!registerMissing) {
            // Without the register there are no site files to check; each would
            // be reported missing.
            Step("Load", "CheckAllSiteMDB", [&] { services_.CheckAllSiteMDB(splash_); });
        }
        services_.HoldSiteFileBoxes(false);
        if (!registerMissing) {
            // The seasons window opens the register too: not before the set is whole.
            Step("Load", "SeasonsWindow", [&] { ShowSeasonsInFront(false); });
        }
    }
    Step("Load", "SystemInitialised", [&] { view_.SplashInitialised(); });
    startWrites.reset();
    Step("Load", "ShowTraceIfMessages", [&] { services_.ShowTraceIfMessages(); });
    if (HasCloseSwitch(commandLine)) {
        FormTrace("Closing as asked: " + std::string(commandLine), TraceLog);
        view_.Close();
        TraceEvent("MDIForm", "/Load()");
        return;
    }
    // The windows of the last run showed the register that has gone.
    if (!registerMissing) Step("Load", "AllWindowsRestore", [&] { AllWindowsRestore(); });
    FormTrace("/Load()", TraceExit);
    TraceEvent("MDIForm", "/Load()");
}

bool MainWindowLogic::OpenAllSeasonsFile(const std::string& file, bool traceFailure) {
    FormTrace("RefreshSeasons:" + file, TraceLog);
    if (services_.RefreshSeasons(file)) return true;
    if (traceFailure) FormTrace("Seasons.RefreshSeasons():fail", TraceError);
    return false;
}

void MainWindowLogic::ShowSeasonsInFront(bool reload) {
    // Until the seasons window is part of the program there is nothing to
    // show; that is no error of the start.
    ChildWindowRegistry& windows = ChildWindows();
    if (!windows.Find(window_names::kSeasons) && !windows.HasOpener(window_names::kSeasons)) {
        FormTrace("No seasons window", TraceDetail1);
        return;
    }
    if (reload) windows.MyRefresh(window_names::kSeasons, "ReLoadListBoxAndSetToPostSeason");
    windows.Open(window_names::kSeasons);
}

void MainWindowLogic::Activate() {
    TraceEvent("MDIForm", "Activate()");
    FormTrace(std::string("Activate():BackFromOtherForm=") + TrueFalse(fb_BackFromOtherForm), TraceStart);
    if (fb_BackFromOtherForm) {
        fb_BackFromOtherForm = false;
        FormTrace("BackFromOtherForm cleared", TraceDetail1);
    }
    Step("Activate", "ConfigureAllMenus", [&] { ConfigureAllMenus(); });
    FormTrace("/Activate()", TraceExit);
    TraceEvent("MDIForm", "/Activate()");
}

// ----------------------------------------------------------------- menus during a run

bool MainWindowLogic::MenuCommandMayStart(std::string_view array, int index) {
    constexpr int kExit = 17;
    if (!RunHold::Busy() || array == "mnu_Window" || array == "mnu_Help" || (array == "mnu_file" && index == kExit))
        return true;
    std::string caption;
    try {
        for (char c : Menu(array).Caption(index))
            if (c != '&') caption += c;
    } catch (...) {
        // A pop-up's item made at run time may have no caption to name.
    }
    while (!caption.empty() && caption.back() == '.') caption.pop_back();
    FormTrace(std::string(array) + ":" + std::to_string(index) + " chosen during a run: nothing starts", TraceLog);
    MyMsgBox((caption.empty() ? GetLanguageText(kTheCommandText) : "\"" + caption + "\"") + " " +
                 GetLanguageText(kNothingDuringRunText),
             vbInformation);
    return false;
}

// ----------------------------------------------------------------- closing

bool MainWindowLogic::QueryUnload() {
    // The closing's steps would unload the windows and close the databases
    // under the run, and run the exit's transfer and backup inside it.
    if (RunHold::Busy()) {
        FormTrace("QueryUnload cancelled: a run is going on", TraceLog);
        MyMsgBox(GetLanguageText(kStaysOpenDuringRunText), vbInformation);
        return true;
    }
    CMousePointer pointer;
    pointer.MousePointer(vbHourglass);
    TraceEvent("MDIForm", "QueryUnload()");
    FormTrace("QueryUnload()", TraceStart);
    SetClosing(true);
    bool cancel = false;
    auto cancelAt = [&](const char* why) {
        cancel = true;
        FormTrace(std::string("QueryUnload cancelled: ") + why, TraceLog);
    };
    Step("QueryUnload", "SaveStylesIfDirty", [&] { services_.SaveStylesIfDirty(); });
    Step("QueryUnload", "SaveGraphReportsIfDirty", [&] { services_.SaveGraphReportsIfDirty(); });
    Step("QueryUnload", "WindowState", [&] { view_.SaveState(); });
    Step("QueryUnload", "AllWindowsSave", [&] { AllWindowsSave(); });
    // Readings that could not be saved keep the program open, also when the
    // saving failed with an error.
    bool saved = false;
    Step("QueryUnload", "SaveReadings", [&] { saved = services_.SaveReadings(); });
    if (!saved) cancelAt("SaveReadings");
    if (!cancel) Step("QueryUnload", "SaveCurrentSite", [&] { services_.SaveCurrentSite(); });
    if (!cancel) {
        TraceEvent("MDIForm", "AutoTransferFiles(0)");
        Step("QueryUnload", "AutoTransferFiles", [&] {
            if (services_.AutoTransferFiles(0) == vbCancel) cancelAt("AutoTransferFiles");
        });
    }
    if (!cancel) {
        TraceEvent("MDIForm", "DoAutomaticBackup()");
        Step("QueryUnload", "DoAutomaticBackup", [&] {
            if (services_.DoAutomaticBackup() == vbCancel) cancelAt("DoAutomaticBackup");
        });
    }
    if (!cancel) {
        Step("QueryUnload", "SaveGraphSettings", [&] { services_.SaveGraphSettings(); });
        Step("QueryUnload", "SaveGlobalVariables", [&] { services_.SaveGlobalVariables(); });
        Step("QueryUnload", "RestoreOriginalPrinter", [&] { services_.RestoreOriginalPrinter(); });
        // A window that would not go (its own question was cancelled) keeps
        // the program open too.
        Step("QueryUnload", "UnloadForms", [&] {
            if (!view_.UnloadOtherForms()) cancelAt("a window stayed");
        });
    }
    if (!cancel) {
        TraceEvent("MDIForm", "CloseAllDatabases()");
        bool closed = false;
        Step("QueryUnload", "CloseAllDatabases", [&] { closed = services_.CloseAllDatabases(); });
        if (!closed) cancelAt("CloseAllDatabases");
    }
    if (cancel) {
        // The program runs on: the windows lay themselves out again.
        SetClosing(false);
        FormTrace("/QueryUnload():Cancel", TraceExit);
        return true;
    }
    Step("QueryUnload", "Release", [&] { services_.ReleaseProgramObjects(); });
    FormTrace("/QueryUnload()", TraceExit);
    Step("QueryUnload", "CloseTraceFile", [&] { services_.CloseTraceFile(); });
    return false;
}

// ----------------------------------------------------------------- child windows

bool MainWindowLogic::AllWindowsSave() {
    try {
        for (const RecordedWindow& w : kRecorded) {
            SaveLocalSetting(kRecordedSection, w.key, Variant(ChildWindows().FormLoaded(w.name) ? -1 : 0));
        }
        return true;
    } catch (...) {
        FormErrorReport("AllWindowsSave");
        return false;
    }
}

bool MainWindowLogic::AllWindowsRestore() {
    try {
        if (SystemOptions().RestoreWindows() == 0) return true;
        FormTrace("AllWindowsRestore()", TraceStart);
        ChildWindowRegistry& windows = ChildWindows();
        for (const RecordedWindow& w : kRecorded) {
            if (w.name == window_names::kSeasons) continue;
            const std::string value = GetLocalSetting(kRecordedSection, w.key, Variant("0")).ToText();
            const int open = LoadedValue(value);
            // A value that reads as nothing stops no restore: it counts as closed.
            if (open < 0) FormTrace(std::string(w.key) + "=" + value + " read as 0", TraceError);
            if (open <= 0) continue;
            FormTrace(w.restoreLine, TraceLog);
            if (!windows.Find(w.name) && !windows.HasOpener(w.name)) {
                FormTrace(std::string("No window ") + w.name, TraceDetail1);
                continue;
            }
            windows.Open(w.name);
        }
        FormTrace("RESTORE SEASONS", TraceLog);
        ShowSeasonsInFront(false);
        FormTrace("/AllWindowsRestore()", TraceExit);
        return true;
    } catch (...) {
        FormErrorReport("AllWindowsRestore");
        return false;
    }
}

bool MainWindowLogic::AllWindowsClose() {
    try {
        for (const char* name : kClosedOnFileChange) {
            if (!ChildWindows().Unload(name)) {
                FormTrace(std::string("AllWindowsClose():") + name + " stays", TraceLog);
                return false;
            }
        }
        return true;
    } catch (...) {
        FormErrorReport("AllWindowsClose");
        return false;
    }
}

int MainWindowLogic::ActiveWindowType() const { return ChildWindows().ActiveWindowType(); }

}  // namespace terva

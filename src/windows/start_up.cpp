#include "windows/start_up.h"

#include <cstdint>
#include <functional>
#include <string>

#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "draw/program_printer.h"
#include "draw/styles/auto_colours.h"
#include "draw/styles/plot_styles.h"
#include "forecast/forecast.h"
#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "formulas/parser_units.h"
#include "layouts/field_lists.h"
#include "layouts/op_codes.h"
#include "options/graph_options.h"
#include "options/option_keys.h"
#include "options/system_options.h"
#include "base/kernel/errors.h"
#include "runtime/language/language.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "runtime/units/units.h"
#include "runtime/system/upgrade.h"
#include "base/kernel/program_context.h"
#include "runtime/files/file_ops.h"
#include "base/paths/file_paths.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/setting_key.h"
#include "runtime/settings/settings.h"
#include "readings/update_settings.h"

namespace terva {

namespace {

// Each step's settings reach their files in one rewrite, not one per key.
void Step(const char* name, const std::function<void()>& step) {
    SettingsWriteBatch batch;
    try {
        step();
    } catch (...) {
        ErrorReport(std::string("MDI:Load:") + name, true, true);
    }
}

// Recent file 1, in the program folder unless the setting names a folder.
void OpenRecentFile1() {
    const std::string file = AppFullPath(GetLocalSetting(keys::File1).ToText());
    TraceLine("OpenFile1:" + file);
    Seasons().SetDatabaseName(file);
    if (!Seasons().RefreshSeasons() || !Seasons().RefreshSites()) return;
    TraceLine("OpenFile1:Seasons=" + std::to_string(Seasons().Count()) + ":Season=" + Seasons().RName() +
              ":Sites=" + std::to_string(Seasons().Sites().Count()));
}

}  // namespace

StartUpHooks& StartUpHooksOf() {
    static StartUpHooks hooks;
    return hooks;
}

void RunStartUpSequence(std::string_view commandLine) {
    TraceLine("MDIForm_Load()");
    Step("GOptions", [] { GOptions().Initialise(); });
    Step("SystemOptions", [] { SystemOptions().Initialise(); });
    // The upgrade writes the local settings file: its absence is the first start.
    const bool firstStart = !FileExistsAPI(LocalSettingsFile());
    // Asked before the upgrade writes the settings file, so an install cut
    // short is still known at the next start.
    bool installSet = firstStart;
    if (StartUpHooksOf().startingSetDue) {
        installSet = false;
        Step("StartingSetDue", [&] { installSet = StartUpHooksOf().startingSetDue(firstStart); });
    }
    Step("Upgrade", [] { UpgradeOnFirstStart(); });
    Step("Language", [] { LoadLanguage(); });
    Step("GraphSettings", [] { GOptions().LoadGraphSettings(); });
    Step("GlobalVariables", [&] { GOptions().LoadGlobalVariables(commandLine); });
    // The program prints to its own choice of printer; the one in use now is
    // given back at exit.
    Step("Printer", [] {
        ProgramPrinter().SaveCurrentPrinter();
        ProgramPrinter().SetPrinterAsDefault(GOptions().PrinterName(), static_cast<std::int16_t>(GOptions().Orientation()),
                                             static_cast<std::int16_t>(GOptions().PaperSize()));
    });
    // Alignment, orientation and format codes, then the operation codes.
    Step("Codes", [] { LoadConfigureFiles(); });
    Step("Units", [] {
        SetUnitsParser(&ParserUnitsHook());
        InitialiseUnits();
    });
    Step("GlobalFormulas", [] { GlobalFormulas().LoadFormulas(); });
    Step("FieldLists", [] { LoadFieldLists(); });
    // Before the parser, which takes the limits and season dates from them.
    Step("UpdateSettings", [] { UpdateSettings().LoadUpdateSettings(); });
    Step("Parser", [] { VQ().InitialiseParser(); });
    Step("PlotStyles", [] { PlotStyles().Initialise(); });
    Step("AutoColours", [] { LoadAutoColours(); });
    // Last of the first start: making the starting set runs the update pass,
    // which needs the parser.
    bool setMissing = false;
    if (installSet && StartUpHooksOf().installStartingSet) {
        setMissing = true;
        Step("StartingSet", [&] {
            setMissing = !StartUpHooksOf().installStartingSet();
            if (!setMissing) TraceLine("Installed the starting set");
        });
    }
    // A set that could not be made is made at the next start: opening its
    // register now would make an empty one in its place.
    if (setMissing) {
        TraceLine("OpenFile1: not opened, the starting set is unfinished");
    } else {
        Step("OpenFile1", [] { OpenRecentFile1(); });
    }
}

void RunShutDownSequence() {
    Step("SaveStyles", [] { PlotStyles().SaveStylesIfDirty(); });
    Step("SaveGraphSettings", [] { GOptions().SaveGraphSettings(); });
    Step("SaveGlobalVariables", [] { GOptions().SaveGlobalVariables(); });
    Step("SaveForecast", [] { Forecast().Terminate(); });
    Step("RestorePrinter", [] {
        ProgramPrinter().RestoreOriginalPrinter();
        ReleaseProgramPrinter();
    });
}

}  // namespace terva

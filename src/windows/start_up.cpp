#include "windows/start_up.h"

#include <functional>
#include <string>

#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "formulas/parser_units.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/errors.h"
#include "runtime/language.h"
#include "runtime/program.h"
#include "runtime/settings.h"
#include "runtime/trace.h"
#include "runtime/units.h"
#include "runtime/upgrade.h"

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

}  // namespace

void RunStartUpSequence(std::string_view commandLine) {
    TraceLine("MDIForm_Load()");
    Step("GOptions", [] { GOptions().Initialise(); });
    Step("SystemOptions", [] { SystemOptions().Initialise(); });
    Step("Upgrade", [] { UpgradeOnFirstStart(); });
    Step("Language", [] { LoadLanguage(); });
    Step("GraphSettings", [] { GOptions().LoadGraphSettings(); });
    Step("GlobalVariables", [&] { GOptions().LoadGlobalVariables(commandLine); });
    Step("Codes", [] { LoadFormatCodes(); });
    Step("Units", [] {
        SetUnitsParser(&ParserUnitsHook());
        InitialiseUnits();
    });
    Step("GlobalFormulas", [] { GlobalFormulas().LoadFormulas(); });
    Step("Parser", [] { VQ().InitialiseParser(); });
}

void RunShutDownSequence() {
    Step("SaveGraphSettings", [] { GOptions().SaveGraphSettings(); });
    Step("SaveGlobalVariables", [] { GOptions().SaveGlobalVariables(); });
}

}  // namespace terva

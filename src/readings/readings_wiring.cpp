// What the readings layer hands down at start-up: the update settings and the
// season files (COTTON.DWU*1.2) to the formula parser, the readings display
// mode to the unit conversions, and the whole-season scheduling choice to the
// sites query.
#include "data/db/data_hooks.h"
#include "formulas/evaluate.h"
#include "readings/extra/readings_extra.h"
#include "readings/readings_services.h"
#include "readings/seasonfiles/season_files.h"
#include "readings/update_settings.h"
#include "runtime/kernel/program_context.h"
#include "runtime/units/units.h"

namespace terva {

void WireReadingsLayer() {
    AddDefaultFormulaSources("readings", [](FormulaSources& sources) { sources.updateSettings = &UpdateSettings(); });
    ReadingsHooks().makeExtra = [] { return std::make_unique<CReadingsExtra>(); };
    AddDefaultFormulaSources("season files", [](FormulaSources& sources) { sources.seasonFiles = &DWUs(); });
    SetDisplayModeSource([] { return static_cast<int>(ReadingsDisplayMode()); });
    Hooks().wholeSeasonScheduling = [](int index) {
        return index >= 0 && index <= 1 && UpdateSettings().WholeSeasonScheduling(index) != 0;
    };
}

}  // namespace terva

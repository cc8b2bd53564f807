// What the readings layer hands down at start-up: the season files, which
// formulas name by file name (COTTON.DWU*1.2).
#include "formulas/evaluate.h"
#include "readings/seasonfiles/season_files.h"

namespace terva {

void WireReadingsLayer() {
    AddDefaultFormulaSources("season files", [](FormulaSources& sources) { sources.seasonFiles = &DWUs(); });
}

}  // namespace terva

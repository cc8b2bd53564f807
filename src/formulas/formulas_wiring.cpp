// What the formula parser hands down at start-up: itself, to the options that
// set the global daily-water-use formula and the graphs' position variables.
#include <string>

#include "base/text/line_parsing.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "options/system_options.h"

namespace terva {

void WireFormulasLayer() {
    const auto globalDWU = [](const std::string& formula) { VQ().SetGDWUFormula(formula); };
    GraphOptionsHooks& graph = GOptions().hooks;
    graph.setGlobalDWUFormula = globalDWU;
    graph.setFormulaVariable = [](const std::string& name, const Variant& value) {
        VQ().AssignValue(name, NumberOrZero(value));
    };
    SystemOptions().hooks.setGlobalDWUFormula = globalDWU;
}

}  // namespace terva

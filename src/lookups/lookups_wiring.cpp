// What the lookup tables hand down at start-up: themselves, as the set the
// formula parser's LKV reads.
#include "lookups/lookups.h"
#include "formulas/evaluate.h"

namespace terva {

void WireLookupsLayer() {
    AddDefaultFormulaSources("lookups", [](FormulaSources& sources) { sources.lookups = &Lookups(); });
}

}  // namespace terva

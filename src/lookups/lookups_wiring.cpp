// What the lookup tables hand down at start-up: themselves, as the set the
// formula parser's LKV reads.
#include "formulas/evaluate.h"
#include "lookups/lookups.h"

namespace terva {

void WireLookupsLayer() {
    AddDefaultFormulaSources("lookups", [](FormulaSources& sources) { sources.lookups = &Lookups(); });
}

}  // namespace terva

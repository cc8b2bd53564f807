#include "readings/readings_services.h"

#include <string>

#include "db/data_hooks.h"
#include "readings/vcr_data.h"

namespace terva {

namespace {

ReadingsServices g_services;

}  // namespace

ReadingsServices& ReadingsHooks() { return g_services; }

void ResetReadingsHooks() { g_services = ReadingsServices{}; }

void RegisterReadingsHooks() {
    // A new readings table gets its style record through a store made for it.
    Hooks().writeDefaultGraphStyles = [](std::string_view table, std::string_view file) {
        CVCRData store;
        store.SetDatabaseName(Variant(file));
        store.SetTable(Variant(table));
        return store.SetDefaultGraphStyles2();
    };
}

}  // namespace terva

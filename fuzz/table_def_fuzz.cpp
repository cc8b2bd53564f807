// Reads arbitrary bytes as a table definition (.DEF) file and brings a table
// of a fresh database to it: a bad definition must fail with the runtime's
// error, and one that reads must build its table or fail the same way,
// never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/kernel/errors.h"
#include "platform/db/connection.h"
#include "platform/db/table_def.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    terva::db::TableDef def;
    try {
        def = terva::db::ParseTableDef(text);
    } catch (const terva::VbError&) {
        return 0;
    }
    // Definitions name their fields, so a few are enough to reach every path.
    if (def.fields.size() + def.indexes.size() + def.deletes.size() > 64) return 0;
    try {
        auto db = terva::db::Connection::Open("FUZZ.MDB", ":memory:", true);
        db->Exec("CREATE TABLE T (ID INTEGER, NAME TEXT, N DOUBLE)");
        db->Exec("INSERT INTO T VALUES (1, 'a', 2.5)");
        (void)terva::db::ApplyTableDef(*db, "T", def);
        // Brought to the definition, a second pass has nothing left to do.
        if (!terva::db::ApplyTableDef(*db, "T", def).empty()) __builtin_trap();
        (void)terva::db::ApplyTableDef(*db, "NEWTABLE", def);
    } catch (const terva::VbError&) {
    }
    return 0;
}

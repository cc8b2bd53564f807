// Conditions and orders of batches come from report definitions and export
// windows and go into SQL as they stand. Any text must be judged without a
// crash, and a condition that is let through must make one statement that
// only reads and ends within a small budget of the engine's steps (no
// sub-select can make it run on); an order that is let through holds only
// names.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/kernel/errors.h"
#include "platform/db/jet_functions.h"
#include "platform/db/jet_sql.h"
#include "seasons/batch_loop.h"

namespace {

sqlite3* Db() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d,
                     "CREATE TABLE SITES (SITE INTEGER, NAME TEXT, FARM INTEGER, SELECTED INTEGER);"
                     "INSERT INTO SITES VALUES (1, 'North', 8, 1), (2, 'South', 9, 0), (3, NULL, NULL, NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_limit(d, SQLITE_LIMIT_LENGTH, 1 << 20);
        terva::db::RegisterJetFunctions(d);
        return d;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;
    std::string reason;
    if (terva::IsReadOnlyCondition(text, reason)) {
        try {
            const std::string sql = terva::db::JetToSqlite("SELECT SITE FROM SITES WHERE (" + text + ")").sql;
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(Db(), sql.c_str(), -1, &st, &tail) == SQLITE_OK && st != nullptr) {
                if (!sqlite3_stmt_readonly(st)) std::abort();
                for (; tail != nullptr && *tail != '\0'; ++tail) {
                    if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n') std::abort();
                }
                // Three rows, one expression each: a few thousand steps at most.
                long calls = 0;
                sqlite3_progress_handler(
                    Db(), 1000, [](void* n) { return ++*static_cast<long*>(n) > 100 ? 1 : 0; }, &calls);
                while (sqlite3_step(st) == SQLITE_ROW) {
                }
                sqlite3_progress_handler(Db(), 0, nullptr, nullptr);
                if (calls > 100) std::abort();
            }
            sqlite3_finalize(st);
        } catch (const terva::VbError&) {
        }
    }
    if (terva::IsOrderList(text) && text.find_first_of(";'\"()") != std::string::npos) std::abort();
    return 0;
}

// A site's readings store on a 5,000-column season (16 depths, 16 keydata
// items): the load into the store and the save with every column changed,
// each beside the plainest sqlite3 C API code doing the same reads and writes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace {

// A column of the store is one reading, a record in table R1, so this is also the row count the
// checks below expect.
constexpr int kColumns = 5000;

// Builds the season file once and hands the same site to every benchmark here. The save benchmarks
// change its serial numbers but not its number of rows, so the loads hold in any order of running.
terva::bench::BenchSite& Season() {
    static terva::bench::BenchSite site = [] {
        terva::bench::BenchSite s;
        const std::string folder = terva::bench::FreshFolder();
        terva::StartProgram(folder);
        s.file = std::string(folder) + "/SEASON.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(s.file, db)) std::abort();
        if (!terva::CheckTableAndDatabase("R1", "READINGS.DEF", s.file)) std::abort();
        // One transaction around the 5,000 inserts, so that they are not each committed to disk on
        // their own.
        terva::db::Transaction tx(*db);
        std::string cols = "TYPE, SELECTED, [DATE], COMMENT3, SN, RZ1, RZ2, RZ3, DEFICIT, PDWU, EDWU";
        for (int i = 1; i <= 16; ++i) cols += ", R" + std::to_string(i) + ", K" + std::to_string(i);
        for (int c = 0; c < kColumns; ++c) {
            // Every seventh record has type 2 and the rest type 1. All are above zero, so both
            // "TYPE > 0" and "TYPE >= 0" find the full 5,000.
            std::string values = std::to_string(c % 7 == 0 ? 2 : 1) + ", 0, " + std::to_string(40000 + c) +
                                 ", 'reading " + std::to_string(c) + "', 1234, 10.5, 20.5, 30.5, 4.5, 2.5, 3.5";
            // The values must follow the order of cols, an R and a K in turn. Record 3 at depth 2
            // gets 100 + 3 + 2 with ".5" appended, 105.5, and key 2.
            for (int i = 1; i <= 16; ++i)
                values += ", " + std::to_string(100 + c % 50 + i) + ".5, " + std::to_string(i);
            db->RunAction("INSERT INTO R1 (" + cols + ") VALUES (" + values + ")");
        }
        tx.Commit();
        std::string depths, keys;
        for (int i = 1; i <= 16; ++i) {
            // Each entry ends with a tilde, the last one too: "10~20~" and so on to "160~".
            depths += std::to_string(i * 10) + "~";
            keys += "K" + std::to_string(i) + "~";
        }
        s.fields = {{"DEPTHS", depths}, {"KEYS", keys}, {"ZONES", "0-70~25-70~0-130"}};
        return s;
    }();
    return site;
}

void BM_StoreLoad(benchmark::State& state) {
    terva::bench::BenchSite& site = Season();
    terva::CVCRData store;
    store.SetParentSites(&site);
    for (auto _ : state) {
        // Marks the store as not loaded, so that each round reads the table again instead of
        // finding the last round's data in place.
        store.SetLoaded(false);
        if (!store.RefreshReadings(0) || store.RecordCount() != kColumns) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);

// A stored value as the plain floors hold it: a number, or a text kept
// beside the numbers.
struct Value {
    int type = SQLITE_NULL;
    // For a text this is its index in Rows::texts; for any other value but null it is the number
    // itself.
    double number = 0;
};

// The store's query, the rows it reads (a flat table, row after row) and
// their columns' names.
struct Rows {
    std::vector<std::string> names;
    // Cell c of row n lies at n * names.size() + c, so every row must add exactly one cell for
    // each column, nulls included.
    std::vector<Value> cells;
    std::vector<std::string> texts;
    std::size_t count = 0;
};

Rows ReadRows(sqlite3* db, const std::string& sql) {
    Rows r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    for (int c = 0; c < columns; ++c) r.names.emplace_back(sqlite3_column_name(st, c));
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // The type is asked for before the value, because SQLite leaves it undefined once a
            // read has converted the value.
            Value v{sqlite3_column_type(st, c), 0};
            if (v.type == SQLITE_TEXT) {
                // The index is the size before the text is added, so the first text gets 0.
                v.number = static_cast<double>(r.texts.size());
                r.texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            } else if (v.type != SQLITE_NULL) {
                v.number = sqlite3_column_double(st, c);
            }
            r.cells.push_back(v);
        }
        ++r.count;
    }
    sqlite3_finalize(st);
    return r;
}

// Builds the SELECT from the store's own field list, asked for after a load, so that the floors
// read the same fields as the store does.
std::string StoreQuery(terva::bench::BenchSite& site, const char* where) {
    terva::CVCRData store;
    store.SetParentSites(&site);
    store.RefreshReadings(0);
    return "SELECT " + store.FieldList() + " FROM [R1] WHERE " + where;
}

// Floor: the same query through the sqlite3 C API, every value kept in a
// plain table of rows.
void BM_PlainRecordsetRead(benchmark::State& state) {
    terva::bench::BenchSite& site = Season();
    const std::string sql = StoreQuery(site, "TYPE > 0 ORDER BY DATE");
    sqlite3* db = nullptr;
    // Opened once, outside the loop: the timed part is preparing the query, stepping through it
    // and copying the values.
    sqlite3_open_v2(site.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        const Rows r = ReadRows(db, sql);
        if (r.count != kColumns) state.SkipWithError("wrong rows");
        benchmark::DoNotOptimize(r.cells.data());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PlainRecordsetRead)->Unit(benchmark::kMillisecond);

void BM_StoreSaveAllDirty(benchmark::State& state) {
    terva::bench::BenchSite& site = Season();
    terva::CVCRData store;
    store.SetParentSites(&site);
    store.RefreshReadings(0);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // The round number differs from what the last round stored, so each cell really changes.
        // Columns count from 1, and the filling is kept out of the timing.
        for (long c = 1; c <= store.RecordCount(); ++c) store.SetCell(store.SNRow(), c, terva::Variant(round));
        state.ResumeTiming();
        if (!store.SaveReadings()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_StoreSaveAllDirty)->Unit(benchmark::kMillisecond);

// Floor: every record's fields, held in memory, written back by one prepared
// UPDATE a record in one transaction, the serial number changed.
void BM_PlainRecordsetWrite(benchmark::State& state) {
    terva::bench::BenchSite& site = Season();
    sqlite3* db = nullptr;
    sqlite3_open_v2(site.file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The rows are read once and kept in memory, so the timed loop does nothing but write.
    Rows r = ReadRows(db, StoreQuery(site, "TYPE >= 0"));
    // The stored column of each field: "SELECTED AS RSELECTED" writes SELECTED.
    std::vector<std::string> columns;
    {
        terva::CVCRData store;
        store.SetParentSites(&site);
        store.RefreshReadings(0);
        std::stringstream list(store.FieldList());
        for (std::string field; std::getline(list, field, ',');) {
            // The upper-case copy serves only to find " AS " in any case. It has the same length,
            // so the position found fits the original, and a field without an alias is kept whole.
            std::string upper = field;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            field = field.substr(0, upper.find(" AS "));
            // Spaces and brackets go, so " [DATE]" becomes "DATE"; the brackets are put back when
            // the UPDATE is built.
            std::erase_if(field, [](char c) { return c == ' ' || c == '[' || c == ']'; });
            columns.push_back(field);
        }
    }
    std::size_t id = 0, sn = 0;
    std::string sql = "UPDATE [R1] SET ";
    for (std::size_t c = 0, set = 0; c < r.names.size() && c < columns.size(); ++c) {
        if (r.names[c] == "ID") {
            // The key is left out of the SET list and appears only in the WHERE clause.
            id = c;
            continue;
        }
        if (r.names[c] == "SN") sn = c;
        // Parameters are numbered by column, so field 4 is ?5 even when ID was skipped before it,
        // and the binding loop needs no second index. The separate set counter places the commas.
        sql += (set++ ? ", [" : "[") + columns[c] + "]=?" + std::to_string(c + 1);
    }
    sql += " WHERE ID=?" + std::to_string(id + 1);
    sqlite3_stmt* st = nullptr;
    // Both indexes start at 0, so the names are checked again here in case ID or SN was not among
    // the fields.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK || r.names[id] != "ID" ||
        r.names[sn] != "SN") {
        state.SkipWithError((std::string("cannot prepare the update: ") + sqlite3_errmsg(db) + ": " + sql).c_str());
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        long written = 0;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const std::size_t width = r.names.size();
        for (std::size_t row = 0; row < r.count; ++row) {
            Value* cells = r.cells.data() + row * width;
            cells[sn] = Value{SQLITE_INTEGER, static_cast<double>(round)};
            for (std::size_t c = 0; c < width; ++c) {
                const int at = static_cast<int>(c) + 1;
                const Value& v = cells[c];
                if (v.type == SQLITE_TEXT) {
                    const std::string& text = r.texts[static_cast<std::size_t>(v.number)];
                    // SQLITE_STATIC spares a copy: the texts belong to r, which is not changed
                    // while the statement runs.
                    sqlite3_bind_text(st, at, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
                } else if (v.type == SQLITE_NULL) {
                    sqlite3_bind_null(st, at);
                } else {
                    // Whole numbers go as doubles too, the ID included. SQLite compares numbers by
                    // value, so ID = 5.0 still finds record 5.
                    sqlite3_bind_double(st, at, v.number);
                }
            }
            // An update by ID should change one row, so the sum reaches 5,000 only if each record
            // was found.
            if (sqlite3_step(st) == SQLITE_DONE) written += sqlite3_changes(db);
            // A statement that has been stepped must be reset before its parameters can be bound
            // again.
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (written != kColumns) state.SkipWithError("not every record written");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_PlainRecordsetWrite)->Unit(benchmark::kMillisecond);

}  // namespace

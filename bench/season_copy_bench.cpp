// A new season from an earlier one: 300 sites, each with a readings table of
// 500 records, copied into an empty datafile with every record, and the
// dates of 300 sites moved into a new season. Each beside the plainest code
// doing the same on the sqlite3 C API: ATTACH and INSERT ... SELECT.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program_objects.h"
#include "base/vb/vb_date.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "seasons/season_copy.h"

namespace {

// With 500 records each, one full copy moves 300 * 500 = 150,000 readings rows.
constexpr int kSites = 300;
constexpr int kRecords = 500;

using terva::bench::SeasonTables;

// The static is set on the first call only, so the program is started once and later calls return
// the same folder. The trailing slash lets callers append a bare file name.
std::string Folder() {
    static const std::string folder = [] {
        const std::string name = terva::bench::FreshFolder();
        terva::StartProgram(name);
        return std::string(name) + "/";
    }();
    return folder;
}

// A failed statement ends the whole run, so no timing is reported for work that was not done.
void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        std::abort();
    }
}

// The source season: its sites and their readings tables.
const std::string& Source() {
    // Built once, by whichever benchmark asks first, and shared by the rest. Callers must treat
    // the file as read-only and make the first call outside timed code.
    static const std::string file = [] {
        const std::string f = Folder() + "SOURCE.MDB";
        SeasonTables(f);
        terva::Database db;
        if (!terva::OpenDatabase(f, db)) std::abort();
        // The recursive query counts i from 1 to 300. Site i names table 'R' || i in [FROM], and
        // the loop below creates that table.
        db->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
                 ") INSERT INTO SITES (SITE, NAME, FARM, [FROM], SEASONSTART, DATE1, TGRAPH) SELECT i, 'Site ' || i, "
                 "1, 'R' || i, 44450, 44600, '0~1~2~1 Oct 2021~1 Mar 2022' FROM n");
        for (int s = 1; s <= kSites; ++s) {
            const std::string table = "R" + std::to_string(s);
            if (!terva::CreateReadingsTable(table, f, false)) std::abort();
            // Records 1 to 4 get TYPE -1 to -4 and the others 0. Record 3, for example, is TYPE
            // -3, date 44453, R1 3, R2 6, RZ1 9.
            db->Exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRecords) +
                ") INSERT INTO " + table +
                " (TYPE, [DATE], R1, R2, RZ1) SELECT CASE WHEN i < 5 THEN -i ELSE 0 END, 44450 + i, i, i * 2, i * 3 FROM n");
        }
        terva::CloseAllDatabases();
        return f;
    }();
    return file;
}

// An empty destination datafile, made outside the timing.
std::string FreshDestination(benchmark::State& state) {
    state.PauseTiming();
    // The previous iteration may have left the old file open, so databases are closed before it is
    // removed.
    terva::CloseAllDatabases();
    const std::string f = Folder() + "DEST.MDB";
    // On the first pass there is no file yet; remove then returns false without throwing.
    std::filesystem::remove(f);
    SeasonTables(f);
    terva::CloseAllDatabases();
    state.ResumeTiming();
    return f;
}

void BM_CopySeasonSites(benchmark::State& state) {
    // Fetched before the loop, so building the source is not timed.
    const std::string& source = Source();
    for (auto _ : state) {
        const std::string dst = FreshDestination(state);
        terva::SiteCopyOptions options{source, dst, terva::kCopyAll, terva::DateSerial(2026, 9, 1), 4};
        const terva::SiteCopyResult r = terva::CopySeasonSites(options, {});
        // A partial copy would look fast, so any count other than 300 marks the run as failed.
        if (r.copied != kSites) state.SkipWithError("copy failed");
    }
    state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_CopySeasonSites)->Unit(benchmark::kMillisecond);

void BM_CopySeasonSitesFloor(benchmark::State& state) {
    const std::string& source = Source();
    for (auto _ : state) {
        const std::string dst = FreshDestination(state);
        sqlite3* db = nullptr;
        sqlite3_open_v2(dst.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        Exec(db, "ATTACH DATABASE '" + source + "' AS src");
        // One transaction spans all 601 statements (1 + 2 * 300); otherwise each would commit on
        // its own.
        Exec(db, "BEGIN");
        // SELECT * matches columns by position, which works because SeasonTables makes both SITES
        // tables.
        Exec(db, "INSERT INTO SITES SELECT * FROM src.SITES");
        for (int s = 1; s <= kSites; ++s) {
            const std::string table = "R" + std::to_string(s);
            // WHERE 0 selects no rows, so this takes the column names only; indexes, keys and
            // defaults are not carried over.
            Exec(db, "CREATE TABLE " + table + " AS SELECT * FROM src." + table + " WHERE 0");
            Exec(db, "INSERT INTO " + table + " SELECT * FROM src." + table);
        }
        Exec(db, "COMMIT");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_CopySeasonSitesFloor)->Unit(benchmark::kMillisecond);

// A copy of the source's sites table to adjust, made outside the timing.
std::string FreshSites(benchmark::State& state) {
    state.PauseTiming();
    terva::CloseAllDatabases();
    const std::string f = Folder() + "ADJUST.MDB";
    std::filesystem::remove(f);
    SeasonTables(f);
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // If Source() has not run yet, it builds its file here, while the timer is paused.
    Exec(db, "ATTACH DATABASE '" + Source() + "' AS src");
    Exec(db, "INSERT INTO SITES SELECT * FROM src.SITES");
    sqlite3_close(db);
    state.ResumeTiming();
    return f;
}

void BM_AdjustSeasonSiteDates(benchmark::State& state) {
    for (auto _ : state) {
        // Each pass needs a fresh file, or it would start from dates already moved.
        const std::string f = FreshSites(state);
        if (terva::AdjustSeasonSiteDates(f, terva::DateSerial(2026, 9, 1), {}) != kSites)
            state.SkipWithError("adjust failed");
    }
    state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_AdjustSeasonSiteDates)->Unit(benchmark::kMillisecond);

// The same dates moved by a year in SQL: no day-and-month rule, no time graph.
void BM_AdjustSeasonSiteDatesFloor(benchmark::State& state) {
    for (auto _ : state) {
        const std::string f = FreshSites(state);
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        Exec(db, "BEGIN");
        // Every row shifts by the same amount: 44450 becomes 46276. Appending '' leaves the TGRAPH
        // text as it was but still assigns the column.
        Exec(db, "UPDATE SITES SET SEASONSTART = SEASONSTART + 1826, DATE1 = DATE1 + 1826, TGRAPH = TGRAPH || ''");
        Exec(db, "COMMIT");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_AdjustSeasonSiteDatesFloor)->Unit(benchmark::kMillisecond);

}  // namespace

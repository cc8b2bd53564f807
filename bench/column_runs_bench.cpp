// The column dialogs' work over many sites, each beside the plainest code
// doing the same statements through the sqlite3 C API, one site after
// another: deleting every reading on or after a date over 10 seasons x 300
// sites x 50 readings, merging 40 tube records in each of 300 sites, and
// inserting 10 columns into 300 sites. The program's runs also reload,
// update and save each site's readings, which the floors do not.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "seasons/seasons.h"
#include "windows/readings/column_work.h"

namespace {

// Every benchmark works on one fixture that Files() builds on first use: an all-seasons file, ten
// season files and a readings table per site. The work removes, merges or adds rows, so Seed
// rewrites the readings with the clock paused before a timed pass. The program's side then goes
// through RunBatch, which steps the season register from site to site and counts the sites
// visited. The plain side goes through PlainPerSite, which opens the same files by path. Paired
// benchmarks must seed the same rows, or their times cannot be compared.
constexpr int kSeasons = 10;
constexpr int kSites = 300;
constexpr int kReadings = 50;
constexpr int kTubes = 40;
constexpr double kFirstDay = 45000;

using terva::bench::SeasonTables;
using terva::bench::Table;

// folder ends in "/", so file names are appended to it directly. files is in season order from
// index 0: files[2] is S3.MDB, the season with ID 3.
struct Fixture {
    std::string folder;
    std::string all;
    std::vector<std::string> files;
};

terva::Database Open(const std::string& file) {
    terva::Database db;
    if (!terva::OpenDatabase(file, db)) std::abort();
    return db;
}

// The static holds one fixture for the whole run, so the 3000 readings tables are made once, and
// outside the timed loops because each benchmark calls this first.
const Fixture& Files() {
    static Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        f.all = f.folder + "ALLSEAS.MDB";
        Open(f.all)->Exec("INSERT INTO FARMS (ID, FarmName) VALUES (1, 'Farm')");
        for (int s = 1; s <= kSeasons; ++s) {
            const std::string name = "S" + std::to_string(s) + ".MDB";
            // Season 3 becomes ID 3, number '2003', name 'Season 3' and file 'S3.MDB'. The name
            // has no folder, while f.files keeps the full path.
            Open(f.all)->RunAction("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (" +
                                   std::to_string(s) + ", '" + std::to_string(2000 + s) + "', 'Season " +
                                   std::to_string(s) + "', '" + name + "')");
            const std::string file = f.folder + name;
            SeasonTables(file);
            // The recursive query counts from 1 to kSites. Site 7 gets 'R7' in [FROM], which must
            // match the name of the table made for it in the loop below.
            Open(file)->Exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
                ") INSERT INTO SITES (SITE, NAME, FARM, [FROM], DEPTHS, KEYS, ZONES) SELECT i, 'Site ' || i,"
                " 1, 'R' || i, '20~40~60~', 'RAIN~IRR~', '0-70~25-70~0-130' FROM n");
            for (int site = 1; site <= kSites; ++site)
                Table(file, ("R" + std::to_string(site)).c_str(), "READINGS.DEF");
            f.files.push_back(file);
        }
        terva::Seasons().SetDatabaseName(f.all);
        // The order matters: the seasons are read from the file just named, season 1 is made
        // current, and then its sites are read. A failed step stops the run before anything is
        // timed.
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        return f;
    }();
    return fixture;
}

// Every readings table of the first `seasons` files holds these rows only.
void Seed(const Fixture& f, int seasons, int type, int rows, double step) {
    for (int s = 0; s < seasons; ++s) {
        terva::Database db = Open(f.files[static_cast<std::size_t>(s)]);
        // One transaction per season file, so 300 tables are refilled with a single commit.
        db->Exec("BEGIN");
        for (int site = 1; site <= kSites; ++site) {
            const std::string table = "R" + std::to_string(site);
            // Rows left by an earlier benchmark, such as inserted columns or averaged readings, go
            // first; otherwise they would add to the next one's work.
            db->Exec("DELETE FROM " + table);
            // i runs from 0 to rows - 1. With 50 rows and a step of 1 the dates are 45000 to 45049
            // and R1 is 100 to 149.
            db->Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                     std::to_string(rows) + ") INSERT INTO " + table + " (TYPE, [DATE], R1, R2, R3, K1) SELECT " +
                     std::to_string(type) + ", " + std::to_string(kFirstDay) + " + i * " + std::to_string(step) +
                     ", 100 + i, 200 + i, 300 + i, 2 FROM n");
        }
        db->Exec("COMMIT");
    }
}

// The program's run: the batch over the seasons and sites with the work at each.
template <class Work>
long RunBatch(std::int16_t whichSeasons, Work&& work) {
    terva::CSeasons& seasons = terva::Seasons();
    // The season and site must be found before the batch is created. Callers pass 0 to cover the
    // ten seasons and 2 for the current one alone, and check the returned count against that.
    if (!seasons.FindYS(1, 1, 0) || !seasons.BigLoopCreate(whichSeasons, 0, 0, false)) std::abort();
    long sites = 0;
    // The work runs before the first move, so a batch that was created starts on its first site
    // and the count is at least 1.
    do {
        work();
        ++sites;
    } while (seasons.BigLoopMoveNext());
    seasons.BigLoopEnd();
    return sites;
}

// The floor: the statements, site after site, in one transaction each.
template <class Statements>
void PlainPerSite(const Fixture& f, int seasons, Statements&& statements) {
    for (int s = 0; s < seasons; ++s) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.files[static_cast<std::size_t>(s)].c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        for (int site = 1; site <= kSites; ++site) {
            // The statements of one site share a commit, so a season costs 300 commits however
            // many rows change at a site.
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            statements(db, "R" + std::to_string(site));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
}

void BM_DeleteAllByDate(benchmark::State& state) {
    const Fixture& f = Files();
    terva::DeleteChoice choice;
    choice.which = terva::DeleteWhich::All;
    choice.dates = terva::DeleteDates::OnOrAfter;
    // kReadings / 2 is 25, so the bound is 45025. Of the seeded dates 45000 to 45049, the 25 from
    // 45025 on are to go. The plain run uses the same bound.
    choice.second = kFirstDay + kReadings / 2;
    for (auto _ : state) {
        state.PauseTiming();
        Seed(f, kSeasons, 1, kReadings, 1);
        state.ResumeTiming();
        const long sites = RunBatch(0, [&] { terva::DeleteReadings(terva::Seasons(), choice); });
        // A batch that ended early would look fast, so anything but 10 x 300 = 3000 sites is
        // reported as an error.
        if (sites != kSeasons * kSites) state.SkipWithError("short run");
    }
}
// A single iteration is fixed, as one pass already covers 3000 sites and another would need the
// readings seeded again.
BENCHMARK(BM_DeleteAllByDate)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainDeleteAllByDate(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        state.PauseTiming();
        Seed(f, kSeasons, 1, kReadings, 1);
        state.ResumeTiming();
        PlainPerSite(f, kSeasons, [](sqlite3* db, const std::string& table) {
            // One statement per record, as the run deletes them.
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(
                db, ("SELECT ID FROM " + table + " WHERE DATE >= " + std::to_string(kFirstDay + kReadings / 2)).c_str(),
                -1, &st, nullptr);
            // The IDs are gathered and the query finalized before the first DELETE, so no rows are
            // removed from a table still being read.
            std::vector<long> ids;
            while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int(st, 0));
            sqlite3_finalize(st);
            for (long id : ids) {
                sqlite3_exec(db, ("DELETE FROM " + table + " WHERE ID = " + std::to_string(id)).c_str(), nullptr,
                             nullptr, nullptr);
            }
        });
    }
}
BENCHMARK(BM_PlainDeleteAllByDate)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AverageTubes(benchmark::State& state) {
    const Fixture& f = Files();
    terva::AverageChoice choice;
    for (auto _ : state) {
        state.PauseTiming();
        // 40 tubes, four to a reading 10 minutes apart, readings a day apart.
        Seed(f, 1, 20, kTubes, 0.25 / 24);
        state.ResumeTiming();
        // Only the first season file was seeded with tubes, and 2 keeps the batch to that season.
        const long sites = RunBatch(2, [&] { terva::AverageReadings(terva::Seasons(), choice); });
        if (sites != kSites) state.SkipWithError("short run");
    }
}
BENCHMARK(BM_AverageTubes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainAverageTubes(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        state.PauseTiming();
        Seed(f, 1, 20, kTubes, 0.25 / 24);
        state.ResumeTiming();
        PlainPerSite(f, 1, [](sqlite3* db, const std::string& table) {
            // Seeded records lie 15 minutes apart, so whole hours since kFirstDay make groups of
            // four, ten to a site. The first four give one reading with R1 = 101.5, K1 = 8 and a
            // date five minutes after the last of them.
            sqlite3_exec(
                db,
                ("INSERT INTO " + table +
                 " (TYPE, [DATE], R1, R2, R3, K1) SELECT 1, MAX([DATE]) + 5.0 / 1440, AVG(R1), AVG(R2), AVG(R3),"
                 " SUM(K1) FROM " +
                 table + " WHERE TYPE = 20 GROUP BY CAST(([DATE] - " + std::to_string(kFirstDay) + ") * 24 AS INTEGER)")
                    .c_str(),
                nullptr, nullptr, nullptr);
            // The merged readings have type 1, so this removes just their sources. It must follow
            // the INSERT, which reads them.
            sqlite3_exec(db, ("DELETE FROM " + table + " WHERE TYPE = 20").c_str(), nullptr, nullptr, nullptr);
        });
    }
}
BENCHMARK(BM_PlainAverageTubes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InsertTenColumns(benchmark::State& state) {
    const Fixture& f = Files();
    terva::InsertChoice choice;
    // Day 45100 lies well past the seeded days 45000 to 45019, so the ten hourly columns meet no
    // existing reading.
    choice.start = kFirstDay + 100;
    choice.interval = 1.0 / 24;
    choice.count = 10;
    for (auto _ : state) {
        state.PauseTiming();
        Seed(f, 1, 1, 20, 1);
        state.ResumeTiming();
        const long sites = RunBatch(2, [&] { terva::InsertColumns(terva::Seasons(), choice); });
        if (sites != kSites) state.SkipWithError("short run");
    }
}
BENCHMARK(BM_InsertTenColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainInsertTenColumns(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        state.PauseTiming();
        Seed(f, 1, 1, 20, 1);
        state.ResumeTiming();
        PlainPerSite(f, 1, [](sqlite3* db, const std::string& table) {
            // Dividing by 24.0 keeps the fraction; with an integer 24 all ten dates would be the
            // same. The second column is written as 45100.041667.
            for (int i = 0; i < 10; ++i) {
                sqlite3_exec(db,
                             ("INSERT INTO " + table + " ([DATE], TYPE, SN) VALUES (" +
                              std::to_string(kFirstDay + 100 + i / 24.0) + ", 1, NULL)")
                                 .c_str(),
                             nullptr, nullptr, nullptr);
            }
        });
    }
}
BENCHMARK(BM_PlainInsertTenColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

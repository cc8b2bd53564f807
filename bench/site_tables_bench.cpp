// Making a season's site tables: 300 new sites added to a season file that
// already holds 2,000 or 20,000 site tables, each site's readings table made
// the way the program makes a new site's (CreateReadingsTable, one call a
// site). Its floor makes the same tables (the same CREATE TABLE and CREATE
// INDEX text, read off one table the program made before the timing) with
// plain SQLite in one transaction, on a copy of the same file. SQLite itself
// grows with the tables already in the file; the program's share above the
// floor is to stay flat per site, which the last two benchmarks measure in
// turns at both sizes, above a floor whose commit is left out of its timing
// and above one that commits each site as the program must.
//
// The files of 2,000 and 20,000 tables are made once, before any timing, by
// plain SQLite; each run starts from a copy of one, already open (a session
// adding sites has its season file open), so a run costs the sites it adds
// and not the 20,000 before them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"

namespace {

// Sites added in a run beside the floor, and in the turns of the share's
// measure, whose difference is small beside SQLite's time at 20,000.
constexpr int kAdded = 300;
constexpr int kAddedInTurns = 500;
constexpr int kSmall = 2000;
constexpr int kLarge = 20000;
// Room for the whole schema of 20,000 site tables (about 200 MB).
constexpr const char* kSchemaInMemory = "PRAGMA cache_size = -400000";

const std::string& Folder() { return terva::bench::QuietProgramFolder(); }

std::string SiteTable(int site) { return "R" + std::to_string(site); }

void Remove(const std::string& file) {
    terva::CloseDatabase(file);
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-journal");
}

// The statements that make one site's table, with its name as "TEMPLATE".
const std::vector<std::string>& TableStatements() {
    static const std::vector<std::string> made = [] {
        const std::string file = Folder() + "TEMPLATE.MDB";
        Remove(file);
        terva::Database made;
        if (!terva::CreateDatabaseFile(file, made) || !terva::CreateReadingsTable("TEMPLATE", file, false))
            std::abort();
        terva::CloseDatabaseDB(made);
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT sql FROM sqlite_master WHERE tbl_name = 'TEMPLATE' AND sql IS NOT NULL ORDER BY type DESC", -1,
            &st, nullptr);
        std::vector<std::string> sql;
        while (sqlite3_step(st) == SQLITE_ROW)
            sql.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (sql.empty()) std::abort();
        return sql;
    }();
    return made;
}

std::string Named(const std::string& sql, const std::string& table) {
    std::string out = sql;
    for (std::size_t at = out.find("TEMPLATE"); at != std::string::npos; at = out.find("TEMPLATE", at + table.size())) {
        out.replace(at, 8, table);
    }
    return out;
}

// One table and its index made by plain SQLite.
void PlainTable(sqlite3* db, const std::string& table) {
    for (const std::string& sql : TableStatements()) {
        if (sqlite3_exec(db, Named(sql, table).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
}

// Sites first..last made by plain SQLite in one transaction.
void PlainTables(sqlite3* db, int first, int last) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int s = first; s <= last; ++s) PlainTable(db, SiteTable(s));
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// A season file holding the sites 1..held, made once.
const std::string& HeldFile(int held) {
    static const std::map<int, std::string> files = [] {
        const std::string small = Folder() + "HELD" + std::to_string(kSmall) + ".MDB";
        const std::string large = Folder() + "HELD" + std::to_string(kLarge) + ".MDB";
        Remove(small);
        Remove(large);
        {
            // The program's own empty season file, its tables made plainly.
            terva::Database made;
            if (!terva::CreateDatabaseFile(large, made)) std::abort();
            terva::CloseDatabaseDB(made);
            terva::CloseDatabase(large);
        }
        sqlite3* db = nullptr;
        if (sqlite3_open(large.c_str(), &db) != SQLITE_OK) std::abort();
        // Made faster with the schema held in memory and nothing synced: a
        // file made only to be copied.
        sqlite3_exec(db, kSchemaInMemory, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
        PlainTables(db, 1, kSmall);
        std::filesystem::copy_file(large, small);
        PlainTables(db, kSmall + 1, kLarge);
        sqlite3_close(db);
        // Two hundred megabytes are not left behind in the shared folder.
        std::atexit([] {
            for (const char* name :
                 {"HELD2000.MDB", "HELD20000.MDB", "SITES.MDB", "PLAIN.MDB", "SITES2000.MDB", "SITES20000.MDB"}) {
                std::error_code ignored;
                std::filesystem::remove(Folder() + name, ignored);
            }
        });
        return std::map<int, std::string>{{kSmall, small}, {kLarge, large}};
    }();
    return files.at(held);
}

// A copy of the file of that many sites to add to, on disk as a season
// file of an earlier session is: the pages of a fresh copy still to be
// written would fall to the first sync of the side that commits, 180 MB
// of them at 20,000 sites.
std::string CopyOf(int held, const std::string& name) {
    const std::string file = Folder() + name;
    Remove(file);
    std::filesystem::copy_file(HeldFile(held), file);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) std::abort();
    ::close(fd);
    return file;
}

// The program's connection to a copy, its schema read, as a session has it.
terva::Database OpenCopy(int held, const std::string& name, std::string& file) {
    file = CopyOf(held, name);
    terva::Database db;
    if (!terva::OpenDatabase(file, db) || !db->IsLocalTable(SiteTable(held))) std::abort();
    return db;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

bool ProgramAdds(int held, const std::string& file) {
    for (int s = held + 1; s <= held + kAdded; ++s) {
        if (!terva::CreateReadingsTable(SiteTable(s), file, false)) return false;
    }
    return true;
}

sqlite3* PlainOpen(int held, const std::string& name) {
    const std::string file = CopyOf(held, name);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    // The schema read, as the program's connection has it.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return db;
}

void BM_CreateSiteTables(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    HeldFile(held);
    for (auto _ : state) {
        state.PauseTiming();
        std::string file;
        terva::Database db = OpenCopy(held, "SITES.MDB", file);
        state.ResumeTiming();
        if (!ProgramAdds(held, file)) state.SkipWithError("a site's table was not made");
        state.PauseTiming();
        terva::CloseDatabaseDB(db);
        Remove(file);
        state.ResumeTiming();
    }
    state.counters["tables"] = kAdded;
}
BENCHMARK(BM_CreateSiteTables)->Arg(kSmall)->Arg(kLarge)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CreateSiteTablesFloor(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    HeldFile(held);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = PlainOpen(held, "PLAIN.MDB");
        state.ResumeTiming();
        PlainTables(db, held + 1, held + kAdded);
        state.PauseTiming();
        sqlite3_close(db);
        Remove(Folder() + "PLAIN.MDB");
        state.ResumeTiming();
    }
    state.counters["tables"] = kAdded;
}
BENCHMARK(BM_CreateSiteTablesFloor)->Arg(kSmall)->Arg(kLarge)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program's share above the floor, per site, at 20,000 sites over the
// same at 2,000 ("growth"). The share is a small part of the time at 20,000
// sites, so the two sides take turns site by site, each timed on the
// process's CPU clock. The floor runs its statements through the program's
// own connection, on tables of their own ("F" and the number), in a
// transaction begun and committed outside its timing: both sides scan the
// same schema in the same memory, which grows by two tables a site. On two
// connections each held its own copy of the schema, and how fast a copy of
// 20,000 tables scans differed from one run to the next by about the share
// itself (the share at 20,000 read 0.1 to 1.8 ms, at 2,000 within 10%).
// The turns change order every site, so each side runs twice in a row: the
// side whose turn follows its own finds its data in the processor's caches,
// the other does not. The share is the mean of the medians of the two
// orders' differences: each side meets the warm turn and the cold one
// alike, and a site the host held up does not move the figure. The two
// sizes take turns too, a site of one and a site of the other, so a host
// busier for a while weighs on both sizes alike. The schema is held in
// memory, so SQLite's own scans of it, the same on both sides, are read
// from memory and not at the speed the host reads its files. The means of
// the differences are counted too.
void ShareGrowth(benchmark::State& state, bool floorCommits) {
    struct Size {
        int held = 0;
        std::string file;
        terva::Database ours;
        terva::bench::Turns turns;
        std::vector<double> shares;
    };
    std::map<int, double> own;
    std::map<int, double> mean;
    for (auto _ : state) {
        Size sizes[2];
        sizes[0].held = kSmall;
        sizes[1].held = kLarge;
        for (Size& size : sizes) {
            size.ours = OpenCopy(size.held, "SITES" + std::to_string(size.held) + ".MDB", size.file);
            size.ours->Exec(kSchemaInMemory);
        }
        for (int added = 1; added <= kAddedInTurns; ++added) {
            for (Size& size : sizes) {
                const int s = size.held + added;
                double program = 0;
                double floor = 0;
                size.turns.Round(
                    [&] {
                        terva::bench::Turns::Time(program, [&] {
                            if (!terva::CreateReadingsTable(SiteTable(s), size.file, false)) {
                                state.SkipWithError("a site's table was not made");
                            }
                        });
                    },
                    [&] {
                        sqlite3* plain = size.ours->Handle();
                        const std::string table = "F" + std::to_string(s);
                        auto begin = [&] { sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr); };
                        auto commit = [&] {
                            if (sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
                        };
                        if (!floorCommits) begin();
                        terva::bench::Turns::Time(floor, [&] {
                            if (floorCommits) begin();
                            PlainTable(plain, table);
                            if (floorCommits) commit();
                        });
                        if (!floorCommits) commit();
                    });
                size.shares.push_back(program - floor);
            }
        }
        for (Size& size : sizes) {
            terva::CloseDatabaseDB(size.ours);
            Remove(size.file);
            double sum = 0;
            for (const double share : size.shares) sum += share;
            mean[size.held] = sum * 1000.0 / static_cast<double>(size.shares.size());
            std::vector<double> byOrder[2];
            for (std::size_t i = 0; i < size.shares.size(); ++i) byOrder[i % 2].push_back(size.shares[i]);
            own[size.held] = (Median(byOrder[0]) + Median(byOrder[1])) * 1000.0 / 2;
        }
    }
    state.counters["own_ms_2000"] = own[kSmall];
    state.counters["own_ms_20000"] = own[kLarge];
    state.counters["growth"] = own[kSmall] > 0 ? own[kLarge] / own[kSmall] : 0.0;
    state.counters["mean_ms_2000"] = mean[kSmall];
    state.counters["mean_ms_20000"] = mean[kLarge];
    state.counters["mean_growth"] = mean[kSmall] > 0 ? mean[kLarge] / mean[kSmall] : 0.0;
}

void BM_OwnShareGrowth(benchmark::State& state) { ShareGrowth(state, false); }
BENCHMARK(BM_OwnShareGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same beside a floor that commits each site's transaction in its
// timing, as plain code making a site at a time must: the commit, SQLite's,
// grows with the schema scanned just before it (its caches evicted) and
// lands on both sides here, so what is left is the program's own work.
void BM_OwnShareGrowthSiteCommits(benchmark::State& state) { ShareGrowth(state, true); }
BENCHMARK(BM_OwnShareGrowthSiteCommits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

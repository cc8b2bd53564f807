// Making a season's site tables: a new season file given one readings
// table a site, at 2,000 and 20,000 sites, the way the program makes a new
// site's table (CreateReadingsTable, one call a site). Its floor makes the
// same tables (the same CREATE TABLE and CREATE INDEX text, read off one
// table the program made before the timing) with plain SQLite in one
// transaction. SQLite itself grows with the tables already in the file; the
// program's share above the floor is to stay flat per site.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"

namespace {

const std::string& Folder() { return terva::bench::QuietProgramFolder(); }

std::string SiteTable(int site) { return "R" + std::to_string(site); }

// A file the size's run makes afresh.
std::string FreshFile(const std::string& name) {
    const std::string file = Folder() + name;
    terva::CloseDatabase(file);
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-journal");
    return file;
}

void BM_CreateSiteTables(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = FreshFile("SITES" + std::to_string(sites) + ".MDB");
        terva::Database db;
        if (!terva::CreateDatabaseFile(file, db)) std::abort();
        state.ResumeTiming();
        for (int s = 1; s <= sites; ++s) {
            if (!terva::CreateReadingsTable(SiteTable(s), file, false)) state.SkipWithError("a site's table was not made");
        }
        state.PauseTiming();
        terva::CloseDatabaseDB(db);
        state.ResumeTiming();
    }
    state.counters["tables"] = sites;
}
BENCHMARK(BM_CreateSiteTables)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The statements that make one site's table, with its name as "TEMPLATE".
std::vector<std::string> TableStatements() {
    static const std::vector<std::string> made = [] {
        const std::string file = FreshFile("TEMPLATE.MDB");
        terva::Database made;
        if (!terva::CreateDatabaseFile(file, made) || !terva::CreateReadingsTable("TEMPLATE", file, false)) std::abort();
        terva::CloseDatabaseDB(made);
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE tbl_name = 'TEMPLATE' AND sql IS NOT NULL ORDER BY type DESC", -1,
                           &st, nullptr);
        std::vector<std::string> sql;
        while (sqlite3_step(st) == SQLITE_ROW) sql.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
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

void BM_CreateSiteTablesFloor(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const std::vector<std::string> statements = TableStatements();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = FreshFile("PLAIN" + std::to_string(sites) + ".MDB");
        state.ResumeTiming();
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int s = 1; s <= sites; ++s) {
            const std::string table = SiteTable(s);
            for (const std::string& sql : statements) {
                if (sqlite3_exec(db, Named(sql, table).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.counters["tables"] = sites;
}
BENCHMARK(BM_CreateSiteTablesFloor)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

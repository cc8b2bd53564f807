// Switching seasons and finding sites: 20 seasons of 1,000 sites each. A
// switch makes another season current and refreshes its sites (reopen the
// sites query, keep the current site inside the filter). Measured with the
// structure check at every reopen and with the check once per file, beside
// the plainest code reading the same two queries through the sqlite3 C API.
// 1,000 FindRID on a loaded set are measured keyed (in a season of 1,000
// sites and in one of 10,000) and by a search of the query, as a find of
// "SITE=n" does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "seasons/seasons.h"

namespace {

constexpr int kSeasons = 20;
constexpr int kSites = 1000;
// One more season, not switched to, of many sites.
constexpr int kBigSeason = kSeasons + 1;
constexpr int kBigSites = 10000;

struct Fixture {
    std::string folder;
    std::vector<std::string> files;
};

using terva::bench::SeasonTables;
using terva::bench::Table;

const Fixture& Seasons20() {
    static Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        const std::string all = f.folder + "ALLSEAS.MDB";
        terva::Database db;
        if (!terva::OpenDatabase(all, db)) std::abort();
        for (int farm = 1; farm <= 20; ++farm) {
            db->RunAction("INSERT INTO FARMS (ID, FarmName) VALUES (" + std::to_string(farm) + ", 'Farm " +
                          std::to_string(farm) + "')");
        }
        for (int s = 1; s <= kSeasons + 1; ++s) {
            const std::string name = "S" + std::to_string(s) + ".MDB";
            const int sites = s == kBigSeason ? kBigSites : kSites;
            db->RunAction("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (" + std::to_string(s) +
                          ", '" + std::to_string(2000 + s) + "', 'Season " + std::to_string(s) + "', '" + name + "')");
            const std::string file = f.folder + name;
            SeasonTables(file);
            terva::Database season;
            if (!terva::OpenDatabase(file, season)) std::abort();
            terva::db::Transaction tx(*season);
            for (int site = 1; site <= sites; ++site) {
                season->RunAction("INSERT INTO SITES (SITE, NAME, FARM, DEPTHS, OPTIONS) VALUES (" +
                                  std::to_string(site) + ", 'Site " + std::to_string(site) + "', " +
                                  std::to_string(1 + site % 20) + ", '10~20~30~40~50', 'GGGGGGGGGGGHG')");
            }
            tx.Commit();
            if (s <= kSeasons) f.files.push_back(file);
        }
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().RefreshSites()) std::abort();
        return f;
    }();
    return fixture;
}

void Switch(benchmark::State& state, bool checkEveryReopen) {
    Seasons20();
    terva::CSeasons& seasons = terva::Seasons();
    long season = 1;
    for (auto _ : state) {
        if (checkEveryReopen) seasons.ForgetStructureChecks();
        season = season % kSeasons + 1;
        if (!seasons.FindRID(season) || !seasons.RefreshSites()) {
            state.SkipWithError("switch failed");
            return;
        }
    }
}

void BM_SeasonSwitchCheckEveryReopen(benchmark::State& state) { Switch(state, true); }
BENCHMARK(BM_SeasonSwitchCheckEveryReopen)->Unit(benchmark::kMillisecond);

void BM_SeasonSwitch(benchmark::State& state) { Switch(state, false); }
BENCHMARK(BM_SeasonSwitch)->Unit(benchmark::kMillisecond);

// The floor: the sites query and the filtered site list read row by row.
void BM_SqliteSeasonSwitch(benchmark::State& state) {
    const Fixture& f = Seasons20();
    std::size_t next = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.files[next].c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        next = (next + 1) % f.files.size();
        for (const char* sql :
             {"SELECT * FROM SITES ORDER BY FARM, SITE", "SELECT SITE, FARM, NAME FROM SITES ORDER BY FARM, SITE"}) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            std::vector<std::vector<std::string>> rows;
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int c = 0; c < n; ++c) {
                    const auto* text = sqlite3_column_text(st, c);
                    row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
                }
                rows.push_back(std::move(row));
            }
            sqlite3_finalize(st);
            benchmark::DoNotOptimize(rows);
        }
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SqliteSeasonSwitch)->Unit(benchmark::kMillisecond);

// Makes the season of that many sites current.
void SeasonOf(long sites) {
    Seasons20();
    if (!terva::Seasons().FindRID(sites == kBigSites ? kBigSeason : 1) || !terva::Seasons().RefreshSites())
        std::abort();
}

// 1,000 finds spread over a season of 1,000 or 10,000 sites: a find should
// not cost more in a larger season.
void BM_FindRid(benchmark::State& state) {
    const long count = state.range(0);
    SeasonOf(count);
    terva::CSites& sites = terva::Seasons().Sites();
    for (auto _ : state) {
        for (long i = 0; i < kSites; ++i) {
            if (!sites.FindRID(1 + (i * 7919) % count, false)) state.SkipWithError("not found");
        }
    }
}
BENCHMARK(BM_FindRid)->Arg(kSites)->Arg(kBigSites)->Unit(benchmark::kMillisecond);

// The floor: the same finds in a hash of the 10,000 sites' rows, made beforehand.
void BM_FindRidFloor(benchmark::State& state) {
    std::unordered_map<long, std::size_t> rows;
    for (long site = 1; site <= kBigSites; ++site) rows.emplace(site, rows.size());
    for (auto _ : state) {
        std::size_t found = 0;
        for (long i = 0; i < kSites; ++i) {
            const auto it = rows.find(1 + (i * 7919) % kBigSites);
            if (it == rows.end()) {
                state.SkipWithError("not found");
                break;
            }
            found += it->second;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindRidFloor)->Unit(benchmark::kMillisecond);

void BM_FindFirst1000(benchmark::State& state) {
    SeasonOf(kSites);
    terva::RecordsetPtr rs = terva::Seasons().Sites().Recordset();
    for (auto _ : state) {
        for (long site = 1; site <= kSites; ++site) {
            rs->FindFirst("SITE=" + std::to_string(site));
            if (rs->NoMatch()) state.SkipWithError("not found");
        }
    }
}
BENCHMARK(BM_FindFirst1000)->Unit(benchmark::kMillisecond);

}  // namespace

// The sites window over a season of 500 sites on 60 farms, in a layout of 15
// columns with a gauge and a check box, each beside the plainest code doing
// the same work: a full refresh of the grid (floor: the same query through
// the sqlite3 C API straight into a plain table of texts), and an arrow walk
// over every row with four windows following (floor: each site found, saved
// as the current one by a plain UPDATE and four plain calls).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "db/quillon.h"
#include "layouts/screens.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "windows/sites/sites_fakes.h"
#include "windows/sites/sites_window.h"

namespace {

constexpr int kSites = 500;
constexpr int kFarms = 60;

struct Fixture {
    std::string folder, season, sql;
};

void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

const Fixture& Files() {
    static Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        const std::string all = f.folder + "ALLSEAS.MDB";
        terva::bench::OpenOrStop(all)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kFarms) +
            ") INSERT INTO FARMS (ID, FarmName, FarmNumber) SELECT i, 'Farm ' || i, i FROM n");
        terva::bench::OpenOrStop(all)->Exec(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, 2001, 'Season 1', 'S1.MDB')");
        f.season = f.folder + "S1.MDB";
        terva::bench::SeasonTables(f.season);
        terva::bench::OpenOrStop(f.season)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
            ") INSERT INTO SITES (SITE, NAME, FARM, [FROM], CRNTAMT, FULL, REFILL, UPPERAMT, SELECTED) SELECT i, "
            "'Site ' || i, 1 + i % " +
            std::to_string(kFarms) + ", 'R' || i, 100 + i % 150, 240, 120, 228, i % 2 FROM n");
        std::filesystem::create_directories(f.folder + "Reports");
        Write(f.folder + "OPCODES2.TXT",
              "Code,Name,GraphReports,Reports,Layouts\r\n20,VariableText,1,1,1\r\n21,Text,1,1,1\r\n22,Value,1,1,1\r\n"
              "36,Gauge,1,1,1\r\n39,CheckBox,0,0,1\r\n");
        std::string layout = " 1 ,0,REPORTTITLE,SitesFull, 0 \r\n 1 ,0,OPTIONS, 1 , 1 \r\n";
        const char* columns[] = {"Text,FARMNAME",     "Text,NAME",  "Value,CRNTAMT", "Gauge,CRNTAMT",
                                 "CheckBox,SELECTED", "Value,FULL", "Value,REFILL",  "Value,UPPERAMT",
                                 "Text,FROM",         "Value,SITE", "Value,FARM",    "Value,CRNTAMT",
                                 "Text,NAME",         "Value,FULL", "Value,REFILL"};
        for (int i = 0; i < 15; ++i) {
            layout += " 1 ," + std::to_string(i + 1) + "," + columns[i] + ", 2 ,AMT,Right,GGGGHGGGGGGGGGGGGGGG,C" +
                      std::to_string(i + 1) + "\r\n";
        }
        Write(f.folder + "Reports/sites.spt", layout);
        terva::LoadAlignCodes();
        terva::LoadFormatCodes();
        terva::InitialiseUnits();
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites())
            std::abort();
        return f;
    }();
    return fixture;
}

struct Window {
    terva::test::FakeSitesView view;
    terva::test::FakeSitesGrid grid;
    terva::SitesWindowLogic logic{view, grid};
    Window() {
        grid.onRowColChange = [this] { logic.RowColChange(); };
        logic.Load();
        logic.Activate();
    }
};

void BM_SitesRefreshGrid500x15(benchmark::State& state) {
    Files();
    Window window;
    if (window.grid.rows != kSites + 1) state.SkipWithError("wrong row count");
    for (auto _ : state) {
        // The fake pictures log every call and read their log back at each
        // picture taken: each refresh starts from an empty log, as the
        // program's own pictures keep no history.
        state.PauseTiming();
        for (auto& picture : window.view.pictures) picture.ClearLog();
        state.ResumeTiming();
        window.logic.MyRefresh("bench");
        benchmark::DoNotOptimize(window.grid.cells.data());
    }
}
BENCHMARK(BM_SitesRefreshGrid500x15)->Unit(benchmark::kMillisecond);

void BM_SqliteSitesQueryIntoPlainTable(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, ("ATTACH '" + f.folder + "ALLSEAS.MDB' AS a;").c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        std::vector<std::string> cells;
        cells.reserve(static_cast<std::size_t>(kSites) * 15);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT a.FARMS.FarmName, SITES.NAME, SITES.CRNTAMT, SITES.CRNTAMT, SITES.SELECTED, "
                           "SITES.FULL, SITES.REFILL, SITES.UPPERAMT, SITES.[FROM], SITES.SITE, SITES.FARM, "
                           "SITES.CRNTAMT, SITES.NAME, SITES.FULL, SITES.REFILL FROM SITES LEFT JOIN a.FARMS ON "
                           "SITES.FARM = a.FARMS.ID ORDER BY SITES.FARM, SITES.SITE",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 15; ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                cells.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(st);
        if (cells.size() != static_cast<std::size_t>(kSites) * 15) state.SkipWithError("wrong cell count");
        benchmark::DoNotOptimize(cells.data());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteSitesQueryIntoPlainTable)->Unit(benchmark::kMillisecond);

// Each arrow move finds the site, saves it as the season's current site (a
// write of its own to the seasons file) and lets the four windows follow.
void BM_SitesArrowWalk500With4Windows(benchmark::State& state) {
    const Fixture& f = Files();
    Window window;
    long followed = 0;
    for (const char* name : {"SEASONS", "READINGS", "GRAPHS", "COMMENTS"}) {
        terva::Seasons().Windows().Register(name, [&followed](const std::string&) {
            ++followed;
            return true;
        });
    }
    for (auto _ : state) {
        // The walk starts off the first row, so every row is a move.
        state.PauseTiming();
        window.grid.SetCurrentCell(kSites, 1);
        followed = 0;
        state.ResumeTiming();
        for (int r = 1; r <= kSites; ++r) window.grid.SetCurrentCell(r, 1);
        if (followed != 4 * kSites) state.SkipWithError("the windows did not follow every move");
    }
    for (const char* name : {"SEASONS", "READINGS", "GRAPHS", "COMMENTS"}) terva::Seasons().Windows().Unregister(name);
    if (terva::DCount(f.folder + "ALLSEAS.MDB", "ID", "YEARS",
                      "ID = 1 AND CurrentSite = " + std::to_string(window.logic.Rows()[kSites].SiteID)) != 1)
        state.SkipWithError("the last site was not saved as the current one");
    state.counters["follows_per_walk"] = static_cast<double>(followed);
}
BENCHMARK(BM_SitesArrowWalk500With4Windows)->Unit(benchmark::kMillisecond);

// The same walk by the plainest code: each site found in a hash, saved as
// the current one by an UPDATE committed on its own, as the seasons file is written (its
// synchronous level and journal), and four plain calls for the windows.
void BM_SitesWalkFloor(benchmark::State& state) {
    const Fixture& f = Files();
    Window window;
    sqlite3* db = nullptr;
    sqlite3_open_v2((f.folder + "ALLSEAS.MDB").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_stmt* save = nullptr;
    sqlite3_prepare_v2(db, "UPDATE YEARS SET CurrentSite = ?1 WHERE ID = 1", -1, &save, nullptr);
    std::vector<std::function<bool(const std::string&)>> windows;
    long followed = 0;
    for (int i = 0; i < 4; ++i)
        windows.emplace_back([&followed](const std::string&) {
            ++followed;
            return true;
        });
    const std::string caller = "SITES";
    // The rows' sites and a plain index of the sites, made beforehand.
    std::vector<long> rows;
    std::unordered_map<long, std::size_t> index;
    for (int r = 1; r <= kSites; ++r) {
        rows.push_back(window.logic.Rows()[static_cast<std::size_t>(r)].SiteID);
        index.emplace(rows.back(), index.size());
    }
    long saved = 0;
    for (auto _ : state) {
        followed = 0;
        saved = 0;
        for (const long site : rows) {
            if (index.find(site) == index.end()) state.SkipWithError("site not found");
            sqlite3_bind_int64(save, 1, site);
            if (sqlite3_step(save) == SQLITE_DONE) saved += sqlite3_changes(db);
            sqlite3_reset(save);
            for (const auto& follow : windows) follow(caller);
        }
        if (followed != 4 * kSites || saved != kSites) state.SkipWithError("not every move saved and followed");
    }
    sqlite3_finalize(save);
    sqlite3_close(db);
    state.counters["follows_per_walk"] = static_cast<double>(followed);
}
BENCHMARK(BM_SitesWalkFloor)->Unit(benchmark::kMillisecond);

}  // namespace

// The main window's menus, each beside the plainest code doing the same
// work: configuring the whole menu with 100 report files in the reports
// folder (floor: listing the folder), and opening the Sites menu on a season
// of 500 sites on 60 farms (floor: the same farm, group and crop queries
// through the sqlite3 C API). Goal: 30 ms each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "windows/main_window.h"
#include "windows/main_window_fakes.h"
#include "windows/menu_tree.h"

namespace {

// Sites go to farm 1 + i % kFarms, so with 500 sites and 60 farms 20 farms get nine sites and 40
// get eight. Keep kSites at least as large as kFarms: a farm without sites drops out of the inner
// join and the farm count check fails.
constexpr int kSites = 500;
constexpr int kFarms = 60;
constexpr int kReports = 100;

struct Fixture {
    std::string folder, reports, season;
};

// The static is filled by its lambda on the first call, so the databases, settings and report
// files are made once per process and shared by the benchmarks that call this. They must leave the
// data as they found it.
const Fixture& Files() {
    static Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        const std::string all = f.folder + "ALLSEAS.MDB";
        // The recursive part yields i + 1 only while i is below the limit, so n holds 1 to 60 and
        // stops there.
        terva::bench::OpenOrStop(all)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kFarms) +
            ") INSERT INTO FARMS (ID, FarmName) SELECT i, 'Farm ' || i FROM n");
        // This row ties season 1 to S1.MDB, the file that gets its tables and sites just below.
        terva::bench::OpenOrStop(all)->RunAction(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2025', 'Bench', 'S1.MDB')");
        f.season = f.folder + "S1.MDB";
        terva::bench::SeasonTables(f.season);
        // Site 59 gets farm 1 + 59 % 60 = 60 and site 60 wraps to farm 1; crops cycle through 1 to
        // 4. FROM is an SQL keyword, hence the brackets.
        terva::bench::OpenOrStop(f.season)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
            ") INSERT INTO SITES (SITE, NAME, FARM, CropNum, [FROM]) SELECT i, "
            "'Site ' || i, 1 + i % " +
            std::to_string(kFarms) + ", 1 + i % 4, 'R' || i FROM n");
        f.reports = f.folder + "Reports/";
        std::filesystem::create_directories(f.reports);
        // Each temporary stream closes at the end of its statement, so R1001.RPT to R1100.RPT are
        // on disk, one byte each, before the folder is listed.
        for (int i = 1; i <= kReports; ++i) std::ofstream(f.reports + "R" + std::to_string(1000 + i) + ".RPT") << "x";
        terva::SaveLocalSetting("GENERAL", "ReportsFolder", f.reports);
        // The order counts: the register's name first, then the seasons, then the sites. A failure
        // aborts the whole run, as no timing on half-loaded data would mean anything.
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().RefreshSites()) std::abort();
        return f;
    }();
    return fixture;
}

// Members are built in the order declared here, not in the order of the initialiser list. The log
// must precede the view that is handed it, and logic must stay last because it is constructed from
// the four objects above it; it is also destroyed first.
struct Menus {
    Menus()
        : services(terva::MakeProgramServices()),
          state(terva::MakeProgramMenuState()),
          logic(*services, view, menus, *state) {}
    std::vector<std::string> log;
    terva::test::FakeMainMenu menus;
    terva::test::FakeView view{log};
    std::unique_ptr<terva::IMainWindowServices> services;
    std::unique_ptr<terva::IMenuState> state;
    terva::MainWindowLogic logic;
};

// Counts entries that both exist and are visible, so an item that stays in the array but is hidden
// or unloaded is left out.
std::size_t Shown(const terva::test::FakeMenuArray& m) {
    std::size_t n = 0;
    for (const auto& item : m.items) n += item.exists && item.visible ? 1 : 0;
    return n;
}

void BM_ConfigureAllMenus100Reports(benchmark::State& state) {
    // Called for its effect: the program and its settings have to be in place before Menus builds
    // its services.
    Files();
    Menus m;
    for (auto _ : state) {
        m.logic.ConfigureAllMenus();
        // at() throws if the menu array was never made. A count other than 100 marks the run as
        // failed, so a fast but incomplete menu can't pass for a good time.
        if (Shown(m.menus.arrays.at("mnu_ExportOther")) != kReports) state.SkipWithError("wrong report items");
    }
}
BENCHMARK(BM_ConfigureAllMenus100Reports)->Unit(benchmark::kMillisecond);

void BM_ListReportsFolder(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(f.reports)) {
            const std::string name = entry.path().filename().string();
            // The size test keeps size() - 4 from wrapping round on short names, where compare
            // would throw. For R1001.RPT the comparison starts at position 5.
            if (name.size() > 4 &&
                (name.compare(name.size() - 4, 4, ".RPT") == 0 || name.compare(name.size() - 4, 4, ".rpt") == 0)) {
                names.push_back(name);
            }
        }
        if (names.size() != kReports) state.SkipWithError("wrong listing");
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ListReportsFolder)->Unit(benchmark::kMillisecond);

void BM_OpenSitesMenu500Sites(benchmark::State& state) {
    Files();
    Menus m;
    for (auto _ : state) {
        // Each farm has at least eight sites, so the click must leave 60 farm items showing.
        m.logic.TitleClick("MSites");
        if (Shown(m.menus.arrays.at("mnu_WhereFarm")) != kFarms) state.SkipWithError("wrong farm items");
    }
}
BENCHMARK(BM_OpenSitesMenu500Sites)->Unit(benchmark::kMillisecond);

// The rows of a query as texts.
std::size_t Rows(sqlite3* db, const char* sql) {
    // If the prepare fails, st stays null, the loop body never runs and the count is 0, which the
    // caller's farm check turns into a failed run.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::vector<std::string> captions;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // SQLite owns this text only until the next step, so it is copied into the caption at
        // once, with NULL as an empty name. Farm 7, which has sites 6, 66 and so on to 486,
        // becomes "Farm 7 [9]".
        const auto* name = sqlite3_column_text(st, 0);
        captions.push_back(std::string(name ? reinterpret_cast<const char*>(name) : "") + " [" +
                           std::to_string(sqlite3_column_int(st, 2)) + "]");
    }
    sqlite3_finalize(st);
    return captions.size();
}

void BM_SqliteSitesMenuQueries(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The season file is the main database, so SITES needs no prefix; the register, the crops and
    // the local file are reached as a, c and l. Attaching happens once, outside the timed loop.
    const std::string attach = "ATTACH '" + f.folder + "ALLSEAS.MDB' AS a; ATTACH '" + f.folder +
                               "CROPS.MDB' AS c; ATTACH '" + f.folder + "VQLOCAL.MDB' AS l;";
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        const std::size_t farms =
            Rows(db,
                 "SELECT a.FARMS.FarmName, a.FARMS.ID, Count(SITES.SITE) FROM a.FARMS INNER JOIN "
                 "SITES ON a.FARMS.ID = SITES.FARM GROUP BY a.FARMS.FarmName, a.FARMS.ID ORDER BY "
                 "a.FARMS.FarmName, a.FARMS.ID");
        Rows(db,
             "SELECT l.GROUPNAMES.GName, l.GROUPNAMES.ID, Count(SITES.SITE) FROM (l.GROUPITEMS INNER JOIN SITES ON "
             "l.GROUPITEMS.GSITEID = SITES.SITE) INNER JOIN l.GROUPNAMES ON l.GROUPITEMS.GID = l.GROUPNAMES.ID WHERE "
             "l.GROUPITEMS.GSEASONID = 1 GROUP BY l.GROUPNAMES.GName, l.GROUPNAMES.ID");
        Rows(db,
             "SELECT c.CROPS.CropName, c.CROPS.CropID, Count(SITES.SITE) FROM SITES INNER JOIN c.CROPS ON "
             "SITES.CropNum = c.CROPS.CropID GROUP BY c.CROPS.CropName, c.CROPS.CropID");
        if (farms != kFarms) state.SkipWithError("wrong farms");
    }
    // Rows finalizes its statement before it returns; sqlite3_close would refuse to close with one
    // still open.
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteSitesMenuQueries)->Unit(benchmark::kMillisecond);

}  // namespace

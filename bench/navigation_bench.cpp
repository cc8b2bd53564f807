// The navigation bar and the season tree on a register of 20 seasons, the
// current one of 500 sites on 60 farms, each beside the plainest code doing
// the same work: the bar's rebuild (floor: its query through the sqlite3 C
// API straight into the list), its change check at the sites level (floor:
// reading and comparing the same identities) and the tree's load (floor:
// the register's and the season's queries straight into the tree).
// Goals: 50 ms, 1 ms and 100 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench_support.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/fake_controls.h"
#include "windows/navigate.h"
#include "windows/season_tree.h"

namespace {

// The node and site checks below are computed from these three numbers, so they can be changed
// here alone as long as each farm still gets a site.
constexpr int kSites = 500;
constexpr int kFarms = 60;
constexpr int kSeasons = 20;

struct Fixture {
    std::string folder, all, season;
};

// Built once, on the first call, and shared by the benchmarks in this file; they only read from
// it.
const Fixture& Files() {
    static Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        f.all = f.folder + "ALLSEAS.MDB";
        terva::bench::OpenOrStop(f.all)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kFarms) +
            ") INSERT INTO FARMS (ID, FarmName, FarmNumber) SELECT i, 'Farm ' || i, i FROM n");
        // The register lists S1.MDB to S20.MDB with season numbers 2001 to 2020, but only S1.MDB
        // is given tables and sites here.
        terva::bench::OpenOrStop(f.all)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSeasons) +
            ") INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) SELECT i, 2000 + i, 'Season ' || i, "
            "'S' || i || '.MDB' FROM n");
        f.season = f.folder + "S1.MDB";
        terva::bench::SeasonTables(f.season);
        // Site i belongs to farm 1 + i % 60, so site 6 is on farm 7 and site 60 on farm 1.
        terva::bench::OpenOrStop(f.season)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
            ") INSERT INTO SITES (SITE, NAME, FARM, [FROM]) SELECT i, "
            "'Site ' || i, 1 + i % " +
            std::to_string(kFarms) + ", 'R' || i FROM n");
        terva::Seasons().SetDatabaseName(f.all);
        // The steps depend on each other and stop at the first failure: load the register, find
        // season 1, whose file was just filled, then load the sites.
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites())
            std::abort();
        // An installed program has its local settings file, saved long
        // before: a missing one, or one written a moment ago, is looked at
        // on every read.
        terva::SaveLocalSetting("GENERAL", "ListBoxNavigationSort", terva::Variant("0"));
        // The wait sits in the fixture, so it is paid once and stays out of the timings.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return f;
    }();
    return fixture;
}

void BM_NavigateLoad500Sites(benchmark::State& state) {
    Files();
    for (auto _ : state) {
        // List and bar are new in each iteration, so a full load is timed each time and not a
        // refresh of one already filled.
        terva::test::FakeListControl list(terva::ListKind::OwnerDrawnCombo);
        terva::CNavigate bar;
        bar.Configure("READINGS");
        if (!bar.Load(list) || bar.SiteCount() != kSites) state.SkipWithError("wrong site count");
    }
}
BENCHMARK(BM_NavigateLoad500Sites)->Unit(benchmark::kMillisecond);

void BM_SqliteNavigationIntoList(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The register is attached as a because the farm names live there, while the sites are in the
    // season's own file.
    sqlite3_exec(db, ("ATTACH '" + f.all + "' AS a;").c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        terva::test::FakeListControl list(terva::ListKind::OwnerDrawnCombo);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT SITES.SITE, SITES.NAME, SITES.FARM, a.FARMS.FarmName FROM SITES LEFT JOIN a.FARMS "
                           "ON SITES.FARM = a.FARMS.ID ORDER BY a.FARMS.FarmName, SITES.FARM, SITES.NAME",
                           -1, &st, nullptr);
        // -99 matches no farm, so the first row always opens a heading.
        int lastFarm = -99;
        int sites = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int farm = sqlite3_column_int(st, 2);
            // The query sorts by farm name and then farm number, which keeps a farm's rows
            // together; a change of number is therefore enough to give each farm one heading. The
            // list ends with 60 headings and 500 sites.
            if (farm != lastFarm) {
                lastFarm = farm;
                const auto* name = sqlite3_column_text(st, 3);
                // Headings carry -1 as item data where sites carry their number, so the two can be
                // told apart.
                list.SetItemData(list.AddItem(name ? reinterpret_cast<const char*>(name) : ""), -1);
            }
            const auto* name = sqlite3_column_text(st, 1);
            const int site = sqlite3_column_int(st, 0);
            list.SetItemData(list.AddItem(std::string(name ? reinterpret_cast<const char*>(name) : "") + " [" +
                                          std::to_string(site) + "]"),
                             site);
            ++sites;
        }
        sqlite3_finalize(st);
        if (sites != kSites) state.SkipWithError("wrong site count");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteNavigationIntoList)->Unit(benchmark::kMillisecond);

void BM_NavigateCalculateSitesLevel(benchmark::State& state) {
    Files();
    terva::CNavigate bar;
    bar.Configure("SITES");
    // The first check only sets the baseline. Without it the first timed pass would compare
    // against an empty state and could report a change.
    bar.Calculate();
    for (auto _ : state) {
        if (bar.Calculate() != terva::Changed_None) state.SkipWithError("a change was seen");
    }
}
BENCHMARK(BM_NavigateCalculateSitesLevel)->Unit(benchmark::kMicrosecond);

// Floor: the same five identities, held as plain values, compared (the file
// name without case) with those of the last check and kept.
void BM_ReadIdentitiesFloor(benchmark::State& state) {
    Files();
    struct Identities {
        std::string file, where, order;
        long season = 0, site = 0;
    };
    // Read once, outside the loop, so the floor times only the comparison and the copy. The values
    // follow the order of the fields: three texts, then the season and the site.
    const Identities now{terva::Seasons().DatabaseName(), terva::SystemOptions().ListBoxWhere(),
                         terva::SystemOptions().ListBoxOrder(), terva::Seasons().RID(),
                         terva::Seasons().Sites().CurrentRID()};
    Identities last = now;
    const auto sameNoCase = [](const std::string& a, const std::string& b) {
        // The sizes are compared first because this form of std::equal reads as many characters
        // from b as a has. The casts are there because tolower is undefined for negative char
        // values.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (auto _ : state) {
        // last starts as a copy of now, so without these two calls the compiler could work out the
        // result beforehand and drop the loop's work.
        benchmark::DoNotOptimize(now);
        const bool same = sameNoCase(now.file, last.file) && now.season == last.season && now.where == last.where &&
                          now.order == last.order && now.site == last.site;
        if (!same) state.SkipWithError("a change was seen");
        // Copying three strings is part of the floor, as a check also has to keep what it saw.
        last = now;
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_ReadIdentitiesFloor)->Unit(benchmark::kMicrosecond);

void BM_TreeLoadNames20Seasons(benchmark::State& state) {
    Files();
    terva::test::FakeTreeControl tree;
    terva::CTreeView view;
    // The view needs its tree before LoadNames. Both live through the whole run, so later passes
    // load over a tree that is already full.
    view.SetTreeView(tree);
    for (auto _ : state) {
        view.LoadNames();
        // 20 seasons, 60 farms, 500 sites and a placeholder under each other season.
        if (tree.NodeCount() != kSeasons + kFarms + kSites + kSeasons - 1) state.SkipWithError("wrong node count");
    }
}
BENCHMARK(BM_TreeLoadNames20Seasons)->Unit(benchmark::kMillisecond);

void BM_SqliteTreeQueries(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* all = nullptr;
    sqlite3* season = nullptr;
    // Two connections: one walks the register, the other reads the season's sites with the
    // register attached for the farm names.
    sqlite3_open_v2(f.all.c_str(), &all, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(f.season.c_str(), &season, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(season, ("ATTACH '" + f.all + "' AS a;").c_str(), nullptr, nullptr, nullptr);
    terva::test::FakeTreeControl tree;
    for (auto _ : state) {
        // The tree is reused, so it is emptied first; clearing it is part of the timed work.
        tree.Clear();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(all, "SELECT ID, NAME, DATABASENAME FROM YEARS ORDER BY NAME", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int id = sqlite3_column_int(st, 0);
            const int node = tree.AddNode(0, std::to_string(id) + " SEAS",
                                          reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            // Only season 1 has sites. Each of the other 19 gets one "***" child and the loop
            // moves on.
            if (id != 1) {
                tree.AddNode(node, "", "***");
                continue;
            }
            // This query runs once per pass, while the register's statement is still in the middle
            // of its rows; the two are independent.
            sqlite3_stmt* sites = nullptr;
            sqlite3_prepare_v2(
                season,
                "SELECT a.FARMS.ID, a.FARMS.FarmName, SITES.SITE, SITES.NAME FROM SITES LEFT JOIN a.FARMS "
                "ON SITES.FARM = a.FARMS.ID ORDER BY a.FARMS.FarmName, a.FARMS.ID, SITES.NAME",
                -1, &sites, nullptr);
            // Farm numbers start at 1, so the first row differs from -1 and sets farmNode before
            // any site is added under it.
            int lastFarm = -1, farmNode = 0;
            while (sqlite3_step(sites) == SQLITE_ROW) {
                const int farm = sqlite3_column_int(sites, 0);
                if (farm != lastFarm) {
                    lastFarm = farm;
                    // Keys join the number to its season: farm 7 gets "7 FARM S:1" and its site 6
                    // gets "6:1".
                    farmNode = tree.AddNode(node, std::to_string(farm) + " FARM S:1",
                                            reinterpret_cast<const char*>(sqlite3_column_text(sites, 1)));
                }
                tree.AddNode(farmNode, std::to_string(sqlite3_column_int(sites, 2)) + ":1",
                             reinterpret_cast<const char*>(sqlite3_column_text(sites, 3)));
            }
            sqlite3_finalize(sites);
        }
        sqlite3_finalize(st);
        if (tree.NodeCount() != kSeasons + kFarms + kSites + kSeasons - 1) state.SkipWithError("wrong node count");
    }
    // Both statements are finalized within each pass, so nothing is left open that would keep the
    // connections from closing.
    sqlite3_close(season);
    sqlite3_close(all);
}
BENCHMARK(BM_SqliteTreeQueries)->Unit(benchmark::kMillisecond);

}  // namespace

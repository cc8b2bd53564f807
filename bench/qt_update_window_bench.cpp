// The Update Options window (Probe > Update...) opened on a season of 1,000
// sites and on one of 5,000, each on three farms as the demonstration's
// sites are: the window made, its lists filled (the seasons, the tree of
// the season's sites with their ticks, the farms, groups and crops) and
// shown and painted offscreen. Beside it the plainest code showing the same
// tree: the sites query read with the sqlite3 C API into a plain
// QTreeWidget in a plain dialog, shown and painted.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "options/graph_options.h"
#include "readings/ui/frm_update.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"

namespace {

constexpr int kFarms = 3;
// Season 1 holds the smaller number of sites, season 2 the larger.
int SeasonOf(int sites) { return sites <= 1000 ? 1 : 2; }

void NeedWidgets() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Never destroyed: at exit Qt's own statics go first, and a widget
        // application destroyed after them crashes.
        new QApplication(argc, argv);
    }
}

struct Fixture {
    std::string folder;
};

const Fixture& Files() {
    static const Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::Program().SetUi(std::make_unique<terva::bench::QuietUi>());
        std::filesystem::create_directories(std::filesystem::path(terva::GOptions().SharedINIFile()).parent_path());
        const std::string all = f.folder + "ALLSEAS.MDB";
        terva::bench::OpenOrStop(all)->Exec(
            "INSERT INTO FARMS (ID, FarmName, FarmNumber) VALUES (1, 'Riverbend Orchards', 1), "
            "(2, 'Stony Creek Vineyard', 2), (3, 'Hillside Berries', 3)");
        for (const int sites : {1000, 5000}) {
            const int season = SeasonOf(sites);
            const std::string file = "S" + std::to_string(season) + ".MDB";
            terva::bench::OpenOrStop(all)->Exec("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (" +
                                                std::to_string(season) + ", " + std::to_string(2000 + season) +
                                                ", 'Season " + std::to_string(season) + "', '" + file + "')");
            terva::bench::SeasonTables(f.folder + file);
            terva::bench::OpenOrStop(f.folder + file)
                ->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                       std::to_string(sites) +
                       ") INSERT INTO SITES (SITE, NAME, FARM, [FROM], SELECTED) SELECT i, 'Riverbend North Block ' "
                       "|| i, 1 + i % " +
                       std::to_string(kFarms) + ", 'R' || i, i % 2 FROM n");
        }
        terva::InitialiseUnits();
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons()) std::abort();
        return f;
    }();
    return fixture;
}

void UseSeasonOf(int sites) {
    if (!terva::Seasons().FindRID(SeasonOf(sites)) || !terva::Seasons().RefreshSites()) std::abort();
}

int TreeItems(const QTreeWidget& tree) {
    int n = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) n += 1 + tree.topLevelItem(i)->childCount();
    return n;
}

void BM_UpdateOptionsOpen(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    Files();
    NeedWidgets();
    UseSeasonOf(sites);
    for (auto _ : state) {
        auto window = std::make_unique<terva::frm_Update>();
        window->show();
        QApplication::processEvents();
        if (TreeItems(*window->TV_Sites) != sites + kFarms) state.SkipWithError("the tree lacks sites");
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["sites"] = sites;
}
BENCHMARK(BM_UpdateOptionsOpen)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same farms and sites, ticks and captions: one query, a node a row.
void BM_UpdateOptionsOpenFloor(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const Fixture& f = Files();
    NeedWidgets();
    sqlite3* db = nullptr;
    const std::string file = f.folder + "S" + std::to_string(SeasonOf(sites)) + ".MDB";
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, ("ATTACH '" + f.folder + "ALLSEAS.MDB' AS a;").c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        auto dialog = std::make_unique<QDialog>();
        auto* tree = new QTreeWidget(dialog.get());
        tree->setHeaderHidden(true);
        (new QVBoxLayout(dialog.get()))->addWidget(tree);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT SITES.SELECTED, SITES.SITE, SITES.NAME, SITES.FARM, a.FARMS.FarmName FROM SITES "
                           "LEFT JOIN a.FARMS ON SITES.FARM = a.FARMS.ID ORDER BY a.FARMS.FarmName, a.FARMS.ID, "
                           "SITES.NAME, SITES.SITE, SITES.FARM",
                           -1, &st, nullptr);
        QTreeWidgetItem* farm = nullptr;
        long lastFarm = -99;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const long farmID = sqlite3_column_int64(st, 3);
            if (farmID != lastFarm || farm == nullptr) {
                lastFarm = farmID;
                farm = new QTreeWidgetItem(
                    tree, QStringList{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)))});
                farm->setExpanded(true);
            }
            auto* site = new QTreeWidgetItem(
                farm,
                QStringList{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) +
                            QStringLiteral(" [") + QString::number(sqlite3_column_int64(st, 1)) + QStringLiteral("]")});
            site->setCheckState(0, sqlite3_column_int(st, 0) != 0 ? Qt::Checked : Qt::Unchecked);
        }
        sqlite3_finalize(st);
        dialog->show();
        QApplication::processEvents();
        if (TreeItems(*tree) != sites + kFarms) state.SkipWithError("the tree lacks sites");
        state.PauseTiming();
        dialog.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    sqlite3_close(db);
}
BENCHMARK(BM_UpdateOptionsOpenFloor)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

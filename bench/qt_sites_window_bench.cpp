// The sites window as a consultant with a large season meets it, offscreen:
// a season made as the demonstration's is, its twelve sites copied with plain
// SQLite into two more farms of 1,000 and 5,000 sites, the window's farm
// filter on one of them. Each step beside the plainest code showing the
// same rows (the same query read with the sqlite3 C API into a plain table
// model, shown in a plain QTableView of the window's size):
// - the window's opening, from its making to the grid painted;
// - the grid's scroll bar dragged from the top to the end in 20 steps, each
//   step painted, on a window just opened (the rows not drawn yet);
// - a tree of the sites (the report designer's and the batch choosers'),
//   built node by node with a key each, beside the same items made on a
//   plain QTreeWidget.
#include <QAbstractTableModel>
#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "bench_support.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "demo/demo_site_pass.h"
#include "qt_demo_season.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "windows/sites/ui/frm_sites2.h"

namespace {

using namespace terva;

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// The farm of that many copied sites.
long FarmOf(int sites) { return sites == 1000 ? 101 : 102; }

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error != nullptr ? error : "?");
        std::abort();
    }
}

// The demonstration's sites copied into the farm, numbered from first on.
void CopySites(sqlite3* db, long farm, int count, long first) {
    std::vector<std::string> columns;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(SITES)", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    std::string names, values;
    for (const std::string& c : columns) {
        names += (names.empty() ? "\"" : ", \"") + c + "\"";
        std::string value = "s.\"" + c + "\"";
        if (c == "SITE") value = std::to_string(first) + " + n.i";
        if (c == "NAME") value = "'Block ' || (" + std::to_string(first) + " + n.i)";
        if (c == "FARM") value = std::to_string(farm);
        values += (values.empty() ? "" : ", ") + value;
    }
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count - 1) +
                 ") INSERT INTO SITES (" + names + ") SELECT " + values +
                 " FROM n JOIN SITES s ON s.SITE = 1 + n.i % 12");
}

struct Files {
    std::string season, allSeasons, crops;
};

const Files& Season() {
    static const Files files = [] {
        bench::StartOnDemoSeason(std::make_unique<bench::QuietUi>());
        Files f{Seasons().RDatabaseNameFull(), AppFullPath(demo::kAllSeasonsFile), AppFullPath("CROPS.MDB")};
        sqlite3* db = nullptr;
        if (sqlite3_open(f.allSeasons.c_str(), &db) != SQLITE_OK) std::abort();
        Exec(db,
             "INSERT INTO FARMS (ID, FarmName, FarmNumber) VALUES (101, 'Thousand Orchards', 101), "
             "(102, 'Five Thousand Orchards', 102)");
        sqlite3_close(db);
        if (sqlite3_open(f.season.c_str(), &db) != SQLITE_OK) std::abort();
        Exec(db, "BEGIN");
        CopySites(db, 101, 1000, 100001);
        CopySites(db, 102, 5000, 200001);
        Exec(db, "COMMIT");
        sqlite3_close(db);
        if (!Seasons().RefreshSites()) std::abort();
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        return f;
    }();
    return files;
}

// The farm's sites chosen, as the farm box or Sites > Show... chooses them.
void ChooseFarm(int sites) {
    if (Seasons().WhichSites() != WhereFarm || Seasons().WhereID() != FarmOf(sites))
        Seasons().LetWhereID(WhereFarm, FarmOf(sites));
}

// The window opened on the farm's sites and painted.
std::unique_ptr<frm_Sites2> OpenWindow() {
    auto window = std::make_unique<frm_Sites2>();
    window->resize(kWidth, kHeight);
    window->show();
    window->Activate();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window->grab());
    return window;
}

void CloseWindow(std::unique_ptr<frm_Sites2> window) {
    window->close();
    window.reset();
    QApplication::processEvents();
}

// The bar dragged from the top to the end, each step painted.
void Drag(QTableView& grid) {
    QScrollBar& bar = *grid.verticalScrollBar();
    for (int step = 1; step <= 20; ++step) {
        bar.setValue(bar.maximum() * step / 20);
        grid.viewport()->repaint();
    }
}

void BM_SitesWindowOpen(benchmark::State& state) {
    Season();
    const int sites = static_cast<int>(state.range(0));
    ChooseFarm(sites);
    for (auto _ : state) {
        std::unique_ptr<frm_Sites2> window = OpenWindow();
        state.PauseTiming();
        if (window->MSHFlexGrid_Sites->model()->rowCount() != sites + 1) state.SkipWithError("wrong row count");
        CloseWindow(std::move(window));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SitesWindowOpen)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SitesWindowDragToEnd(benchmark::State& state) {
    Season();
    const int sites = static_cast<int>(state.range(0));
    ChooseFarm(sites);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frm_Sites2> window = OpenWindow();
        state.ResumeTiming();
        Drag(*window->MSHFlexGrid_Sites);
        state.PauseTiming();
        const QAbstractItemModel& model = *window->MSHFlexGrid_Sites->model();
        if (model.index(sites, 1).data().toString().isEmpty()) state.SkipWithError("the last row not drawn");
        CloseWindow(std::move(window));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SitesWindowDragToEnd)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The floor's model: the query's texts, nothing else.
class PlainModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return rows; }
    int columnCount(const QModelIndex& = {}) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return cells[static_cast<std::size_t>(index.row() * kColumns + index.column())];
    }
    void Fill(sqlite3* db, long farm);
    static constexpr int kColumns = 9;
    int rows = 0;
    std::vector<QString> cells;
};

// The layout's nine columns of the farm's sites in the window's order.
void PlainModel::Fill(sqlite3* db, long farm) {
    beginResetModel();
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        "SELECT a.FARMS.FarmName, SITES.NAME, c.CROPS.CropName, SITES.CRNTAMT, SITES.CRNTAMT, SITES.FULL, "
        "SITES.REFILL, SITES.SCHEDULEDATE, SITES.SELECTED FROM SITES LEFT JOIN a.FARMS ON SITES.FARM = a.FARMS.ID "
        "LEFT JOIN c.CROPS ON SITES.CROPNUM = c.CROPS.CropID WHERE SITES.FARM = " +
        std::to_string(farm) + " ORDER BY SITES.FARM, SITES.SITE";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
    cells.clear();
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < kColumns; ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            cells.push_back(text != nullptr ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString());
        }
    }
    sqlite3_finalize(st);
    rows = static_cast<int>(cells.size()) / kColumns;
    endResetModel();
}

sqlite3* PlainConnection() {
    const Files& f = Season();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
    Exec(db, "ATTACH '" + f.allSeasons + "' AS a; ATTACH '" + f.crops + "' AS c;");
    return db;
}

std::unique_ptr<QTableView> OpenPlain(sqlite3* db, int sites, PlainModel& model) {
    model.Fill(db, FarmOf(sites));
    auto view = std::make_unique<QTableView>();
    view->setModel(&model);
    view->resize(kWidth, kHeight);
    view->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(view->grab());
    return view;
}

void BM_PlainSitesOpen(benchmark::State& state) {
    sqlite3* db = PlainConnection();
    const int sites = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PlainModel model;
        std::unique_ptr<QTableView> view = OpenPlain(db, sites, model);
        state.PauseTiming();
        if (model.rows != sites) state.SkipWithError("wrong row count");
        view.reset();
        state.ResumeTiming();
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSitesOpen)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PlainSitesDragToEnd(benchmark::State& state) {
    sqlite3* db = PlainConnection();
    const int sites = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        PlainModel model;
        std::unique_ptr<QTableView> view = OpenPlain(db, sites, model);
        state.ResumeTiming();
        Drag(*view);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSitesDragToEnd)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A farm header a hundred sites, each site with its key and tick, as the
// site lists fill a tree.
void BM_TreeOfSites(benchmark::State& state) {
    Season();
    const int sites = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QTreeWidget widget;
        QtTreeView tree(&widget);
        tree.SetRedraw(false);
        int farm = 0;
        for (int s = 0; s < sites; ++s) {
            if (s % 100 == 0) farm = tree.AddNode(0, "", "Farm " + std::to_string(s / 100));
            const int node = tree.AddNode(farm, "S" + std::to_string(s + 1), "Block " + std::to_string(s + 1));
            tree.SetNodeChecked(node, s % 2 == 0);
        }
        if (tree.FindNode("S" + std::to_string(sites)) != tree.NodeCount())
            state.SkipWithError("the last site not found");
        tree.SetRedraw(true);
    }
}
BENCHMARK(BM_TreeOfSites)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PlainTreeOfSites(benchmark::State& state) {
    Season();
    const int sites = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QTreeWidget widget;
        widget.setUpdatesEnabled(false);
        QTreeWidgetItem* farm = nullptr;
        for (int s = 0; s < sites; ++s) {
            if (s % 100 == 0) farm = new QTreeWidgetItem(&widget, QStringList{QString("Farm %1").arg(s / 100)});
            auto* site = new QTreeWidgetItem(farm, QStringList{QString("Block %1").arg(s + 1)});
            site->setData(0, Qt::UserRole, QString("S%1").arg(s + 1));
            site->setCheckState(0, s % 2 == 0 ? Qt::Checked : Qt::Unchecked);
        }
        widget.setUpdatesEnabled(true);
    }
}
BENCHMARK(BM_PlainTreeOfSites)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

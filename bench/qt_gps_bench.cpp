// The GPS window's work on a large season: the tree of 2,000 sites under 300
// growers, Clear All and Move Sites over every node, and the minute grid of
// a 10-degree frame drawn into an 800 by 600 picture; each beside the bare
// query, UPDATE loop or line loop doing the same.
#include <QImage>
#include <QLine>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "draw/ui/qt_surfaces.h"
#include "gps/gps_window.h"
#include "qt_bench_support.h"

namespace {

// Files builds one season on disk at its first call, and the site benchmarks share it; Window puts
// the GPS logic and its picture over that season. Some benchmarks write to the shared file, so
// those that depend on coordinates call Positions first and then reload the tree. The site floors
// reach the same file through the plain SQLite interface, while the two grid benchmarks set their
// frame by hand and use no season.
constexpr int kSites = 2000;
constexpr int kGrowers = 300;

// Answers Yes to whatever is asked, so no message waits for a person during a run.
class YesUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbYes; }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

struct Fixture {
    std::string folder, all, season;
};

void Exec(const std::string& file, const std::vector<std::string>& statements) {
    terva::Database db;
    if (!terva::OpenDatabase(file, db)) std::abort();
    // One transaction covers the whole list, so the 2,300 inserts of the season cost one commit
    // instead of one each.
    terva::db::Transaction tx(*db);
    for (const auto& sql : statements) db->Exec(sql);
    tx.Commit();
}

// Every site and grower back where it started.
void Positions(const Fixture& f) {
    // The divisors are written as reals because SQLite would divide two integers to an integer,
    // giving 0 for most rows. Site 500 goes to 146.05, -35.05 and grower 300 to 146.3, -35.3.
    std::vector<std::string> rows = {
        "UPDATE FARMS SET FLongitude = 146 + ID / 1000.0, FLatitude = -35 - ID / 1000.0",
        "UPDATE SITES SET LONGITUDE = 146 + SITE / 10000.0, LATITUDE = -35 - SITE / 10000.0"};
    Exec(f.season, rows);
}

const Fixture& Files() {
    static const Fixture f = [] {
        Fixture x;
        const std::string folder = terva::bench::FreshFolder();
        // The slash is needed because the file names are appended directly to the folder.
        x.folder = std::string(folder) + "/";
        terva::StartProgram(x.folder);
        terva::Program().SetUi(std::make_unique<YesUi>());
        x.all = x.folder + "ALLSEAS.MDB";
        x.season = x.folder + "S2025.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(x.all, db)) std::abort();
        db->Exec("CREATE TABLE YEARS (ID INTEGER, Name TEXT, Databasename TEXT, SeasonNumber INTEGER)");
        // The single season row names its database by file name alone, which must match the season
        // file created below.
        db->Exec("INSERT INTO YEARS VALUES (1, 'Bench', 'S2025.MDB', 1)");
        if (!terva::CreateDatabaseFile(x.season, db)) std::abort();
        std::vector<std::string> rows = {
            "CREATE TABLE FARMS (ID INTEGER, FarmName TEXT, FarmNumber INTEGER, FLongitude REAL, FLatitude REAL, "
            "MapFile TEXT, Folder TEXT)",
            "CREATE TABLE SITES (SITE INTEGER PRIMARY KEY, NAME TEXT, FARM INTEGER, LATITUDE REAL, LONGITUDE REAL)"};
        // Names run against the IDs, from Grower 999 for ID 1 down to Grower 700 for ID 300, so
        // ordering by name is not simply the insertion order.
        for (int g = 1; g <= kGrowers; ++g)
            rows.push_back("INSERT INTO FARMS VALUES (" + std::to_string(g) + ", 'Grower " + std::to_string(1000 - g) +
                           "', " + std::to_string(g) + ", 0, 0, NULL, NULL)");
        // Site 299 belongs to grower 300 and site 300 to grower 1. Each grower gets six or seven
        // sites, so a query that starts from SITES still reaches all 300 growers.
        for (int s = 1; s <= kSites; ++s)
            rows.push_back("INSERT INTO SITES VALUES (" + std::to_string(s) + ", 'Site " + std::to_string(s) + "', " +
                           std::to_string(1 + s % kGrowers) + ", 0, 0)");
        Exec(x.season, rows);
        // The inserts leave the coordinates at 0; this gives the season its starting positions.
        Positions(x);
        return x;
    }();
    return f;
}

struct Window {
    explicit Window(const Fixture& f) : map("Pic_Map", 800, 600) {
        terva::Frm_GPSLogic::View view;
        logic = std::make_unique<terva::Frm_GPSLogic>(map, std::move(view));
        // The path has to be set before the season names are loaded, and index 0 then stands for
        // the one row in YEARS.
        logic->c.allSeasons = f.all;
        logic->LoadSeasonNames();
        logic->c.seasonIndex = 0;
        logic->c.viewportWidth = 800;
        logic->c.viewportHeight = 600;
        logic->c.mapWidth = 800;
        logic->c.mapHeight = 600;
        logic->c.siteRadius = "1.5";
    }
    // Declared before the logic, which is constructed over it, so the picture is made first and
    // destroyed last.
    terva::draw::QtImageSurface map;
    std::unique_ptr<terva::Frm_GPSLogic> logic;
};

void BM_RefreshSiteList(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    const Fixture& f = Files();
    Window w(f);
    for (auto _ : state) {
        w.logic->RefreshSiteList();
        // 1 + 300 + 2,000 makes 2,301 nodes; a different count marks the run as failed instead of
        // reporting a time for less work.
        if (w.logic->tree.Count() != 1 + kGrowers + kSites) state.SkipWithError("wrong tree");
    }
}
BENCHMARK(BM_RefreshSiteList)->Unit(benchmark::kMillisecond);

// Floor: the same query read row by row into plain strings.
void BM_FloorSiteQuery(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // Preparing the statement is part of the timed pass, and the ORDER BY makes SQLite deliver
        // the rows by grower and then by site.
        sqlite3_prepare_v2(
            db,
            "SELECT SITES.SITE, SITES.NAME, SITES.FARM, SITES.LATITUDE, SITES.LONGITUDE, FARMS.FarmName, "
            "FARMS.FarmNumber, FARMS.FLatitude, FARMS.FLongitude, FARMS.ID FROM SITES LEFT JOIN FARMS "
            "ON SITES.FARM = FARMS.ID ORDER BY FARMS.FarmName, FARMS.ID, SITES.NAME, SITES.SITE",
            -1, &st, nullptr);
        std::vector<std::string> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // SQLite's text pointer lasts only until the next step, so the name is copied. Columns
            // count from 0: 1 is the name, 4 the longitude and 3 the latitude.
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            rows.back() += std::to_string(sqlite3_column_double(st, 4)) + std::to_string(sqlite3_column_double(st, 3));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorSiteQuery)->Unit(benchmark::kMillisecond);

void BM_ClearAll(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    const Fixture& f = Files();
    Window w(f);
    w.logic->RefreshSiteList();
    for (auto _ : state) {
        state.PauseTiming();
        // Positions writes to the file without telling the logic, so the tree is loaded again
        // before the click. Both run with the clock stopped, leaving only the click in the time.
        Positions(f);
        w.logic->RefreshSiteList();
        state.ResumeTiming();
        w.logic->Cmd_ClearGPS_Click(1);
    }
}
BENCHMARK(BM_ClearAll)->Unit(benchmark::kMillisecond);

// Floor: one prepared UPDATE per node in one transaction.
void BM_FloorClearUpdates(benchmark::State& state) {
    const Fixture& f = Files();
    // SQLite lets one connection write at a time, so the program's own handles are closed before
    // this one starts updating.
    terva::CloseAllDatabases();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* site = nullptr;
        // SITE is the table's integer primary key, so each update finds its row directly.
        sqlite3_prepare_v2(db, "UPDATE SITES SET LONGITUDE = ?1, LATITUDE = ?2 WHERE SITE = ?3", -1, &site, nullptr);
        for (int s = 1; s <= kSites; ++s) {
            sqlite3_bind_double(site, 1, 0);
            sqlite3_bind_double(site, 2, 0);
            sqlite3_bind_int(site, 3, s);
            sqlite3_step(site);
            // A statement must be reset before it is bound and stepped again.
            sqlite3_reset(site);
        }
        sqlite3_finalize(site);
        sqlite3_stmt* farm = nullptr;
        // FARMS.ID has no index, so each of these updates scans the table: 300 updates over 300
        // rows visit 90,000 rows.
        sqlite3_prepare_v2(db, "UPDATE FARMS SET FLongitude = ?1, FLatitude = ?2 WHERE ID = ?3", -1, &farm, nullptr);
        for (int g = 1; g <= kGrowers; ++g) {
            sqlite3_bind_double(farm, 1, 0);
            sqlite3_bind_double(farm, 2, 0);
            sqlite3_bind_int(farm, 3, g);
            sqlite3_step(farm);
            sqlite3_reset(farm);
        }
        sqlite3_finalize(farm);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorClearUpdates)->Unit(benchmark::kMillisecond);

void BM_MoveSites(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    const Fixture& f = Files();
    Window w(f);
    // BM_FloorClearUpdates leaves zeros in the shared file, so the coordinates are put back before
    // the tree is read.
    Positions(f);
    w.logic->RefreshSiteList();
    // A constant in place of chance makes the moves the same on each run.
    w.logic->random = [] { return 0.5; };
    // Sites and growers start between longitudes 146 and 146.3, west of this frame.
    for (auto _ : state) {
        // Every node counts: the frame moves them all.
        w.logic->fd_Min[0] = 147.0;
        w.logic->fd_Max[0] = 147.4;
        w.logic->fd_Min[1] = -35.2;
        w.logic->fd_Max[1] = -35.0;
        for (int i = 0; i < 2; ++i) {
            // Centre and range are separate fields that must agree with the limits set above: here
            // 147.2 and 0.4 for longitude, -35.1 and 0.2 for latitude.
            w.logic->fd_Centre[i] = (w.logic->fd_Min[i] + w.logic->fd_Max[i]) / 2;
            w.logic->fd_Range[i] = w.logic->fd_Max[i] - w.logic->fd_Min[i];
        }
        w.logic->MoveSites(0);
    }
}
BENCHMARK(BM_MoveSites)->Unit(benchmark::kMillisecond);

void BM_PlotGrid(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    terva::draw::QtImageSurface map("Pic_Map", 800, 600);
    terva::Frm_GPSLogic logic(map, {});
    logic.fd_Min[0] = 140.2;
    logic.fd_Max[0] = 150.2;
    logic.fd_Min[1] = -40.1;
    logic.fd_Max[1] = -30.1;
    // The frame and its ranges are filled in before InitialisePlotting, and the loop then repeats
    // only the drawing.
    for (int i = 0; i < 2; ++i) logic.fd_Range[i] = logic.fd_Max[i] - logic.fd_Min[i];
    logic.InitialisePlotting();
    for (auto _ : state) {
        logic.PlotGrid();
        benchmark::DoNotOptimize(map.Image());
    }
}
BENCHMARK(BM_PlotGrid)->Unit(benchmark::kMillisecond);

// Floor: the same lines every minute with QPainter alone, their pixels
// worked out before timing, without labels.
void BM_FloorGridLines(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    QImage map(800, 600, QImage::Format_RGB32);
    map.fill(Qt::white);
    // Ten degrees over 800 pixels is 80 a degree, so 145.2 falls on column 400.
    const auto px = [](double x) { return static_cast<int>(std::lround((x - 140.2) * 80)); };
    // Ten degrees over 600 pixels is 60 a degree, negative because rows grow downwards while
    // latitude grows northwards: -35.1 falls on row 300.
    const auto py = [](double y) { return static_cast<int>(std::lround((y + 30.1) * -60)); };
    std::vector<QLine> lines;
    // 661 meridians from 140 to 151 cover the frame with some to spare; the first lies at column
    // -16. QPainter clips what falls outside, including the ends at the poles.
    for (int k = 0; k <= 11 * 60; ++k) lines.emplace_back(px(140 + k / 60.0), py(90), px(140 + k / 60.0), py(-90));
    for (int k = 0; k <= 11 * 60; ++k) lines.emplace_back(px(-180), py(-41 + k / 60.0), px(180), py(-41 + k / 60.0));
    for (auto _ : state) {
        QPainter p(&map);
        for (const QLine& line : lines) p.drawLine(line);
        p.end();
        benchmark::DoNotOptimize(map.constBits());
    }
}
BENCHMARK(BM_FloorGridLines)->Unit(benchmark::kMillisecond);

}  // namespace

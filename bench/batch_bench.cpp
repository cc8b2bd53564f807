// Batches over seasons and sites, each beside the plainest code reading the
// same rows through the sqlite3 C API: building and walking a batch of 10
// seasons x 500 sites, a group batch of 300 items over 5 seasons that loads
// readings at each move, the navigation tree of 1,000 sites under 150 farms,
// and the readings export of 500 sites x 200 rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace {

// The group sizes multiply to 5 * 60 = 300 items. That 300, and the 299 and 5 in the GROUPITEMS
// statement, are written out below and must change along with these.
constexpr int kSeasons = 10;
constexpr int kSites = 500;
constexpr int kNavigationSites = 1000;
constexpr int kFarms = 150;
constexpr int kExportSites = 500;
constexpr int kRows = 200;
constexpr int kGroupSeasons = 5;
constexpr int kGroupSites = 60;
constexpr int kGroupReadings = 40;

// The folder must end in a separator, since file names are appended to it directly. The season
// with ID s is at files[s - 1], which holds only while seasons are made in ID order.
struct Fixture {
    std::string folder;
    std::string all;
    std::vector<std::string> files;  // seasons 1-10; 11 navigation; 12 export
};

using terva::bench::SeasonTables;
using terva::bench::Table;

// A database that does not open ends the whole process, since no benchmark here can run on half a
// fixture.
terva::Database Open(const std::string& file) {
    terva::Database db;
    if (!terva::OpenDatabase(file, db)) std::abort();
    return db;
}

// Adds one season: its row in YEARS, its own file with the season tables, and its sites. The
// file's path goes to the end of f.files, so the order of calls decides its index.
std::string SeasonFile(Fixture& f, int id, int sites, int farms) {
    const std::string name = "S" + std::to_string(id) + ".MDB";
    // An ID of 11 gives season number 2011, the name Season 11 and the file S11.MDB.
    Open(f.all)->RunAction("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (" + std::to_string(id) +
                           ", '" + std::to_string(2000 + id) + "', 'Season " + std::to_string(id) + "', '" + name +
                           "')");
    const std::string file = f.folder + name;
    SeasonTables(file);
    // The recursive query counts from 1 to the number of sites, so one statement inserts them all.
    // With 20 farms, site 19 goes to farm 20 and site 20 to farm 1; every third site is selected.
    // The FROM column gets R1, R2 and so on, the names ReadingsTables uses, though only some
    // seasons are given those tables.
    Open(file)->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(sites) +
                     ") INSERT INTO SITES (SITE, NAME, FARM, SELECTED, [FROM]) SELECT i, 'Site ' || i, 1 + i % " +
                     std::to_string(farms) + ", i % 3 = 0, 'R' || i FROM n");
    f.files.push_back(file);
    return file;
}

// A readings table for each of the first sites of a season file, its rows
// made by the columns and select given over i from 0.
void ReadingsTables(const std::string& file, int sites, int rows, const std::string& columnsAndSelect) {
    terva::Database db = Open(file);
    for (int site = 1; site <= sites; ++site) {
        const std::string table = "R" + std::to_string(site);
        Table(file, table.c_str(), "READINGS.DEF");
        // The count runs from 0 to rows - 1, and its first row is there whatever the limit, so
        // rows should be at least 1. The caller's text supplies the column list and the SELECT,
        // and must stop short of FROM, which is added here.
        db->Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                 std::to_string(rows) + ") INSERT INTO " + table + " " + columnsAndSelect + " FROM n");
    }
}

// The first benchmark to call this builds all the files and also opens the season list, so each
// benchmark calls it before using Seasons() or a file. Later calls return the same fixture.
const Fixture& Files() {
    static Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        f.all = f.folder + "ALLSEAS.MDB";
        Open(f.all)->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                          std::to_string(kFarms) + ") INSERT INTO FARMS (ID, FarmName) SELECT i, 'Farm ' || i FROM n");
        for (int s = 1; s <= kSeasons; ++s) SeasonFile(f, s, kSites, 20);
        // A group of 300 items: 60 sites of each of the first 5 seasons, each
        // site with its readings.
        for (int s = 1; s <= kGroupSeasons; ++s) {
            // Forty readings to a site, four days apart, dated 45000 to 45156. All have type 1, so
            // the floor's TYPE > 0 filter drops none.
            ReadingsTables(f.files[static_cast<std::size_t>(s - 1)], kGroupSites, kGroupReadings,
                           "(TYPE, [DATE], R1, R2) SELECT 1, 45000 + 4 * i, 2000 + i, 2100 + i");
        }
        // Item i belongs to season 1 + i % 5 and site 1 + i / 5: items 0 to 4 are site 1 of
        // seasons 1 to 5, item 5 is site 2 of season 1, and item 299 is site 60 of season 5. In
        // output order, each move therefore changes the season.
        Open(f.folder + "VQLOCAL.MDB")
            ->Exec(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) INSERT INTO GROUPITEMS"
                " (GID, GSEASONID, GSITEID, OutputOrder) SELECT 7, 1 + i % 5, 1 + i / 5, i FROM n");
        // One thousand sites over 150 farms leave no farm empty, which the node count in the
        // navigation benchmark relies on.
        SeasonFile(f, 11, kNavigationSites, kFarms);
        const std::string exportFile = SeasonFile(f, 12, kExportSites, 20);
        ReadingsTables(exportFile, kExportSites, kRows, "(TYPE, [DATE], R1, R2, K1) SELECT 1, 45000 + i, i, i * 2, 3");
        // The season list is refreshed only now, when all twelve YEARS rows are written. A season
        // is then found before its sites are refreshed, and a failure at any step ends the
        // process.
        terva::Seasons().SetDatabaseName(f.all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        return f;
    }();
    return fixture;
}

// Rows of a query read as texts, as the plainest reader would.
std::size_t ReadAll(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::vector<std::vector<std::string>> rows;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < n; ++c) {
            // SQLite returns a null pointer for a NULL value, which is kept here as an empty text.
            // The pointer lasts only until the next step, so the text is copied at once.
            const auto* text = sqlite3_column_text(st, c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    // The statement must be finalized before the caller closes the database; sqlite3_close refuses
    // while one is still open.
    sqlite3_finalize(st);
    return rows.size();
}

void BM_BatchCreateAndWalk(benchmark::State& state) {
    Files();
    terva::CSeasons& seasons = terva::Seasons();
    for (auto _ : state) {
        if (!seasons.FindYS(1, 1, 0) || !seasons.BigLoopCreate(0, 0, 0, false)) state.SkipWithError("create failed");
        // The count starts at 1 because a successful create already stands on the first item; only
        // the moves after it are counted.
        long n = 1;
        while (seasons.BigLoopMoveNext()) ++n;
        seasons.BigLoopEnd();
        // A lower bound of 10 * 500 = 5,000, not an exact count, as YEARS also lists seasons 11
        // and 12.
        if (n < kSeasons * kSites) state.SkipWithError("short walk");
    }
}
BENCHMARK(BM_BatchCreateAndWalk)->Unit(benchmark::kMillisecond);

// Opens, reads and closes each of the first ten season files within the timed loop, with the sites
// in farm order and all values copied as texts.
void BM_SqliteBatchCreate(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        std::size_t n = 0;
        for (int s = 0; s < kSeasons; ++s) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(f.files[static_cast<std::size_t>(s)].c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            n += ReadAll(db, "SELECT SITE, NAME, SELECTED, FARM, CropNum FROM SITES ORDER BY FARM, SITE");
            sqlite3_close(db);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SqliteBatchCreate)->Unit(benchmark::kMillisecond);

void BM_GroupBatch300WithReadings(benchmark::State& state) {
    Files();
    terva::CSeasons& seasons = terva::Seasons();
    for (auto _ : state) {
        // The 7 is the GID given to the 300 rows of GROUPITEMS.
        if (!seasons.FindYS(1, 1, 0) || !seasons.BigLoopCreate(0, 3, 7, true)) state.SkipWithError("create failed");
        long n = 1;
        while (seasons.BigLoopMoveNext()) ++n;
        seasons.BigLoopEnd();
        // Exact, unlike the check on the full batch: the group has 300 items, so the create must
        // be followed by 299 successful moves.
        if (n != 300) state.SkipWithError("short walk");
    }
}
BENCHMARK(BM_GroupBatch300WithReadings)->Unit(benchmark::kMillisecond);

void BM_SqliteGroupBatch(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2((f.folder + "VQLOCAL.MDB").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // Each pair is site first, then season, matching the SELECT below and the names in the
        // loop that unpacks it.
        std::vector<std::pair<int, int>> items;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT GSiteID, GSeasonID FROM GROUPITEMS WHERE GID=7 ORDER BY OutputOrder, GSiteID",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) items.emplace_back(sqlite3_column_int(st, 0), sqlite3_column_int(st, 1));
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::size_t n = items.size();
        // All five season files stay open while the items are read. Neighbouring items are in
        // different seasons, so opening a file for each item would mean 300 opens.
        sqlite3* seasons[kGroupSeasons] = {};
        for (int s = 0; s < kGroupSeasons; ++s) {
            sqlite3_open_v2(f.files[static_cast<std::size_t>(s)].c_str(), &seasons[s], SQLITE_OPEN_READWRITE, nullptr);
            n += ReadAll(seasons[s], "SELECT SITE, NAME, SELECTED, FARM FROM SITES ORDER BY SITE");
        }
        // Each item's readings, as the move to it loads them.
        for (const auto& [site, season] : items) {
            // Site 12 of season 3 reads table R12 from the third file, seasons[2].
            n += ReadAll(seasons[season - 1], "SELECT TYPE, ID, SELECTED, DATE, COMMENT3 FROM R" +
                                                  std::to_string(site) + " WHERE TYPE > 0 ORDER BY DATE");
        }
        for (sqlite3* season : seasons) sqlite3_close(season);
        // The items, their readings and the five site lists together: 300 * (1 + 40) + 5 * 500 =
        // 14,800 rows. A missing table or a failed query shows up here as too few.
        if (n != items.size() * (1 + kGroupReadings) + kGroupSeasons * kSites) state.SkipWithError("short read");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SqliteGroupBatch)->Unit(benchmark::kMillisecond);

// A tree in memory, as a window's tree holds its nodes.
class MemoryTree : public terva::ITreeControl {
public:
    struct Node {
        std::string key, text;
        int parent = 0;
        bool checked = false;
        std::int32_t back = 0, fore = 0;
    };
    // Nodes are numbered from 1 to this count, so each access by number subtracts one; a number
    // outside that range must not be passed.
    int NodeCount() const override { return static_cast<int>(nodes.size()); }
    std::string NodeKey(int n) const override { return nodes[static_cast<std::size_t>(n - 1)].key; }
    std::string NodeText(int n) const override { return nodes[static_cast<std::size_t>(n - 1)].text; }
    std::int32_t NodeBackColor(int n) const override { return nodes[static_cast<std::size_t>(n - 1)].back; }
    void SetNodeBackColor(int n, std::int32_t c) override { nodes[static_cast<std::size_t>(n - 1)].back = c; }
    int SelectedNode() const override { return selected; }
    void SelectNode(int n) override { selected = n; }
    // Calls that only affect the display do nothing here, so the benchmark times the loading and
    // not any drawing.
    void SetFocus() override {}
    void EnsureVisible(int) override {}
    void Clear() override { nodes.clear(); }
    void SetRedraw(bool) override {}
    void SetBackColor(std::int32_t) override {}
    // Returns the new node's number, which is the size after adding it: the first node is 1. The
    // parent is stored as given, and key and text are copied because a string_view does not own
    // its characters.
    int AddNode(int parent, std::string_view key, std::string_view text) override {
        nodes.push_back({std::string(key), std::string(text), parent});
        return static_cast<int>(nodes.size());
    }
    void SetNodeChecked(int n, bool c) override { nodes[static_cast<std::size_t>(n - 1)].checked = c; }
    void SetNodeForeColor(int n, std::int32_t c) override { nodes[static_cast<std::size_t>(n - 1)].fore = c; }
    void SetNodeExpanded(int, bool) override {}
    void SetLook(const Look&) override {}

    std::vector<Node> nodes;
    int selected = 0;
};

// The season is found once, before timing, so the loop measures only the loading of the tree.
void BM_LoadNavigation1000(benchmark::State& state) {
    Files();
    terva::CSeasons& seasons = terva::Seasons();
    if (!seasons.FindYS(11, 500, 0)) state.SkipWithError("no season");
    // One tree serves all iterations, so each load has to replace the nodes of the last.
    MemoryTree tree;
    for (auto _ : state) {
        if (!terva::LoadNavigation(seasons.Sites(), tree, 1, true)) state.SkipWithError("load failed");
        // One node for each site and each farm, 1,000 + 150 = 1,150. Nodes left over from an
        // earlier load would fail this too.
        if (tree.nodes.size() != kNavigationSites + kFarms) state.SkipWithError("wrong tree");
    }
}
BENCHMARK(BM_LoadNavigation1000)->Unit(benchmark::kMillisecond);

// The file is opened and attached outside the timed loop, which leaves the joined query and the
// copying of its rows. Index 10 is season 11, the navigation season.
void BM_SqliteNavigation(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.files[10].c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The farms are in the all-seasons file, so it is attached to let one query join them to the
    // sites.
    sqlite3_exec(db, ("ATTACH '" + f.all + "' AS a").c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ReadAll(db,
                    "SELECT SELECTED, SITE, NAME, FARM, FarmNumber, FarmName, a.FARMS.ID FROM SITES"
                    " LEFT JOIN a.FARMS ON SITES.FARM = a.FARMS.ID ORDER BY FarmName, a.FARMS.ID,"
                    " NAME, SITE, FARM"));
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteNavigation)->Unit(benchmark::kMillisecond);

// Copies the readings of season 12's 500 sites into the all-seasons file, one BLCopyTable call for
// each stop of the batch.
void BM_ExportReadings500x200(benchmark::State& state) {
    Files();
    terva::CSeasons& seasons = terva::Seasons();
    for (auto _ : state) {
        if (!seasons.FindYS(12, 1, 0) || !seasons.BigLoopCreate(2, 0, 0, false) ||
            !seasons.InitialiseBLAggregate(true)) {
            state.SkipWithError("export failed");
            return;
        }
        // The body runs before the first move because the create already stands on the first site;
        // a plain while loop on the move would leave that site out.
        do {
            if (!seasons.BLCopyTable("")) state.SkipWithError("copy failed");
        } while (seasons.BigLoopMoveNext());
        seasons.BigLoopEnd();
        seasons.CleanupBLAggregate(true);
    }
    // Checked once, after all iterations. The total must be 500 * 200 = 100,000 rows, not three
    // times that, so each export has to replace the rows of the one before.
    if (terva::DCount(Files().all, "SITEID", "READINGS") != kExportSites * kRows) state.SkipWithError("rows missing");
}
BENCHMARK(BM_ExportReadings500x200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SqliteExport(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2((f.folder + "FLOOR.DB").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // FLOOR.DB stays on disk between iterations, so the old table is dropped to start each one
        // empty.
        sqlite3_exec(db, "DROP TABLE IF EXISTS READINGS", nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("ATTACH '" + f.files[11] + "' AS s").c_str(), nullptr, nullptr, nullptr);
        // WHERE 0 selects no rows, so this takes only the columns of R1, with the season and site
        // numbers put in front.
        sqlite3_exec(db, "CREATE TABLE READINGS AS SELECT 0 AS SEASONID, 0 AS SITEID, * FROM s.R1 WHERE 0", nullptr,
                     nullptr, nullptr);
        // The all-seasons table's one index, which every copied row goes into.
        sqlite3_exec(db, "CREATE INDEX SeasonSite ON READINGS (SEASONID, SITEID, ID)", nullptr, nullptr, nullptr);
        // No transaction is opened around the loop, so each of the 500 inserts commits by itself.
        for (int site = 1; site <= kExportSites; ++site) {
            // Site 7 becomes INSERT INTO READINGS SELECT 12, 7, * FROM s.R7. The star matches
            // columns by position, so each site's table must have the same columns in the same
            // order as R1.
            const std::string sql =
                "INSERT INTO READINGS SELECT 12, " + std::to_string(site) + ", * FROM s.R" + std::to_string(site);
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "DETACH s", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SqliteExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The database export of readings: 300 sites of 50 records (types 1 and 2
// in turn) copied by the Export to MDB window's logic, type 1 between two
// dates, into READINGS of the all-seasons file, beside the plainest sqlite3
// code attaching the season file and inserting the same rows site by site.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "reports/readings_export/export_mdb.h"
#include "seasons/seasons.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

// With 50 records a site this makes 15,000 readings. Half of them are type 1, so 7,500 should
// arrive in READINGS.
constexpr int kSites = 300;
constexpr int kRows = 50;

struct Fixture {
    std::string folder;
    std::string all;
    std::string season;
};

// Lets the export run without a person at the screen. The low three bits of buttons name the
// button set: a yes/no box gets Yes and other sets get OK.
class QuietYes : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        return (buttons & 7) == terva::vbYesNo ? terva::vbYes : terva::vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

// Built once, on the first call, and shared by the export and its floor, so both read the same
// season file.
const Fixture& Files() {
    static const Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::Program().SetUi(std::make_unique<QuietYes>());
        f.all = f.folder + "ALLSEAS.MDB";
        f.season = f.folder + "S1.MDB";
        // The file name in this row has to match f.season, and its ID of 1 is the one looked up by
        // FindRID below.
        terva::bench::OpenOrStop(f.all)->RunAction(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2001', 'One', 'S1.MDB')");
        terva::bench::SeasonTables(f.season);
        terva::Database db = terva::bench::OpenOrStop(f.season);
        // Generates the sites inside SQLite. The FROM column of site 7 names its readings table,
        // R7, and the loop below creates the tables under those names.
        db->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
            ") INSERT INTO SITES (SITE, NAME, FARM, SELECTED, [FROM]) SELECT i, 'Site ' || i, 1, 0, 'R' || i FROM n");
        for (int site = 1; site <= kSites; ++site) {
            const std::string table = "R" + std::to_string(site);
            terva::bench::Table(f.season, table.c_str(), "READINGS.DEF");
            // i runs from 0 to 49, so dates run from 45000 to 45049. Even values of i give type 1
            // and odd ones type 2, 25 of each to a site.
            db->Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                     std::to_string(kRows) + ") INSERT INTO " + table +
                     " (ID, TYPE, [DATE], R1, R2, K1) SELECT i + 1, 1 + i % 2, 45000 + i, i, i * 2, 3 FROM n");
        }
        terva::Seasons().SetDatabaseName(f.all);
        // The order matters: the seasons are loaded, season 1 is made current, and only then can
        // its sites be read. A failed step stops the program.
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        return f;
    }();
    return fixture;
}

void BM_ExportMDBReadings300x50(benchmark::State& state) {
    const Fixture& f = Files();
    std::unique_ptr<terva::IReadingsExportSeasons> seasons = terva::ProgramReadingsExportSeasons();
    terva::ExportMDBLogic logic(*seasons);
    terva::test::FakeListControl types;
    types.AddItem("Probe");
    // The list holds one type, and its item data of 1 is the type that the floor binds in its
    // query.
    types.SetItemData(0, 1);
    types.SetListIndex(0);
    terva::test::FakeTextControl first, second;
    terva::ExportMDBControls c;
    c.cmbColumnTypes = &types;
    c.txtDate = {&first, &second};
    logic.Bind(c);
    for (auto _ : state) {
        // Choices and dates are set anew on each pass, so no pass depends on what the previous
        // click left behind.
        logic.Choices() = terva::ExportMDBChoices{2, 0, 1, 2};
        logic.DateBox(0).SetValue(terva::Variant(45000.0));
        // The range ends at 45050, one day past the last reading, so the dates exclude nothing and
        // only the type halves the rows.
        logic.DateBox(1).SetValue(terva::Variant(45000.0 + kRows));
        logic.Cmd_DoIt_Click(2);
    }
    // Checked once, after the loop. An exact 7,500 also shows that repeated exports do not pile up
    // rows.
    if (terva::DCount(f.all, "SITEID", "READINGS") != kSites * kRows / 2) state.SkipWithError("rows missing");
}
BENCHMARK(BM_ExportMDBReadings300x50)->Unit(benchmark::kMillisecond);

void BM_SqliteExportMDB300x50(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2((f.folder + "FLOOR.DB").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The file stays from pass to pass, so the old table is dropped to start empty.
        sqlite3_exec(db, "DROP TABLE IF EXISTS READINGS", nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("ATTACH '" + f.season + "' AS s").c_str(), nullptr, nullptr, nullptr);
        // WHERE 0 is never true, so this copies the column layout of R1 behind the two ID columns
        // and no rows.
        sqlite3_exec(db, "CREATE TABLE READINGS AS SELECT 0 AS SEASONID, 0 AS SITEID, * FROM s.R1 WHERE 0", nullptr,
                     nullptr, nullptr);
        for (int site = 1; site <= kSites; ++site) {
            // A table name can't be a bound parameter, so each site needs its own statement. The
            // type and dates are bound.
            const std::string sql = "INSERT INTO READINGS SELECT 1, " + std::to_string(site) + ", * FROM s.R" +
                                    std::to_string(site) + " WHERE TYPE = ?1 AND [DATE] >= ?2 AND [DATE] <= ?3";
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            sqlite3_bind_int(st, 1, 1);
            sqlite3_bind_double(st, 2, 45000.0);
            sqlite3_bind_double(st, 3, 45000.0 + kRows);
            // An INSERT returns no rows, so a single step carries it through.
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        // Possible only because the statements reading from s have been finalized.
        sqlite3_exec(db, "DETACH s", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SqliteExportMDB300x50)->Unit(benchmark::kMillisecond);

}  // namespace

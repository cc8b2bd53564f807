// The group editor's work after each click, on a season of 2,000 sites: the
// main group list of a 500-item group, 100 of them of another season (their
// names looked up in that season's datafile); the marking of the sites list
// and of two compared 500-item lists; the output order of 500 rows written;
// and the "To Do" rebuild over 500 sites of 300 readings each. Each beside
// its floor in the same run: the same statements straight through sqlite3
// and a hash-set marking of plain vectors.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/groups/frm_groups.h"
#include "editors/groups/group_editor.h"
#include "options/system_options.h"
#include "platform/db/connection.h"
#include "runtime/controls/list_routines.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "support/fake_controls.h"

namespace {

constexpr int kSites = 2000;
constexpr int kItems = 400;       // of season 1
constexpr int kOtherItems = 100;  // of season 2
// Every fourth of these sites lacks a comment on its newest reading, so the rebuilt group must
// hold 500 / 4 = 125 items.
constexpr int kToDoSites = 500;
// Together with the site count this makes 150,000 readings, spread over one table per site.
constexpr int kReadings = 300;

using terva::test::FakeListControl;

class QuietUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        // The low three bits of the buttons value hold the button set, and the icon and default
        // button lie above them. A yes/no question with a question mark is 4 + 32 = 36, and 36 & 7
        // gives 4 again, so it is answered with yes. Boxes without a yes button get OK.
        return (buttons & 7) == terva::vbYesNo || (buttons & 7) == terva::vbYesNoCancel ? terva::vbYes : terva::vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

// Runs the statements in one transaction. With a commit for each statement, the 150,000 readings
// of season 3 would dominate the setup time.
void Fill(const std::string& file, const std::vector<std::string>& statements) {
    terva::Database db;
    if (!terva::OpenDatabase(file, db)) std::abort();
    terva::db::Transaction tx(*db);
    for (const auto& sql : statements) db->RunAction(sql);
    tx.Commit();
}

// Holds the controls the editor works on through pointers, so it must stay at one address while
// the editor lives. In the names and items arrays, index 0 is the main group list and 1 and 2 are
// the two lists compared with each other.
struct Fixture {
    std::string folder, all, s1, s2, s3, groups;
    FakeListControl season{terva::ListKind::ComboBox, 2}, toSeason{terva::ListKind::ComboBox, 2};
    FakeListControl names[3]{FakeListControl(terva::ListKind::ComboBox, 0),
                             FakeListControl(terva::ListKind::ComboBox, 2),
                             FakeListControl(terva::ListKind::ComboBox, 2)};
    FakeListControl sites{terva::ListKind::OwnerDrawnCombo, 6, true};
    FakeListControl items[3]{FakeListControl(terva::ListKind::OwnerDrawnCombo, 6, true),
                             FakeListControl(terva::ListKind::OwnerDrawnCombo, 4),
                             FakeListControl(terva::ListKind::OwnerDrawnCombo, 4)};
    FakeListControl sort[2]{FakeListControl(terva::ListKind::ComboBox, 2),
                            FakeListControl(terva::ListKind::ComboBox, 2)};
    std::unique_ptr<terva::GroupEditor> editor;
};

std::string N(long n) { return std::to_string(n); }

// Builds the files and the loaded editor once, on the first call. The fixture is made on the heap
// and never deleted, so the controls remain valid for the editor until the process ends.
Fixture& Files() {
    static Fixture* made = [] {
        auto* x = new Fixture;
        const std::string folder = terva::bench::FreshFolder();
        x->folder = std::string(folder) + "/";
        terva::StartProgram(x->folder);
        terva::Program().SetUi(std::make_unique<QuietUi>());
        terva::SystemOptions().dataFolder = x->folder;
        x->all = x->folder + "ALLSEAS.MDB";
        x->groups = x->folder + "VQLOCAL.MDB";
        x->s1 = x->folder + "S1.MDB";
        x->s2 = x->folder + "S2.MDB";
        x->s3 = x->folder + "S3.MDB";
        // The register's own tables come first, because each season's datafile attaches to them
        // further down.
        for (const char* t : {"YEARS", "FARMS"}) {
            if (!terva::CheckTableAndDatabase(t, std::string(t) + ".DEF", x->all)) std::abort();
        }
        for (const char* t : {"GROUPNAMES", "GROUPITEMS"}) {
            if (!terva::CheckTableAndDatabase(t, std::string(t) + ".DEF", x->groups)) std::abort();
        }
        std::vector<std::string> rows = {
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2001', 'North', 'S1.MDB'), "
            "(2, '2002', 'South', 'S2.MDB'), (3, '2003', 'Busy', 'S3.MDB')"};
        for (int f = 1; f <= 20; ++f)
            rows.push_back("INSERT INTO FARMS (ID, FarmName) VALUES (" + N(f) + ", 'Grower " + N(f) + "')");
        Fill(x->all, rows);
        // The register's checks want the crops file and each datafile's own tables.
        if (!terva::CheckTableAndDatabase("CROPS", "CROPS.DEF", x->folder + "CROPS.MDB")) std::abort();
        // The three datafiles get the same tables, so the editor can be switched between seasons 1
        // and 3 and look up names in season 2.
        for (const std::string& file : {x->s1, x->s2, x->s3}) {
            if (!terva::CheckTableAndDatabase("SITES", "SITES2.DEF", file)) std::abort();
            for (const char* t : {"SCHEDULE", "SCHDETAIL"}) {
                if (!terva::CheckTableAndDatabase(t, std::string(t) + ".DEF", file)) std::abort();
            }
            // The groups, seasons and farms are attached rather than copied, so a query in a
            // season's datafile can join them with its SITES table while each row is stored once.
            for (const char* t : {"GROUPNAMES", "GROUPITEMS"}) {
                if (!terva::AttachTable(t, t, file, x->groups)) std::abort();
            }
            for (const char* t : {"YEARS", "FARMS"}) {
                if (!terva::AttachTable(t, t, file, x->all)) std::abort();
            }
        }
        // Season 1's datafile also holds season 2's rows, so its items list.
        rows.clear();
        // The farm number stays within the 20 farms made above: site 19 belongs to farm 20, and
        // site 20 to farm 1.
        for (int s = 1; s <= kSites; ++s) {
            rows.push_back("INSERT INTO SITES (SITE, YEAR, NAME, FARM, [FROM]) VALUES (" + N(s) + ", 1, 'Site " + N(s) +
                           "', " + N(1 + s % 20) + ", 'R" + N(s) + "')");
        }
        // Numbers 5001 to 5100 keep clear of season 1's 1 to 2000, so a site number alone tells
        // which season a row belongs to.
        for (int s = 1; s <= kOtherItems; ++s) {
            rows.push_back("INSERT INTO SITES (SITE, YEAR, NAME, FARM) VALUES (" + N(5000 + s) + ", 2, 'Other " + N(s) +
                           "', " + N(1 + s % 20) + ")");
        }
        Fill(x->s1, rows);
        // Fill leaves the vector as it was, so it is emptied here. Otherwise season 1's 2,000
        // sites would also go into season 2's datafile.
        rows.clear();
        for (int s = 1; s <= kOtherItems; ++s) {
            rows.push_back("INSERT INTO SITES (SITE, YEAR, NAME, FARM) VALUES (" + N(5000 + s) + ", 2, 'Other " + N(s) +
                           "', " + N(1 + s % 20) + ")");
        }
        Fill(x->s2, rows);
        // 500 sites of 300 probe readings, every fourth newest one without a comment.
        rows.clear();
        for (int s = 1; s <= kToDoSites; ++s) {
            // FROM names the site's own table of readings, such as R12 for site 12. The probe
            // dates take just seven values, so many sites tie on the date and the site number has
            // to settle their order.
            rows.push_back("INSERT INTO SITES (SITE, YEAR, NAME, FARM, [FROM], LPRBDATE, Comment) VALUES (" + N(s) +
                           ", 3, 'Busy " + N(s) + "', " + N(1 + s % 20) + ", 'R" + N(s) + "', " + N(46000 + s % 7) +
                           ", 'ok')");
            rows.push_back("CREATE TABLE R" + N(s) +
                           " (ID INTEGER PRIMARY KEY, TYPE INTEGER, [DATE] REAL, COMMENT3 TEXT)");
            for (int r = 0; r < kReadings; ++r) {
                // The newest reading is r = 299, dated 45299. As 299 % 3 is 2 it has type 1, one
                // of the types the floor's query accepts. With 301 readings the last would be r =
                // 300 of type 3, that query would pass over it, and the missing comment would go
                // unnoticed. Keep this in mind when changing kReadings.
                const bool newest = r == kReadings - 1;
                rows.push_back("INSERT INTO R" + N(s) + " (TYPE, [DATE], COMMENT3) VALUES (" + N(r % 3 == 0 ? 3 : 1) +
                               ", " + N(45000 + r) + ", " + (newest && s % 4 == 0 ? "NULL" : "'ok'") + ")");
            }
        }
        Fill(x->s3, rows);
        rows = {"INSERT INTO GROUPNAMES (ID, GNAME) VALUES (1, 'To Do'), (4, 'Big'), (5, 'Other big')"};
        // Group 4 takes sites 3, 6, up to 1200 and group 5 takes 2, 4, up to 800. They share the
        // 133 multiples of 6 up to 798, so a comparison finds both matching and unmatched rows in
        // each list.
        for (int i = 1; i <= kItems; ++i) {
            rows.push_back("INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (4, 1, " + N(i * 3) +
                           ", " + N(i) + "), (5, 1, " + N(i * 2) + ", " + N(i) + ")");
        }
        // Season 2's items follow in places 401 to 500 and are the same in both groups, which
        // brings the shared items to 233.
        for (int i = 1; i <= kOtherItems; ++i) {
            rows.push_back("INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (4, 2, " +
                           N(5000 + i) + ", " + N(kItems + i) + "), (5, 2, " + N(5000 + i) + ", " + N(kItems + i) +
                           ")");
        }
        Fill(x->groups, rows);
        // Names the groups file in the settings before the editor is created and loaded.
        terva::SaveLocalSetting("General", "GroupsMDBFile", terva::Variant("VQLOCAL.MDB"));
        terva::Seasons().SetDatabaseName(x->all);
        // The seasons are read before season 1 is looked for, and its sites are read once it is
        // the current one. The chain stops at the first step that fails.
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        terva::GroupEditorControls c;
        c.season = &x->season;
        c.toSeason = &x->toSeason;
        for (int k = 0; k < 3; ++k) {
            c.groupNames[k] = &x->names[k];
            c.items[k] = &x->items[k];
        }
        c.sites = &x->sites;
        c.sort = {&x->sort[0], &x->sort[1]};
        // The editor gets the addresses of the fixture's controls and an empty view, so it runs
        // without a window.
        x->editor = std::make_unique<terva::GroupEditor>(c, terva::GroupEditorView{});
        x->editor->Load();
        x->editor->Activate();
        // Lists 0 and 1 show group 4 and list 2 shows group 5. The value is set before the click
        // handler runs, as it would be after a user's choice.
        for (int k = 0; k < 3; ++k) {
            terva::SetValue(x->names[k], terva::Variant(k == 2 ? 5 : 4));
            x->editor->GroupNamesClick(k);
        }
        // Fewer than 500 rows would mean that items were lost in the joins, and the timings would
        // then cover less work than they claim.
        if (x->items[0].ListCount() < kItems + kOtherItems) std::abort();
        return x;
    }();
    return *made;
}

// The fixture as every benchmark starts from, whatever ran before it (the
// check runs them interleaved): the register open on season 1, its groups
// 4, 4 and 5 chosen in the three lists.
Fixture& Ready() {
    Fixture& f = Files();
    if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
        std::abort();
    }
    // The season is chosen before the groups, so the three lists are filled again with season 1
    // current, even after a benchmark that worked on season 3.
    terva::SetValue(f.season, terva::Variant(1));
    f.editor->SeasonClick();
    for (int k = 0; k < 3; ++k) {
        terva::SetValue(f.names[k], terva::Variant(k == 2 ? 5 : 4));
        f.editor->GroupNamesClick(k);
    }
    return f;
}

void BM_RefreshGroupODList(benchmark::State& state) {
    Fixture& f = Ready();
    for (auto _ : state) {
        f.editor->RefreshGroupODList(0);
        // The test is for too few rows: the main group has 400 items of season 1 and 100 of season
        // 2, and each should have its row.
        if (f.editor->Rows().size() < kItems + kOtherItems) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_RefreshGroupODList)->Unit(benchmark::kMillisecond);

// Floor: the same item query and one name lookup per item of the other
// season, prepared once, into plain rows.
void BM_FloorGroupItems(benchmark::State& state) {
    // Only the file paths are needed here, so the editor is not brought back to its starting state
    // first.
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.s1.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Season 1's datafile is the main database. The groups, the register and season 2's datafile
    // are attached as g, a and o, the prefixes used in the two queries.
    for (const auto& [file, schema] : {std::pair{f.groups, "g"}, std::pair{f.all, "a"}, std::pair{f.s2, "o"}}) {
        sqlite3_exec(db, ("ATTACH '" + file + "' AS " + schema).c_str(), nullptr, nullptr, nullptr);
    }
    for (auto _ : state) {
        // Both statements are prepared again in each iteration, so their preparation counts in the
        // floor. Within an iteration the name lookup is reused for the 100 items of season 2.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT n.GNAME, i.GID, i.GSEASONID, i.GSITEID, i.OutputOrder, s.SITE, s.NAME, s.FARM, "
                           "y.Name, fm.FarmName FROM g.GROUPITEMS i INNER JOIN SITES s ON i.GSITEID = s.SITE AND "
                           "i.GSEASONID = s.YEAR LEFT JOIN a.FARMS fm ON s.FARM = fm.ID LEFT JOIN a.YEARS y ON "
                           "i.GSEASONID = y.ID INNER JOIN g.GROUPNAMES n ON i.GID = n.ID WHERE i.GID = 4 ORDER BY "
                           "i.OutputOrder",
                           -1, &st, nullptr);
        sqlite3_stmt* other = nullptr;
        sqlite3_prepare_v2(db, "SELECT NAME, FARM FROM o.SITES WHERE SITE = ?1", -1, &other, nullptr);
        std::vector<std::string> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Result columns count from 0, so 6 is the site's name, 2 the season and 3 the site
            // number. The text is copied into a string because SQLite's pointer does not survive
            // the next step.
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 6));
            // An item of another season takes its name from that season's datafile. If no row is
            // found there, the name from season 1's datafile stays.
            if (sqlite3_column_int(st, 2) != 1) {
                sqlite3_bind_int(other, 1, sqlite3_column_int(st, 3));
                if (sqlite3_step(other) == SQLITE_ROW)
                    name = reinterpret_cast<const char*>(sqlite3_column_text(other, 0));
                // A statement that has been stepped refuses new bindings until it is reset, so
                // without this the next lookup would not get its site number.
                sqlite3_reset(other);
            }
            rows.push_back(std::to_string(sqlite3_column_int(st, 3)) + " " + name);
        }
        // Both statements are finalized in each iteration, because sqlite3_close refuses to close
        // a connection that still has open statements.
        sqlite3_finalize(other);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorGroupItems)->Unit(benchmark::kMillisecond);

// The sites list is marked against the main group, then the two compared lists against each other,
// once in each direction because each list has its own rows to mark. The count checked afterwards
// is 2,000 + 100 sites, with the thousands separator the editor writes.
void BM_HighlightAndCompare(benchmark::State& state) {
    Fixture& f = Ready();
    for (auto _ : state) {
        f.editor->HighlightMain();
        f.editor->CompareGroups(1, 2);
        f.editor->CompareGroups(2, 1);
    }
    // Season 1's datafile also holds season 2's 100 sites.
    if (f.editor->State().sitesCount != "2,100") state.SkipWithError(f.editor->State().sitesCount.c_str());
}
BENCHMARK(BM_HighlightAndCompare)->Unit(benchmark::kMillisecond);

// Floor: the same three markings over plain vectors with hash sets.
void BM_FloorHashMarking(benchmark::State& state) {
    Fixture& f = Ready();
    // Copies a list's item data into a plain vector before timing, so the floor does not pay for
    // access to the controls.
    auto data = [](const FakeListControl& l) {
        std::vector<int> v;
        for (int r = 0; r < l.ListCount(); ++r) v.push_back(l.ItemData(r));
        return v;
    };
    const std::vector<int> sites = data(f.sites), main = data(f.items[0]), a = data(f.items[1]), b = data(f.items[2]);
    // One vector takes the results of the three markings, each in its own stretch: the sites from
    // 0, then the first compared list, then the second.
    std::vector<int> colours(sites.size() + main.size() + a.size() + b.size());
    for (auto _ : state) {
        auto mark = [&](const std::vector<int>& rows, const std::vector<int>& in, std::size_t at) {
            // The set is built again for each marking, as part of the timed work. A row with
            // negative item data gets 2, the same as a row that is not in the other list.
            std::unordered_set<int> set(in.begin(), in.end());
            for (std::size_t i = 0; i < rows.size(); ++i) colours[at + i] = rows[i] >= 0 && set.count(rows[i]) ? 1 : 2;
        };
        mark(sites, main, 0);
        mark(a, b, sites.size());
        mark(b, a, sites.size() + a.size());
        benchmark::DoNotOptimize(colours);
    }
}
BENCHMARK(BM_FloorHashMarking)->Unit(benchmark::kMillisecond);

// Writes the output order of the group in the main list. The rows do not move between iterations,
// so each one stores the same 500 positions again.
void BM_SetAllItemsOrder(benchmark::State& state) {
    Fixture& f = Ready();
    for (auto _ : state) {
        if (!f.editor->SetAllItemsOrder()) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_SetAllItemsOrder)->Unit(benchmark::kMillisecond);

// Floor: the same 500 updates, prepared once, in one transaction.
void BM_FloorItemsOrder(benchmark::State& state) {
    Fixture& f = Ready();
    // The rows are copied while the editor still has them loaded, before the databases are closed.
    const std::vector<terva::SeasonSite> rows = f.editor->Rows();
    // The program's connections are closed first, so that none of them holds a lock on the groups
    // file while the floor writes to it directly.
    terva::CloseAllDatabases();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.groups.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        // One transaction around the loop means one commit for the 500 updates instead of one for
        // each.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "UPDATE GroupItems SET OutputOrder = ?1 WHERE GSITEID = ?2 AND GSEASONID = ?3 AND GID = 4",
                           -1, &st, nullptr);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A row without a site number is skipped but still uses up its position: if the first
            // row were such a row, the second would be stored with order 2.
            if (rows[i].site <= 0) continue;
            sqlite3_bind_int(st, 1, static_cast<int>(i + 1));
            sqlite3_bind_int(st, 2, static_cast<int>(rows[i].site));
            sqlite3_bind_int(st, 3, static_cast<int>(rows[i].season));
            sqlite3_step(st);
            // The reset makes the statement ready for the next row's values, so it is prepared
            // once per iteration.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorItemsOrder)->Unit(benchmark::kMillisecond);

// Switches the editor to season 3, whose sites have the readings, and back to season 1 at the end.
// Both switches lie outside the timed loop.
void BM_ToDoRebuild(benchmark::State& state) {
    Fixture& f = Ready();
    terva::SetValue(f.season, terva::Variant(3));
    f.editor->SeasonClick();
    for (auto _ : state) {
        if (!f.editor->UpdateTODOGroup()) state.SkipWithError("not rebuilt");
    }
    // Counted after the last iteration, so the check also shows that each rebuild replaced the
    // group: items left over from earlier iterations would take the count above 125.
    if (terva::DCount(f.groups, "GID", "GROUPITEMS", "GID=1") != kToDoSites / 4) {
        state.SkipWithError(f.editor->State().status.c_str());
    }
    terva::SetValue(f.season, terva::Variant(1));
    f.editor->SeasonClick();
}
BENCHMARK(BM_ToDoRebuild)->Unit(benchmark::kMillisecond);

// Floor: the same sites query, one newest-reading query per site (prepared
// per table) and the inserts, in one transaction.
void BM_FloorToDo(benchmark::State& state) {
    const Fixture& f = Files();
    // As in the order floor, the program lets go of the files before this connection writes to
    // them.
    terva::CloseAllDatabases();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.s3.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, ("ATTACH '" + f.groups + "' AS g").c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        // The items of the last iteration are deleted first, inside the same transaction, so each
        // iteration inserts the same 125 rows.
        sqlite3_exec(db, "BEGIN; DELETE FROM g.GROUPITEMS WHERE GID = 1 AND GSEASONID = 3", nullptr, nullptr, nullptr);
        sqlite3_stmt* sitesQuery = nullptr;
        // The latest probe date comes first and ties go by site number. Dates are 46000 + s % 7,
        // so sites 6, 13 and 20 lead. Site 20 is the first of them that also divides by 4, and it
        // gets place 1 in the group.
        sqlite3_prepare_v2(db, "SELECT SITE, [FROM], Comment FROM SITES ORDER BY LPRBDATE DESC, SITE", -1, &sitesQuery,
                           nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO g.GROUPITEMS (GID, GSeasonID, GSITEID, OutputOrder) VALUES (1, 3, ?1, ?2)",
                           -1, &insert, nullptr);
        int n = 0;
        while (sqlite3_step(sitesQuery) == SQLITE_ROW) {
            const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(sitesQuery, 1));
            sqlite3_stmt* newest = nullptr;
            // A table name cannot be bound as a parameter, so this query is prepared anew for each
            // site, 500 times per iteration.
            sqlite3_prepare_v2(
                db,
                ("SELECT ID, COMMENT3 FROM [" + table + "] WHERE TYPE IN (1,18,17,25) ORDER BY [DATE] DESC").c_str(),
                -1, &newest, nullptr);
            // The newest reading sorts first, so a single step is enough. The comment is looked at
            // only if there is a row, and a site without readings of these types is left out.
            if (sqlite3_step(newest) == SQLITE_ROW && sqlite3_column_type(newest, 1) == SQLITE_NULL) {
                sqlite3_bind_int(insert, 1, sqlite3_column_int(sitesQuery, 0));
                // The number grows only when a site is inserted, so the output order runs from 1
                // to 125 without gaps.
                sqlite3_bind_int(insert, 2, ++n);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            // Finalized for each site whether or not it was inserted, since the next site prepares
            // a statement of its own.
            sqlite3_finalize(newest);
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(sitesQuery);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorToDo)->Unit(benchmark::kMillisecond);

}  // namespace

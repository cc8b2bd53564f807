// The readings of a site as the program loads and saves them: open a season
// file and read its readings table (the readings definition: 44 columns) of
// 500, 5,000 or 50,000 rows into a recordset; write 1,000 edited rows back in
// one save. Each is measured through the database layer and, in the same
// run, with the sqlite3 C API directly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"

namespace {

// Both writers edit this many rows from the start of the table, so it must not exceed the 5,000
// rows Season() makes by default. Beyond that the recordset would run out of rows and the plain
// UPDATE would match none.
constexpr int kEdits = 1000;

struct Fixture {
    std::string folder;
    std::string file;
    // The readings rows plus the header records a new readings table holds.
    long rows = 0;
};

// Counts through its own read-only connection, outside the database layer. When the query yields
// no row the result is -1, which MakeSeason treats as too few.
long CountRows(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM R1", -1, &st, nullptr);
    const long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// The static's initializer runs once, so the program is started a single time and every season
// file lands in the same folder. MakeSeason calls this before it touches the layer.
const std::string& Folder() {
    static const std::string folder = [] {
        const std::string name = terva::bench::FreshFolder();
        terva::StartProgram(name);
        return std::string(name);
    }();
    return folder;
}

// Builds one season file through the layer and aborts the whole run if a step fails, since timings
// on a partial table would mean nothing.
Fixture MakeSeason(int rows) {
    Fixture f;
    f.folder = Folder();
    f.file = f.folder + "/SEASON" + std::to_string(rows) + ".MDB";
    terva::Database db;
    if (!terva::CreateDatabaseFile(f.file, db)) std::abort();
    if (!terva::CreateReadingsTable("R1", f.file, false)) std::abort();
    // One transaction spans all the inserts. Without it each INSERT would be committed on its own,
    // which is very slow at 50,000 rows.
    terva::db::Transaction tx(*db);
    // The list names 4 + 2 * 16 + 7 = 43 columns, and the values below must follow the same order.
    // ID is left out, so the table numbers the rows itself.
    std::string cols = "TYPE, SELECTED, [DATE], COMMENT3";
    for (int i = 1; i <= 16; ++i) cols += ", R" + std::to_string(i) + ", K" + std::to_string(i);
    cols += ", SN, RZ1, RZ2, RZ3, DEFICIT, PDWU, EDWU";
    for (int r = 0; r < rows; ++r) {
        std::string values = "1, 0, " + std::to_string(45000 + r) + ", 'reading " + std::to_string(r) + "'";
        // The values repeat every 50 rows: for r = 73 and i = 1, R1 gets 100 + 23 + 1 and the
        // suffix, so 124.5, and K1 gets 1.
        for (int i = 1; i <= 16; ++i) values += ", " + std::to_string(100 + r % 50 + i) + ".5, " + std::to_string(i);
        values += ", 1234, 10.5, 20.5, 30.5, 4.5, 2.5, 3.5";
        db->RunAction("INSERT INTO R1 (" + cols + ") VALUES (" + values + ")");
    }
    tx.Commit();
    // Commit comes first, because the separate connection in CountRows sees only committed rows.
    terva::CloseAllDatabases();
    f.rows = CountRows(f.file);
    // Only a shortfall is an error. More rows than asked for are expected, as the table also holds
    // its header records.
    if (f.rows < rows) std::abort();
    return f;
}

// One season file per size, made on first use.
const Fixture& Season(int rows = 5000) {
    // A std::map keeps its elements in place when others are added, so the references handed out
    // earlier stay valid as further sizes are made.
    static std::map<int, Fixture> fixtures;
    auto it = fixtures.find(rows);
    if (it == fixtures.end()) it = fixtures.emplace(rows, MakeSeason(rows)).first;
    return it->second;
}

void BM_LayerReadReadings(benchmark::State& state) {
    const int kRows = static_cast<int>(state.range(0));
    // The file is made here, before the loop, so building it is not measured.
    const Fixture& f = Season(kRows);
    for (auto _ : state) {
        // Closing inside the timed loop makes opening the file part of what is measured, as it is
        // in the plain SQLite version.
        terva::CloseAllDatabases();
        long count = 0;
        terva::RecordsetPtr rs;
        // The count is compared with the rows found when the file was made, so a short read cannot
        // pass for a fast one.
        if (!terva::OpenRecordset(f.file, "SELECT * FROM R1 ORDER BY ID", 2, count, rs) || count != f.rows) {
            state.SkipWithError("no recordset");
            return;
        }
        benchmark::DoNotOptimize(rs);
    }
    state.SetItemsProcessed(state.iterations() * f.rows);
}
BENCHMARK(BM_LayerReadReadings)->Unit(benchmark::kMillisecond)->Arg(500)->Arg(5000)->Arg(50000);

// The floor: every cell read by its stored type into one flat table of
// plain values, a number in the cell and a text in a list beside it.
void BM_SqliteReadReadings(benchmark::State& state) {
    // The type tells which member counts: text is an index into the list of texts and stays 0 for
    // numbers and nulls, where it means nothing.
    struct Cell {
        double number;
        std::uint32_t text;
        int type;
    };
    const int kRows = static_cast<int>(state.range(0));
    const Fixture& f = Season(kRows);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM R1 ORDER BY ID", -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        std::vector<Cell> cells;
        std::vector<std::string> texts;
        // Room for rows times columns is taken at once, so the vector never reallocates while
        // cells are added.
        cells.reserve(static_cast<std::size_t>(f.rows) * static_cast<std::size_t>(n));
        std::size_t rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                // The type is asked for before the value is fetched, because fetching a column as
                // text may convert it and leave its type undefined.
                const int type = sqlite3_column_type(st, i);
                Cell cell{0, 0, type};
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    cell.number = sqlite3_column_double(st, i);
                } else if (type != SQLITE_NULL) {
                    cell.text = static_cast<std::uint32_t>(texts.size());
                    // The bytes are copied since SQLite's pointer is good only until the next step
                    // or finalize.
                    texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
                }
                cells.push_back(cell);
            }
            ++rows;
        }
        // The statement goes before the connection, as sqlite3_close refuses while a statement is
        // open. Both are released ahead of the row check, so its early return leaves nothing open.
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (rows != static_cast<std::size_t>(f.rows)) {
            state.SkipWithError("rows missing");
            return;
        }
        benchmark::DoNotOptimize(cells.data());
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetItemsProcessed(state.iterations() * f.rows);
}
BENCHMARK(BM_SqliteReadReadings)->Unit(benchmark::kMillisecond)->Arg(500)->Arg(5000)->Arg(50000);

// 1,000 rows edited through a recordset in one transaction; Open is not
// timed.
class LayerEdits {
public:
    // Has to succeed before Write is called. It drops the previous recordset and loads the whole
    // table, though only the first kEdits rows are edited.
    bool Open(const Fixture& f) {
        terva::CloseAllDatabases();
        long count = 0;
        rs_.reset();
        return terva::OpenDatabase(f.file, db_) &&
               terva::OpenRecordsetDB(db_, "SELECT * FROM R1 ORDER BY ID", 2, count, rs_);
    }
    // The round goes into the values so that successive passes write different numbers: in round
    // 3, row index 4 gets R1 = 3 + 2 = 5 and R2 = 3 + 1 = 4.
    void Write(int round) {
        db_->Begin();
        rs_->MoveFirst();
        for (int r = 0; r < kEdits; ++r, rs_->MoveNext()) {
            rs_->Edit();
            rs_->SetValue("R1", terva::Variant(round + r * 0.5));
            rs_->SetValue("R2", terva::Variant(round + r * 0.25));
            rs_->SetValue("SELECTED", terva::Variant(true));
            rs_->SetValue("COMMENT3", terva::Variant("edited"));
            rs_->Update();
        }
        db_->Commit();
    }

private:
    terva::Database db_;
    terva::RecordsetPtr rs_;
};

// The floor: the same rows edited by one prepared UPDATE on the sqlite3 C
// API; opening and closing the file are not timed.
class SqliteEdits {
public:
    SqliteEdits() = default;
    // The object owns its connection, and a copy would close the same handle a second time.
    SqliteEdits(const SqliteEdits&) = delete;
    SqliteEdits& operator=(const SqliteEdits&) = delete;
    ~SqliteEdits() { Close(); }
    void Open(const Fixture& f) {
        // A connection left from an earlier Open is closed first, since the handle is about to be
        // overwritten.
        Close();
        terva::CloseAllDatabases();
        sqlite3_open_v2(f.file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        // This setting belongs to the connection and not to the file, so it is made again after
        // every open.
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    void Write(int round) {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE R1 SET R1 = ?1, R2 = ?2, SELECTED = ?3, COMMENT3 = ?4 WHERE ID = ?5", -1, &st,
                           nullptr);
        for (int r = 0; r < kEdits; ++r) {
            sqlite3_bind_double(st, 1, round + r * 0.5);
            sqlite3_bind_double(st, 2, round + r * 0.25);
            sqlite3_bind_int(st, 3, 1);
            sqlite3_bind_text(st, 4, "edited", -1, SQLITE_STATIC);
            // The loop counts from 0 and the IDs from 1, so the rows edited are IDs 1 to 1000.
            sqlite3_bind_int(st, 5, r + 1);
            sqlite3_step(st);
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    void Close() {
        if (db_) sqlite3_close(db_);
        // Clearing the handle makes a repeated Close do nothing, as when the destructor follows an
        // explicit call.
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

void BM_LayerWriteEditedRows(benchmark::State& state) {
    const Fixture& f = Season();
    LayerEdits edits;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!edits.Open(f)) {
            state.SkipWithError("no recordset");
            return;
        }
        state.ResumeTiming();
        edits.Write(++round);
    }
}
BENCHMARK(BM_LayerWriteEditedRows)->Unit(benchmark::kMillisecond);

// Works on the same 5,000-row file as the layer's version. The edits stay in the file but leave
// the number of rows alone, so the fixture's count still holds.
void BM_SqliteWriteEditedRows(benchmark::State& state) {
    const Fixture& f = Season();
    SqliteEdits edits;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edits.Open(f);
        state.ResumeTiming();
        edits.Write(++round);
        state.PauseTiming();
        edits.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteWriteEditedRows)->Unit(benchmark::kMillisecond);

// The two taking turns, each timed on the process's CPU clock.
void BM_LayerWriteEditedRowsBesideFloor(benchmark::State& state) {
    const Fixture& f = Season();
    LayerEdits layer;
    SqliteEdits floor;
    terva::bench::Turns turns;
    // One counter serves both sides, so neither writes the values the other has just written.
    int round = 0;
    for (auto _ : state) {
        turns.Round(
            [&] {
                if (!layer.Open(f)) state.SkipWithError("no recordset");
                terva::bench::Turns::Time(turns.ours, [&] { layer.Write(++round); });
            },
            [&] {
                // Opening also closes the layer's databases, and the Close after the timed part
                // releases the file again before the layer's next turn.
                floor.Open(f);
                terva::bench::Turns::Time(turns.floor, [&] { floor.Write(++round); });
                floor.Close();
            });
    }
    state.counters["times_floor"] = turns.Ratio();
}
// Five repetitions: the goal on this median leaves little room.
BENCHMARK(BM_LayerWriteEditedRowsBesideFloor)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

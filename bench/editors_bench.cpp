// The crops, farms and groups objects as other windows use them: the crop
// list of the current season (200 crops, 2,000 sites), the list of all
// growers (500), the web login users file (1,000 growers) and the import of
// 200 crops from another file. Each beside its floor in the same run: the
// same rows read, written or copied through the sqlite3 C API directly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/crops/frm_crops.h"
#include "editors/farms/frm_farms.h"
#include "options/system_options.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/settings.h"

namespace {

// The site rows below spread 2,000 sites evenly over these, ten to a crop. FloorImport writes the
// same number as a literal 200 in its SQL, so the two have to change together.
constexpr int kCrops = 200;
constexpr int kSites = 2000;
constexpr int kFarms = 1000;
// Must not exceed kFarms: the shorter file is filled from the first statements of the longer list,
// and a larger number would pad that list with empty ones.
constexpr int kListedFarms = 500;

// A list control held in memory, so that loading a list costs no window work. text_ and data_ run
// in parallel, one entry of each to a row, and index_ is -1 while nothing is selected.
class Rows : public terva::IListControl {
public:
    explicit Rows(terva::ListKind kind) : kind_(kind) {}
    terva::ListKind Kind() const override { return kind_; }
    int Style() const override { return 0; }
    int ListCount() const override { return static_cast<int>(text_.size()); }
    // The index is not checked here or in the item data methods, so callers must stay between 0
    // and ListCount() - 1.
    std::string List(int i) const override { return text_[static_cast<std::size_t>(i)]; }
    std::int32_t ItemData(int i) const override { return data_[static_cast<std::size_t>(i)]; }
    void SetItemData(int i, std::int32_t d) override { data_[static_cast<std::size_t>(i)] = d; }
    int ListIndex() const override { return index_; }
    void SetListIndex(int i) override { index_ = i; }
    std::string Text() const override { return {}; }
    void SetText(std::string_view) override {}
    // The position argument is ignored and the row goes to the end, so the list shows the order in
    // which the loader delivered its rows. The returned index is the one to use for SetItemData,
    // and the data is 0 until then.
    int AddItem(std::string_view t, int) override {
        text_.emplace_back(t);
        data_.push_back(0);
        return ListCount() - 1;
    }
    void RemoveItem(int) override {}
    // Both vectors are emptied together to stay in step, and the selection goes back to none.
    void Clear() override {
        text_.clear();
        data_.clear();
        index_ = -1;
    }

private:
    terva::ListKind kind_;
    std::vector<std::string> text_;
    std::vector<std::int32_t> data_;
    int index_ = -1;
};

// Answers every box with its first button, without showing anything.
class QuietUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        // The low three bits of buttons hold the button set and the higher ones the icon and
        // default button. A yes/no box with a question icon is 4 + 32 = 36, and 36 & 7 gives 4
        // again, so it is answered with Yes.
        return (buttons & 7) == terva::vbYesNo || (buttons & 7) == terva::vbYesNoCancel ? terva::vbYes : terva::vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

// Stands in for the file dialogs. Open succeeds at once with the path put in file beforehand,
// which lets an import run unattended. The other dialogs return false, as if cancelled.
class ChooseFile : public terva::ICommonDialogUi {
public:
    std::string file;
    bool ShowOpen(terva::CommonDialogControl& c) override {
        c.fileName = file;
        return true;
    }
    bool ShowSave(terva::CommonDialogControl&) override { return false; }
    bool ShowColor(terva::CommonDialogControl&) override { return false; }
    bool ShowFont(terva::CommonDialogControl&) override { return false; }
    bool ShowPrinter(terva::PrinterDialogSettings&, std::intptr_t) override { return false; }
    bool BrowseForFolder(std::intptr_t, std::string_view, std::string_view, std::string&) override { return false; }
};

struct Fixture {
    std::string folder, crops, other, season, farms, farms500, users;
    ChooseFile dialog;
};

// Runs the statements in one transaction, so that thousands of inserts are committed together and
// not one at a time. A database that can't be opened ends the program, as nothing could be
// measured without its rows.
void Fill(const std::string& file, const std::vector<std::string>& statements) {
    terva::Database db;
    if (!terva::OpenDatabase(file, db)) std::abort();
    terva::db::Transaction tx(*db);
    for (const auto& sql : statements) db->RunAction(sql);
    tx.Commit();
}

// Builds the files on the first call and hands the same fixture to each benchmark, so they share
// the program, its settings and its data. A benchmark that changes any of these has to put them
// back or set what it needs itself.
Fixture& Files() {
    static Fixture f = [] {
        Fixture x;
        const std::string folder = terva::bench::FreshFolder();
        x.folder = std::string(folder) + "/";
        terva::StartProgram(x.folder);
        terva::Program().SetUi(std::make_unique<QuietUi>());
        terva::SystemOptions().dataFolder = x.folder;
        x.crops = x.folder + "CROPS.MDB";
        x.other = x.folder + "OTHER.MDB";
        x.season = x.folder + "SEASON.MDB";
        x.farms = x.folder + "FARMS.MDB";
        x.farms500 = x.folder + "FARMS500.MDB";
        x.users = x.folder + "users.dat";
        // Both files receive the same 200 crops, so an import from the second one doubles the
        // first.
        for (const auto& file : {x.crops, x.other}) {
            if (!terva::CheckTableAndDatabase("CROPS", "CROPS.DEF", file)) std::abort();
            std::vector<std::string> rows;
            for (int i = 1; i <= kCrops; ++i) {
                // Names run against the IDs: crop 1 is "Crop 999" and crop 200 is "Crop 800". A
                // list ordered by name therefore can't simply follow the ID order.
                rows.push_back("INSERT INTO CROPS (CropID, CropName, Area, Zones, Depths) VALUES (" +
                               std::to_string(i) + ", 'Crop " + std::to_string(1000 - i) +
                               "', 2.5, '0-30~30-60~60-90', '10~20~30~40')");
            }
            Fill(file, rows);
        }
        terva::Database db;
        if (!terva::CreateDatabaseFile(x.season, db)) std::abort();
        std::vector<std::string> sites = {"CREATE TABLE SITES (SITE INTEGER, CROPNUM INTEGER, FARM INTEGER)"};
        for (int i = 1; i <= kSites; ++i) {
            // The remainder spreads the sites evenly: site 1 has crop 2, site 199 crop 200 and
            // site 200 crop 1. Farms are given out the same way, two sites to a farm.
            sites.push_back("INSERT INTO SITES VALUES (" + std::to_string(i) + ", " + std::to_string(1 + i % kCrops) +
                            ", " + std::to_string(1 + i % kFarms) + ")");
        }
        Fill(x.season, sites);
        // Sites and crops live in different files, and the link gives the season file a CROPS
        // table to join with SITES.
        if (!terva::AttachTable("CROPS", "CROPS", x.season, x.crops)) std::abort();
        if (!terva::CheckTableAndDatabase("FARMS", "FARMS.DEF", x.farms)) std::abort();
        if (!terva::CheckTableAndDatabase("FARMS", "FARMS.DEF", x.farms500)) std::abort();
        std::vector<std::string> farms;
        for (int i = 1; i <= kFarms; ++i) {
            const std::string n = std::to_string(i);
            // Names sort as text, so "Grower 10" comes before "Grower 2" and ordering by FarmName
            // differs from ordering by ID.
            farms.push_back(
                "INSERT INTO FARMS (ID, FarmNumber, FarmName, UserName, Password, Folder, FarmOwner, Email) "
                "VALUES (" +
                n + ", " + n + ", 'Grower " + n + "', 'user" + n + "', 'pw" + n + "', 'g" + n + "', 'Owner " + n +
                "', 'g" + n + "@example.com')");
        }
        Fill(x.farms, farms);
        // Cuts the list to its first 500 statements, so the shorter file holds exactly growers 1
        // to 500 of the longer one.
        farms.resize(kListedFarms);
        Fill(x.farms500, farms);
        terva::SaveLocalSetting("GENERAL", "FarmFile", terva::Variant("FARMS.MDB"));
        // The path is captured by copy, so the hook does not depend on the local fixture object.
        terva::SystemOptions().hooks.seasonDatabaseFullPath = [s = x.season] { return s; };
        x.dialog.file = x.other;
        terva::SetCommonDialogUi(&x.dialog);
        return x;
    }();
    return f;
}

void BM_LoadCropNamesSeason(benchmark::State& state) {
    Files();
    Rows combo(terva::ListKind::ComboBox);
    for (auto _ : state) {
        terva::Crops().LoadCropNames(combo, 2);
        // Each crop has sites, so none drops out of the join and the list must hold all 200. The
        // same control is filled again on each pass, so the count also shows that the load empties
        // it first.
        if (combo.ListCount() != kCrops) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_LoadCropNamesSeason)->Unit(benchmark::kMillisecond);

// Floor: the same grouped query straight through sqlite3 (CROPS local).
void BM_FloorCropNamesSeason(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    // Opening and attaching happen once, outside the loop. Preparing the statement, stepping
    // through it and building the rows are what is timed.
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const std::string attach = "ATTACH '" + f.crops + "' AS c";
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT CropID, CropName, Count(SITES.SITE) FROM c.CROPS INNER JOIN SITES ON "
                           "SITES.CROPNUM = CROPS.CropID GROUP BY CropID, CropName ORDER BY CropName, CropID",
                           -1, &st, nullptr);
        std::vector<std::string> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The count is an integer that SQLite converts to text on request. A finished row
            // reads "Crop 999 [10]".
            rows.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + std::string(" [") +
                           reinterpret_cast<const char*>(sqlite3_column_text(st, 2)) + "]");
        }
        sqlite3_finalize(st);
        // Makes the rows count as used, so the compiler can't drop the work of building them.
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorCropNamesSeason)->Unit(benchmark::kMillisecond);

void BM_LoadFarmNames(benchmark::State& state) {
    Files();
    // Points the program at the file of 500 growers for this benchmark only. The setting is
    // shared, so it is put back after the loop.
    terva::SaveLocalSetting("GENERAL", "FarmFile", terva::Variant("FARMS500.MDB"));
    Rows combo(terva::ListKind::ComboBox);
    for (auto _ : state) {
        terva::Farms().LoadFarmNames(combo, 0);
        // A count of 1,000 here would mean that the full farms file had been read.
        if (combo.ListCount() != kListedFarms) state.SkipWithError("wrong count");
    }
    terva::SaveLocalSetting("GENERAL", "FarmFile", terva::Variant("FARMS.MDB"));
}
BENCHMARK(BM_LoadFarmNames)->Unit(benchmark::kMillisecond);

void BM_FloorFarmNames(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.farms500.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // ID and FarmNumber are fetched with the name although only the name is kept, so the query
        // still reads all three columns.
        sqlite3_prepare_v2(db, "SELECT ID, FarmName, FarmNumber FROM FARMS ORDER BY FarmName, ID", -1, &st, nullptr);
        std::vector<std::string> rows;
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorFarmNames)->Unit(benchmark::kMillisecond);

void BM_OutputUsers(benchmark::State& state) {
    const Fixture& f = Files();
    // Set here too, so the result does not depend on which benchmark ran before.
    terva::SaveLocalSetting("GENERAL", "FarmFile", terva::Variant("FARMS.MDB"));
    for (auto _ : state) {
        if (!terva::Farms().OutputUsers(f.users)) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_OutputUsers)->Unit(benchmark::kMillisecond);

// Floor: the same rows read and the file written in place, without the
// temporary, flush and rename.
void BM_FloorOutputUsers(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.farms.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // A name of its own, so the floor does not overwrite the file written by BM_OutputUsers.
    const std::string out = f.folder + "floor_users.dat";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT ID, UserName, Password, Folder, FarmOwner, Email FROM FARMS ORDER BY FarmName, ID",
                           -1, &st, nullptr);
        std::string text = "ID, Username, Password, Folder, Fullname, Email\r\n";
        while (sqlite3_step(st) == SQLITE_ROW) {
            // A NULL column comes back as a null pointer, from which a std::string must not be
            // built, so it becomes empty text.
            auto col = [&](int i) {
                const auto* t = sqlite3_column_text(st, i);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            // Tildes separate the first four values and commas the last two, although the header
            // line uses commas throughout.
            text += col(0) + "~" + col(1) + "~" + col(2) + "~" + col(3) + "," + col(4) + "," + col(5) + "\r\n";
        }
        sqlite3_finalize(st);
        // Binary mode keeps the line ends exactly as they were built, and the whole text goes out
        // in a single write.
        FILE* file = std::fopen(out.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorOutputUsers)->Unit(benchmark::kMillisecond);

void BM_ImportCrops(benchmark::State& state) {
    const Fixture& f = Files();
    terva::Crops().SetDatabaseName(f.crops);
    for (auto _ : state) {
        if (!terva::Crops().Import()) state.SkipWithError("not imported");
        // Putting the table back is not part of an import, so the clock stands still meanwhile.
        state.PauseTiming();
        terva::Crops().CloseRecordset();
        // Removes what the import added above ID 200, so each pass starts from the same 200 crops.
        // Without this the table would grow and later passes would measure a larger one.
        terva::DoActionQuery("DELETE FROM CROPS WHERE CropID > " + std::to_string(kCrops), f.crops);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCrops)->Unit(benchmark::kMillisecond);

// Floor: the same three durable writes an import makes (the link "TEMP" to
// the other file's table written, the rows copied, the link removed), each
// the plainest statement: a row of the link table, one INSERT ... SELECT of
// every column under new IDs, the row deleted.
class FloorImport {
public:
    // Attaches the other file and builds the SQL texts once, so that Copy has nothing left to do
    // but execute them.
    explicit FloorImport(const Fixture& f) {
        sqlite3_open_v2(f.crops.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        const std::string attach = "ATTACH '" + f.other + "' AS o";
        sqlite3_exec(db_, attach.c_str(), nullptr, nullptr, nullptr);
        std::string columns;
        sqlite3_stmt* info = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA main.table_info(CROPS)", -1, &info, nullptr);
        while (sqlite3_step(info) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
            // CropID is left out because the copy computes it. The remaining names each carry a
            // leading comma, so the list can follow directly after CropID in both halves of the
            // statement, which keeps the columns in the same order. Brackets allow names that are
            // also SQL words.
            if (sqlite3_stricmp(name.c_str(), "CropID") != 0) columns += ", [" + name + "]";
        }
        sqlite3_finalize(info);
        // Adding 200 moves IDs 1 to 200 to 201 to 400, clear of the existing crops and within
        // reach of Clean.
        copy_ = "BEGIN; INSERT INTO main.CROPS (CropID" + columns + ") SELECT CropID + 200" + columns +
                " FROM o.CROPS ORDER BY CropName; COMMIT";
        sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS main.__links (name TEXT PRIMARY KEY COLLATE NOCASE, "
                     "source_table TEXT, connect TEXT)",
                     nullptr, nullptr, nullptr);
        // The name is the primary key, so OR REPLACE lets the insert succeed even if a TEMP row is
        // already there.
        link_ =
            "INSERT OR REPLACE INTO main.__links (name, source_table, connect) VALUES ('TEMP', 'CROPS', "
            "';DATABASE=" +
            f.other + ";')";
    }
    ~FloorImport() { sqlite3_close(db_); }
    // The object owns its connection, and a copy would close the same handle a second time.
    FloorImport(const FloorImport&) = delete;
    FloorImport& operator=(const FloorImport&) = delete;

    // The three steps run in order and stop at the first one that fails. Each commits on its own,
    // which gives the three durable writes.
    bool Copy() {
        return sqlite3_exec(db_, link_.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_exec(db_, copy_.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_exec(db_, "DELETE FROM main.__links WHERE name = 'TEMP'", nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
    }
    // CROPS without a prefix means the main file, since SQLite looks there before attached ones.
    // The rows to copy from stay untouched.
    void Clean() { sqlite3_exec(db_, "DELETE FROM CROPS WHERE CropID > 200", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    std::string copy_;
    std::string link_;
};

void BM_FloorImportCrops(benchmark::State& state) {
    terva::CloseAllDatabases();
    // Constructed before the loop, so attaching and reading the column names are not timed.
    FloorImport floor(Files());
    for (auto _ : state) {
        if (!floor.Copy()) state.SkipWithError("not copied");
        state.PauseTiming();
        floor.Clean();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FloorImportCrops)->Unit(benchmark::kMillisecond);

// The import and its floor taking turns, each timed on the process's CPU
// clock.
void BM_ImportCropsBesideFloor(benchmark::State& state) {
    const Fixture& f = Files();
    terva::Crops().SetDatabaseName(f.crops);
    FloorImport floor(f);
    terva::bench::Turns turns;
    for (auto _ : state) {
        // Both sides add rows to the same crops table, so each removes its own before the other
        // takes its turn. Only the work inside Turns::Time is measured for the comparison; the
        // removal stands outside it.
        turns.Round(
            [&] {
                terva::bench::Turns::Time(turns.ours, [&] {
                    if (!terva::Crops().Import()) state.SkipWithError("not imported");
                });
                terva::Crops().CloseRecordset();
                terva::DoActionQuery("DELETE FROM CROPS WHERE CropID > " + std::to_string(kCrops), f.crops);
            },
            [&] {
                terva::bench::Turns::Time(turns.floor, [&] {
                    if (!floor.Copy()) state.SkipWithError("not copied");
                });
                floor.Clean();
            });
    }
    // The comparison is read from this counter. The benchmark's own time covers both sides
    // together with their clean-up, as nothing is paused here.
    state.counters["times_floor"] = turns.Ratio();
}
// Five repetitions: the goal on this median leaves little room.
BENCHMARK(BM_ImportCropsBesideFloor)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

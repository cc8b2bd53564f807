// The crop editor as a user opens it: activation over 200 crops (the list
// filled, the first crop loaded into every box), and loading another crop.
// Beside its floor in the same run: the same rows read through the sqlite3
// C API and their fields split into strings. And the copy of a crop into
// all 500 sites of a season, each site's readings updated after it, beside
// the crop's data copied and the update pass run site by site without the
// window and its batch.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/crops/crops_window.h"
#include "editors/crops/frm_crops.h"
#include "options/system_options.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

constexpr int kCrops = 200;
constexpr int kCopySites = 500;
constexpr int kReadings = 40;
constexpr long kCopiedCrop = 1;
// 1 Sep 2025.
constexpr double kSeasonStart = 45901;

class QuietUi : public terva::IMessageUi {
public:
    // Yes to every question; the text goes to stderr, where a failed run shows why.
    int ShowMessage(std::string_view text, int, std::string_view) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return terva::vbYes;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

struct Window {
    std::unique_ptr<terva::test::FakeTextControl> text[120];
    std::unique_ptr<terva::test::FakeListControl> lists[30];
    terva::test::FakeOptionGroup method{{0, 2}}, gains{{0, 1}}, type{{0, 1}};
    terva::CropsControls c;
    std::unique_ptr<terva::CropsWindowLogic> logic;
    int texts = 0, used = 0;

    terva::ITextControl* Text(const std::string& tag = "") {
        text[texts] = std::make_unique<terva::test::FakeTextControl>(terva::TextControlKind::TextBox, "txt", tag);
        return text[texts++].get();
    }
    terva::IListControl* List(terva::ListKind kind) {
        lists[used] = std::make_unique<terva::test::FakeListControl>(kind, 2);
        return lists[used++].get();
    }
    // Every depth and horizon box is there, as in the window: a crop with
    // depths loaded into a window without them reports each missing box.
    explicit Window(terva::CropsView view = {}) {
        // The boxes the crop fills most: its values, zones, depths and keys.
        for (int i = 2; i <= 41; ++i) c.crop[i] = Text(terva::CropsWindowLogic::BoxTag(i));
        for (int i = 1; i <= 8; ++i) c.rootZone[i] = Text("DEPTH");
        for (int k = 1; k <= 16; ++k) {
            c.depth[k] = Text("DEPTH");
            c.horizon[k] = Text();
        }
        // The shown crop's number, which saving and copying go by.
        c.cropID = Text();
        for (int k = 0; k < 6; ++k) c.keyRow[k] = List(terva::ListKind::ComboBox);
        c.list = List(terva::ListKind::ListBox);
        c.scheduleWith = List(terva::ListKind::ComboBox);
        c.irrigationUnits = List(terva::ListKind::ComboBox);
        c.method = &method;
        c.gainsSavedIn = &gains;
        c.cropType = &type;
        logic = std::make_unique<terva::CropsWindowLogic>(terva::Seasons().Sites(), c, std::move(view));
        logic->Load();
    }
};

std::string& CropsFile() {
    static std::string file = [] {
        char folder[] = "/tmp/terva-bench-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        const std::string home = std::string(folder) + "/";
        terva::StartProgram(home);
        terva::Program().SetUi(std::make_unique<QuietUi>());
        terva::SystemOptions().dataFolder = home;
        terva::LoadFormatCodes();
        terva::InitialiseUnits();
        const std::string crops = home + "CROPS.MDB";
        if (!terva::CheckTableAndDatabase("CROPS", "CROPS.DEF", crops)) std::abort();
        terva::Database db;
        if (!terva::OpenDatabase(crops, db)) std::abort();
        terva::db::Transaction tx(*db);
        for (int i = 1; i <= kCrops; ++i) {
            db->RunAction("INSERT INTO CROPS (CropID, CropName, Area, WaterTime, WaterVol, Zones, Depths, Horizons, Keys, "
                          "PDate, Date1, PDateText, Options, CopyOptions) VALUES (" +
                          std::to_string(i) + ", 'Crop " + std::to_string(1000 - i) +
                          "', 2.5, 0.25, 240, '0-30~30-60~60-90', '10~20~30~40~60~80~100', '1~1~2~2~2~2~3', "
                          "'K1*2:Twice:2~:Rain~:Irrigation', 46000, 46100, 'Bud burst', 'GGGGGGGG', 'HGHGHG')");
        }
        tx.Commit();
        return crops;
    }();
    return file;
}

void BM_CropsActivate(benchmark::State& state) {
    CropsFile();
    Window w;
    for (auto _ : state) {
        terva::Crops().CloseRecordset();
        w.logic->Activate();
        if (w.c.list->ListCount() != kCrops || w.c.crop[2]->Text().empty()) state.SkipWithError("not loaded");
    }
}
BENCHMARK(BM_CropsActivate)->Unit(benchmark::kMillisecond);

void BM_CropsLoadRecord(benchmark::State& state) {
    CropsFile();
    Window w;
    w.logic->Activate();
    int row = 0;
    for (auto _ : state) {
        row = (row + 37) % kCrops;
        w.c.list->SetListIndex(row);
        w.logic->LoadRecord();
    }
}
BENCHMARK(BM_CropsLoadRecord)->Unit(benchmark::kMicrosecond);

// Every field of one crop, its packed lists split, from a prepared statement.
std::vector<std::string> PlainCropFields(sqlite3_stmt* st, int cropID) {
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, cropID);
    std::vector<std::string> values;
    if (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            std::string v = t ? t : "";
            std::size_t start = 0;
            for (std::size_t at; (at = v.find('~', start)) != std::string::npos; start = at + 1)
                values.push_back(v.substr(start, at - start));
            values.push_back(v.substr(start));
        }
    }
    return values;
}

// Floor: the crop names in order, then every field of one crop with its
// packed lists split, straight through sqlite3.
void BM_FloorCropsActivate(benchmark::State& state) {
    const std::string& file = CropsFile();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT CropID, CropName FROM CROPS ORDER BY CropName, CropID", -1, &st, nullptr);
        std::vector<std::pair<int, std::string>> names;
        while (sqlite3_step(st) == SQLITE_ROW)
            names.emplace_back(sqlite3_column_int(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT * FROM CROPS WHERE CropID = ?", -1, &st, nullptr);
        benchmark::DoNotOptimize(PlainCropFields(st, names.front().first));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorCropsActivate)->Unit(benchmark::kMillisecond);

// Floor of loading another crop: that crop's fields alone, the list already
// read.
void BM_FloorCropsLoadRecord(benchmark::State& state) {
    const std::string& file = CropsFile();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<int> ids;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CropID FROM CROPS ORDER BY CropName, CropID", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT * FROM CROPS WHERE CropID = ?", -1, &st, nullptr);
    std::size_t row = 0;
    for (auto _ : state) {
        row = (row + 37) % ids.size();
        benchmark::DoNotOptimize(PlainCropFields(st, ids[row]));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_FloorCropsLoadRecord)->Unit(benchmark::kMicrosecond);

// A season of 500 sites beside the crops file, each with a readings table of
// 40 probe readings, current in the season register.
const std::string& CopySeason() {
    static const std::string file = [] {
        const std::string crops = CropsFile();
        const std::string home = crops.substr(0, crops.rfind('/') + 1);
        const std::string all = home + "ALLSEAS.MDB";
        terva::bench::Table(all, "YEARS", "YEARS.DEF");
        terva::bench::Table(all, "FARMS", "FARMS.DEF");
        terva::bench::Table(home + "VQLOCAL.MDB", "GROUPNAMES", "GROUPNAMES.DEF");
        terva::bench::Table(home + "VQLOCAL.MDB", "GROUPITEMS", "GROUPITEMS.DEF");
        terva::bench::OpenOrStop(all)->RunAction(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2025', 'Bench season', 'S1.MDB')");
        const std::string season = home + "S1.MDB";
        terva::bench::SeasonTables(season);
        terva::Database db = terva::bench::OpenOrStop(season);
        db->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(kCopySites) +
                 ") INSERT INTO SITES (SITE, NAME, FARM, CropNum, [FROM], DEPTHS, ZONES) SELECT i, 'Site ' || i, 1, " +
                 std::to_string(kCopiedCrop) + ", 'R' || i, '15~30~45~90', '0-100~20-60~0-100' FROM n");
        for (int site = 1; site <= kCopySites; ++site) {
            const std::string table = "R" + std::to_string(site);
            terva::bench::Table(season, table.c_str(), "READINGS.DEF");
            db->Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                     std::to_string(kReadings) + ") INSERT INTO " + table +
                     " (TYPE, [DATE], R1, R2, R3, R4) SELECT 1, 45910 + 4 * i, 2000 + i, 2100 + i, 2200 + i, 2300 + i "
                     "FROM n");
        }
        // The crop moves its dates into the season and sets the sites' limits.
        terva::bench::OpenOrStop(crops)->RunAction(
            "UPDATE CROPS SET SeasonStart = " + std::to_string(kSeasonStart) +
            ", Upper = 'FULL', Lower = 'REFILL' WHERE CropID = " + std::to_string(kCopiedCrop));
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites())
            std::abort();
        // The crop's copy boxes as the user ticks them in the window: its
        // dates, limits, zones and depths. Both copies below read them.
        Window w;
        w.logic->SetCurrent(kCopiedCrop);
        w.logic->Activate();
        for (int n : {1, 2, 12, 13, 22, 23, 24, 32}) w.logic->CopyOptionClick(n, true);
        for (int k = 1; k <= 7; ++k) w.logic->CopyDepthClick(k, true);
        if (!w.logic->SaveRecord()) {
            std::fprintf(stderr, "the ticked crop was not saved: %s\n", terva::CurrentError().description.c_str());
            std::abort();
        }
        return season;
    }();
    return file;
}

// The user's copy: the ticked crop shown, the current season's sites all
// chosen, Yes to the question.
void BM_CopyToAllSites(benchmark::State& state) {
    CopySeason();
    terva::CropsView view;
    view.chooseBatch = [](const terva::CropBatchChoice&) { return terva::CropBatchChoice{true, 2, 0, 0}; };
    Window w(std::move(view));
    w.logic->SetCurrent(kCopiedCrop);
    w.logic->Activate();
    for (auto _ : state) {
        w.logic->DoCommand(3);
        if (w.logic->BusyCommand() != terva::kCropIdle) state.SkipWithError("still copying");
    }
    if (!terva::Seasons().Sites().FindRID(kCopySites, false) || terva::Seasons().Sites().GetFieldS("UPPER") != "FULL")
        state.SkipWithError("not copied");
}
BENCHMARK(BM_CopyToAllSites)->Unit(benchmark::kMillisecond);

// Floor: the same crop copied into each site and the site's update pass,
// site by site.
void BM_FloorCopyCropData(benchmark::State& state) {
    CopySeason();
    terva::CSeasons& seasons = terva::Seasons();
    terva::CSites& sites = seasons.Sites();
    for (auto _ : state) {
        long copied = 0;
        for (long site = 1; site <= kCopySites; ++site) {
            if (!sites.FindRID(site, false) || !terva::Crops().FindRID(kCopiedCrop)) continue;
            if (sites.CopyCropData(kSeasonStart) && seasons.UpdateReadings(true)) ++copied;
        }
        if (copied != kCopySites) state.SkipWithError("not every site copied");
    }
}
BENCHMARK(BM_FloorCopyCropData)->Unit(benchmark::kMillisecond);

}  // namespace

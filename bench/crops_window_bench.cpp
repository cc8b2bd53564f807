// The crop editor as a user opens it: activation over 200 crops (the list
// filled, the first crop loaded into every box), and loading another crop.
// Beside its floor in the same run: the same rows read through the sqlite3
// C API and their fields split into strings. And the copy of a crop into
// all 500 sites of a season, each site's readings updated after it, beside
// the crop's data copied and the update pass run site by site without the
// window and its batch.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/crops/crops_window.h"
#include "editors/crops/frm_crops.h"
#include "options/system_options.h"
#include "plain_readings.h"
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
        const std::string folder = terva::bench::FreshFolder();
        const std::string home = std::string(folder) + "/";
        terva::StartProgram(home);
        terva::Program().SetUi(std::make_unique<QuietUi>());
        // As the program runs: the trace at its default (errors only).
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::SystemOptions().dataFolder = home;
        terva::LoadFormatCodes();
        terva::InitialiseUnits();
        const std::string crops = home + "CROPS.MDB";
        if (!terva::CheckTableAndDatabase("CROPS", "CROPS.DEF", crops)) std::abort();
        terva::Database db;
        if (!terva::OpenDatabase(crops, db)) std::abort();
        terva::db::Transaction tx(*db);
        for (int i = 1; i <= kCrops; ++i) {
            db->RunAction(
                "INSERT INTO CROPS (CropID, CropName, Area, WaterTime, WaterVol, Zones, Depths, Horizons, Keys, "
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

// The rows a pass writes, each counted once however often it is written:
// the program writes a site's record more than once, a plain pass once.
template <class Pass>
long DistinctRowsWritten(sqlite3* db, Pass&& pass) {
    std::set<std::pair<std::string, sqlite3_int64>> rows;
    sqlite3_update_hook(
        db,
        [](void* seen, int, const char*, const char* table, sqlite3_int64 row) {
            static_cast<std::set<std::pair<std::string, sqlite3_int64>>*>(seen)->emplace(table, row);
        },
        &rows);
    pass();
    sqlite3_update_hook(db, nullptr, nullptr);
    return static_cast<long>(rows.size());
}

// The window showing the ticked crop, whose copy chooses all the current
// season's sites.
std::unique_ptr<Window> CopyingWindow() {
    terva::CropsView view;
    view.chooseBatch = [](const terva::CropBatchChoice&) { return terva::CropBatchChoice{true, 2, 0, 0}; };
    auto w = std::make_unique<Window>(std::move(view));
    w->logic->SetCurrent(kCopiedCrop);
    w->logic->Activate();
    return w;
}

// The user's copy: the ticked crop shown, the current season's sites all
// chosen, Yes to the question.
void BM_CopyToAllSites(benchmark::State& state) {
    const std::string& season = CopySeason();
    const std::unique_ptr<Window> copying = CopyingWindow();
    Window& w = *copying;
    terva::Database db = terva::bench::OpenOrStop(season);
    // A pass first, untimed: the first makes the sites' summary records.
    w.logic->DoCommand(3);
    const long rows = DistinctRowsWritten(db->Handle(), [&] { w.logic->DoCommand(3); });
    std::int64_t writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::int64_t before = db->ChangeStamp().changes;
        state.ResumeTiming();
        w.logic->DoCommand(3);
        if (w.logic->BusyCommand() != terva::kCropIdle) state.SkipWithError("still copying");
        state.PauseTiming();
        writes = db->ChangeStamp().changes - before;
        state.ResumeTiming();
    }
    if (!terva::Seasons().Sites().FindRID(kCopySites, false) || terva::Seasons().Sites().GetFieldS("UPPER") != "FULL")
        state.SkipWithError("not copied");
    state.counters["rows_a_site"] = static_cast<double>(rows) / kCopySites;
    state.counters["writes_a_site"] = static_cast<double>(writes) / kCopySites;
}
BENCHMARK(BM_CopyToAllSites)->Unit(benchmark::kMillisecond);

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
    return st;
}

std::string ColumnText(sqlite3_stmt* st, int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return t ? t : "";
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The crop's ticked values as the sites take them, its lists padded to the
// site's 16 entries, and the depths and root zones the update sums by.
struct PlainCrop {
    std::string depths, horizons, zones, upper, lower;
    double seasonStart = 0, pdate = 0, date1 = 0;
    std::vector<double> depthCm;
    double zoneTop[3] = {}, zoneBottom[3] = {};
    std::string zoneText[3];
};

PlainCrop ReadPlainCrop(sqlite3* crops) {
    sqlite3_stmt* st = Prepare(crops,
                               "SELECT Depths, Horizons, Zones, Upper, Lower, SeasonStart, PDate, Date1 FROM CROPS "
                               "WHERE CropID = ?");
    sqlite3_bind_int(st, 1, static_cast<int>(kCopiedCrop));
    PlainCrop crop;
    if (sqlite3_step(st) != SQLITE_ROW) std::abort();
    const auto padded = [](std::string list) {
        for (std::size_t n = SplitAt(list, '~').size(); n < 16; ++n) list += '~';
        return list;
    };
    crop.depths = padded(ColumnText(st, 0));
    crop.horizons = padded(ColumnText(st, 1));
    crop.zones = ColumnText(st, 2);
    crop.upper = ColumnText(st, 3);
    crop.lower = ColumnText(st, 4);
    crop.seasonStart = sqlite3_column_double(st, 5);
    crop.pdate = sqlite3_column_double(st, 6);
    crop.date1 = sqlite3_column_double(st, 7);
    sqlite3_finalize(st);
    for (const std::string& d : SplitAt(crop.depths, '~'))
        if (!d.empty()) crop.depthCm.push_back(std::atof(d.c_str()));
    const std::vector<std::string> zones = SplitAt(crop.zones, '~');
    for (int z = 0; z < 3; ++z) {
        const std::string& zone = zones.at(static_cast<std::size_t>(z));
        crop.zoneTop[z] = std::atof(zone.c_str());
        crop.zoneBottom[z] = std::atof(zone.c_str() + zone.find('-') + 1);
        crop.zoneText[z] = zone + " cm";
    }
    return crop;
}

// A root zone's water: each reading stands for the soil from halfway to the
// depth above to halfway to the depth below, the deepest reading down to any
// depth; a reading counts per 10 cm of its layer inside the zone.
double PlainZoneSum(const PlainCrop& crop, const double* readings, int count, int zone) {
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double top = i == 0 ? 0 : (crop.depthCm[i - 1] + crop.depthCm[i]) / 2;
        const double bottom = i + 1 < count ? (crop.depthCm[i] + crop.depthCm[i + 1]) / 2 : 1e9;
        const double inside = std::min(bottom, crop.zoneBottom[zone]) - std::max(top, crop.zoneTop[zone]);
        if (inside > 0) sum += readings[i] * inside / 10;
    }
    return sum;
}

// The plain copy: the crop read once, its values written into every site's
// record with one prepared UPDATE, and each site's readings read into
// arrays, their root zones summed, each column's use found and written back
// with the summary records and the site's latest amounts, all in one
// transaction.
void PlainCopyPass(sqlite3* season, sqlite3* crops) {
    const PlainCrop crop = ReadPlainCrop(crops);
    sqlite3_exec(season, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<std::pair<sqlite3_int64, std::string>> sites;
    sqlite3_stmt* list = Prepare(season, "SELECT rowid, [FROM] FROM SITES ORDER BY SITE");
    while (sqlite3_step(list) == SQLITE_ROW) sites.emplace_back(sqlite3_column_int64(list, 0), ColumnText(list, 1));
    sqlite3_finalize(list);
    sqlite3_stmt* copy = Prepare(season,
                                 "UPDATE SITES SET DEPTHS = ?, HORIZONS = ?, ZONES = ?, UPPER = ?, LOWER = ?, "
                                 "SEASONSTART = ?, PDATE = ?, DATE1 = ?, DATE2 = NULL, DATE4 = NULL, "
                                 "CRNTAMT = ?, CRNTDATE = ?, PROBEDWU = ?, LPRBAMT = ?, LPRBDATE = ?, "
                                 "PREVAMT = ?, PREVDATE = ?, RZAMT2 = ?, RZAMT3 = ?, RZ1Top = ?, "
                                 "RZ1Bottom = ?, RZ1START = ?, RZTEXT1 = ?, RZTEXT2 = ?, RZTEXT3 = ?, "
                                 "SCHEDULEDATE = ? WHERE rowid = ?");
    constexpr int kRead = 7;
    const int depths = static_cast<int>(crop.depthCm.size());
    for (const auto& [rowid, table] : sites) {
        std::string cols;
        for (int i = 1; i <= kRead; ++i) cols += ", R" + std::to_string(i);
        sqlite3_stmt* read =
            Prepare(season, "SELECT ID, DATE" + cols + " FROM " + table + " WHERE TYPE > 0 ORDER BY DATE");
        std::vector<sqlite3_int64> ids;
        std::vector<double> dates, rz[3];
        while (sqlite3_step(read) == SQLITE_ROW) {
            double values[kRead];
            int count = 0;
            while (count < std::min(kRead, depths) && sqlite3_column_type(read, 2 + count) != SQLITE_NULL) {
                values[count] = sqlite3_column_double(read, 2 + count);
                ++count;
            }
            ids.push_back(sqlite3_column_int64(read, 0));
            dates.push_back(sqlite3_column_double(read, 1));
            for (int z = 0; z < 3; ++z) rz[z].push_back(PlainZoneSum(crop, values, count, z));
        }
        sqlite3_finalize(read);
        sqlite3_stmt* write =
            Prepare(season, "UPDATE " + table + " SET RZ1 = ?, RZ2 = ?, RZ3 = ?, PDWU = ? WHERE ID = ?");
        for (std::size_t c = 0; c < ids.size(); ++c) {
            for (int z = 0; z < 3; ++z) sqlite3_bind_double(write, z + 1, rz[z][c]);
            if (c == 0)
                sqlite3_bind_null(write, 4);
            else
                sqlite3_bind_double(write, 4,
                                    terva::bench::PlainDailyUse(dates[c - 1], rz[0][c - 1], dates[c], rz[0][c]));
            sqlite3_bind_int64(write, 5, ids[c]);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_finalize(write);
        terva::bench::WritePlainSummaryRecords(season, table, depths);
        const std::size_t last = ids.size() - 1;
        int at = 1;
        for (const std::string* text : {&crop.depths, &crop.horizons, &crop.zones, &crop.upper, &crop.lower})
            sqlite3_bind_text(copy, at++, text->c_str(), -1, SQLITE_STATIC);
        for (double date : {crop.seasonStart, crop.pdate, crop.date1}) sqlite3_bind_double(copy, at++, date);
        const double use = terva::bench::PlainDailyUse(dates[last - 1], rz[0][last - 1], dates[last], rz[0][last]);
        for (double value : {rz[0][last], dates[last], use, rz[0][last], dates[last], rz[0][last - 1], dates[last - 1],
                             rz[1][last], rz[2][last], crop.zoneTop[0], crop.zoneBottom[0], rz[0][0]})
            sqlite3_bind_double(copy, at++, value);
        for (const std::string& text : crop.zoneText) sqlite3_bind_text(copy, at++, text.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(copy, at++, dates[last]);
        sqlite3_bind_int64(copy, at, rowid);
        if (sqlite3_step(copy) != SQLITE_DONE) std::abort();
        sqlite3_reset(copy);
    }
    sqlite3_finalize(copy);
    sqlite3_exec(season, "COMMIT", nullptr, nullptr, nullptr);
}

// What the update wrote into the first and the last site, to hold the floor
// to the program's figures.
std::string UpdatedFigures(sqlite3* season) {
    std::string figures;
    for (int site : {1, kCopySites}) {
        const std::string table = "R" + std::to_string(site);
        sqlite3_stmt* st = Prepare(season,
                                   "SELECT group_concat(printf('%.3f %.3f %.3f %.4f', RZ1, RZ2, RZ3, "
                                   "ifnull(PDWU, -1)), ';') FROM (SELECT * FROM " +
                                       table + " WHERE TYPE > 0 ORDER BY DATE)");
        if (sqlite3_step(st) == SQLITE_ROW) figures += ColumnText(st, 0);
        sqlite3_finalize(st);
        st = Prepare(season,
                     "SELECT printf('%s %.3f %.3f %.3f %.3f', DEPTHS, CRNTAMT, PREVAMT, RZAMT3, RZ1START) "
                     "FROM SITES WHERE SITE = " +
                         std::to_string(site));
        if (sqlite3_step(st) == SQLITE_ROW) figures += "|" + ColumnText(st, 0) + "|";
        sqlite3_finalize(st);
    }
    return figures;
}

// Floor: the plain copy. Its set-up runs the program's copy once, so the
// sites hold what a copy leaves; their figures are blanked and the floor's
// first pass must write them again as the program did.
void BM_FloorCopyCropData(benchmark::State& state) {
    const std::string& file = CopySeason();
    CopyingWindow()->logic->DoCommand(3);
    sqlite3* season = nullptr;
    sqlite3* crops = nullptr;
    if (sqlite3_open(file.c_str(), &season) != SQLITE_OK || sqlite3_open(CropsFile().c_str(), &crops) != SQLITE_OK)
        std::abort();
    sqlite3_busy_timeout(season, 5000);
    const std::string program = UpdatedFigures(season);
    for (int site : {1, kCopySites}) {
        sqlite3_exec(season,
                     ("UPDATE R" + std::to_string(site) +
                      " SET RZ1 = NULL, RZ2 = NULL, RZ3 = NULL, PDWU = NULL; "
                      "UPDATE SITES SET DEPTHS = NULL, CRNTAMT = NULL, PREVAMT = NULL, RZAMT3 = NULL, RZ1START = NULL "
                      "WHERE SITE = " +
                      std::to_string(site))
                         .c_str(),
                     nullptr, nullptr, nullptr);
    }
    const long rows = DistinctRowsWritten(season, [&] { PlainCopyPass(season, crops); });
    if (UpdatedFigures(season) != program) state.SkipWithError("the floor's figures differ from the program's");
    std::int64_t writes = 0;
    for (auto _ : state) {
        const std::int64_t before = sqlite3_total_changes64(season);
        PlainCopyPass(season, crops);
        writes = sqlite3_total_changes64(season) - before;
    }
    sqlite3_close(crops);
    sqlite3_close(season);
    state.counters["rows_a_site"] = static_cast<double>(rows) / kCopySites;
    state.counters["writes_a_site"] = static_cast<double>(writes) / kCopySites;
}
BENCHMARK(BM_FloorCopyCropData)->Unit(benchmark::kMillisecond);

}  // namespace

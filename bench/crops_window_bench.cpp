// The crop editor as a user opens it: activation over 200 crops (the list
// filled, the first crop loaded into every box), and loading another crop.
// Beside its floor in the same run: the same rows read through the sqlite3
// C API and their fields split into strings.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/crops/crops_window.h"
#include "editors/crops/frm_crops.h"
#include "options/system_options.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

constexpr int kCrops = 200;

class QuietUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbYes; }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

struct Window {
    std::unique_ptr<terva::test::FakeTextControl> text[80];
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
    Window() {
        // The boxes the crop fills most: its values, zones, depths and keys.
        for (int i = 2; i <= 41; ++i) c.crop[i] = Text(terva::CropsWindowLogic::BoxTag(i));
        for (int i = 1; i <= 8; ++i) c.rootZone[i] = Text("DEPTH");
        for (int k = 0; k < 6; ++k) c.keyRow[k] = List(terva::ListKind::ComboBox);
        c.list = List(terva::ListKind::ListBox);
        c.scheduleWith = List(terva::ListKind::ComboBox);
        c.irrigationUnits = List(terva::ListKind::ComboBox);
        c.method = &method;
        c.gainsSavedIn = &gains;
        c.cropType = &type;
        logic = std::make_unique<terva::CropsWindowLogic>(terva::Seasons().Sites(), c, terva::CropsView{});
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
        sqlite3_bind_int(st, 1, names.front().first);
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
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(values);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FloorCropsActivate)->Unit(benchmark::kMillisecond);

}  // namespace

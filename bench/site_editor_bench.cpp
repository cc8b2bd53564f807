// The site editor's activation on a season of 500 sites under 60 farms, the
// current site with 16 keydata formulas and its readings loaded, as the
// window runs it on show: farm and crop lists, the tree of sites under their
// farms, the current site's record into the controls, the quantities and the
// keydata values. Beside it the plainest code doing the same work: the same
// queries through the sqlite3 C API straight into bare controls, and the 16
// formulas written in C++.
// Goals: 200 ms for the activation, 50 ms for its keydata values.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "editors/site_editor/edit_site.h"
#include "formulas/evaluate.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

constexpr int kSites = 500;
constexpr int kFarms = 60;
constexpr int kCrops = 20;
constexpr int kReadings = 200;
constexpr long kCurrentSite = 250;
constexpr int kGraphReports = 10;

// Each keydata row as stored, formula ":" name ":" format: readings rows,
// sums, the functions a consultant uses, and another keydata row.
const char* const kKeys[16] = {
    "R1+R2:Top:AMT",
    "(R1+R2+R3+R4)/4:Mean:AMT",
    "RZ1:Root zone 1:AMT",
    "RZ2-RZ3:Zones 2-3:AMT",
    "Max(Max(R1,R2),Max(R3,R4)):Wettest:AMT",
    "Min(Min(R1,R2),Min(R3,R4)):Driest:AMT",
    "If(R1>R4,1,0):Drying:0",
    "SN:Sum:AMT",
    "Abs(R1-R4):Spread:1",
    "Sqr(R2*R3):Geometric:2",
    "K1*2:Twice top:AMT",
    "Int(Doy(DATE)/7):Week:0",
    "R1*0.5+R2*0.3+R3*0.2:Weighted:AMT",
    "Log(R4+1):Log deep:2",
    "(R1-R2)/(R3+1):Gradient:2",
    "R1+R2+R3+R4-SN:Check:1",
};

std::string KeysText() {
    std::string text;
    for (const char* item : kKeys) {
        if (!text.empty()) text += '~';
        text += item;
    }
    return text;
}

struct Fixture {
    std::string folder, all, season, crops;
};

const Fixture& Files() {
    static Fixture fixture = [] {
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        f.all = f.folder + "ALLSEAS.MDB";
        f.crops = f.folder + "CROPS.MDB";
        f.season = f.folder + "S1.MDB";
        const std::string farms = std::to_string(kFarms), crops = std::to_string(kCrops);
        terva::bench::OpenOrStop(f.all)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + farms +
            ") INSERT INTO FARMS (ID, FarmName, FarmNumber) SELECT i, 'Farm ' || i, i FROM n");
        terva::bench::OpenOrStop(f.all)->Exec(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, 2025, 'Season 2025', 'S1.MDB')");
        terva::bench::OpenOrStop(f.crops)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + crops +
            ") INSERT INTO CROPS (CropID, CropName, PDateText, Date1Text, Date2Text, Date3Text) SELECT i, "
            "'Crop ' || i, 'Planting', 'Budburst', 'Flowering', 'Veraison' FROM n");
        terva::bench::SeasonTables(f.season);
        terva::bench::OpenOrStop(f.season)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
            ") INSERT INTO SITES (SITE, NAME, FARM, CropNum, [FROM], DEPTHS, ZONES, HORIZONS, KEYS, AREA, WATERTIME, "
            "WATERVOL, OPTIONS, SEASONSTART, SEASONEND, PDATE, DATE1, DATE2) SELECT i, 'Site ' || i, 1 + i % " +
            farms + ", 1 + i % " + crops + ", 'R' || i, '10~20~30~40', '0-60~20-60~0-100', '1~1~2~2', '" + KeysText() +
            "', 6, 0.5, 600, '', 45900, 46140, 45940, 45980, 46020 FROM n");
        // Only the current site's readings are read on activation.
        const std::string table = "R" + std::to_string(kCurrentSite);
        terva::bench::Table(f.season, table.c_str(), "READINGS.DEF");
        terva::bench::OpenOrStop(f.season)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kReadings) +
            ") INSERT INTO " + table +
            " (TYPE, [DATE], R1, R2, R3, R4) SELECT 1, 45900 + i, 100 + i % 40, "
            "110 + i % 30, 120 + i % 20, 130 + i % 10 FROM n");
        // The graph-report chooser's names; a missing file would be sought again at each activation.
        std::filesystem::create_directories(f.folder + "Reports");
        std::ofstream gpt(f.folder + "Reports/TERVA.GPT", std::ios::binary);
        gpt << "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~Colour~X1~Y1~X2~Y2~"
               "Extra\r\n";
        for (int r = 1; r <= kGraphReports; ++r) {
            gpt << " " << r << " ~0~1~Report " << r << "\r\n";
            for (int i = 1; i <= 5; ++i) {
                gpt << " " << r << " ~ " << i << " ~21~Site %SiteName% item " << i
                    << "~~0.0~Centre~GGGGGGGGGGGG~Below~10~Red~5~" << i * 10 << "~95~" << i * 10 << "~\r\n";
            }
        }
        gpt.close();
        terva::LoadFormatCodes();
        terva::InitialiseUnits();
        terva::Seasons().SetDatabaseName(f.all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites())
            std::abort();
        terva::CSites& sites = terva::Seasons().Sites();
        if (!sites.FindRID(kCurrentSite, false) || !sites.Readings().RefreshReadings(0)) std::abort();
        // Loading leaves the parser without this store here (its site source
        // is not the register's), so it is plugged in by hand: the formulas
        // must read its rows, not find nothing.
        terva::StoreOfSiteReadings(sites.Readings())->MakeCurrentReadings();
        // Ended as the program ends itself: left to the statics, the parser
        // could go before the plugged-in store that unplugs itself from it.
        std::atexit([] { terva::EndProgram(); });
        return f;
    }();
    return fixture;
}

using terva::test::FakeListControl;
using terva::test::FakeTextControl;

// The editor's controls as the window hands them over, all fakes.
struct Window {
    std::vector<std::unique_ptr<FakeTextControl>> texts;
    std::vector<std::unique_ptr<FakeListControl>> lists;
    terva::test::FakeTreeControl tree;
    terva::test::FakeOptionGroup method{{0, 2}}, gains{{0, 1}}, create{{0, 1}};
    terva::EditSiteControls c;
    std::unique_ptr<terva::EditSiteLogic> logic;

    terva::ITextControl* Text(const std::string& tag = {}) {
        texts.push_back(std::make_unique<FakeTextControl>(terva::TextControlKind::TextBox, "txt", tag));
        return texts.back().get();
    }
    FakeListControl* List() {
        lists.push_back(std::make_unique<FakeListControl>(terva::ListKind::ComboBox, 2));
        return lists.back().get();
    }

    Window() {
        for (int i = 0; i < 47; ++i) c.box[i] = Text(terva::EditSiteLogic::BoxTag(i));
        for (int i = 1; i <= 8; ++i) c.rootZone[i] = Text("DEPTH");
        for (int k = 1; k <= 16; ++k) {
            c.depth[k] = Text("DEPTH");
            c.horizon[k] = Text();
            c.keyName[k] = Text();
            c.formula[k] = Text();
            c.keyResult[k] = Text();
            lists.push_back(std::make_unique<FakeListControl>(terva::ListKind::ComboBox, 0));
            c.format[k] = lists.back().get();
        }
        for (auto& row : c.keyRow) row = List();
        for (auto& a : c.associated) a = Text();
        for (auto& l : c.criticalLabel) l = Text();
        for (auto& q : c.calculated) q = Text();
        c.farms = List();
        c.crops = List();
        c.graphReport = List();
        c.tree = &tree;
        c.method = &method;
        c.gainsSavedIn = &gains;
        c.create = &create;
        c.editStatus = Text();
        c.count = Text();
        c.status = Text();
        c.databaseName = Text();
        c.siteTemplate = Text();
        c.seasonMDB = Text();
        logic = std::make_unique<terva::EditSiteLogic>(terva::Seasons().Sites(), c, terva::EditSiteView{});
        logic->Load();
    }

    // The activation showed the season and the current site's keydata values.
    bool Shown() const {
        if (tree.NodeCount() != kFarms + kSites || c.farms->ListCount() != kFarms || c.crops->ListCount() != kCrops ||
            c.graphReport->ListCount() != kGraphReports)
            return false;
        if (c.box[terva::kSiteBoxSite]->Text() != std::to_string(kCurrentSite)) return false;
        for (int k = 1; k <= 16; ++k) {
            const std::string v = c.keyResult[k]->Text();
            if (v.empty() || v == "-" || v == "no date") return false;
        }
        // R1 + R2 and the mean of four depths at the first reading.
        return c.keyResult[1]->Text() == "+212.00" && c.keyResult[2]->Text() == "+116.00";
    }
};

void BM_SiteEditorActivation(benchmark::State& state) {
    Files();
    Window window;
    const long failures = terva::VQ().FailureCount();
    for (auto _ : state) {
        window.logic->Activate();
        benchmark::DoNotOptimize(window.tree.NodeCount());
    }
    if (!window.Shown()) state.SkipWithError("the activation did not show the site");
    if (terva::VQ().FailureCount() != failures) state.SkipWithError("a keydata formula failed");
}
BENCHMARK(BM_SiteEditorActivation)->Unit(benchmark::kMillisecond);

std::string Column(sqlite3_stmt* st, int c) {
    const unsigned char* text = sqlite3_column_text(st, c);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Floor: the activation's queries straight into bare controls: the farms and
// crops into their lists, the sites under their farms into the tree, the
// current site's record into one text a field and its crop's record.
void BM_ActivationQueriesIntoBareControls(benchmark::State& state) {
    const Fixture& f = Files();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, ("ATTACH '" + f.all + "' AS a; ATTACH '" + f.crops + "' AS c;").c_str(), nullptr, nullptr,
                 nullptr);
    FakeListControl farms(terva::ListKind::ComboBox, 2), crops(terva::ListKind::ComboBox, 2);
    terva::test::FakeTreeControl tree;
    std::vector<std::string> record, crop;
    const std::string site = std::to_string(kCurrentSite);
    auto run = [&](const std::string& sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    auto fields = [](std::vector<std::string>& into) {
        return [&into](sqlite3_stmt* st) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) into.push_back(Column(st, c));
        };
    };
    for (auto _ : state) {
        farms.Clear();
        crops.Clear();
        tree.Clear();
        record.clear();
        crop.clear();
        run("SELECT ID, FarmName FROM a.FARMS ORDER BY FarmName",
            [&](sqlite3_stmt* st) { farms.SetItemData(farms.AddItem(Column(st, 1)), sqlite3_column_int(st, 0)); });
        run("SELECT CropID, CropName FROM c.CROPS ORDER BY CropName",
            [&](sqlite3_stmt* st) { crops.SetItemData(crops.AddItem(Column(st, 1)), sqlite3_column_int(st, 0)); });
        int lastFarm = -1, farmNode = 0;
        run("SELECT SITES.FARM, a.FARMS.FarmName, SITES.SITE, SITES.NAME FROM SITES LEFT JOIN a.FARMS ON "
            "SITES.FARM = a.FARMS.ID ORDER BY a.FARMS.FarmName, SITES.NAME, SITES.FARM",
            [&](sqlite3_stmt* st) {
                const int farm = sqlite3_column_int(st, 0);
                if (farm != lastFarm) {
                    lastFarm = farm;
                    farmNode = tree.AddNode(0, "", Column(st, 1));
                }
                tree.AddNode(farmNode, "S" + Column(st, 2), Column(st, 3) + " [" + Column(st, 2) + "]");
            });
        tree.SelectNode(tree.FindNode("S" + site));
        run("SELECT * FROM SITES WHERE SITE = " + site, fields(record));
        run("SELECT * FROM c.CROPS WHERE CropID = " + std::to_string(1 + kCurrentSite % kCrops), fields(crop));
        if (tree.NodeCount() != kFarms + kSites || record.empty() || crop.empty()) state.SkipWithError("wrong rows");
        benchmark::DoNotOptimize(record.data());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_ActivationQueriesIntoBareControls)->Unit(benchmark::kMillisecond);

// The activation's keydata part: the editor compiles and runs each formula
// afresh through Evaluate (the user may have just typed it); its floor
// computes the same 16 values without a parser.
void BM_SiteEditorKeydataValues(benchmark::State& state) {
    Files();
    Window window;
    window.logic->Activate();
    const long failures = terva::VQ().FailureCount();
    for (auto _ : state) {
        window.logic->CalculateKeyDataItems();
        benchmark::DoNotOptimize(window.c.keyResult[16]->Text().size());
    }
    if (!window.Shown()) state.SkipWithError("no keydata values");
    if (terva::VQ().FailureCount() != failures) state.SkipWithError("a keydata formula failed");
}
BENCHMARK(BM_SiteEditorKeydataValues)->Unit(benchmark::kMicrosecond);

// Day of the year of a day number (day 0 is 30 Dec 1899).
int DayOfYear(double day) {
    using namespace std::chrono;
    const sys_days date{days{static_cast<long>(std::floor(day)) - 25569}};
    const year_month_day ymd{date};
    return static_cast<int>((date - sys_days{ymd.year() / January / 1}).count()) + 1;
}

// Floor: the same 16 formulas written in C++ over the current reading's
// values (read beforehand), each result put in text with two places.
void BM_KeydataFormulasAlone(benchmark::State& state) {
    Files();
    terva::CVCRData* store = terva::StoreOfSiteReadings(terva::Seasons().Sites().Readings());
    if (!store) {
        state.SkipWithError("no readings store");
        return;
    }
    terva::VQ().SetCurrentDate(store->CurrentDateValue());
    terva::VQ().SetScope(49);
    struct Reading {
        double r1, r2, r3, r4, rz1, rz2, rz3, sn, date;
    } in{};
    double* const values[] = {&in.r1, &in.r2, &in.r3, &in.r4, &in.rz1, &in.rz2, &in.rz3, &in.sn, &in.date};
    const char* const names[] = {"R1", "R2", "R3", "R4", "RZ1", "RZ2", "RZ3", "SN", "DATE"};
    for (std::size_t i = 0; i < std::size(names); ++i) *values[i] = terva::VQ().Evaluate(names[i], false);
    std::size_t chars = 0;
    double first = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        const double k1 = in.r1 + in.r2;
        const double k[16] = {k1,
                              (in.r1 + in.r2 + in.r3 + in.r4) / 4,
                              in.rz1,
                              in.rz2 - in.rz3,
                              std::max(std::max(in.r1, in.r2), std::max(in.r3, in.r4)),
                              std::min(std::min(in.r1, in.r2), std::min(in.r3, in.r4)),
                              in.r1 > in.r4 ? 1.0 : 0.0,
                              in.sn,
                              std::fabs(in.r1 - in.r4),
                              std::sqrt(in.r2 * in.r3),
                              k1 * 2,
                              std::floor(DayOfYear(in.date) / 7.0),
                              in.r1 * 0.5 + in.r2 * 0.3 + in.r3 * 0.2,
                              std::log(in.r4 + 1),
                              (in.r1 - in.r2) / (in.r3 + 1),
                              in.r1 + in.r2 + in.r3 + in.r4 - in.sn};
        for (const double x : k) {
            char text[64];
            chars += static_cast<std::size_t>(
                std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 2).ptr - text);
        }
        first = k[0];
    }
    benchmark::DoNotOptimize(chars);
    if (first != 212) state.SkipWithError("the readings were not read");
}
BENCHMARK(BM_KeydataFormulasAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

// The schedule export of a season run: 500 sites, each with 40 predicted
// gains, exported with their detail into one season file, a transaction per
// site (its old detail removed, 40 detail rows, its totals row). Beside the
// same rows written through the sqlite3 C API with the same transactions.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "predict/predict.h"

namespace {

// Shared by the export and its floor, so that both write 500 × 40 = 20,000 detail rows in one
// pass; a change here moves both sides alike.
constexpr int kSites = 500;
constexpr int kGains = 40;
constexpr double kStart = 45000;

// The path of the one season file that both benchmarks write. The static's initialiser runs once,
// on whichever call comes first, so either benchmark can run alone or before the other; later
// calls only return the path.
const std::string& SeasonFile() {
    static const std::string file = [] {
        const std::string name = terva::bench::FreshFolder();
        terva::StartProgram(name);
        const std::string f = std::string(name) + "/SEASON.MDB";
        // The floor's statements name both tables, so if either can't be set up the process stops
        // here, before anything is timed.
        if (!terva::CheckTableAndDatabase("SCHEDULE", "SCHEDULE.DEF", f) ||
            !terva::CheckTableAndDatabase("SCHDETAIL", "SCHDETAIL.DEF", f))
            std::abort();
        return f;
    }();
    return file;
}

// A site that predicts nothing of note: the benchmark sets its gains.
class Site : public terva::IPredictionInputs {
public:
    explicit Site(long id) : id_(id) {}
    long CurrentRID() override { return id_; }
    double GetFieldN(const std::string& f) override {
        // One read-only map serves every site, since their fields are all the same and only the id
        // tells them apart. A field not listed reads as 0.
        static const std::map<std::string, double> fields = {{"FACTOR2", 1},       {"FULL", 150},    {"REFILL", 60},
                                                             {"CRNTDATE", kStart}, {"CRNTAMT", 120}, {"AREA", 2}};
        const auto it = fields.find(f);
        return it == fields.end() ? 0 : it->second;
    }
    std::string GetFieldS(const std::string& f) override { return f == "RDIFACTOR" ? "1.0" : ""; }
    void SaveField(const std::string&, double) override {}
    void SaveFieldS(const std::string&, const std::string&) override {}
    int SiteOption(int) override { return 0; }
    void SetSiteOption(int, int) override {}
    double DripDays() override { return 7; }
    int IrrigationMode() override { return 0; }
    int IrrigationDisplayUnits() override { return 0; }
    double IrrigationDisplayFactor() override { return 1; }
    double MaxApplicationRate() override { return 10; }
    double RDWU(double) override { return 5; }
    std::string SiteDWUFormula() override { return "SITEDWU"; }
    std::string SchedulingDWUFormula(std::string& name) override {
        name.clear();
        return "SITEDWU";
    }
    int ScheduleWith() override { return 2; }
    double CropDWU() override { return 0; }
    double KeyRowDWU() override { return 0; }
    long LocationID() override { return 0; }
    // A season of ten days keeps the prediction made during setup short; the gains exported are
    // set by hand afterwards and run well past this date.
    double SeasonEnd() override { return kStart + 10; }
    int CropType() override { return 1; }
    bool UseKSoilFile(std::string&) override { return false; }
    bool CalculateAllExtras() override { return true; }
    // 130 for series 0, 70 for series 1 and 5 for any other, whatever the date. The floor binds
    // the same three numbers as UpperAmount, LowerAmount and DWU, so change them together.
    double ExtraValue(int series, double) override { return series == 0 ? 130 : series == 1 ? 70 : 5; }
    double ExtraAggregate(int series, double date, double) override { return ExtraValue(series, date); }
    int CorrectForLimits() override { return 0; }
    double ForecastDays() override { return 999; }
    int CorrectPDWU() override { return 0; }
    double ScheduleDWULimit(int which) override { return which == 0 ? 0 : 99; }
    bool InitialiseKSoil(const std::string&, double, double, int) override { return false; }
    void SetUseCorrection(bool) override {}
    bool UseCorrection() override { return false; }
    terva::SoilCorrection CorrectionFactor(double, double) override { return {}; }
    bool InitialiseForecast(long, int, double, double) override { return false; }
    bool SelectScenario(long, int) override { return false; }
    bool NextRain(double, double, double&, double&, int&) override { return false; }
    bool WholeSeasonPlot() override { return false; }
    bool PlottingAssociated() override { return true; }

private:
    long id_;
};

// Takes what a prediction gives back and drops it, but names the real season file as its database.
// Its season is 1, while the floor writes under season 2.
class Outputs : public terva::IPredictionOutputs {
public:
    bool SaveData(const terva::FieldPairs&, int) override { return true; }
    void SetScheduleEffectiveAmount(double) override {}
    bool SaveScheduleAmountInKeydata() override { return true; }
    long SeasonID() override { return 1; }
    std::string DatabaseName() override { return SeasonFile(); }
    long RainScenarioID() override { return 0; }
    std::string SiteFullName() override { return "Bench"; }
    std::string ScenarioDescription() override { return "None"; }
};

struct Gain {
    int type;
    double date, lowest, highest, deliver, effective;
};

// The gains of one site, given its index from 0, which both sides must use alike. Every fourth
// gain is of type 3, the rest of type 2: 10 and 30 of the 40. Dates step by 4.5 days from kStart +
// 1, so the last is kStart + 176.5; the lowest amount varies by site from 70 to 76.
std::vector<Gain> Gains(int site) {
    std::vector<Gain> gains;
    for (int g = 0; g < kGains; ++g)
        gains.push_back({g % 4 == 3 ? 3 : 2, kStart + 1 + g * 4.5, 70.0 + site % 7, 110.0 + g % 5, 36, 30});
    return gains;
}

// The predictions with their gains already in place, so that only exporting is left to time. Each
// prediction is given plain pointers to its site and to the shared outputs; holding sites by
// unique_ptr keeps those addresses fixed while the vector grows.
struct Sites {
    std::vector<std::unique_ptr<Site>> sites;
    std::vector<std::unique_ptr<terva::CPredict>> predicts;
    Outputs outputs;

    Sites() {
        for (int i = 0; i < kSites; ++i) {
            sites.push_back(std::make_unique<Site>(i + 1));
            auto p = std::make_unique<terva::CPredict>(sites.back().get());
            p->SetOutputs(&outputs);
            // The run comes before the record is filled by hand, so that it can't replace the
            // gains set below.
            if (!p->DoPredictions()) std::abort();
            terva::PredictRecord& r = p->MutableRecord(3);
            const std::vector<Gain> gains = Gains(i);
            r.OK = true;
            // Gains are filled from index 1, so 40 of them need index 40 to exist: the size is 42,
            // with entries 0 and 41 left as resize makes them. LastGain is the index of the last
            // one filled, 40.
            r.Gains.resize(gains.size() + 2);
            r.LastGain = kGains;
            for (int g = 0; g < kGains; ++g) {
                terva::PredictGain& x = r.Gains[static_cast<std::size_t>(g + 1)];
                const Gain& s = gains[static_cast<std::size_t>(g)];
                x.GainType = s.type;
                x.ScheduleDate = x.PredictDate = s.date;
                x.LowestAmount = s.lowest;
                x.HighestAmount = s.highest;
                x.DeliverAmount = s.deliver;
                x.EffectiveAmount = s.effective;
                // Two steps a day apart, with the DWU of 5 on the second; LastStep is an index,
                // not a count.
                x.Steps[0].Date = s.date;
                x.Steps[1].Date = s.date + 1;
                x.Steps[1].DWU = 5;
                x.LastStep = 1;
            }
            p->SetExportDetail(true);
            predicts.push_back(std::move(p));
        }
    }
};

void BM_ExportDetail500Sites(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count; the 500 predictions are then made once, and outside the timed loop.
    static Sites all;
    for (auto _ : state) {
        int exported = 0;
        for (auto& p : all.predicts) exported += p->Export() ? 1 : 0;
        // A pass with fewer than 500 successful exports is marked as an error, since its time
        // would cover less work than the floor's.
        if (exported != kSites) state.SkipWithError("an export failed");
    }
    terva::CloseAllDatabases();
}
BENCHMARK(BM_ExportDetail500Sites)->Unit(benchmark::kMillisecond);

// The floor: the same transactions and rows with prepared statements.
void BM_SqliteDetail500Sites(benchmark::State& state) {
    const std::string& file = SeasonFile();
    // Comes after SeasonFile(), which may have just set up the tables through the program's own
    // database layer, and before the file is opened directly below.
    terva::CloseAllDatabases();
    std::vector<std::vector<Gain>> gains;
    for (int i = 0; i < kSites; ++i) gains.push_back(Gains(i));
    sqlite3* db = nullptr;
    // Without the create flag SQLite won't make an absent file, so this relies on SeasonFile()
    // having made it.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Fixes what a commit costs: a rollback journal deleted at the end of each transaction, and
    // fewer syncs than FULL. The journal mode has to be set outside a transaction, so it goes
    // before the loop.
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt *find = nullptr, *clear = nullptr, *add = nullptr, *edit = nullptr, *total = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM SCHEDULE WHERE SeasonID=?1 AND SiteID=?2 AND RainScenarioID=?3", -1,
                       &find, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM SCHDETAIL WHERE SeasonID=?1 AND SiteID=?2 AND RainScenarioID=?3", -1, &clear,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO SCHDETAIL (SeasonID, SiteID, RainScenarioID, GainType, LowestRZ1, Date, "
                       "HighestRZ1, DeliverAmount, EffectiveAmount, UpperAmount, LowerAmount, DWU) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                       -1, &add, nullptr);
    // Lists the eight totals in the same order as the insert below, because one run of binds
    // serves both statements.
    sqlite3_prepare_v2(db,
                       "UPDATE SCHEDULE SET STotalDWU=?1, SDelivRain=?2, SEffRain=?3, SNumRain=?4, SNumIrri=?5, "
                       "SDelivIrri=?6, SEffIrri=?7, STotalVolume=?8 WHERE rowid=?9",
                       -1, &edit, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO SCHEDULE (SeasonID, SiteID, RainScenarioID, STotalDWU, SDelivRain, SEffRain, "
                       "SNumRain, SNumIrri, SDelivIrri, SEffIrri, STotalVolume) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                       "?8, ?9, ?10, ?11)",
                       -1, &total, nullptr);
    // Binds the three key columns, which are parameters 1 to 3 in find, clear, add and total. Not
    // for edit, where those numbers are totals.
    auto keys = [](sqlite3_stmt* st, int site) {
        sqlite3_bind_int(st, 1, 2);
        sqlite3_bind_int(st, 2, site);
        sqlite3_bind_int(st, 3, 0);
    };
    for (auto _ : state) {
        for (int site = 1; site <= kSites; ++site) {
            const std::vector<Gain>& list = gains[static_cast<std::size_t>(site - 1)];
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            keys(find, site);
            // 0 stands for no totals row yet; SQLite numbers rows from 1 by itself. A site's first
            // pass on a fresh file inserts its row, and later passes find and update it.
            sqlite3_int64 row = 0;
            if (sqlite3_step(find) == SQLITE_ROW) row = sqlite3_column_int64(find, 0);
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // bindings, so every parameter is bound anew for each row.
            sqlite3_reset(find);
            keys(clear, site);
            sqlite3_step(clear);
            sqlite3_reset(clear);
            double deliver = 0, effective = 0, rain = 0, rainEffective = 0;
            int irrigations = 0, rains = 0;
            for (const Gain& g : list) {
                keys(add, site);
                sqlite3_bind_int(add, 4, g.type);
                sqlite3_bind_double(add, 5, g.lowest);
                sqlite3_bind_double(add, 6, g.date);
                sqlite3_bind_double(add, 7, g.highest);
                sqlite3_bind_double(add, 8, g.deliver);
                sqlite3_bind_double(add, 9, g.effective);
                sqlite3_bind_double(add, 10, 130);
                sqlite3_bind_double(add, 11, 70);
                sqlite3_bind_double(add, 12, 5);
                sqlite3_step(add);
                sqlite3_reset(add);
                // Type 3 adds to the rain totals and all else to the irrigations. With the gains
                // above a site ends with 10 rains, 360 delivered and 300 effective, and 30
                // irrigations, 1,080 and 900.
                if (g.type == 3) {
                    rain += g.deliver, rainEffective += g.effective, ++rains;
                } else {
                    deliver += g.deliver, effective += g.effective, ++irrigations;
                }
            }
            sqlite3_stmt* st = row ? edit : total;
            // The totals start at parameter 1 in the update and at 4 in the insert, after its
            // keys. The rain count, from + 3, is thus ?4 in one and ?7 in the other.
            const int from = row ? 1 : 4;
            if (!row) keys(total, site);
            sqlite3_bind_double(st, from, kGains * 5.0);
            sqlite3_bind_double(st, from + 1, rain);
            sqlite3_bind_double(st, from + 2, rainEffective);
            sqlite3_bind_int(st, from + 3, rains);
            sqlite3_bind_int(st, from + 4, irrigations);
            sqlite3_bind_double(st, from + 5, deliver);
            sqlite3_bind_double(st, from + 6, effective);
            sqlite3_bind_double(st, from + 7, effective * 20);
            // Only the update takes a row id. In the insert, parameter 9 is SDelivIrri, which this
            // would overwrite.
            if (row) sqlite3_bind_int64(edit, 9, row);
            sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    // Finalized before the close, because sqlite3_close refuses a connection that still has
    // prepared statements.
    for (sqlite3_stmt* st : {find, clear, add, edit, total}) sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteDetail500Sites)->Unit(benchmark::kMillisecond);

}  // namespace

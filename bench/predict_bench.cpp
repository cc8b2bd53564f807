// Predictions of a season run: 500 (and 5,000) sites watered in cycles,
// season end 365 days ahead, 30 forecast rains, soil correction on, over
// sites held in memory, with the trace off as the program runs it. Timed for
// the first run on new prediction objects and for repeat runs on the same
// ones, counting the allocations of each and the heap the objects hold a
// site after their run (bytes_per_site: every block the process holds, the
// kept block pool too); beside the plainest loop that steps the same days,
// rains and irrigations without keeping gains or steps.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "predict/predict.h"

// Every allocation of the process is counted, and the bytes it holds.
namespace {
std::size_t g_allocations = 0;
std::size_t g_heldBytes = 0;

void* Counted(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        g_heldBytes += malloc_usable_size(p);
        return p;
    }
    throw std::bad_alloc();
}
void Uncounted(void* p) noexcept {
    if (p) g_heldBytes -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }

namespace {

constexpr double kStart = 45000;
constexpr double kEnd = kStart + 365;

struct Rain {
    double date, amount;
};

std::vector<Rain> Rains() {
    std::vector<Rain> rains;
    for (int i = 0; i < 30; ++i) rains.push_back({kStart + 3.5 + i * 12, 8.0 + i % 5});
    return rains;
}

class MemorySite : public terva::IPredictionInputs {
public:
    explicit MemorySite(long id) : id_(id) {
        fields_ = {{"FACTOR2", 1.2}, {"FULL", 150},     {"REFILL", 60},    {"CRNTDATE", kStart},
                   {"CRNTAMT", 110}, {"PROBEDWU", 5.5}, {"ESTDWU", 5},     {"RDIFACTOR", 1},
                   {"AREA", 2},      {"WATERVOL", 9},   {"WATERTIME", 0.5}};
    }
    long CurrentRID() override { return id_; }
    double GetFieldN(const std::string& f) override {
        auto it = fields_.find(f);
        return it == fields_.end() ? 0 : it->second;
    }
    std::string GetFieldS(const std::string& f) override { return f == "RDIFACTOR" ? "1.0" : ""; }
    void SaveField(const std::string& f, double v) override { fields_[f] = v; }
    void SaveFieldS(const std::string&, const std::string&) override {}
    int SiteOption(int o) override { return o == 59 || o == 50; }
    void SetSiteOption(int, int) override {}
    double DripDays() override { return 7; }
    int IrrigationMode() override { return 0; }
    int IrrigationDisplayUnits() override { return 0; }
    double IrrigationDisplayFactor() override { return 1; }
    double MaxApplicationRate() override { return 10; }
    double RDWU(double) override { return 5; }
    std::string SiteDWUFormula() override { return "SITEDWU"; }
    std::string SchedulingDWUFormula(std::string& name) override {
        name = "EDWU";
        return "ESTDWU";
    }
    int ScheduleWith() override { return 1; }
    double CropDWU() override { return 0; }
    double KeyRowDWU() override { return 0; }
    long LocationID() override { return 1; }
    double SeasonEnd() override { return kEnd; }
    int CropType() override { return 1; }
    bool UseKSoilFile(std::string& file) override {
        file = "soil.ks";
        return true;
    }
    bool CalculateAllExtras() override { return true; }
    double ExtraValue(int series, double date) override {
        switch (series) {
            case 0: return 130;
            case 1: return 75;
            case 4: return 0.8 + 0.2 * ((static_cast<long>(date) % 30) / 30.0);
            default: return 6;
        }
    }
    // A row at a time, as a site held in memory hands a run its rows.
    void ExtraValues(int series, const double* dates, int count, double* values) override {
        if (series == 4) {
            for (int i = 0; i < count; ++i) values[i] = MemorySite::ExtraValue(4, dates[i]);
            return;
        }
        const double value = MemorySite::ExtraValue(series, 0);
        for (int i = 0; i < count; ++i) values[i] = value;
    }
    double ExtraAggregate(int series, double date, double) override { return ExtraValue(series, date); }
    int CorrectForLimits() override { return 0; }
    double ForecastDays() override { return 999; }
    int CorrectPDWU() override { return 1; }
    double ScheduleDWULimit(int which) override { return which == 0 ? 1 : 12; }
    bool InitialiseKSoil(const std::string&, double, double, int) override { return use_ = true; }
    void SetUseCorrection(bool use) override { use_ = use; }
    bool UseCorrection() override { return use_; }
    terva::SoilCorrection CorrectionFactor(double amount, double lower) override {
        if (amount > lower + 20) return {};
        return {0.6 + 0.4 * (amount - lower) / 20, 0};
    }
    // As a site's soil correction file tells it: over its highest band, or
    // along the band under it.
    bool CorrectionBand(double amount, double lower, terva::SoilCorrectionBand& band) override {
        band = {};
        if (amount > lower + 20) {
            band.from = lower + 20;
            band.to = std::numeric_limits<double>::infinity();
            return true;
        }
        band.from = -std::numeric_limits<double>::infinity();
        band.to = lower + 20;
        band.at = lower;
        band.span = 20;
        band.factor = 0.6;
        band.factorRise = 0.4;
        return true;
    }
    bool InitialiseForecast(long, int, double, double) override { return true; }
    bool SelectScenario(long, int) override { return true; }
    bool NextRain(double start, double end, double& date, double& amount, int& index) override {
        static const std::vector<Rain> rains = Rains();
        for (auto i = static_cast<std::size_t>(index); i < rains.size(); ++i) {
            if (rains[i].date > end) return false;
            if (rains[i].date >= start) {
                date = rains[i].date;
                amount = rains[i].amount;
                index = static_cast<int>(i) + 1;
                return true;
            }
        }
        return false;
    }
    bool WholeSeasonPlot() override { return false; }
    bool PlottingAssociated() override { return false; }

private:
    long id_;
    std::map<std::string, double> fields_;
    bool use_ = false;
};

// What a run writes back, kept in memory.
class MemoryOutputs : public terva::IPredictionOutputs {
public:
    bool SaveData(const terva::FieldPairs& pairs, int count) override {
        for (int i = 0; i < count; ++i) {
            const terva::FieldPair& pair = pairs[static_cast<std::size_t>(i)];
            if (!terva::SkippedFieldName(pair.name)) ++saved_;
        }
        return true;
    }
    void SetScheduleEffectiveAmount(double amount) override { amount_ = amount; }
    bool SaveScheduleAmountInKeydata() override { return true; }
    long SeasonID() override { return 1; }
    std::string DatabaseName() override { return {}; }
    long RainScenarioID() override { return 0; }
    std::string SiteFullName() override { return {}; }
    std::string ScenarioDescription() override { return {}; }

private:
    long saved_ = 0;
    double amount_ = 0;
};

struct Season {
    std::vector<MemorySite> sites;
    MemoryOutputs outputs;
    // Objects as the schedule's rows keep them: the schedule prediction alone.
    bool scheduleOnly = false;
    explicit Season(int count, bool rows = false) : scheduleOnly(rows) {
        // As the program runs: the trace at its default (errors only).
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        for (int i = 0; i < count; ++i) sites.emplace_back(i + 1);
    }
    std::unique_ptr<std::vector<terva::CPredict>> NewPredicts() {
        auto predicts = std::make_unique<std::vector<terva::CPredict>>(sites.size());
        for (std::size_t i = 0; i < predicts->size(); ++i) {
            (*predicts)[i].SetInputs(&sites[i]);
            (*predicts)[i].SetOutputs(&outputs);
            (*predicts)[i].KeepScheduleOnly(scheduleOnly);
        }
        return predicts;
    }
};

// The bytes blocks in use hold: the heap's less the kept block pool's, which
// is the program's store of free blocks, not any object's (its blocks count
// a few bytes more on the heap than in the pool), and less its slabs' room
// not cut into blocks yet.
std::size_t BytesInUse() {
    return g_heldBytes - terva::predict_memory::KeptBytes() - terva::predict_memory::SpareBytes();
}

// The counters every benchmark of the program gives (the CSV output wants
// the same columns in every row).
void SetCounters(benchmark::State& state, double allocations, double heldPerSite) {
    state.counters["allocs_per_run"] = allocations;
    state.counters["bytes_per_site"] = heldPerSite;
}

int RunAll(std::vector<terva::CPredict>& predicts) {
    int gains = 0;
    for (auto& p : predicts) {
        if (!p.DoPredictions()) std::abort();
        gains += p.Record(3).LastGain;
    }
    return gains;
}

// New prediction objects, made and run once each, in a program that has
// run predictions before: one batch made and dropped untimed first. (The
// very first batch of a process also pays a page fault for every page it
// takes from the system.)
void FirstRun(benchmark::State& state, int sites, bool rows) {
    Season season(sites, rows);
    // From an empty block pool: blocks an earlier benchmark left there fill
    // it to its cap with sizes this run never takes, so the counts would
    // depend on the order the benchmarks ran in.
    terva::predict_memory::Release();
    RunAll(*season.NewPredicts());
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t count = g_allocations;
        auto predicts = season.NewPredicts();
        benchmark::DoNotOptimize(RunAll(*predicts));
        allocations += g_allocations - count;
        state.PauseTiming();
        predicts.reset();
        state.ResumeTiming();
    }
    // What the objects hold after their run, from an empty block pool: the
    // blocks the run gives back to the pool are no object's.
    terva::predict_memory::Release();
    const std::size_t before = BytesInUse();
    auto predicts = season.NewPredicts();
    RunAll(*predicts);
    const double held = static_cast<double>(BytesInUse() - before);
    SetCounters(state, static_cast<double>(allocations) / static_cast<double>(state.iterations()), held / sites);
}

void BM_DoPredictions500SitesFirstRun(benchmark::State& state) { FirstRun(state, 500, false); }
BENCHMARK(BM_DoPredictions500SitesFirstRun)->Unit(benchmark::kMillisecond);
// The same at ten times the sites: about 1.1 GB of objects, which the block
// pool holds on a machine of 9 GB or more.
void BM_DoPredictions5000SitesFirstRun(benchmark::State& state) { FirstRun(state, 5000, false); }
BENCHMARK(BM_DoPredictions5000SitesFirstRun)->Unit(benchmark::kMillisecond)->Iterations(3);
// The first run at 5,000 sites and ten first runs at 500 taking turns, so the
// host's load moves both alike: the same sites' work, in batches ten times
// the size. Each side is run once untimed first, from an empty block pool.
void BM_DoPredictions5000SitesBesideTen500(benchmark::State& state) {
    Season large(5000);
    Season small(500);
    terva::predict_memory::Release();
    RunAll(*large.NewPredicts());
    RunAll(*small.NewPredicts());
    // Made and run timed; dropped untimed, as the first-run lines do.
    auto timedBatch = [](Season& season, double& seconds) {
        std::unique_ptr<std::vector<terva::CPredict>> predicts;
        terva::bench::Turns::Time(seconds, [&] {
            predicts = season.NewPredicts();
            benchmark::DoNotOptimize(RunAll(*predicts));
        });
    };
    terva::bench::Turns turns;
    std::size_t allocations = 0;
    for (auto _ : state) {
        turns.Round(
            [&] {
                const std::size_t count = g_allocations;
                timedBatch(large, turns.ours);
                allocations += g_allocations - count;
            },
            [&] {
                for (int i = 0; i < 10; ++i) timedBatch(small, turns.floor);
            });
    }
    state.counters["times_ten_small"] = turns.Ratio();
    // The large side's allocations; what the objects hold is the first-run lines'.
    SetCounters(state, static_cast<double>(allocations) / static_cast<double>(state.iterations()), 0);
}
BENCHMARK(BM_DoPredictions5000SitesBesideTen500)->Unit(benchmark::kMillisecond)->Iterations(3);
// Objects as the schedule's rows keep them, at 500 and 5,000 sites.
void BM_ScheduleRowPredictions(benchmark::State& state) { FirstRun(state, static_cast<int>(state.range(0)), true); }
BENCHMARK(BM_ScheduleRowPredictions)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same objects run again, as a window that redraws does.
void BM_DoPredictions500SitesRepeat(benchmark::State& state) {
    Season season(500);
    terva::predict_memory::Release();
    const std::size_t before = BytesInUse();
    auto predicts = season.NewPredicts();
    RunAll(*predicts);
    const double held = static_cast<double>(BytesInUse() - before) / 500.0;
    // A second run takes its scratch blocks from the pool as every later one.
    RunAll(*predicts);
    const std::size_t count = g_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(RunAll(*predicts));
    SetCounters(state, static_cast<double>(g_allocations - count) / static_cast<double>(state.iterations()), held);
}
BENCHMARK(BM_DoPredictions500SitesRepeat)->Unit(benchmark::kMillisecond);

// The floor: the same days, rains and fills as bare arithmetic.
void BM_PlainStepping500Sites(benchmark::State& state) {
    const int kSites = 500;
    const std::vector<Rain> rains = Rains();
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        int irrigations = 0;
        for (int site = 0; site < kSites; ++site) {
            for (int p = 0; p < 4; ++p) {
                double amount = 110;
                std::size_t rain = 0;
                for (double day = kStart; day < kEnd; day += 1) {
                    const double kc = 0.8 + 0.2 * ((static_cast<long>(day) % 30) / 30.0);
                    const double ks = amount > 95 ? 1.0 : 0.6 + 0.4 * (amount - 75) / 20;
                    const double dwu = 6 * kc * ks;
                    while (rain < rains.size() && rains[rain].date <= day + 1) amount += rains[rain++].amount;
                    if (amount - dwu <= 75) {
                        amount = 130;
                        ++irrigations;
                    } else {
                        amount -= dwu;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(irrigations);
    }
    SetCounters(state, static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations()), 0);
}
BENCHMARK(BM_PlainStepping500Sites)->Unit(benchmark::kMillisecond);

}  // namespace

// The allocation report's spreading of gains: 500 sites of 60 irrigations
// each over 365 one-day columns, into the site and farm cells and totals,
// beside its floor, a plain loop over every column's overlap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "reports/allocation/allocation_model.h"
#include "reports/allocation/fake_allocation_source.h"

namespace {

using terva::allocation::AllocationChoices;
using terva::allocation::AllocationModel;
using terva::allocation::AllocationState;
using terva::allocation::Amount;

constexpr int kSites = 500;
constexpr int kGains = 60;
constexpr int kColumns = 365;
constexpr double kFrom = 46000;

struct Gain {
    double start, end, amount;
};

const std::vector<Gain>& Gains() {
    static const std::vector<Gain> gains = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> day(0, kColumns), length(0.05, 3), amount(5, 40);
        std::vector<Gain> all;
        all.reserve(kSites * kGains);
        for (int i = 0; i < kSites * kGains; ++i) {
            const double end = kFrom + day(random);
            all.push_back({end - length(random), end, amount(random)});
        }
        return all;
    }();
    return gains;
}

void BM_AllocateToDays(benchmark::State& state) {
    terva::test::FakeAllocationSource source;
    AllocationChoices choices;
    AllocationState s;
    AllocationModel model(s, choices, source);
    s.FromDate = kFrom;
    s.ToDate = kFrom + kColumns - 1;
    s.DeltaDate = 1;
    s.NColumns = kColumns;
    s.SiteFactor.fill(1);
    s.FarmFactor.fill(1);
    const std::vector<Gain>& gains = Gains();
    for (auto _ : state) {
        model.ResetFarm();
        for (int site = 0; site < kSites; ++site) {
            for (auto& row : s.SiteValues) std::fill(row.begin(), row.end(), Amount::Null());
            for (int g = 0; g < kGains; ++g) {
                const Gain& gain = gains[static_cast<std::size_t>(site * kGains + g)];
                model.AllocateToDays(gain.amount, gain.end, gain.start, 0);
            }
        }
        benchmark::DoNotOptimize(s.FarmAllocated[0].value);
    }
}
BENCHMARK(BM_AllocateToDays)->Unit(benchmark::kMillisecond);

void BM_AllocateToDaysFloor(benchmark::State& state) {
    std::vector<double> site(kColumns + 1), farm(kColumns + 1);
    const std::vector<Gain>& gains = Gains();
    for (auto _ : state) {
        std::fill(farm.begin(), farm.end(), 0.0);
        double farmTotal = 0;
        for (int i = 0; i < kSites; ++i) {
            std::fill(site.begin(), site.end(), 0.0);
            for (int g = 0; g < kGains; ++g) {
                const Gain& gain = gains[static_cast<std::size_t>(i * kGains + g)];
                const double rate = gain.amount / (gain.end - gain.start);
                double sum = 0;
                for (int c = 1; c <= kColumns; ++c) {
                    const double start = kFrom + (c - 1);
                    const double overlap = std::min(gain.end, start + 1) - std::max(gain.start, start);
                    if (overlap > 0) {
                        site[static_cast<std::size_t>(c)] += overlap * rate;
                        farm[static_cast<std::size_t>(c)] += overlap * rate;
                        sum += overlap * rate;
                    }
                }
                farmTotal += sum;
            }
        }
        benchmark::DoNotOptimize(farmTotal);
    }
}
BENCHMARK(BM_AllocateToDaysFloor)->Unit(benchmark::kMillisecond);

}  // namespace

// The allocation report's spreading of gains: 500 sites of 60 irrigations
// each over 365 one-day columns, into the site and farm cells and totals,
// beside its floor, a plain loop over the overlap of the columns each
// gain meets. And the window's search for the usable dates of 300 sites,
// beside a plain loop over the same sites' dates, each looked up by name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "reports/allocation/allocation_model.h"
#include "reports/allocation/allocation_window.h"
#include "reports/allocation/fake_allocation_source.h"

namespace {

using terva::allocation::AllocationChoices;
using terva::allocation::AllocationModel;
using terva::allocation::AllocationState;
using terva::allocation::Amount;

// Both allocation benchmarks find gain g of a site at site * kGains + g, so one flat list of 500 *
// 60 = 30,000 gains serves them both, and its layout must change in both loops together.
constexpr int kSites = 500;
constexpr int kGains = 60;
constexpr int kColumns = 365;
constexpr double kFrom = 46000;

// Start and end are day numbers on the scale of kFrom, with fractions of a day; the amount covers
// the whole span between them.
struct Gain {
    double start, end, amount;
};

// Built on the first call and kept, from a fixed seed, so the model and its floor spread the very
// same gains on every run.
const std::vector<Gain>& Gains() {
    static const std::vector<Gain> gains = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> day(0, kColumns), length(0.05, 3), amount(5, 40);
        std::vector<Gain> all;
        all.reserve(kSites * kGains);
        for (int i = 0; i < kSites * kGains; ++i) {
            // The end lies within the 365 days from kFrom, but the start can fall up to three days
            // before it. An end of 46000.5 with a length of 2 starts at 45998.5, so only a quarter
            // of that gain lies inside the columns.
            const double end = kFrom + day(random);
            // A braced list is evaluated left to right, so the length is drawn before the amount;
            // swapping them changes all the gains after the first draw. A length is at least 0.05,
            // which keeps the floor's division by end - start away from zero.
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
    // The last column's own day, not the day after it: 46000 + 365 - 1 = 46364.
    s.ToDate = kFrom + kColumns - 1;
    s.DeltaDate = 1;
    s.NColumns = kColumns;
    s.SiteFactor.fill(1);
    s.FarmFactor.fill(1);
    const std::vector<Gain>& gains = Gains();
    for (auto _ : state) {
        model.ResetFarm();
        for (int site = 0; site < kSites; ++site) {
            // Site cells go back to null for each site, while the farm's cells are reset once per
            // iteration and gather all 500 sites.
            for (auto& row : s.SiteValues) std::fill(row.begin(), row.end(), Amount::Null());
            for (int g = 0; g < kGains; ++g) {
                const Gain& gain = gains[static_cast<std::size_t>(site * kGains + g)];
                // The end is passed before the start, the reverse of their order in Gain. Both are
                // doubles, so a swap would compile without a warning.
                model.AllocateToDays(gain.amount, gain.end, gain.start, 0);
            }
        }
        benchmark::DoNotOptimize(s.FarmAllocated[0].value);
    }
}
BENCHMARK(BM_AllocateToDays)->Unit(benchmark::kMillisecond);

void BM_AllocateToDaysFloor(benchmark::State& state) {
    // Columns count from 1, as in the loop below, so element 0 stays unused and the vectors hold
    // one more than kColumns.
    std::vector<double> site(kColumns + 1), farm(kColumns + 1);
    const std::vector<Gain>& gains = Gains();
    for (auto _ : state) {
        std::fill(farm.begin(), farm.end(), 0.0);
        double farmTotal = 0;
        for (int i = 0; i < kSites; ++i) {
            std::fill(site.begin(), site.end(), 0.0);
            for (int g = 0; g < kGains; ++g) {
                const Gain& gain = gains[static_cast<std::size_t>(i * kGains + g)];
                // The amount is spread evenly over time: 35 over 1.75 days is a rate of 20 a day.
                const double rate = gain.amount / (gain.end - gain.start);
                double sum = 0;
                // Only the columns the gain meets, as the report visits them.
                const int first = std::max(1, static_cast<int>(std::floor(gain.start - kFrom)) + 1);
                // A gain from 46001.5 to 46003.25 gives first = 1 + 1 = 2 and last = 4. The
                // overlaps are 0.5, 1 and 0.25 days, so at a rate of 20 the columns get 10, 20 and
                // 5.
                const int last = std::min(kColumns, static_cast<int>(std::ceil(gain.end - kFrom)));
                for (int c = first; c <= last; ++c) {
                    const double start = kFrom + (c - 1);
                    const double overlap = std::min(gain.end, start + 1) - std::max(gain.start, start);
                    if (overlap > 0) {
                        site[static_cast<std::size_t>(c)] += overlap * rate;
                        farm[static_cast<std::size_t>(c)] += overlap * rate;
                        sum += overlap * rate;
                    }
                }
                // The sum holds just the part inside the columns, so it is less than the gain's
                // amount when the gain starts before kFrom.
                farmTotal += sum;
            }
        }
        benchmark::DoNotOptimize(farmTotal);
    }
}
BENCHMARK(BM_AllocateToDaysFloor)->Unit(benchmark::kMillisecond);

constexpr int kRangeSites = 300;

// The first call also starts the program in a fresh folder with a quiet trace; later calls return
// the same source, so both date benchmarks search the same 300 sites.
terva::test::FakeAllocationSource& RangeSites() {
    static terva::test::FakeAllocationSource source = [] {
        const std::string name = terva::bench::FreshFolder();
        terva::StartProgram(name);
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::test::FakeAllocationSource s;
        std::mt19937 random(11);
        std::uniform_real_distribution<double> day(0, 200);
        for (int i = 0; i < kRangeSites; ++i) {
            terva::test::FakeAllocationSite site;
            site.name = "Site " + std::to_string(i + 1);
            // Fifteen sites to a farm: sites 0 to 14 go to farm 1, and site 299 to farm 299 / 15 +
            // 1 = 20.
            site.farm = i / 15 + 1;
            site.seasonStart = kFrom + day(random);
            // Season starts fall within 200 days of kFrom and these dates in the 200 days after
            // that, so no site's date comes before its season start.
            site.fields = {{"CRNTDATE", terva::Variant(kFrom + 200 + day(random))}};
            s.sites.push_back(site);
        }
        return s;
    }();
    return source;
}

void BM_GetDateRange(benchmark::State& state) {
    terva::test::FakeAllocationSource& source = RangeSites();
    terva::allocation::AllocationWindowLogic logic({}, source);
    logic.Values().WhichSite = 0;
    for (auto _ : state) {
        logic.GetDateRange(0);
        benchmark::DoNotOptimize(logic.State().EndLatest);
    }
    state.counters["sites"] = static_cast<double>(source.BigLoopCount());
}
BENCHMARK(BM_GetDateRange)->Unit(benchmark::kMicrosecond);

void BM_GetDateRangeFloor(benchmark::State& state) {
    struct PlainSite {
        double seasonStart;
        std::map<std::string, double> fields;
    };
    // The dates are turned into plain numbers before timing begins, leaving the timed loop just
    // the lookups by name and the comparisons.
    std::vector<PlainSite> sites;
    for (const auto& site : RangeSites().sites)
        sites.push_back({site.seasonStart, {{"CRNTDATE", site.fields.at("CRNTDATE").Number()}}});
    for (auto _ : state) {
        // The starting values lie outside the range of the dates, which stay near 46000 to 46400,
        // so the first site replaces all three.
        double startEarliest = 999999, endEarliest = 999999, endLatest = 0;
        for (const auto& site : sites) {
            const double last = site.fields.at("CRNTDATE");
            startEarliest = std::min(startEarliest, site.seasonStart);
            endEarliest = std::min(endEarliest, last);
            endLatest = std::max(endLatest, last);
        }
        // Adding the three results uses each of them, so the compiler cannot drop the work behind
        // one.
        benchmark::DoNotOptimize(startEarliest + endEarliest + endLatest);
    }
}
BENCHMARK(BM_GetDateRangeFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

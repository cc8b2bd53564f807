// The predictions window's refresh of the current site of the demonstration
// season (its readings recomputed, the prediction to the season end, every
// control filled), beside the plainest code doing the same balance and
// predictions on plain arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "bench_support.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "options/graph_options.h"
#include "predict/predictions/predictions_window.h"
#include "predict/predictions_fakes.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace {

using namespace terva;

void DemoSeason() {
    static const bool ready = [] {
        const std::string name = terva::bench::FreshFolder();
        StartProgram(name).SetTraceSink(std::make_unique<bench::QuietTrace>());
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        if (!demo::InstallDemoSeason()) std::abort();
        Seasons().SetDatabaseName(AppFullPath(demo::kAllSeasonsFile));
        if (!Seasons().RefreshSeasons() || !Seasons().RefreshSites()) std::abort();
        BindProgramSeasonRegister();
        InitialiseUnits();
        return true;
    }();
    (void)ready;
}

void Figures(benchmark::State& state) {
    CSites& site = Seasons().Sites();
    state.counters["readings"] = static_cast<double>(site.Readings().RecordCount());
    state.counters["days_ahead"] = site.SeasonEnd() - site.GetFieldD("CRNTDATE");
}

void BM_PredictionsRefreshAll(benchmark::State& state) {
    DemoSeason();
    test::FakePredictionsView view;
    test::FakePredictionsTree tree;
    PredictionsLogic logic(view, tree);
    logic.Load();
    for (auto _ : state) {
        logic.RefreshAll();
        benchmark::DoNotOptimize(view.title);
    }
    Figures(state);
}
BENCHMARK(BM_PredictionsRefreshAll)->Unit(benchmark::kMillisecond);

// The site's columns as plain arrays, copied from its store beforehand.
struct PlainSite {
    std::vector<int> type;
    std::vector<double> date, probe, gain, rz1, deficit, dwu;
    std::vector<std::vector<double>> depths;
    double full = 0, refill = 0, start = 0, end = 0;
};

PlainSite CopySite() {
    CSites& site = Seasons().Sites();
    CVCRData* store = StoreOfSiteReadings(site.Readings());
    PlainSite p;
    if (!store) return p;
    const auto number = [&](int row, long c) {
        const Variant& v = store->Cell(row, c);
        return v.IsNumber() || v.IsDate() ? v.Number() : 0.0;
    };
    for (long c = 1; c <= store->RecordCount(); ++c) {
        p.type.push_back(static_cast<int>(number(store->TypeRow(), c)));
        p.date.push_back(number(store->DateRow(), c));
        p.gain.push_back(number(store->EffectiveRow(), c));
        std::vector<double>& d = p.depths.emplace_back();
        for (int r = store->FirstProbeRow(); r <= store->LastProbeRow(); ++r) d.push_back(number(r, c));
    }
    p.probe.assign(p.type.size(), 0);
    p.rz1 = p.deficit = p.dwu = p.probe;
    p.full = site.GetFieldD("FULL");
    p.refill = site.GetFieldD("REFILL");
    p.start = site.GetFieldD("CRNTDATE");
    p.end = site.SeasonEnd();
    return p;
}

// The floor: the readings' balance worked over plain arrays (each probe's
// root zone from its depths, water use between probes, gains carried on,
// the deficit of every column), then four predictions stepped a day at a
// time to the season end, filling at Refill.
void BM_PredictionsUpdateAlone(benchmark::State& state) {
    DemoSeason();
    // The site's readings are loaded here, outside the timing, whichever
    // benchmark runs first.
    if (!Seasons().RefreshReadings()) state.SkipWithError("the readings could not be loaded");
    PlainSite p = CopySite();
    if (p.type.empty() || p.end <= p.start) state.SkipWithError("no readings to update");
    int irrigations = 0;
    for (auto _ : state) {
        double running = 0, rate = 0, lastDate = 0, lastRz = 0;
        for (std::size_t c = 0; c < p.type.size(); ++c) {
            if (p.type[c] == 1) {
                double rz = 0;
                for (const double v : p.depths[c]) rz += v;
                if (lastDate > 0 && p.date[c] > lastDate) rate = (lastRz - rz) / (p.date[c] - lastDate);
                running = lastRz = p.probe[c] = rz;
                lastDate = p.date[c];
            } else {
                running = std::min(p.full, running + p.gain[c]);
            }
            p.rz1[c] = running;
            p.deficit[c] = p.full - running;
            p.dwu[c] = rate;
        }
        irrigations = 0;
        for (int prediction = 0; prediction < 4; ++prediction) {
            double amount = running;
            for (double day = p.start; day < p.end; day += 1) {
                const double kc = 0.8 + 0.05 * prediction + 0.2 * ((static_cast<long>(day) % 30) / 30.0);
                amount -= std::max(rate, 1.0) * kc;
                if (amount <= p.refill) {
                    amount = p.full;
                    ++irrigations;
                }
            }
        }
        benchmark::DoNotOptimize(p.deficit.data());
        benchmark::DoNotOptimize(irrigations);
    }
    Figures(state);
}
BENCHMARK(BM_PredictionsUpdateAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

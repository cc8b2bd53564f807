// The predictions window's refresh of the current site of the demonstration
// season (its readings recomputed, the prediction to the season end, every
// control filled), beside the readings update with its predictions alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "bench_support.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "options/graph_options.h"
#include "predict/predictions/predictions_window.h"
#include "predict/predictions_fakes.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace {

using namespace terva;

void DemoSeason() {
    static const bool ready = [] {
        char name[] = "/tmp/terva-bench-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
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

// The floor: the readings reloaded where changed and updated with their
// predictions, nothing shown.
void BM_PredictionsUpdateAlone(benchmark::State& state) {
    DemoSeason();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Seasons().RefreshReadings());
        benchmark::DoNotOptimize(Seasons().UpdateReadings(false));
    }
    Figures(state);
}
BENCHMARK(BM_PredictionsUpdateAlone)->Unit(benchmark::kMillisecond);

}  // namespace

// The forecast window on 50 locations of 4 scenarios, each location's first
// scenario reading one 32,000-line IrriMAX file (the store keeps at most
// 32,767 events of a scenario): the download status refresh
// beside the status check it runs, and a location's selection (its first
// scenario shown with its values and total) beside reading that file alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "comms/weather/weather_downloads.h"
#include "comms/weather/weather_window_link.h"
#include "forecast/forecast.h"
#include "forecast/forecast_window_fakes.h"

namespace {

constexpr int kLocations = 50;
constexpr int kLines = 32000;

void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    std::string home;
    terva::ProgramContext& p = terva::bench::StartInFreshFolder(home);
    p.SetClock([] { return terva::DateSerial(2025, 11, 20) + 0.25; });
    std::string data = "Logger North\r\nDate Time,C1,C2\r\n";
    for (int i = 0; i < kLines; ++i) {
        data += terva::FormatDateTime(terva::DateSerial(2025, 6, 1) + i / 288.0, "yyyy/mm/dd HH:nn") + "," +
                std::to_string(i % 13) + ".25,31.5\r\n";
    }
    std::ofstream(terva::SharedFullPath("irrimax_32000.csv"), std::ios::binary) << data;
    std::string config;
    for (int l = 1; l <= kLocations; ++l) {
        const std::string n = std::to_string(l);
        config += "LOCATION,1," + n + ",Block " + n + ",-35.45,147.25\r\n";
        for (int s = 1; s <= 4; ++s) {
            const std::string file = s == 1 ? "irrimax_32000.csv" : "wx_" + n + "_" + std::to_string(s) + ".csv";
            config += "SCENARIO_" + std::to_string(s) + ",1," + std::to_string(s) + "," + std::to_string(s == 1 ? 0 : 1) +
                      ",1," + file + "," + (s == 1 ? "2" : "0") + ",1,2,0,1,0,0,1,2,Logger,GGGGGGGGGGGGGGGGGG\r\n";
        }
    }
    std::ofstream(terva::SharedFullPath("forecasts.txt"), std::ios::binary) << config;
}

struct Window {
    Window() : run(store), downloads(terva::MakeWindowDownloads(run)), logic(view, &store, downloads.get()) {
        store.SetWeatherDownloads(&run);
        logic.Load();
        logic.Activate();
    }
    terva::CForecast store;
    terva::CWeatherDownloads run;
    std::unique_ptr<terva::IForecastWindowDownloads> downloads;
    terva::test::FakeForecastView view;
    terva::Frm_ForecastLogic logic;
};

void BM_RefreshDownloadStatus(benchmark::State& state) {
    Start();
    Window w;
    for (auto _ : state) w.logic.RefreshDownloadStatus("bench");
    state.counters["scenarios"] = kLocations * 4;
}

// The status check alone, as the store runs it.
void BM_RefreshDownloadStatus_Floor(benchmark::State& state) {
    Start();
    Window w;
    std::string ok, problem;
    for (auto _ : state) w.store.DownloadStatus(ok, problem, "floor");
}

// A click on a location: its first scenario, its events and period total.
void BM_SelectLocation(benchmark::State& state) {
    Start();
    Window w;
    int l = 0;
    for (auto _ : state) {
        w.view.ListOf("Lst_Locations").SetListIndex(l);
        w.logic.Lst_Locations_Click();
        if (w.view.ListOf("Lst_Events").ListCount() != kLines) std::abort();
        l = (l + 1) % kLocations;
    }
}

// Reading the scenario's file into its events, nothing else.
void BM_SelectLocation_Floor(benchmark::State& state) {
    Start();
    terva::CForecast store;
    int l = 1;
    for (auto _ : state) {
        store.SetUseLocation(l);
        if (!store.LoadScenarioFile(l, 1)) std::abort();
        l = l % kLocations + 1;
    }
}

}  // namespace

BENCHMARK(BM_RefreshDownloadStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshDownloadStatus_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLocation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLocation_Floor)->Unit(benchmark::kMillisecond);

// The forecast window on 50 locations of 4 scenarios, each location's first
// scenario reading one 32,000-line IrriMAX file (the store keeps at most
// 32,767 events of a scenario): the download status refresh beside a plain
// look at each scenario's file and its age, and a location's selection (its
// first scenario shown with its values and total) beside a plain read of
// that file alone.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "bench_support.h"
#include "comms/weather/weather_downloads.h"
#include "comms/weather/weather_window_link.h"
#include "forecast/forecast.h"
#include "forecast/forecast_window_fakes.h"

namespace {

constexpr int kLocations = 50;
constexpr int kLines = 32000;

// Builds the data once per process: the static flag makes later calls return at once, so each
// benchmark can call this ahead of its timed loop and all of them work on the same files.
void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    std::string home;
    terva::ProgramContext& p = terva::bench::StartInFreshFolder(home);
    // Puts the program's clock at 06:00 on 20 November 2025, a quarter day past midnight, so
    // program time is the same in each run.
    p.SetClock([] { return terva::DateSerial(2025, 11, 20) + 0.25; });
    // Two header lines come before the data, and the plain read in BM_SelectLocation_Floor skips
    // exactly two, so change both together.
    std::string data = "Logger North\r\nDate Time,C1,C2\r\n";
    for (int i = 0; i < kLines; ++i) {
        // 288 lines make a day, one each five minutes. The 32,000 lines run from 1 June 2025 00:00
        // to 20 September 02:35, and the first value cycles from 0.25 to 12.25.
        data += terva::FormatDateTime(terva::DateSerial(2025, 6, 1) + i / 288.0, "yyyy/mm/dd HH:nn") + "," +
                std::to_string(i % 13) + ".25,31.5\r\n";
    }
    std::ofstream(terva::SharedFullPath("irrimax_32000.csv"), std::ios::binary) << data;
    std::string config;
    for (int l = 1; l <= kLocations; ++l) {
        const std::string n = std::to_string(l);
        config += "LOCATION,1," + n + ",Block " + n + ",-35.45,147.25\r\n";
        for (int s = 1; s <= 4; ++s) {
            // Scenario 1 of each location names the one big file. Scenarios 2 to 4 get names of
            // their own, such as wx_7_2.csv, which are not written here, so 150 of the 200
            // scenarios take the path of an absent file.
            const std::string file = s == 1 ? "irrimax_32000.csv" : "wx_" + n + "_" + std::to_string(s) + ".csv";
            config += "SCENARIO_" + std::to_string(s) + ",1," + std::to_string(s) + "," +
                      std::to_string(s == 1 ? 0 : 1) + ",1," + file + "," + (s == 1 ? "2" : "0") +
                      ",1,2,0,1,0,0,1,2,Logger,GGGGGGGGGGGGGGGGGG\r\n";
        }
    }
    std::ofstream(terva::SharedFullPath("forecasts.txt"), std::ios::binary) << config;
}

// A forecast window without a screen, set up in the order the constructor shows: the store is
// given its downloads first, then the logic loads and activates. The benchmarks build it before
// their loops, so none of this is timed.
struct Window {
    Window() : run(store), downloads(terva::MakeWindowDownloads(run)), logic(view, &store, downloads.get()) {
        store.SetWeatherDownloads(&run);
        logic.Load();
        logic.Activate();
    }
    // Members are constructed in the order declared here, whatever the initialiser list says. Each
    // one takes references or pointers to those above it, so logic must stay last; it is then also
    // the first destroyed, while store, downloads and view still exist.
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

// The status check plainly: each scenario's file looked for and its age in
// days put into its status, the counts put into the two texts.
void BM_RefreshDownloadStatus_Floor(benchmark::State& state) {
    Start();
    std::vector<std::string> files;
    for (int l = 1; l <= kLocations; ++l) {
        for (int s = 1; s <= 4; ++s) {
            // The names must match those Start writes into forecasts.txt. They are built before
            // the loop, so the floor times the file checks and the texts, not the path building.
            files.push_back(terva::SharedFullPath(
                s == 1 ? "irrimax_32000.csv" : "wx_" + std::to_string(l) + "_" + std::to_string(s) + ".csv"));
        }
    }
    // Both sides are cut to whole UTC days before subtracting, so the age counts midnights passed:
    // a file written at 23:50 and checked at 00:10 is one day old, not zero.
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    for (auto _ : state) {
        int queued = 0, problems = 0;
        std::vector<std::string> statuses;
        for (const std::string& file : files) {
            struct stat st {};
            std::string status;
            if (::stat(file.c_str(), &st) != 0) {
                status = "not exist";
                ++problems;
            } else {
                const auto modified =
                    std::chrono::floor<std::chrono::days>(std::chrono::system_clock::from_time_t(st.st_mtime));
                const long days = static_cast<long>((today - modified).count());
                status = days == 0 ? "downloaded today" : "downloaded " + std::to_string(days) + " days ago";
                ++queued;
            }
            statuses.push_back(std::move(status));
        }
        const std::string ok = std::to_string(queued) + " files need downloading";
        const std::string problem = std::to_string(problems) + " Scenarios with problem";
        // Using the sizes of both texts and of the list keeps the compiler from dropping the work
        // that made them.
        benchmark::DoNotOptimize(ok.size() + problem.size() + statuses.size());
    }
}

// A click on a location: its first scenario, its events and period total.
void BM_SelectLocation(benchmark::State& state) {
    Start();
    Window w;
    int l = 0;
    for (auto _ : state) {
        // The handler is called directly, so the list's selection has to be set first. List
        // positions count from 0 while the location numbers in the file count from 1.
        w.view.ListOf("Lst_Locations").SetListIndex(l);
        w.logic.Lst_Locations_Click();
        // Stops the run unless the events list shows all 32,000 lines; a selection that loaded
        // less would give a time that looks fast and means nothing.
        if (w.view.ListOf("Lst_Events").ListCount() != kLines) std::abort();
        // Moving on each time means two iterations in a row never select the same location, though
        // each location's first scenario reads the same file.
        l = (l + 1) % kLocations;
    }
}

// Reading the scenario's file into its events, nothing else: each line's
// date and time made a day number, its first value added to the total.
void BM_SelectLocation_Floor(benchmark::State& state) {
    Start();
    const std::string path = terva::SharedFullPath("irrimax_32000.csv");
    struct Event {
        double date;
        double value;
    };
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        std::getline(in, line);
        std::getline(in, line);
        std::vector<Event> events;
        double total = 0;
        while (std::getline(in, line)) {
            // yyyy/mm/dd HH:nn,value,...
            if (line.size() < 17) continue;
            // Reads digits in place at a fixed position, without copying. Year, month, day, hour
            // and minute start at 0, 5, 8, 11 and 14, so the length test above keeps each read
            // inside the line. Text that is not a number leaves 0.
            auto number = [&](std::size_t at, std::size_t length) {
                int n = 0;
                std::from_chars(line.data() + at, line.data() + at + length, n);
                return n;
            };
            const std::chrono::year_month_day day{std::chrono::year{number(0, 4)},
                                                  std::chrono::month{static_cast<unsigned>(number(5, 2))},
                                                  std::chrono::day{static_cast<unsigned>(number(8, 2))}};
            // Turns days since 1970 into the day number VB dates use, with the time as a fraction
            // of 1,440 minutes. For 2025/06/01 00:05 that is 20240 + 25569 = 45809, plus 5 / 1440.
            const double serial = static_cast<double>(std::chrono::sys_days{day}.time_since_epoch().count() + 25569) +
                                  (number(11, 2) * 60 + number(14, 2)) / 1440.0;
            double value = 0;
            const std::size_t comma = line.find(',', 16);
            if (comma != std::string::npos) {
                // The value ends at the next comma, or at the end of the line when it is the last
                // column. A line without any comma still becomes an event, with value 0.
                const std::size_t end = line.find(',', comma + 1);
                std::from_chars(line.data() + comma + 1, line.data() + (end == std::string::npos ? line.size() : end),
                                value);
            }
            events.push_back({serial, value});
            total += value;
        }
        if (events.size() != kLines) std::abort();
        benchmark::DoNotOptimize(total);
    }
}

}  // namespace

BENCHMARK(BM_RefreshDownloadStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshDownloadStatus_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLocation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLocation_Floor)->Unit(benchmark::kMillisecond);

// Forecast selections for a prediction run: 500 sites, each asking for the
// evapotranspiration and then the rain of the next 16 days. Both scenarios
// read a 16-day hourly file that an associated one-year hourly file
// continues, so every selection loads the associated file again. Measured
// reading that file from disk at every selection, and reusing what was read
// while the file is unchanged; beside the plainest code that totals the
// same events from memory. Loading the one-year file with day totals is
// measured beside plain stream reading of the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "bench_support.h"
#include "forecast/forecast.h"

namespace {

constexpr int kSites = 500;
constexpr double kDays = 16;

struct Fixture {
    std::string folder;
    std::string yearFile;
    double start = 0;
};

void WriteHourly(const std::string& path, double from, int hours, double value) {
    std::ofstream out(path, std::ios::binary);
    out << "DateTime,value\r\n";
    for (int h = 0; h < hours; ++h) {
        out << terva::FormatDateTime(from + h / 24.0, "yyyy/mm/dd HH:nn") << "," << value + (h % 24) * 0.1 << "\r\n";
    }
}

// A new modification time makes the store read the file again, as it would
// without reuse.
void Touch(const std::string& path, long long n) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + n, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

const Fixture& Files() {
    static Fixture fixture = [] {
        Fixture f;
        const std::string folder = terva::bench::FreshFolder();
        f.folder = std::string(folder) + "/";
        ::mkdir((f.folder + "Shared").c_str(), 0700);
        terva::ProgramContext& p = terva::StartProgram(f.folder);
        p.SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        f.start = terva::DateSerial(2024, 6, 1);
        WriteHourly(terva::SharedFullPath("et16.csv"), f.start, 16 * 24, 0.2);
        WriteHourly(terva::SharedFullPath("rain16.csv"), f.start, 16 * 24, 0.0);
        f.yearFile = terva::SharedFullPath("year.csv");
        WriteHourly(f.yearFile, terva::DateSerial(2024, 1, 1), 8760, 0.1);
        // A file changed moments ago is always read again; this one is old.
        Touch(f.yearFile, 0);
        std::ofstream config(terva::SharedFullPath("forecasts.txt"), std::ios::binary);
        config << "LOCATION,1,3,Home,-31,115\r\n"
                  "SCENARIO_1,1,1,1,1,et16.csv,1,1,2,0,1,3,3,1,0,,GGGGGGGGGGGGGGGGGG\r\n"
                  "SCENARIO_2,1,2,0,1,rain16.csv,1,1,2,0,1,3,4,1,0,,GGGGGGGGGGGGGGGGGG\r\n"
                  "SCENARIO_3,1,3,1,2,year.csv,1,1,2,0,1,0,0,1,0,,GGGGGGGGGGGGGGGGGG\r\n"
                  "SCENARIO_4,1,4,0,2,year.csv,1,1,2,0,1,0,0,1,0,,GGGGGGGGGGGGGGGGGG\r\n";
        return f;
    }();
    return fixture;
}

void Selections(benchmark::State& state, bool reuse) {
    const Fixture& f = Files();
    terva::CForecast store;
    long long n = 0;
    for (auto _ : state) {
        for (int site = 0; site < kSites; ++site) {
            if (!reuse) Touch(f.yearFile, ++n);
            if (!store.Initialise(3, 1, f.start, kDays, 0, "bench")) std::abort();
            if (!reuse) Touch(f.yearFile, ++n);
            if (!store.Initialise(3, 0, f.start, kDays, 0, "bench")) std::abort();
        }
    }
    state.counters["calls"] = 2.0 * kSites;
}

void BM_Selections_ReadEachTime(benchmark::State& state) { Selections(state, false); }
void BM_Selections_ReuseUnchangedFile(benchmark::State& state) { Selections(state, true); }

// The floor: the same totals straight from events in memory.
void BM_Selections_Floor(benchmark::State& state) {
    const Fixture& f = Files();
    std::vector<std::pair<double, double>> events;
    for (int h = 0; h < 8760; ++h) events.emplace_back(terva::DateSerial(2024, 1, 1) + h / 24.0, 0.1 + (h % 24) * 0.1);
    const double end = f.start + kDays;
    for (auto _ : state) {
        double total = 0;
        for (int site = 0; site < kSites; ++site) {
            for (int pass = 0; pass < 2; ++pass) {
                double previous = f.start;
                for (const auto& [date, amount] : events) {
                    if (date < f.start || date > end) continue;
                    total += pass == 0 ? (date - previous) * amount : amount;
                    previous = date;
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_LoadYearWithDayTotals(benchmark::State& state) {
    const Fixture& f = Files();
    std::ofstream(terva::SharedFullPath("daily.txt"), std::ios::binary)
        << "LOCATION,1,5,Daily\r\nSCENARIO_1,1,1,0,1,year.csv,1,1,2,0,1,0,0,1,0,,GGGHGGGGGGGGGGGGGG\r\n";
    long long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        terva::CForecast store;
        store.LoadForecastsFile("daily.txt");
        Touch(f.yearFile, ++n);
        state.ResumeTiming();
        if (!store.Initialise(5, 0, f.start, kDays, 0, "bench")) std::abort();
        if (store.LocationTable()[1].Scenarios[1].Events.size() != 365) std::abort();
    }
}

// The floor: stream the file, read its numbers, total them by day.
void BM_LoadYearWithDayTotals_Floor(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        std::ifstream in(f.yearFile, std::ios::binary);
        std::string line;
        std::getline(in, line);
        std::vector<double> days;
        int previousDay = -1;
        while (std::getline(in, line)) {
            int y = 0, m = 0, d = 0, h = 0, mi = 0;
            double v = 0;
            if (std::sscanf(line.c_str(), "%d/%d/%d %d:%d,%lf", &y, &m, &d, &h, &mi, &v) != 6) break;
            const int day = y * 400 + m * 32 + d;
            if (day != previousDay) days.push_back(0);
            days.back() += v;
            previousDay = day;
        }
        benchmark::DoNotOptimize(days);
    }
}

BENCHMARK(BM_Selections_ReadEachTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Selections_ReuseUnchangedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Selections_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadYearWithDayTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadYearWithDayTotals_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

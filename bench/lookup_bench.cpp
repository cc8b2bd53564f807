// Lookup tables as formulas use them: runs of ascending date look-ups (the
// days of a season) in a table of a year and in one of the most rows a
// table holds, and loading the big table with a computed style, each load
// beside the plainest code reading the same file (getline, from_chars, a
// sort and a running total).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_date.h"
#include "lookups/lookups.h"

#include "bench_support.h"

namespace {

constexpr int kLookups = 100'000;

// The program's trace file writes only what its levels admit; here none.
class NoTrace : public terva::ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return false; }
};

// The run's folder: the program's home and the tables' files.
const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = terva::bench::FreshFolder();
    return folder;
}

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    terva::StartProgram(Scratch().string()).SetTraceSink(std::make_unique<NoTrace>());
}

// A table of one row per day from 1 Jan 2000, dates written d/m/yyyy.
// The plain load: "d/m/yyyy,value" lines into (date, value) pairs sorted by
// date.
std::vector<std::pair<double, double>> PlainSortedRows(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::pair<double, double>> rows;
    rows.reserve(32000);
    for (std::string line; std::getline(in, line);) {
        const char* p = line.data();
        const char* end = p + line.size();
        int d = 0, m = 0, y = 0;
        p = std::from_chars(p, end, d).ptr + 1;
        p = std::from_chars(p, end, m).ptr + 1;
        p = std::from_chars(p, end, y).ptr + 1;
        double value = 0;
        std::from_chars(p, end, value);
        // Day 25,569 is 1 Jan 1970.
        const std::chrono::sys_days day{std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(m)} /
                                        std::chrono::day{static_cast<unsigned>(d)}};
        rows.emplace_back(static_cast<double>(day.time_since_epoch().count() + 25569), value);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

// The plain load, then the total of each row's last 7 days.
double PlainTotalLoad(const std::string& path) {
    const std::vector<std::pair<double, double>> rows = PlainSortedRows(path);
    std::vector<double> totals(rows.size());
    double sum = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sum += rows[i].second;
        while (!(rows[first].first > rows[i].first - 7)) sum -= rows[first++].second;
        totals[i] = sum;
    }
    return totals.empty() ? 0 : totals.back();
}

const std::string& DailyTable(int rows) {
    static std::string paths[2];
    std::string& path = paths[rows > 1000 ? 1 : 0];
    if (!path.empty()) return path;
    const auto file = Scratch() / ("daily-" + std::to_string(rows) + ".txt");
    std::ofstream out(file, std::ios::binary);
    const double first = terva::DateSerial(2000, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const double day = first + i;
        char line[64];
        std::snprintf(line, sizeof line, "%d/%d/%d,%d.%d\r\n", terva::Day(day), terva::Month(day), terva::Year(day),
                      (i * 37) % 50, i % 10);
        out << line;
    }
    path = file.string();
    return path;
}

void AscendingDates(benchmark::State& state, int rows) {
    StartOnce();
    terva::CLookups set;
    const int index = set.Initialise(DailyTable(rows), "Interpolate", 1, 2, 0, 7, 0);
    if (index == 0 || set.Table(index)->NumRecords() != rows) state.SkipWithError("table not loaded");
    const double first = terva::DateSerial(2000, 1, 1);
    // Look-ups at a steady step through the whole table, as a season's days
    // with their hours walk through a table of dates.
    const double step = static_cast<double>(rows) / kLookups;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kLookups; ++i) sum += set.Value(first + 0.25 + i * step, index);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_AscendingDates366Rows(benchmark::State& state) { AscendingDates(state, 366); }
void BM_AscendingDates32000Rows(benchmark::State& state) { AscendingDates(state, 32000); }

void BM_Load32000RowsTotal(benchmark::State& state) {
    StartOnce();
    const std::string& path = DailyTable(32000);
    for (auto _ : state) {
        terva::CLookup table;
        table.Initialise(path, 1, 2, "Total", 0, 7, 0);
        if (!table.CreatedOK() || table.NumRecords() != 32000) state.SkipWithError("table not loaded");
        benchmark::DoNotOptimize(table.RowValue(32000));
    }
    state.SetItemsProcessed(state.iterations() * 32000);
}

void BM_Load32000RowsTotalFloor(benchmark::State& state) {
    const std::string& path = DailyTable(32000);
    for (auto _ : state) benchmark::DoNotOptimize(PlainTotalLoad(path));
    state.SetItemsProcessed(state.iterations() * 32000);
}

// The same rows written newest first: the sort has all the work.
const std::string& ReversedTable() {
    static const std::string path = [] {
        std::ifstream in(DailyTable(32000), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        const auto file = Scratch() / "reversed.txt";
        std::ofstream out(file, std::ios::binary);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) out << *it << '\n';
        return file.string();
    }();
    return path;
}

void BM_Load32000RowsReversed(benchmark::State& state) {
    StartOnce();
    const std::string& path = ReversedTable();
    for (auto _ : state) {
        terva::CLookup table;
        table.Initialise(path, 1, 2, "Interpolate", 0, 7, 0);
        if (!table.CreatedOK() || table.NumRecords() != 32000) state.SkipWithError("table not loaded");
        benchmark::DoNotOptimize(table.RowValue(1));
    }
    state.SetItemsProcessed(state.iterations() * 32000);
}

BENCHMARK(BM_AscendingDates366Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AscendingDates32000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load32000RowsTotal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load32000RowsTotalFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load32000RowsReversed)->Unit(benchmark::kMillisecond);

// The plain load of the reversed file, without the totals (the table's style
// there is Interpolate).
void BM_Load32000RowsReversedFloor(benchmark::State& state) {
    const std::string& path = ReversedTable();
    for (auto _ : state) {
        const std::vector<std::pair<double, double>> rows = PlainSortedRows(path);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * 32000);
}
BENCHMARK(BM_Load32000RowsReversedFloor)->Unit(benchmark::kMillisecond);

}  // namespace

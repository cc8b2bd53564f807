// Season files as formulas and extra rows read them: a day-by-day season of
// lookups in a weekly (52-row) and a daily (365-row) file, and a formula
// naming a file run through the parser once a day; beside the floor, plain
// interpolation over a sorted array with the same cached segment.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "readings/seasonfiles/season_files.h"

#include "bench_support.h"

namespace {

constexpr int kDays = 365;

class NoTrace : public terva::ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return false; }
};

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const std::string home = terva::bench::FreshFolder();
    std::filesystem::create_directories(home + "/Shared");
    terva::StartProgram(home).SetTraceSink(std::make_unique<NoTrace>());
}

// A start line and one row every `step` days through the year.
std::string WriteFile(const std::string& name, int rows, int step) {
    const std::string path = terva::SharedFullPath(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "0,Numeric\r\n";
    for (int i = 0; i < rows; ++i) out << i * step << "," << (i * 37) % 11 + 0.5 << "\r\n";
    return path;
}

double SeasonStart() { return terva::DateSerial(2023, 9, 1); }

void SeasonOfLookups(benchmark::State& state, int rows, int step) {
    StartOnce();
    const std::string path = WriteFile("BENCH" + std::to_string(rows) + ".DWU", rows, step);
    terva::CDWU file;
    if (!file.Initialise(path, 0) || file.PointCount() != rows) state.SkipWithError("file not loaded");
    for (auto _ : state) {
        double sum = 0;
        for (int day = 0; day < kDays; ++day) sum += file.LookupValue(SeasonStart() + day);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDays);
}

void BM_SeasonLookups52Rows(benchmark::State& state) { SeasonOfLookups(state, 52, 7); }
void BM_SeasonLookups365Rows(benchmark::State& state) { SeasonOfLookups(state, 365, 1); }

// The floor: the same rows in two arrays, a cached segment, one line each.
void FloorInterpolation(benchmark::State& state, int rows, int step) {
    std::vector<double> dates, values;
    const double first = terva::DateSerial(2023, 1, 1);
    for (int i = 0; i < rows; ++i) {
        dates.push_back(first + i * step);
        values.push_back((i * 37) % 11 + 0.5);
    }
    for (auto _ : state) {
        double sum = 0;
        std::size_t r = 0;
        for (int day = 0; day < kDays; ++day) {
            const double date = first + 0.25 + day;
            while (r + 1 < dates.size() && date >= dates[r + 1]) ++r;
            const double slope = r + 1 < dates.size() ? (values[r + 1] - values[r]) / (dates[r + 1] - dates[r]) : 0;
            sum += values[r] + (date - dates[r]) * slope;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDays);
}

void BM_FloorInterpolation52Rows(benchmark::State& state) { FloorInterpolation(state, 52, 7); }
void BM_FloorInterpolation365Rows(benchmark::State& state) { FloorInterpolation(state, 365, 1); }

// A formula naming a file, compiled and run once a day (Evaluate).
void BM_FormulaEvaluate365Days(benchmark::State& state) {
    StartOnce();
    WriteFile("COTTON.DWU", 52, 7);
    terva::CEvaluate& vq = terva::VQ();
    vq.SetScope(terva::scope::Dictionary | terva::scope::SeasonFileAtCurrentDate);
    for (auto _ : state) {
        double sum = 0;
        for (int day = 0; day < kDays; ++day) {
            vq.SetCurrentDate(SeasonStart() + day);
            sum += vq.Evaluate("COTTON.DWU*1.2");
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDays);
}

// The same formula compiled once and run every day, as extra rows run it.
void BM_FormulaCompiledOnce365Days(benchmark::State& state) {
    StartOnce();
    WriteFile("COTTON.DWU", 52, 7);
    terva::CEvaluate& vq = terva::VQ();
    vq.SetScope(terva::scope::Dictionary | terva::scope::SeasonFileAtCurrentDate);
    if (!vq.CompileExpression("COTTON.DWU*1.2")) state.SkipWithError("no compile");
    for (auto _ : state) {
        double sum = 0;
        for (int day = 0; day < kDays; ++day) {
            vq.SetCurrentDate(SeasonStart() + day);
            sum += vq.EvaluateCompiledExpression().Number();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDays);
}

BENCHMARK(BM_SeasonLookups52Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeasonLookups365Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorInterpolation52Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorInterpolation365Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormulaEvaluate365Days)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormulaCompiledOnce365Days)->Unit(benchmark::kMicrosecond);

}  // namespace

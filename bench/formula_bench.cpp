// The formula parser: a compiled formula run many times, and Evaluate
// (compile and run) over a large dictionary. Each beside the plainest C++
// doing the same work: the expression written out, and the hash look-ups of
// its names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "bench_support.h"
#include "formulas/evaluate.h"

namespace {

terva::CEvaluate& Parser() {
    static bool started = false;
    if (!started) {
        started = true;
        terva::StartProgram(terva::bench::FreshFolder()).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    }
    return terva::VQ();
}

// Runs of one compiled formula of 20 items, 8 of them variables; the
// argument is the number of runs per iteration.
void CompiledRun(benchmark::State& state) {
    terva::CEvaluate& vq = Parser();
    vq.SetScope(terva::scope::Dictionary);
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int i = 0; i < 8; ++i) vq.AssignValue(names[i], i + 1.5);
    if (!vq.CompileExpression("(A + B) * C - D / 2 + MAX(E, F) - IF(G > 1, H, 0)")) state.SkipWithError("compile");
    const auto runs = state.range(0);
    double sum = 0;
    for (auto _ : state) {
        for (auto n = runs; n > 0; --n) {
            const terva::Variant v = vq.EvaluateCompiledExpression();
            sum += v.Number();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * runs);
}
BENCHMARK(CompiledRun)->Arg(1000)->Arg(100000);

// The same expression in C++, over values it cannot see in advance.
void CompiledRunFloor(benchmark::State& state) {
    std::array<double, 8> v{};
    for (int i = 0; i < 8; ++i) v[static_cast<std::size_t>(i)] = i + 1.5;
    const auto runs = state.range(0);
    double sum = 0;
    for (auto _ : state) {
        for (auto n = runs; n > 0; --n) {
            benchmark::DoNotOptimize(v.data());
            benchmark::ClobberMemory();
            const auto [a, b, c, d, e, f, g, h] = v;
            sum += (a + b) * c - d / 2 + std::max(e, f) - (g > 1 ? h : 0);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * runs);
}
BENCHMARK(CompiledRunFloor)->Arg(1000)->Arg(100000);

void EvaluateOverLargeDictionary(benchmark::State& state) {
    terva::CEvaluate& vq = Parser();
    for (int i = 1; i <= 2000; ++i) vq.AssignValue("V" + std::to_string(i), i);
    vq.SetScope(terva::scope::Dictionary);
    double sum = 0;
    for (auto _ : state) sum += vq.Evaluate("V17 * 2 + V1999 - V1000 / 4 + MAX(V5, V500)");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(EvaluateOverLargeDictionary)->Iterations(40000);

// Five hash look-ups of the names and the arithmetic.
void EvaluateOverLargeDictionaryFloor(benchmark::State& state) {
    std::unordered_map<std::string, double> values;
    for (int i = 1; i <= 2000; ++i) values["V" + std::to_string(i)] = i;
    const std::string names[] = {"V17", "V1999", "V1000", "V5", "V500"};
    double sum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(names);
        const double a = values.find(names[0])->second;
        const double b = values.find(names[1])->second;
        const double c = values.find(names[2])->second;
        const double d = values.find(names[3])->second;
        const double e = values.find(names[4])->second;
        sum += a * 2 + b - c / 4 + std::max(d, e);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(EvaluateOverLargeDictionaryFloor)->Iterations(40000);

}  // namespace

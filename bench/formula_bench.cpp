// The formula parser: a compiled formula run many times, and Evaluate
// (compile and run) over a large dictionary.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "formulas/evaluate.h"
#include "app/program_objects.h"
#include "runtime/kernel/trace.h"

namespace {

terva::CEvaluate& Parser() {
    static bool started = false;
    if (!started) {
        started = true;
        const auto home = std::filesystem::temp_directory_path() / "terva-bench";
        std::filesystem::create_directories(home);
        terva::StartProgram(home.string()).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    }
    return terva::VQ();
}

void CompiledRun(benchmark::State& state) {
    terva::CEvaluate& vq = Parser();
    vq.SetScope(terva::scope::Dictionary);
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int i = 0; i < 8; ++i) vq.AssignValue(names[i], i + 1.5);
    // 20 items, 8 of them variables.
    if (!vq.CompileExpression("(A + B) * C - D / 2 + MAX(E, F) - IF(G > 1, H, 0)")) state.SkipWithError("compile");
    double sum = 0;
    for (auto _ : state) {
        const terva::Variant v = vq.EvaluateCompiledExpression();
        sum += v.Number();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(CompiledRun)->Iterations(1000000);

void EvaluateOverLargeDictionary(benchmark::State& state) {
    terva::CEvaluate& vq = Parser();
    for (int i = 1; i <= 2000; ++i) vq.AssignValue("V" + std::to_string(i), i);
    vq.SetScope(terva::scope::Dictionary);
    double sum = 0;
    for (auto _ : state) sum += vq.Evaluate("V17 * 2 + V1999 - V1000 / 4 + MAX(V5, V500)");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(EvaluateOverLargeDictionary)->Iterations(40000);

}  // namespace

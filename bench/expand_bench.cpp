// Text expansion: a 50 KB page with 500 placeholders, four in five of them
// variable names and one in five a formula with a display format.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "formulas/evaluate.h"
#include "app/program_objects.h"
#include "runtime/kernel/trace.h"

namespace {

std::string Page() {
    std::string page;
    const std::string filler =
        "<tr><td class=\"label\">Soil water at the root zone</td><td class=\"value\">";
    for (int i = 0; i < 500; ++i) {
        page += filler;
        const std::string name = "V" + std::to_string(i % 50);
        page += i % 5 == 4 ? "%" + name + " * 2 + 1:0.0%" : "%" + name + "%";
        page += "</td></tr>\r\n";
    }
    return page;
}

void ExpandPage(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / "terva-bench";
    std::filesystem::create_directories(home);
    terva::StartProgram(home.string()).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    terva::CEvaluate& vq = terva::VQ();
    vq.SetScope(terva::scope::Dictionary);
    for (int i = 0; i < 50; ++i) vq.AssignValue("V" + std::to_string(i), i * 1.25);
    std::string page = Page();
    while (page.size() < 50 * 1024) page += ' ';
    std::size_t size = 0;
    for (auto _ : state) size += vq.Expand(page).size();
    benchmark::DoNotOptimize(size);
    state.counters["page_bytes"] = static_cast<double>(page.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(ExpandPage)->Unit(benchmark::kMicrosecond);

}  // namespace

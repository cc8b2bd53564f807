// Text expansion: a 50 KB page with 500 placeholders, four in five of them
// variable names and one in five a formula with a display format; beside it
// a find('%') pass replacing each placeholder from a map of its text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "bench_support.h"
#include "formulas/evaluate.h"

namespace {

std::string Page() {
    std::string page;
    const std::string filler = "<tr><td class=\"label\">Soil water at the root zone</td><td class=\"value\">";
    for (int i = 0; i < 500; ++i) {
        page += filler;
        const std::string name = "V" + std::to_string(i % 50);
        page += i % 5 == 4 ? "%" + name + " * 2 + 1:0.0%" : "%" + name + "%";
        page += "</td></tr>\r\n";
    }
    return page;
}

void ExpandPage(benchmark::State& state) {
    // One folder for every run of this benchmark, not one a run.
    static const std::string home = terva::bench::FreshFolder();
    terva::StartProgram(home).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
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

// A find('%') pass with a map of the variables (their text and number); a
// formula placeholder ("name * 2 + 1:0.0") is worked out in C++ and written
// with one decimal.
void ExpandPageFloor(benchmark::State& state) {
    struct Value {
        std::string text;
        double number;
    };
    std::unordered_map<std::string, Value> values;
    for (int i = 0; i < 50; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", i * 1.25);
        values["V" + std::to_string(i)] = Value{text, i * 1.25};
    }
    std::string page = Page();
    while (page.size() < 50 * 1024) page += ' ';
    std::size_t size = 0;
    std::string key;
    for (auto _ : state) {
        std::string out;
        out.reserve(page.size());
        std::size_t from = 0;
        for (;;) {
            const std::size_t open = page.find('%', from);
            if (open == std::string::npos) break;
            const std::size_t close = page.find('%', open + 1);
            out.append(page, from, open - from);
            const std::string_view inner = std::string_view(page).substr(open + 1, close - open - 1);
            const std::size_t blank = inner.find(' ');
            key.assign(inner.substr(0, blank));
            const Value& value = values.find(key)->second;
            if (blank == std::string_view::npos) {
                out += value.text;
            } else {
                char text[64];
                out.append(text,
                           static_cast<std::size_t>(std::snprintf(text, sizeof text, "%.1f", value.number * 2 + 1)));
            }
            from = close + 1;
        }
        out.append(page, from, std::string::npos);
        size += out.size();
    }
    benchmark::DoNotOptimize(size);
    state.counters["page_bytes"] = static_cast<double>(page.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(ExpandPageFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

// Loading the language file of 5,000 entries and 300 look-ups, as a window's
// captions and its messages need them after a reload.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "runtime/language/language.h"
#include "app/program_objects.h"
#include "runtime/kernel/trace.h"

namespace {

constexpr int kEntries = 5000;
constexpr int kLookups = 300;

void BM_LoadLanguageAndLookUp(benchmark::State& state) {
    char folder[] = "/tmp/terva-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    terva::ProgramContext& program = terva::StartProgram(folder);
    program.SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    {
        std::ofstream out(std::string(folder) + "/ENG.LNG", std::ios::binary);
        out << "Terva language file\r\n";
        for (int i = 0; i < kEntries; ++i) {
            const int id = 100 + i;
            out << id << "~" << (i % 20 == 0 ? 2 : 3) << "~Caption of control " << id << "~Help text of control "
                << id << "\r\n";
        }
    }
    std::size_t length = 0;
    for (auto _ : state) {
        program.Object<terva::LanguageState>().loaded = false;  // as ReLoadLanguage does
        for (int i = 0; i < kLookups; ++i) {
            length += terva::GetLanguageText(100 + (i * 16) % kEntries).size();
        }
    }
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations());
    terva::EndProgram();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLanguageAndLookUp)->Unit(benchmark::kMillisecond);

}  // namespace

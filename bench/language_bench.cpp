// Loading the language file of 5,000 entries and 300 look-ups, as a window's
// captions and its messages need them after a reload; beside it getline into
// a map and the same look-ups.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "bench_support.h"
#include "runtime/language/language.h"

namespace {

// Measures a reload of the language file followed by look-ups spread through it, against a plain
// parse into a map. Each benchmark writes the file into a fresh folder and removes that folder at
// the end. In the program's version, clearing the loaded flag at the start of a pass leaves the
// reading of the file to the look-ups, so its cost falls inside the timed loop.
constexpr int kEntries = 5000;
constexpr int kLookups = 300;

void WriteLanguageFile(const std::string& folder) {
    std::ofstream out(folder + "/ENG.LNG", std::ios::binary);
    out << "Terva language file\r\n";
    for (int i = 0; i < kEntries; ++i) {
        const int id = 100 + i;
        out << id << "~" << (i % 20 == 0 ? 2 : 3) << "~Caption of control " << id << "~Help text of control " << id
            << "\r\n";
    }
}

void BM_LoadLanguageAndLookUp(benchmark::State& state) {
    const std::string folder = terva::bench::FreshFolder();
    terva::ProgramContext& program = terva::StartProgram(folder);
    program.SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    WriteLanguageFile(folder);
    std::size_t length = 0;
    for (auto _ : state) {
        program.Object<terva::LanguageState>().loaded = false;  // as ReLoadLanguage does
        for (int i = 0; i < kLookups; ++i) {
            // The numbers step by 16 from 100 to 4884 (i = 299). All of them are in the file, and
            // the remainder never wraps at these sizes.
            length += terva::GetLanguageText(100 + (i * 16) % kEntries).size();
        }
    }
    benchmark::DoNotOptimize(length);
    // One item is a whole reload with its 300 look-ups.
    state.SetItemsProcessed(state.iterations());
    terva::EndProgram();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLanguageAndLookUp)->Unit(benchmark::kMillisecond);

// Each line's number and caption into a map, then the same look-ups.
void BM_LoadLanguageAndLookUpFloor(benchmark::State& state) {
    const std::string folder = terva::bench::FreshFolder();
    WriteLanguageFile(folder);
    const std::string file = std::string(folder) + "/ENG.LNG";
    std::size_t length = 0;
    for (auto _ : state) {
        std::map<int, std::string> captions;
        std::ifstream in(file, std::ios::binary);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            const std::size_t first = line.find('~');
            const std::size_t second = line.find('~', first + 1);
            const std::size_t third = line.find('~', second + 1);
            // In the line for 100 the separators stand at 3, 5 and 28, so the key is 100 and the
            // caption is the 22 characters from position 6.
            captions[std::stoi(line.substr(0, first))] = line.substr(second + 1, third - second - 1);
        }
        for (int i = 0; i < kLookups; ++i) length += captions[100 + (i * 16) % kEntries].size();
    }
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLanguageAndLookUpFloor)->Unit(benchmark::kMillisecond);

}  // namespace

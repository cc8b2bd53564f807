// Opening and reading 10,000 small files (200 bytes, five lines each), as
// intake does with post files: through OpenFile and LineInput, and beside it
// std::ifstream and std::getline over the same files, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "bench_support.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"

namespace {

constexpr int kFiles = 10000;

struct Fixture {
    std::string folder;
    std::vector<std::string> files;

    Fixture() {
        const std::string name = terva::bench::FreshFolder();
        folder = name;
        for (int i = 0; i < kFiles; ++i) {
            files.push_back(folder + "/post" + std::to_string(i) + ".txt");
            std::ofstream out(files.back(), std::ios::binary);
            std::string text;
            for (int line = 0; line < 5; ++line) {
                text += "45000." + std::to_string(line) + ",12.5,13.25,14.0,SITE" + std::to_string(i) + ",ok";
                // Each line is padded to end two bytes short of a multiple of 40, and the \r\n
                // fills the rest, so five lines make 200 bytes. The longest text, with SITE9999,
                // has 35 characters and fits in the first 38; a longer one would be cut by resize.
                text.resize((line + 1) * 40 - 2, ' ');
                text += "\r\n";
            }
            out << text;
        }
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

// The files are written at the first call, which both benchmarks make before their timed loop, and
// stay until the static is destroyed at exit.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_ReadSmallFiles(benchmark::State& state) {
    Fixture& data = Data();
    terva::StartProgram(data.folder).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    std::size_t bytes = 0;
    // Declared outside the loops so that its buffer is reused from file to file.
    std::string line;
    for (auto _ : state) {
        for (const std::string& file : data.files) {
            int number = 0;
            if (!terva::OpenFile(file, number, terva::OpenInput)) {
                state.SkipWithError("open failed");
                // This leaves only the loop over the files; the benchmark loop then ends by itself
                // because of the error set above.
                break;
            }
            while (terva::LineInput(number, line)) bytes += line.size();
            terva::CloseFileNumber(number);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kFiles);
    terva::EndProgram();
}
BENCHMARK(BM_ReadSmallFiles)->Unit(benchmark::kMillisecond);

void BM_ReadSmallFilesFloor(benchmark::State& state) {
    Fixture& data = Data();
    std::size_t bytes = 0;
    std::string line;
    for (auto _ : state) {
        for (const std::string& file : data.files) {
            std::ifstream in(file, std::ios::binary);
            while (std::getline(in, line)) {
                // The file is read as binary, so getline leaves the \r of each \r\n. Without it a
                // line counts 38 bytes, 190 per file.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                bytes += line.size();
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadSmallFilesFloor)->Unit(benchmark::kMillisecond);

}  // namespace

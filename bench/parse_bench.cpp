// Reading a big comma-separated file of numbers the way importers do: each
// line through GetLine, split by ParseLine, every field through NumberOrZero;
// beside it the floor: getline, a split at commas and std::from_chars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/text/line_parsing.h"
#include "runtime/files/file_lines.h"
#include "runtime/files/file_numbers.h"

#include "bench_support.h"

namespace {

constexpr int kLines = 1'000'000;
constexpr int kFieldsPerLine = 10;

const std::string& NumbersFile() {
    static const std::string path = [] {
        // The program's files are looked up in its folder: the run's own,
        // not a shared one under a fixed name.
        const std::string folder = terva::bench::FreshFolder();
        terva::StartProgramContext(folder + "/");
        const auto file = std::filesystem::path(folder) / "numbers.csv";
        std::ofstream out(file, std::ios::binary);
        std::string line;
        for (int i = 0; i < kLines; ++i) {
            line.clear();
            for (int f = 0; f < kFieldsPerLine; ++f) {
                if (f) line += ',';
                // Readings as probe files hold them: a few digits and decimals.
                char number[32];
                std::snprintf(number, sizeof number, "%d.%02d", (i * 7 + f * 13) % 1000, (i + f) % 100);
                line += number;
            }
            line += "\r\n";
            out << line;
        }
        return file.string();
    }();
    return path;
}

void BM_ParseNumbersFile(benchmark::State& state) {
    const std::string& path = NumbersFile();
    terva::FieldArray fields(11);
    std::string line;
    for (auto _ : state) {
        int file = terva::FreeFileNumber();
        terva::OpenFileNumber(file, path, terva::FileNumberMode::Input);
        double sum = 0;
        int count = 0;
        long lines = 0;
        while (terva::GetLine(file, line)) {
            terva::ParseLine(line, fields, count);
            for (int f = 1; f <= count; ++f) sum += terva::NumberOrZero(fields[static_cast<std::size_t>(f)]);
            ++lines;
        }
        terva::CloseFileNumber(file);
        if (lines != kLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ParseNumbersFile)->Unit(benchmark::kMillisecond);

void BM_FloorParseNumbersFile(benchmark::State& state) {
    const std::string& path = NumbersFile();
    std::string line;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        double sum = 0;
        long lines = 0;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const char* p = line.data();
            const char* end = p + line.size();
            while (p < end) {
                const char* comma = std::find(p, end, ',');
                double value = 0;
                std::from_chars(p, comma, value);
                sum += value;
                p = comma + 1;
            }
            ++lines;
        }
        if (lines != kLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_FloorParseNumbersFile)->Unit(benchmark::kMillisecond);

}  // namespace

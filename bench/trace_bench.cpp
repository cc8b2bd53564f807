// Writing the trace file at the highest level: 100,000 procedure lines per
// iteration (start, details, log and exit lines in turn), each flushed;
// beside it the same lines written with fwrite and fflush.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/current_season.h"
#include "base/kernel/trace.h"
#include "options/system_options.h"
#include "runtime/trace/trace_file.h"

#include "bench_support.h"

namespace {

// A current season with the text of a real one.
class BenchSeason : public terva::ICurrentSeason {
public:
    std::string GetFieldS(std::string_view) override { return {}; }
    long RID() override { return 12; }
    long CurrentSiteRID() const override { return 7; }
    void SetCurrent(long, long) override {}
    std::string DatabaseName() const override { return {}; }
    // Fixed text, so that building the season part of a trace line costs the benchmark no lookup.
    std::string SeasonSiteText() override { return "Season=2024[12] :Site=7"; }
};

constexpr int kLines = 100000;

void BM_TraceFileLines(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path home = terva::bench::FreshFolder();
    terva::StartProgram(home.string());
    terva::Program().SetTraceSink(std::make_unique<terva::TraceFile>());
    terva::SystemOptions().SaveTraceLog(terva::TraceGeneral, 9);
    // Static, so the lambda can reach it without a capture and the pointer it returns stays valid
    // after this function ends.
    static BenchSeason season;
    terva::BindCurrentSeason([] { return &season; });

    // Taken in turn by i % 5, so 100,000 calls make 20,000 lines of each type.
    static const int kTypes[] = {terva::TraceStart, terva::TraceDetail1, terva::TraceDetail2, terva::TraceLog,
                                 terva::TraceExit};
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            terva::ProcedureTraceL(terva::TraceGeneral, "Bench", kTypes[i % 5], "Readings.Update():row=1234:value=5.6");
        }
        // Closing is inside the timed loop, as the fclose of the floor is.
        terva::CloseTraceFile();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    // The size has to be read before the folder is removed below.
    state.counters["bytes"] = static_cast<double>(fs::file_size(home / "TRACE.TXT"));
    terva::EndProgram();
    fs::remove_all(home);
}
BENCHMARK(BM_TraceFileLines)->Unit(benchmark::kMillisecond);

// The lines the trace wrote, read back, then written again one by one.
void BM_TraceFileLinesFloor(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path home = terva::bench::FreshFolder();
    terva::StartProgram(home.string());
    terva::Program().SetTraceSink(std::make_unique<terva::TraceFile>());
    terva::SystemOptions().SaveTraceLog(terva::TraceGeneral, 9);
    static BenchSeason season;
    terva::BindCurrentSeason([] { return &season; });
    static const int kTypes[] = {terva::TraceStart, terva::TraceDetail1, terva::TraceDetail2, terva::TraceLog,
                                 terva::TraceExit};
    // One pass, outside the timed loop, produces the text that the floor then copies.
    for (int i = 0; i < kLines; ++i) {
        terva::ProcedureTraceL(terva::TraceGeneral, "Bench", kTypes[i % 5], "Readings.Update():row=1234:value=5.6");
    }
    // The file is closed before it is read back, so that its whole text is on the disk.
    terva::CloseTraceFile();
    terva::EndProgram();
    std::vector<std::string> lines;
    {
        std::ifstream in(home / "TRACE.TXT", std::ios::binary);
        // getline takes off the \n and it is put back here; a \r stays in the line because the
        // file is read as binary. The lines are held in memory, so the timed loop does no reading.
        for (std::string line; std::getline(in, line);) lines.push_back(line + '\n');
    }
    const std::string copy = (home / "COPY.TXT").string();
    for (auto _ : state) {
        // Mode wb empties the file at each iteration, so its size at the end is that of one pass,
        // however many iterations run.
        std::FILE* file = std::fopen(copy.c_str(), "wb");
        for (const std::string& line : lines) {
            std::fwrite(line.data(), 1, line.size(), file);
            // A flush after each line hands it to the system at once; without it stdio would
            // gather many lines into one write and the floor would do less work than the trace.
            std::fflush(file);
        }
        std::fclose(file);
    }
    // Counts the lines found in the file rather than kLines, so the rate holds even if the trace
    // wrote lines beyond those asked for.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.counters["bytes"] = static_cast<double>(fs::file_size(copy));
    fs::remove_all(home);
}
BENCHMARK(BM_TraceFileLinesFloor)->Unit(benchmark::kMillisecond);

}  // namespace

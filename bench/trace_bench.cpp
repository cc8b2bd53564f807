// Writing the trace file at the highest level: 100,000 procedure lines per
// iteration (start, details, log and exit lines in turn), each flushed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "options/system_options.h"
#include "app/program_objects.h"
#include "runtime/kernel/current_season.h"
#include "runtime/kernel/trace.h"
#include "runtime/trace/trace_file.h"

namespace {

// A current season with the text of a real one.
class BenchSeason : public terva::ICurrentSeason {
public:
    std::string GetFieldS(std::string_view) override { return {}; }
    long RID() override { return 12; }
    long CurrentSiteRID() const override { return 7; }
    void SetCurrent(long, long) override {}
    std::string DatabaseName() const override { return {}; }
    std::string SeasonSiteText() override { return "Season=2024[12] :Site=7"; }
};

constexpr int kLines = 100000;

void BM_TraceFileLines(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / "terva-trace-bench";
    fs::remove_all(home);
    fs::create_directories(home);
    terva::StartProgram(home.string());
    terva::Program().SetTraceSink(std::make_unique<terva::TraceFile>());
    terva::SystemOptions().SaveTraceLog(terva::TraceGeneral, 9);
    static BenchSeason season;
    terva::BindCurrentSeason([] { return &season; });

    static const int kTypes[] = {terva::TraceStart, terva::TraceDetail1, terva::TraceDetail2, terva::TraceLog,
                                 terva::TraceExit};
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            terva::ProcedureTraceL(terva::TraceGeneral, "Bench", kTypes[i % 5], "Readings.Update():row=1234:value=5.6");
        }
        terva::CloseTraceFile();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["bytes"] = static_cast<double>(fs::file_size(home / "TRACE.TXT"));
    terva::EndProgram();
    fs::remove_all(home);
}
BENCHMARK(BM_TraceFileLines)->Unit(benchmark::kMillisecond);

}  // namespace

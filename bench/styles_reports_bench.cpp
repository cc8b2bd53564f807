// The plot-style start-up (a user file of 150 styles against a standard file
// of 130) and loading the graph reports (20 files, 3,000 items), each beside
// the plainest code reading the same files: getline and a split at the
// separator.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "draw/styles/plot_styles.h"
#include "graphs/reports/graph_reports.h"
#include "options/graph_options.h"
#include "runtime/units/code_tables.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUserStyles = 150;
constexpr int kStandardStyles = 130;
constexpr int kReportFiles = 20;
constexpr int kItemsPerFile = 150;

std::string StyleLine(int n, int type) {
    return std::to_string(n) + ",Style " + std::to_string(n) + ",Label " + std::to_string(n) + "," +
           std::to_string(type) + "," + std::to_string(n * 4099) + ",1,0.5,0,1," + std::to_string(n * 17) +
           ",GFFFGGGGGGGJGGGGGGGGGGG,0,0.0,100,0,mm,100,0\r\n";
}

const std::string& Home() {
    static const std::string home = [] {
        const fs::path dir = terva::bench::FreshFolder();
        fs::create_directories(dir / "Shared");
        fs::create_directories(dir / "Reports");
        // An installed program has its settings file; without one every
        // setting read looks for it on the disk again.
        std::ofstream(dir / "TERVA2.INI", std::ios::binary) << "[General]\r\n";
        terva::StartProgram(dir.string()).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::GOptions().Initialise();
        terva::LoadAlignCodes();
        terva::LoadOrientationCodes();
        const std::string header =
            "Number,Name,Label,Type,Colour,Symbol,Width,DrawStyle,FillStyle,FillColour,Options,AxisID,Format,"
            "ScaleMax,ScaleMin,AxisTitle,RelativeMax,RelativeMin\r\n";
        std::ofstream user(dir / "Shared" / "VQGSTYLE.TXT", std::ios::binary);
        std::ofstream standard(dir / "vqgstyle.std", std::ios::binary);
        user << header;
        standard << header;
        // Fixed styles below 100, the user's own from 100; the standard file
        // names some of those too, which are then found by name.
        // Root zone 1 and last season's (2 and 72) are root-zone styles, as
        // the start-up's repair makes them; else every start would repair
        // and write them again.
        const auto type = [](int n) { return n == 2 || n == 72 ? 7 : n < terva::kFirstUserStyle ? 1 : 6; };
        for (int n = 0; n < kUserStyles; ++n) user << StyleLine(n, type(n));
        for (int n = 0; n < kStandardStyles; ++n) standard << StyleLine(n, type(n));
        user.close();
        standard.close();
        for (int f = 0; f < kReportFiles; ++f) {
            std::ofstream gpt(dir / "Reports" / (f == 0 ? std::string("TERVA.GPT") : "R" + std::to_string(f) + ".GPT"),
                              std::ios::binary);
            gpt << "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~Colour~X1~Y1~X2~Y2~"
                   "Extra\r\n";
            for (int i = 0; i < kItemsPerFile; ++i) {
                if (i % 15 == 0) gpt << " " << i / 15 + 1 << " ~0~1~Report " << f << "-" << i / 15 << "\r\n";
                gpt << " " << i / 15 + 1 << " ~ " << i << " ~21~Site %SiteName% item " << i
                    << "~~0.0~Centre~GGGGGGGGGGGG~Below~10~Red~5~" << i % 100 << "~95~" << i % 100 << "~\r\n";
            }
        }
        return dir.string();
    }();
    return home;
}

std::size_t PlainRead(const fs::path& file, char separator) {
    std::ifstream in(file, std::ios::binary);
    std::size_t fields = 0;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> parts;
    while (std::getline(in, line)) {
        parts.clear();
        std::size_t start = 0;
        for (;;) {
            const auto at = line.find(separator, start);
            parts.emplace_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        fields += parts.size();
    }
    return fields;
}

void BM_PlotStylesInitialise(benchmark::State& state) {
    Home();
    terva::MPlotStyles& styles = terva::PlotStyles();
    // The first start writes the merged user file; later ones only read.
    styles.Initialise();
    terva::bench::AgeFiles(Home());
    for (auto _ : state) {
        if (!styles.Initialise() || styles.NumStyles != kUserStyles - 1) state.SkipWithError("styles not loaded");
        benchmark::DoNotOptimize(styles.NumStyles);
    }
    state.SetItemsProcessed(state.iterations() * (kUserStyles + kStandardStyles));
}

void BM_PlotStylesInitialiseFloor(benchmark::State& state) {
    const fs::path home = Home();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainRead(home / "Shared" / "VQGSTYLE.TXT", ','));
        benchmark::DoNotOptimize(PlainRead(home / "vqgstyle.std", ','));
    }
    state.SetItemsProcessed(state.iterations() * (kUserStyles + kStandardStyles));
}

void BM_LoadReports(benchmark::State& state) {
    Home();
    terva::CGraphReports& reports = terva::GReports();
    for (auto _ : state) {
        reports.ReLoadReports();
        if (!reports.LoadReports() || reports.ItemCount() != kReportFiles * kItemsPerFile) {
            state.SkipWithError("reports not loaded");
        }
        benchmark::DoNotOptimize(reports.ItemCount());
    }
    state.SetItemsProcessed(state.iterations() * kReportFiles * kItemsPerFile);
}

void BM_LoadReportsFloor(benchmark::State& state) {
    const fs::path reports = fs::path(Home()) / "Reports";
    for (auto _ : state) {
        for (const auto& entry : fs::directory_iterator(reports))
            benchmark::DoNotOptimize(PlainRead(entry.path(), '~'));
    }
    state.SetItemsProcessed(state.iterations() * kReportFiles * kItemsPerFile);
}

BENCHMARK(BM_PlotStylesInitialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotStylesInitialiseFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReportsFloor)->Unit(benchmark::kMillisecond);

}  // namespace

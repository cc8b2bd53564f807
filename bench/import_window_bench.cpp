// The import window's Check over a season of 200 sites, each pointed at a
// 35,000-line logger file (one file under 200 names): every site's definition
// loaded and its file read to its last date, with the progress per site;
// beside 200 plain getline scans of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "intake/import/import_site.h"
#include "intake/import/import_window.h"

namespace {

// Runs an import window command over a made-up season and compares it with a bare scan of the same
// files. Files() writes one logger file, links it under the other names and fills in a BenchSeason
// once. The window logic then walks the season through the BigLoop calls, and the season's data
// path follows its current site. The engine is given a CheckedSite, which reports success for
// writes and keeps nothing. Two counts show that a pass was complete: the steps taken by the
// season and the engine's line count.
constexpr int kSites = 200;
// The header is one of these lines, so the loop that writes data stops after 34,999.
constexpr int kLines = 35000;

// The site the engine checks: nothing is written to it.
class CheckedSite : public terva::IImportSite {
public:
    long SeasonRID() override { return 1; }
    long SiteRID() override { return 1; }
    std::string FieldText(std::string_view) override { return {}; }
    double FieldNumber(std::string_view) override { return 0; }
    int SiteOption(int) override { return 0; }
    double SchedulingDwu(double) override { return 0; }
    int ReadingsRow(std::string_view) override { return 1; }
    bool AppendRecord(const terva::ReadingRecord&, bool) override { return true; }
    bool UpdateReadings() override { return true; }
    bool SaveReadings() override { return true; }
    bool InitialiseGainPosting(int, int, int, std::string_view) override { return true; }
    bool PostGain(double) override { return false; }
};

// A season of sites that differ only by their data file's name.
class BenchSeason : public terva::IImportWindowSeason {
public:
    std::string SeasonFolder() override { return folder; }
    void RefreshSites() override {}
    std::string ImportDefinition() override { return definition; }
    void SetImportDefinition(std::string_view) override {}
    // The path is built from the current site on every call, so moving the loop is what changes
    // the file: at site 7 it is site7.csv.
    std::string ImportDataFile() override { return folder + "site" + std::to_string(current) + ".csv"; }
    void SetImportDataFile(std::string_view) override {}
    std::string Factor2T() override { return "1.00"; }
    void SetFactor2(std::string_view) override {}
    int SiteOption(int) override { return 0; }
    void SetSiteOption(int, int) override {}
    int IrrigationMethod() override { return 0; }
    bool LoadNavigation(terva::ITreeControl&, int) override { return true; }
    bool FindSite(long) override { return true; }
    bool RefreshReadings() override { return true; }
    // Succeeds with a date of 0, in line with the reading count of 0 below.
    bool GetLastProbeDate(double& date) override {
        date = 0;
        return true;
    }
    long ReadingCount() override { return 0; }
    bool DeleteAllColumns(int) override { return false; }
    // The loop already stands on site 1, so the first move goes to site 2 and a whole walk counts
    // 199 steps; the move that returns false counts none.
    bool BigLoopCreate(int) override {
        current = 1;
        return true;
    }
    bool BigLoopMoveNext() override {
        if (current >= kSites) return false;
        ++current;
        // Whole percent by integer division: sites 2 and 3 both give 1, and site 200 gives 100.
        // The pointer is null until a progress object has been set.
        if (progress) progress->Value(current * 100 / kSites);
        ++steps;
        return true;
    }
    void BigLoopEnd() override { current = 1; }
    void SetBigLoopProgress(terva::CProgress* p) override { progress = p; }
    void ReleaseBigLoopProgress(terva::CProgress*) override {}
    void DoEvents() override {}
    double EvaluateThreshold(std::string_view) override { return 0; }

    std::string folder, definition;
    int current = 1;
    int steps = 0;
    terva::CProgress* progress = nullptr;
};

struct Setup {
    std::string folder;
    BenchSeason season;
};

Setup& Files() {
    static Setup* setup = [] {
        auto* s = new Setup;
        const std::string folder = terva::bench::FreshFolder();
        s->folder = std::string(folder) + "/";
        terva::StartProgram(s->folder).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        {
            std::ofstream out(s->folder + "site1.csv", std::ios::binary);
            out << "Date,R1,R2,R3,R4,K1,K2,T1\r\n";
            const double start = 44927;  // 1 Jan 2023
            char line[160];
            for (int i = 1; i < kLines; ++i) {
                std::snprintf(line, sizeof line, "%.6f,%d.5,%d.25,%d,%d,%.1f,%.1f,12.5\r\n", start + i / 96.0,
                              1000 + i % 50, 1100 + i % 40, 1200 + i % 30, 1300 + i % 20, 0.0, 0.25 * (i % 4));
                out << line;
            }
        }
        // Every other site reads the same file under its own name.
        for (int n = 2; n <= kSites; ++n) {
            // A hard link adds a name and not a copy, so 200 sites take the disk space of one
            // file, and a write through one name would show under all of them. This call throws if
            // the link can't be made.
            std::filesystem::create_hard_link(s->folder + "site1.csv", s->folder + "site" + std::to_string(n) + ".csv");
        }
        std::filesystem::create_directories(s->folder + "Shared");
        std::ofstream(s->folder + "Shared/check.ipt", std::ios::binary)
            << "DELIMIT~0~,\r\nDATATYPE~2~7~Col1\r\nLATEST~1~1\r\nPOSTGAIN~0\r\nO1~1~Col1~DATE~0~~G~0~0\r\n"
               "O2~1~1~TYPE\r\nO3~1~9999~SN\r\nO4~1~Col2~R1~0~~G~0~0\r\n";
        s->season.folder = s->folder;
        s->season.definition = s->folder + "Shared/check.ipt";
        return s;
    }();
    return *setup;
}

void BM_CheckAllSites(benchmark::State& state) {
    Setup& s = Files();
    // Declared before the logic, so that it outlives the engine, which is given a plain pointer to
    // it.
    CheckedSite site;
    terva::ImportWindowLogic logic(terva::ImportWindowControls{}, s.season);
    logic.Engine().SetSite(&site);
    terva::HeldMessages quiet;
    for (auto _ : state) {
        // The season lives on between passes, so its count starts again here; otherwise the second
        // pass would end at 398 and be reported as failed.
        s.season.steps = 0;
        logic.DoImportCommand(2);
        if (s.season.steps != kSites - 1 || logic.Engine().FileLineCount() != kLines) {
            state.SkipWithError("check failed");
        }
    }
}
BENCHMARK(BM_CheckAllSites)->Unit(benchmark::kMillisecond);

// The plainest scan of every site's file: each line read, the last kept.
void BM_CheckAllSitesFloor(benchmark::State& state) {
    Setup& s = Files();
    for (auto _ : state) {
        long lines = 0;
        std::string line, last;
        for (int n = 1; n <= kSites; ++n) {
            std::ifstream in(s.folder + "site" + std::to_string(n) + ".csv", std::ios::binary);
            while (std::getline(in, line)) {
                ++lines;
                // Swapping hands over the buffer without copying the text, and the next getline
                // replaces whatever came back in line. An empty line leaves the last kept one as
                // it was.
                if (!line.empty()) last.swap(line);
            }
        }
        benchmark::DoNotOptimize(last);
        // 200 * 35,000 makes 7,000,000 lines for a complete scan.
        if (lines != static_cast<long>(kSites) * kLines) state.SkipWithError("scan failed");
    }
}
BENCHMARK(BM_CheckAllSitesFloor)->Unit(benchmark::kMillisecond);

}  // namespace

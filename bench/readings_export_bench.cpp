// The readings as delimited text: 300 sites of 50 readings and 8 depths
// written by the export to one file and to a clipboard held in memory,
// beside the plainest code building the same lines from the same cells and
// writing them once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "bench_support.h"
#include "draw/printer_keeper.h"
#include "reports/readings_export/fake_export_sources.h"
#include "reports/readings_export/readings_export.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

// With two leading lines and 50 readings a site, the floor builds 52 lines for each, 15,600 in
// all.
constexpr int kSites = 300;
constexpr int kReadings = 50;
constexpr int kDepths = 8;

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string home = terva::bench::QuietProgramFolder();
        // The printer settings are kept in memory, so the benchmarks neither read nor change any
        // kept on disk.
        terva::SetPrinterKeeper(std::make_unique<terva::MemoryPrinterKeeper>());
        return home;
    }();
    return folder;
}

// One set of sites serves both the export and the floor, so both turn the same cells into text.
terva::test::FakeExportSeasons& Sites() {
    static terva::test::FakeExportSeasons seasons = [] {
        terva::test::FakeExportSeasons s;
        s.folder = Folder() + "S1";
        // The season's folder is there before any benchmark runs: the floor
        // may be the first of an interleaved run, before the export makes it.
        std::filesystem::create_directories(s.folder);
        for (long id = 1; id <= kSites; ++id) {
            terva::test::FakeSite site;
            site.id = id;
            site.name = "Site " + std::to_string(id);
            site.readings.records = kReadings;
            site.readings.depths = kDepths;
            s.sites.push_back(site);
        }
        return s;
    }();
    return seasons;
}

// Holds the export and the controls it is bound to. The logic keeps pointers to the members and
// the sink captures this, so an Export must stay where it was made.
struct Export {
    terva::ReadingsExportLogic logic{Sites()};
    std::array<terva::test::FakeTextControl, 6> margins;
    std::array<terva::test::FakeTextControl, 2> widths;
    terva::test::MemoryClipboard clipboard;
    Export() {
        terva::ReadingsExportControls c;
        for (std::size_t i = 0; i < margins.size(); ++i) c.txtMargin[i] = &margins[i];
        c.txtColWidth = {&widths[0], &widths[1]};
        logic.Bind(c);
        logic.ControlsLoad();
        // Set after ControlsLoad, so that loading the controls cannot replace it. The SitesWritten
        // checks confirm that this choice covers all 300 sites.
        logic.Choices().whichSite = 0;
        logic.clipboardSink = [this] { return clipboard.Sink(); };
    }
};

void BM_TextExportToFile(benchmark::State& state) {
    Export e;
    terva::test::ScriptedDialogs dialogs;
    const std::string file = Sites().folder + "/readings.csv";
    for (auto _ : state) {
        terva::test::DialogAnswer answer;
        answer.fileName = file;
        // One answer is queued for each run, since the command asks for a file name every time.
        dialogs.answers.push_back(answer);
        e.logic.DoCommand(5);
    }
    // Looks at the last run only, once the timing is over.
    if (e.logic.SitesWritten() != kSites) state.SkipWithError("not every site was written");
}
BENCHMARK(BM_TextExportToFile)->Unit(benchmark::kMillisecond);

void BM_TextExportToClipboard(benchmark::State& state) {
    Export e;
    for (auto _ : state) e.logic.DoCommand(6);
    if (e.logic.SitesWritten() != kSites) state.SkipWithError("not every site was written");
}
BENCHMARK(BM_TextExportToClipboard)->Unit(benchmark::kMillisecond);

// The same cells' texts, read from the sites once beforehand, joined by
// commas, their commas dropped, and written once.
void BM_TextExportFloor(benchmark::State& state) {
    terva::test::FakeExportSeasons& s = Sites();
    const std::string file = Sites().folder + "/floor.csv";
    struct Line {
        std::string site;
        std::vector<std::string> cells;
    };
    // The texts are fetched before the loop, so the timed part is only joining and writing.
    std::vector<Line> lines;
    for (terva::test::FakeSite& site : s.sites) {
        terva::test::FakeReadings& r = site.readings;
        const int fields = r.FieldCount();
        // Columns -2 and -1 come first, then the readings from 1; there is no line for 0.
        for (int c = -2; c <= r.records; ++c) {
            if (c == 0) continue;
            Line& line = lines.emplace_back();
            line.site = std::to_string(site.id);
            for (int row = 1; row <= fields; ++row) {
                // Rows 2 and 3 are left out, so a line has two cells fewer than FieldCount.
                if (row != 2 && row != 3) line.cells.push_back(r.Text(row, c));
            }
        }
    }
    for (auto _ : state) {
        std::string text;
        for (const Line& line : lines) {
            text += line.site;
            for (const std::string& cell : line.cells) {
                text += ',';
                // Most of the work stays a plain append; only a text with a comma is copied
                // character by character, "a,b" becoming "ab".
                if (cell.find(',') == std::string::npos) {
                    text += cell;
                } else {
                    for (const char ch : cell) {
                        if (ch != ',') text += ch;
                    }
                }
            }
            text += "\r\n";
        }
        // Binary mode keeps the "\r\n" as written, and "w" empties the last round's file.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot write the floor's file");
            // SkipWithError does not leave the loop by itself, and going on would write to a null
            // file.
            break;
        }
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_TextExportFloor)->Unit(benchmark::kMillisecond);

}  // namespace

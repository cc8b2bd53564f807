// The readings report previewed offscreen: page 20 of a report of 300 sites
// (50 readings, 8 depths, blocks running on from site to site) shown on an A4
// picture, which draws the report from its start to that page, beside the
// plainest drawing of the same cell texts in the same rectangles.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "draw/printer_keeper.h"
#include "draw/recording_device.h"
#include "draw/ui/qt_surfaces.h"
#include "qt_bench_support.h"
#include "qt_plain_page.h"
#include "reports/readings_export/fake_export_sources.h"
#include "reports/readings_export/readings_export.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

constexpr int kSites = 300;
constexpr int kPage = 20;

struct Preview {
    terva::test::FakeExportSeasons seasons;
    std::unique_ptr<terva::ReadingsExportLogic> logic;
    std::array<terva::test::FakeTextControl, 6> margins;
    std::array<terva::test::FakeTextControl, 2> widths;

    Preview() {
        terva::bench::QuietProgramFolder();
        terva::SetPrinterKeeper(std::make_unique<terva::MemoryPrinterKeeper>());
        for (long id = 1; id <= kSites; ++id) {
            terva::test::FakeSite site;
            site.id = id;
            site.name = "Site " + std::to_string(id);
            site.readings.records = 50;
            site.readings.depths = 8;
            seasons.sites.push_back(site);
        }
        logic = std::make_unique<terva::ReadingsExportLogic>(seasons);
        terva::ReadingsExportControls c;
        for (std::size_t i = 0; i < margins.size(); ++i) c.txtMargin[i] = &margins[i];
        c.txtColWidth = {&widths[0], &widths[1]};
        logic->Bind(c);
        logic->ControlsLoad();
        logic->Choices().whichSite = 0;
        logic->Choices().sitePerPage = false;
    }
};

Preview& Report() {
    static Preview preview;
    return preview;
}

// What the report drew on its way to the page, read from a recording of it.
const terva::bench::PlainPage& Recorded() {
    static const terva::bench::PlainPage drawn = [] {
        terva::draw::RecordingSurface page("page", 794, 1123);
        Report().logic->PrintReport(page, 1, 3);
        for (int p = 2; p <= kPage; ++p) Report().logic->PrintReport(page, 3, 3);
        page.Recorder().ClearLog();
        Report().logic->PrintReport(page, 4, 3);
        return terva::bench::PlainPageOf(page.Recorder().Calls());
    }();
    return drawn;
}

void BM_PreviewPage20(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    Preview& p = Report();
    terva::draw::QtImageSurface page("page", 794, 1123);
    p.logic->PrintReport(page, 1, 3);
    for (int n = 2; n <= kPage; ++n) p.logic->PrintReport(page, 3, 3);
    // Each showing of the page draws the report from its start to the page.
    for (auto _ : state) p.logic->PrintReport(page, 4, 3);
    if (p.logic->PageNumber() != kPage) state.SkipWithError("the report did not reach the page");
}
BENCHMARK(BM_PreviewPage20)->Unit(benchmark::kMillisecond);

// The same cell texts drawn in the same rectangles with QPainter alone, the
// page cleared where the report clears it.
void BM_PreviewPage20Floor(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    const terva::bench::PlainPage& d = Recorded();
    QImage page(794, 1123, QImage::Format_RGB32);
    for (auto _ : state) {
        terva::bench::PaintPlainPage(page, d);
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["calls"] = static_cast<double>(d.steps.size());
}
BENCHMARK(BM_PreviewPage20Floor)->Unit(benchmark::kMillisecond);

}  // namespace

// The allocation report drawn with Qt: the historical report of 300 sites
// in 20 farms over a year in 7-day columns, previewed at page 5 on an A4
// picture (the run draws from its start to that page), beside the plainest
// drawing of the same cells, boxes and texts on the same picture; and its
// web output, one picture per farm, beside the same 20 pictures saved
// through QImage::save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/vb/vb_date.h"
#include "bench_support.h"
#include "draw/image_codec.h"
#include "draw/recording_device.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "qt_bench_support.h"
#include "qt_plain_page.h"
#include "reports/allocation/allocation_report.h"
#include "reports/allocation/fake_allocation_source.h"
#include "runtime/units/units.h"

namespace {

namespace fs = std::filesystem;
using namespace terva;

// Times the preview and the web output of one report, each beside a floor that does only the
// drawing or saving. The four benchmarks share a single Report, built at first use, so its page
// number, choices and folders carry over from one to the next. The preview pair therefore move it
// to the wanted page before timing, and their floor replays steps recorded from the same report.
// The web floor runs the web output once itself to learn the picture sizes, so it can also be run
// alone.
constexpr int kSites = 300;
constexpr int kFarms = 20;
constexpr int kPage = 5;

// Members are built in the order declared: the model needs state, choices and source, and the
// report needs the model and window, so moving either of them up would hand it members not yet
// built.
struct Report {
    test::FakeAllocationSource source;
    allocation::AllocationChoices choices;
    allocation::AllocationWindowValues window;
    allocation::AllocationState state;
    allocation::AllocationModel model{state, choices, source};
    allocation::AllocationReport report{model, choices, window, source};
    std::string home;

    Report() {
        // Comes before any picture is made, since drawing text with Qt needs the application to
        // exist.
        bench::NeedQtApplication();
        const std::string name = terva::bench::FreshFolder();
        home = name;
        StartProgram(home);
        Program().SetTraceSink(std::make_unique<bench::QuietTrace>());
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
        LoadFormatCodes();
        InitialiseUnits();
        choices.ReportType = allocation::Historical;
        // With the end date below this is 365 days, or 52 whole weeks and one day over at 7 days a
        // column.
        choices.FromDate[1] = "1 Jul 2025";
        choices.ToDate[1] = "30 Jun 2026";
        choices.DeltaDate[1] = "7";
        choices.PlotMode = 0;
        choices.SiteIrrUnits = choices.FarmIrrUnits = choices.SiteRainUnits = choices.FarmRainUnits = 2;
        choices.Option.fill(true);
        choices.Option2.fill(false);
        choices.Option2[9] = true;
        choices.HTMLFileMode = 1;
        window.RootFolder = home + "/web";
        // The same first day as FromDate; change both together or the events drift out of the
        // reported year.
        const double from = DateSerial(2025, 7, 1);
        for (int i = 0; i < kSites; ++i) {
            test::FakeAllocationSite site;
            site.name = "Site " + std::to_string(i + 1);
            // Whole-number division gives 300 / 20 = 15 sites to a farm: i = 14 is still in farm
            // 1, i = 15 starts farm 2 and i = 299 falls in farm 20. kSites must be a multiple of
            // kFarms, or the farm numbers run past kFarms.
            site.farm = i / (kSites / kFarms) + 1;
            site.folder = "farm" + std::to_string(site.farm);
            site.runDays = 0.5;
            site.fields = {{"FarmName", Variant("Farm " + std::to_string(site.farm))},
                           {"DelivIrri", Variant(500.0)},
                           {"EffIrri", Variant(400.0)},
                           {"NumIrri", Variant(26.0)}};
            // One irrigation and one rain a fortnight, 26 of each, agreeing with NumIrri above.
            for (int k = 0; k < 26; ++k) {
                // i % 7 staggers the sites over a week. The latest rain is at 14 * 25 + 6 + 3.25 =
                // 359.25 days, still inside the year.
                const double day = from + 14 * k + i % 7;
                // Irrigation at day + 0.5, rain at day + 3.25 and the next irrigation at day +
                // 14.5 keep a site's columns in date order.
                site.columns.push_back({allocation::ColumnIrrigation, day + 0.5, Variant(20.0 + k % 5), Variant(15.0)});
                site.columns.push_back({allocation::ColumnRain, day + 3.25, Variant(8.0), Variant(6.0)});
            }
            source.sites.push_back(site);
        }
    }
    // The preview's picture: A4 at 96 dpi, as the preview sizes it.
    bool PreviewPage(draw::Device& picture) { return report.Run(&picture, 4, allocation::OutputPreview); }
};

Report& TheReport() {
    // Built on the first call and kept, so the cost of its 300 sites falls outside the timed
    // loops.
    static Report r;
    return r;
}

// Leaves the wanted page at kPage.
void WantPage(Report& r, draw::Device& picture) {
    r.report.Run(&picture, 1, allocation::OutputPreview);
    // Runs for i = 1 to 4, four steps on from the first page, which ends on page 5.
    for (int i = 1; i < kPage; ++i) r.report.Run(&picture, 3, allocation::OutputPreview);
}

void BM_AllocationPreviewPage5(benchmark::State& state) {
    Report& r = TheReport();
    // A4 is 210 by 297 mm, which at 96 dots an inch comes to 794 by 1123 pixels.
    draw::QtImageSurface picture("Pic_HiddenPicture", 794, 1123, 96);
    WantPage(r, picture.Dev());
    for (auto _ : state) {
        if (!r.PreviewPage(picture.Dev())) state.SkipWithError("the preview failed");
        benchmark::DoNotOptimize(picture.Image());
    }
    state.counters["page"] = r.state.PageNumber;
}
BENCHMARK(BM_AllocationPreviewPage5)->Unit(benchmark::kMillisecond);

// The cells, boxes and texts of the run to page 5, read from a recording of
// it and painted again in device pixels with QPainter alone.
void BM_AllocationPreviewPage5Floor(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count, and the recording is needed once.
    static const bench::PlainPage drawn = [] {
        Report& r = TheReport();
        draw::RecordingSurface recorder("Pic_HiddenPicture", 794, 1123, 96);
        WantPage(r, recorder.Dev());
        // Drops the calls logged while moving to the page, leaving just those of the one preview
        // run that the benchmark above times.
        recorder.Recorder().ClearLog();
        r.PreviewPage(recorder.Dev());
        return bench::PlainPageOf(recorder.Recorder().Calls());
    }();
    QImage picture(794, 1123, QImage::Format_RGB32);
    for (auto _ : state) {
        bench::PaintPlainPage(picture, drawn);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["calls"] = static_cast<double>(drawn.steps.size());
}
BENCHMARK(BM_AllocationPreviewPage5Floor)->Unit(benchmark::kMillisecond);

void BM_AllocationWeb20Farms(benchmark::State& state) {
    Report& r = TheReport();
    draw::QtImageSurface picture("Pic_Temp", 100, 100, 96);
    for (auto _ : state) {
        if (!r.report.WebOutput(picture)) state.SkipWithError("the web output failed");
    }
    int pictures = 0;
    // Counts files on disk after the timing, so passes that write the same names again do not
    // raise the figure. The match is on capital .PNG.
    for (const auto& entry : fs::recursive_directory_iterator(r.window.RootFolder))
        pictures += entry.path().extension() == ".PNG" ? 1 : 0;
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_AllocationWeb20Farms)->Unit(benchmark::kMillisecond);

void BM_AllocationWeb20FarmsFloor(benchmark::State& state) {
    Report& r = TheReport();
    // The sizes the web output made.
    std::vector<QSize> sizes;
    {
        draw::QtImageSurface picture("Pic_Temp", 100, 100, 96);
        r.report.WebOutput(picture);
        for (const auto& entry : fs::recursive_directory_iterator(r.window.RootFolder))
            if (entry.path().extension() == ".PNG")
                sizes.push_back(QImage(QString::fromStdString(entry.path().string())).size());
    }
    // Kept outside the web folder, so these files are not met when that folder is searched for
    // pictures.
    const std::string folder = r.home + "/floor";
    fs::create_directories(folder);
    for (auto _ : state) {
        // Numbering restarts on each pass, so the same files are overwritten and the folder does
        // not grow with the iterations.
        int i = 0;
        for (const QSize& size : sizes) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            image.save(QString::fromStdString(folder + "/" + std::to_string(++i) + ".png"));
        }
    }
    state.counters["pictures"] = static_cast<double>(sizes.size());
}
BENCHMARK(BM_AllocationWeb20FarmsFloor)->Unit(benchmark::kMillisecond);

}  // namespace

// The graph canvas: a year of daily values for 16 depths (16 x 365 segments,
// a symbol at every point, labels, clipping) drawn through CCanvas into a
// 1200 x 800 picture and onto the recording device, each beside its floor:
// the same pixels with QPainter alone, the same log lines built into a
// plain vector. Then the per-point mappings, DeviceX and CScale::AnswerY,
// beside the bare multiply-add.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/canvas/scale.h"
#include "draw/recording_device.h"
#include "draw/ui/qt_surfaces.h"

#include "bench_support.h"

namespace {

// Times a year's graph drawn through the canvas onto a picture and onto the recording device, then
// two per-point mappings, with plain floors for comparison. Prepare gives a canvas its surface and
// layout and must come before DrawYear, which both canvas benchmarks repeat. The QPainter floor
// prepares a canvas as well, but just to take device points from it before timing. The benchmarks
// using a canvas call NeedProgram first; the scale, log-line and multiply-add ones need no
// program.
constexpr int kDepths = 16;
constexpr int kDays = 365;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// Refuses and discards trace lines, so their cost stays out of the drawing times.
class QuietTrace : public terva::ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return false; }
};

void NeedProgram() {
    static bool started = false;
    if (started) return;
    started = true;
    // These outlive the function because the application refers to them until it is destroyed.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    terva::StartProgramContext(terva::bench::FreshFolder() + "/").SetTraceSink(std::make_unique<QuietTrace>());
}

// Depth 0 moves between 12 and 28 and depth 15 between 72 and 88, so all the lines fit the 0 to
// 100 graph. Adding depth inside the sine shifts each line's phase, so they are not parallel
// copies.
double Value(int depth, int day) { return 20 + 4 * depth + 8 * std::sin(day / 20.0 + depth); }

// Graph 0..365 by 0..100 inside margins, as a graph window lays it out.
void Prepare(terva::CCanvas& c, terva::draw::Surface& surface) {
    c.SetCanvas(&surface);
    c.Margins(1, 1, 1, 1);
    c.InitialisePort();
    c.OpenPort();
    c.SetGraphLeftPCNT(1, 0.08);
    c.SetGraphRightPCNT(1, 0.97);
    c.SetGraphLeftPCNT(2, 0.05);
    c.SetGraphRightPCNT(2, 0.9);
    c.SetGraphLeftP(1, 0);
    c.SetGraphRightP(1, kDays);
    // 100 is given first and 0 second so that larger values are drawn higher, although pixel rows
    // count downwards.
    c.SetGraphLeftP(2, 100);
    c.SetGraphRightP(2, 0);
    c.SetSymbolSize(terva::Variant(0.8));
    // Left to the end, once port, fractions and limits are all set; the device mappings used
    // afterwards rest on it.
    c.CalculateXYTransposeMatrices();
}

void DrawYear(terva::CCanvas& c) {
    // Wipes the previous pass, so each one starts from the same empty picture.
    c.ClearScreen();
    c.PlotBox(0, 100, kDays, 0);
    // Thirteen labels 30.4 days apart, the last at 364.8, just inside the right edge. At -2 they
    // sit below the graph.
    for (int m = 0; m <= 12; ++m) c.LabelXY(std::to_string(m + 1), m * 30.4, -2, 4, 0, 0, false);
    for (int v = 0; v <= 100; v += 10) c.LabelXY(std::to_string(v), -3, v, 6, 0, 0, false);
    // Turned on after the labels, which lie outside the graph and would be clipped away.
    c.DoClipping2(3, "bench");
    for (int d = 0; d < kDepths; ++d) {
        // Multiplying scatters the depths over different colours, and the mask holds each channel
        // to 127 or less, dark enough to show on white. Depth 0 gives black and depth 1 gives
        // 0x377931. The product is unsigned, so wrapping is well defined.
        c.SetForeColor(static_cast<terva::draw::Rgb>((d * 2654435761U) & 0x7F7F7F));
        for (int day = 0; day < kDays; ++day) {
            // The values are worked out inside the timed loop, three sines a day with the
            // symbol's; the QPainter floor has them ready beforehand.
            c.LineXyToXy(day, Value(d, day), day + 1, Value(d, day + 1));
            // Symbols sit at the end of each segment, so day 0 has none, and they repeat after
            // twelve depths: depth 12 uses symbol 0 again.
            c.PlotSymbolXY(static_cast<std::int16_t>(d % 12), day + 1, Value(d, day + 1));
        }
    }
    c.DoClipping2(0, "bench");
}

void BM_CanvasYearOnQtImage(benchmark::State& state) {
    NeedProgram();
    terva::draw::QtImageSurface surface("picBench", kWidth, kHeight);
    terva::CCanvas c;
    Prepare(c, surface);
    for (auto _ : state) {
        DrawYear(c);
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    // One item is a segment with its symbol, 16 * 365 = 5840 a pass, counted alike in the floors
    // so the rates compare.
    state.SetItemsProcessed(state.iterations() * kDepths * kDays);
}
BENCHMARK(BM_CanvasYearOnQtImage)->Unit(benchmark::kMillisecond);

// The same lines, symbol outlines, texts and clip with QPainter alone,
// device points and label texts worked out before timing.
void BM_FloorYearWithQPainter(benchmark::State& state) {
    NeedProgram();
    // Has the same size as the picture and goes through the same Prepare, so the points match the
    // canvas's own.
    terva::draw::RecordingSurface probe("probe", kWidth, kHeight);
    terva::CCanvas c;
    Prepare(c, probe);
    std::vector<QPoint> points;
    for (int d = 0; d < kDepths; ++d) {
        // Depths are stored one after another, 366 points each, as both ends of the year are kept.
        for (int day = 0; day <= kDays; ++day) points.emplace_back(c.DeviceX(day), c.DeviceY(Value(d, day)));
    }
    const QRect frame(QPoint(c.DeviceX(0), c.DeviceY(100)), QPoint(c.DeviceX(kDays), c.DeviceY(0)));
    std::vector<std::pair<QPoint, QString>> labels;
    for (int m = 0; m <= 12; ++m) {
        // drawText takes the baseline of the text, so 12 pixels are added to bring the label below
        // the axis.
        labels.emplace_back(QPoint(c.DeviceX(m * 30.4), c.DeviceY(-2) + 12), QString::number(m + 1));
    }
    for (int v = 0; v <= 100; v += 10) {
        labels.emplace_back(QPoint(c.DeviceX(-3) - 14, c.DeviceY(v)), QString::number(v));
    }
    const int r = c.SymbolSizeD() / 2;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QFont font("Arial");
    font.setPixelSize(11);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawRect(frame);
        p.setFont(font);
        for (const auto& [at, text] : labels) p.drawText(at, text);
        // Set after the frame and labels are drawn, so that only the lines and symbols are
        // clipped.
        p.setClipRect(frame);
        for (int d = 0; d < kDepths; ++d) {
            p.setPen(QColor::fromRgb((d * 2654435761U) & 0x7F7F7F));
            // Filled for symbol numbers 7 to 11 and open for the rest.
            p.setBrush(d % 12 > 6 ? p.pen().color() : QColor(Qt::transparent));
            // Depth d starts at d * 366, so depth 2 begins at point 732. The stride must match the
            // loop that filled the points.
            const QPoint* line = points.data() + static_cast<std::ptrdiff_t>(d) * (kDays + 1);
            for (int day = 0; day < kDays; ++day) {
                p.drawLine(line[day], line[day + 1]);
                const QPoint& q = line[day + 1];
                // The same right-pointing triangle for all depths, whichever symbol the canvas
                // would draw; with r = 4 it spans 8 pixels each way.
                const QPoint tri[3] = {{q.x() - r, q.y() - r}, {q.x() - r, q.y() + r}, {q.x() + r, q.y()}};
                p.drawPolygon(tri, 3);
            }
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kDepths * kDays);
}
BENCHMARK(BM_FloorYearWithQPainter)->Unit(benchmark::kMillisecond);

void BM_CanvasYearOnRecordingDevice(benchmark::State& state) {
    NeedProgram();
    terva::draw::RecordingSurface surface("picBench", kWidth, kHeight);
    terva::CCanvas c;
    Prepare(c, surface);
    for (auto _ : state) {
        // Without this the log would grow with each pass, and later passes would be timed on an
        // ever larger one.
        surface.Recorder().ClearLog();
        DrawYear(c);
        benchmark::DoNotOptimize(surface.Recorder().Calls().data());
    }
    state.SetItemsProcessed(state.iterations() * kDepths * kDays);
}
BENCHMARK(BM_CanvasYearOnRecordingDevice)->Unit(benchmark::kMillisecond);

// A log line per segment and per symbol, built straight into a vector.
void BM_FloorYearLogLines(benchmark::State& state) {
    std::vector<std::string> log;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so after the first pass the cost is building the
        // strings, 4 * 5840 = 23360 of them.
        log.clear();
        for (int d = 0; d < kDepths; ++d) {
            for (int day = 0; day < kDays; ++day) {
                log.push_back("MoveTo " + std::to_string(day) + "," + std::to_string(d));
                log.push_back("LineTo " + std::to_string(day + 1) + "," + std::to_string(d) + " pen=solid/1/000000");
                log.push_back("Polygon " + std::to_string(day) + "," + std::to_string(d) + " " + std::to_string(day) +
                              "," + std::to_string(d + 4) + " " + std::to_string(day + 4) + "," + std::to_string(d) +
                              " pen=solid/1/000000 brush=none");
                log.push_back("MoveTo " + std::to_string(day + 1) + "," + std::to_string(d));
            }
        }
        benchmark::DoNotOptimize(log.data());
    }
    state.SetItemsProcessed(state.iterations() * kDepths * kDays);
}
BENCHMARK(BM_FloorYearLogLines)->Unit(benchmark::kMillisecond);

constexpr int kCalls = 10'000'000;

void BM_DeviceX(benchmark::State& state) {
    NeedProgram();
    terva::draw::RecordingSurface surface("picBench", kWidth, kHeight);
    terva::CCanvas c;
    Prepare(c, surface);
    for (auto _ : state) {
        std::int64_t sum = 0;
        double x = 0;
        for (int i = 0; i < kCalls; ++i) {
            sum += c.DeviceX(x);
            // x passes 365 after about 9,865 calls and ends near 370,000, so nearly all the points
            // lie beyond the right edge of the graph.
            x += 0.037;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DeviceX)->Unit(benchmark::kMillisecond);

void BM_ScaleAnswerY(benchmark::State& state) {
    terva::CScale s;
    s.SetOriginalScale(0, 0, 100, 100);
    s.SetAnswerScale(0, 800, 1200, 0);
    for (auto _ : state) {
        double sum = 0;
        double y = 0;
        // Takes the same number of steps of 0.037 as the other two mapping loops, so the three
        // times can be compared directly.
        for (int i = 0; i < kCalls; ++i) {
            sum += s.AnswerY(y);
            y += 0.037;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_ScaleAnswerY)->Unit(benchmark::kMillisecond);

// The bare multiply-add with the same rounding, no clamp.
void BM_FloorMultiplyAddRound(benchmark::State& state) {
    // Volatile hides the values from the compiler, which could otherwise work them into the loop
    // as constants. They are then copied to plain locals, so the loop does not reload them from
    // memory.
    volatile double scale = 3.1;
    volatile double offset = 96;
    const double sc = scale;
    const double of = offset;
    for (auto _ : state) {
        std::int64_t sum = 0;
        double x = 0;
        for (int i = 0; i < kCalls; ++i) {
            // nearbyint follows the current rounding mode, by default to the nearest with halves
            // to even: x = 0.037 gives 96.1147 and so 96. The largest result, about 1,147,000,
            // fits easily in 32 bits.
            sum += static_cast<std::int32_t>(std::nearbyint(x * sc + of));
            x += 0.037;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_FloorMultiplyAddRound)->Unit(benchmark::kMillisecond);

}  // namespace

// Drawing through CPrinter: 10,000 lines and 1,000 texts per iteration onto a
// 1200 x 800 picture (Qt) and onto the recording device, each beside its
// floor: the same work with QPainter alone, and the same log lines built
// into a plain vector. Lines are graph-like (10 curves of 1,000 segments
// across the picture); a second pair draws 10,000 lines right across it,
// where the pixels themselves are the cost.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/cprinter.h"
#include "draw/recording_device.h"
#include "draw/ui/qt_surfaces.h"
#include "qt_bench_support.h"

namespace {

// Draw pushes one fixed workload, the segments from Segments and a block of labels, through
// CPrinter onto either a Qt picture or a recording surface, and each floor repeats that work
// without CPrinter. The segment lists are built once and only read afterwards. Colour changes,
// label positions and label text are written out again in the floors, so a change to Draw has to
// be carried into them or the pairs stop being comparable.
constexpr int kLines = 10000;
constexpr int kTexts = 1000;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

struct Segment {
    int x1, y1, x2, y2;
};

// Ten curves of 1,000 segments each, or lines fanning right across.
const std::vector<Segment>& Segments(bool curves) {
    static const std::vector<Segment> lists[2] = {
        [] {
            std::vector<Segment> fan;
            for (int i = 0; i < kLines; ++i) {
                // Segment 1300 runs from (100, 0) to (1099, 299): x wraps at 1,200 and the lower
                // end at 800, which keeps both ends inside the picture.
                const int x = i % kWidth;
                fan.push_back({x, 0, kWidth - 1 - x, kHeight - 1 - i % kHeight});
            }
            return fan;
        }(),
        [] {
            std::vector<Segment> curve;
            unsigned seed = 12345;
            for (int c = 0; c < 10; ++c) {
                int y = 80 * c + 40;
                for (int i = 0; i < kLines / 10; ++i) {
                    // The fixed seed gives the same curves on each run. The unsigned product may
                    // wrap, and the step taken from its upper bits lies between -3 and 3.
                    seed = seed * 1103515245U + 12345U;
                    const int next = std::clamp(y + static_cast<int>((seed >> 16) % 7) - 3, 0, kHeight - 1);
                    // Integer division spreads 1,000 segments over x 0 to 1199; the last runs from
                    // 1197 to 1199. Each segment starts at the point where the one before ended,
                    // so a curve has no gaps.
                    curve.push_back({i * (kWidth - 1) / 1000, y, (i + 1) * (kWidth - 1) / 1000, next});
                    y = next;
                }
            }
            return curve;
        }(),
    };
    return lists[curves ? 1 : 0];
}

// The lines with changing colours, then labels.
void Draw(terva::CPrinter& p, bool curves) {
    p.SetScaleMode(terva::draw::ScalePixels);
    const std::vector<Segment>& segments = Segments(curves);
    for (int i = 0; i < kLines; ++i) {
        // One colour lasts 1,000 segments, which is exactly one curve. The mask keeps 24 bits of
        // the wrapped product.
        if (i % 1000 == 0) p.SetForeColor((i * 2654435761U) & 0xFFFFFF);
        const Segment& s = segments[static_cast<std::size_t>(i)];
        p.PlotLine(static_cast<float>(s.x1), static_cast<float>(s.y1), static_cast<float>(s.x2),
                   static_cast<float>(s.y2));
    }
    terva::draw::Device& dc = p.Dc();
    dc.SelectFont(terva::draw::FontSpec{13, 0, 400, "Arial"});
    // Label 100 lands at (100, 500), since 3700 % 1200 is 100 and 5300 % 800 is 500.
    for (int i = 0; i < kTexts; ++i) dc.TextOut((i * 37) % kWidth, (i * 53) % kHeight, "12.5 mm");
    dc.RestoreFont();
}

void BM_CPrinterOnQtImage(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    terva::draw::QtImageSurface surface("picBench", kWidth, kHeight);
    terva::CPrinter p;
    // The printer keeps working through this pointer, so the surface is declared first and
    // outlives it.
    p.SetCanvas(&surface);
    for (auto _ : state) {
        Draw(p, state.range(0) != 0);
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}
BENCHMARK(BM_CPrinterOnQtImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FloorQPainterOnImage(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QFont font("Arial");
    font.setPixelSize(13);
    const std::vector<Segment>& segments = Segments(state.range(0) != 0);
    for (auto _ : state) {
        QPainter painter(&image);
        for (int i = 0; i < kLines; ++i) {
            if (i % 1000 == 0) painter.setPen(QColor::fromRgb((i * 2654435761U) & 0xFFFFFF));
            const Segment& s = segments[static_cast<std::size_t>(i)];
            painter.drawLine(s.x1, s.y1, s.x2, s.y2);
        }
        painter.setFont(font);
        // QPainter::drawText takes the baseline, not the top of the text; the added 12 keeps a
        // label at y 0 inside the picture.
        for (int i = 0; i < kTexts; ++i) painter.drawText((i * 37) % kWidth, (i * 53) % kHeight + 12, "12.5 mm");
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}
BENCHMARK(BM_FloorQPainterOnImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CPrinterOnRecordingDevice(benchmark::State& state) {
    terva::draw::RecordingSurface surface("picBench", kWidth, kHeight);
    terva::CPrinter p;
    p.SetCanvas(&surface);
    for (auto _ : state) {
        // Without this the log would grow by a whole drawing at each iteration.
        surface.Recorder().ClearLog();
        Draw(p, true);
        benchmark::DoNotOptimize(surface.Recorder().Calls().data());
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}
BENCHMARK(BM_CPrinterOnRecordingDevice)->Unit(benchmark::kMillisecond);

void BM_FloorLogLinesInAVector(benchmark::State& state) {
    std::vector<std::string> log;
    const std::vector<Segment>& segments = Segments(true);
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations pay for building strings
        // rather than for growing the vector.
        log.clear();
        for (const Segment& s : segments) {
            log.push_back(std::to_string(s.x1) + "," + std::to_string(s.y1) + "-" + std::to_string(s.x2) + "," +
                          std::to_string(s.y2) + " pen=solid/1/000000");
        }
        for (int i = 0; i < kTexts; ++i) {
            log.push_back(std::to_string((i * 37) % kWidth) + "," + std::to_string((i * 53) % kHeight) +
                          " \"12.5 mm\" font=Arial/13/400");
        }
        benchmark::DoNotOptimize(log.data());
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}
BENCHMARK(BM_FloorLogLinesInAVector)->Unit(benchmark::kMillisecond);

}  // namespace

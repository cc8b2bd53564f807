// The style editor's live parts: the example graph drawn on a 400 x 300
// picture (redrawn on every mouse move of a band drag), one edit (the
// record written, the example redrawn) and the tree of 150 styles, each
// beside its floor: the same lines and boxes with QPainter alone on a
// QImage, and the tree's texts built into a plain vector.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "draw/styles/plot_example.h"
#include "draw/styles/plot_styles.h"
#include "draw/styles/style_editor.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"
#include "qt_bench_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStyles = 150;

terva::MPlotStyles& Table() {
    static terva::MPlotStyles& styles = [&]() -> terva::MPlotStyles& {
        const fs::path dir = terva::bench::FreshFolder();
        fs::create_directories(dir / "Shared");
        terva::StartProgram(dir.string()).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::GOptions().Initialise();
        terva::MPlotStyles& table = terva::PlotStyles();
        table.NumStyles = kStyles;
        table.MakeMoreStyles();
        for (int n = 1; n <= kStyles; ++n) {
            terva::PlotStyle& s = table.Style(n);
            s.Name = "Style " + std::to_string(n);
            s.Label = "Label " + std::to_string(n);
            s.Type = static_cast<std::int16_t>(n == 2 ? 7 : n % 8);
            s.Colour = n * 4099;
            s.Width = 1;
            s.PlotLines = -1;
            s.PlotSymbols = -1;
            s.Legend = -1;
        }
        terva::PlotStyle& own = table.Style(30);
        own.Type = terva::StyleTime;
        own.WhichAxis = 1;
        own.RelativeMax = "70";
        own.RelativeMin = "20";
        own.ScaleMax = "100";
        own.ScaleMin = "0";
        return table;
    }();
    return styles;
}

// An editor on style 30 (a time style with its own axis band).
struct Editor {
    Editor() : logic(Table()), example(Table(), logic), surface("Pic_Graph", 400, 300) {
        terva::bench::NeedQtApplication();
        logic.redrawExample = [this] { example.Plot(surface.Dev()); };
        logic.Load();
        logic.SelectAndLoadStyle(30);
    }
    terva::StyleEditorLogic logic;
    terva::PlotExample example;
    terva::draw::QtImageSurface surface;
};

void BM_PlotExample(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        editor.example.Plot(editor.surface.Dev());
        benchmark::DoNotOptimize(editor.surface.Image().constBits());
    }
}
BENCHMARK(BM_PlotExample)->Unit(benchmark::kMicrosecond);

// What the example draws, with QPainter alone: background, a 7-point line
// with its symbols, the limit lines, 9 ticks, the band with its ticks and
// handles, the legend and the frame.
void BM_PlotExampleFloor(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    QImage image(400, 300, QImage::Format_RGB32);
    const QPointF points[7] = {{73, 94}, {158, 155}, {194, 179}, {194, 45}, {230, 88}, {315, 162}, {388, 128}};
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(QPen(Qt::red, 1));
        painter.drawPolyline(points, 7);
        for (const QPointF& p : points) painter.drawRect(QRectF(p.x() - 4, p.y() - 6, 8, 12));
        for (int i = 0; i < 9; ++i) painter.drawLine(12, 10 + i * 30, 18, 10 + i * 30);
        for (int i = 0; i < 5; ++i) painter.drawLine(12 + i * 85, 280, 12 + i * 85, 274);
        for (int i = 0; i < 10; ++i) painter.drawLine(360, 80 + i * 10, 364, 80 + i * 10);
        painter.drawLine(12, 80, 376, 80);
        painter.drawLine(12, 180, 376, 180);
        painter.drawText(380, 80, QStringLiteral("100"));
        painter.drawText(380, 180, QStringLiteral("0"));
        painter.drawText(260, 250, QStringLiteral("Label 30"));
        painter.setBrush(QColor(255, 128, 0));
        painter.drawRect(364, 76, 12, 8);
        painter.drawRect(364, 176, 12, 8);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(12, 10, 364, 270);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlotExampleFloor)->Unit(benchmark::kMicrosecond);

// One edit: the record written, the example redrawn and the controls' rules.
void BM_ControlChanged(benchmark::State& state) {
    Editor editor;
    int flip = 0;
    for (auto _ : state) {
        editor.logic.Controls().plot[3] = flip ^= 1;
        editor.logic.ControlChanged();
        benchmark::DoNotOptimize(editor.surface.Image().constBits());
    }
}
BENCHMARK(BM_ControlChanged)->Unit(benchmark::kMicrosecond);

void BM_StyleTree(benchmark::State& state) {
    terva::StyleEditorLogic logic(Table());
    for (auto _ : state) {
        logic.LoadTreeView();
        benchmark::DoNotOptimize(logic.Tree().data());
    }
}
BENCHMARK(BM_StyleTree)->Unit(benchmark::kMicrosecond);

// The tree's nodes as plain strings: eight groups and a text per style, the
// names copied out of the table before timing.
void BM_StyleTreeFloor(benchmark::State& state) {
    std::vector<std::string> names;
    for (int n = 1; n <= kStyles; ++n) names.push_back(Table().Style(n).Name + " [S" + std::to_string(n));
    for (auto _ : state) {
        std::vector<std::string> nodes;
        nodes.reserve(kStyles + 8);
        for (int g = 0; g < 8; ++g) nodes.emplace_back(30, ' ');
        for (const std::string& name : names) nodes.push_back(name + "]");
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_StyleTreeFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

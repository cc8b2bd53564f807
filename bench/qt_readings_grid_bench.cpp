// The readings grid on Qt pictures, 1,500 readings of 70 rows in an 800-pixel
// wide window: the whole set-up and a full redraw, beside the same visible
// cells filled and their texts drawn with QPainter alone; one arrow move,
// beside the cell left drawn again, the grid's lines over it and the edit
// box of the cell reached, plainly; and one vertical scroll, beside the picture drawn
// again into its viewport.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/program_objects.h"
#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "draw/ui/qt_surfaces.h"
#include "qt_bench_support.h"
#include "windows/navigate.h"
#include "windows/navigate_fakes.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/readings_grid_fakes.h"

namespace {

constexpr long kReadings = 1500;
constexpr int kRows = 70;
constexpr int kWidth = 800;
constexpr int kLowerHeight = 1400;

std::vector<std::string> Rows() {
    std::vector<std::string> rows = {"TYPE", "ID", "SELECTED", "DATE"};
    for (int d = 1; d <= 16; ++d) rows.push_back("R" + std::to_string(d));
    rows.insert(rows.end(), {"SN", "RZ1", "RZ2", "RZ3", "DEFICIT", "PDWU", "EDWU"});
    for (int k = 1; static_cast<int>(rows.size()) < kRows; ++k) rows.push_back("K" + std::to_string(k));
    return rows;
}

class BenchView : public terva::IReadingsGridView {
public:
    terva::draw::Surface& Picture(int grid) override { return grid == 0 ? upper : lower; }
    int InnerWidth() override { return kWidth + 17; }
    int InnerHeight() override { return 700; }
    int ViewportHeight(int grid) override { return grid == 0 ? 70 : 560; }
    // What the screen does when the lower picture moves in its viewport: the
    // visible part drawn again at its new place.
    void MovePicture1(int top) override {
        QPainter p(&viewport);
        p.drawImage(0, top, lower.Image());
    }
    // The edit box an arrow move places over the cell it reaches.
    void PlaceEditBox(int, int, int, int, int) override { ++editBoxes; }
    void SetEditText(const std::string& text) override { editText = text; }
    long editBoxes = 0;
    std::string editText;
    terva::draw::QtImageSurface upper{"Pic_Grid(0)", kWidth, 70};
    terva::draw::QtImageSurface lower{"Pic_Grid(1)", kWidth, kLowerHeight};
    QImage viewport{kWidth, 560, QImage::Format_RGB32};
};

struct Grid {
    terva::test::FakeReadingsSites sites;
    terva::test::FakeNavigationSource source;
    terva::CNavigate navigate{source};
    BenchView view;
    std::unique_ptr<terva::Frm_ReadingsLogic> logic;
};

Grid& TheGrid() {
    static Grid* grid = [] {
        terva::bench::NeedQtApplication();
        const std::string folder = terva::bench::FreshFolder();
        terva::StartProgram(std::string(folder) + "/");
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        auto* g = new Grid;
        auto& store = *(g->sites.stores[1] = std::make_unique<terva::test::FakeGridStore>(kReadings, Rows()));
        store.numDepths = 16;
        g->logic =
            std::make_unique<terva::Frm_ReadingsLogic>(g->sites, g->view, g->navigate, terva::ReadingsWindowServices{});
        g->logic->Load();
        g->logic->Resize();
        return g;
    }();
    return *grid;
}

void BM_ConfigureAll(benchmark::State& state) {
    Grid& g = TheGrid();
    for (auto _ : state) benchmark::DoNotOptimize(g.logic->ConfigureAll());
}
BENCHMARK(BM_ConfigureAll)->Unit(benchmark::kMillisecond);

void BM_PopulateGrid(benchmark::State& state) {
    Grid& g = TheGrid();
    for (auto _ : state) benchmark::DoNotOptimize(g.logic->PopulateGrid());
    state.counters["cells"] = g.logic->Cols() * g.logic->Rows();
}
BENCHMARK(BM_PopulateGrid)->Unit(benchmark::kMillisecond);

// Left and right in turn inside the view: the cell left and the next shown.
void BM_ArrowMove(benchmark::State& state) {
    Grid& g = TheGrid();
    g.logic->SetCell(30, kReadings - 3);
    g.logic->ShowCurrentCell();
    int key = 37;
    const long before = g.view.editBoxes;
    for (auto _ : state) {
        g.logic->KeyDown(key, 0);
        key = key == 37 ? 39 : 37;
    }
    if (g.view.editBoxes - before != static_cast<long>(state.iterations())) state.SkipWithError("no edit box a move");
}
BENCHMARK(BM_ArrowMove)->Unit(benchmark::kMicrosecond);

void BM_VerticalScroll(benchmark::State& state) {
    Grid& g = TheGrid();
    int value = 0;
    for (auto _ : state) {
        g.logic->VScroll1_Change(value);
        value = value == 0 ? 200 : 0;
    }
}
BENCHMARK(BM_VerticalScroll)->Unit(benchmark::kMicrosecond);

// The floor: as many cells of the same size filled and their texts drawn.
void BM_FloorPaintCells(benchmark::State& state) {
    Grid& g = TheGrid();
    const int cols = g.logic->Cols();
    QImage image(kWidth, kLowerHeight, QImage::Format_RGB32);
    std::vector<QString> texts;
    for (int r = 1; r <= kRows; ++r) texts.push_back(QString::number(r * 1.25, 'f', 1));
    for (auto _ : state) {
        QPainter p(&image);
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < kRows; ++r) {
                const QRect cell(12 + c * 57, 12 + r * 18, 57, 18);
                p.fillRect(cell, QColor(255, 255, 181));
                p.drawText(cell.adjusted(1, 1, -2, -1), Qt::AlignRight | Qt::TextWordWrap,
                           texts[static_cast<std::size_t>(r)]);
            }
        }
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_FloorPaintCells)->Unit(benchmark::kMillisecond);

// The floor of an arrow move as the grid makes one: the cell left filled
// and its text drawn again, the grid's lines that cross it drawn again inside
// it, and the cell reached found, its text made and its edit box placed; left
// and right by turns.
void BM_FloorArrowMove(benchmark::State& state) {
    Grid& g = TheGrid();
    const int cols = g.logic->Cols();
    QImage lower(kWidth, kLowerHeight, QImage::Format_RGB32);
    lower.fill(Qt::white);
    const int right = 12 + cols * 57;
    const QPen grey(QColor(128, 128, 128), 1);
    struct Box {
        int left, top, width, height;
    } box{};
    std::string text;
    int column = 10;
    const int row = 30;
    for (auto _ : state) {
        const QRect left(12 + column * 57, 12 + row * 18, 57, 18);
        column = column == 10 ? 11 : 10;
        QPainter low(&lower);
        low.fillRect(left, QColor(255, 255, 181));
        low.drawText(left.adjusted(1, 1, -2, -1), Qt::AlignRight | Qt::TextWordWrap, QString::fromStdString(text));
        low.setClipRect(left.adjusted(-3, -3, 3, 3));
        low.setPen(grey);
        for (const int y : {left.top() - 1, left.bottom()}) low.drawLine(12, y, right, y);
        for (const int x : {left.left() - 1, left.right()}) low.drawLine(x, 0, x, 12 + kRows * 18);
        text = std::to_string(row) + "/" + std::to_string(kReadings - 13 + column);
        box = {12 + column * 57, 12 + row * 18, 58, 19};
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(BM_FloorArrowMove)->Unit(benchmark::kMicrosecond);

// The floor of a vertical scroll: the lower picture drawn again at its new
// place in the viewport, as the screen does.
void BM_FloorMovePicture(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    QImage lower(kWidth, kLowerHeight, QImage::Format_RGB32);
    lower.fill(Qt::white);
    QImage viewport(kWidth, 560, QImage::Format_RGB32);
    int top = 0;
    for (auto _ : state) {
        QPainter p(&viewport);
        p.drawImage(0, top, lower);
        p.end();
        top = top == 0 ? -200 : 0;
        benchmark::DoNotOptimize(viewport.bits());
    }
}
BENCHMARK(BM_FloorMovePicture)->Unit(benchmark::kMicrosecond);

}  // namespace

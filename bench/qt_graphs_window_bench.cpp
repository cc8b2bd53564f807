// The graph window's work, each beside the plainest code doing the same: a
// whole redraw of both graphs over a site of 1,500 readings of 10 rows
// (floor: the same polylines with QPainter alone), one step to the next
// reading (floor: the marks drawn over and drawn again with a plain pen), the
// reading nearest a click over 1,500 reading columns (floor: one loop over
// the same points) and the hover test over 10,000 hot spots (floor: one loop
// over the same rectangles). Goals 200 ms, 30 ms, 3 ms and 0.5 ms.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "draw/styles/plot_style_table.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_surfaces.h"
#include "formulas/evaluate.h"
#include "graph_bench_setup.h"
#include "graphs/engine/vq_graph.h"
#include "layouts/field_lists.h"
#include "options/graph_options.h"
#include "qt_bench_support.h"
#include "readings/vcr_data.h"
#include "windows/graphs/graphs_fakes.h"
#include "windows/graphs/hot_spots_table.h"
#include "windows/navigate_fakes.h"

namespace {

constexpr int kColumns = 1500;
constexpr int kHotSpots = 10000;

struct Point {
    double x, y;
};

std::vector<terva::test::FakeColumn> Columns() {
    std::vector<terva::test::FakeColumn> columns;
    for (int i = 1; i <= kColumns; ++i)
        columns.push_back({i, 100.0 + i * 0.6, 80.0 + 40.0 * std::sin(i * 0.05), i % 7 != 0, {}});
    return columns;
}

void BM_NearestRZ1(benchmark::State& state) {
    terva::test::FakeNavigationSource navigation;
    terva::CNavigate navigate{navigation};
    terva::test::FakeGraphsData data;
    terva::test::FakeGraphsView view;
    data.columns = Columns();
    terva::Frm_GraphsLogic logic{data, view, navigate};
    long found = 0;
    for (auto _ : state) {
        found = logic.NearestRZ1(700, 90);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_NearestRZ1)->Unit(benchmark::kMicrosecond);

void BM_NearestPointFloor(benchmark::State& state) {
    std::vector<Point> points;
    std::vector<bool> probe;
    for (const auto& c : Columns()) {
        points.push_back({c.date, *c.rz1});
        probe.push_back(c.probe);
    }
    for (auto _ : state) {
        long best = -99;
        int lowest = 99999;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!probe[i]) continue;
            const double dx = static_cast<int>(points[i].x) - 700, dy = static_cast<int>(points[i].y) - 90;
            const int d = static_cast<int>(std::nearbyint(std::sqrt(dx * dx + dy * dy)));
            if (d < lowest) {
                lowest = d;
                best = static_cast<long>(i) + 1;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_NearestPointFloor)->Unit(benchmark::kMicrosecond);

void BM_HoverHotSpots(benchmark::State& state) {
    terva::MDragDrop table;
    std::string tip;
    table.setToolTip = [&](const std::string& text) { tip = text; };
    table.DDInitialise(true);
    for (int i = 0; i < kHotSpots; ++i)
        table.AddInfoPoint("RZ1 " + std::to_string(i), (i * 7) % 1200, (i * 13) % 800, 0, 0, -1, 0);
    table.DDInitialise(false);
    double x = 0;
    for (auto _ : state) {
        x = x > 1190 ? 0 : x + 3.5;
        table.MouseMove(0, 0, x, 400);
    }
    benchmark::DoNotOptimize(tip);
}
BENCHMARK(BM_HoverHotSpots)->Unit(benchmark::kMicrosecond);

void BM_HoverFloor(benchmark::State& state) {
    struct Box {
        int x1, y1, x2, y2;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < kHotSpots; ++i) {
        const int px = (i * 7) % 1200, py = (i * 13) % 800;
        boxes.push_back({px - 5, py - 5, px + 5, py + 5});
    }
    double x = 0;
    for (auto _ : state) {
        x = x > 1190 ? 0 : x + 3.5;
        const int ix = static_cast<int>(std::nearbyint(x));
        int hit = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].x1 <= ix && ix <= boxes[i].x2 && boxes[i].y1 <= 400 && 400 <= boxes[i].y2)
                hit = static_cast<int>(i);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HoverFloor)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------- drawing

constexpr int kReadings = 1500;
constexpr int kRows = 10;
constexpr int kDepths = 7;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

double Value(int row, int column) { return 80 + 10 * row + 15 * std::sin(column / 15.0 + row); }

// A season file with one site of 1,500 readings: 7 depths and RZ1, RZ2 and
// DEFICIT, every row in the graph's field list, every profile on the depth
// graph.
terva::bench::BenchSite& TheSite() {
    static terva::bench::BenchSite site = [] {
        terva::bench::BenchSite s;
        terva::bench::NeedQtApplication();
        const std::string home = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        s.file = home + "SEASON.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(s.file, db)) std::abort();
        terva::bench::Table(s.file, "R1", "READINGS.DEF");
        std::vector<std::string> rows;
        for (int i = 1; i <= kDepths; ++i) rows.push_back("R" + std::to_string(i));
        for (const char* r : {"RZ1", "RZ2", "DEFICIT"}) rows.push_back(r);
        std::string names = "TYPE, [DATE]";
        for (const std::string& r : rows) names += ", " + r;
        terva::db::Transaction tx(*db);
        for (int c = 0; c < kReadings; ++c) {
            std::string values = "1, " + std::to_string(44000 + c);
            for (int r = 0; r < kRows; ++r) values += ", " + std::to_string(Value(r, c));
            db->RunAction("INSERT INTO R1 (" + names + ") VALUES (" + values + ")");
        }
        tx.Commit();
        std::string depths;
        for (int i = 1; i <= kDepths; ++i) depths += std::to_string(i * 10) + "~";
        s.fields = {{"DEPTHS", depths},
                    {"KEYS", ""},
                    {"ZONES", "0-70~25-70~0-70"},
                    {"TGRAPH", "Bench~400~0~43999~45501~"},
                    {"DGRAPH", "Bench~0~400~0~80"}};
        terva::bench::SetUpGraphRows(rows);
        return s;
    }();
    return site;
}

// The window's data with its drawing done by the site's real store and graph
// engine; the stepping stays on the fake's columns, which match the store's.
class DrawingGraphsData : public terva::test::FakeGraphsData {
public:
    DrawingGraphsData() {
        store.SetParentSites(&site);
        if (!store.RefreshReadings(0)) std::abort();
        for (int r = 1; r <= store.GraphFieldCount(); ++r) store.GraphField(r).SetStyleNumber(terva::Variant(101));
        for (int r = 1; r <= store.FieldCount(); ++r) {
            store.SetCell(r, -2, terva::Variant(250.0));
            store.SetCell(r, -1, terva::Variant(90.0));
        }
        graph = terva::GraphOf(store);
        if (!graph) std::abort();
        for (int c = 1; c <= store.RecordCount(); ++c) columns.push_back({c, 44000.0 + c - 1, Value(7, c), true, {}});
        graphMode = 2;
    }
    void SetHotSpots(terva::draw::IHotSpots* hotSpots) override { graph->SetHotSpots(hotSpots); }
    void BindScreen(terva::draw::Surface* picture) override {
        graph->C().SetDestination(0);
        graph->C().SetCanvas(picture);
    }
    bool OpenPort() override { return graph->C().OpenPort(); }
    void ClosePort() override { graph->C().ClosePort(); }
    bool InitialiseGraphs() override { return graph->InitialiseGraphs(); }
    void SetCurrentGraphIndex(int which) override { graph->SetCurrentGraphIndex(static_cast<std::int16_t>(which)); }
    void SetGraphUserMode(bool on) override { graph->SetGraphUserMode(on); }
    void PlotGraph() override {
        if (!store.PlotGraph()) plotFailed = true;
    }
    void SetDefaults() override { graph->C().SetDefaults(); }
    void DoCurrentProfile() override {
        store.SetCurrentColumn(static_cast<int>(current));
        graph->DoCurrentProfile();
    }
    void ClearCurrentProfile() override { graph->ClearCurrentProfile(); }
    // Kept off the fake's call log, which would grow with every run.
    void SetTGRAPH(const std::string& text) override { tgraph = text; }
    void SynchroniseAllForms(std::string_view) override {}

    // The program started first: the store makes its graph engine as it is made.
    terva::bench::BenchSite& site = TheSite();
    terva::CVCRData store;
    terva::CVQGraph* graph = nullptr;
    bool plotFailed = false;
};

class PictureView : public terva::test::FakeGraphsView {
public:
    terva::draw::QtImageSurface picture{"graphsWindowBench", kWidth, kHeight};
    terva::draw::Surface* Picture() override { return &picture; }
};

struct DrawingWindow {
    terva::test::FakeNavigationSource navigation;
    terva::CNavigate navigate{navigation};
    DrawingGraphsData data;
    PictureView view;
    terva::Frm_GraphsLogic logic{data, view, navigate};
    DrawingWindow() {
        for (const char* code : {"T", "D"}) {
            terva::VQ().AssignValue(std::string(code) + "LEFT", 8);
            terva::VQ().AssignValue(std::string(code) + "RIGHT", 92);
            terva::VQ().AssignValue(std::string(code) + "TOP", 5);
            terva::VQ().AssignValue(std::string(code) + "BOTTOM", 90);
        }
        logic.Load(false);
        logic.Activate();
        data.user = data.current = 1;
    }
};

void BM_MyRefreshBothGraphs(benchmark::State& state) {
    DrawingWindow w;
    for (auto _ : state) {
        w.logic.MyRefresh("bench");
        benchmark::DoNotOptimize(w.view.picture.Image().constBits());
    }
    if (w.data.plotFailed) state.SkipWithError("plot failed");
    state.SetItemsProcessed(state.iterations() * kReadings * kRows);
}
BENCHMARK(BM_MyRefreshBothGraphs)->Unit(benchmark::kMillisecond);

// The same lines with QPainter alone, device points worked out before: the
// time graph's rows over every reading, the depth graph's profile of each.
void BM_FloorBothGraphs(benchmark::State& state) {
    std::vector<QPoint> rows, profiles;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kReadings; ++c)
            rows.emplace_back(100 + c * 500 / kReadings, 700 - static_cast<int>(Value(r, c)));
    for (int c = 0; c < kReadings; ++c)
        for (int d = 0; d < kDepths; ++d) profiles.emplace_back(700 + static_cast<int>(Value(d, c)), 100 + d * 80);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        for (int r = 0; r < kRows; ++r) {
            p.setPen(QColor::fromRgb(static_cast<QRgb>((r * 2654435761U) & 0x7F7F7F)));
            p.drawPolyline(rows.data() + static_cast<std::ptrdiff_t>(r) * kReadings, kReadings);
        }
        for (int c = 0; c < kReadings; ++c)
            p.drawPolyline(profiles.data() + static_cast<std::ptrdiff_t>(c) * kDepths, kDepths);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kReadings * kRows);
}
BENCHMARK(BM_FloorBothGraphs)->Unit(benchmark::kMillisecond);

// The next-reading button with both graphs drawn: the marks of the reading
// left are cleared and those of the next drawn; from the last, back to the first.
void BM_VCRStepNext(benchmark::State& state) {
    DrawingWindow w;
    w.logic.MyRefresh("bench");
    for (auto _ : state) {
        if (w.data.user >= kReadings) w.data.user = w.data.current = 1;
        w.logic.VCRNavigate(3);
        benchmark::DoNotOptimize(w.view.picture.Image().constBits());
    }
    if (w.data.plotFailed) state.SkipWithError("plot failed");
}
BENCHMARK(BM_VCRStepNext)->Unit(benchmark::kMillisecond);

// The floor of a step: the old marks drawn over and the new ones drawn (a
// marker line on the time graph, a profile on the depth graph) with a plain pen.
void BM_FloorVCRStep(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<QPoint> profile(kDepths);
    int column = 0;
    for (auto _ : state) {
        QPainter p(&image);
        for (int pass = 0; pass < 2; ++pass) {
            const int c = (column + pass) % kReadings;
            for (int d = 0; d < kDepths; ++d)
                profile[static_cast<std::size_t>(d)] = {700 + static_cast<int>(Value(d, c)), 100 + d * 80};
            const int x = 100 + c * 500 / kReadings;
            p.setPen(pass == 0 ? Qt::white : Qt::black);
            p.drawLine(x, 50, x, kHeight - 50);
            p.drawPolyline(profile.data(), kDepths);
        }
        p.end();
        column = (column + 1) % kReadings;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FloorVCRStep)->Unit(benchmark::kMillisecond);

}  // namespace

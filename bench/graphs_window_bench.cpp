// The graph window's mouse work, each beside the plainest code doing the
// same: the reading nearest a click over 1,500 reading columns (floor: one
// loop over the same points) and the hover test over 10,000 hot spots
// (floor: one loop over the same rectangles). Goals 3 ms and 0.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "windows/graphs/graphs_fakes.h"
#include "windows/graphs/hot_spots_table.h"
#include "windows/navigate_fakes.h"

namespace {

constexpr int kColumns = 1500;
constexpr int kHotSpots = 10000;

struct Point {
    double x, y;
};

// The horizontal positions run from 100.6 to 1000 and the heights swing between 40 and 120. Every
// seventh column is not a probe reading, which gives the search 214 columns to pass over.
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
    // The answer is reported beside the time, so a change that makes the search faster but finds
    // another column shows up.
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
        // Stays at -99 if no probe column is nearer than the starting distance.
        long best = -99;
        int lowest = 99999;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!probe[i]) continue;
            // Positions are cut to whole pixels before the distance is taken. Column 1000 lies at
            // 700 and about 69.5, so dx is 0, dy is 69 - 90 = -21 and the rounded distance is 21.
            const double dx = static_cast<int>(points[i].x) - 700, dy = static_cast<int>(points[i].y) - 90;
            const int d = static_cast<int>(std::nearbyint(std::sqrt(dx * dx + dy * dy)));
            // Rounded distances often tie, and the strict comparison keeps the earliest column.
            if (d < lowest) {
                lowest = d;
                // Columns are numbered from 1, the vector from 0.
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
    // The positions repeat after 2,400 spots, so each is shared by four or five of the 10,000 and
    // the pointer often has several under it.
    for (int i = 0; i < kHotSpots; ++i)
        table.AddInfoPoint("RZ1 " + std::to_string(i), (i * 7) % 1200, (i * 13) % 800, 0, 0, -1, 0);
    table.DDInitialise(false);
    double x = 0;
    for (auto _ : state) {
        // The pointer moves 3.5 to the right each time and returns to 0 after 1193.5, so
        // successive tests meet different spots.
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
        // Halves round to the even number: 3.5 becomes 4 and 10.5 becomes 10.
        const int ix = static_cast<int>(std::nearbyint(x));
        int hit = -1;
        // There is no early exit, so all the boxes are tested and the last one that contains the
        // point wins.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].x1 <= ix && ix <= boxes[i].x2 && boxes[i].y1 <= 400 && 400 <= boxes[i].y2)
                hit = static_cast<int>(i);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HoverFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

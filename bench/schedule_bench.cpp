// The schedule window's layout of 200 columns over 200 sites (column
// positions, the splitter, the three bars' places and ranges) and the sort
// of 1,000 sites by name, each beside the plainest code doing the same sums
// or the standard library's stable sort on bare names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "schedule/schedule_canvas.h"
#include "schedule/schedule_panes.h"
#include "schedule/schedule_records.h"

namespace {

constexpr int kColumns = 200;
constexpr int kSites = 200;
constexpr int kSortSites = 1000;

// Widths run from 1 to 4 in halves and repeat every seven columns: column 9 has 9 % 7 = 2, so 1 +
// 2 / 2 = 2.
std::vector<terva::LayoutColumn> Columns() {
    std::vector<terva::LayoutColumn> columns(kColumns);
    for (int c = 0; c < kColumns; ++c)
        columns[static_cast<std::size_t>(c)].Width = 1.0F + static_cast<float>(c % 7) / 2;
    return columns;
}

void BM_ScheduleLayout(benchmark::State& state) {
    std::vector<terva::LayoutColumn> columns = Columns();
    for (auto _ : state) {
        // Adding 0.5 before the cast rounds a positive width to the nearest whole number: 1.5
        // gives 56.7, then 57.2, then 57. The floor uses the same sum, so both place columns of
        // equal widths.
        const terva::ColumnExtent e =
            terva::PositionColumns(columns, 3, [](float cm) { return static_cast<std::int32_t>(cm * 37.8F + 0.5F); });
        terva::ScrollInputs in;
        // The sizes must agree with one another: 1200 less the 16 of the vertical bar is 1184, and
        // 800 less two strips of 40 and the 16 of the horizontal bar is 704.
        in.innerWidth = 1200;
        in.innerHeight = 800;
        in.topStripHeight = 40;
        in.bottomStripTop = 760;
        in.bottomStripHeight = 40;
        in.viewportTop = 40;
        in.viewportWidth = 1184;
        in.viewportHeight = 704;
        in.viewportInnerHeight = 704;
        in.vBarWidth = 16;
        in.hBarHeight = 16;
        // The panes depend on the extent just computed: pane1 starts where pane0 ends and takes
        // the rest of the total width. At 45 a site, pane2 is 9,000 high against a viewport of
        // 704.
        in.pane0 = {0, 0, e.fixedWidth, 38};
        in.pane1 = {e.fixedWidth, 0, e.totalWidth - e.fixedWidth, 38};
        in.pane2 = {0, 38, e.fixedWidth, kSites * 45};
        in.pane4 = {0, 0, e.fixedWidth, 95};
        in.rowHeight = 45;
        benchmark::DoNotOptimize(terva::LayOutScrollBars(in));
    }
}
BENCHMARK(BM_ScheduleLayout);

void BM_ScheduleLayoutFloor(benchmark::State& state) {
    std::vector<terva::LayoutColumn> columns = Columns();
    for (auto _ : state) {
        std::int32_t total = 0;
        // Each column starts where the one before ended: widths 1, 1.5 and 2 give 0 to 38, 38 to
        // 95 and 95 to 171. Only this running sum is done here, with no counterpart to the scroll
        // bars.
        for (terva::LayoutColumn& c : columns) {
            c.Left = total;
            total += static_cast<std::int32_t>(c.Width * 37.8F + 0.5F);
            c.Right = total;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ScheduleLayoutFloor);

std::vector<terva::ScheduleRecord> Records() {
    std::vector<terva::ScheduleRecord> rows(kSortSites);
    for (int i = 0; i < kSortSites; ++i) {
        rows[static_cast<std::size_t>(i)].SiteID = i + 1;
        // 7919 shares no factor with 1000, so the names are shuffled and none repeats: i = 1 gives
        // "Site 919", i = 2 "Site 838". Another kSortSites needs the same check, or equal names
        // appear.
        rows[static_cast<std::size_t>(i)].Name = "Site " + std::to_string((i * 7919) % kSortSites);
    }
    return rows;
}

void BM_SortSites(benchmark::State& state) {
    const std::vector<terva::ScheduleRecord> rows = Records();
    for (auto _ : state) {
        std::vector<terva::ScheduleRecord> sorted = rows;
        terva::SortScheduleRecords(sorted, terva::kSortName);
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_SortSites);

void BM_SortSitesFloor(benchmark::State& state) {
    const std::vector<terva::ScheduleRecord> rows = Records();
    for (auto _ : state) {
        std::vector<terva::ScheduleRecord> sorted = rows;
        // Names compare as text, byte by byte, so "Site 10" comes before "Site 2".
        std::stable_sort(
            sorted.begin(), sorted.end(),
            [](const terva::ScheduleRecord& a, const terva::ScheduleRecord& b) { return a.Name < b.Name; });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_SortSitesFloor);

// 6,000 hit objects: 200 rows of boxes, drag lines and points; the pointer
// lies on none of them, so every object is tested.
constexpr int kHitObjects = 6000;

terva::ScheduleCanvas HitCanvas() {
    terva::ScheduleCanvas canvas;
    for (int i = 0; i < kHitObjects; ++i) {
        canvas.fi_Canvas = 3;
        canvas.AddObject();
        // HitObjectCount is read after AddObject, so it is the index of the object just added.
        terva::HitObject& o = canvas.HitObjects[static_cast<std::size_t>(canvas.HitObjectCount)];
        // The whole-number division comes first and puts 30 objects in a row: i = 65 is in row 2
        // at place 5, so top is 90, X runs from 100 to 115 and Y from 95 to 120.
        const double top = (i / 30) * 45.0;
        o.Shape = static_cast<std::int16_t>(i % 3 == 0 ? terva::kHitRectangle
                                                       : (i % 3 == 1 ? terva::kHitDragHorizontal : terva::kHitPoint));
        o.X1 = (i % 30) * 20.0;
        o.X2 = o.X1 + 15;
        o.Y1 = top + 5;
        o.Y2 = top + 30;
    }
    return canvas;
}

void BM_NearSomething(benchmark::State& state) {
    const terva::ScheduleCanvas canvas = HitCanvas();
    for (auto _ : state) {
        std::int32_t found = 0;
        // The objects end at X 595 and Y 8985, so 9000, 9000 lies beyond them all. The 3 matches
        // the fi_Canvas given to each object in HitCanvas.
        benchmark::DoNotOptimize(canvas.NearSomething(3, 9000, 9000, found));
    }
}
BENCHMARK(BM_NearSomething);

void BM_NearSomethingFloor(benchmark::State& state) {
    struct Box {
        double x1, y1, x2, y2;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < kHitObjects; ++i) {
        const double top = (i / 30) * 45.0;
        // The same rectangles as in HitCanvas, without their shapes.
        boxes.push_back({(i % 30) * 20.0, top + 5, (i % 30) * 20.0 + 15, top + 30});
    }
    for (auto _ : state) {
        int found = 0;
        // Walks from the last box to the first, so where boxes overlap the later one would be
        // found. Each box is widened by 2 on every side; here every box already fails at its right
        // edge, 597 at most, and Y is not compared.
        for (int i = kHitObjects - 1; i >= 0; --i) {
            const Box& b = boxes[static_cast<std::size_t>(i)];
            if (b.x1 - 2 <= 9000 && 9000 <= b.x2 + 2 && b.y1 - 2 <= 9000 && 9000 <= b.y2 + 2) {
                found = i;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_NearSomethingFloor);

}  // namespace

// The schedule window's layout of 200 columns over 200 sites (column
// positions, the splitter, the three bars' places and ranges) and the sort
// of 1,000 sites by name, each beside the plainest code doing the same sums
// or the standard library's stable sort on bare names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "schedule/schedule_panes.h"
#include "schedule/schedule_records.h"

namespace {

constexpr int kColumns = 200;
constexpr int kSites = 200;
constexpr int kSortSites = 1000;

std::vector<terva::LayoutColumn> Columns() {
    std::vector<terva::LayoutColumn> columns(kColumns);
    for (int c = 0; c < kColumns; ++c) columns[static_cast<std::size_t>(c)].Width = 1.0F + static_cast<float>(c % 7) / 2;
    return columns;
}

void BM_ScheduleLayout(benchmark::State& state) {
    std::vector<terva::LayoutColumn> columns = Columns();
    for (auto _ : state) {
        const terva::ColumnExtent e =
            terva::PositionColumns(columns, 3, [](float cm) { return static_cast<std::int32_t>(cm * 37.8F + 0.5F); });
        terva::ScrollInputs in;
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
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const terva::ScheduleRecord& a, const terva::ScheduleRecord& b) { return a.Name < b.Name; });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_SortSitesFloor);

}  // namespace

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "schedule/schedule_panes.h"

namespace terva {
namespace {

TEST(SchedulePanesTest, ColumnsFixedFromPaneZeroScrollingFromPaneOne) {
    std::vector<LayoutColumn> columns(3);
    columns[0].Width = 2;
    columns[1].Width = 1;
    columns[2].Width = 3;
    const ColumnExtent e = PositionColumns(columns, 1, [](float cm) { return static_cast<std::int32_t>(cm * 38); });
    EXPECT_EQ(e.fixedWidth, 76);
    EXPECT_EQ(e.totalWidth, 228);
    EXPECT_EQ(columns[0].Left, 0);
    EXPECT_EQ(columns[0].Right, 76);
    EXPECT_EQ(columns[1].Left, 0);  // the first scrolling column starts pane 1
    EXPECT_EQ(columns[2].Left, 38);
    EXPECT_EQ(columns[2].Right, 152);  // the last column is placed like the others
    EXPECT_EQ(columns[2].HomeRight, 152);
}

TEST(SchedulePanesTest, AStretchedDiagramPushesTheColumnsAfterItWithinItsPane) {
    const auto laidOut = [] {
        std::vector<LayoutColumn> columns(4);
        for (LayoutColumn& c : columns) c.Width = 1;
        return columns;
    };
    const auto toPixels = [](float cm) { return static_cast<std::int32_t>(cm * 40); };
    std::vector<LayoutColumn> columns = laidOut();
    ColumnExtent e = PositionColumns(columns, 1, toPixels);
    StretchColumn(columns, 1, 3, 300, e);
    EXPECT_EQ(e.totalWidth, 460);
    EXPECT_EQ(e.fixedWidth, 40);
    EXPECT_EQ(columns[1].Right, 40) << "a column before the diagram stays";
    EXPECT_EQ(columns[2].Left, 40);
    EXPECT_EQ(columns[2].Right, 380);
    EXPECT_EQ(columns[2].PixelWidth, 340);
    EXPECT_EQ(columns[3].Left, 380);
    EXPECT_EQ(columns[3].HomeRight, 420);

    // A fixed diagram moves only the fixed columns after it.
    columns = laidOut();
    e = PositionColumns(columns, 2, toPixels);
    StretchColumn(columns, 2, 1, 100, e);
    EXPECT_EQ(columns[1].Left, 140);
    EXPECT_EQ(columns[2].Left, 0);
    EXPECT_EQ(e.fixedWidth, 180);

    // No room to give, or no such column: nothing moves.
    columns = laidOut();
    e = PositionColumns(columns, 1, toPixels);
    for (const auto& [column, extra] : {std::pair{3, -50}, std::pair{0, 100}, std::pair{5, 100}}) {
        StretchColumn(columns, 1, column, extra, e);
    }
    EXPECT_EQ(e.totalWidth, 160);
    EXPECT_EQ(columns[3].Right, 120);
}

TEST(SchedulePanesTest, SplitterFollowsTheRowsKeepsThreeRowsAndStaysInTheMiddle) {
    struct Case {
        std::int32_t h0, h2, h4, H, S, row, splitter;
    } cases[] = {
        {20, 100, 50, 500, 500, 25, 120},    // all fits: the totals follow the last row
        {20, 4000, 400, 500, 500, 40, 140},  // 3 rows + totals too tall: three rows stay
        {20, 4000, 100, 500, 500, 25, 400},  // the totals show whole at the bottom
        {20, 4000, 10, 500, 500, 25, 450},   // never below 90 % of the inner height
        {5, 10, 10, 500, 500, 2, 50},        // never above 10 %
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScheduleSplitter(c.h0, c.h2, c.h4, c.H, c.S, c.row), c.splitter) << c.h2 << "/" << c.h4;
    }
}

ScrollInputs Inputs(std::int32_t paneWidth) {
    ScrollInputs in;
    in.innerWidth = 416;
    in.innerHeight = 600;
    in.topStripHeight = 40;
    in.bottomStripTop = 560;
    in.bottomStripHeight = 40;
    in.viewportTop = 40;
    in.viewportWidth = 400;
    in.viewportHeight = 500;
    in.viewportInnerHeight = 500;
    in.vBarWidth = 16;
    in.hBarHeight = 16;
    in.pane0 = {0, 0, 100, 20};
    in.pane1 = {100, 0, paneWidth - 100, 20};
    in.pane2 = {0, 20, 100, 100};
    in.pane4 = {0, 120, 100, 50};
    in.rowHeight = 25;
    return in;
}

TEST(SchedulePanesTest, HorizontalBarOnlyWhenColumnsAreWiderThanTheViewport) {
    EXPECT_EQ(LayOutScrollBars(Inputs(400)).horizontalMax, 0);
    EXPECT_EQ(LayOutScrollBars(Inputs(401)).horizontalMax, 1);
    const ScrollLayout out = LayOutScrollBars(Inputs(400));
    EXPECT_EQ(out.splitter, 120);
    EXPECT_EQ(out.sites, (PaneBox{400, 61, 16, 100}));
    EXPECT_EQ(out.sitesMax, 0);  // every row fits: the rows bar is off
    EXPECT_EQ(out.subTotals.top, 161);
    EXPECT_EQ(out.horizontal.left, 100);
}

TEST(SchedulePanesTest, ThousandsOfRowsNeedNo16BitFigures) {
    ScrollInputs in = Inputs(400);
    in.pane2.height = 1500 * 40;  // 60,000 pixels of rows
    const ScrollLayout out = LayOutScrollBars(in);
    EXPECT_EQ(out.sitesMax, 60000 - out.sites.height);
}

// Scrolled to its end each bar shows the last of what it scrolls at the
// edge of the view, and an arrow moves a row or a day column however many
// rows there are, a page what is in view.
TEST(SchedulePanesTest, EachBarEndsAtTheLastOfWhatItScrollsAndStepsARowOrADay) {
    ScrollInputs in = Inputs(1000);
    in.pane2.height = 5000 * 25;  // rows
    in.pane4.height = 450;        // totals taller than the room below three rows
    in.dayWidth = 30;
    const ScrollLayout out = LayOutScrollBars(in);
    ASSERT_EQ(out.splitter, 20 + 3 * 25);
    // The rows' pane at its bar's end: its foot at the splitter.
    const std::int32_t rowsTop = in.pane0.height - out.sitesMax;
    EXPECT_EQ(rowsTop + in.pane2.height, out.splitter);
    // The totals at their bar's end: their foot at the viewport's foot.
    ASSERT_GT(out.subTotalsMax, 0);
    EXPECT_EQ(out.subTotals.top + out.subTotals.height, in.viewportTop + in.viewportHeight);
    const std::int32_t totalsTop = out.splitter + 1 - out.subTotalsMax;
    EXPECT_EQ(totalsTop + in.pane4.height, in.viewportHeight);
    // The columns at their bar's end: the last at the viewport's right edge.
    EXPECT_EQ(in.pane0.width + in.pane1.width - out.horizontalMax, in.viewportWidth);
    EXPECT_EQ(out.sitesStep, 25);
    EXPECT_EQ(out.sitesPage, out.sites.height);
    EXPECT_EQ(out.horizontalStep, 30);
    EXPECT_EQ(out.horizontalPage, in.viewportWidth - in.pane0.width);
    // Without a diagram the bar across keeps its share of its range.
    in.dayWidth = 0;
    EXPECT_EQ(LayOutScrollBars(in).horizontalStep, 0);
}

TEST(SchedulePanesTest, RepositionBringsARowIntoViewWithinTheBarsRange) {
    // Viewport 500 high, totals 50, header 20: rows show from 0 to 430.
    EXPECT_EQ(RepositionValue(0, 1000, 500, 50, 20, 440, 480), std::optional<std::int32_t>(50));
    EXPECT_EQ(RepositionValue(300, 1000, 500, 50, 20, 100, 140), std::optional<std::int32_t>(100));
    EXPECT_EQ(RepositionValue(0, 1000, 500, 50, 20, 100, 140), std::nullopt);
    EXPECT_EQ(RepositionValue(0, 10, 500, 50, 20, 440, 480), std::nullopt);  // beyond the maximum
}

TEST(SchedulePanesTest, HeightsAreHeldToTheirRanges) {
    struct RowCase {
        float in, out;
        bool ok;
    } rows[] = {{0.2F, 0.5F, false}, {32, 20, false}, {4, 4, true}};
    for (const RowCase& c : rows) {
        float cm = c.in;
        EXPECT_EQ(ValidateRowHeight(cm), c.ok) << c.in;
        EXPECT_FLOAT_EQ(cm, c.out);
    }
    struct RatesCase {
        Variant in;
        double out;
        bool ok;
    } rates[] = {
        {Variant("abc"), 1, false}, {Variant(9.5), 6, false}, {Variant(0.5), 1, false}, {Variant(3.0), 3, true}};
    for (RatesCase& c : rates) {
        Variant cm = c.in;
        EXPECT_EQ(ValidateRatesHeight(cm), c.ok);
        EXPECT_DOUBLE_EQ(CDbl(cm), c.out);
    }
}

TEST(SchedulePanesTest, IntervalByPixelsPerDay) {
    const double start = DateSerial(2026, 1, 1);
    EXPECT_EQ(ChooseInterval(start, start + 120, 0, 480, 26).name, "week");
    EXPECT_EQ(ChooseInterval(start, start + 120, 0, 480, 30).name, "month");
    EXPECT_EQ(ChooseInterval(start, start + 365, 0, 400, 35).name, "year");
    EXPECT_EQ(ChooseInterval(start, start, 0, 480, 49).name, "day");  // no days: 50 pixels a day
    const double monday = DateSerial(2026, 2, 16);
    EXPECT_TRUE(IsPeriodStart(1, monday));
    EXPECT_FALSE(IsPeriodStart(1, monday + 1));
    EXPECT_TRUE(IsPeriodStart(0, monday + 1));
    EXPECT_TRUE(IsPeriodStart(3, DateSerial(2027, 1, 1)));
    EXPECT_FALSE(IsPeriodStart(3, DateSerial(2027, 2, 1)));
}

}  // namespace
}  // namespace terva

/*
 * Tests the building blocks of PredictionChart one at a time: the mapping between data and pixels,
 * the table of tip and drag records, and the primitives that draw lines, symbols, boxes, texts and
 * bands. The fixture gives the chart a recording picture and a fixed range; a test calls a
 * primitive and then reads the recorded calls, the pen or the newest record. Drawing and tips are
 * separate results, so a text may leave a tip without being printed.
 */
#include <gtest/gtest.h>

#include "draw/recording_device.h"
#include "draw/styles/plot_style_table.h"
#include "draw/styles/plot_styles.h"

#include "predict/chart_fakes.h"
#include "predict/predictions/prediction_chart.h"
#include "support/test_program.h"
#include <cmath>

namespace terva::test {
namespace {

// The fake with the old members' names, for the primitives' tests.
class NoChartData : public FakeChartData {
public:
    // References into extras, so filling upper or lower fills the rows the chart reads.
    std::vector<std::pair<double, double>>& upper = extras[0];
    std::vector<std::pair<double, double>>& lower = extras[1];
};

class OneStyle : public draw::IPlotStyleTable {
public:
    // Each style number is valid and gets the same pen; a test can change width between two calls
    // of ApplyStyle.
    bool IsValidStyle(int) const override { return true; }
    draw::Rgb Colour(int) const override { return 255; }
    float Width(int) const override { return width; }
    int DrawStyle(int) const override { return 2; }
    std::string Label(int) const override { return {}; }
    std::string AxisTitle(int) const override { return {}; }
    std::string ScaleMax(int) const override { return {}; }
    std::string ScaleMin(int) const override { return {}; }
    std::string RelativeMax(int) const override { return {}; }
    std::string RelativeMin(int) const override { return {}; }
    int Option(int, int) const override { return 0; }
    float width = 0.2f;
};

// 100 days over 400 pixels, amounts 0 to 200 over 200 pixels.
class ChartTest : public ProgramTest {
protected:
    ChartTest() {
        chart.SetPicture(&picture);
        chart.SetRanges(45000, 45100, 0, 200);
        chart.optionTicked = [this](int i) { return ticked[static_cast<std::size_t>(i)]; };
        // Drops whatever the set-up has logged, so that a test sees its own calls alone.
        picture.Recorder().ClearLog();
    }
    // Records count from 1, so the record at ObjectCount is the newest; there must be at least
    // one.
    const ChartObject& Last() const { return chart.Objects[static_cast<std::size_t>(chart.ObjectCount)]; }
    draw::RecordingSurface picture{"Pic_Predict", 400, 200};
    NoChartData data;
    PredictionChart chart{data};
    std::array<bool, 12> ticked{};
};

TEST_F(ChartTest, DataAndPixelsMapBothWays) {
    EXPECT_EQ(chart.XToPixel(45000), 0);
    // Four pixels a day and one pixel per unit of amount. Pixels run down from the top, so 200
    // lies at 0 and 50 at 150.
    EXPECT_EQ(chart.XToPixel(45050), 200);
    EXPECT_EQ(chart.YToPixel(200), 0);
    EXPECT_EQ(chart.YToPixel(50), 150);
    EXPECT_DOUBLE_EQ(chart.PixelToX(100), 45025);
    EXPECT_DOUBLE_EQ(chart.PixelToY(100), 100);
}

TEST_F(ChartTest, TheTableGrowsInStepsOfAHundredAndReusesRecords) {
    EXPECT_EQ(chart.UpperIndex(), 10);
    for (int i = 0; i < 10; ++i) chart.AddObject();
    EXPECT_EQ(chart.UpperIndex(), 10);
    chart.AddObject();
    // The eleventh record no longer fits, and the table grows to that number plus 100; the 112th
    // takes it to 212 in the same way. Clearing resets the count but keeps the table.
    EXPECT_EQ(chart.UpperIndex(), 111);
    while (chart.ObjectCount < 112) chart.AddObject();
    EXPECT_EQ(chart.UpperIndex(), 212);
    chart.ClearObjects();
    chart.l_AddInfoPoint("again", 1, 45000, 100, 0, 0, -99);
    EXPECT_EQ(chart.ObjectCount, 1);
    EXPECT_EQ(chart.UpperIndex(), 212);
    EXPECT_EQ(chart.Objects[1].Text, "again");
}

TEST_F(ChartTest, AFullTableRefusesTheNextRecordThroughTheErrorReport) {
    // Setting the count directly spares filling the whole table.
    chart.ObjectCount = PredictionChart::kMaxObjects;
    EXPECT_FALSE(chart.AddObject());
    EXPECT_EQ(chart.ObjectCount, PredictionChart::kMaxObjects);
    EXPECT_TRUE(program.Shown("FPredictions:AddObject"));
}

TEST_F(ChartTest, TipRegionsTakeTheirShapeFromTheirPixels) {
    struct Case {
        double x1, y1, x2, y2;
        int shape;
        std::int16_t expected;
    };
    // A shape of -99 asks for one worked out from the pixels. A second point of 0, 0 normally
    // means a single point, and a given ShapeBox is kept.
    const Case cases[] = {
        {45010, 100, 45020, 100, -99, ShapeHorizontal}, {45010, 100, 45010, 150, -99, ShapeVertical},
        {45010, 100, 45020, 150, -99, ShapeSloping},    {45010, 100, 0, 0, -99, ShapePoint},
        {45010, 0, 0, 0, -99, ShapeHorizontal},  // amount 0 meets the second point's y
        {45010, 100, 45020, 150, ShapeBox, ShapeBox},
    };
    for (const Case& c : cases) {
        chart.l_AddInfoPoint("tip", 1, c.x1, c.y1, c.x2, c.y2, c.shape);
        EXPECT_EQ(Last().Shape, c.expected) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
        EXPECT_EQ(Last().Doing, ChartJustCruising);
        EXPECT_EQ(Last().MousePointer, 14);
    }
}

TEST_F(ChartTest, ATextTipBreaksAtColonsAndIsKeptWhenTheTextIsHidden) {
    // Option 4 is not ticked, so nothing is printed but the tip is kept; -1 in its place means no
    // tip. Day 10 at four pixels a day is x 40.
    chart.PlotText("Next: ", "12 mm: 3 Jan ", 45010, 100, 2, 4);
    EXPECT_TRUE(picture.Recorder().Text().find("Print") == std::string::npos);
    ASSERT_EQ(chart.ObjectCount, 1);
    EXPECT_EQ(Last().Text, "Next\n12 mm\n3 Jan");
    EXPECT_DOUBLE_EQ(Last().X1, 40);
    EXPECT_DOUBLE_EQ(Last().Y1, 100);
    chart.PlotText("", "no tip", 45010, 100, 2, -1);
    EXPECT_EQ(chart.ObjectCount, 1);
}

TEST_F(ChartTest, ANegativePositionLeavesHalfAnXBesideThePoint) {
    // Left edge of the latest print, or -1 if the last call was something else; stoi stops after
    // the leading number.
    const auto printedLeft = [this] {
        const auto& calls = picture.Recorder().Calls();
        return calls.empty() || calls.back().op != "Print" ? -1 : std::stoi(calls.back().args);
    };
    const double halfX = picture.Dev().TextWidth("X") / 2;
    // With a smaller gap, rounding could hide the difference between positions 2 and -2.
    ASSERT_GT(halfX, 1);
    chart.PlotText("", "A", 45010, 100, 2, -1);
    EXPECT_EQ(printedLeft(), 40);
    chart.PlotText("", "A", 45010, 100, -2, -1);
    EXPECT_EQ(printedLeft(), static_cast<int>(std::lround(40 + halfX)));
    // Left of the point: its right edge there.
    const double width = picture.Dev().TextWidth("A");
    chart.PlotText("", "A", 45010, 100, 6, -1);
    EXPECT_EQ(printedLeft(), static_cast<int>(std::lround(40 - width)));
}

TEST_F(ChartTest, AStyleThinnerThanAPixelDrawsOnePixelWide) {
    OneStyle styles;
    chart.SetStyles(&styles);
    chart.ApplyStyle(20);
    EXPECT_EQ(picture.Dev().DrawWidth(), 1);
    EXPECT_EQ(picture.Dev().ForeColor(), 255);
    EXPECT_EQ(picture.Dev().DrawStyle(), 2);
    // Width 3 comes to 4 pixels on this picture, so style widths are scaled and not taken as
    // pixels.
    styles.width = 3;
    chart.ApplyStyle(20);
    EXPECT_EQ(picture.Dev().DrawWidth(), 4);
}

TEST_F(ChartTest, PrimitivesPutThePicturesPenBack) {
    draw::Device& dc = picture.Dev();
    // Width, style and colour all differ from those drawn with below, so a pen left behind would
    // show.
    dc.SetDrawWidth(3);
    dc.SetDrawStyle(1);
    dc.SetForeColor(77);
    chart.PlotLine("line", 45000, 0, 45100, 200, 255, 5, 0);
    chart.PlotSymbol("dot", 45010, 100, 255, 2);
    chart.PlotBox("box", 45010, 100, 45020, 150, 0, 255, 2, 0);
    EXPECT_EQ(dc.DrawWidth(), 3);
    EXPECT_EQ(dc.DrawStyle(), 1);
    EXPECT_EQ(dc.ForeColor(), 77);
    EXPECT_EQ(chart.ObjectCount, 3);
    EXPECT_EQ(chart.Objects[2].Size, 2);
    EXPECT_EQ(chart.Objects[3].Shape, ShapeBox);
}

TEST_F(ChartTest, DragObjectsOnlyInDragModeWithAHitSizeAndOrderedBounds) {
    chart.CurrentDate = 45030;
    for (std::int16_t mode : {0, 1}) {
        chart.AllowEdit = mode;
        chart.AddDragObject("date", ChartChangeDate, 45040, 0, 45040, 200);
        EXPECT_EQ(chart.ObjectCount, 0) << mode;
    }
    chart.AllowEdit = 2;
    chart.AddDragObject("date", ChartChangeDate, 45040, 0, 45040, 200);
    EXPECT_EQ(Last().Shape, ShapeDateDrag);
    EXPECT_EQ(Last().MousePointer, 9);
    EXPECT_GT(Last().Size, 0);
    // Bounds are dates for a date drag and amounts for a drip drag. 45029 is the day before
    // CurrentDate.
    EXPECT_DOUBLE_EQ(Last().LowerBound, 45029);
    EXPECT_DOUBLE_EQ(Last().UpperBound, 45044);
    chart.AddDragObject("drip", ChartChangeDripAmount, 45040, 20, 45045, 30);
    EXPECT_EQ(Last().Shape, ShapeDripDrag);
    EXPECT_EQ(Last().MousePointer, 7);
    EXPECT_DOUBLE_EQ(Last().LowerBound, 30);
    EXPECT_DOUBLE_EQ(Last().UpperBound, 80);
}

TEST_F(ChartTest, ShadingOnlyWhenItsBoxIsTicked) {
    data.upper = {{45000, 150}, {45100, 150}};
    chart.PlotShading();
    EXPECT_EQ(picture.Recorder().Calls().size(), 0u);
    ticked[8] = true;
    // The binding outlives this chart, so it is swapped for the plot and another one is bound
    // before the checks.
    draw::BindPlotStyleTable([]() -> draw::IPlotStyleTable* { return &PlotStyles(); });
    PlotStyles().Style(2).SetOption(18, 1);
    chart.Full = 150;
    chart.Refill = 80;
    chart.PlotShading();
    draw::BindPlotStyleTable([]() -> draw::IPlotStyleTable* { return LoadedPlotStyles(); });
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_GT(picture.Recorder().Calls().size(), 0u);
    EXPECT_EQ(chart.ObjectCount, 0);
}

TEST_F(ChartTest, SoilBandsJoinTheLowerRowsPointsPerBand) {
    data.lower = {{45000, 100}, {45050, 90}, {45100, 80}};
    chart.PlotKSoilBands();
    // Per band: two joining lines and three points, each with its tip.
    EXPECT_EQ(chart.ObjectCount, 10);
    EXPECT_EQ(chart.Objects[1].Text, "band 1");
    EXPECT_EQ(chart.Objects[10].Text, "band 2");
    data.kSoil = false;
    chart.ClearObjects();
    chart.PlotKSoilBands();
    EXPECT_EQ(chart.ObjectCount, 0);
}

TEST_F(ChartTest, PredictionsHaveTheirStyles) {
    // Predictions 0 to 3 have a style; 4 lies past them and gets 0.
    const int expected[] = {20, 21, 22, 74, 0};
    for (int p = 0; p < 5; ++p) EXPECT_EQ(PredictionChart::PredictionStyleNumber(p), expected[p]) << p;
}

}  // namespace
}  // namespace terva::test

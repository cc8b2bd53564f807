// Extra rows of the store drawn on the time graph.
#include "graph_fixture.h"
#include "readings/extra/readings_extra.h"

namespace terva {
namespace {

using test::Occurrences;

class ExtraLinesTest : public test::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        FiveReadings();
        AllRowsStyle(22);
        PlotStyle& style = PlotStyles().Style(30);
        style.StartLabel = 1;
        style.Legend = 1;
        style.Label = "Style label";
        Bind();
        Graph().SetCurrentGraphIndex(1);
        ASSERT_TRUE(store.PlotGraph());
        picture.Recorder().ClearLog();
    }
    CReadingsExtra& Extras() { return dynamic_cast<CReadingsExtra&>(*store.Extra()); }
};

TEST_F(ExtraLinesTest, AConstantRowRunsAcrossTheGraphLabelledByItsFormula) {
    const int row = Extras().AddRow("150", "");
    ASSERT_GE(row, 6);
    const std::int16_t legends = Graph().Graph(1).LegendCount;
    Graph().UseAndSetYStyle(30);
    Graph().PlotExtraLine(static_cast<std::int16_t>(row));
    const std::string log = Log();
    // From the left edge of the plot area to the right one (660 to 1140).
    EXPECT_NE(log.find("MoveTo 660,"), std::string::npos) << log;
    EXPECT_NE(log.find("LineTo 1140,"), std::string::npos) << log;
    EXPECT_EQ(Occurrences(log, "\"150\""), 2) << log;  // start label and legend
    EXPECT_EQ(Occurrences(log, "Style label"), 0) << log;
    EXPECT_EQ(Graph().Graph(1).LegendCount, legends + 1);
    EXPECT_FALSE(Graph().C().ClipStatus());
}

TEST_F(ExtraLinesTest, ARowWithoutPointsAddsNoLegendAndLeavesTheClip) {
    const int row = Extras().AddRow("", "");
    const std::int16_t legends = Graph().Graph(1).LegendCount;
    Graph().UseAndSetYStyle(30);
    Graph().C().DoClipping2(3, "test");
    Graph().PlotExtraLine(static_cast<std::int16_t>(row));
    EXPECT_TRUE(Graph().C().ClipStatus());
    Graph().C().DoClipping2(0, "test");
    EXPECT_EQ(Graph().Graph(1).LegendCount, legends);
    EXPECT_EQ(Occurrences(Log(), "LineTo"), 0) << Log();
}

TEST_F(ExtraLinesTest, OnlyAnOwnAxisOrAnotherStylesAxisMakesAnExtraAxis) {
    PlotStyle& other = PlotStyles().Style(31);
    other.ScaleMax = "500";
    other.ScaleMin = "0";
    store.GraphField(store.RowNumber("R1")).SetStyleNumber(Variant(30));
    auto axesWith = [&](std::int16_t whichAxis) {
        PlotStyle& style = PlotStyles().Style(30);
        style.WhichAxis = whichAxis;
        style.AxisID = 31;
        style.ScaleMax = "40";
        style.ScaleMin = "0";
        EXPECT_TRUE(store.PlotGraph());
        return Graph().Graph(1).Axes->Count();
    };
    const std::int16_t plain = axesWith(0);
    for (std::int16_t which : {2, 3}) EXPECT_EQ(axesWith(which), plain) << which;
    for (std::int16_t which : {1, 4}) EXPECT_EQ(axesWith(which), plain + 1) << which;
}

}  // namespace
}  // namespace terva

// Extra rows of the store drawn on the time graph.
#include <functional>

#include "graph_fixture.h"
#include "readings/extra/extra_fixture.h"
#include "readings/extra/readings_extra.h"

namespace terva {
namespace {

using test::Occurrences;

class ExtraLinesTest : public test::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        keptForecast = ExtraHooks().forecast;
        ExtraHooks().forecast = [this]() -> IExtraForecast* { return &forecast; };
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
    void TearDown() override {
        ExtraHooks().forecast = keptForecast;
        GraphTest::TearDown();
    }
    CReadingsExtra& Extras() { return dynamic_cast<CReadingsExtra&>(*store.Extra()); }

    // A row of these (date, value) points, drawn in style 32 with its
    // options set so; the log and hot spots hold only that row.
    void PlotPoints(std::vector<std::pair<double, double>> points, const std::function<void(PlotStyle&)>& options) {
        forecast.points = std::move(points);
        Extras().Clear();
        const int row = Extras().AddRow("ET1", "");
        ASSERT_GE(row, 6);
        PlotStyle& style = PlotStyles().Style(32);
        style = PlotStyles().Style(33);
        options(style);
        Graph().UseAndSetYStyle(32);
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
        Graph().PlotExtraLine(static_cast<std::int16_t>(row));
    }

    std::string Point(double x, double y) {
        return std::to_string(Graph().C().DeviceX(x)) + "," + std::to_string(Graph().C().DeviceY(y));
    }

    test::FakeForecast forecast;
    std::function<IExtraForecast*()> keptForecast;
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

// Zero points are left out and not joined; the next segment starts from the
// skipped point. Each drawn point has its hot spot.
TEST_F(ExtraLinesTest, ZeroPointsAreSkippedButTheNextSegmentStartsThere) {
    PlotPoints({{45000, 100}, {45001, 0}, {45002, 120}, {45003, 130}}, [](PlotStyle& s) { s.SkipZero = 1; });
    const std::string log = Log();
    EXPECT_EQ(log.find("LineTo " + Point(45001, 0)), std::string::npos) << log;
    EXPECT_NE(log.find("MoveTo " + Point(45001, 0) + "\nLineTo " + Point(45002, 120)), std::string::npos) << log;
    EXPECT_NE(log.find("MoveTo " + Point(45002, 120) + "\nLineTo " + Point(45003, 130)), std::string::npos) << log;
    ASSERT_EQ(hotSpots.points.size(), 3u);
    const double drawn[] = {45000, 45002, 45003};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(hotSpots.points[i].x, Graph().C().DeviceX(drawn[i])) << i;
}

// The first point past the right edge ends the row: its segment is drawn,
// it has no hot spot, and the plain label (an added row's formula) stands on
// the edge at the height the line has there.
TEST_F(ExtraLinesTest, TheEndLabelOfARowRunningOffTheGraphSitsOnTheRightEdge) {
    PlotPoints({{45004, 100}, {45008, 200}, {45009, 220}}, [](PlotStyle& s) { s.ValueOnLast = 1; });
    const std::string log = Log();
    EXPECT_NE(log.find("MoveTo " + Point(45004, 100) + "\nLineTo " + Point(45008, 200)), std::string::npos) << log;
    EXPECT_EQ(log.find("LineTo " + Point(45009, 220)), std::string::npos) << log;
    EXPECT_EQ(hotSpots.points.size(), 1u);
    const std::string drawn = log.substr(log.find("TextOut "));
    picture.Recorder().ClearLog();
    // Drawn alone, not kept apart from the row's own.
    Graph().C().ForgetGraphLabels();
    Graph().C().DoClipping2(3, "test");
    Graph().C().LabelXYInGraph("ET1", 45006, 150, -6, 100, 0, false);
    Graph().C().DoClipping2(0, "test");
    const std::string expected = Log().substr(Log().find("TextOut "));
    EXPECT_EQ(drawn.substr(0, drawn.find('\n')), expected.substr(0, expected.find('\n')));
}

// Data labels and symbols: every point of a short row, every tenth of a
// row of 20 or more, every point again when drawn as bars.
TEST_F(ExtraLinesTest, DataLabelsOnEveryTenthPointOfALongRow) {
    const struct {
        int points;
        std::int16_t plotAs;
        int labels;
    } cases[] = {{19, 0, 19}, {20, 0, 2}, {25, 0, 2}, {20, 1, 20}};
    for (const auto& c : cases) {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < c.points; ++i) points.emplace_back(45000 + i * 0.25, 100 + i);
        PlotPoints(points, [&](PlotStyle& s) {
            s.DataLabels = 1;
            s.PlotAs = c.plotAs;
        });
        EXPECT_EQ(Occurrences(Log(), "TextOut"), c.labels) << c.points << " points, plot as " << c.plotAs;
    }
}

// A value label above a point at the graph's top, or below one at its foot,
// stays inside the graph's height where it is read.
TEST_F(ExtraLinesTest, DataLabelsAtTheTopOrFootStayInsideTheGraph) {
    const std::int32_t top = Graph().C().GraphLeftD(2), foot = Graph().C().GraphRightD(2);
    const std::int32_t h = Graph().C().TextHeightD();
    PlotPoints({{45000, 100}, {45001, 300}, {45002, 0}}, [](PlotStyle& s) { s.DataLabels = 1; });
    int labels = 0;
    for (const draw::DeviceCall& call : picture.Recorder().Calls()) {
        if (call.op != "TextOut") continue;
        ++labels;
        const int y = std::stoi(call.args.substr(call.args.find(',') + 1));
        EXPECT_GE(y, top) << call.args;
        EXPECT_LE(y + h, foot) << call.args;
    }
    EXPECT_EQ(labels, 3) << Log();
}

}  // namespace
}  // namespace terva

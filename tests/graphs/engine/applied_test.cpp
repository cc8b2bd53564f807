// Irrigation and rain that reached the site, as bars and drip blocks on the
// time graph.
#include <algorithm>

#include "base/vb/vb_format.h"
#include "graph_fixture.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"

namespace terva {
namespace {

using test::Occurrences;

class AppliedTest : public test::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        for (int n = 1; n <= 4; ++n) Option(n, 1);
        for (int style : {10, 11, 12, 13, 77, 78}) PlotStyles().Style(style).Legend = 1;
    }

    // Readings of these types on days 45000, 45001, ...; the gain columns
    // hold effective 20 (R1) and delivered 30 (R3), or the amounts given.
    void Columns(const std::vector<int>& types, int effective = 20, int delivered = 30) {
        AddReadings(types);
        Exec("UPDATE R10 SET R1 = " + std::to_string(effective) + ", R3 = " + std::to_string(delivered) +
             " WHERE TYPE IN (2, 3)");
        Load();
        AllRowsStyle(22);
        Bind();
        Graph().SetCurrentGraphIndex(1);
        ASSERT_TRUE(store.PlotGraph());
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
    }

    std::vector<std::string> Headings() {
        std::vector<std::string> found;
        for (const auto& h : hotSpots.points) found.push_back(h.text.substr(0, h.text.find('\r')));
        return found;
    }

    CCanvas& C() { return Graph().C(); }
};

TEST_F(AppliedTest, IrrigationBeforeRainAndDeliveredBeforeEffective) {
    Columns({1, 2, 1, 3, 2});
    const std::int16_t legends = Graph().Graph(1).LegendCount;
    Graph().PlotAllApplied();
    const std::vector<std::string> expected = {"Irrigation",           "Irrigation", "Effective Irrigation",
                                               "Effective Irrigation", "Rain",       "Effective rain"};
    EXPECT_EQ(Headings(), expected);
    EXPECT_EQ(Graph().Graph(1).LegendCount, legends + 4);
    // Each bar names its own amount and its own column's date, data labels
    // or not.
    EXPECT_NE(hotSpots.points[0].text.find("\r\n30"), std::string::npos) << hotSpots.points[0].text;
    EXPECT_NE(hotSpots.points[2].text.find("\r\n20"), std::string::npos) << hotSpots.points[2].text;
    EXPECT_NE(hotSpots.points[0].text.find(Format(45001.0, "ddd, d mmm yyyy")), std::string::npos);
    EXPECT_NE(hotSpots.points[1].text.find(Format(45004.0, "ddd, d mmm yyyy")), std::string::npos);
    EXPECT_FALSE(C().ClipStatus());
}

// The amount over a bar that reaches the graph's top stays inside the
// graph's height, where it is read, not over the title above it.
TEST_F(AppliedTest, AnAmountOverABarAtTheTopStaysInsideTheGraph) {
    for (int style : {10, 11, 12, 13}) PlotStyles().Style(style).DataLabels = 1;
    Columns({1, 2, 1, 3, 2}, 300, 300);
    Graph().PlotAllApplied();
    const std::int32_t top = std::min(C().GraphLeftD(2), C().GraphRightD(2));
    int labels = 0;
    for (const draw::DeviceCall& call : picture.Recorder().Calls()) {
        if (call.op != "TextOut") continue;
        ++labels;
        EXPECT_GE(std::stoi(call.args.substr(call.args.find(',') + 1)), top) << call.args;
    }
    EXPECT_GT(labels, 0) << Log();
}

TEST_F(AppliedTest, ASeriesSwitchedOffDrawsNothingAndHasNoLegend) {
    Columns({1, 2, 3});
    const struct {
        int option;
        const char* heading;
    } cases[] = {{1, "Effective rain"}, {2, "Rain"}, {3, "Effective Irrigation"}, {4, "Irrigation"}};
    for (const auto& on : cases) {
        for (int n = 1; n <= 4; ++n) Option(n, n == on.option ? 1 : 0);
        hotSpots.points.clear();
        const std::int16_t legends = Graph().Graph(1).LegendCount;
        Graph().PlotAllApplied();
        EXPECT_EQ(Headings(), std::vector<std::string>{on.heading}) << on.option;
        EXPECT_EQ(Graph().Graph(1).LegendCount, legends + 1) << on.option;
    }
}

TEST_F(AppliedTest, ASeriesWithoutGainsKeepsItsLegendEntry) {
    Columns({1, 1, 1});
    const std::int16_t legends = Graph().Graph(1).LegendCount;
    Graph().PlotAllApplied();
    EXPECT_TRUE(hotSpots.points.empty());
    EXPECT_EQ(Graph().Graph(1).LegendCount, legends + 4);
}

TEST_F(AppliedTest, ANegativeGainStandsOnZeroAsItsSize) {
    AddReadings({1, 2});
    Exec("UPDATE R10 SET R3 = -40 WHERE TYPE = 2");
    Load();
    Bind();
    Graph().SetCurrentGraphIndex(1);
    ASSERT_TRUE(store.PlotGraph());
    for (int n = 1; n <= 3; ++n) Option(n, 0);
    hotSpots.points.clear();
    Graph().PlotAllApplied();
    ASSERT_EQ(hotSpots.points.size(), 1u);
    EXPECT_EQ(hotSpots.points[0].x, C().DeviceX(45001));
    EXPECT_EQ(hotSpots.points[0].y, C().DeviceY(40));
    EXPECT_EQ(hotSpots.points[0].y2, C().DeviceY(0));
}

TEST_F(AppliedTest, DaysSinceThePreviousBarAndAColumnWithoutDate) {
    PlotStyles().Style(13).PlotDeltaTime = 1;
    for (int n = 1; n <= 3; ++n) Option(n, 0);
    // Irrigations on days 45001, 45003 and 45004.
    Columns({1, 2, 1, 2, 2});
    Graph().PlotAllApplied();
    EXPECT_EQ(Occurrences(Log(), "\"2 days\""), 1) << Log();
    EXPECT_EQ(Occurrences(Log(), "\"1 days\""), 1) << Log();
    // Without the middle one's date: nothing for it, and no count after it.
    picture.Recorder().ClearLog();
    hotSpots.points.clear();
    store.SetCell(store.RowNumber("DATE"), 4, Variant::Null());
    Graph().PlotAllApplied();
    EXPECT_EQ(hotSpots.points.size(), 2u);
    EXPECT_EQ(Occurrences(Log(), " days\""), 0) << Log();
}

TEST_F(AppliedTest, DripSiteIrrigationAsBlocksOrBars) {
    sites.Set(10, "MethodID", "2");
    for (int n = 1; n <= 3; ++n) Option(n, 0);
    // Drip gains of 14 on day 45001 and of 21 on day 45004.
    Columns({1, 2, 1, 1, 2});
    Exec("UPDATE R10 SET R3 = 14 WHERE DATE = 45001");
    Exec("UPDATE R10 SET R3 = 21 WHERE DATE = 45004");
    ASSERT_TRUE(store.LoadReadingsData(0));
    PlotStyle& drip = PlotStyles().Style(78);
    drip.PlotAs = 2;
    Graph().PlotAllApplied();
    ASSERT_EQ(hotSpots.points.size(), 2u);
    const test::HotSpot& first = hotSpots.points[0];
    const test::HotSpot& second = hotSpots.points[1];
    // The first block a week up to its gain, the next from the previous gain.
    EXPECT_EQ(first.text.substr(0, first.text.find('\r')), "Drip");
    EXPECT_NE(first.text.find("\r\n14.0 site mm\r\n"), std::string::npos) << first.text;
    EXPECT_EQ(first.kind, 5);
    EXPECT_EQ(first.x, C().DeviceX(44994));
    EXPECT_EQ(first.x2, C().DeviceX(45001));
    EXPECT_EQ(first.y, C().DeviceY(2));
    EXPECT_EQ(second.x, C().DeviceX(45001));
    EXPECT_EQ(second.x2, C().DeviceX(45004));
    EXPECT_EQ(second.y, C().DeviceY(7));
    // Two blocks; the key's entry stands on a box of its own, drawn with no pen.
    EXPECT_EQ(Occurrences(Log(), "Rectangle") - Occurrences(Log(), "pen=null"), 2) << Log();
    // The same style drawing bars heads them as any site's irrigation.
    drip.PlotAs = 0;
    hotSpots.points.clear();
    Graph().PlotAllApplied();
    EXPECT_EQ(Headings(), (std::vector<std::string>{"Irrigation", "Irrigation"}));
}

// A drip block of the readings stands on the axis in the user's units, and
// its label and the site's text say the amount once converted: in inches the
// 14 mm gain read 0.02 and the site was handed 0.55 as millimetres.
TEST_F(AppliedTest, ADripBlockSaysItsAmountInTheUsersUnits) {
    const struct {
        const char* amounts;
        double factor;
        const char* label;
    } cases[] = {{"mm,0,1", 1.0, "\"14\""}, {"in,2,25.4", 25.4, "\"0.55\""}};
    sites.Set(10, "MethodID", "2");
    for (int n = 1; n <= 3; ++n) Option(n, 0);
    Columns({1, 2, 1, 1});
    Exec("UPDATE R10 SET R3 = 14 WHERE DATE = 45001");
    ASSERT_TRUE(store.LoadReadingsData(0));
    PlotStyle& drip = PlotStyles().Style(78);
    drip.PlotAs = 2;
    drip.DataLabels = 1;
    for (const auto& c : cases) {
        SaveLocalSetting("UNITS", "AMT", c.amounts);
        InitialiseUnits();
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
        Graph().PlotAllApplied();
        ASSERT_EQ(hotSpots.points.size(), 1u) << c.factor;
        const test::HotSpot& block = hotSpots.points[0];
        EXPECT_NE(block.text.find("\r\n14.0 site mm\r\n"), std::string::npos) << c.factor << block.text;
        // 14 mm over the week before it.
        EXPECT_EQ(block.y, C().DeviceY(2 / c.factor)) << c.factor;
        const auto& calls = picture.Recorder().Calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [&](const draw::DeviceCall& call) {
                                    return call.op == "TextOut" && call.args.find(c.label) != std::string::npos;
                                }))
            << c.factor << "\n"
            << Log();
    }
}

TEST_F(AppliedTest, NudgeMovesByTheDrawWidth) {
    Columns({1, 2});
    C().SetDrawWidth(4);
    const double t = C().TickProblem(4, 1);
    ASSERT_GT(t, 0);
    const double x = 45002;
    const struct {
        std::int16_t nudge;
        double expected;
    } cases[] = {{0, x}, {1, x - t}, {2, x - t / 2}, {3, x + t / 2}, {4, x + t}, {5, x}};
    for (const auto& c : cases) {
        PlotStyles().Style(40).Nudge = c.nudge;
        EXPECT_DOUBLE_EQ(Graph().NudgeX(x, 40), c.expected) << c.nudge;
    }
}

// A device that fails part way: one report, the row's formats and the clip
// back, and the next plot draws as a clean one.
TEST_F(AppliedTest, AFailureMidSeriesLeavesNothingBehind) {
    Columns({1, 2, 1, 3, 2});
    // The series shows units where the row does not.
    for (int style : {10, 11, 12, 13}) PlotStyles().Style(style).ShowUnits = 1;
    const int row = store.RowNumber("R3");
    const std::string format = store.GraphField(row).gFormat().ToText();
    const std::int16_t units = store.GraphField(row).Units();
    // Each run from the legend's start, as a whole plot does.
    auto plot = [&] {
        picture.Recorder().ClearLog();
        Graph().InitialiseLegend();
        Graph().PlotAllApplied();
        return Log();
    };
    plot();
    const std::string clean = plot();
    // Under a bar, and in the series itself once its row is changed.
    for (const char* op : {"LineTo", "SetClipRect"}) {
        const std::size_t traced = program.Trace().lines.size();
        picture.Recorder().FailOn(op, VbError(5, "refused"));
        plot();
        EXPECT_EQ(ErrorLines(traced), 1u) << op;
        EXPECT_FALSE(C().ClipStatus()) << op;
        EXPECT_EQ(store.GraphField(row).gFormat().ToText(), format) << op;
        EXPECT_EQ(store.GraphField(row).Units(), units) << op;
        EXPECT_EQ(plot(), clean) << op;
    }
}

}  // namespace
}  // namespace terva

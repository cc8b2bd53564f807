// A prediction of the store drawn on the time graph: the predicted RZ1 line,
// the irrigation and drip blocks under it and the predicted limit lines.
#include <algorithm>

#include "base/vb/vb_format.h"
#include "graph_fixture.h"
#include "predict/predict.h"
#include "runtime/units/units.h"

namespace terva {
namespace {

using test::Occurrences;

// A gain of the prediction: its kind, dates, amount and limits, and the
// days and RZ1 amounts of its steps.
struct Gain {
    int type;
    double start, end, amount;
    std::vector<std::pair<double, double>> steps;
    double lower = 150, upper = 250;
};

class PredictionPlotTest : public test::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        FiveReadings();
        AllRowsStyle(22);
        Bind();
        Graph().SetCurrentGraphIndex(1);
        ASSERT_TRUE(store.PlotGraph());
        Option(2, 1);
        Option(4, 1);
        Option(11, 1);
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
    }

    CPredict& P() { return dynamic_cast<CPredict&>(*store.Predict()); }

    // Prediction 3 made of these gains, the first the starting state.
    void Predict(const std::vector<Gain>& gains, bool ok = true) {
        PredictRecord& record = P().MutableRecord(3);
        record.OK = ok;
        record.Gains.assign(gains.size() + 2, PredictGain());
        record.LastGain = static_cast<int>(gains.size()) - 1;
        record.PlotGainCount = record.LastGain;
        for (std::size_t i = 0; i < gains.size(); ++i) {
            PredictGain& g = record.Gains[i];
            g.GainType = gains[i].type;
            g.ScheduleDate = gains[i].start;
            g.EndDate = gains[i].end;
            g.PredictDate = gains[i].end;
            g.DeliverAmount = g.EffectiveAmount = gains[i].amount;
            g.LowerLimit = gains[i].lower;
            g.UpperLimit = gains[i].upper;
            g.TargetAmount = 240;
            g.Steps.Renew(gains[i].steps.size() + 1);
            g.LastStep = static_cast<int>(gains[i].steps.size()) - 1;
            for (std::size_t s = 0; s < gains[i].steps.size(); ++s) {
                g.Steps[s].Date = gains[i].steps[s].first;
                g.Steps[s].Amount = gains[i].steps[s].second;
            }
        }
        // Asking whether to plot it gives the prediction its line style.
        if (ok) {
            ASSERT_TRUE(P().PlotPredict(3));
        }
    }

    // Start, an irrigation on day 45002, another ending past the graph
    // (day 45007), and the season's end.
    void TwoIrrigations(double firstEnd = 45002.5) {
        Predict({{1, 45000, 45000, 0, {{45000, 200}, {45001, 190}, {45002, 180}}, 150, 250},
                 {2, 45002, firstEnd, 50, {{firstEnd, 230}, {45003.5, 220}, {45004.5, 210}}, 160, 260},
                 {2, 45004.5, 45007, 40, {{45007, 250}, {45008, 240}}, 170, 270},
                 {15, 45008, 45008, 0, {{45008, 240}}}});
    }

    std::string Point(double x, double y) {
        return std::to_string(Graph().C().DeviceX(x)) + "," + std::to_string(Graph().C().DeviceY(y));
    }

    // Whether a block was drawn with its top at this amount.
    bool DrewBlockWithTop(double y) {
        const std::string top = "," + std::to_string(Graph().C().DeviceY(y)) + "-";
        const auto& calls = picture.Recorder().Calls();
        return std::any_of(calls.begin(), calls.end(), [&](const draw::DeviceCall& call) {
            return call.op == "Rectangle" && call.args.find(top) != std::string::npos;
        });
    }
};

TEST_F(PredictionPlotTest, APredictionNotOkDrawsNothingAndClosesItsTrace) {
    TwoIrrigations();
    P().MutableRecord(3).OK = false;
    // Its closing trace line is read below; the quiet run keeps none.
    program.TraceEverything();
    Graph().PlotPrediction(3);
    EXPECT_EQ(Occurrences(Log(), "LineTo"), 0) << Log();
    EXPECT_EQ(Occurrences(Log(), "Rectangle"), 0) << Log();
    EXPECT_TRUE(hotSpots.points.empty());
    EXPECT_TRUE(program.Traced("CVQGraph", "/PlotPrediction():predict=3"));
    EXPECT_EQ(P().WhichPrediction(), 3);
    EXPECT_FALSE(Graph().C().ClipStatus());
}

TEST_F(PredictionPlotTest, WithoutLineOrSymbolEachStepKeepsAHotSpotAtItsStart) {
    TwoIrrigations();
    Graph().PlotPrediction(3);
    std::vector<test::HotSpot> steps;
    for (const auto& h : hotSpots.points)
        if (h.text.find(" on ") != std::string::npos && h.text.rfind("Lower", 0) != 0) steps.push_back(h);
    // Two steps of the start, two of the first irrigation, one of the second.
    ASSERT_EQ(steps.size(), 5u);
    const std::vector<std::pair<double, double>> starts = {
        {45000, 200}, {45001, 190}, {45002.5, 230}, {45003.5, 220}, {45007, 250}};
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(steps[i].x, Graph().C().DeviceX(starts[i].first)) << i;
        EXPECT_EQ(steps[i].y, Graph().C().DeviceY(starts[i].second)) << i;
    }
}

// The prediction's millimetres stand on the graph in the user's units, as
// the readings' lines do: in inches the line, the irrigation block and the
// limit line sit 25.4 times lower, where they stood at the millimetres
// (200 mm drawn at 200 in, far above the readings at 7.87 in).
TEST_F(PredictionPlotTest, TheLineBlocksAndLimitsStandInTheUsersUnits) {
    PlotStyle& lower = PlotStyles().Style(65);
    lower.PlotLines = 1;
    PlotStyles().Style(74).PlotLower = 1;
    for (const double factor : {1.0, 25.4}) {
        SetUnitFactor(FormatCodeAmount, factor);
        TwoIrrigations(45003);
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
        Graph().PlotPrediction(3);
        const std::string log = Log();
        std::vector<test::HotSpot> steps;
        for (const auto& h : hotSpots.points)
            if (h.text.find(" on ") != std::string::npos && h.text.rfind("Lower", 0) != 0) steps.push_back(h);
        ASSERT_FALSE(steps.empty()) << factor;
        EXPECT_EQ(steps[0].y, Graph().C().DeviceY(200 / factor)) << factor;
        // The block of the 50 mm irrigation from its foot, and the lower limit
        // from 160 to 170 mm.
        EXPECT_TRUE(DrewBlockWithTop(50 / factor)) << factor << "\n" << log;
        EXPECT_NE(log.find("MoveTo " + Point(45003, 160 / factor) + "\nLineTo " + Point(45004.5, 170 / factor)),
                  std::string::npos)
            << factor << "\n"
            << log;
    }
}

TEST_F(PredictionPlotTest, IrrigationBlocksNarrowOrWideAndSwitchedOff) {
    const struct {
        const char* what;
        double firstEnd;
        int option;
        int rectangles;
    } cases[] = {{"wide", 45003, 1, 2}, {"narrow", 45002.00001, 1, 1}, {"off", 45003, 0, 0}};
    for (const auto& c : cases) {
        TwoIrrigations(c.firstEnd);
        Option(4, c.option);
        picture.Recorder().ClearLog();
        Graph().PlotPrediction(3);
        const std::string log = Log();
        EXPECT_EQ(Occurrences(log, "Rectangle"), c.rectangles) << c.what << "\n" << log;
        if (std::string(c.what) == "narrow") {
            // A line up the middle of the period, from 0 to the amount.
            const double middle = (45002 + c.firstEnd) / 2;
            EXPECT_NE(log.find("MoveTo " + Point(middle, 0) + "\nLineTo " + Point(middle, 50)), std::string::npos)
                << log;
        }
    }
}

TEST_F(PredictionPlotTest, TheLimitLineStopsAtTheFirstIrrigationEndingOffTheGraph) {
    PlotStyles().Style(74).PlotLower = 1;
    PlotStyle& lower = PlotStyles().Style(65);
    lower.PlotLines = 1;
    lower.DataLabels = 1;
    // A third irrigation after the one that ends off the graph.
    Predict({{1, 45000, 45000, 0, {{45000, 200}, {45001, 190}}, 150, 250},
             {2, 45002, 45002.5, 50, {{45002.5, 230}, {45003.5, 220}}, 160, 260},
             {2, 45004.5, 45007, 40, {{45007, 250}, {45008, 240}}, 170, 270},
             {2, 45008, 45008.5, 40, {{45008.5, 250}}, 180, 280},
             {15, 45009, 45009, 0, {{45009, 240}}}});
    Graph().PlotPrediction(3);
    const std::string log = Log();
    EXPECT_EQ(hotSpots.Starting("Lower limit:").size(), 1u);
    // The segment to the irrigation off the graph is drawn; none after it.
    EXPECT_NE(log.find("MoveTo " + Point(45002.5, 160) + "\nLineTo " + Point(45004.5, 170)), std::string::npos) << log;
    EXPECT_EQ(log.find("LineTo " + Point(45008, 180)), std::string::npos) << log;
}

TEST_F(PredictionPlotTest, DripTargetsOnlyWithDripBlocks) {
    P().Drip = true;
    for (std::int16_t plotAs : {2, 0}) {
        PlotStyles().Style(84).PlotAs = plotAs;
        Predict({{1, 45000, 45000, 0, {{45000, 200}, {45001, 190}}},
                 {4, 45001, 45002, 14, {{45002, 220}, {45003, 210}}},
                 {4, 45003, 45004, 14, {{45004, 230}}},
                 {15, 45005, 45005, 0, {{45005, 240}}}});
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
        Graph().PlotPrediction(3);
        const std::string log = Log();
        // The cross's arms end two pixels right of each target.
        const int crosses = Occurrences(log, "LineTo " + std::to_string(Graph().C().DeviceX(45002) + 2) + "," +
                                                 std::to_string(Graph().C().DeviceY(240))) +
                            Occurrences(log, "LineTo " + std::to_string(Graph().C().DeviceX(45004) + 2) + "," +
                                                 std::to_string(Graph().C().DeviceY(240)));
        EXPECT_EQ(crosses, plotAs == 2 ? 2 : 0) << plotAs << "\n" << log;
        EXPECT_EQ(hotSpots.Starting("Predicted drip").size(), plotAs == 2 ? 2u : 0u) << plotAs;
    }
}

// A drip prediction's blocks and its maximum rate line stand in the user's
// units too: in inches a 14 mm day and a 10 mm/day limit sit 25.4 times
// lower, where they stood at the millimetres on the inch axis.
TEST_F(PredictionPlotTest, DripBlocksAndTheMaximumRateStandInTheUsersUnits) {
    P().Drip = true;
    P().PlotMaxApplicationRate = true;
    P().fd_MaxApplicationRate = 10;
    PlotStyles().Style(84).PlotAs = 2;
    for (const double factor : {1.0, 25.4}) {
        SetUnitFactor(FormatCodeAmount, factor);
        Predict({{1, 45000, 45000, 0, {{45000, 200}, {45001, 190}}},
                 {4, 45001, 45002, 14, {{45002, 220}, {45003, 210}}},
                 {15, 45005, 45005, 0, {{45005, 240}}}});
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
        Graph().PlotPrediction(3);
        const std::string log = Log();
        // 14 mm over the two days from the reading: 7 mm a day.
        EXPECT_TRUE(DrewBlockWithTop(7 / factor)) << factor << "\n" << log;
        EXPECT_NE(log.find("," + std::to_string(Graph().C().DeviceY(10 / factor)) + " pen=dot"), std::string::npos)
            << factor << "\n"
            << log;
        EXPECT_EQ(hotSpots.Starting("Predicted drip").size(), 1u) << factor;
    }
}

// An irrigation block up to the graph's top has its amount above it, and
// one on the graph's foot its date below it: both stay inside the graph's
// height, where they are read, not over the title or the time axis's dates.
TEST_F(PredictionPlotTest, LabelsAtTheTopOrFootStayInsideTheGraph) {
    const std::int32_t top = Graph().C().GraphLeftD(2), foot = Graph().C().GraphRightD(2);
    const std::int32_t h = Graph().C().TextHeightD();
    const struct {
        const char* what;
        bool amount, date;
        std::string text;
    } cases[] = {{"amount above", true, false, "300"}, {"date below", false, true, Format(45002.0, "d mmm")}};
    for (const auto& c : cases) {
        PlotStyle& style = PlotStyles().Style(82);
        style.DataLabels = c.amount ? 1 : 0;
        style.EndLabel = c.date ? 1 : 0;
        Predict({{1, 45000, 45000, 0, {{45000, 200}, {45001, 190}}, 150, 250},
                 {2, 45002, 45003, 300, {{45003, 300}, {45004, 290}}, 160, 260},
                 {15, 45005, 45005, 0, {{45005, 240}}}});
        picture.Recorder().ClearLog();
        Graph().PlotPrediction(3);
        int labels = 0;
        for (const draw::DeviceCall& call : picture.Recorder().Calls()) {
            if (call.op != "TextOut" || call.args.find("\"" + c.text + "\"") == std::string::npos) continue;
            ++labels;
            const int y = std::stoi(call.args.substr(call.args.find(',') + 1));
            EXPECT_GE(y, top) << c.what << ": " << call.args;
            EXPECT_LE(y + h, foot) << c.what << ": " << call.args;
        }
        EXPECT_EQ(labels, 1) << c.what << "\n" << Log();
    }
}

}  // namespace
}  // namespace terva

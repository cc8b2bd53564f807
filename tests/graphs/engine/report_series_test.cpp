// What graph reports place on their own layout: the profile gauge, extra
// lines by formula and single readings rows.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "graph_fixture.h"
#include "readings/extra/readings_extra.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {
namespace {

using test::Occurrences;
using test::Sql;

class ReportSeriesTest : public test::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        // The picture options live in the shared settings.
        std::filesystem::create_directories(program.Home() + "Shared");
        for (int w = 1; w <= 8; ++w) GOptions().SetProfileOption(3, w, 0);
        GOptions().SetProfileOption(3, 1, 2);
        Option(29, 2);
    }

    // Probe readings with IDs 1, 2, ... at the site's depths 20, 40, 60; the
    // depth graph laid out and the page in per cent, as a report leaves it.
    void Readings(const std::vector<std::array<double, 3>>& readings) {
        Exec("DELETE FROM R10");
        long id = 1;
        for (const auto& v : readings) {
            Exec("INSERT INTO R10 (ID, TYPE, DATE, R1, R2, R3) VALUES (" + std::to_string(id) + ", 1, " +
                 std::to_string(45000 + id) + ", " + Sql(v[0]) + ", " + Sql(v[1]) + ", " + Sql(v[2]) + ")");
            ++id;
        }
        Load();
        ASSERT_TRUE(store.LoadReadingsData(0));
        Bind();
        Graph().SetCurrentGraphIndex(0);
        ASSERT_TRUE(store.PlotGraph());
        Graph().C().SetScaleModePercent();
        picture.Recorder().ClearLog();
    }

    void Gauge(const std::string& title = "Change") {
        Graph().PlotProfileGauge(0.2, 0.2, 0.4, 0.8, title, 0, 0, "", 100, 1);
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const auto& call : picture.Recorder().Calls()) {
            if (call.op != "TextOut") continue;
            const auto open = call.args.find('"');
            texts.push_back(call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1));
        }
        return texts;
    }
    bool Drawn(const std::string& text) {
        const auto texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    std::size_t ErrorLines(std::size_t from) {
        std::size_t errors = 0;
        for (std::size_t i = from; i < program.Trace().lines.size(); ++i)
            if (program.Trace().lines[i].find("Error") != std::string::npos) ++errors;
        return errors;
    }
    // The device x of a change on the gauge's own scale, from the first
    // point of the change profile (whose change is the first level's).
    int FirstProfileX() {
        for (const auto& call : picture.Recorder().Calls())
            if (call.op == "MoveTo") return std::stoi(call.args);
        return -1;
    }
};

// The scale's half width from the largest change either way, read from
// where a change of zero and the first level's change stand.
TEST_F(ReportSeriesTest, TheScaleFollowsTheLargestChange) {
    struct Case {
        double firstLevelChange, halfWidth;
    };
    const Case cases[] = {{1.4, 2}, {1.5, 3}, {4.4, 5}, {4.5, 5}, {7.3, 7}, {-2.4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLevelChange);
        Readings({{10, 10, 10}, {10 + c.firstLevelChange, 10, 10}});
        const int left = Graph().C().Percent2DeviceX(0.2);
        Gauge();
        const double width = Graph().C().Percent2DeviceX(0.4) - Graph().C().Percent2DeviceX(0.2);
        const double expected = left + (c.firstLevelChange + c.halfWidth) / (2 * c.halfWidth) * width;
        EXPECT_NEAR(FirstProfileX(), expected, 1.5);
    }
}

// A change of 10 would scale from -10 to 10 from the data; the fixed
// scale runs from -5 to 15 all the same.
TEST_F(ReportSeriesTest, AFixedScaleHoldsWhateverTheChanges) {
    GOptions().SetProfileOption(3, 1, 0);
    GOptions().SetProfileScale(3, 2, -5);
    GOptions().SetProfileScale(3, 3, 15);
    Readings({{10, 10, 10}, {20, 10, 10}});
    Gauge();
    const int x1 = Graph().C().Percent2DeviceX(0.2), x2 = Graph().C().Percent2DeviceX(0.4);
    EXPECT_NEAR(FirstProfileX(), x1 + 15.0 / 20 * (x2 - x1), 1.5);
}

TEST_F(ReportSeriesTest, WithoutTwoReadingsAMessageTakesThePicturesPlace) {
    struct Case {
        const char* what;
        int latest;
        std::vector<std::array<double, 3>> readings;
        std::string message;
    };
    const Case cases[] = {
        {"one latest profile", 1, {{10, 10, 10}, {12, 12, 12}}, "NumLatest = 1"},
        {"one probe reading", 2, {{10, 10, 10}}, "No previous probe"},
        {"no level in common", 2, {{std::nan(""), 10, 10}, {12, 12, 12}}, "No readings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Option(29, c.latest);
        Readings(c.readings);
        Gauge();
        EXPECT_EQ(Texts(), (std::vector<std::string>{c.message, "Change"}));
        EXPECT_EQ(Occurrences(Log(), "Polygon"), 0) << Log();
        EXPECT_EQ(Occurrences(Log(), "Rectangle"), 1) << Log();
    }
}

TEST_F(ReportSeriesTest, ShadingLiesBetweenZeroAndTheChange) {
    Readings({{10, 10, 10}, {14, 8, 8}});
    const int x1 = Graph().C().Percent2DeviceX(0.2), x2 = Graph().C().Percent2DeviceX(0.4);
    Gauge();
    // Scale -6..6: zero is the middle of the rectangle.
    const int zero = (x1 + x2) / 2;
    const std::string log = Log();
    const std::size_t wet = log.find("Polygon ");
    ASSERT_NE(wet, std::string::npos) << log;
    const std::string points = log.substr(wet + 8, log.find(' ', wet + 8) - wet - 8);
    EXPECT_EQ(std::stoi(points), zero) << points;
    EXPECT_EQ(Occurrences(log, "Polygon"), 2) << log;
}

// The layer amounts, depths and scale ends each shown once converted to
// the user's units.
TEST_F(ReportSeriesTest, LabelsAreConvertedToTheUsersUnitsOnce) {
    SetUnitFactor(15, 2.54);
    SetUnitLabel(15, "in");
    SetUnitDecimals(15, 1);
    for (int w : {3, 4, 7, 8}) GOptions().SetProfileOption(3, w, 1);
    Readings({{10, 10, 10}, {12, 12, 12}});
    Gauge();
    // 60 cm shown as 23.6 in, not 60 / 2.54 / 2.54.
    EXPECT_TRUE(Drawn("23.6")) << Log();
    EXPECT_FALSE(Drawn("9.3")) << Log();
    // The whole profile wetted by 2 % over 0 to 70 cm (the deepest layer
    // reaching ten inches below): the total of the zone amounts.
    const double total = Graph().WetDry().TotalChange;
    EXPECT_TRUE(Drawn(AddPlusSign(MyFormatN(Variant(total), "", 11, false)))) << Log();
    // A change of 2 % scales from -3 to 3.
    const std::string scaleEnd = AddPlusSign(MyFormatN(Variant(3.0), "", 14, false));
    EXPECT_TRUE(Drawn(scaleEnd)) << scaleEnd << "\n" << Log();
}

TEST_F(ReportSeriesTest, TheTitleIsExpandedAndLiftedOverTheScaleLabels) {
    Readings({{10, 10, 10}, {12, 12, 12}});
    VQ().AssignText("WHO", "Block 7");
    auto titleY = [&] {
        for (const auto& call : picture.Recorder().Calls())
            if (call.op == "TextOut" && call.args.find("\"Block 7 change\"") != std::string::npos)
                return std::stoi(call.args.substr(call.args.find(',') + 1));
        return -1;
    };
    Gauge("%WHO% change");
    const int plain = titleY();
    ASSERT_GT(plain, 0) << Log();
    picture.Recorder().ClearLog();
    GOptions().SetProfileOption(3, 7, 1);
    Gauge("%WHO% change");
    EXPECT_LT(titleY(), plain);
    picture.Recorder().ClearLog();
    Gauge("");
    EXPECT_EQ(Occurrences(Log(), "change\""), 0);
}

// A failure while the gauge's own mapping is in force: reported once, and
// the page's mapping and the plain shading come back.
TEST_F(ReportSeriesTest, AFailureLeavesThePagesMappingAndShadingAsTheyWere) {
    Readings({{10, 10, 10}, {14, 8, 8}});
    CCanvas& c = Graph().C();
    const int before = c.DeviceX(0.3);
    Gauge();
    EXPECT_EQ(c.DeviceX(0.3), before);
    const std::size_t traced = program.Trace().lines.size();
    picture.Recorder().FailOn("MoveTo", VbError(5, "refused"));
    Gauge();
    EXPECT_EQ(ErrorLines(traced), 1u);
    EXPECT_EQ(c.DeviceX(0.3), before);
    // The depth graph's shading lies between the profiles again.
    store.PlotGraph();
    picture.Recorder().ClearLog();
    Graph().ShadeWetDry(1, 2);
    const std::string clean = Log();
    Graph().SetCurrentGraphIndex(0);
    store.PlotGraph();
    picture.Recorder().ClearLog();
    Graph().ShadeWetDry(1, 2);
    EXPECT_EQ(Log(), clean);
    EXPECT_NE(clean.find("Polygon"), std::string::npos);
}

class ReportRowsTest : public test::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        FiveReadings();
        PlotStyle& line = PlotStyles().Style(21);
        line.PlotLines = 1;
        line.PlotSymbols = 1;
        line.StartLabel = 1;
        line.EndLabel = 1;
        line.Legend = 1;
        AllRowsStyle(22);
        PlotStyles().Style(22).Label = "";
        store.GraphField(store.RowNumber("R2")).SetStyleNumber(Variant(21));
        Bind();
        Graph().SetCurrentGraphIndex(1);
        ASSERT_TRUE(store.PlotGraph());
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
    }
    CReadingsExtra& Extras() { return dynamic_cast<CReadingsExtra&>(*store.Extra()); }
};

TEST_F(ReportRowsTest, ARowIsDrawnWithItsLabelsAndLegendButNoWaterUse) {
    const std::int16_t legends = Graph().Graph(1).LegendCount;
    ASSERT_TRUE(Graph().PlotRow_gop("r2"));
    const std::string label = store.GraphField(store.RowNumber("R2")).label();
    EXPECT_EQ(Occurrences(Log(), "\"" + label + "\""), 3) << Log();
    EXPECT_EQ(Graph().Graph(1).LegendCount, legends + 1);
    EXPECT_EQ(hotSpots.points.size(), 5u);
    for (const auto& p : hotSpots.points) EXPECT_EQ(p.text.find("\r\n"), std::string::npos) << p.text;
    EXPECT_FALSE(Graph().C().ClipStatus());
}

TEST_F(ReportRowsTest, AnUnknownRowDrawsNothing) {
    const std::int16_t legends = Graph().Graph(1).LegendCount;
    EXPECT_FALSE(Graph().PlotRow_gop("NOSUCHROW"));
    EXPECT_EQ(Occurrences(Log(), "LineTo"), 0) << Log();
    EXPECT_EQ(Graph().Graph(1).LegendCount, legends);
    EXPECT_TRUE(hotSpots.points.empty());
}

TEST_F(ReportRowsTest, TheSameFormulaInAnyCaseIsOneExtraRow) {
    const int before = Extras().NumExtras();
    ASSERT_TRUE(Graph().PlotExtra_gop("R1 + 50", 30, -1));
    const int row = Extras().NumExtras();
    EXPECT_EQ(row, before + 1);
    ASSERT_TRUE(Graph().PlotExtra_gop("r1 + 50", 0, -1));
    EXPECT_EQ(Extras().NumExtras(), row);
    double extra = 0, style = -1;
    ASSERT_TRUE(VQ().GetNumericVariable(VQ().GetSlot("Extra"), extra));
    ASSERT_TRUE(VQ().GetNumericVariable(VQ().GetSlot("ExtraStyle"), style));
    EXPECT_EQ(extra, row);
    // Not a built-in row nor a forecast: style 0.
    EXPECT_EQ(style, 0);
}

TEST_F(ReportRowsTest, AColourOfMinusOneKeepsTheStylesAndZeroIsBlack) {
    PlotStyle& style = PlotStyles().Style(30);
    style.Colour = 0x00FF00;
    style.PlotLines = 1;
    auto lineColours = [&](std::int32_t colour) {
        picture.Recorder().ClearLog();
        EXPECT_TRUE(Graph().PlotExtra_gop("150", 30, colour));
        std::string pens;
        for (const auto& call : picture.Recorder().Calls())
            if (call.op == "LineTo") pens += call.args.substr(call.args.find("pen=")) + "\n";
        return pens;
    };
    const std::string own = lineColours(-1);
    ASSERT_FALSE(own.empty()) << Log();
    EXPECT_NE(own.find("00FF00"), std::string::npos) << own;
    const std::string black = lineColours(0);
    EXPECT_NE(black.find("000000"), std::string::npos) << black;
    EXPECT_EQ(black.find("00FF00"), std::string::npos) << black;
}

}  // namespace
}  // namespace terva

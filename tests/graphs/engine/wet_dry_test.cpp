// Wetting and drying between two profiles: the levels compared, where the
// profiles cross, the zone and layer amounts, and the shading drawn.
#include <cmath>
#include <iomanip>
#include <sstream>

#include "graph_fixture.h"
#include "runtime/units/units.h"

namespace terva {
namespace {

using test::Occurrences;
using test::Sql;

class WetDryTest : public test::GraphTest {
protected:
    // Two probe readings, IDs 1 and 2, at the site's depths 20, 40, 60.
    void TwoReadings(const std::array<double, 3>& earlier, const std::array<double, 3>& later) {
        Exec("DELETE FROM R10");
        long id = 1;
        for (const auto& v : {earlier, later}) {
            Exec("INSERT INTO R10 (ID, TYPE, DATE, R1, R2, R3) VALUES (" + std::to_string(id) + ", 1, " +
                 std::to_string(45000 + id) + ", " + Sql(v[0]) + ", " + Sql(v[1]) + ", " + Sql(v[2]) + ")");
            ++id;
        }
        Load();
        // The store reads again only when the site's layout changed.
        ASSERT_TRUE(store.LoadReadingsData(0));
        for (int s : {67, 68}) {
            PlotStyle& p = PlotStyles().Style(s);
            p.FillStyle = 0;
            p.DrawStyle = 0;
        }
        PlotStyles().Style(67).FillColour = 0xFF0000;
        PlotStyles().Style(68).FillColour = 0x0000FF;
        Bind();
        // The depth graph laid out, its mapping in force, as a plot leaves it.
        Graph().SetCurrentGraphIndex(0);
        ASSERT_TRUE(store.PlotGraph());
        picture.Recorder().ClearLog();
    }
};

TEST_F(WetDryTest, ZoneAndTotalAmounts) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::array<double, 3> earlier, later;
        std::vector<double> zoneDepths, zoneAmounts;
        double total;
    };
    const Case cases[] = {
        {"one sign: one zone equal to the total", {10, 10, 10}, {12, 12, 12}, {0, 60}, {12}, 12},
        {"a crossing: two zones of opposite signs",
         {10, 10, 10},
         {14, 8, 8},
         {0, 100.0 / 3, 60},
         {8 + 4.0 / 1.5, -4 - 2.0 / 3},
         6},
        {"equal values dry: a crossing where wetting meets them", {10, 10, 10}, {12, 10, 10}, {0, 40, 60}, {6, 0}, 6},
        {"a missing level ends the comparison above it", {10, 10, nan}, {12, 12, 20}, {0, 40}, {8}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoReadings(c.earlier, c.later);
        Graph().ShadeWetDry(1, 2);
        const WetDryRecord& w = Graph().WetDry();
        ASSERT_EQ(w.ZoneCount, static_cast<std::int16_t>(c.zoneAmounts.size()));
        for (std::size_t k = 0; k < c.zoneDepths.size(); ++k) EXPECT_NEAR(w.ZoneDepth[k], c.zoneDepths[k], 1e-9) << k;
        double sum = 0;
        for (std::size_t k = 0; k < c.zoneAmounts.size(); ++k) {
            EXPECT_NEAR(w.ZoneAmount[k + 1], c.zoneAmounts[k], 1e-9) << k;
            sum += w.ZoneAmount[k + 1];
        }
        EXPECT_NEAR(w.TotalChange, c.total, 1e-9);
        EXPECT_NEAR(sum, w.TotalChange, 1e-9);
    }
}

TEST_F(WetDryTest, LayerAmountsReachTenBelowTheDeepestLevel) {
    TwoReadings({10, 10, 10}, {12, 12, 12});
    Graph().ShadeWetDry(1, 2);
    const WetDryRecord& w = Graph().WetDry();
    // 0-30, 30-50 and 50-70, a change of 2 % over each.
    EXPECT_NEAR(w.LayerAmount[1], 6, 1e-9);
    EXPECT_NEAR(w.LayerAmount[2], 4, 1e-9);
    EXPECT_NEAR(w.LayerAmount[3], 4, 1e-9);
    EXPECT_EQ(w.LayerText[2].rfind("+4", 0), 0u) << w.LayerText[2];
    EXPECT_NE(w.LayerText[2].find(" change between 30"), std::string::npos) << w.LayerText[2];
}

TEST_F(WetDryTest, AZeroTotalShowsAPlusSign) {
    TwoReadings({10, 10, 10}, {10, 10, 10});
    PlotStyles().Style(24).ShowUnits = 1;
    Graph().ShadeWetDry(1, 2);
    EXPECT_EQ(Graph().WetDry().ZoneCount, 1);
    EXPECT_EQ(Graph().ValueText(), "+0 " + UnitLabel(11));
}

// The store shows depths in inches and amounts in inches: the amounts are
// still worked out in millimetres and shown once converted.
TEST_F(WetDryTest, OtherUnitsGiveConvertedFigures) {
    SetUnitFactor(15, 2.54);
    SetUnitLabel(15, "in");
    SetUnitFactor(11, 25.4);
    SetUnitLabel(11, "in");
    SetUnitDecimals(11, 2);
    PlotStyles().Style(24).ShowUnits = 1;
    TwoReadings({10, 10, 10}, {12, 12, 12});
    Graph().ShadeWetDry(1, 2);
    const WetDryRecord& w = Graph().WetDry();
    EXPECT_NEAR(w.Depth[3], 60 / 2.54, 1e-9);
    EXPECT_NEAR(w.TotalChange, 12, 1e-9);
    EXPECT_EQ(Graph().ValueText(), "+0.47 in");
    // The deepest layer reaches ten inches below 60 cm.
    EXPECT_NEAR(w.LayerAmount[3], (10 + 25.4) * 2 * 0.1, 1e-9);
}

TEST_F(WetDryTest, ShadingDrawsOnlyWhatCanBeCompared) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::array<double, 3> earlier, later;
        int polygons;
    };
    const Case cases[] = {
        {"wetting above, drying below", {10, 10, 10}, {14, 8, 8}, 2},
        {"a missing second level leaves one level: nothing", {10, nan, 10}, {12, 12, 12}, 0},
        {"a missing first level: nothing", {nan, 10, 10}, {12, 12, 12}, 0},
        // Slopes that agree in single precision: the crossing is found all
        // the same, at the middle, with no error.
        {"near-parallel segments", {10, 20, 30}, {10.0000001, 19.9999999, 29.9999999}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoReadings(c.earlier, c.later);
        const std::size_t traced = program.Trace().lines.size();
        Graph().ShadeWetDry(1, 2);
        EXPECT_EQ(Occurrences(Log(), "Polygon"), c.polygons) << Log();
        EXPECT_EQ(ErrorLines(traced), 0u);
        if (c.polygons > 0) {
            EXPECT_GE(Graph().WetDry().ZoneCount, 1);
        }
    }
    // Near-parallel: the zones meet at the crossing, half way down.
    EXPECT_EQ(Graph().WetDry().ZoneCount, 2);
    EXPECT_NEAR(Graph().WetDry().ZoneDepth[1], 30, 1e-6);
}

TEST_F(WetDryTest, ThePolygonsAreFilledInTheirStylesColours) {
    TwoReadings({10, 10, 10}, {14, 8, 8});
    Graph().ShadeWetDry(1, 2);
    const std::string log = Log();
    const std::size_t wet = log.find("Polygon");
    const std::size_t dry = log.find("Polygon", wet + 1);
    ASSERT_NE(dry, std::string::npos) << log;
    const std::string first = log.substr(wet, log.find('\n', wet) - wet);
    const std::string second = log.substr(dry, log.find('\n', dry) - dry);
    // The log shows colours red first.
    EXPECT_NE(first.find("brush=solid/0000FF"), std::string::npos) << first;
    EXPECT_NE(second.find("brush=solid/FF0000"), std::string::npos) << second;
}

TEST_F(WetDryTest, FixedToCurrentOnAFixedProfileAndUnknownCommandsDrawNothing) {
    TwoReadings({10, 10, 10}, {12, 12, 12});
    store.SetCurrentColumn(-2);
    Graph().ShadeFixedToCurrent(-1, 17);
    EXPECT_EQ(store.CurrentColumn(), -2);
    Graph().DoShading(11);
    EXPECT_EQ(Occurrences(Log(), "Polygon"), 0) << Log();
    EXPECT_FALSE(Graph().C().ClipStatus());
    // Full to the last reading, whatever column is current, and back.
    for (const char* name : {"R1", "R2", "R3"}) store.SetCell(store.RowNumber(name), -2, Variant(30.0));
    store.SetCurrentColumn(1);
    Graph().DoShading(8);
    EXPECT_EQ(Occurrences(Log(), "Polygon"), 1) << Log();
    EXPECT_EQ(store.CurrentColumn(), 1);
}

// A device that fails part way through the shading: one report, and the
// next shading draws as if nothing had happened.
TEST_F(WetDryTest, AFailureMidShadingLeavesNothingBehind) {
    TwoReadings({10, 10, 10}, {14, 8, 8});
    // The device keeps the pen of the last drawing: the reference is a
    // second clean shading.
    Graph().ShadeWetDry(1, 2);
    picture.Recorder().ClearLog();
    Graph().ShadeWetDry(1, 2);
    const std::string clean = Log();
    picture.Recorder().ClearLog();
    const std::size_t traced = program.Trace().lines.size();
    picture.Recorder().FailOn("Polygon", VbError(5, "refused"));
    Graph().ShadeWetDry(1, 2);
    EXPECT_EQ(ErrorLines(traced), 1u);
    picture.Recorder().ClearLog();
    Graph().ShadeWetDry(1, 2);
    EXPECT_EQ(Log(), clean);
}

}  // namespace
}  // namespace terva

/*
 * Checks how a site's area, pumping and emitter fields become the factors that convert an
 * irrigation between depth in mm, volume, running time and volume per emitter. Set writes the
 * geometry, AreaValues gives the derived factors, and the conversion, display and schedule calls
 * use them. Unit codes are 0 for depth, 1 for volume, 2 for time in days and 3 for volume per
 * emitter. Where the geometry is missing, the factors are 1, so quantities pass through unchanged.
 */
#include <gtest/gtest.h>

#include "runtime/units/units.h"
#include "seasons/sites/site_values_fixture.h"

namespace terva {
namespace {

using test::SiteValuesTest;

class SiteIrrigationTest : public SiteValuesTest {
protected:
    // Not drip: 4 ha, 120 kl applied in 6 hours.
    void Sprinkler() { Set({{"AREA", 4.0}, {"WATERVOL", 120.0}, {"WATERTIME", 0.25}, {"MethodID", 0}}); }
};

TEST_F(SiteIrrigationTest, GeometryOfASprinklerSite) {
    // The pump gives 120 / 0.25 = 480 kl a day. 1 mm over 4 ha takes 40 kl, so one set puts on 120
    // / 40 = 3 mm and a full day 480 / 40 = 12 mm.
    Sprinkler();
    const SiteArea& a = Sites().AreaValues();
    EXPECT_TRUE(a.areaFlag);
    EXPECT_DOUBLE_EQ(a.pumpRate, 480);
    EXPECT_DOUBLE_EQ(a.setDepth, 3);
    EXPECT_DOUBLE_EQ(a.volumeFactor, 40);
    EXPECT_DOUBLE_EQ(Sites().MaxApplicationRate(), 12);
    // 30 mm * 40 kl = 1,200 kl, which the pump delivers in 1,200 / 480 = 2.5 days.
    EXPECT_DOUBLE_EQ(Sites().IrrigationQuantity(30, 1), 1200);
    EXPECT_DOUBLE_EQ(Sites().IrrigationQuantity(30, 2), 2.5);
    EXPECT_DOUBLE_EQ(Sites().IrrigationQuantity(30, 0), 30);
    EXPECT_DOUBLE_EQ(Sites().IrrigationDepth(1200, 1), 30);
    EXPECT_DOUBLE_EQ(Sites().IrrigationDepth(2.5, 2), 30);
    EXPECT_DOUBLE_EQ(Sites().IrrigationDepth(999, -1), 3);  // the set depth whatever the quantity
    EXPECT_DOUBLE_EQ(Sites().IrrigationTime(30), 2.5);
    EXPECT_DOUBLE_EQ(Sites().IrrigationAmountFromDays(1), 12);
    EXPECT_EQ(Sites().IrrrigationFormatCode(2), FormatCodeLongTime);
    EXPECT_DOUBLE_EQ(Sites().IrrrigationDisplayFactor(1, true), 40);
    // Volume per emitter needs emitters.
    EXPECT_FALSE(Sites().CanDoIrrigationDisplayUnits(3).Number());
    EXPECT_DOUBLE_EQ(Sites().IrrigationQuantity(30, 3), 30);
}

TEST_F(SiteIrrigationTest, GeometryOfADripSite) {
    Set({{"AREA", 1.0},
         {"ROWSPACE", 300.0},
         {"EMITSPACE", 50.0},
         {"WETWIDTH", 40.0},
         {"EmitRate", 2.0},
         {"WATERVOL", 10.0},
         {"WATERTIME", 0.5},
         {"MethodID", 2}});
    const SiteArea& a = Sites().AreaValues();
    ASSERT_TRUE(a.emitterFlag);
    // 100,000,000 square cm / (300 * 50) = 6,666.7, rounded to a whole emitter.
    EXPECT_EQ(a.emitters, 6667);
    // The wetted width of 40 is less than the spacing of 50, so it counts in both directions: 40 *
    // 40.
    EXPECT_DOUBLE_EQ(a.wetAreaPerEmitter, 1600);
    EXPECT_NEAR(Sites().WetArea(), 0.10667, 1e-5);
    // Only the wetted area counts on a drip site: 6,667 * 1,600 square cm is 0.10667 ha, at 10 kl
    // per mm and ha.
    EXPECT_NEAR(a.volumeFactor, 1.0667, 1e-4);
    // 1 mm on 1,600 square cm is 160 cubic cm, or 0.16 l.
    EXPECT_DOUBLE_EQ(a.emitterFactor, 0.16);
    // An emitter at 2 l an hour gives 48 l a day, so 1 mm takes 0.16 / 48 of a day, the same ratio
    // as written here.
    EXPECT_DOUBLE_EQ(a.timeFactor, 1600.0 / 480000);
    EXPECT_DOUBLE_EQ(Sites().IrrigationQuantity(10, 3), 1.6);
    EXPECT_EQ(Sites().DeliveryValue(1), "6,667");
    // In the watering time of half a day an emitter gives 24 l, and 24 / 0.16 = 150 mm.
    EXPECT_DOUBLE_EQ(Sites().MaxApplicationRate(), 150);
    // Without a watering time the emitters' limit is unknown, not zero.
    Set({{"WATERTIME", 0.0}});
    EXPECT_DOUBLE_EQ(Sites().MaxApplicationRate(), 9999);
    // A wetted width wider than the emitter spacing wets only the spacing.
    Set({{"WETWIDTH", 80.0}});
    EXPECT_DOUBLE_EQ(Sites().AreaValues().wetAreaPerEmitter, 80.0 * 50);
}

TEST_F(SiteIrrigationTest, EmittersThatWetNothingLeaveTheSiteWithoutEmitters) {
    // 1 square metre with 3 m rows and 2 m spacing rounds to no emitter.
    Set({{"AREA", 0.0001},
         {"ROWSPACE", 300.0},
         {"EMITSPACE", 200.0},
         {"WETWIDTH", 40.0},
         {"EmitRate", 2.0},
         {"WATERVOL", 1.0},
         {"WATERTIME", 0.5},
         {"MethodID", 2}});
    EXPECT_FALSE(Sites().AreaValues().emitterFlag);
    // The factor falls back to 1 instead of following the tiny area, so the 5 below comes back as
    // 5.
    EXPECT_DOUBLE_EQ(Sites().AreaValues().volumeFactor, 1);
    EXPECT_DOUBLE_EQ(Sites().IrrigationDepth(5, 3), 5);
}

TEST_F(SiteIrrigationTest, WithoutAreaQuantitiesStayDepthsAndUnitsCannotBeChosen) {
    // Volume units are asked for before there is an area; the site still reports depth units
    // afterwards.
    Sites().SetSiteOption(58, 1);
    Sites().DoAreaStuff();
    const SiteArea& a = Sites().AreaValues();
    EXPECT_FALSE(a.areaFlag);
    for (double f : {a.volumeFactor, a.timeFactor, a.emitterFactor, a.areaVolumeFactor, a.pumpRate, a.setDepth}) {
        EXPECT_DOUBLE_EQ(f, 1);
    }
    EXPECT_EQ(Sites().IrrigationDisplayUnits(), 0);
    EXPECT_DOUBLE_EQ(Sites().IrrigationQuantity(30, 1), 30);
    EXPECT_EQ(Sites().FormatIrrigation(Variant(0.0), 1, 1, 1), "Area=0");
    EXPECT_EQ(Sites().FormatIrrigationRequired(0, true), "[-]");

    // Hours need a pumping rate; the request is refused with a message and the option reads 0. A
    // unit code that does not exist gets a message of its own.
    Sites().SetIrrigationDisplayUnits(2);
    EXPECT_TRUE(Shown("Enter area and pumping rates to display Hours"));
    EXPECT_EQ(Sites().SiteOption(58), 0);
    Sites().SetIrrigationDisplayUnits(7);
    EXPECT_TRUE(Shown("Invalid value for IrrigationDisplayUnits=7"));
}

TEST_F(SiteIrrigationTest, AWaterTimeWithoutAreaLeavesTheAmountAutomatic) {
    Sites().SetIrrigationWaterTime(0.5);
    EXPECT_TRUE(Shown("No area or pumping rate - cannot convert to mm"));
    EXPECT_EQ(Sites().SiteOption(52), 0);
    EXPECT_TRUE(Sites().GetField("SCHEDULEAMT").IsNull());

    Sprinkler();
    Sites().SetIrrigationWaterTime(0.5);  // 240 kl over 4 ha
    // 240 kl / 40 kl per mm = 6 mm, and option 52 now marks the amount as set by hand.
    EXPECT_DOUBLE_EQ(Sites().GetFieldD("SCHEDULEAMT"), 6);
    EXPECT_EQ(Sites().SiteOption(52), 1);
}

TEST_F(SiteIrrigationTest, StartAndEndOfARunPlaceTheDateAtTheSitesPosition) {
    // The pump gives 200 kl a day and 1 mm takes 20 kl, so 10 mm run for exactly one day. At
    // position 25 a quarter of the run lies before the date and three quarters after it.
    Set({{"AREA", 2.0}, {"WATERVOL", 100.0}, {"WATERTIME", 0.5}, {"POSITION", 25.0}});
    double start = 0, end = 0;
    ASSERT_TRUE(Sites().GetIrrigationStartEnd(10, 45000, start, end));
    EXPECT_DOUBLE_EQ(end, 45000.75);
    EXPECT_DOUBLE_EQ(start, 44999.75);
    Set({{"MethodID", 2}, {"DRIPDAYS", 0.0}});
    ASSERT_TRUE(Sites().GetIrrigationStartEnd(10, 45000, start, end));
    EXPECT_DOUBLE_EQ(start, 45000 - 7);  // drip days default to a week
}

TEST_F(SiteIrrigationTest, TheUnitsConvertIrrigationValuesThroughTheCurrentSite) {
    InitialiseUnits();
    Sprinkler();
    // With volume chosen, 30 mm are shown as 30 * 40 = 1,200 kl, and the way back must return the
    // same 30.
    Sites().SetIrrigationDisplayUnits(1);
    EXPECT_DOUBLE_EQ(StandardToUserValue(Variant(30.0), FormatCodeIrr), 1200);
    double value = 1200;
    UserToStandardInPlace(FormatCodeIrr, value);
    EXPECT_DOUBLE_EQ(value, 30);
}

}  // namespace
}  // namespace terva

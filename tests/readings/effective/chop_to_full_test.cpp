// Keydata gains cut at Full along the depletion line of their interval.
#include <gtest/gtest.h>

#include "gains_fixture.h"
#include "readings/effective/chop_to_full.h"

namespace terva {
namespace {

// Checks how HandleChopToFull limits rain and irrigation in keydata rows so that root zone water
// does not pass Full. Each test builds dated columns, puts Full and a starting RZ1 in the store,
// runs the step and reads the gain cells back. Key rows are switched on in SetUp because Build,
// which comes later, derives the gain state from them.
class ChopToFullTest : public test::GainsTest {
protected:
    void SetUp() override {
        GainsTest::SetUp();
        UseKeyRows();
        UpdateSettings().SetChopToFull(1);
    }
    // Column 1 a probe reading on day 0, column 2 the keydata gains `days` later.
    void Period(double days, double startRZ1, double crop) {
        Build({{1, 0}, {14, days}});
        // Column -2 of the RZ1 row holds Full, here 100.
        Set(store.RZ1Row(), -2, 100);
        Set(store.RZ1Row(), 1, startRZ1);
        // Build's callback reads dwu when it is called, so setting it afterwards still counts.
        dwu = crop;
        gains.startColumn = 2;
    }
};

// An irrigation starting over Full is replaced by the use left below Full, so 8 rises to 14 just
// as 30 falls to it. From 120 to 112 the line never reaches Full, and both gains become 0.
TEST_F(ChopToFullTest, RainAndIrrigationCutAtFull) {
    struct Case {
        const char* what;
        double days, startRZ1, crop, rain, irrigation;
        double rainAfter, irrigationAfter;
    } cases[] = {
        // 99 - 2x3 = 93 before the rain; 12 would pass Full: 7 is kept.
        {"rain crosses", 3, 99, 2, 12, -1, 7, -1},
        // Full is met after 1.5 of 5 days: the rest of the use, 3.5 x 4.
        {"irrigation over at start", 5, 106, 4, -1, 30, -1, 14},
        {"irrigation was smaller", 5, 106, 4, -1, 8, -1, 14},
        {"both ends over", 2, 120, 4, 10, 30, 0, 0},
        {"both under", 5, 90, 4, 3, 30, 3, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Period(c.days, c.startRZ1, c.crop);
        // A negative amount in the table leaves the cell empty, and Get must then report -12345.
        if (c.rain >= 0) Set(gains.erRow, 2, c.rain);
        if (c.irrigation >= 0) Set(gains.eiRow, 2, c.irrigation);
        ASSERT_TRUE(HandleChopToFull(store, gains));
        EXPECT_DOUBLE_EQ(Get(gains.erRow, 2), c.rainAfter < 0 ? -12345 : c.rainAfter);
        EXPECT_DOUBLE_EQ(Get(gains.eiRow, 2), c.irrigationAfter < 0 ? -12345 : c.irrigationAfter);
        // Unload and empty the table so that the next case's Build starts from its own two
        // columns.
        store.SetLoaded(false);
        Exec("DELETE FROM R10");
    }
}

// Three of the seven days pass before the rain: 98 - 3 = 95, so 5 fits. Placed at the period's
// end, 91 + 10 would keep 9.
TEST_F(ChopToFullTest, ProbeColumnPlacesRainAtThreeSevenths) {
    Period(7, 98, 1);
    gains.columnType = 1;
    Set(gains.erRow, 2, 10);  // 95 before the rain, 105 after
    ASSERT_TRUE(HandleChopToFull(store, gains));
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 2), 5);
}

TEST_F(ChopToFullTest, ZeroDayPeriodIsSkippedLaterColumnsStillChopped) {
    Build({{1, 0}, {14, 0}, {14, 3}});
    Set(store.RZ1Row(), -2, 100);
    Set(store.RZ1Row(), 1, 99);
    // Column 3 starts from this value: 99 - 2x3 = 93, leaving room for 7.
    Set(store.RZ1Row(), 2, 99);
    dwu = 2;
    gains.startColumn = 2;
    Set(gains.erRow, 2, 12);
    Set(gains.erRow, 3, 12);
    ASSERT_TRUE(HandleChopToFull(store, gains));
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 2), 12);
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 3), 7);
}

// Each case removes one condition from a period that would otherwise cut 30 to 14. The step still
// returns true.
TEST_F(ChopToFullTest, DoesNothingWithoutItsConditions) {
    struct Case {
        const char* what;
        bool chopOn, keyRows, full;
    } cases[] = {
        {"setting off", false, true, true}, {"gain columns", true, false, true}, {"no Full", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Period(5, 106, 4);
        UpdateSettings().SetChopToFull(c.chopOn ? 1 : 0);
        // Set after Period, because Build replaces the whole gain state.
        gains.inKeyRows = c.keyRows;
        if (!c.full) store.SetCell(store.RZ1Row(), -2, Variant());
        Set(gains.eiRow, 2, 30);
        ASSERT_TRUE(HandleChopToFull(store, gains));
        EXPECT_DOUBLE_EQ(Get(gains.eiRow, 2), 30);
        store.SetLoaded(false);
        Exec("DELETE FROM R10");
    }
}

TEST(ApplicationAndDepletionRates, DripTakesTheApplicationOff) {
    double application = 0, depletion = 0;
    // 20 over 4 days is 5 a day, which leaves 6 - 5 = 1 as depletion.
    ApplicationAndDepletionRates(true, 20, 4, 6, application, depletion);
    EXPECT_DOUBLE_EQ(application, 5);
    EXPECT_DOUBLE_EQ(depletion, 1);
    ApplicationAndDepletionRates(false, 20, 4, 6, application, depletion);
    EXPECT_DOUBLE_EQ(depletion, 6);
}

}  // namespace
}  // namespace terva

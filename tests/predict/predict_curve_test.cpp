/*
 * Pins down how finished predictions are read back by date or by name, and how gains, steps and
 * the day's state behave when driven directly. The curve tests script the site, run DoPredictions
 * and then query the result. The capacity tests also run it first, then alter the records by hand
 * to reach the growth steps and upper limits.
 */
#include "predict/predict_fixture.h"

namespace terva::test {
namespace {

using PredictCurve = PredictTest;

// At 8 a day from 100, the curve meets the limit of 82 after 18 / 8 = 2.25 days.
TEST_F(PredictCurve, AmountOnADate) {
    site.scheduleWith = 0;
    site.fields["PROBEDWU"] = 8;
    site.extras[1] = 82;
    site.seasonEnd = kStart + 10;
    ASSERT_TRUE(predict.DoPredictions());
    const double second = 1.0 / 86400;
    EXPECT_DOUBLE_EQ(predict.PredictedRZ1(kStart), 100);
    EXPECT_DOUBLE_EQ(predict.PredictedRZ1(kStart - 5), 100);
    EXPECT_DOUBLE_EQ(predict.PredictedRZ1(kStart + 1), 92);
    // Dates between steps take the next step's amount, with no interpolation: one second past day
    // 1 already reads day 2's 100 - 2 * 8 = 84.
    EXPECT_DOUBLE_EQ(predict.PredictedRZ1(kStart + 1 + second), 84);
    // Past the run's end nothing is known.
    EXPECT_DOUBLE_EQ(predict.PredictedRZ1(kStart + 11), kPredictMissing);
    // One step past the first irrigation (at 2.25, filled to 120).
    EXPECT_DOUBLE_EQ(predict.PredictedRZ1(-1), 120 - 0.75 * 8);
    // Field names match in any case, and an unknown name gives 0 rather than the missing value.
    EXPECT_DOUBLE_EQ(predict.PredictedValue(3, "dwu"), 8);
    EXPECT_DOUBLE_EQ(predict.PredictedValue(3, "DWUX"), 0);
}

// With the lower limit at 0 and only three days at 5 a day, no irrigation falls due. A negative
// date then reads one step past the reading, 100 - 5 = 95. An object that has not run has no steps
// and gives the missing value.
TEST_F(PredictCurve, NegativeDateWithoutIrrigationOrSteps) {
    site.extras[1] = 0;
    site.seasonEnd = kStart + 3;
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_DOUBLE_EQ(predict.PredictedRZ1(-1), 95);
    CPredict fresh(&site);
    EXPECT_DOUBLE_EQ(fresh.PredictedRZ1(-1), kPredictMissing);
    EXPECT_DOUBLE_EQ(fresh.PredictedRZ1(kStart), kPredictMissing);
}

TEST_F(PredictCurve, RainBeforeTheFirstIrrigationForEveryPrediction) {
    site.options[59] = 1;
    site.extras[1] = 82;
    site.rains = {{kStart + 1.5, 12}};
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_DOUBLE_EQ(predict.PredictedValue(0, "Rain"), 12);
    EXPECT_DOUBLE_EQ(predict.PredictedValue(3, "RAIN"), 12);
}

using PredictCapacity = PredictTest;

TEST_F(PredictCapacity, GainsGrowInBlocksUpTo999) {
    ASSERT_TRUE(predict.DoPredictions());
    predict.MutableRecord(1).LastGain = 0;
    // Leaves room for gains 0 and 1 only, so the next AddGain has to grow the array.
    predict.MutableRecord(1).Gains.resize(2);
    EXPECT_EQ(predict.AddGain(1, 3, kStart, 50), 1);
    EXPECT_EQ(predict.Record(1).Gains.size(), 12u);
    EXPECT_EQ(predict.Record(1).Gains[11].Steps.size(), 11u);
    for (int g = 2; g <= 9; ++g) EXPECT_EQ(predict.AddGain(1, 3, kStart, 50), g);
    EXPECT_EQ(predict.Record(1).Gains.size(), 12u);
    // Growth comes before the array is full: gain 10 would still fit in 12 slots, yet adding it
    // brings the size to 21. Both sizes seen here are the new gain's number plus 11.
    EXPECT_EQ(predict.AddGain(1, 3, kStart, 50), 10);
    EXPECT_EQ(predict.Record(1).Gains.size(), 21u);
    for (int g = 11; g <= 999; ++g) ASSERT_EQ(predict.AddGain(1, 3, kStart, 50), g);
    // Gain numbers start at 1, so 0 means refused; LastGain stays at 999 while the trace names the
    // 1000th.
    EXPECT_EQ(predict.AddGain(1, 3, kStart, 50), 0);
    EXPECT_EQ(predict.Record(1).LastGain, 999);
    EXPECT_TRUE(program.Traced("CPredict", "--AddGain():fail:too many gains:1000"));
}

TEST_F(PredictCapacity, StepsGrowUpTo254) {
    ASSERT_TRUE(predict.DoPredictions());
    const int g = predict.AddGain(2, 3, kStart, 50);
    ASSERT_GT(g, 0);
    for (int s = 1; s <= 10; ++s) ASSERT_EQ(predict.AddStep(2, g), s);
    EXPECT_EQ(Gain(2, g).Steps.size(), 11u);
    // Slot 0 counts too, so 11 slots hold steps 1 to 10, and step 11 is the first to need another
    // 11.
    EXPECT_EQ(predict.AddStep(2, g), 11);
    EXPECT_EQ(Gain(2, g).Steps.size(), 22u);
    for (int s = 12; s <= 254; ++s) ASSERT_EQ(predict.AddStep(2, g), s);
    EXPECT_EQ(predict.AddStep(2, g), 0);
    EXPECT_EQ(Gain(2, g).LastStep, 254);
}

TEST_F(PredictCapacity, ReusedGainKeepsItsDeliveredAmount) {
    ASSERT_TRUE(predict.DoPredictions());
    PredictGain& g = predict.MutableRecord(0).Gains[1];
    g.DeliverAmount = 33;
    g.DeliverManual = true;
    // Only the count is reset, so gain 1's old contents stay in the array. AddGain then reuses
    // that slot, keeping the delivered amount and its manual flag but clearing the steps and the
    // first-irrigation mark.
    predict.MutableRecord(0).LastGain = 0;
    ASSERT_EQ(predict.AddGain(0, 4, kStart, 50), 1);
    EXPECT_DOUBLE_EQ(Gain(0, 1).DeliverAmount, 33);
    EXPECT_TRUE(Gain(0, 1).DeliverManual);
    EXPECT_EQ(Gain(0, 1).LastStep, 0);
    EXPECT_FALSE(Gain(0, 1).FirstOfIrrigations);
}

TEST_F(PredictCapacity, DayStateMovesAndTargets) {
    ASSERT_TRUE(predict.DoPredictions());
    PredictRecord& r = predict.MutableRecord(0);
    r.DayDate = kStart;
    r.DayAmount = 100;
    r.DayDWU = 5;
    r.DayDrainage = 1;
    r.DayPump = 0;
    // Moving half a day takes off half of use plus drainage: 100 - 0.5 * (5 + 1) = 97.
    predict.SetCurrentDate(0, kStart + 0.5);
    EXPECT_DOUBLE_EQ(r.DayAmount, 97);

    site.extras[0] = 120;
    site.extras[1] = 60;
    struct Case {
        int method;
        double amount, previous, target;
    };
    // Method 0 keeps the amount, 1 holds it within 60 to 120, 2 takes the midpoint (60 + 120) / 2
    // = 90, and 3 takes the previous amount, or the current one when the previous is 0.
    const Case cases[] = {{0, 90, 0, 90}, {1, 50, 0, 60},  {1, 130, 0, 120}, {1, 90, 0, 90},
                          {2, 50, 0, 90}, {3, 50, 70, 70}, {3, 50, 0, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << c.method << " amount " << c.amount);
        predict.TargetMethod = c.method;
        predict.PreviousAmount = c.previous;
        r.DayAmount = c.amount;
        EXPECT_DOUBLE_EQ(predict.TargetRZ1(0, kStart), c.target);
    }
}

}  // namespace
}  // namespace terva::test

#include <climits>
#include <string>

#include "base/vb/variant.h"
#include "predict/predict_fixture.h"
#include "runtime/units/value_formats.h"

namespace terva::test {
namespace {

std::string Amount(double value) { return MyFormatN(Variant(value), "", 11, true); }

// Five-day periods over 13 days with a forecast rain on day 7: gains
// 1 drip (day 5), 2 rain, 3 drip (day 10), 4 season end. The target is
// halfway between Upper 100 and Lower 60.
class DripTargets : public PredictTest {
protected:
    DripTargets() {
        site.irrigationMode = 2;
        site.dripDays = 5;
        site.seasonEnd = kStart + 13;
        site.correctForLimits = 2;
        site.extras[0] = 100;
        site.extras[1] = 60;
        site.options[59] = 1;
        site.rains = {{kStart + 7, 10}};
    }

    void Run() {
        ASSERT_TRUE(predict.DoPredictions()) << status;
        ASSERT_EQ(predict.Record(0).LastGain, 4);
        ASSERT_EQ(Gain(0, 2).GainType, 3);
        // The run writes the manual flags back; only the edits are watched.
        site.optionsSet.clear();
    }
};

TEST_F(DripTargets, PeriodsReadBack) {
    Run();
    EXPECT_EQ(predict.PreviousDripGain(0), 0);
    EXPECT_EQ(predict.PreviousDripGain(1), 0);
    EXPECT_EQ(predict.PreviousDripGain(2), 1);
    EXPECT_EQ(predict.PreviousDripGain(3), 1);
    EXPECT_EQ(predict.PreviousDripGain(4), 3);

    // The first period starts at the reading: 100 mm, falling to the 80 mm target.
    EXPECT_DOUBLE_EQ(predict.DripTargetDate(1), kStart + 5);
    EXPECT_DOUBLE_EQ(predict.DripTargetAmount(1), 80);
    EXPECT_DOUBLE_EQ(predict.DripCurrentAmount(1), 80);
    EXPECT_DOUBLE_EQ(predict.DripMiddleDate(1), kStart + 2.5);
    EXPECT_DOUBLE_EQ(predict.DripMiddleBottom(1), 90);
    EXPECT_DOUBLE_EQ(predict.DripDeliverAmount(1), 5);
    EXPECT_DOUBLE_EQ(predict.DripMiddleTop(1), 95);
    // The second period reaches back over the rain to the first drip.
    EXPECT_DOUBLE_EQ(predict.DripMiddleDate(3), kStart + 7.5);
    EXPECT_DOUBLE_EQ(predict.DripCurrentAmount(2), 86);

    EXPECT_EQ(predict.DripTargetAmountText(1, false), MyFormatN(Variant(80.0), "", 11, false));
    EXPECT_EQ(predict.DripTargetAmountText(1, true), Amount(80));
    const std::string info = "Target=" + Amount(80) + "\r\n" + FormatDateOrInvalid(Variant(kStart + 5), false) +
                             "\r\nAverage Upper/Lower\r\nUpper=" + Amount(100) + "\r\nLower=" + Amount(60);
    EXPECT_EQ(predict.DripTargetInfo(1), info);
    // A rain gain shows what was stored with it.
    EXPECT_EQ(predict.DripTargetInfo(2).rfind("Target=" + Amount(80) + "\r\n", 0), 0u);

    EXPECT_EQ(predict.DripAmountManual(), "DripManual=False Site:0\r\n5");
}

TEST_F(DripTargets, BadGainNumbersGiveNothing) {
    Run();
    const std::string zero = MyFormatN(Variant(0.0), "", 11, true);
    for (int g : {-1, 5, 30000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(predict.DripTargetInfo(g), "");
        EXPECT_EQ(predict.DripTargetAmountText(g, true), zero);
        EXPECT_DOUBLE_EQ(predict.DripCurrentAmount(g), 0);
        EXPECT_DOUBLE_EQ(predict.DripTargetAmount(g), 0);
        EXPECT_DOUBLE_EQ(predict.DripTargetDate(g), 0);
        EXPECT_DOUBLE_EQ(predict.DripMiddleDate(g), 0);
        EXPECT_DOUBLE_EQ(predict.DripMiddleBottom(g), 0);
        EXPECT_DOUBLE_EQ(predict.DripMiddleTop(g), 0);
        predict.SetDripTargetDate(g, kStart + 3);
        predict.SetDripMiddleTop(g, 50);
    }
    EXPECT_EQ(predict.PreviousDripGain(-1), 0);
    EXPECT_EQ(predict.PreviousDripGain(INT_MAX), 0);
    EXPECT_DOUBLE_EQ(predict.DripDeliverAmount(-1), 0);
    EXPECT_DOUBLE_EQ(predict.DripDeliverAmount(INT_MAX), 0);
    // Nothing was changed by the refused edits.
    EXPECT_DOUBLE_EQ(predict.DripDays(), 5);
    for (int g = 0; g <= 4; ++g) EXPECT_FALSE(Gain(0, g).DeliverManual) << g;
    EXPECT_TRUE(site.optionsSet.empty());
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(DripTargets, BeforeAnyRun) {
    EXPECT_EQ(predict.DripTargetInfo(0), "Target=" + Amount(0) + "\r\n" + FormatDateOrInvalid(Variant(0.0), false) +
                                             "\r\n\r\nUpper=" + Amount(0) + "\r\nLower=" + Amount(0));
    EXPECT_DOUBLE_EQ(predict.DripMiddleTop(0), 0);
    EXPECT_EQ(predict.DripAmountManual(), "DripManual=False Site:0\r\n0");
}

struct TargetDateCase {
    double after;
    double days;
};

TEST_F(DripTargets, NewEndOfTheFirstPeriodIsANewPeriodLength) {
    Run();
    const TargetDateCase cases[] = {{5.5, 6}, {6.5, 6}, {4.4, 4}, {3.5, 4}, {2.5, 2}, {-1, 7}, {0.2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        predict.SetDripTargetDate(1, kStart + c.after);
        EXPECT_DOUBLE_EQ(predict.DripTargetDate(1), kStart + c.after);
        EXPECT_DOUBLE_EQ(predict.DripDays(), c.days);
    }
    // The reading's own gain does not move.
    predict.SetDripTargetDate(0, kStart + 3);
    EXPECT_DOUBLE_EQ(predict.DripTargetDate(0), kStart);
    EXPECT_DOUBLE_EQ(predict.DripDays(), 7);
}

TEST_F(DripTargets, LaterGainMeasuresFromTheGainBeforeIt) {
    Run();
    // Gain 3 follows the rain on day 7.
    predict.SetDripTargetDate(3, kStart + 10.5);
    EXPECT_DOUBLE_EQ(predict.DripDays(), 4);
}

TEST_F(DripTargets, HandSetDeliveryOfALaterPeriod) {
    site.fields["FACTOR2"] = 1.25;
    Run();
    const double computed = Gain(0, 3).DeliverAmount;
    predict.SetDripMiddleTop(3, predict.DripMiddleBottom(3) + 7);
    EXPECT_DOUBLE_EQ(predict.DripDeliverAmount(3), 7);
    EXPECT_TRUE(site.optionsSet.empty());  // not the site's schedule amount

    // The same periods keep it; the soil water path does not change.
    const double amount = Gain(0, 3).LowestAmount;
    Run();
    EXPECT_DOUBLE_EQ(Gain(0, 3).DeliverAmount, 7);
    EXPECT_DOUBLE_EQ(Gain(0, 3).EffectiveAmount, 7 / 1.25);
    EXPECT_DOUBLE_EQ(Gain(0, 3).LowestAmount, amount);

    // A negative amount clears it.
    predict.SetDripMiddleTop(3, predict.DripMiddleBottom(3) - 1);
    EXPECT_DOUBLE_EQ(predict.DripDeliverAmount(3), -1);
    EXPECT_FALSE(Gain(0, 3).DeliverManual);
    Run();
    EXPECT_DOUBLE_EQ(Gain(0, 3).DeliverAmount, computed);
}

TEST_F(DripTargets, HandSetDeliveryStaysWithItsPeriodNotItsNumber) {
    Run();
    predict.SetDripMiddleTop(3, predict.DripMiddleBottom(3) + 7);
    // A reading a day later moves every period end by a day.
    site.fields["CRNTDATE"] = kStart + 1;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    ASSERT_EQ(Gain(0, 3).GainType, 4);
    EXPECT_DOUBLE_EQ(Gain(0, 3).PredictDate, kStart + 11);
    EXPECT_FALSE(Gain(0, 3).DeliverManual);
    EXPECT_DOUBLE_EQ(Gain(0, 3).DeliverAmount, Gain(0, 3).EffectiveAmount);
    EXPECT_NE(Gain(0, 3).DeliverAmount, 7);
}

TEST_F(DripTargets, HandSetFirstDeliveryBecomesTheScheduleAmount) {
    Run();
    predict.SetDripMiddleTop(1, predict.DripMiddleBottom(1) + 9);
    EXPECT_DOUBLE_EQ(site.fields["SCHEDULEAMT"], 9);
    EXPECT_EQ(site.options[52], 1);
    EXPECT_EQ(predict.DripAmountManual(), "DripManual=True Site:1\r\n9");
    Run();
    EXPECT_DOUBLE_EQ(Gain(0, 1).DeliverAmount, 9);
    // Cleared: the next run works the amount out again.
    predict.SetDripMiddleTop(1, predict.DripMiddleBottom(1) - 1);
    EXPECT_EQ(site.options[52], 0);
    Run();
    EXPECT_DOUBLE_EQ(Gain(0, 1).DeliverAmount, 5);
}

TEST_F(DripTargets, ClearingTheFirstDeliveryAfterAnEarlyRain) {
    site.rains = {{kStart + 2, 10}};
    ASSERT_TRUE(predict.DoPredictions()) << status;
    ASSERT_EQ(predict.Record(0).FirstIrrigation, 2);
    predict.SetDripMiddleTop(2, predict.DripMiddleBottom(2) + 9);
    EXPECT_EQ(site.options[52], 1);
    predict.SetDripMiddleTop(2, predict.DripMiddleBottom(2) - 1);
    EXPECT_EQ(site.options[52], 0);
}

}  // namespace
}  // namespace terva::test

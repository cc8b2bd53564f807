#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"
#include "predict/predict_fixture.h"
#include "runtime/units/value_formats.h"

namespace terva::test {
namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Prediction 0 runs on the site's PROBEDWU (5 mm a day) throughout.
class Drip : public PredictTest {
protected:
    Drip() {
        site.irrigationMode = 2;
        site.dripDays = 5;
        site.seasonEnd = kStart + 13;
    }

    struct Expected {
        int type;
        double day;
    };
    void ExpectGains(int p, const std::vector<Expected>& expected) {
        const PredictRecord& r = predict.Record(p);
        ASSERT_EQ(r.LastGain, static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const PredictGain& g = Gain(p, static_cast<int>(i) + 1);
            EXPECT_EQ(g.GainType, expected[i].type);
            EXPECT_NEAR(g.PredictDate, kStart + expected[i].day, 1e-9);
        }
    }
};

struct PeriodCase {
    const char* name;
    double dripDays, seasonDays;
    std::vector<int> types;
    std::vector<double> days;
};

TEST_F(Drip, PeriodsUpToTheSeasonEnd) {
    const PeriodCase cases[] = {
        {"five-day periods, 13 days", 5, 13, {4, 4, 15}, {5, 10, 13}},
        {"week periods, 20 days", 7, 20, {4, 4, 15}, {7, 14, 20}},
        {"last period ends on the season end", 5, 10, {4, 4, 15}, {5, 10, 10}},
        {"season ends within the first day", 3, 0.5, {15}, {0.5}},
        // The one pass closes a one-day period past the season end.
        {"one-day period past a short season", 1, 0.5, {4, 15}, {1, 0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.dripDays = c.dripDays;
        site.seasonEnd = kStart + c.seasonDays;
        ASSERT_TRUE(predict.DoPredictions()) << status;
        std::vector<Expected> expected;
        for (std::size_t i = 0; i < c.types.size(); ++i) expected.push_back({c.types[i], c.days[i]});
        for (int p = 0; p <= 3; ++p) {
            SCOPED_TRACE(p);
            ExpectGains(p, expected);
        }
    }
}

TEST_F(Drip, EachPeriodAimsAtItsTargetAndCarriesItsAmounts) {
    // Target halfway between Upper 120 and Lower 60: 90 mm. From 100 mm with
    // 5 mm a day the first period needs (90 - 100) / 5 + 5 = 3 mm a day.
    site.correctForLimits = 2;
    site.fields["FACTOR2"] = 1.25;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    const PredictRecord& r = predict.Record(0);
    EXPECT_EQ(r.NumIrrigations, 2);
    EXPECT_EQ(r.FirstIrrigation, 1);

    // The first period's days belong to the current state.
    const PredictGain& g0 = Gain(0, 0);
    ASSERT_EQ(g0.LastStep, 5);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_NEAR(g0.Steps[static_cast<std::size_t>(s)].Date, kStart + s, 1e-9);
        EXPECT_NEAR(g0.Steps[static_cast<std::size_t>(s)].Amount, 100 - 2.0 * s, 1e-9);
        EXPECT_NEAR(g0.Steps[static_cast<std::size_t>(s)].Pump, 3, 1e-9);
    }

    struct Period {
        double start, end, effective, amount;
    };
    const Period periods[] = {{0, 5, 15, 90}, {5, 10, 25, 90}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        const PredictGain& g = Gain(0, i + 1);
        EXPECT_EQ(g.GainType, 4);
        EXPECT_NEAR(g.ScheduleDate, kStart + periods[i].start, 1e-9);
        EXPECT_NEAR(g.EndDate, kStart + periods[i].end, 1e-9);
        EXPECT_NEAR(g.EffectiveAmount, periods[i].effective, 1e-9);
        EXPECT_NEAR(g.DeliverAmount, periods[i].effective * 1.25, 1e-9);
        EXPECT_NEAR(g.LowestAmount, periods[i].amount, 1e-9);
        EXPECT_NEAR(g.HighestAmount, periods[i].amount, 1e-9);
        EXPECT_NEAR(g.TargetAmount, 90, 1e-9);
        EXPECT_NEAR(g.Steps[0].Amount, periods[i].amount, 1e-9);
        EXPECT_NEAR(g.Steps[0].Date, kStart + periods[i].end, 1e-9);
        EXPECT_FALSE(g.FirstOfIrrigations);
    }
    // The unfinished period's days go to the last drip gain, the season end
    // closing them twice.
    const PredictGain& last = Gain(0, 2);
    ASSERT_EQ(last.LastStep, 4);
    EXPECT_NEAR(last.Steps[3].Date, kStart + 13, 1e-9);
    EXPECT_NEAR(last.Steps[4].Date, kStart + 13, 1e-9);
    const PredictGain& eos = Gain(0, 3);
    EXPECT_EQ(eos.GainType, 15);
    EXPECT_DOUBLE_EQ(eos.DeliverAmount, 0);
    EXPECT_DOUBLE_EQ(eos.EffectiveAmount, 0);
}

TEST_F(Drip, SeasonEndClearsWhatAnEarlierRunLeftInItsRecord) {
    site.seasonEnd = kStart + 20;
    ASSERT_TRUE(predict.DoPredictions());
    // Gain 3 held a 25 mm drip; a shorter season puts the season end there.
    ASSERT_EQ(Gain(0, 3).GainType, 4);
    site.seasonEnd = kStart + 13;
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_EQ(Gain(0, 3).GainType, 15);
    EXPECT_DOUBLE_EQ(Gain(0, 3).DeliverAmount, 0);
    EXPECT_DOUBLE_EQ(Gain(0, 3).EffectiveAmount, 0);
}

// A period a shorter run did not reach holds nothing of the run before it
// when a longer run reaches it again: not its delivery set by hand.
TEST_F(Drip, APeriodTheLastRunDidNotReachStartsAnew) {
    site.seasonEnd = kStart + 30;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    ASSERT_GE(predict.Record(0).LastGain, 6);
    ASSERT_EQ(Gain(0, 5).GainType, 4);
    const double worked = Gain(0, 5).DeliverAmount;
    PredictGain& set = predict.MutableRecord(0).Gains[5];
    set.DeliverManual = true;
    set.DeliverAmount = worked + 3;
    site.seasonEnd = kStart + 13;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    ASSERT_EQ(predict.Record(0).LastGain, 3);
    site.seasonEnd = kStart + 30;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    EXPECT_FALSE(Gain(0, 5).DeliverManual);
    EXPECT_DOUBLE_EQ(Gain(0, 5).DeliverAmount, worked);
}

TEST_F(Drip, TargetFarBelowTheSoilWaterStopsTheWater) {
    // Target 30 mm from 100 mm: 70 mm more than the period's 25 mm water use.
    site.correctForLimits = 2;
    site.extras[0] = 40;
    site.extras[1] = 20;
    site.checkDeliveredBelow = 5;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    const PredictGain& g = Gain(0, 1);
    ASSERT_EQ(g.GainType, 4);
    EXPECT_DOUBLE_EQ(g.Pump, 0);
    EXPECT_DOUBLE_EQ(g.EffectiveAmount, 0);
    EXPECT_DOUBLE_EQ(g.DeliverAmount, 0);
    EXPECT_NEAR(g.LowestAmount, 75, 1e-9);
    EXPECT_TRUE(EndsWith(g.Note, "PredictDrip()CheckDelivered()")) << g.Note.view();
    EXPECT_EQ(g.NoteStatus, 0);
}

TEST_F(Drip, TooSmallADeliveryIsZeroedWithItsMessage) {
    // Target 100: 1 mm a day, 5 mm a period delivered at factor 1, below 6.
    site.correctForLimits = 3;
    site.fields["PREVAMT"] = 100;
    site.fields["PROBEDWU"] = 1;
    site.checkDeliveredBelow = 6;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    const PredictGain& g = Gain(0, 1);
    EXPECT_DOUBLE_EQ(g.DeliverAmount, 0);
    EXPECT_NEAR(g.EffectiveAmount, 5, 1e-9);
    EXPECT_EQ(g.NoteStatus, 3);
    EXPECT_TRUE(EndsWith(g.Note, "Too little to deliver")) << g.Note.view();
}

struct RateCase {
    const char* name;
    double maxRate;
    bool plot, note;
};

TEST_F(Drip, RatesNearOrAboveTheMaximum) {
    // Target 120 from 100 with 5 mm a day: the first period needs 9 mm a day;
    // the second, from 100 + 5 * (rate - 5), less.
    const RateCase cases[] = {
        {"above the maximum", 8, true, true},
        {"within a quarter of the maximum", 10, true, false},
        {"well below the maximum", 12, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.correctForLimits = 3;
        site.fields["PREVAMT"] = 120;
        site.maxRate = c.maxRate;
        ASSERT_TRUE(predict.DoPredictions()) << status;
        EXPECT_EQ(predict.PlotMaxApplicationRate, c.plot);
        const PredictGain& g0 = Gain(0, 0);
        const PredictGain& g1 = Gain(0, 1);
        const double rate = c.note ? c.maxRate : 9;
        EXPECT_NEAR(g0.Steps[1].Pump, rate, 1e-9);
        EXPECT_NEAR(g1.EffectiveAmount, 5 * rate, 1e-9);
        const std::string note = MyFormatN(Variant(9.0), "", 10, true) + " required, but above maximum " +
                                 MyFormatN(Variant(c.maxRate), "", 10, true);
        EXPECT_EQ(Has(g1.Note, note), c.note) << g1.Note.view();
        for (int s = 1; s <= g0.LastStep; ++s) EXPECT_EQ(Has(g0.Steps[static_cast<std::size_t>(s)].Note, note), c.note);
        // The next period needs less and says nothing.
        for (int s = 1; s <= g1.LastStep; ++s)
            EXPECT_FALSE(Has(g1.Steps[static_cast<std::size_t>(s)].Note, "required")) << s;
        EXPECT_FALSE(Has(Gain(0, 2).Note, "required"));
    }
}

TEST_F(Drip, MaximumIsADeliveredRate) {
    // 8 mm delivered a day at factor 2 is 4 mm a day in the soil.
    site.correctForLimits = 3;
    site.fields["PREVAMT"] = 120;
    site.fields["FACTOR2"] = 2;
    site.maxRate = 8;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    EXPECT_NEAR(Gain(0, 1).EffectiveAmount, 20, 1e-9);
    EXPECT_NEAR(Gain(0, 1).DeliverAmount, 40, 1e-9);
    EXPECT_TRUE(Has(Gain(0, 1).Note, " required, but above maximum "));
}

struct ManualCase {
    const char* name;
    double amount, factor2, maxRate, rate, nextRate;
};

TEST_F(Drip, ManualScheduleAmountIsDeliveredExactly) {
    const ManualCase cases[] = {
        {"within the maximum", 12, 1.5, 10, 1.6, 6.4},
        {"rate cut to the maximum", 30, 1.5, 3, 2, 2},
        {"nothing", 0, 1.5, 10, 0, 10 / 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.options[52] = 1;
        site.fields["SCHEDULEAMT"] = c.amount;
        site.fields["FACTOR2"] = c.factor2;
        site.maxRate = c.maxRate;
        // A target that would need a very different rate.
        site.correctForLimits = 2;
        ASSERT_TRUE(predict.DoPredictions()) << status;
        const PredictGain& g = Gain(0, 1);
        EXPECT_NEAR(Gain(0, 0).Steps[1].Pump, c.rate, 1e-9);
        EXPECT_DOUBLE_EQ(g.DeliverAmount, c.amount);
        EXPECT_DOUBLE_EQ(g.EffectiveAmount, c.amount / c.factor2);
        // The next period aims at the target of 90 mm again.
        EXPECT_NEAR(Gain(0, 1).Steps[1].Pump, c.nextRate, 1e-9);
    }
}

TEST_F(Drip, ManualScheduleAmountLessTheForecastRain) {
    site.options[52] = 1;
    site.options[59] = 1;
    site.fields["SCHEDULEAMT"] = 20;
    site.rains = {{kStart + 2.5, 5}};
    ASSERT_TRUE(predict.DoPredictions()) << status;
    EXPECT_NEAR(Gain(0, 0).Steps[1].Pump, 3, 1e-9);
    const PredictGain* drip = FirstOfType(0, 4);
    ASSERT_NE(drip, nullptr);
    EXPECT_DOUBLE_EQ(drip->DeliverAmount, 20);
}

TEST_F(Drip, RainAtAPassEndIsMetOnce) {
    site.options[59] = 1;
    site.rains = {{kStart + 2, 10}};
    ASSERT_TRUE(predict.DoPredictions()) << status;
    ExpectGains(0, {{3, 2}, {4, 5}, {4, 10}, {15, 13}});
    const PredictGain& rain = Gain(0, 1);
    EXPECT_DOUBLE_EQ(rain.DeliverAmount, 10);
    EXPECT_NEAR(rain.LowestAmount, 96, 1e-9);
    EXPECT_NEAR(rain.HighestAmount, 106, 1e-9);
    EXPECT_NEAR(rain.EffectiveAmount, 10, 1e-9);
    EXPECT_NEAR(rain.ScheduleDate, kStart + 2 - 10.0 / 960, 1e-12);
    EXPECT_NEAR(rain.EndDate, kStart + 2 + 10.0 / 960, 1e-12);
    EXPECT_EQ(rain.GainIndex, 1);
    EXPECT_EQ(rain.Steps[0].Note.rfind("Rain=", 0), 0u) << rain.Steps[0].Note;
    EXPECT_DOUBLE_EQ(predict.RainTotalValue(), 10);
    // The period's rain lowered its rate by 10 / 5 a day; the rest of the
    // period's days belong to the rain gain.
    EXPECT_NEAR(Gain(0, 0).Steps[1].Pump, 3, 1e-9);
    ASSERT_EQ(rain.LastStep, 4);
    EXPECT_NEAR(Gain(0, 2).EffectiveAmount, 15, 1e-9);
}

TEST_F(Drip, RainWithoutTheSiteUsingIt) {
    site.rains = {{kStart + 2.5, 10}, {kStart + 7, 4}};
    ASSERT_TRUE(predict.DoPredictions()) << status;
    EXPECT_EQ(CountOfType(0, 3), 0);
    // Only rain before the first drip counts; the rate ignores it.
    EXPECT_DOUBLE_EQ(predict.RainTotalValue(), 10);
    EXPECT_NEAR(Gain(0, 0).Steps[1].Pump, 5, 1e-9);
}

TEST_F(Drip, TwoRainsInOnePassAndOneCutBackToFull) {
    site.options[59] = 1;
    site.options[61] = 1;
    site.fields["FULL"] = 105;
    site.rains = {{kStart + 1.25, 3}, {kStart + 1.5, 20}};
    ASSERT_TRUE(predict.DoPredictions()) << status;
    ExpectGains(0, {{3, 1.25}, {3, 1.5}, {4, 5}, {4, 10}, {15, 13}});
    const PredictGain& first = Gain(0, 1);
    const PredictGain& second = Gain(0, 2);
    EXPECT_EQ(first.NoteStatus, 0);
    EXPECT_EQ(second.NoteStatus, 2);
    EXPECT_DOUBLE_EQ(second.HighestAmount, 105);
    EXPECT_EQ(second.Note.view().rfind("RZ1 ", 0), 0u) << second.Note.view();
    EXPECT_TRUE(EndsWith(second.Note, "), and not usingKSoil, so cut back to full"));
    EXPECT_EQ(first.LastStep, 1);  // the moment up to the second rain
    EXPECT_GE(second.LastStep, 1);
}

TEST_F(Drip, FullGainListStopsTheRunWithoutCrashing) {
    // Daily periods over more days than a prediction has gains.
    site.dripDays = 1;
    site.seasonEnd = kStart + 1200;
    ASSERT_TRUE(predict.DoPredictions()) << status;
    EXPECT_EQ(predict.Record(0).NumIrrigations, CPredict::kMaxGain);
    EXPECT_EQ(predict.Record(0).LastGain, 0);
}

}  // namespace
}  // namespace terva::test

/*
 * Runs CPredict::DoPredictions on faked site inputs and checks when it refuses, what it repairs in
 * its inputs and which daily water use it settles on. Tests on the fixture set up site, run, and
 * then read predict, status and the values put back into site, so a second run in the same test
 * starts from what the first one left. Table tests build a new site and a new CPredict for each
 * case, with SetParent catching the status text where it is checked, so that no case sees
 * another's result.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "predict/predict_fixture.h"
#include "runtime/units/value_formats.h"

namespace terva::test {
namespace {

using PredictRun = PredictTest;

TEST_F(PredictRun, RefusalKeepsThePreviousPredictions) {
    site.extras[1] = 82;
    site.fields["PROBEDWU"] = 8;
    // The first run must succeed, or there would be nothing for the refused run to keep.
    ASSERT_TRUE(predict.DoPredictions());
    const int lastGain = predict.Record(3).LastGain;
    const double irrigation = FirstOfType(0, 2)->PredictDate;

    // Day 0 counts as no current date, so the run is refused; the last gain and the first
    // irrigation date of the earlier run must survive it.
    site.fields["CRNTDATE"] = 0;
    EXPECT_FALSE(predict.DoPredictions());
    EXPECT_EQ(status.rfind("Cannot calculate predictions: CurrentDate=", 0), 0u) << status;
    EXPECT_EQ(predict.Record(3).LastGain, lastGain);
    EXPECT_DOUBLE_EQ(FirstOfType(0, 2)->PredictDate, irrigation);
}

TEST_F(PredictRun, RefusedPastTheSeasonEnd) {
    site.seasonEnd = kStart - 1;
    EXPECT_FALSE(predict.DoPredictions());
    const std::string tail = ") is past SeasonEnd (" + FormatDateOrInvalid(Variant(kStart - 1), false) + ")";
    // Checked first, because size() - tail.size() is unsigned and would wrap round on a shorter
    // status.
    ASSERT_GE(status.size(), tail.size());
    EXPECT_EQ(status.substr(status.size() - tail.size()), tail);
    EXPECT_NE(status.find("Cannot calculate predictions: \r\nCurrentDate ("), std::string::npos) << status;
}

// A date a refusal names that is no date (a site never read, a season end
// never set: day 0; the missing value) reads "-" on the status line, not as
// 30 Dec 1899.
TEST_F(PredictRun, ARefusalShowsNoDateAsADash) {
    const struct {
        const char* name;
        double current, seasonEnd;
        const char* said;
    } cases[] = {{"never read", 0, 45100, "CurrentDate=-"},
                 {"missing reading date", MissingValue, 45100, "CurrentDate=-"},
                 {"no season end", 45000, 0, "is past SeasonEnd (-)"}};
    // The first two cases have no usable current date; the third is refused because day 45000 lies
    // past a season end of day 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePredictionInputs fresh;
        fresh.fields["CRNTDATE"] = c.current;
        fresh.seasonEnd = c.seasonEnd;
        CPredict p(&fresh);
        std::string text;
        p.SetParent([&](const std::string& s) { text = s; });
        EXPECT_FALSE(p.DoPredictions());
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find("1899"), std::string::npos) << text;
    }
}

// Without a status line the refusal's message is not made, but a date whose
// text cannot be written is still reported, as with one.
TEST_F(PredictRun, ADateBeyondTheCalendarIsReportedWithOrWithoutAStatusLine) {
    struct Case {
        const char* name;
        double current, seasonEnd;
    } cases[] = {{"current date", -1e20, 45100}, {"past the season end", 1e8, 45100}, {"season end", 45000, -1e20}};
    for (const Case& c : cases) {
        for (const bool told : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (told ? ", told" : ", untold"));
            FakePredictionInputs fresh;
            fresh.fields["CRNTDATE"] = c.current;
            fresh.seasonEnd = c.seasonEnd;
            CPredict p(&fresh);
            std::string text;
            if (told) p.SetParent([&](const std::string& s) { text = s; });
            // Emptied for each pass, or the report of the pass before would satisfy the check
            // below.
            program.Messages().shown.clear();
            EXPECT_FALSE(p.DoPredictions());
            EXPECT_TRUE(program.Shown("OkTopredict()"));
            EXPECT_EQ(text, "");
        }
    }
}

TEST_F(PredictRun, RefusedForUnusableValues) {
    struct Case {
        const char* field;
        double value;
        const char* named;
    };
    const Case cases[] = {
        {"CRNTAMT", std::numeric_limits<double>::quiet_NaN(), "CurrentAmount="},
        {"FULL", std::numeric_limits<double>::infinity(), "Full="},
        {"PROBEDWU", -std::numeric_limits<double>::infinity(), "ProbeDWU="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        FakePredictionInputs fresh;
        fresh.fields[c.field] = c.value;
        CPredict p(&fresh);
        std::string text;
        p.SetParent([&](const std::string& s) { text = s; });
        EXPECT_FALSE(p.DoPredictions());
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
    }
    // extras[0] is the upper limit; a negative one is refused too and named on a line of its own.
    site.extras[0] = -1;
    EXPECT_FALSE(predict.DoPredictions());
    EXPECT_NE(status.find("\r\nUpper=-1"), std::string::npos) << status;
}

TEST_F(PredictRun, InputsAndSiteRepairs) {
    site.fields["FACTOR2"] = 0;
    site.options[51] = 1;
    site.options[52] = 1;
    // A manual date three days before the start has gone by: the run drops it and the manual
    // amount with it, both in predict and in the site's options 51 and 52.
    site.fields["SCHEDULEDATE"] = kStart - 3;
    site.fields["AREA"] = 2;
    site.fields["WATERVOL"] = 9;
    site.fields["WATERTIME"] = 0.5;
    site.fields["POSITION"] = 40;
    site.dripDays = 0.5;
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_DOUBLE_EQ(predict.Factor2, 1);
    EXPECT_DOUBLE_EQ(site.fields["FACTOR2"], 1);
    EXPECT_FALSE(predict.ScheduleDateManual);
    EXPECT_FALSE(predict.ScheduleAmountManual);
    EXPECT_EQ(site.options[51], 0);
    EXPECT_EQ(site.options[52], 0);
    EXPECT_TRUE(predict.WaterRateKnown);
    // A volume of 9 over a time of 0.5 is a rate of 18. POSITION 40 is a percentage and becomes
    // 0.4.
    EXPECT_DOUBLE_EQ(predict.WaterRate, 18);
    EXPECT_DOUBLE_EQ(predict.Position, 0.4);
    EXPECT_DOUBLE_EQ(predict.fn_DripDays, 1);
    EXPECT_EQ(site.texts["RDIFACTOR"], "1.0");
    // 20 mm on 2 ha is 400 m3 at 18 m3 a day.
    EXPECT_NEAR(predict.IrrigationTime(20), 400.0 / 18, 1e-9);

    site.irrigationMode = 2;
    site.fields["AREA"] = 3;
    // Drip wets a strip: a width of 1.5 in a row space of 3 is half, so an area of 3 counts as
    // 1.5.
    site.fields["ROWSPACE"] = 3;
    site.fields["WETWIDTH"] = 1.5;
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_TRUE(predict.IsDrip());
    EXPECT_DOUBLE_EQ(predict.Area, 1.5);
    EXPECT_FALSE(predict.WaterRateKnown);
}

TEST_F(PredictRun, OptionFiftyTwoStaysWithoutAManualDate) {
    // Option 51 is not set, so the past date is no manual date and the flag of the manual amount
    // stays.
    site.options[52] = 1;
    site.fields["SCHEDULEDATE"] = kStart - 3;
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_TRUE(predict.ScheduleAmountManual);
    EXPECT_EQ(site.options[52], 1);
    // The log of option writes shows that 52 was not cleared and then set again.
    EXPECT_EQ(std::count(site.optionsSet.begin(), site.optionsSet.end(), std::make_tuple(52, 0)), 0);
}

// The first day's water use of each prediction: base DWU 5 (probe), 5 or 7
// (estimated), 5 (historical), or ET 4 x Kc 1.5 x Ks.
TEST_F(PredictRun, DailyWaterUseByPredictionAndSource) {
    struct Case {
        int predict, scheduleWith;
        double estDWU;
        bool soil;
        double dwu;
    };
    // ET x Kc is 4 x 1.5 = 6, halved to 3 where Ks applies. In the cases that can use the
    // estimate, 5 and 5.09 give way to that 6, while 5.25 and 7 are used as they are. A
    // scheduleWith of 9 gives 0.
    const Case cases[] = {
        {0, 2, 5, false, 5}, {1, 2, 5, false, 6}, {1, 2, 7, false, 7},    {2, 2, 5, false, 6},
        {2, 2, 5, true, 3},  {3, 0, 5, false, 5}, {3, 1, 5.09, false, 6}, {3, 1, 5.25, false, 5.25},
        {3, 2, 5, false, 6}, {3, 3, 5, false, 6}, {3, 5, 5, false, 6},    {3, 9, 5, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "predict " << c.predict << " with " << c.scheduleWith << " est "
                                          << c.estDWU << " soil " << c.soil);
        FakePredictionInputs fresh;
        fresh.extras[2] = fresh.extras[3] = 4;
        fresh.extras[4] = 1.5;
        fresh.extras[1] = 0;
        fresh.fields["ESTDWU"] = c.estDWU;
        fresh.scheduleWith = c.scheduleWith;
        fresh.useKSoil = c.soil;
        fresh.ksBelow = 1000;
        fresh.ksFactor = 0.5;
        // No case expects 9, so a water use taken from here would show at once.
        fresh.cropDwu = 9;
        CPredict p(&fresh);
        ASSERT_TRUE(p.DoPredictions());
        EXPECT_NEAR(p.Record(c.predict).Gains[0].Steps[1].DWU, c.dwu, 1e-9);
    }
}

TEST_F(PredictRun, ProbeWaterUseBelowTheLowLimitUsesTheEstimate) {
    site.scheduleWith = 0;
    site.correctPDWU = 1;
    site.fields["PROBEDWU"] = 2;
    site.fields["ESTDWU"] = 4;
    // A probe use of 2 lies under the low limit of 3, so the estimate of 4 is taken and the notes
    // say so. With the limit at 1, further down, the probe's 2 stands.
    site.dwuLow = 3;
    site.extras[1] = 0;
    site.seasonEnd = kStart + 10;
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_DOUBLE_EQ(predict.Record(3).DWU, 4);
    const std::string end = ", so use Estimated DWU";
    ASSERT_GE(predict.Notes().size(), end.size());
    EXPECT_EQ(predict.Notes().substr(predict.Notes().size() - end.size()), end);

    site.dwuLow = 1;
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_DOUBLE_EQ(predict.Record(3).DWU, 2);
}

TEST_F(PredictRun, SecondIrrigationAveragesFromTheCurrentState) {
    site.extras[1] = 82;
    site.fields["PROBEDWU"] = 8;
    ASSERT_TRUE(predict.DoPredictions());
    const PredictRecord& r = predict.Record(0);
    int second = 0;
    // n counts the irrigations (type 2) and second is set when the count reaches two; with fewer
    // it stays 0.
    for (int g = 1, n = 0; g <= r.LastGain; ++g)
        if (r.Gains[static_cast<std::size_t>(g)].GainType == 2 && ++n == 2) second = g;
    ASSERT_GT(second, 0);
    const PredictGain& g2 = Gain(0, second);
    // The probe use is a constant 8 a day, so the average must be 8 as well.
    EXPECT_NEAR(g2.AverageDWU, 8, 1e-9);
}

TEST_F(PredictRun, SeasonTotalWaterUse) {
    site.extras[1] = 0;
    site.seasonEnd = kStart + 10;
    ASSERT_TRUE(predict.DoPredictions());
    // The total is that of the chosen prediction: ten days to the season end at 5 a day make 50.
    predict.SetWhichPrediction(0);
    EXPECT_NEAR(predict.SeasonTotalWaterUse(), 50, 1e-9);
}

TEST_F(PredictRun, PredictionNumberOutOfRangeIsReported) {
    predict.SetWhichPrediction(2);
    // 7 is refused and 2 stays chosen. The report names site 0, as no run has read a site yet.
    predict.SetWhichPrediction(7);
    EXPECT_EQ(predict.WhichPrediction(), 2);
    EXPECT_TRUE(program.Shown("CPredict:Site=0:WhichPrediction"));
}

TEST_F(PredictRun, DripDaysBelowOneReadsAsAWeek) {
    // The getter and DripFactor read a value under 1 as 7 days, whereas a run turns the site's 0.5
    // into 1 in fn_DripDays.
    predict.SetDripDays(0.5);
    EXPECT_DOUBLE_EQ(predict.DripDays(), 7);
    predict.fn_DripDays = 0;
    EXPECT_DOUBLE_EQ(predict.DripFactor(), 1.0 / 7);
}

}  // namespace
}  // namespace terva::test

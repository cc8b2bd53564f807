#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "formulas/linear.h"
#include "predict/predict_fixture.h"
#include "predict/prediction_kinds.h"

namespace terva::test {
namespace {

using NonDrip = PredictTest;

// The probe prediction (0) runs on the site's PROBEDWU throughout.
struct IrrigationCase {
    const char* name;
    double start, lower, upper, factor2, dwu;
    double manualAmount;  // 0: none
    double date, effective, delivered, after;
};

TEST_F(NonDrip, FirstIrrigationByCase) {
    const IrrigationCase cases[] = {
        {"crossing inside a day", 100, 82, 120, 1, 8, 0, kStart + 2.25, 38, 38, 120},
        {"crossing at a day's end", 78, 70, 110, 1.2, 8, 0, kStart + 1, 40, 48, 110},
        {"above the upper limit", 78, 70, 65, 1, 8, 0, kStart + 1, 0, 0, 70},
        {"manual amount", 78, 70, 110, 1.2, 8, 36, kStart + 1, 30, 36, 100},
        {"starting below the limit", 50, 70, 110, 1, 8, 0, kStart, 60, 60, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.fields["CRNTAMT"] = c.start;
        site.fields["FACTOR2"] = c.factor2;
        site.fields["PROBEDWU"] = c.dwu;
        site.extras[0] = c.upper;
        site.extras[1] = c.lower;
        site.options[52] = c.manualAmount > 0;
        site.fields["SCHEDULEAMT"] = c.manualAmount;
        ASSERT_TRUE(predict.DoPredictions()) << status;
        const PredictGain* g = FirstOfType(0, 2);
        ASSERT_NE(g, nullptr);
        EXPECT_NEAR(g->PredictDate, c.date, 1e-9);
        EXPECT_NEAR(g->EffectiveAmount, c.effective, 1e-9);
        EXPECT_NEAR(g->DeliverAmount, c.delivered, 1e-9);
        EXPECT_NEAR(g->HighestAmount, c.after, 1e-9);
        EXPECT_NEAR(g->Steps[0].Amount, c.after, 1e-9);
        EXPECT_TRUE(g->FirstOfIrrigations);
        // The next day goes on from the filled amount.
        EXPECT_NEAR(g->Steps[1].Amount, c.after - (g->Steps[1].Date - g->PredictDate) * c.dwu, 1e-9);
    }
}

// The crossing with the lower limit is the one the line routine finds, to
// the last bit: the schedule's dates are compared and stored as found.
TEST_F(NonDrip, TheLimitsCrossingIsTheLineRoutines) {
    struct Case {
        const char* name;
        double date, amount, dwu, lastLower, nextLower, endDate;
        int result;  // 0 none in the stretch, 1 crossed in it
    };
    const Case cases[] = {
        {"a whole day, crossed", kStart, 83.3, 7.1, 80.2, 76.9, kStart + 1, 1},
        {"a whole day, not reached", kStart, 95.7, 3.3, 80.2, 79.1, kStart + 1, 0},
        {"part of a day after an irrigation", kStart + 0.37, 81.1, 6.4, 79.3, 78.6, kStart + 1, 1},
        {"a rising limit met", kStart + 2, 90.3, 0.7, 88.1, 91.9, kStart + 3, 1},
        {"parallel to the limit", kStart, 90, 2, 80, 78, kStart + 1, 0},
        {"a stretch of no length", kStart + 1, 90, 2, 80, 78, kStart + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PredictRecord& r = predict.MutableRecord(0);
        r.DayDate = c.date;
        r.DayAmount = c.amount;
        r.DayDWU = c.dwu;
        r.NumIrrigations = 1;
        double hitDate = -1, hitRZ1 = -1;
        EXPECT_EQ(predict.CheckIntersect(0, c.lastLower, c.nextLower, c.endDate, hitDate, hitRZ1), c.result);
        CLinear lines;
        lines.SetX1(1, c.date);
        lines.SetY1(1, c.amount);
        lines.SetSlope(1, -c.dwu);
        lines.SetX1(2, c.date);
        lines.SetY1(2, c.lastLower);
        lines.SetX2(2, c.endDate);
        lines.SetY2(2, c.nextLower);
        if (lines.Calculate(2) && lines.Intersect()) {
            EXPECT_EQ(hitDate, lines.X(3));
            EXPECT_EQ(hitRZ1, lines.Y(3));
        } else {
            // No crossing found leaves the last one.
            EXPECT_EQ(hitDate, -1);
            EXPECT_EQ(hitRZ1, -1);
        }
    }
}

// A day that ends a hair above the limit irrigates where the line routine
// puts the crossing: at the day's end when its rounding lands there, on the
// next day when the crossing lies past the end.
TEST_F(NonDrip, ADayEndingAHairAboveTheLimitIrrigatesAsTheLinesCross) {
    Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
    const double exact = 78;  // 8 mm a day from here meets 70 at the day's end
    const double above[] = {std::nextafter(exact, 100.0) - exact, 1e-12, 1e-10, 1e-8, 1e-6, 1e-3};
    site.fields["PROBEDWU"] = 8;
    site.extras[1] = 70;
    for (const double hair : above) {
        SCOPED_TRACE(hair);
        site.fields["CRNTAMT"] = exact + hair;
        ASSERT_TRUE(predict.DoPredictions()) << status;
        CLinear lines;
        lines.SetX1(1, kStart);
        lines.SetY1(1, exact + hair);
        lines.SetSlope(1, -8);
        lines.SetX1(2, kStart);
        lines.SetY1(2, 70);
        lines.SetX2(2, kStart + 1);
        lines.SetY2(2, 70);
        ASSERT_TRUE(lines.Calculate(2) && lines.Intersect());
        const PredictGain* g = FirstOfType(0, 2);
        ASSERT_NE(g, nullptr);
        if (lines.X(3) <= kStart + 1)
            EXPECT_EQ(g->PredictDate, lines.X(3));
        else
            EXPECT_GT(g->PredictDate, kStart + 1);
    }
}

TEST_F(NonDrip, IrrigationKeepsTheWaterUseThatLedToIt) {
    site.fields["PROBEDWU"] = 8;
    site.extras[1] = 82;
    ASSERT_TRUE(predict.DoPredictions());
    const PredictGain* g = FirstOfType(0, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->AverageDWU, 8, 1e-9);
    EXPECT_NEAR(g->GainDWU, 8, 1e-9);
    // Six hours around the date without a known watering rate, 40 % before it.
    site.fields["POSITION"] = 40;
    ASSERT_TRUE(predict.DoPredictions());
    g = FirstOfType(0, 2);
    EXPECT_NEAR(g->ScheduleDate, kStart + 2.25 - 0.1, 1e-9);
    EXPECT_NEAR(g->EndDate, kStart + 2.25 + 0.15, 1e-9);
}

// A run whose start would fall before the reading starts at the reading, as
// long as it would have been, and says it is due or late.
TEST_F(NonDrip, NoRunStartsBeforeItsReading) {
    struct Case {
        const char* name;
        double lower, start, end;
        const char* says;
    } cases[] = {
        {"refill two days on", 82, kStart + 2.15, kStart + 2.4, nullptr},
        {"refill just after the reading", 99.6, kStart, kStart + 0.25, "Overdue by 1:12hh:mm, starts at the reading"},
        {"starting below the limit", 110, kStart, kStart + 0.25, "Overdue by 2:24hh:mm, starts at the reading"},
    };
    site.fields["PROBEDWU"] = 8;
    site.fields["POSITION"] = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site.extras[1] = c.lower;
        ASSERT_TRUE(predict.DoPredictions());
        const PredictRecord& r = predict.Record(0);
        int gain = 0;
        for (int g = 1; g <= r.LastGain && gain == 0; ++g)
            gain = r.Gains[static_cast<std::size_t>(g)].GainType == 2 ? g : 0;
        ASSERT_GT(gain, 0);
        const PredictGain& g = r.Gains[static_cast<std::size_t>(gain)];
        EXPECT_NEAR(g.ScheduleDate, c.start, 1e-9);
        EXPECT_NEAR(g.EndDate, c.end, 1e-9);
        predict.SetWhichPrediction(0);
        // The predictions window's box and the schedule block's tip both say it.
        for (const std::string& info : {predict.GainInfo(gain, 1), predict.IrrigationTimesInfo(gain)}) {
            if (c.says) {
                EXPECT_NE(info.find(c.says), std::string::npos) << info;
            } else {
                EXPECT_EQ(info.find("Due now"), std::string::npos) << info;
                EXPECT_EQ(info.find("Overdue"), std::string::npos) << info;
            }
        }
    }
}

TEST_F(NonDrip, NoIrrigationWhileAboveTheLimit) {
    site.extras[1] = 0;
    site.seasonEnd = kStart + 19;
    ASSERT_TRUE(predict.DoPredictions());
    const PredictRecord& r = predict.Record(0);
    EXPECT_EQ(r.NumIrrigations, 0);
    ASSERT_EQ(r.LastGain, 1);
    EXPECT_EQ(Gain(0, 0).LastStep, 20);  // the last one closes the day at the season end
    const PredictGain& eos = Gain(0, 1);
    EXPECT_EQ(eos.GainType, 15);
    EXPECT_DOUBLE_EQ(eos.PredictDate, kStart + 19);
    EXPECT_DOUBLE_EQ(eos.DeliverAmount, 0);
    EXPECT_DOUBLE_EQ(eos.EffectiveAmount, 0);
    EXPECT_NEAR(eos.Steps[0].Amount, 100 - 19 * 5, 1e-9);
}

TEST_F(NonDrip, ManualScheduleDateInsideADay) {
    site.options[51] = 1;
    site.fields["SCHEDULEDATE"] = kStart + 3.4;
    ASSERT_TRUE(predict.DoPredictions());
    const PredictGain* g = FirstOfType(0, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->PredictDate, kStart + 3.4, 1e-9);
    EXPECT_NEAR(g->LowestAmount, 100 - 3.4 * 5, 1e-9);
}

TEST_F(NonDrip, ManualScheduleDateBeforeTheStartPlacesNone) {
    site.extras[1] = 90;
    ASSERT_TRUE(predict.DoPredictions());
    // Flags as a run would leave them had the option not been reset.
    predict.ScheduleDateManual = true;
    predict.ScheduleDate = kStart - 2;
    predict.PredictNonDrip(0);
    EXPECT_EQ(predict.Record(0).NumIrrigations, 0);
}

TEST_F(NonDrip, IntervalIrrigationEveryPeriod) {
    site.irrigationMode = 1;
    site.dripDays = 5;
    site.extras[1] = 0;
    site.seasonEnd = kStart + 17;
    ASSERT_TRUE(predict.DoPredictions());
    std::vector<double> dates;
    const PredictRecord& r = predict.Record(0);
    for (int g = 1; g <= r.LastGain; ++g)
        if (Gain(0, g).GainType == 2) dates.push_back(Gain(0, g).PredictDate);
    EXPECT_EQ(dates, (std::vector<double>{kStart + 5, kStart + 10, kStart + 15}));
}

TEST_F(NonDrip, ForecastRainGains) {
    site.options[59] = 1;
    site.fields["PROBEDWU"] = 8;
    site.extras[1] = 82;
    site.rains = {{kStart + 1.5, 12}, {kStart + 6.5, 10}};
    ASSERT_TRUE(predict.DoPredictions());
    const PredictGain* rain = FirstOfType(0, 3);
    ASSERT_NE(rain, nullptr);
    EXPECT_NEAR(rain->ScheduleDate, kStart + 1.5 - 0.0125, 1e-9);
    EXPECT_NEAR(rain->EndDate, kStart + 1.5 + 0.0125, 1e-9);
    EXPECT_NEAR(rain->LowestAmount, 100 - 1.5 * 8, 1e-9);
    EXPECT_NEAR(rain->HighestAmount, 100, 1e-9);
    EXPECT_EQ(rain->GainIndex, 1);
    // The rain puts off the irrigation by 1.5 days.
    EXPECT_NEAR(FirstOfType(0, 2)->PredictDate, kStart + 3.75, 1e-9);
    EXPECT_EQ(CountOfType(0, 3), 2);
    // Only the rain before the first irrigation counts.
    EXPECT_DOUBLE_EQ(predict.RainTotalValue(), 12);
}

TEST_F(NonDrip, ForecastRainIgnoredWithoutTheSiteOption) {
    site.rains = {{kStart + 1.5, 12}};
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_EQ(CountOfType(0, 3), 0);
    EXPECT_DOUBLE_EQ(predict.RainTotalValue(), 0);
}

TEST_F(NonDrip, RainCutBackToFull) {
    site.options[59] = 1;
    site.options[61] = 1;
    site.fields["FULL"] = 105;
    site.extras[1] = 0;
    site.rains = {{kStart + 1.5, 24}};
    ASSERT_TRUE(predict.DoPredictions());
    const PredictGain* rain = FirstOfType(0, 3);
    ASSERT_NE(rain, nullptr);
    EXPECT_NEAR(rain->EffectiveAmount, 105 - (100 - 7.5), 1e-9);
    EXPECT_EQ(rain->NoteStatus, 2);
}

TEST_F(NonDrip, LongSeasonStopsAfter366Days) {
    site.extras[1] = 0;
    site.fields["PROBEDWU"] = 0;
    site.seasonEnd = kStart + 450;
    ASSERT_TRUE(predict.DoPredictions());
    const PredictRecord& r = predict.Record(0);
    EXPECT_EQ(CountOfType(0, 15), 0);
    EXPECT_EQ(r.Message, "Too many days:366");
    EXPECT_TRUE(program.Messages().shown.empty());
    // Steps beyond the per-gain limit are refused, the day still moves on.
    EXPECT_EQ(Gain(0, 0).LastStep, CPredict::kMaxStep);
    EXPECT_DOUBLE_EQ(r.DayDate, kStart + 366);
}

// The stress date is where a day's line, drawn on, first meets the limit,
// not where the run comes to it: with the soil correction slowing the water
// use from the second day, the first day's line still says 2.25. Quiet, as
// the program runs, the days that skip the crossing's sums still draw it.
TEST_F(NonDrip, StressDateOfTheSchedulePrediction) {
    struct Case {
        const char* name;
        int scheduleWith;
        bool soilCorrection;
    } cases[] = {{"the probe's figure", 0, false}, {"the site's rows, slowed by the soil", 2, true}};
    site.fields["PROBEDWU"] = 8;
    site.extras[1] = 82;
    site.extras[3] = 8;
    site.ksBelow = 95;
    site.ksFactor = 0.5;
    for (const bool quiet : {false, true}) {
        if (quiet) Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? ", quiet" : ", traced"));
            site.scheduleWith = c.scheduleWith;
            site.useKSoil = c.soilCorrection;
            ASSERT_TRUE(predict.DoPredictions());
            EXPECT_NEAR(predict.StressDate(), kStart + 2.25, 1e-9);
        }
    }
    // The run itself meets the limit later, at 1 + 10 / 4 days.
    EXPECT_NEAR(FirstOfType(3, 2)->PredictDate, kStart + 3.5, 1e-9);
}

// A site below its lower limit at its reading is due at once: its first
// irrigation falls on the reading, a period of no days before it, and its
// schedule water use is the rate its prediction steps with there, never the
// 0 of that empty period. Traced, and quiet where gains are added apart.
TEST_F(NonDrip, ASiteDueAtItsReadingSchedulesWithTheRateItStepsWith) {
    struct Case {
        const char* name;
        int scheduleWith;
        double dwu;
    } cases[] = {{"the probe's figure", 0, 5.11}, {"the site's rows", 2, 5}};
    site.fields["PROBEDWU"] = 5.11;
    site.extras[1] = 110;  // over the reading's 100
    for (const bool quiet : {false, true}) {
        if (quiet) Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? ", quiet" : ", traced"));
            site.scheduleWith = c.scheduleWith;
            written.records.clear();
            ASSERT_TRUE(predict.DoPredictions());
            const PredictRecord& schedule = predict.Record(3);
            ASSERT_GT(schedule.FirstIrrigation, 0);
            EXPECT_DOUBLE_EQ(Gain(3, schedule.FirstIrrigation).PredictDate, kStart) << "due at the reading";
            EXPECT_NEAR(predict.PredictedValue(3, "DWU"), c.dwu, 1e-9);
            ASSERT_EQ(written.records.size(), 1U);
            const std::map<std::string, double> fields(written.records[0].begin(), written.records[0].end());
            EXPECT_NEAR(fields.at("ScheduleDWU"), c.dwu, 1e-9);
        }
    }
}

// The schedule prediction on the probe's figure takes the site's rows from
// its first irrigation on: the day after it is the first worked out anew.
// Traced, and quiet as the program runs, where the day steps decide apart.
TEST_F(NonDrip, ScheduleOnTheProbeTakesTheSiteRowsFromItsFirstIrrigation) {
    site.scheduleWith = 0;
    site.schedulingName = "EDWU";
    site.fields["PROBEDWU"] = 8;
    site.extras[1] = 82;
    site.extras[3] = 3;
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "traced");
        if (quiet) Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
        ASSERT_TRUE(predict.DoPredictions()) << status;
        const PredictStep before = Gain(3, 0).Steps[1];
        EXPECT_NEAR(before.DWU, 8, 1e-9);
        EXPECT_EQ(before.ETSource, "");
        EXPECT_FALSE(before.UseCropFactor);
        std::vector<const PredictGain*> irrigations;
        for (int g = 1; g <= predict.Record(3).LastGain; ++g)
            if (Gain(3, g).GainType == 2) irrigations.push_back(&Gain(3, g));
        ASSERT_GE(irrigations.size(), 2U);
        EXPECT_NEAR(irrigations[0]->PredictDate, kStart + 2.25, 1e-9);
        // The irrigation's own day ran on the figure it started with.
        EXPECT_NEAR(irrigations[0]->Steps[1].DWU, 8, 1e-9);
        const PredictStep after = irrigations[0]->Steps[2];
        EXPECT_NEAR(after.DWU, 3, 1e-9);
        EXPECT_EQ(after.ETSource, "EDWU{0}");
        EXPECT_TRUE(after.UseCropFactor);
        // 120 at the irrigation, 114 at the day's end, then 3 a day to 82.
        EXPECT_NEAR(irrigations[1]->PredictDate, kStart + 3 + 32.0 / 3, 1e-9);
    }
}

// A site whose lower limit rises a millimetre a day and whose soil
// correction follows it, counting the questions for each date's limit.
class RisingLowerSite : public FakePredictionInputs {
public:
    std::map<double, int> lowerAsked;
    double ExtraValue(int series, double date) override {
        if (series != 1) return FakePredictionInputs::ExtraValue(series, date);
        ++lowerAsked[date];
        return 60 + (date - 45000);
    }
    SoilCorrection CorrectionFactor(double amount, double lower) override { return {0.5 + (amount - lower) / 200, 0}; }
};

TEST_F(NonDrip, EachDaysSoilCorrectionTakesTheLimitOfItsStartAskedOncePerPrediction) {
    RisingLowerSite rising;
    rising.useKSoil = true;
    predict.SetInputs(&rising);
    ASSERT_TRUE(predict.DoPredictions()) << status;
    // Up to the first irrigation of the estimated prediction, each step's
    // factor is the one of the amount and limit its day started from.
    const PredictGain& g = Gain(1, 0);
    ASSERT_GT(g.LastStep, 3);
    for (int s = 1; s <= g.LastStep; ++s) {
        const PredictStep start = g.Steps[static_cast<std::size_t>(s - 1)];
        const PredictStep end = g.Steps[static_cast<std::size_t>(s)];
        EXPECT_NEAR(end.Ks, 0.5 + (start.Amount - (60 + start.Date - kStart)) / 200, 1e-6) << "step " << s;
    }
    // A day's limit is read for the day before's end and handed on to its
    // own start: traced, each of the four predictions asks it once;
    // untraced, the rows read for the run's first prediction serve all four.
    EXPECT_EQ(rising.lowerAsked[kStart + 2], QuietTraceRun() ? 1 : 4);
}

// A site whose every row changes from day to day: ET, crop factor and
// lower limit by date, the soil correction by amount and limit.
class DatedRowsSite : public FakePredictionInputs {
public:
    double ExtraValue(int series, double date) override {
        const double day = date - 45000;
        switch (series) {
            case 1: return 60 + 0.4 * day;
            case 2: return 4 + 0.25 * std::fmod(day, 9);
            case 3: return 5 + 0.5 * std::fmod(day, 4);
            case 4: return 0.6 + 0.05 * std::fmod(day, 7);
            default: return FakePredictionInputs::ExtraValue(series, date);
        }
    }
    SoilCorrection CorrectionFactor(double amount, double lower) override {
        if (amount > lower + 30) return {};
        return {0.5 + (amount - lower) / 60, 0.1};
    }
};

// Every gain's figures and its steps', prediction by prediction.
std::vector<std::vector<double>> AllSteps(const CPredict& predict) {
    std::vector<std::vector<double>> all;
    for (int p = 0; p < 4; ++p) {
        const PredictRecord& r = predict.Record(p);
        for (int g = 0; g <= r.LastGain; ++g) {
            const PredictGain& gain = r.Gains.at(static_cast<std::size_t>(g));
            all.push_back({double(p), double(g), gain.PredictDate, gain.LowestAmount, gain.HighestAmount,
                           gain.DeliverAmount, gain.LowerLimit});
            for (int s = 0; s <= gain.LastStep; ++s) {
                const PredictStep st = gain.Steps[static_cast<std::size_t>(s)];
                all.push_back({st.Date, st.Amount, st.DWU, st.ET, st.CropFactor, st.Ks, st.Drainage});
            }
        }
    }
    return all;
}

// A quiet run reads the site's rows for its days before the day loop, a
// traced one asks them day by day: both give each day the rows of its own
// date, so every step and gain comes out the same.
TEST_F(NonDrip, AQuietRunTakesEachDaysRowsAsATracedRunAsksThem) {
    DatedRowsSite dated;
    dated.useKSoil = true;
    dated.scheduleWith = 3;
    dated.fields["CRNTDATE"] = kStart + 0.5;
    dated.seasonEnd = kStart + 90;
    dated.rains = {{kStart + 6.25, 12}, {kStart + 30.5, 20}, {kStart + 17, 8}};
    predict.SetInputs(&dated);
    ASSERT_TRUE(predict.DoPredictions()) << status;
    const auto traced = AllSteps(predict);
    Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
    ASSERT_TRUE(predict.DoPredictions()) << status;
    const auto quiet = AllSteps(predict);
    ASSERT_GT(traced.size(), 300U);
    ASSERT_EQ(quiet.size(), traced.size());
    for (std::size_t i = 0; i < traced.size(); ++i) EXPECT_EQ(quiet[i], traced[i]) << "row " << i;
    // A day's water use takes the rows of the date it starts on.
    const PredictGain& first = Gain(2, 0);
    ASSERT_GT(first.LastStep, 3);
    for (int s = 1; s <= 3; ++s) {
        const PredictStep start = first.Steps[static_cast<std::size_t>(s - 1)];
        const PredictStep end = first.Steps[static_cast<std::size_t>(s)];
        EXPECT_EQ(end.ET, dated.ExtraValue(2, start.Date)) << "step " << s;
        EXPECT_EQ(end.CropFactor, dated.ExtraValue(4, start.Date)) << "step " << s;
    }
}

// A site whose lower limit moves by a fixed amount a day from 70.
// Traced, every line kept, or quiet, as the program runs.
class EitherTrace : public ITraceSink {
public:
    bool traced = true;
    void WriteLine(std::string_view) override {}
    bool Admits(int, int lineType) const override { return traced || lineType == TraceError; }
};

EitherTrace& TraceEitherWay() {
    auto sink = std::make_unique<EitherTrace>();
    EitherTrace& trace = *sink;
    Program().SetTraceSink(std::move(sink));
    return trace;
}

class SlopingLowerSite : public FakePredictionInputs {
public:
    double lowerRise = 0;
    double ExtraValue(int series, double date) override {
        if (series != 1) return FakePredictionInputs::ExtraValue(series, date);
        return 70 + lowerRise * (date - 45000);
    }
};

// Every prediction uses 8 mm a day, from its own figure, the site's rows,
// or the rows and the soil correction, and its line ends a hair above the
// limit on the last day of a stretch the quiet days step. Where the hair is
// below the rounding of the lines' crossing, only the exact test sees that
// the day does not stand clear: a cheaper test that let the day step
// quietly would irrigate a day late or at another date, and the quiet run
// would leave the traced one.
TEST_F(NonDrip, ALineEndingAtTheLimitIrrigatesOnItsDayQuietAsTraced) {
    const double kHair = std::nextafter(110.0, 200.0) - 110;
    const struct {
        const char* name;
        int days;  // the day the line meets the limit on
        double hair, lowerRise;
        // What ends the stretch after that day: a rain, the season's end or
        // neither.
        bool rainAfter, seasonAfter;
    } cases[] = {
        {"just clear", 6, 1e-6, 0, false, false},
        {"clear by the rounding of a season's dates", 6, 1e-9, 0, false, false},
        {"within the rounding", 6, 1e-12, 0, false, false},
        {"a bit above", 6, kHair, 0, false, false},
        {"touching", 6, 0, 0, false, false},
        {"touching a rising limit", 5, 0, 0.5, false, false},
        {"a hair above a falling limit", 5, 1e-12, -1.5, false, false},
        {"on the last day before a rain", 4, 1e-12, 0, true, false},
        {"on the last day before the season's", 4, 1e-12, 0, false, true},
    };
    EitherTrace& trace = TraceEitherWay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlopingLowerSite sloping;
        sloping.lowerRise = c.lowerRise;
        sloping.useKSoil = true;
        sloping.scheduleWith = 3;
        sloping.fields["PROBEDWU"] = 8;
        sloping.fields["ESTDWU"] = 8;
        sloping.extras = {{0, 120}, {2, 8}, {3, 8}, {4, 1}};
        // Whole days of 8 mm from a whole date are exact below 128.
        sloping.fields["CRNTAMT"] = 70 + (8 + c.lowerRise) * c.days + c.hair;
        if (c.rainAfter) sloping.rains = {{kStart + c.days + 0.5, 30}};
        if (c.seasonAfter) sloping.seasonEnd = kStart + c.days + 1;
        predict.SetInputs(&sloping);
        trace.traced = true;
        ASSERT_TRUE(predict.DoPredictions()) << status;
        const auto traced = AllSteps(predict);
        trace.traced = false;
        ASSERT_TRUE(predict.DoPredictions()) << status;
        EXPECT_EQ(AllSteps(predict), traced);
        for (int p = 0; p < 4; ++p) {
            const PredictGain* g = FirstOfType(p, GainIrrigation);
            ASSERT_NE(g, nullptr) << "prediction " << p;
            EXPECT_NEAR(g->PredictDate, kStart + c.days, 1e-6) << "prediction " << p;
        }
    }
}

// The same site, keeping every question its soil correction is asked, and
// failing once, on the question numbered failOn (none at 0).
class AskedCorrectionSite : public DatedRowsSite {
public:
    std::vector<std::pair<double, double>> asked;
    std::size_t failOn = 0;
    SoilCorrection CorrectionFactor(double amount, double lower) override {
        asked.emplace_back(amount, lower);
        if (asked.size() == failOn) throw std::runtime_error("no band");
        return DatedRowsSite::CorrectionFactor(amount, lower);
    }
};

// A failing soil correction is reported once and the run goes on as the
// error routine leaves it, in a quiet run as in a traced one, whichever
// question fails.
TEST_F(NonDrip, AFailingSoilCorrectionEndsTheSameQuietAsTraced) {
    AskedCorrectionSite failing;
    failing.useKSoil = true;
    failing.scheduleWith = 3;
    failing.seasonEnd = kStart + 60;
    failing.rains = {{kStart + 6.25, 12}, {kStart + 30.5, 20}};
    predict.SetInputs(&failing);
    for (const std::size_t failOn : {1, 2, 9, 40, 120}) {
        SCOPED_TRACE(failOn);
        std::vector<std::vector<double>> runs[2];
        std::string reported[2];
        for (const bool quiet : {false, true}) {
            if (quiet)
                Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
            else
                Program().SetTraceSink(std::make_unique<RecordingTrace>());
            failing.asked.clear();
            failing.failOn = failOn;
            program.Messages().shown.clear();
            predict.DoPredictions();
            ASSERT_GE(failing.asked.size(), failOn);
            ASSERT_EQ(program.Messages().shown.size(), 1U);
            reported[quiet] = program.Messages().shown[0].text;
            runs[quiet] = AllSteps(predict);
        }
        EXPECT_EQ(reported[1], reported[0]);
        ASSERT_EQ(runs[1].size(), runs[0].size());
        for (std::size_t i = 0; i < runs[0].size(); ++i) EXPECT_EQ(runs[1][i], runs[0][i]) << "row " << i;
    }
}

// A site whose soil correction stands still over 30 mm above the lower
// limit, 60 up to the day it steps to 75, and rises along the amount under
// that; it tells the run its bands when it is to, counting the questions.
class BandedSite : public FakePredictionInputs {
public:
    bool tellsBand = true;
    double stepsOn = 1e9, drainageRise = 0;
    int asked = 0;
    double ExtraValue(int series, double date) override {
        if (series != 1) return FakePredictionInputs::ExtraValue(series, date);
        return date < 45000 + stepsOn ? 60 : 75;
    }
    SoilCorrection CorrectionFactor(double amount, double lower) override {
        ++asked;
        if (amount > lower + 30) return {};
        return {0.5 + (amount - lower) / 60, 0.1 + (amount - lower) * drainageRise / 60};
    }
    bool CorrectionBand(double amount, double lower, SoilCorrectionBand& band) override {
        if (!tellsBand) return false;
        band = {};
        if (amount > lower + 30) {
            band.from = lower + 30;
            band.to = 1e9;
            return true;
        }
        band.from = lower;
        band.to = lower + 30;
        band.at = lower;
        band.span = 60;
        band.factor = 0.5;
        band.factorRise = 1;
        band.drainage = 0.1;
        band.drainageRise = drainageRise;
        return true;
    }
};

// Days within a band the site tells step without asking its correction,
// with what it would have answered; a day on the band's limit, or within
// the band of the limit before it stepped up but not the new one's, is
// asked. Every figure is the one the correction gives when asked each day,
// quiet or traced.
TEST_F(NonDrip, DaysWithinTheCorrectionsBandsTakeItsAnswerUnasked) {
    const struct {
        const char* name;
        double start, stepsOn, drainageRise;
        // The day that starts on the band's limit, 6 mm a day from start.
        int onLimit;
    } cases[] = {{"on the limit's band", 120, 1e9, 0, 5},
                 {"on the band of a limit just stepped up", 123, 3, 0, 3},
                 {"on a band whose drainage rises too", 120, 1e9, 0.3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BandedSite banded;
        banded.useKSoil = true;
        banded.scheduleWith = 3;
        banded.seasonEnd = kStart + 40;
        banded.stepsOn = c.stepsOn;
        banded.drainageRise = c.drainageRise;
        banded.fields["CRNTAMT"] = c.start;
        banded.extras = {{0, 140}, {2, 6}, {3, 6}, {4, 1}};
        banded.rains = {{kStart + 17.5, 25}};
        predict.SetInputs(&banded);
        std::vector<std::vector<double>> runs[3];
        int asked[3] = {};
        for (int run = 0; run < 3; ++run) {
            // Asked every day, told the band, and traced.
            banded.tellsBand = run > 0;
            if (run == 2)
                Program().SetTraceSink(std::make_unique<RecordingTrace>());
            else
                Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
            banded.asked = 0;
            ASSERT_TRUE(predict.DoPredictions()) << status;
            runs[run] = AllSteps(predict);
            asked[run] = banded.asked;
        }
        ASSERT_GT(runs[0].size(), 100U);
        EXPECT_EQ(runs[1], runs[0]);
        EXPECT_EQ(runs[2], runs[0]);
        // Only the days on a band's limit or the first after a limit's
        // step, and the irrigations, ask.
        EXPECT_LT(asked[1], asked[0] / 3);
        // The day on the limit takes the band's own factor and drainage,
        // where the days before it over the band have none.
        const PredictGain& g = Gain(2, 0);
        const auto on = static_cast<std::size_t>(c.onLimit);
        ASSERT_GT(g.LastStep, c.onLimit + 1);
        EXPECT_EQ(g.Steps[on].Amount, c.start - 6 * c.onLimit);
        EXPECT_EQ(g.Steps[on].Drainage, 0);
        EXPECT_EQ(g.Steps[on + 1].Drainage, 0.1 + 30 * c.drainageRise / 60);
        EXPECT_EQ(g.Steps[on + 1].Ks, 1);
    }
}

// The soil factor after an irrigation is of the amount it leaves and the
// lower limit on the irrigation's own date.
TEST_F(NonDrip, AnIrrigationsSoilFactorTakesTheLimitOnItsDate) {
    AskedCorrectionSite asking;
    asking.useKSoil = true;
    asking.scheduleWith = 3;
    asking.seasonEnd = kStart + 60;
    predict.SetInputs(&asking);
    ASSERT_TRUE(predict.DoPredictions()) << status;
    int checked = 0;
    for (int p = 0; p < 4; ++p)
        for (int g = 1; g <= predict.Record(p).LastGain; ++g) {
            const PredictGain& gain = Gain(p, g);
            if (gain.GainType != GainIrrigation) continue;
            const std::pair<double, double> question{gain.HighestAmount, asking.ExtraValue(1, gain.PredictDate)};
            EXPECT_NE(std::find(asking.asked.begin(), asking.asked.end(), question), asking.asked.end())
                << "prediction " << p << " gain " << g;
            ++checked;
        }
    ASSERT_GT(checked, 2);
}

// The same days with other crop factors, as a second site of one season.
class OtherCropSite : public DatedRowsSite {
public:
    double ExtraValue(int series, double date) override {
        const double value = DatedRowsSite::ExtraValue(series, date);
        return series == 4 ? value * 1.5 : value;
    }
};

// One prediction object goes from site to site: a quiet run on the second
// reads that site's crop factors, not the rows the run on the first read.
TEST_F(NonDrip, AQuietRunOnTheNextSiteReadsItsOwnCropFactors) {
    DatedRowsSite first;
    OtherCropSite second;
    for (DatedRowsSite* s : {static_cast<DatedRowsSite*>(&first), static_cast<DatedRowsSite*>(&second)}) {
        s->scheduleWith = 3;
        s->seasonEnd = kStart + 40;
        s->rains = {{kStart + 6.25, 12}};
    }
    predict.SetInputs(&second);
    ASSERT_TRUE(predict.DoPredictions()) << status;
    const auto traced = AllSteps(predict);
    Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
    predict.SetInputs(&first);
    ASSERT_TRUE(predict.DoPredictions()) << status;
    const auto onFirst = AllSteps(predict);
    predict.SetInputs(&second);
    ASSERT_TRUE(predict.DoPredictions()) << status;
    const auto quiet = AllSteps(predict);
    ASSERT_NE(onFirst, traced);
    ASSERT_EQ(quiet.size(), traced.size());
    for (std::size_t i = 0; i < traced.size(); ++i) EXPECT_EQ(quiet[i], traced[i]) << "row " << i;
    const PredictGain& gain = Gain(2, 0);
    ASSERT_GT(gain.LastStep, 1);
    EXPECT_EQ(gain.Steps[1].CropFactor, second.ExtraValue(4, gain.Steps[0].Date));
}

// Quiet runs from site to site step each site's own days, from its own
// reading's date to its own season's end, as a traced run of it does: the
// dates one site's run summed are not another's.
TEST_F(NonDrip, QuietRunsStepEachSitesOwnDaysWhateverRanBefore) {
    struct Case {
        const char* name;
        double start, days;
    };
    const Case cases[] = {
        {"a short season", 0, 15},
        {"a longer one from the same date", 0, 40},
        {"a shorter one from the same date", 0, 10},
        {"from half a day later", 0.5, 30},
        {"the short season again", 0, 15},
    };
    EitherTrace& trace = TraceEitherWay();
    std::vector<DatedRowsSite> sites(std::size(cases));
    std::vector<std::vector<std::vector<double>>> traced;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        sites[i].scheduleWith = 3;
        sites[i].fields["CRNTDATE"] = kStart + cases[i].start;
        sites[i].seasonEnd = kStart + cases[i].days;
        predict.SetInputs(&sites[i]);
        ASSERT_TRUE(predict.DoPredictions()) << status;
        traced.push_back(AllSteps(predict));
    }
    trace.traced = false;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        predict.SetInputs(&sites[i]);
        ASSERT_TRUE(predict.DoPredictions()) << status;
        const auto quiet = AllSteps(predict);
        ASSERT_EQ(quiet.size(), traced[i].size());
        for (std::size_t k = 0; k < quiet.size(); ++k) EXPECT_EQ(quiet[k], traced[i][k]) << "row " << k;
        const PredictRecord& r = predict.Record(2);
        const PredictGain& last = r.Gains.at(static_cast<std::size_t>(r.LastGain));
        EXPECT_EQ(last.PredictDate, kStart + cases[i].days);
    }
}

}  // namespace
}  // namespace terva::test

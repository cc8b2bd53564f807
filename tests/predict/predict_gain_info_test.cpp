/*
 * Checks what a prediction object answers about its gains (dates, amounts, units and texts) and
 * the edits made to them by hand. A test lays out a record's gains by type with Lay, fills single
 * figures through G, then asks CPredict, which answers for the prediction chosen with
 * SetWhichPrediction. Gain 0 is the current state, so the first type given to Lay is gain 1. What
 * the object reads from or writes to its site goes through the fixture's gains object. The last
 * test makes a real run instead of laying out records.
 */
#include <gtest/gtest.h>

#include <string>

#include "predict/gain_fixture.h"
#include "runtime/units/units.h"

namespace terva::test {

namespace {

// Searching backwards from position 0 can match only at the very start, so a head found later in
// the text does not count.
bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class GainInfoTest : public GainTest {
protected:
    // The expected texts end in these labels: 10 follows daily rates, 11 follows depths, and 13
    // follows irrigation amounts when IrrigationUnits is 1.
    GainInfoTest() {
        SetUnitLabel(10, "mm/day");
        SetUnitLabel(11, "mm");
        SetUnitLabel(13, "Kl");
    }
};

}  // namespace

TEST_F(GainInfoTest, AccessorsReadTheChosenPrediction) {
    // Gain 1 is a rain, gain 2 the irrigation filled in below and gain 3 the end of season.
    // Prediction 2 gets a gain of its own, to show that the choice of prediction matters.
    Lay(0, {3, 2, 15});
    Lay(2, {2});
    PredictGain& irrigation = G(0, 2);
    irrigation.ScheduleDate = 40.0;
    irrigation.PredictDate = 40.1;
    irrigation.EndDate = 40.2;
    irrigation.DeliverAmount = 30;
    irrigation.EffectiveAmount = 24;
    irrigation.UpperLimit = 120;
    irrigation.LowerLimit = 60;
    irrigation.LowestAmount = 58;
    irrigation.HighestAmount = 90;
    irrigation.FirstOfIrrigations = true;
    G(0, 1).GainIndex = 4;
    G(2, 1).DeliverAmount = 99;

    EXPECT_EQ(predict.GainCount(), 3);
    EXPECT_EQ(predict.NextIrrigationGain(), 2);
    EXPECT_EQ(predict.GainType(2), 2);
    EXPECT_EQ(predict.GainTypeText(3), "EOS");
    EXPECT_DOUBLE_EQ(predict.GainScheduleDate(2), 40.0);
    // The start of a gain is its schedule date, 40.0, not the predicted date of 40.1 that lies
    // inside its period.
    EXPECT_DOUBLE_EQ(predict.GainStartDate(2), 40.0);
    EXPECT_DOUBLE_EQ(predict.GainPredictDate(2), 40.1);
    EXPECT_DOUBLE_EQ(predict.GainEndDate(2), 40.2);
    EXPECT_DOUBLE_EQ(predict.GainDeliverAmount(2), 30);
    EXPECT_DOUBLE_EQ(predict.DripGainDeliverAmount(2), 30);
    EXPECT_DOUBLE_EQ(predict.GainEffectiveAmount(2), 24);
    EXPECT_DOUBLE_EQ(predict.GainUpperLimit(2), 120);
    EXPECT_DOUBLE_EQ(predict.GainLowerLimit(2), 60);
    EXPECT_DOUBLE_EQ(predict.GainLowestAmount(2), 58);
    EXPECT_DOUBLE_EQ(predict.GainHighestAmount(2), 90);
    // The top is the lowest amount plus what is delivered, 58 + 30 = 88. Counting the effective
    // amount instead would give 82.
    EXPECT_DOUBLE_EQ(predict.GainTopOfDelivered(2), 88);
    EXPECT_TRUE(predict.GainCanBeDragged(2));
    EXPECT_FALSE(predict.GainCanBeDragged(1));
    EXPECT_EQ(predict.GainIndex(1), 4);

    // The same gain number now reads the other record: gain 1 was the rain of prediction 0 and is
    // the 99 mm irrigation of prediction 2.
    predict.SetWhichPrediction(2);
    EXPECT_EQ(predict.GainCount(), 1);
    EXPECT_DOUBLE_EQ(predict.GainDeliverAmount(1), 99);
}

TEST_F(GainInfoTest, GainsOutsideTheLastGainAnswerNothing) {
    PredictRecord& r = Lay(0, {2});
    // A spare record left from a longer run.
    r.Gains[2].GainType = 2;
    // The spare gain's figures differ from the empty answers, so an accessor that checked the
    // stored gains rather than LastGain, which is 1 here, would be caught at gain 2.
    r.Gains[2].DeliverAmount = 40;
    r.Gains[2].EffectiveAmount = 35;
    r.Gains[2].ScheduleDate = 50;
    r.Gains[2].FirstOfIrrigations = true;
    r.Gains[2].Note = "stale";
    for (int gain : {-1, 2, 3, 1000}) {
        SCOPED_TRACE(gain);
        EXPECT_EQ(predict.GainType(gain), 0);
        EXPECT_EQ(predict.GainTypeText(gain), "");
        EXPECT_EQ(predict.GainScheduleDate(gain), 0);
        EXPECT_EQ(predict.GainPredictDate(gain), 0);
        EXPECT_EQ(predict.GainDeliverAmount(gain), 0);
        EXPECT_EQ(predict.GainEffectiveAmount(gain), 0);
        EXPECT_EQ(predict.GainLowestAmount(gain), 0);
        EXPECT_EQ(predict.GainHighestAmount(gain), 0);
        EXPECT_EQ(predict.GainTopOfDelivered(gain), 0);
        EXPECT_FALSE(predict.GainCanBeDragged(gain));
        EXPECT_FALSE(predict.GainRainOkToUseZ(gain));
        EXPECT_EQ(predict.GainInfo(gain, 0), "");
        EXPECT_EQ(predict.GainDeliverAmountText(gain, true), "");
        EXPECT_EQ(predict.GainDWUText(gain, true), "");
        EXPECT_EQ(predict.GainPredictDateText(gain), "");
        // The setters must refuse the same numbers. Afterwards the spare gain still has its own
        // dates and amount, and no schedule amount has reached the site.
        predict.SetGainStartDate(gain, 70);
        predict.SetGainEndDate(gain, 70);
        predict.SetGainDeliverAmount(gain, 5);
    }
    EXPECT_DOUBLE_EQ(r.Gains[2].ScheduleDate, 50);
    EXPECT_DOUBLE_EQ(r.Gains[2].EndDate, 0);
    EXPECT_DOUBLE_EQ(r.Gains[2].DeliverAmount, 40);
    EXPECT_TRUE(gains.scheduleAmounts.empty());
}

// Types 4 and 5 share one name. A type without a name shows its number between question marks, so
// an unexpected value stays visible in the text.
TEST_F(GainInfoTest, TypeAndPredictionNames) {
    const std::pair<int, std::string> types[] = {{1, "CurrentState"}, {2, "Irrigation"}, {3, "Rain"}, {4, "Drip"},
                                                 {5, "Drip"},         {15, "EOS"},       {9, "?9?"},  {0, "?0?"}};
    for (const auto& [type, name] : types) {
        Lay(0, {type});
        EXPECT_EQ(predict.GainTypeText(1), name) << type;
    }
    // Predictions are numbered 0 to 3, so 4 is the first number without a name.
    EXPECT_EQ(CPredict::PredictionName(3), "Schedule DWU");
    EXPECT_EQ(CPredict::PredictionName(4), "Unknown4");
}

TEST_F(GainInfoTest, AmountTexts) {
    predict.fn_DripDays = 5;
    Lay(0, {4, 3, 2, 4});
    G(0, 1).DeliverAmount = 15;
    G(0, 2).DeliverAmount = 6;
    G(0, 3).DeliverAmount = 2;
    G(0, 4).DeliverAmount = 0;

    // A drip gain covers a whole period, so its text adds the fn_DripDays days. The flag decides
    // whether unit and period follow the number.
    EXPECT_EQ(predict.GainDeliverAmountText(1, true), "15 mm/5 days");
    EXPECT_EQ(predict.GainDeliverAmountText(1, false), "15");
    // An amount of 0 reads as [none] with or without units, and so does the effective amount that
    // was never filled in.
    EXPECT_EQ(predict.GainDeliverAmountText(4, true), "[none]");
    EXPECT_EQ(predict.GainDeliverAmountText(4, false), "[none]");
    EXPECT_EQ(predict.GainEffectiveAmountText(1, true), "[none]");

    // Irrigations show in the site's display units; rain always in depth.
    predict.IrrigationUnits = 1;
    // The irrigation's 2 mm times 10 gives 20 Kl, while the rain of 6 mm ignores the factor.
    predict.IrrigationFactor = 10;
    EXPECT_EQ(predict.GainDeliverAmountText(3, true), "20 Kl");
    EXPECT_EQ(predict.GainDeliverAmountText(2, true), "6 mm");
    predict.IrrigationUnits = 2;
    // In unit 2 the product is a time in days: 2 * 0.75 = 1.5 days, shown as 36:00 hours.
    predict.IrrigationFactor = 0.75;
    EXPECT_EQ(predict.GainDeliverAmountText(3, false), "36:00");
    // A unit number that is not known gives an empty text rather than a number without its unit.
    predict.IrrigationUnits = 7;
    EXPECT_EQ(predict.GainDeliverAmountText(1, true), "");
}

TEST_F(GainInfoTest, DripDeliveryWithDailyRateAndPeriod) {
    predict.fn_DripDays = 5;
    Lay(0, {4});
    // The period shown runs from the end of the gain before to the gain's own end: day 45000 is 15
    // March 2023 and 45005 is the 20th. The daily rate is 15 / 5 = 3 mm.
    G(0, 0).EndDate = 45000;
    G(0, 1).EndDate = 45005;
    G(0, 1).DeliverAmount = 15;
    EXPECT_EQ(predict.DripGainDeliverAmountText(1, true), "15 mm/5 days (3 mm/day)\r\n15 - 20 Mar 2023");

    // Gain 0 has no gain before it to start a period from. The answer is empty and a message
    // naming the routine is shown.
    EXPECT_EQ(predict.DripGainDeliverAmountText(0, true), "");
    EXPECT_TRUE(program.Shown("DripGainDeliverAmountText"));
}

TEST_F(GainInfoTest, GainInfoOfAnIrrigation) {
    // The factor is shown with one decimal and a half goes up, so 1.25 reads 1.3. Rounding a tie
    // to even would give 1.2.
    predict.Factor2 = 1.25;
    predict.RDIFactor = "1.0";
    Lay(3, {2});
    predict.SetWhichPrediction(3);
    PredictGain& g = G(3, 1);
    g.EffectiveAmount = 0;
    g.DeliverAmount = 25;
    g.ScheduleDate = 45000;
    g.PredictDate = 45000.5;
    // Dates count in days, so a minute is 1/1440. At 59 minutes the text still gives a single
    // date; the 60 minutes set further down bring the period and length.
    g.EndDate = 45000 + 59.0 / 1440;
    g.AverageDWU = 4;
    g.ETSource = "Station";
    predict.MutableRecord(3).DWUSource = "SCHED";

    const std::string info = predict.GainInfo(1, 0);
    EXPECT_TRUE(StartsWith(info, " | Effective=[none] | Deliver=25 mm (delivery factor=1.3)")) << info;
    EXPECT_TRUE(Has(info, " | Date: 15 Mar")) << info;
    // UseCropFactor is left unset, hence the remark on Kc. The brackets join the gain's own ET
    // source with the record's water use source.
    EXPECT_TRUE(Has(info, " | DWU=4 mm/day(Kc not used) [Station: SCHED]")) << info;
    EXPECT_FALSE(Has(info, "Predicted rain")) << info;

    // An hour's irrigation shows its period and length.
    g.EndDate = 45000 + 60.0 / 1440;
    EXPECT_TRUE(Has(predict.GainInfo(1, 0), " | 15-15 Mar 2023 = 01:00hh:mm")) << predict.GainInfo(1, 0);

    // Other styles put each item on its own line.
    g.Note = "Cut back";
    const std::string lines = predict.GainInfo(1, 1);
    EXPECT_TRUE(StartsWith(lines, "\r\nEffective=[none]\r\nDeliver=")) << lines;
    // The expected ending is 10 characters long. The size is tested first because a shorter text
    // would make the unsigned subtraction wrap round and substr throw.
    EXPECT_TRUE(lines.size() > 10 && lines.substr(lines.size() - 10) == "\r\nCut back") << lines;
}

TEST_F(GainInfoTest, GainInfoWaterUseItems) {
    predict.Drip = true;
    predict.fn_DripDays = 7;
    predict.fd_MaxApplicationRate = 6;
    predict.Factor2 = 2;
    predict.RDIFactor = "RDI";
    predict.KSoilFile = "loam.ks";
    gains.options[59] = 1;
    Lay(0, {4});
    PredictGain& g = G(0, 1);
    g.DeliverAmount = 14;
    g.EffectiveAmount = 7;
    g.ScheduleDate = 45000;
    g.PredictDate = 45007;
    // These two flags bring in the Kc and Ks items and the formula behind the average water use.
    // The figures agree with it: 5 * 0.8 * 0.5 = 2 mm a day.
    g.UseCropFactor = true;
    g.UseKs = true;
    g.AverageET = 5;
    g.AverageKc = 0.8;
    g.AverageKs = 0.5;
    g.AverageDWU = 2;
    g.Drainage = 1;
    g.Pump = 3;
    g.ETSource = "Station";
    predict.MutableRecord(0).DWUSource = "ProbeDWU";

    // The whole text is compared, so the order of the items counts too. The maximum pump of 3 fits
    // the application rate of 6 over the delivery factor of 2.
    EXPECT_EQ(predict.GainInfo(1, 0),
              " | Effective=7 mm/7 days | Deliver=14 mm/7 days (delivery factor=2.0) | 7 days - 15-22 Mar 2023"
              " | Predicted rain=0 mm [location: 'Hilltop']"
              " | Average ET=5 mm/day [Station:ProbeDWU] | Average Kc=0.80 [RDI]"
              " | Average Ks=0.50 [loam.ks] | Drainage=1 mm/day | Average DWU=2 mm/day [ET*Kc*Ks]"
              " | Pump=3 mm/day | Maximum pump=3 mm/day");
}

// The location comes first without a separator before it, unlike an irrigation's text, which opens
// with one. The date shown is that of PredictDate, the one date set here.
TEST_F(GainInfoTest, RainGainStartsWithTheLocation) {
    Lay(0, {3});
    G(0, 1).EffectiveAmount = 8;
    G(0, 1).DeliverAmount = 8;
    G(0, 1).PredictDate = 45001;
    EXPECT_EQ(predict.GainInfo(1, 0),
              "Rain [Hilltop] | Effective=8 mm | Deliver=8 mm (delivery factor=1.0) | Date: 16 Mar");
}

TEST_F(GainInfoTest, MaxDeliverAmountRoundsTheLargestDailyDelivery) {
    predict.fn_DripDays = 5;
    // Pairs of the largest daily delivery and the expected top. Small figures go up to a round
    // one, with 3.5 giving 5 but 4 already giving 10; the cases of 27 and 35 come back unchanged.
    const std::pair<double, double> cases[] = {{0, 5}, {3.5, 5}, {4, 10}, {12, 20}, {26.9, 30}, {27, 27}, {35, 35}};
    for (const auto& [daily, top] : cases) {
        Lay(0, {4, 2, 4, 5});
        // The first drip gain holds half of the later one, so the answer must be the largest and
        // not the first found. Dividing by the 5 drip days gives back the daily figure.
        G(0, 1).DeliverAmount = daily * 5 / 2;
        G(0, 3).DeliverAmount = daily * 5;
        // Irrigations and the never-made drip type are not drip periods.
        G(0, 2).DeliverAmount = 500;
        G(0, 4).DeliverAmount = 500;
        EXPECT_DOUBLE_EQ(predict.MaxDeliverAmount(), top) << daily;
    }
}

TEST_F(GainInfoTest, MovingAGainKeepsItsLength) {
    Lay(0, {2, 2});
    PredictGain& g = G(0, 1);
    g.ScheduleDate = 18.0;
    g.PredictDate = 18.3;
    g.EndDate = 18.6;
    G(0, 2).ScheduleDate = 25;
    // The start moves by 2.5 days and the other two dates move with it, 18.3 to 20.8 and 18.6 to
    // 21.1. The next gain stays where it is.
    predict.SetGainStartDate(1, 20.5);
    EXPECT_DOUBLE_EQ(g.ScheduleDate, 20.5);
    EXPECT_NEAR(g.PredictDate, 20.8, 1e-9);
    EXPECT_NEAR(g.EndDate, 21.1, 1e-9);
    EXPECT_DOUBLE_EQ(G(0, 2).ScheduleDate, 25);

    predict.SetGainEndDate(1, 22);
    EXPECT_DOUBLE_EQ(predict.GainEndDate(1), 22);
}

TEST_F(GainInfoTest, ManualDeliveryOfTheFirstIrrigationIsTheSiteScheduleAmount) {
    // Rain first: the first irrigation is gain 2.
    Lay(3, {3, 2, 2});
    predict.SetWhichPrediction(3);
    G(3, 2).LowestAmount = 35;

    // Setting the top works back to an amount: 60 less the lowest amount of 35 delivers 25. As
    // this is the first irrigation, the 25 also goes to the site.
    predict.SetGainTopOfDelivered(2, 60);
    EXPECT_DOUBLE_EQ(G(3, 2).DeliverAmount, 25);
    EXPECT_TRUE(G(3, 2).DeliverManual);
    EXPECT_EQ(gains.scheduleAmounts, std::vector<double>{25});

    // A later irrigation is marked as manual too, but the site keeps a schedule amount for the
    // first one alone, so nothing more is written.
    predict.SetGainDeliverAmount(3, 10);
    EXPECT_TRUE(G(3, 3).DeliverManual);
    EXPECT_EQ(gains.scheduleAmounts.size(), 1u);

    // Back to the predicted amount: the rain gain leaves the site's flag,
    // the first irrigation clears it.
    gains.options[52] = 1;
    predict.SetGainDeliverAmount(1, -1);
    EXPECT_EQ(gains.options[52], 1);
    predict.SetGainDeliverAmount(2, -1);
    // Option 52 is what makes a run take the site's schedule amount as a manual one, so it has to
    // be cleared together with the gain's own mark.
    EXPECT_EQ(gains.options[52], 0);
    EXPECT_FALSE(G(3, 2).DeliverManual);
}

TEST_F(GainInfoTest, ScheduleInformationOfTheFirstIrrigation) {
    Lay(3, {3, 15});
    // Gain 1 here means the first irrigation of prediction 3, whichever prediction was chosen
    // before. With a rain and an end of season there is none, and the text gives the count of
    // gains instead.
    EXPECT_EQ(predict.GainInformation(1), "Irrigation not predicted:GainCount=2");
    EXPECT_EQ(predict.GainStatus(1), -99);
    EXPECT_EQ(predict.GainStatusInformation(1), "GainIndex=0");
    EXPECT_EQ(predict.WhichPrediction(), 3);

    // The calls above leave prediction 3 chosen. Going back to 0 shows that GainStatus turns to
    // the schedule prediction by itself.
    predict.SetWhichPrediction(0);
    Lay(3, {3, 2});
    G(3, 2).DeliverAmount = 20;
    // Asked for gain 1, the answer is that of gain 2, the irrigation behind the rain. Its status
    // comes from NoteStatus and its text from Note, or ok while the status is 0.
    EXPECT_EQ(predict.GainStatus(1), 0);
    EXPECT_EQ(predict.GainStatusInformation(1), "ok");
    EXPECT_TRUE(StartsWith(predict.GainInformation(1), "\r\nEffective=[none]\r\nDeliver=20 mm"));
    G(3, 2).Note = "Below refill";
    G(3, 2).NoteStatus = 1;
    EXPECT_EQ(predict.GainStatus(1), 1);
    EXPECT_EQ(predict.GainStatusInformation(1), "Below refill");
    // Other gain numbers are taken as they are.
    EXPECT_EQ(predict.GainStatusInformation(0), "GainIndex=0");
    EXPECT_EQ(predict.GainStatus(5), -99);
}

// Unlike GainInformation, this call puts the chosen prediction back. It reads prediction 3, where
// the water use stands in the first step of the current state, and answers although there is no
// gain 99.
TEST_F(GainInfoTest, ScheduleDWUInformationKeepsTheChosenPrediction) {
    Lay(3, {});
    PredictStep& s = G(3, 0).Steps[0];
    s.DWU = 4;
    predict.MutableRecord(3).DWUSource = "SCHED";
    predict.SetWhichPrediction(1);
    EXPECT_EQ(predict.ScheduleDWUInformation(99), "DWU=4 mm/day");
    EXPECT_EQ(predict.WhichPrediction(), 1);
}

TEST_F(GainInfoTest, ApplicationRateTexts) {
    predict.fn_DripDays = 4;
    predict.fd_MaxApplicationRate = 2.5;
    // The watering time is in days: 0.125 is 3 hours a day, and over the 4 drip days 12 hours. The
    // rate for the period is 2.5 * 4 = 10 mm.
    gains.fields["WATERTIME"] = 0.125;
    EXPECT_DOUBLE_EQ(predict.MaxApplicationRate("daily"), 2.5);
    EXPECT_DOUBLE_EQ(predict.MaxApplicationRate("DAILY"), 2.5);
    EXPECT_DOUBLE_EQ(predict.MaxApplicationRate("period"), 10);
    EXPECT_EQ(predict.MaxApplicationRateText(), "Max= 2.5 mm/day");
    EXPECT_EQ(predict.MaxApplicationRateInfo(),
              "Maximum deliver rate: 2.5 mm/day\r\n = 10 mm/ 4days\r\n = 03:00 hrs/day\r\n=12:00 hrs/4 days");
}

// Predictions 0 to 2 are not plotted even when they are OK. Prediction 3 needs both its own OK and
// the site's plot setting, and the style follows that setting.
TEST_F(GainInfoTest, PlotPredictOnlyTheScheduleWhenAsked) {
    predict.MutableRecord(3).OK = true;
    for (int p : {0, 1, 2}) {
        predict.MutableRecord(p).OK = true;
        EXPECT_FALSE(predict.PlotPredict(p)) << p;
    }
    gains.plotSchedule = 0;
    EXPECT_FALSE(predict.PlotPredict(3));
    EXPECT_EQ(predict.PredictionStyle(), 0);
    gains.plotSchedule = 1;
    predict.MutableRecord(3).OK = false;
    EXPECT_FALSE(predict.PlotPredict(3));
    predict.MutableRecord(3).OK = true;
    EXPECT_TRUE(predict.PlotPredict(3));
    EXPECT_EQ(predict.PredictionStyle(), 74);
}

TEST_F(GainInfoTest, InsertAndRemoveGains) {
    Lay(0, {3, 2, 15});
    G(0, 3).ScheduleDate = 60;
    // The gains behind the removed one move down with their figures, so the end of season becomes
    // gain 2 and keeps its date of 60.
    predict.GainRemove(2);
    EXPECT_EQ(predict.GainCount(), 2);
    EXPECT_EQ(predict.GainType(2), 15);
    EXPECT_DOUBLE_EQ(predict.GainScheduleDate(2), 60);
    // The current state and gains past the last stay.
    predict.GainRemove(0);
    predict.GainRemove(3);
    EXPECT_EQ(predict.GainCount(), 2);
    EXPECT_EQ(predict.GainType(0), 1);

    predict.GainInsert(3);
    EXPECT_EQ(predict.GainCount(), 3);
    EXPECT_EQ(predict.GainType(3), 3);
}

TEST_F(GainInfoTest, SmallMembers) {
    Lay(0, {3, 3, 2});
    G(0, 1).DeliverAmount = 4;
    G(0, 3).DeliverAmount = 4;
    // The answer is yes for a rain with an amount. Gain 2 is a rain of 0 and gain 3 has an amount
    // but is an irrigation.
    EXPECT_TRUE(predict.GainRainOkToUseZ(1));
    EXPECT_FALSE(predict.GainRainOkToUseZ(2));
    EXPECT_FALSE(predict.GainRainOkToUseZ(3));

    predict.MutableRecord(0).DWU = 6;
    G(0, 3).GainDWU = 3;
    // Gain 0 shows the water use of the record, 6, while gain 3 shows its own GainDWU.
    EXPECT_EQ(predict.GainDWUText(0, true), "6 mm/day");
    EXPECT_EQ(predict.GainDWUText(3, false), "3");
    // The time of day is cut off, not rounded: 45003.9 is still 18 March.
    G(0, 3).PredictDate = 45003.9;
    EXPECT_EQ(predict.GainPredictDateText(3), "18 Mar");

    predict.ClearKSoilFiles();
    EXPECT_EQ(gains.kSoilCleared, 1);
}

TEST_F(GainInfoTest, SiteFieldsAfterARun) {
    // 100 mm falling 5 mm a day meets the lower limit of 60 on day 8.
    ASSERT_TRUE(predict.DoPredictions());
    // The questions go through the interface a site uses, on figures that a real run worked out.
    ISitePredictor& site = predict;
    predict.SetWhichPrediction(0);
    EXPECT_EQ(site.GainStatus(1), 0);
    EXPECT_EQ(site.GainStatusInformation(1), "ok");
    const std::string info = site.GainInformation(1);
    EXPECT_TRUE(StartsWith(info, "\r\nEffective=")) << info;
    // Without a water rate an irrigation lasts six hours.
    EXPECT_TRUE(Has(info, "\r\n23-23 Mar 2023 = 06:00hh:mm")) << info;
    // GainStatus and the calls after it moved the choice from 0 to 3, while ScheduleDWUInformation
    // below leaves prediction 1 chosen.
    EXPECT_EQ(predict.WhichPrediction(), 3);
    predict.SetWhichPrediction(1);
    EXPECT_TRUE(Has(site.ScheduleDWUInformation(99), "DWU=5 mm/day")) << site.ScheduleDWUInformation(99);
    EXPECT_EQ(predict.WhichPrediction(), 1);
    EXPECT_EQ(predict.GainType(predict.NextIrrigationGain()), 2);
}

}  // namespace terva::test

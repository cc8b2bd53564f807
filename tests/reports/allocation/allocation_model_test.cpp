// The allocation model: a run's columns and date check, the value texts,
// the spreading of gains over date columns and the delivery-rate peak.
#include "reports/allocation/allocation_model.h"
#include "base/vb/vb_date.h"
#include "reports/allocation/fake_allocation_source.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

using allocation::AllocationChoices;
using allocation::AllocationModel;
using allocation::AllocationState;
using allocation::Amount;

// Dates are day numbers with the time as a fraction, so an hour is 1/24: Mar(2, 4) is 04:00 on 2
// March.
double Mar(int day, double hours = 0) { return DateSerial(2026, 3, day) + hours / 24; }

class AllocationModelTest : public ProgramTest {
protected:
    AllocationModelTest() {
        // Entry 1 of the date boxes belongs to the historical run; the prediction reads entry 0,
        // as the prediction test below shows.
        choices.ReportType = allocation::Historical;
        choices.FromDate[1] = "1 Mar 2026";
        choices.ToDate[1] = "31 Mar 2026";
        // One day a column from 1 March makes column n stand for n March, which the cell checks
        // below rely on.
        choices.DeltaDate[1] = "1";
        // Choice 2 is the plain amount in mm, so the expected cells are in the same unit as the
        // amounts given to the sites.
        choices.SiteIrrUnits = choices.FarmIrrUnits = 2;
        choices.SiteRainUnits = choices.FarmRainUnits = 2;
    }

    // The reference is to the site stored in the source, not to the local one, so what a test sets
    // through it is what the model reads. Finish with it before adding another site.
    FakeAllocationSite& AddSite(std::string name, long farm = 1) {
        FakeAllocationSite site;
        site.name = std::move(name);
        site.farm = farm;
        source.sites.push_back(site);
        return source.sites.back();
    }

    // Sets the run up and allocates the first site.
    void AllocateFirstSite() {
        // The steps build on each other: the columns come from the choices, the source must stand
        // on a site before that site is read, and the farm is reset before the site's gains are
        // added to it. A failed ASSERT here leaves only this helper; the test itself goes on.
        ASSERT_TRUE(model.Initialise());
        ASSERT_TRUE(source.BigLoopCreate(2, 2, 0));
        ASSERT_TRUE(source.BigLoopMoveNext());
        model.ResetFarm();
        model.GetSiteInformationAndInitialise();
        model.AllocateHistorical();
    }

    FakeAllocationSource source;
    AllocationChoices choices;
    AllocationState state;
    // Declared last because it is built from the three members above. It sees choices by
    // reference, so what the constructor body and the tests set afterwards still counts at the
    // next Initialise.
    AllocationModel model{state, choices, source};
};

TEST_F(AllocationModelTest, ColumnsFollowTheIntervalAndABadIntervalIsOneDay) {
    struct Case {
        const char* from;
        const char* to;
        const char* delta;
        int columns;
        double deltaDate;
    };
    // Both end dates count and a part interval gets a column: 1 April to 30 June is 91 days, and
    // 91 / 14 = 6.5 gives 7. Half a day is kept as the interval but gives no more than one column
    // a day, 31. Text, zero and a negative number fall back to 1.
    const Case cases[] = {
        {"1 Apr 2026", "30 Jun 2026", "14", 7, 14},  {"1 Apr 2026", "30 Jun 2026", "1", 91, 1},
        {"1 Mar 2026", "31 Mar 2026", "7", 5, 7},    {"1 Mar 2026", "31 Mar 2026", "0.5", 31, 0.5},
        {"1 Mar 2026", "31 Mar 2026", "abc", 31, 1}, {"1 Mar 2026", "31 Mar 2026", "0", 31, 1},
        {"1 Mar 2026", "31 Mar 2026", "-3", 31, 1},
    };
    for (const Case& c : cases) {
        choices.FromDate[1] = c.from;
        choices.ToDate[1] = c.to;
        choices.DeltaDate[1] = c.delta;
        ASSERT_TRUE(model.Initialise()) << c.delta;
        EXPECT_EQ(state.NColumns, c.columns) << c.from << " " << c.delta;
        EXPECT_EQ(state.DeltaDate, c.deltaDate) << c.delta;
    }
}

TEST_F(AllocationModelTest, AnEmptyRangeIsRefusedWithTheDates) {
    // The first date must lie strictly before the last, so a range of one single day is refused as
    // well.
    choices.ToDate[1] = choices.FromDate[1];
    EXPECT_FALSE(model.Initialise());
    EXPECT_EQ(state.NColumns, 1);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "First date (Sunday, 1 March 2026) must be before last date (Sunday, 1 March 2026)");
}

// The run's refusals are in the words of the language file, around the
// dates they name.
TEST_F(AllocationModelTest, TheRefusalsReadTheLanguageFile) {
    // Each refusal is put together from numbered pieces with the dates between them: 50293, the
    // first date, 50294, the last date. The column refusal takes 50295 to 50297 in the same way.
    program.WriteFile("ENG.LNG",
                      "header~\r\n50292~0~n'est pas une date : tapez par exemple\r\n50293~0~La premiere date\r\n"
                      "50294~0~doit preceder la derniere\r\n50295~0~Trop de colonnes du\r\n50296~0~au\r\n"
                      "50297~0~choisissez un intervalle plus long\r\n");
    // The refusal of a text that is no date gives today as its example, so the clock is fixed to
    // make "4 Mar 2026" predictable.
    program.SetNow(DateSerial(2026, 3, 4));
    const test::SaysCase cases[] = {
        {"no date",
         [&] {
             choices.FromDate[1] = "soon";
             model.Initialise();
         },
         "\"soon\" n'est pas une date : tapez par exemple 4 Mar 2026"},
        {"an empty range",
         [&] {
             // The cases share one set of choices, so each sets the dates it depends on; here the
             // "soon" of the case before is replaced.
             choices.FromDate[1] = choices.ToDate[1] = "1 Mar 2026";
             model.Initialise();
         },
         "La premiere date (Sunday, 1 March 2026) doit preceder la derniere (Sunday, 1 March 2026)"},
        {"too many columns",
         [&] {
             // A hundred years at a day a column would be 36,525 columns.
             choices.FromDate[1] = "1 Mar 2000";
             choices.ToDate[1] = "1 Mar 2100";
             choices.DeltaDate[1] = "1";
             model.Initialise();
         },
         "Trop de colonnes du Wednesday, 1 March 2000 au Monday, 1 March 2100: choisissez un intervalle plus long"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

TEST_F(AllocationModelTest, EfficiencyAndWaterUseTexts) {
    // This option turns the ratio into a percent: 9 of 10 reads "90" with it and "0.9" without it
    // further down.
    choices.Option2[4] = true;
    const auto efficiency = [&](Amount a, Amount b) { return model.Efficiency(a, b); };
    EXPECT_EQ(efficiency(Amount{9}, Amount{10}), "90");
    EXPECT_EQ(efficiency(Amount{3}, Amount{4}), "75");
    // A zero divisor gives a blank cell, as does a Null on either side.
    EXPECT_EQ(efficiency(Amount{4}, Amount{0}), "");
    EXPECT_EQ(efficiency(Amount::Null(), Amount{2}), "");
    EXPECT_EQ(efficiency(Amount{2}, Amount::Null()), "");
    EXPECT_EQ(model.FormatDWU(0), "");
    EXPECT_EQ(model.FormatDWU(-1), "");
    // A plain text run: ratios and numbers as they are.
    state.Stripped = true;
    choices.Option2[4] = false;
    EXPECT_EQ(efficiency(Amount{9}, Amount{10}), "0.9");
    EXPECT_EQ(model.FormatDWU(4.25), "4.25");
    EXPECT_EQ(model.FormatValue(Amount::Null()), "");
    // A default Amount is a real zero and prints, while Null prints nothing; site and farm cells
    // differ in just this way.
    EXPECT_EQ(model.FormatValue(Amount{}), "0");
}

TEST_F(AllocationModelTest, AnIrrigationIsSpreadByTheHoursInEachColumn) {
    FakeAllocationSite& site = AddSite("North");
    site.daysPerMm = 0.5 / 18;  // 18 mm run for 12 hours
    // An irrigation's date is the end of its run. Twelve hours up to 04:00 on 2 March start at
    // 16:00 on the 1st, so 8 hours fall in column 1 and 4 in column 2: 18 x 8/12 = 12 and 18 x
    // 4/12 = 6.
    site.columns.push_back({allocation::ColumnIrrigation, Mar(2, 4), Variant(18.0), Variant(9.0)});
    AllocateFirstSite();
    EXPECT_NEAR(state.SiteValues[0][1].value, 12, 1e-9);
    EXPECT_NEAR(state.SiteValues[0][2].value, 6, 1e-9);
    // A column no gain reaches stays Null instead of becoming zero.
    EXPECT_TRUE(state.SiteValues[0][3].IsNull());
    // Row 0 is irrigation delivered and row 1 the effective part; rows 2 and 3 hold the same pair
    // for rain.
    EXPECT_NEAR(state.SiteAllocated[0].value, 18, 1e-9);
    EXPECT_NEAR(state.SiteAllocated[1].value, 9, 1e-9);
    EXPECT_NEAR(state.FarmValues[0][1].value, 12, 1e-9);
    EXPECT_EQ(state.IrrigationsCounted, 1);
}

// Rain is centred on its reading, unlike an irrigation, which ends at it: 36 mm last 7.2 hours,
// 3.6 on each side of noon.
TEST_F(AllocationModelTest, RainLastsByItsAmountAndNothingComesOfNoRain) {
    FakeAllocationSite& site = AddSite("North");
    // 36 mm at noon falls from 08:24 to 15:36, inside the first day.
    site.columns.push_back({allocation::ColumnRain, Mar(1, 12), Variant(36.0), Variant(30.0)});
    site.columns.push_back({allocation::ColumnRain, Mar(3, 12), Variant(0.0), Variant(0.0)});
    AllocateFirstSite();
    EXPECT_NEAR(state.SiteValues[2][1].value, 36, 1e-9);
    EXPECT_NEAR(state.SiteValues[3][1].value, 30, 1e-9);
    EXPECT_TRUE(state.SiteValues[2][2].IsNull());
    EXPECT_TRUE(state.SiteValues[2][3].IsNull());
    EXPECT_NEAR(state.SiteAllocated[2].value, 36, 1e-9);
}

TEST_F(AllocationModelTest, AnIrrigationFromBeforeTheFirstDateCountsFromIt) {
    FakeAllocationSite& site = AddSite("North");
    site.daysPerMm = 1.0 / 10;  // 20 mm over two days: 28 Feb 12:00 to 2 Mar 12:00
    site.columns.push_back({allocation::ColumnIrrigation, Mar(2, 12), Variant(20.0), Variant(20.0)});
    AllocateFirstSite();
    EXPECT_NEAR(state.SiteValues[0][1].value, 10, 1e-9);
    EXPECT_NEAR(state.SiteValues[0][2].value, 5, 1e-9);
    // The 12 hours in February carry 5 of the 20 mm. They are dropped from the total too, not
    // moved into the first column.
    EXPECT_NEAR(state.SiteAllocated[0].value, 15, 1e-9);
}

TEST_F(AllocationModelTest, ASiteWithoutGainsShowsEmptyCellsWhileTheFarmShowsZero) {
    FakeAllocationSite& site = AddSite("Dry");
    // 1 May lies after the last column, so the site gets no gain in the run.
    site.columns.push_back({allocation::ColumnIrrigation, DateSerial(2026, 5, 1), Variant(18.0), Variant(9.0)});
    AllocateFirstSite();
    state.Stripped = true;
    choices.Option2[4] = false;
    for (int column = 1; column <= state.NColumns; ++column) {
        EXPECT_EQ(model.FormatValue(state.SiteValues[0][static_cast<std::size_t>(column)]), "");
        EXPECT_EQ(model.FormatValue(state.FarmValues[0][static_cast<std::size_t>(column)]), "0");
    }
    EXPECT_EQ(model.FormatValue(state.SiteAllocated[0]), "");
}

// An irrigation the site cannot time (no pump rate) still counts, in the
// column of its date.
TEST_F(AllocationModelTest, AnEventWithoutLengthLandsInTheColumnOfItsDate) {
    FakeAllocationSite& site = AddSite("No pump rate");
    site.columns.push_back({allocation::ColumnIrrigation, Mar(3, 10), Variant(25.0), Variant(20.0)});
    AllocateFirstSite();
    EXPECT_NEAR(state.SiteValues[0][3].value, 25, 1e-9);
    EXPECT_NEAR(state.SiteAllocated[1].value, 20, 1e-9);
    EXPECT_TRUE(state.SiteValues[0][2].IsNull());
}

// Every irrigation held in key rows runs for the drip days, the first too.
TEST_F(AllocationModelTest, TheFirstKeyRowIrrigationIsAllocatedLikeTheOthers) {
    FakeAllocationSite& site = AddSite("Drip");
    site.keyRowGains = 1;
    site.fields["DRIPDAYS"] = Variant(1.0);
    // The reading's own two amounts stay empty; the gain comes from the key rows, 8 mm delivered
    // at each reading.
    FakeGainColumn probe{1, Mar(2, 12), Variant(), Variant()};
    probe.keyRows = {8, 6, 0, 0};
    site.columns.push_back(probe);
    // The list already holds a copy with the first date, so changing the date here makes a second,
    // separate irrigation.
    probe.date = Mar(5, 12);
    site.columns.push_back(probe);
    AllocateFirstSite();
    EXPECT_NEAR(state.SiteAllocated[0].value, 16, 1e-9);
    // 1 Mar 12:00 to 2 Mar 12:00, and 4 Mar 12:00 to 5 Mar 12:00.
    for (std::size_t column : {1u, 2u, 4u, 5u}) EXPECT_NEAR(state.SiteValues[0][column].value, 4, 1e-9) << column;
    EXPECT_TRUE(state.SiteValues[0][3].IsNull());
    // Each irrigation adds two steps, one where its rate starts and one where it ends.
    EXPECT_EQ(state.RateStepCount, 4);
}

TEST_F(AllocationModelTest, TheFarmUnitsHaveFactorsFormatsAndLabels) {
    struct Case {
        int choice;
        double factor;
        const char* format;
    };
    // Volume factor 2.5 a mm, time 0.1 days a mm.
    const Case cases[] = {
        {0, 2.5, "VOL"}, {1, 0.1, "LONGTIME"}, {4, 0.0025, "VOL"}, {11, 0.1, "LONGTIME"}, {22, 1, "AMT"}};
    FakeAllocationSite& site = AddSite("North");
    // The keys are one above the unit choices: choice 0 takes key 1 and choice 1 takes key 2.
    // Choice 4 is a thousandth of the volume, 2.5 / 1000 = 0.0025.
    site.displayFactor = {{1, 2.5}, {2, 0.1}, {3, 0.5}};
    source.BigLoopCreate(2, 2, 0);
    source.BigLoopMoveNext();
    for (const Case& c : cases) {
        // The starting words prove that UnitFormat writes both strings; the label is checked only
        // for having changed.
        std::string label = "before", format = "before";
        AllocationModel::UnitFormat(c.choice, label, format);
        EXPECT_NEAR(model.UnitFactor(c.choice), c.factor, 1e-12) << c.choice;
        EXPECT_EQ(format, c.format) << c.choice;
        EXPECT_NE(label, "before") << c.choice;
    }
}

// A site's irrigation per emitter is in the emitter unit, as the window's
// own "Vol/Emitter (l)" says: the units note and the cells called it "Kl".
TEST_F(AllocationModelTest, TheSiteUnitsAreLabelledInTheirOwnUnit) {
    struct Case {
        int choice;
        const char* format;
        const char* label;
    };
    const Case cases[] = {{0, "VOL", "Kl"}, {1, "LONGTIME", "d:h:m"}, {2, "AMT", "mm"}, {3, "EMITRATE", "l"}};
    // The labels come from the unit tables, so these are loaded before UnitFormat is asked.
    LoadFormatCodes();
    InitialiseUnits();
    for (const Case& c : cases) {
        std::string label, format;
        AllocationModel::UnitFormat(c.choice, label, format);
        EXPECT_EQ(format, c.format) << c.choice;
        EXPECT_EQ(label, c.label) << c.choice;
    }
}

TEST_F(AllocationModelTest, OverlappingDeliveriesGiveTheHighestTotalRate) {
    ASSERT_TRUE(model.Initialise());
    model.AddDeliveryRateStep(18, Mar(3), Mar(6));  // 6 a day
    model.AddDeliveryRateStep(27, Mar(5), Mar(8));  // 9 a day
    // Steps are added delivery by delivery, so the peak is known only once they are in time order:
    // +6 on the 3rd, +9 on the 5th, -6 on the 6th, -9 on the 8th. The running total is 6, 15, 9,
    // 0.
    model.SortGains();
    EXPECT_NEAR(state.MaxRate, 15, 1e-9);
    EXPECT_EQ(state.MaxRateDate, Mar(5));
}

// One delivery ends as the next starts: the two never run together.
TEST_F(AllocationModelTest, ADeliveryEndingAsAnotherStartsIsNoPeak) {
    ASSERT_TRUE(model.Initialise());
    // The later delivery is added first, so the order of adding cannot settle the tie on 5 March.
    // There the ending 10 must come off before the starting 10 goes on, or the total would touch
    // 20.
    model.AddDeliveryRateStep(30, Mar(5), Mar(8));  // 10 a day, listed first
    model.AddDeliveryRateStep(20, Mar(3), Mar(5));  // 10 a day, ends at 5 Mar
    model.SortGains();
    EXPECT_NEAR(state.MaxRate, 10, 1e-9);
    // Steps are numbered from 1, so the first pair compared is 1 and 2.
    for (int i = 2; i <= state.RateStepCount; ++i)
        EXPECT_LE(state.RateSteps[static_cast<std::size_t>(i - 1)].StepTime,
                  state.RateSteps[static_cast<std::size_t>(i)].StepTime);
}

TEST_F(AllocationModelTest, NoStepsGiveAnAxisOfAHundred) {
    ASSERT_TRUE(model.Initialise());
    model.SortGains();
    EXPECT_EQ(state.MaxRate, 100);
    // Index 0 is no step, which tells the 100 of an empty axis from a real peak.
    EXPECT_EQ(state.MaxRateIndex, 0);
}

TEST_F(AllocationModelTest, TwentyThousandIrrigationsKeepEveryStep) {
    FakeAllocationSite& site = AddSite("Busy");
    // Ten mm take 0.1 day and the runs end from noon on 1 March to about noon on the 21st, so none
    // is cut by the period and the sum is the full 20,000 x 10.
    site.daysPerMm = 0.01;
    for (int i = 0; i < 20000; ++i)
        site.columns.push_back({allocation::ColumnIrrigation, Mar(1) + i * 0.001 + 0.5, Variant(10.0), Variant(8.0)});
    AllocateFirstSite();
    EXPECT_EQ(state.RateStepCount, 40000);
    EXPECT_NEAR(state.SiteAllocated[0].value, 200000, 1e-6);
    model.SortGains();
    for (int i = 2; i <= state.RateStepCount; ++i)
        ASSERT_LE(state.RateSteps[static_cast<std::size_t>(i - 1)].StepTime,
                  state.RateSteps[static_cast<std::size_t>(i)].StepTime);
}

TEST_F(AllocationModelTest, ThePredictionIsSpreadOverItsRun) {
    FakeAllocationSite& site = AddSite("North");
    site.scheduleDate = Mar(3);
    site.scheduleAmount = 20;
    site.fields["FACTOR2"] = Variant(1.5);
    // The amount of 20 is what must be effective; the factor of 1.5 makes 30 to deliver, which
    // takes one day. It ends as 3 March begins, so all of it falls in column 2.
    site.daysPerMm = 1.0 / 30;  // 30 mm delivered over one day
    choices.ReportType = allocation::Prediction;
    choices.FromDate[0] = "1 Mar 2026";
    choices.ToDate[0] = "10 Mar 2026";
    ASSERT_TRUE(model.Initialise());
    source.BigLoopCreate(2, 2, 0);
    source.BigLoopMoveNext();
    // The same steps as AllocateFirstSite, written out because the last one is the prediction's
    // own.
    model.ResetFarm();
    model.GetSiteInformationAndInitialise();
    model.AllocatePrediction();
    EXPECT_NEAR(state.SiteValues[0][2].value, 30, 1e-9);
    EXPECT_NEAR(state.SiteValues[1][2].value, 20, 1e-9);
    EXPECT_EQ(state.RateStepCount, 2);
}

}  // namespace
}  // namespace terva::test

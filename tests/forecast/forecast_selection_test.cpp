/*
 * Selects locations, types and periods on a store and checks which events are used and which
 * program variables come out. Initialise() finds the location and scenario, loads the data for the
 * period and publishes figures such as ForecastRain and its text form ForecastRain_T. The choice
 * stays in the store, so the accessors called afterwards depend on the last selection. Other cases
 * cover dates moved by whole years, references by name, one location serving other callers, and
 * use through the parser's interface.
 */
#include <gtest/gtest.h>

// Scenario lines name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "forecast_data_fixture.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

TEST_F(ForecastDataTest, ASiteSelectionPublishesTheForecastVariables) {
    Data("r.csv", "1 Jun 2024,3\r\n2 Jun 2024,4\r\n");
    Data("et.csv", "1 Jun 2024,5\r\n3 Jun 2024,5\r\n");
    auto f = Store({{.id = 1, .file = "r.csv"}, {.id = 2, .type = 1, .file = "et.csv"}});
    ASSERT_TRUE(f->Initialise(3, 1, At(2024, 6, 1), 2, 0, "CPredict.DoPredictions()"));
    // The start and the days may also come as text. This second call selects rain, so the point
    // accessors further down read r.csv and not et.csv.
    ASSERT_TRUE(f->Initialise(3, 0, "1 Jun 2024", "2", 0, "CPredict.DoPredictions()"));
    // Two days from 1 June end on 3 June at 00:00, and that end counts: 5 + 5 = 10.
    EXPECT_DOUBLE_EQ(Number("ForecastET"), 10);
    EXPECT_EQ(Text("ForecastET_T"), "10.00 mm/day");
    EXPECT_DOUBLE_EQ(Number("ForecastRain"), 7);
    // The days run from the first reading to the last, here 1 to 2 June; a single reading gives
    // 0.0 days.
    EXPECT_EQ(Text("ForecastRain_T"), "7.00 mm [1.0 days]");
    // The selection stays on the last scenario.
    EXPECT_EQ(f->UseScenario(), 1);
    EXPECT_EQ(f->Points(), 2);
    EXPECT_DOUBLE_EQ(f->PointDate(2), At(2024, 6, 2));
    EXPECT_DOUBLE_EQ(f->PointValue(2), 4);
    EXPECT_EQ(f->YDataText(1, true), "3.00 mm");
    EXPECT_EQ(f->YDataText(3, true), "");
    EXPECT_EQ(f->ForecastVariableName(1, 2, 1), "ForecastET_T");
    EXPECT_EQ(f->AggregateTotal(3, 0, true), "7.00 mm [1.0 days]");
}

TEST_F(ForecastDataTest, ASiteWithoutAForecastDoesNotKeepThePreviousSitesFigures) {
    Data("r.csv", "1 Jun 2024,3\r\n");
    std::string more = "LOCATION,1,4,No file\r\n" + ScenarioLine{.file = ""}.Text(1) + "LOCATION,1,5,Empty\r\n";
    auto f = Store({{.file = "r.csv"}}, more);
    ASSERT_TRUE(f->Initialise(3, 0, At(2024, 6, 1), 1, 0, "site 1"));
    ASSERT_EQ(Text("ForecastRain_T"), "3.00 mm [0.0 days]");
    // Location 4 has a scenario without a file, 5 has no scenario and 99 does not exist. Each must
    // fail and still clear the figures.
    for (std::int32_t location : {4, 5, 99}) {
        SCOPED_TRACE(location);
        // The round before has cleared the variables, so old figures are put back for this one.
        VQ().AssignValue("ForecastRain", 3);
        VQ().AssignText("ForecastRain_T", "3.00 mm");
        EXPECT_FALSE(f->Initialise(location, 0, At(2024, 6, 1), 1, 0, "next site"));
        EXPECT_DOUBLE_EQ(Number("ForecastRain"), 0);
        EXPECT_EQ(Text("ForecastRain_T"), "-");
    }
}

TEST_F(ForecastDataTest, DatesMoveByWholeYearsIntoThePeriodOnce) {
    std::string year;
    // Readings a week apart through 2021, so one of them falls between 10 and 17 April after the
    // move.
    for (int d = 0; d < 365; d += 7) year += FormatDateTime(At(2021, 1, 1) + d, "d mmm yyyy") + ",1\r\n";
    Data("2021.csv", year);
    auto f = Store({{.file = "2021.csv", .options = Options({{1, 1}})}});
    ASSERT_TRUE(Select(*f, At(2024, 4, 10), 7));
    f->SetUseLocation(1);
    // The offset is the loaded year less the year used, 2021 - 2024 = -3. LoadedDate keeps the
    // date as read.
    EXPECT_EQ(f->YearOffset(1), "-3");
    EXPECT_DOUBLE_EQ(Scenario(*f).Events[0].Date, At(2024, 1, 1));
    EXPECT_DOUBLE_EQ(Scenario(*f).Events[0].LoadedDate, At(2021, 1, 1));
    EXPECT_EQ(Scenario(*f).PeriodCount, 1);
    // Selecting the same period again must not add three more years to dates already moved.
    ASSERT_TRUE(Select(*f, At(2024, 4, 10), 7));
    EXPECT_EQ(f->YearOffset(1), "-3");
    EXPECT_DOUBLE_EQ(Scenario(*f).Events[0].Date, At(2024, 1, 1));
}

TEST_F(ForecastDataTest, DataAfterThePeriodMovesBack) {
    Data("j.csv", "1 Jun 2025,1\r\n30 Jun 2025,1\r\n");
    auto f = Store({{.file = "j.csv", .options = Options({{1, 1}})}});
    ASSERT_TRUE(Select(*f, At(2025, 3, 10), 7));
    // The data starts after the March period, so it goes back one year to lie before it. The
    // offset is 2025 - 2024 = 1.
    EXPECT_DOUBLE_EQ(Scenario(*f).Events[0].Date, At(2024, 6, 1));
    EXPECT_EQ(Scenario(*f).YearOffset, 1);
}

TEST_F(ForecastDataTest, ANamedReferenceServesTheNextSelectionOnly) {
    Data("et.csv", "1 Jun 2024,5\r\n3 Jun 2024,5\r\n");
    std::string more = "LOCATION,1,5,Farm A\r\n" + ScenarioLine{.type = 1, .file = "et.csv"}.Text(1);
    auto f = Store({}, more);
    EXPECT_FALSE(f->IsForecast("forecast"));
    EXPECT_EQ(f->NamedTypeID(), 1);
    EXPECT_FALSE(f->IsForecast("Farm A:9"));
    // The name is matched without regard to case, and the type after the colon has to be a known
    // one: "9" failed above.
    EXPECT_TRUE(f->IsForecast("farm a:ET"));
    EXPECT_EQ(f->NamedLocationID(), 5);
    // Location 0 stands for the named reference, which also supplies the type: 0 is passed, yet ET
    // is what gets published.
    EXPECT_TRUE(f->Initialise(0, 0, At(2024, 6, 1), 2, 0, "extra row"));
    EXPECT_DOUBLE_EQ(Number("ForecastET"), 10);
    EXPECT_EQ(f->NamedLocationID(), -98);
    // The first call used up the name, so location 0 now leads nowhere.
    EXPECT_FALSE(f->Initialise(0, 0, At(2024, 6, 1), 2, 0, "extra row"));
}

TEST_F(ForecastDataTest, OneLocationCanServeEveryCaller) {
    Data("r.csv", "1 Jun 2024,3\r\n");
    std::string more = "LOCATION,1,7,Everyone\r\n" + ScenarioLine{.file = "r.csv", .used = 2}.Text(1);
    auto f = Store({{.file = "r.csv"}}, more);
    f->settings.UseWhichLocation = 1;
    f->settings.UseLocationID = 7;
    // Matches the use of 2 given to the scenario of location 7, so that scenario can be chosen.
    f->settings.UseID[1] = 2;
    ASSERT_TRUE(f->Initialise(3, 0, At(2024, 6, 1), 1, 0, "site"));
    EXPECT_EQ(f->UseLocation(), 2);
    // The rain lookups keep the site's own location and the scheduling use.
    ASSERT_TRUE(f->SelectScenario(3, 0));
    EXPECT_EQ(f->UseLocation(), 1);
}

// The set-up's lines are made only for a trace that takes them; a period
// beyond the calendar still fails, traced or not.
TEST_F(ForecastDataTest, APeriodBeyondTheCalendarFailsWhetherTracedOrNot) {
    program.TraceEverything();
    Data("r.csv", "1 Jun 2024,3\r\n");
    auto f = Store({{.file = "r.csv"}});
    ASSERT_TRUE(Select(*f, At(2024, 6, 1), 2));
    // 45444 is 1 June 2024 as a day number.
    EXPECT_TRUE(program.Traced("CForecast", "Initialise():LocationID=3:TypeID=0:Start=45444:Days=2:Scenario=0"));
    EXPECT_TRUE(program.Traced("CForecast", "period 01 Jun 2024 00:00 to 03 Jun 2024 00:00"));
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "traced");
        // The sink is not put back, so the quiet round has to come second.
        if (quiet) Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
        // A message left from the round before would satisfy the check below.
        program.Messages().shown.clear();
        // Ten million days lies far past the year 9999. The valid selection after it shows that
        // the failure does not spoil the store.
        EXPECT_FALSE(Select(*f, 1e7, 2));
        EXPECT_TRUE(program.Shown("CForecast:Initialise()"));
        EXPECT_TRUE(Select(*f, At(2024, 6, 1), 2));
    }
}

TEST_F(ForecastDataTest, TheStoreIsTheParsersForecastSource) {
    Data("r.csv", "1 Jun 2024,3\r\n2 Jun 2024,4\r\n");
    // The file must be there before the store is first used, since this test builds none itself
    // and goes through the registered source.
    program.WriteFile("Shared/forecasts.txt", "LOCATION,1,3,Home\r\n" + ScenarioLine{.file = "r.csv"}.Text(1));
    IForecastSource* source = VQ().Sources().forecast;
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->Initialise(3, 0, At(2024, 6, 1), 2, "extra row"));
    EXPECT_EQ(source->Points(), 2);
    EXPECT_DOUBLE_EQ(source->PointValue(2), 4);
    EXPECT_DOUBLE_EQ(Number("ForecastRain"), 7);
}

}  // namespace
}  // namespace terva::test

/*
 * Writes small CSV files of dated amounts, builds a store of scenarios over them and checks the
 * figure the store works out for a chosen period. Each case prepares its files first, then calls
 * Store for the scenario lines and Select for the start date and length, and reads the result from
 * the scenario record or the store's accessors. The cases cover the kinds of aggregation, periods
 * outside the data, scenarios that continue one another and the rereading of changed files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Scenario lines name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "forecast_data_fixture.h"

namespace terva::test {
namespace {

TEST_F(ForecastDataTest, RainIsAddedOverThePeriod) {
    Data("r.csv", "10 Apr 2024 00:00,4\r\n11 Apr 2024 00:00,0\r\n12 Apr 2024 00:00,6\r\n");
    // The period takes in the 0 of 11 Apr and the 6 of 12 Apr: their sum is 6, their average 6 / 2
    // = 3, the largest 6 and the smallest 0. The 4 of 10 Apr lies before the start and must not
    // count.
    const struct {
        int kind;
        std::string text;
        double amount;
    } cases[] = {
        {1, "6.00 mm [1.0 days]", 6},
        {2, "3.00 mm [1.0 days]", 3},
        {3, "6.00 mm [max in 1.0 days]", 6},
        {4, "0.00 mm [min in 1.0 days]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto f = Store({{.file = "r.csv", .options = Options({{6, c.kind}})}});
        ASSERT_TRUE(Select(*f, At(2024, 4, 11), 5));
        const ScenarioRecord& s = Scenario(*f);
        EXPECT_EQ(s.PeriodCount, 2);
        EXPECT_EQ(s.AggregateText, c.text);
        EXPECT_DOUBLE_EQ(s.AggregateAmount, c.amount);
        // Five days were asked for, but the data ends on 12 Apr, one day after the start.
        EXPECT_DOUBLE_EQ(f->PeriodActualDays(), 1);
        EXPECT_DOUBLE_EQ(s.MaxAmount, 6);
        EXPECT_EQ(s.Events[0].InPeriod, 0);
        EXPECT_EQ(s.Events[2].InPeriod, 1);
    }
}

TEST_F(ForecastDataTest, OtherTypesAreWeightedByTheDaysTheyCover) {
    Data("et.csv", "1 Jan 2024,20\r\n5 Jan 2024,40\r\n");
    // No reading falls on 3 or 4 Jan. On a straight line from 20 on 1 Jan to 40 on 5 Jan the value
    // is 30 on 3 Jan and 35 on 4 Jan, the figures expected here.
    const struct {
        int kind;
        double amount;
    } cases[] = {{1, 35}, {3, 30}, {4, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto f = Store({{.type = 1, .file = "et.csv", .options = Options({{6, c.kind}})}});
        ASSERT_TRUE(Select(*f, At(2024, 1, 3), 1, 1));
        EXPECT_DOUBLE_EQ(Scenario(*f).AggregateAmount, c.amount);
        EXPECT_EQ(Scenario(*f).PeriodCount, 0);
    }
}

TEST_F(ForecastDataTest, APeriodOutsideTheDataHasNoTotalAndSaysWhy) {
    Data("r.csv", "10 Apr 2024 00:00,4\r\n12 Apr 2024 00:00,6\r\n");
    const struct {
        double start;
        const char* reason;
    } cases[] = {{At(2024, 4, 1), "is before"}, {At(2024, 4, 20), "is after"}};
    for (const auto& c : cases) {
        auto f = Store({{.file = "r.csv"}});
        ASSERT_TRUE(Select(*f, c.start, 3));
        EXPECT_EQ(Scenario(*f).AggregateText, "-");
        EXPECT_NE(Scenario(*f).AggregateReason.find(c.reason), std::string::npos) << Scenario(*f).AggregateReason;
        EXPECT_EQ(f->TotalAmount(1, 1, 2), Scenario(*f).AggregateReason);
        EXPECT_EQ(Text("ForecastRain_T"), "-");
    }
    auto f = Store({{.file = "r.csv"}});
    Select(*f, At(2024, 4, 1), 3);
    // The reason gives 9 Apr, a day before the first reading on 10 Apr.
    EXPECT_NE(Scenario(*f).AggregateReason.find("09 Apr 2024 00:00"), std::string::npos);
}

TEST_F(ForecastDataTest, AssociatedScenariosContinueAShortForecastAlongTheChain) {
    Data("a.csv", "1 May 2024,1\r\n2 May 2024,1\r\n");
    Data("b.csv", "1 May 2024,2\r\n2 May 2024,2\r\n3 May 2024,2\r\n4 May 2024,2\r\n");
    Data("c.csv", "1 May 2024,3\r\n6 May 2024,3\r\n");
    auto f = Store({{.id = 1, .file = "a.csv", .assocLocation = 3, .assocScenario = 2},
                    {.id = 2, .file = "b.csv", .assocLocation = 3, .assocScenario = 3, .used = 2},
                    {.id = 3, .file = "c.csv", .used = 2}});
    ASSERT_TRUE(Select(*f, At(2024, 5, 1), 10));
    std::vector<double> amounts;
    for (const auto& e : Scenario(*f).Events) amounts.push_back(e.Amount);
    // A gets B's days after its own; C's day reaches only B.
    EXPECT_EQ(amounts, (std::vector<double>{1, 1, 2, 2}));
    EXPECT_TRUE(Scenario(*f).Events[2].Appended);
    EXPECT_FALSE(Scenario(*f).Events[1].Appended);
    // B keeps its own four days and gains C's 6 May; C's 1 May is a day B already has.
    EXPECT_EQ(Scenario(*f, 1, 2).Events.size(), 5u);
    EXPECT_DOUBLE_EQ(Scenario(*f).AggregateAmount, 6);
}

TEST_F(ForecastDataTest, AChainThatLoopsStopsAfterFourFiles) {
    program.TraceEverything();
    Data("a.csv", "1 May 2024,1\r\n");
    Data("b.csv", "1 May 2024,2\r\n2 May 2024,2\r\n");
    // A and B name each other, so the appending would not end by itself; the trace line shows
    // where it was stopped.
    auto f = Store({{.id = 1, .file = "a.csv", .assocLocation = 3, .assocScenario = 2},
                    {.id = 2, .file = "b.csv", .assocLocation = 3, .assocScenario = 1, .used = 2}});
    ASSERT_TRUE(Select(*f, At(2024, 5, 1), 3));
    EXPECT_TRUE(program.Traced("CForecast", "Quit because AppendScenarioCount=4"));
}

TEST_F(ForecastDataTest, AnAssociatedFileIsReadAgainOnlyWhenItChanged) {
    program.TraceEverything();
    Data("short.csv", "1 May 2024,1\r\n");
    const std::string year = Data("year.csv", "1 May 2024,5\r\n2 May 2024,5\r\n");
    // Files changed long ago; one changed just now is always read again.
    auto age = [&year](long seconds) {
        // The first entry leaves the access time alone, the second sets the modification time. A
        // failed assertion below returns from this lambda only, not from the test.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, year.c_str(), times, 0), 0);
    };
    age(1600000000);
    auto f = Store({{.id = 1, .file = "short.csv", .assocLocation = 3, .assocScenario = 2},
                    {.id = 2, .file = "year.csv", .used = 2}});
    ASSERT_TRUE(Select(*f, At(2024, 5, 1), 3));
    EXPECT_DOUBLE_EQ(Scenario(*f).AggregateAmount, 6);
    EXPECT_FALSE(program.Traced("CForecast", "file unchanged since it was read"));
    // Clearing the loaded mark makes the next Select load the scenario again, which is when the
    // age of the associated file matters.
    f->SetUseLocation(1);
    f->SetLoaded(1, 0);
    ASSERT_TRUE(Select(*f, At(2024, 5, 1), 3));
    EXPECT_TRUE(program.Traced("CForecast", "file unchanged since it was read"));
    EXPECT_DOUBLE_EQ(Scenario(*f).AggregateAmount, 6);

    Data("year.csv", "1 May 2024,5\r\n2 May 2024,7\r\n3 May 2024,7\r\n");
    // The new time differs from the one seen before, yet is still long ago, so the reread comes
    // from the change. The total becomes 1 + 7 + 7 = 15.
    age(1600000100);
    f->SetUseLocation(1);
    f->SetLoaded(1, 0);
    ASSERT_TRUE(Select(*f, At(2024, 5, 1), 3));
    EXPECT_DOUBLE_EQ(Scenario(*f).AggregateAmount, 15);
}

TEST_F(ForecastDataTest, EventAccessorsReadTheCurrentLocation) {
    Data("r.csv", "10 Apr 2024 00:00,1234.5\r\n");
    auto f = Store({{.file = "r.csv"}});
    Select(*f, At(2024, 4, 10), 1);
    EXPECT_EQ(f->EventAmount(1, 1, true), "1,234.5 mm");
    EXPECT_EQ(f->EventAmount(1, 1, false), "1234.5");
    // The accessors count events from 1. With one reading there is no event 2, so its text is
    // empty and its date -1.
    EXPECT_EQ(f->EventAmount(1, 2, false), "");
    EXPECT_DOUBLE_EQ(f->EventDate(1, 2), -1);
    EXPECT_EQ(f->EventCount(1), 1);
    EXPECT_EQ(f->YearOffset(1), "+0");
    EXPECT_EQ(f->TotalAmount(0, 1, 1), "-");
    EXPECT_EQ(f->TotalAmount(1, 1, 3), "");
    EXPECT_EQ(f->TotalAmountByID(3, 0, 0), "1234.5");
    EXPECT_EQ(f->TotalAmountByID(3, 1, 0), "");
}

}  // namespace
}  // namespace terva::test

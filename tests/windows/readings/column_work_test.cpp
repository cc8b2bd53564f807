// Deleting and inserting reading records at one site, on a season file.
#include <gtest/gtest.h>

#include "base/kernel/message_box.h"
#include "readings/vcr_data.h"
#include "windows/readings/column_work.h"
#include "windows/readings/columns_fixture.h"

namespace terva {
namespace {

using test::kApril2;
using test::kHour;
using test::Row;

class ColumnWorkTest : public test::ColumnsTest {
protected:
    // Estimate, irrigation, probe, estimate, irrigation, irrigation on
    // days 1, 2, 3, 3.5, 4 and 5.
    void AddMixed() {
        // The estimates on days 1 and 3.5 each stand directly before an irrigation, on days 2 and
        // 4, while the irrigation on day 5 follows another irrigation. The deletion cases lean on
        // this order.
        Add(1, 14, kApril2 + 1);
        Add(1, 2, kApril2 + 2);
        Add(1, 1, kApril2 + 3);
        Add(1, 14, kApril2 + 3.5);
        Add(1, 2, kApril2 + 4);
        Add(1, 2, kApril2 + 5);
    }
    // The day counts from midnight on 2 April, so R(1, 0.25) is a type 1 record at 06:00. Row's ==
    // accepts a difference below 1e-6 day, which absorbs the six decimals that std::to_string
    // leaves of a date.
    static Row R(int type, double day) { return {type, kApril2 + day}; }
};

TEST_F(ColumnWorkTest, DeletionFollowsTheColumnChoiceAndTheDateRule) {
    struct Case {
        const char* what;
        DeleteWhich which;
        DeleteDates dates;
        std::int16_t type;
        std::vector<Row> left;
    };
    // Each case runs with day 2 as first date and day 4 as second, both ends included. In the
    // first one the irrigations on days 2 and 4 go and take the estimates on days 1 and 3.5 with
    // them, which leaves the probe on day 3 and the irrigation on day 5.
    const Case cases[] = {
        {"irrigation between, with the estimate before each (even outside the dates)",
         DeleteWhich::OfType,
         DeleteDates::Between,
         2,
         {R(1, 3), R(2, 5)}},
        {"probe readings take no estimate",
         DeleteWhich::OfType,
         DeleteDates::Between,
         1,
         {R(14, 1), R(2, 2), R(14, 3.5), R(2, 4), R(2, 5)}},
        {"all on or before the first date",
         DeleteWhich::All,
         DeleteDates::OnOrBefore,
         0,
         {R(1, 3), R(14, 3.5), R(2, 4), R(2, 5)}},
        {"all on or after the second date",
         DeleteWhich::All,
         DeleteDates::OnOrAfter,
         0,
         {R(14, 1), R(2, 2), R(1, 3), R(14, 3.5)}},
        {"all", DeleteWhich::All, DeleteDates::All, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TYPE > 0 spares the fixed records, which have negative types and are written just once,
        // in SetUp. AddMixed then marks the store for reloading, so each case starts from the same
        // six columns.
        Run(season, "DELETE FROM R1 WHERE TYPE > 0");
        AddMixed();
        DeleteChoice choice;
        choice.which = c.which;
        choice.dates = c.dates;
        choice.columnType = c.type;
        choice.first = kApril2 + 2;
        choice.second = kApril2 + 4;
        EXPECT_TRUE(DeleteReadings(Seasons(), choice));
        EXPECT_EQ(Rows(1), c.left);
        // Full, Refill and PWP stay.
        EXPECT_EQ(Count(1, "TYPE IN (-5, -6, -7)"), 3);
        // Nothing reloads the store by hand here: its count has to follow the deletion by itself,
        // without the three fixed records.
        EXPECT_EQ(CurrentSiteStore(Seasons())->RecordCount(), static_cast<int>(c.left.size()));
    }
}

TEST_F(ColumnWorkTest, AMatchInTheFirstColumnHasNoEstimateBeforeIt) {
    Add(1, 3, kApril2 + 2);
    // This estimate stands after the match, not before it, so it has to stay.
    Add(1, 14, kApril2 + 3);
    DeleteChoice choice;
    choice.which = DeleteWhich::OfType;
    choice.columnType = 3;
    choice.dates = DeleteDates::All;
    EXPECT_TRUE(DeleteReadings(Seasons(), choice));
    EXPECT_EQ(Rows(1), (std::vector<Row>{R(14, 3)}));
}

TEST_F(ColumnWorkTest, CurrentDeletesTheRecordChosenAtConfirmation) {
    AddMixed();
    const long id = static_cast<long>(DLookUp(season, "ID", "R1", "TYPE = 1").Number());
    // A record written meanwhile moves the column numbers of a reloaded store.
    Add(1, 1, kApril2 - 1);
    DeleteChoice choice;
    choice.which = DeleteWhich::Current;
    // The late record is dated 1 April, so the chosen reading moves from column 3 to column 4 and
    // column 3 becomes the irrigation of day 2. The ID still finds the right one.
    choice.currentID = id;
    EXPECT_TRUE(DeleteReadings(Seasons(), choice));
    EXPECT_EQ(Count(1, "TYPE = 1"), 1);
    EXPECT_EQ(Count(1, "ID = " + std::to_string(id)), 0);
}

TEST_F(ColumnWorkTest, InsertedColumnsStartAtTheStartAndFollowTheInterval) {
    InsertChoice choice;
    choice.start = kApril2 + 6 * kHour;
    choice.interval = 2 * kHour;
    // The first column falls on the start itself, which gives 06:00, 08:00 and 10:00. With no
    // column type set, the new columns are of type 1.
    choice.count = 3;
    EXPECT_EQ(InsertColumns(Seasons(), choice), InsertResult::Done);
    EXPECT_EQ(Rows(1), (std::vector<Row>{R(1, 0.25), R(1, 6.0 / 24 + 2.0 / 24), R(1, 10.0 / 24)}));
    EXPECT_EQ(CurrentSiteStore(Seasons())->RecordCount(), 3);
    // Backwards with a negative interval.
    choice.interval = -1;
    choice.count = 2;
    choice.columnType = 3;
    EXPECT_EQ(InsertColumns(Seasons(), choice), InsertResult::Done);
    // One day back from 0.25 is -0.75. Rows sorts by date, so the column made last comes first.
    EXPECT_EQ(Rows(1).front(), R(3, -0.75));
}

// Insert run again adds no column that stands already: only a column of
// another type or at another time is new.
TEST_F(ColumnWorkTest, InsertingAgainAddsOnlyColumnsNotThereYet) {
    InsertChoice first;
    first.start = kApril2 + 6 * kHour;
    first.interval = kHour;
    first.count = 2;
    ASSERT_EQ(InsertColumns(Seasons(), first), InsertResult::Done);
    struct Case {
        const char* what;
        std::int16_t type;
        int count;
        std::vector<Row> rows;
    };
    // The table is not emptied between cases, so their order counts: the 08:00 column of the
    // second is expected again in the third. Records at the same time are sorted by ID, which puts
    // the older type 1 row at 06:00 before the type 3 row.
    const Case cases[] = {
        {"the same again", 1, 2, {R(1, 6.0 / 24), R(1, 7.0 / 24)}},
        {"one more at the end", 1, 3, {R(1, 6.0 / 24), R(1, 7.0 / 24), R(1, 8.0 / 24)}},
        {"another type at a time taken", 3, 1, {R(1, 6.0 / 24), R(3, 6.0 / 24), R(1, 7.0 / 24), R(1, 8.0 / 24)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InsertChoice again = first;
        again.columnType = c.type;
        again.count = c.count;
        // Done is also the answer when no column had to be added, as in the first case.
        EXPECT_EQ(InsertColumns(Seasons(), again), InsertResult::Done);
        EXPECT_EQ(Rows(1), c.rows);
        EXPECT_EQ(CurrentSiteStore(Seasons())->RecordCount(), static_cast<int>(c.rows.size()));
    }
}

TEST_F(ColumnWorkTest, ATableNameThatLeavesItsBracketsIsRefusedAndNothingRuns) {
    AddMixed();
    // The column work takes its table name from this field, while Rows and Count build theirs from
    // the site number and so still read R1.
    ASSERT_TRUE(Seasons().Sites().SaveField("FROM", Variant("R1]; DROP TABLE SITES;--")));
    Reload();
    DeleteChoice del;
    del.which = DeleteWhich::All;
    EXPECT_FALSE(DeleteReadings(Seasons(), del));
    InsertChoice ins;
    ins.start = kApril2;
    EXPECT_NE(InsertColumns(Seasons(), ins), InsertResult::Done);
    // Averaging is called without looking at a result; the row count below covers it.
    AverageReadings(Seasons(), AverageChoice{});
    EXPECT_EQ(Rows(1).size(), 6u);
    EXPECT_EQ(DCount(season, "SITE", "SITES"), 3);
    EXPECT_TRUE(program.Shown("R1]; DROP TABLE SITES;--"));
}

TEST_F(ColumnWorkTest, TheRefusedTableNameReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n165~0~Nom de table refuse :\r\n");
    AddMixed();
    ASSERT_TRUE(Seasons().Sites().SaveField("FROM", Variant("R1]")));
    Reload();
    // Drops the messages shown so far, so that the count below is that of the deletion alone.
    program.Messages().shown.clear();
    DeleteChoice del;
    del.which = DeleteWhich::All;
    EXPECT_FALSE(DeleteReadings(Seasons(), del));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Nom de table refuse : R1]");
}

}  // namespace
}  // namespace terva

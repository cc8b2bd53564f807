// Merging tube records into probe readings, on a season file.
#include <gtest/gtest.h>

#include "readings/vcr_data.h"
#include "windows/readings/column_work.h"
#include "windows/readings/columns_fixture.h"

namespace terva {
namespace {

using test::kApril2;
using test::kHour;
using test::kMinute;
using test::Row;

// Checks AverageReadings, which merges neighbouring tube readings into one probe reading of type
// 1. Each test writes tubes into the season file of the fixture or leaves it without any, runs the
// averaging and then reads back rows, fields or the loaded store. Tube times are minutes after
// 10:00, and a merged reading is expected five minutes after the last tube of its group. Loops
// that reuse the season file must first delete the earlier readings.
constexpr double kTen = kApril2 + 10 * kHour;
constexpr double kNone = -99999;

struct Tube {
    int type;
    double minutes;  // after 10:00
    double r1 = 100, r2 = kNone, k1 = kNone, sn = kNone;
};

class AveragingTest : public test::ColumnsTest {
protected:
    void AddTubes(const std::vector<Tube>& tubes) {
        for (const Tube& t : tubes) Add(season, 1, t.type, kTen + t.minutes * kMinute, t.r1, t.r2, t.k1, t.sn);
    }
    // The reading ID of the tube at that time.
    long IdAt(double minutes) {
        // to_string keeps six decimals, so an exact match on the date could miss; the tolerance
        // covers that rounding and is still far below one minute. A tube must already be stored at
        // that time.
        return static_cast<long>(
            DLookUp(season, "ID", "R1", "ABS(DATE - " + std::to_string(kTen + minutes * kMinute) + ") < 0.00001")
                .Number());
    }
    static Row At(int type, double minutes) { return {type, kTen + minutes * kMinute}; }
};

TEST_F(AveragingTest, GroupsFollowTheGapTheTypesAndTheChoice) {
    struct Case {
        const char* what;
        std::vector<Tube> tubes;
        double gapMinutes;
        bool deleteOriginal;
        // With 30 in the last case the group still starts at tube 0: 59 is within 60 minutes and
        // joins, 61 is not and stays a tube. Counted from the current column, 61 would be only 31
        // away and would join.
        double currentMinutes;  // below 0: every group
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"three within the gap of the first", {{20, 0}, {21, 25}, {22, 50}}, 60, true, -1, {At(1, 55)}},
        {"the gap runs from the group's first tube",
         {{20, 0}, {20, 45}, {20, 80}},
         60,
         true,
         -1,
         {At(1, 50), At(1, 85)}},
        {"a reading between tubes splits them",
         {{20, 0}, {1, 10}, {20, 20}},
         60,
         true,
         -1,
         {At(1, 5), At(1, 10), At(1, 25)}},
        {"a gap of nothing: each tube alone", {{20, 0}, {20, 1}}, 0, true, -1, {At(1, 5), At(1, 6)}},
        {"tubes kept", {{23, 0}, {23, 30}}, 60, false, -1, {At(23, 0), At(23, 30), At(1, 35)}},
        {"the current column on the last tube takes its group",
         {{20, 0}, {20, 20}, {20, 40}, {20, 240}},
         60,
         true,
         40,
         {At(1, 45), At(20, 240)}},
        {"the current column in the middle: later members from the first's date",
         {{1, -30}, {20, 0}, {20, 30}, {20, 59}, {20, 61}},
         60,
         true,
         30,
         {At(1, -30), At(20, 61), At(1, 64)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only types above 0 go; the site's other records stay, as the last test counts them.
        Run(season, "DELETE FROM R1 WHERE TYPE > 0");
        AddTubes(c.tubes);
        AverageChoice choice;
        choice.gap = c.gapMinutes * kMinute;
        choice.deleteOriginal = c.deleteOriginal;
        if (c.currentMinutes >= 0) {
            choice.whichColumn = 0;
            // Looked up only after AddTubes, because the ID belongs to the record just stored.
            choice.currentID = IdAt(c.currentMinutes);
        }
        EXPECT_TRUE(AverageReadings(Seasons(), choice));
        std::vector<Row> got = Rows(1);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(AveragingTest, ValuesAreAveragedAndKeydataTotalledOrAveraged) {
    for (const bool total : {true, false}) {
        SCOPED_TRACE(total);
        Run(season, "DELETE FROM R1 WHERE TYPE > 0");
        // R2 has no value in any tube: Null, -32000 and below are left out.
        AddTubes({{20, 0, 100, kNone, 3, 7}, {20, 10, 200, -32000, kNone, 7}, {20, 20, 300, -40000, 5, kNone}});
        // The default gap has to take in all three tubes, 20 minutes apart at most, for one record
        // to result.
        AverageChoice choice;
        choice.totalKeydata = total;
        AverageReadings(Seasons(), choice);
        ASSERT_EQ(Count(1, "TYPE = 1"), 1);
        EXPECT_DOUBLE_EQ(Field(1, 1, "R1")[0].Number(), 200);
        EXPECT_DOUBLE_EQ(Field(1, 1, "R2")[0].Number(), -32000);
        // Only two tubes hold a K1 value: 3 + 5 = 8 as a total, and 8 / 2 = 4 as an average, not 8
        // / 3.
        EXPECT_DOUBLE_EQ(Field(1, 1, "K1")[0].Number(), total ? 8 : 4);
        // A missing serial number is no other probe.
        EXPECT_DOUBLE_EQ(Field(1, 1, "SN")[0].Number(), 7);
        // No tube sets K2, so the merged record carries -32000 as its mark for no value.
        EXPECT_DOUBLE_EQ(Field(1, 1, "K2")[0].Number(), -32000);
    }
}

TEST_F(AveragingTest, TubesOfTwoProbesAverageTheirStoredCountsWithoutASerial) {
    AddTubes({{20, 0, 1000, kNone, kNone, 5}, {20, 10, 3000, kNone, kNone, 6}});
    AverageReadings(Seasons(), AverageChoice{});
    ASSERT_EQ(Count(1, "TYPE = 1"), 1);
    // Serials 5 and 6 differ, so neither may stand for the merged reading.
    EXPECT_TRUE(Field(1, 1, "SN")[0].IsNull());
    EXPECT_DOUBLE_EQ(Field(1, 1, "R1")[0].Number(), 2000);
}

// Averaging again leaves the one averaged reading of a group; tubes kept
// the first time go when the second run deletes them.
TEST_F(AveragingTest, ASecondRunAddsNoSecondRecordAndTheStoreIsReloaded) {
    struct Case {
        bool deleteSecondTime;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {false, {At(21, 0), At(21, 10), At(1, 15)}},
        {true, {At(1, 15)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleteSecondTime);
        Run(season, "DELETE FROM R1 WHERE TYPE > 0");
        AddTubes({{21, 0}, {21, 10}});
        AverageChoice choice;
        choice.deleteOriginal = false;
        AverageReadings(Seasons(), choice);
        // The first run left tubes at 0 and 10 and the average at 15. The second forms the same
        // group and lands on 15 again, so only the tubes' fate differs.
        choice.deleteOriginal = c.deleteSecondTime;
        AverageReadings(Seasons(), choice);
        EXPECT_EQ(Rows(1), c.expected);
        // The test does not refresh the store itself, so a matching count shows that
        // AverageReadings did.
        EXPECT_EQ(CurrentSiteStore(Seasons())->RecordCount(), static_cast<int>(c.expected.size()));
    }
}

TEST_F(AveragingTest, ASiteWithoutReadingsIsLeftAlone) {
    // Nothing to average still counts as success.
    EXPECT_TRUE(AverageReadings(Seasons(), AverageChoice{}));
    EXPECT_EQ(Rows(1).size(), 0u);
    EXPECT_EQ(Count(1, ""), 3);
}

}  // namespace
}  // namespace terva

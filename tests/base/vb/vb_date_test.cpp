/*
 * Checks date arithmetic on serials: days counted from 30 December 1899, with the time of day as a
 * fraction. DateSerial and TimeSerial build the values, and Year, Month, Day, Hour and the others
 * take them apart again. Only the last test needs a running program, because Now and Today read
 * its clock.
 */
#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "base/vb/vb_date.h"
#include "support/test_program.h"

namespace terva {
namespace {

TEST(VbDate, KnownSerials) {
    EXPECT_EQ(DateSerial(1980, 1, 1), 29221);
    EXPECT_EQ(DateSerial(1899, 12, 30), 0);
    EXPECT_EQ(DateSerial(2099, 11, 11), 73000);
    EXPECT_EQ(DateSerial(1900, 4, 9), 100);
    EXPECT_EQ(DateSerial(1899, 12, 29), -1);
}

// Parts outside their range carry into the next larger one. For month -13 of 2010, month 0 is
// December 2009 and month -12 is December 2008, so the result is November 2008.
TEST(VbDate, DateSerialCarries) {
    struct Case {
        int y, m, d;
        // The expected year, month and day after carrying.
        int ey, em, ed;
    } cases[] = {
        {2010, 13, 1, 2011, 1, 1},    // month 13 is next January
        {2010, 3, 0, 2010, 2, 28},    // day 0 is the last day of the month before
        {2010, 2, 31, 2010, 3, 3},    // 31 Feb runs into March
        {2012, 2, 30, 2012, 3, 1},    // leap year
        {2010, 0, 1, 2009, 12, 1},    // month 0
        {2010, -13, 1, 2008, 11, 1},  // negative months
        {10, 1, 1, 2010, 1, 1},       // two-digit years
        {29, 1, 1, 2029, 1, 1},      {30, 1, 1, 1930, 1, 1}, {99, 12, 31, 1999, 12, 31},
    };
    for (const auto& c : cases) {
        const double d = DateSerial(c.y, c.m, c.d);
        EXPECT_EQ(Year(d), c.ey) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(Month(d), c.em) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(Day(d), c.ed) << c.y << "-" << c.m << "-" << c.d;
    }
}

// The range is checked after carrying: 32 December 9999 has a valid year, but would run into the
// year 10000.
TEST(VbDate, DateSerialOutOfRangeIsReported) {
    EXPECT_THROW(DateSerial(10000, 1, 1), VbError);
    EXPECT_THROW(DateSerial(9999, 12, 32), VbError);
    try {
        DateSerial(2010, 1, 2000000000);
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), vberr::InvalidCall);
    }
}

// Nothing wraps at midnight: 25 hours make one whole day and 1/24.
TEST(VbDate, TimeSerialCarries) {
    EXPECT_DOUBLE_EQ(TimeSerial(0, 75, 0), TimeSerial(1, 15, 0));
    EXPECT_DOUBLE_EQ(TimeSerial(25, 0, 0), 1.0 + 1.0 / 24);
    EXPECT_DOUBLE_EQ(TimeSerial(12, 0, 0), 0.5);
}

TEST(VbDate, TimeParts) {
    const double t = DateSerial(2024, 3, 5) + TimeSerial(14, 30, 15);
    EXPECT_EQ(Hour(t), 14);
    EXPECT_EQ(Minute(t), 30);
    EXPECT_EQ(Second(t), 15);
    // 23:59:59.6 rounds into the next day.
    const double late = DateSerial(2024, 3, 5) + (86399.6 / 86400.0);
    EXPECT_EQ(Day(late), 6);
    EXPECT_EQ(Hour(late), 0);
    // Negative serials keep their time of day as a positive fraction.
    EXPECT_EQ(Day(-1.25), 29);
    EXPECT_EQ(Hour(-1.25), 6);
}

// Days count from Sunday as 1 to Saturday as 7, and must stay in that range for negative serials
// too.
TEST(VbDate, Weekday) {
    EXPECT_EQ(Weekday(0), 7);                       // Saturday 30 Dec 1899
    EXPECT_EQ(Weekday(DateSerial(2024, 3, 5)), 3);  // Tuesday
    EXPECT_EQ(Weekday(-1), 6);                      // Friday
}

// Month, quarter and year steps stop at the last day of a shorter month instead of carrying as
// DateSerial does. 31 May less one quarter is 29 February 2024, not 2 March.
TEST(VbDate, DateAdd) {
    const double jan31 = DateSerial(2024, 1, 31);
    EXPECT_EQ(DateAdd("m", 1, jan31), DateSerial(2024, 2, 29));
    EXPECT_EQ(DateAdd("yyyy", 1, DateSerial(2008, 2, 29)), DateSerial(2009, 2, 28));
    EXPECT_EQ(DateAdd("q", -1, DateSerial(2024, 5, 31)), DateSerial(2024, 2, 29));
    EXPECT_EQ(DateAdd("d", 3, jan31), jan31 + 3);
    EXPECT_EQ(DateAdd("ww", 2, jan31), jan31 + 14);
    EXPECT_DOUBLE_EQ(DateAdd("h", 36, jan31), jan31 + 1.5);
    // "n" is minutes, since "m" is taken by months: 90 / 1440 of a day.
    EXPECT_DOUBLE_EQ(DateAdd("n", 90, jan31 + 0.25), jan31 + 0.25 + 90.0 / 1440);
    // The time of day survives a month step.
    EXPECT_DOUBLE_EQ(DateAdd("M", 1, jan31 + 0.5), DateSerial(2024, 2, 29) + 0.5);
    EXPECT_THROW(DateAdd("fortnight", 1, jan31), VbError);
    // 2024 + 9000 is past the year 9999, so the step raises an error.
    EXPECT_THROW(DateAdd("yyyy", 9000, jan31), VbError);
}

TEST(VbDate, ClockComesFromProgram) {
    // This test has no fixture, so it creates the program itself; it must exist before its clock
    // is set and read.
    test::TestProgram program;
    program.SetNow(DateSerial(2024, 3, 5) + 0.75);
    EXPECT_DOUBLE_EQ(Now(), DateSerial(2024, 3, 5) + 0.75);
    EXPECT_DOUBLE_EQ(Today(), DateSerial(2024, 3, 5));
}

}  // namespace
}  // namespace terva

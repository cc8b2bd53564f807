/*
 * Checks the date steps that place the first tick of an axis grid. The day, month and year steps
 * move on even from a date that is itself a tick, while the weekday, hour and decade steps keep
 * such a date. A step that cannot work leaves a trace line and no message, but a date past the
 * calendar's end shows a message and answers 0.
 */
#include "draw/axes/dates.h"

#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "support/test_program.h"

namespace terva {
namespace {

class DatesTest : public test::ProgramTest {};

// Whole days plus the time as a fraction of a day, so 10:30 adds 0.4375.
double At(int y, int m, int d, int hour = 0, int minute = 0) {
    return DateSerial(y, m, d) + TimeSerial(hour, minute, 0);
}

// Hours are counted on past midnight: by 5, 22:30 goes to hour 25, which is 01:00 the next day.
TEST_F(DatesTest, FirstTicksOfEachGrid) {
    struct Case {
        const char* what;
        double got, expected;
    } cases[] = {
        {"NextDay 10:00", MDates::NextDay(At(2004, 3, 5, 10)), At(2004, 3, 6)},
        {"NextDay midnight", MDates::NextDay(At(2004, 3, 6)), At(2004, 3, 7)},
        {"Monday itself", MDates::NextMonday(At(2004, 3, 1), 2), At(2004, 3, 1)},
        {"Monday 08:00", MDates::NextMonday(At(2004, 3, 1, 8), 2), At(2004, 3, 8)},
        {"Sunday 23:00", MDates::NextMonday(At(2004, 3, 7, 23), 2), At(2004, 3, 8)},
        {"Sunday itself", MDates::NextMonday(At(2004, 2, 29), 1), At(2004, 2, 29)},
        {"31 Dec 12:00", MDates::FirstOfNextMonth(At(2003, 12, 31, 12)), At(2004, 1, 1)},
        {"1 Mar", MDates::FirstOfNextMonth(At(2004, 3, 1)), At(2004, 4, 1)},
        {"hour 10:30", MDates::NextHour(At(2004, 3, 5, 10, 30), 3), At(2004, 3, 5, 12)},
        {"hour 09:00", MDates::NextHour(At(2004, 3, 5, 9), 3), At(2004, 3, 5, 9)},
        {"hour 22:30", MDates::NextHour(At(2004, 3, 5, 22, 30), 3), At(2004, 3, 6)},
        {"hour 22:30 by 5", MDates::NextHour(At(2004, 3, 5, 22, 30), 5), At(2004, 3, 6, 1)},
        {"year", MDates::FirstOfNextYear(At(2004, 1, 1)), At(2005, 1, 1)},
        {"decade mid", MDates::NextDecade(At(2003, 6, 15)), At(2010, 1, 1)},
        {"decade itself", MDates::NextDecade(At(2010, 1, 1)), At(2010, 1, 1)},
        {"decade 06:00", MDates::NextDecade(At(2010, 1, 1, 6)), At(2020, 1, 1)},
    };
    // Times are binary fractions, so the match is near, not exact; 1e-9 of a day is under 0.1 ms.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-9) << c.what;
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(DatesTest, StepsThatCouldNeverArriveAreRefusedWithoutABox) {
    const double d = At(2004, 3, 5, 10, 30);
    // A refused step answers the day with its time cut off, here midnight of 5 March.
    EXPECT_EQ(MDates::NextHour(d, 0), At(2004, 3, 5));
    EXPECT_EQ(MDates::NextHour(d, -3), At(2004, 3, 5));
    EXPECT_EQ(MDates::NextMonday(d, 9), At(2004, 3, 5));
    EXPECT_EQ(MDates::NextMonday(d, 0), At(2004, 3, 5));
    EXPECT_TRUE(program.Messages().shown.empty());
    int asserts = 0;
    for (const std::string& line : program.Trace().lines) asserts += line.rfind("Assert:", 0) == 0;
    EXPECT_EQ(asserts, 4);
}

TEST_F(DatesTest, PastTheLastDateIsReportedAndAnswersZero) {
    // The answer would be 1 January 10000, a day past the last date.
    EXPECT_EQ(MDates::FirstOfNextYear(At(9999, 6, 1)), 0);
    EXPECT_TRUE(program.Shown("MDates:FirstOfNextYear"));
    EXPECT_EQ(MDates::NextDay(1e12), 0);
    EXPECT_TRUE(program.Shown("MDates:NextDay"));
}

}  // namespace
}  // namespace terva

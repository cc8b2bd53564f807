/*
 * Checks the arithmetic on days of the year and on straight lines that map one range to another.
 * Day numbers count from 0 at 1 January and keep the time as a fraction. The line routines take
 * two points, return slope and intercept in single precision, and UnscaleValue runs the same line
 * backwards. Errors are not turned into boxes here: they leave as VbError for the caller to
 * handle.
 */
#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "base/numbers/day_of_year_and_lines.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

class QuillonCalcTest : public ProgramTest {};

TEST_F(QuillonCalcTest, DayOfYear) {
    EXPECT_EQ(FirstDayOfYear(DateSerial(2023, 8, 15) + 0.4375), DateSerial(2023, 1, 1));
    EXPECT_DOUBLE_EQ(DaysSinceNewYear(DateSerial(2024, 1, 1) + 0.75), 0.75);
    // The count starts at 0, so the last day is 365 in a leap year and 364 in others.
    EXPECT_EQ(DaysSinceNewYear(DateSerial(2024, 12, 31)), 365);
    EXPECT_EQ(DaysSinceNewYear(DateSerial(2023, 12, 31)), 364);
    // A moment before midnight stays in its own year.
    const double lastMoment = DateSerial(2023, 12, 31) + 86399.9 / 86400.0;
    // The time is a tenth of a second before midnight; rounding it to whole seconds would move it
    // into 2024.
    EXPECT_EQ(FirstDayOfYear(lastMoment), DateSerial(2023, 1, 1));
    EXPECT_GT(DaysSinceNewYear(lastMoment), 364.99);
    EXPECT_THROW(FirstDayOfYear(1e300), VbError);
}

// The year comes from the clock and the number is added to its 1 January: 40.25 is 31 days of
// January and 9 more, so 10 February at 6:00.
TEST_F(QuillonCalcTest, DayOfYearToDateUsesTheClocksYear) {
    program.SetNow(DateSerial(2031, 5, 5) + 0.5);
    EXPECT_EQ(DayOfYearToDate(0), DateSerial(2031, 1, 1));
    EXPECT_DOUBLE_EQ(DayOfYearToDate(40.25), DateSerial(2031, 2, 10) + 0.25);
    LocaleProfile p = Locale();
    // The result must not depend on the order in which the profile writes day and month.
    p.dateOrder = DateOrder::MDY;
    SetLocale(p);
    EXPECT_EQ(DayOfYearToDate(0), DateSerial(2031, 1, 1));
    EXPECT_TRUE(program.Messages().shown.empty());
    try {
        DayOfYearToDate(1e9);
        // Reached when nothing was thrown. The catch is written out because EXPECT_THROW would not
        // check the error number.
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), vberr::Overflow);
    }
}

// At most one bound is applied, which shows when the limit is negative. 1 lies above -2 and
// becomes -2, without then being raised to 0; -5 is not above -2, so as a negative value it
// becomes 0, which exceeds the limit.
TEST_F(QuillonCalcTest, ClampToLimit) {
    struct Case {
        std::int16_t value, limit, result;
    } cases[] = {{-1, 3, 0}, {5, 3, 3}, {2, 3, 2}, {3, 3, 3}, {0, 1, 0}, {1, -2, -2}, {-5, -2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClampToLimit(c.value, c.limit), c.result) << c.value << "," << c.limit;
    }
}

TEST_F(QuillonCalcTest, StraightLine) {
    // Starting values that are no expected result, so that the zero slope below must have been
    // written.
    float slope = 9;
    float intercept = 9;
    LinearMapCoefficients(2, 5, 2, 9, slope, intercept);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(intercept, 1.0f);
    LinearMapCoefficients(0, 1, 2, 5, slope, intercept);
    EXPECT_EQ(slope, 2.0f);
    EXPECT_EQ(intercept, 1.0f);
    // The inverse of the line above: (5 - 1) / 2 = 2. With slope 0 there is no inverse, and the
    // answer is 0.
    EXPECT_DOUBLE_EQ(UnscaleValue(5, slope, intercept), 2);
    EXPECT_DOUBLE_EQ(UnscaleValue(1, slope, intercept), 0);
    EXPECT_EQ(UnscaleValue(5, 0, 1), 0);
    // Single precision: the intercept is built from the rounded slope.
    LinearMapCoefficients(3, 0, 6, 1, slope, intercept);
    EXPECT_EQ(slope, static_cast<float>(1.0 / 3));
    EXPECT_EQ(intercept, static_cast<float>(0 - 3 * static_cast<double>(static_cast<float>(1.0 / 3))));
    // Makes sure the slope really lost digits, as otherwise the single-precision checks would
    // prove nothing.
    EXPECT_NE(static_cast<double>(slope), 1.0 / 3);
}

// Each call leaves a range at another place: a slope of 1e300 fits a double but not a float, the
// difference 2e308 is beyond a double, and so is the quotient 1e308 / 1e-30.
TEST_F(QuillonCalcTest, OverflowReachesTheCaller) {
    float slope = 0;
    float intercept = 0;
    EXPECT_THROW(LinearMapCoefficients(0, 0, 1, 1e300, slope, intercept), VbError);
    EXPECT_THROW(LinearMapCoefficients(0, -1e308, 1, 1e308, slope, intercept), VbError);
    EXPECT_THROW(UnscaleValue(1e308, 1e-30f, 0), VbError);
}

}  // namespace
}  // namespace terva

/*
 * Checks how texts become dates and times: day, month and year order, missing years, month names,
 * clock times and refusals. Most cases go through CheckCases, which holds ReadDatePart,
 * ReadTimePart and IsDate to the same table row. Later tests cover the readers that raise errors
 * instead of returning nothing, and CDate on values of other kinds. The results depend on two
 * pieces of shared state, the program's clock and the current locale profile, so a test sets these
 * before it reads.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/kernel/errors.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "support/test_program.h"

namespace terva {
namespace {

class DateReadTest : public test::ProgramTest {
protected:
    // Noon on 15 June 2024 gives "3/4" its year. The half day also shows that the clock's time
    // does not leak into the result, since such texts must read with time 0.0.
    void SetUp() override { program.SetNow(DateSerial(2024, 6, 15) + 0.5); }

    // Changes only the order and keeps the rest of the current profile. The new order holds for
    // later reads until SetLocale is called again.
    void UseOrder(DateOrder order) {
        LocaleProfile p = Locale();
        p.dateOrder = order;
        SetLocale(p);
    }
};

// Time of day as a fraction of a day: T(14, 30) is 52200 / 86400, about 0.604. It does no range
// check, so cases must pass real times.
double T(int h, int m, int s = 0) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

struct Case {
    const char* text;
    std::optional<double> date;
    std::optional<double> time;
};

void CheckCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = ReadDatePart(c.text);
        const auto t = ReadTimePart(c.text);
        // ASSERT rather than EXPECT, as the comparisons below dereference the results whenever the
        // case expects a value.
        ASSERT_EQ(d.has_value(), c.date.has_value());
        ASSERT_EQ(t.has_value(), c.time.has_value());
        if (c.date) {
            // Days are whole numbers and compare exactly; times are fractions and need the small
            // tolerance used below.
            EXPECT_EQ(*d, *c.date);
        }
        if (c.time) {
            EXPECT_NEAR(*t, *c.time, 1e-12);
        }
        // IsDate accepts a text with only a time, because its date part is present as 0.0. The
        // cast to string_view picks the text form of IsDate rather than the one for Variant.
        EXPECT_EQ(IsDate(std::string_view(c.text)), c.date.has_value());
    }
}

// Runs on the profile the fixture starts with, which puts the day first. Years below 30 fall in
// the 2000s and 30 to 99 in the 1900s, so "1/1/29" is 2029 and "1/1/30" is 1930. Three digits are
// taken as written: "1/1/100" is the year 100.
TEST_F(DateReadTest, DayMonthYearProfile) {
    const double mar3 = DateSerial(2024, 3, 3);
    CheckCases({
        {"3/4/2010", DateSerial(2010, 4, 3), 0.0},
        {"03-04-2010", DateSerial(2010, 4, 3), 0.0},
        {"  3 / 4 / 2010  ", DateSerial(2010, 4, 3), 0.0},
        {"2010-04-03", DateSerial(2010, 4, 3), 0.0},  // year first always
        {"2010/4/3", DateSerial(2010, 4, 3), 0.0},
        {"3/4", DateSerial(2024, 4, 3), 0.0},  // the clock's year
        {"1-2", DateSerial(2024, 2, 1), 0.0},
        {"1/1/10", DateSerial(2010, 1, 1), 0.0},  // two-digit years pivot at 30
        {"1/1/29", DateSerial(2029, 1, 1), 0.0},
        {"1/1/30", DateSerial(1930, 1, 1), 0.0},
        {"1/1/99", DateSerial(1999, 1, 1), 0.0},
        {"1/1/00", DateSerial(2000, 1, 1), 0.0},
        {"29/2/2012", DateSerial(2012, 2, 29), 0.0},
        {"31/12/9999", MaxDateSerial, 0.0},
        {"1/1/100", DateSerial(100, 1, 1), 0.0},
        {"3 Mar 2024", mar3, 0.0},
        {"3-mar-2024", mar3, 0.0},
        {"3 MARCH 2024", mar3, 0.0},
        {"Mar 3, 2024", mar3, 0.0},
        {"march 3 2024", mar3, 0.0},
        {"2024-Mar-03", mar3, 0.0},
        {"3 Mar", mar3, 0.0},
        {"Mar 3", mar3, 0.0},
        {"3 Mar 24", mar3, 0.0},
    });
}

// Both parts must be refused here, so a bad date does not leave a time of zero behind.
TEST_F(DateReadTest, TextsThatAreNoDates) {
    CheckCases({
        {"", {}, {}},           {"   ", {}, {}},
        {"3.4.2010", {}, {}},   // "." never makes a date
        {"31/2/2010", {}, {}},  // no 31 February, unlike DateSerial
        {"29/2/2010", {}, {}},  {"13/13/2010", {}, {}},
        {"0/1/2010", {}, {}},   {"3/13/2010", {}, {}},  // day and month are not swapped to fit
        {"1/1/99999", {}, {}},  {"1/1/050", {}, {}},    // year 50 is before year 100
        {"3/4-2010", {}, {}},                           // mixed separators
        {"3 4 2010", {}, {}},                           // numbers need a separator
        {"3//4/2010", {}, {}},  {"/3/4/2010", {}, {}},
        {"3/4/", {}, {}},       {"2024", {}, {}},
        {"12", {}, {}},         {"abc", {}, {}},
        {"3 Foo 2024", {}, {}}, {"Mar Apr 3", {}, {}},
        {"1/2/3/4", {}, {}},    {"+3/4/2010", {}, {}},
        {"3/4/2010 x", {}, {}}, {"Tue 5 Mar 2024", {}, {}},  // week-day names are taken off by the import
    });
}

// A time may stand before or after the date, with a space between them. With PM the hour must be
// on the 12-hour clock: "12:15 AM" is 00:15 and "13:00 PM" is refused. "3 pm" needs no minutes,
// but "10:" does.
TEST_F(DateReadTest, Times) {
    const double d = DateSerial(2010, 4, 3);
    CheckCases({
        {"10:30", 0.0, T(10, 30)},
        {"10:30:15", 0.0, T(10, 30, 15)},
        {"0:00", 0.0, 0.0},
        {"23:59:59", 0.0, T(23, 59, 59)},
        {"2:30 PM", 0.0, T(14, 30)},
        {"2:30pm", 0.0, T(14, 30)},
        {"12:15 AM", 0.0, T(0, 15)},
        {"12:15 PM", 0.0, T(12, 15)},
        {"3 pm", 0.0, T(15, 0)},
        {"10:5", 0.0, T(10, 5)},
        {"3/4/2010 10:30", d, T(10, 30)},
        {"10:30 3/4/2010", d, T(10, 30)},
        {"3 Apr 2010 2:30:05 PM", d, T(14, 30, 5)},
        {"24:00", {}, {}},
        {"8:75", {}, {}},
        {"8:30:60", {}, {}},
        {"13:00 PM", {}, {}},
        {"10:3x", {}, {}},
        {"10:", {}, {}},
        {":30", {}, {}},
        {"1:2:3:4", {}, {}},
        {"10:30.5", {}, {}},
        {"3/4/2010 25:00", {}, {}},  // a text reads whole or not at all
        {"3/4/2010 10:30 3/4/2010", {}, {}},
        {"3/4/201010:30", {}, {}},
    });
}

// The order settles only what the text leaves open. "2010-04-03" and "3 Apr 2010" read alike under
// MDY, while "31/12/2010" is refused because 31 cannot be a month.
TEST_F(DateReadTest, MonthDayYearAndYearFirstProfiles) {
    UseOrder(DateOrder::MDY);
    CheckCases({
        {"3/4/2010", DateSerial(2010, 3, 4), 0.0},
        {"12/31/99", DateSerial(1999, 12, 31), 0.0},
        {"3-4", DateSerial(2024, 3, 4), 0.0},
        {"2010-04-03", DateSerial(2010, 4, 3), 0.0},
        {"3 Apr 2010", DateSerial(2010, 4, 3), 0.0},
        {"31/12/2010", {}, {}},
    });
    // With the year first a short year leads: "10/4/3" is 3 April 2010. Two numbers are then month
    // and day, so "4/3" is 3 April.
    UseOrder(DateOrder::YMD);
    CheckCases({
        {"10/4/3", DateSerial(2010, 4, 3), 0.0},
        {"2010/4/3", DateSerial(2010, 4, 3), 0.0},
        {"4/3", DateSerial(2024, 4, 3), 0.0},
        {"24/Mar/05", DateSerial(2024, 3, 5), 0.0},
    });
}

// The year is taken from the clock at the time of reading, so moving the clock changes what the
// same text means: "29/2" fails in 2031 and reads in 2032.
TEST_F(DateReadTest, YearWithoutDigitsFollowsTheClock) {
    program.SetNow(DateSerial(2031, 1, 1));
    EXPECT_EQ(DateValueText("1/1"), DateSerial(2031, 1, 1));
    // 29 February only reads in a leap year.
    EXPECT_FALSE(IsDate(std::string_view("29/2")));
    program.SetNow(DateSerial(2032, 12, 31));
    EXPECT_EQ(DateValueText("29/2"), DateSerial(2032, 2, 29));
}

// DateValueText drops the time and TimeValueText drops the day, but both read the whole text
// first. "8:75" therefore fails in DateValueText as well, though the fault is in the time.
TEST_F(DateReadTest, ValueReadersRaiseTypeMismatch) {
    EXPECT_EQ(DateValueText("3/4/2010 18:00"), DateSerial(2010, 4, 3));
    EXPECT_DOUBLE_EQ(TimeValueText("3/4/2010 18:00"), 0.75);
    for (const char* bad : {"abc", "8:75", "31/2/2010"}) {
        SCOPED_TRACE(bad);
        try {
            DateValueText(bad);
            // Reached only when nothing was thrown; FAIL records the failure and leaves the test.
            FAIL();
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), vberr::TypeMismatch);
        }
        EXPECT_THROW(TimeValueText(bad), VbError);
    }
}

TEST_F(DateReadTest, CDateAndIsDateOfValues) {
    EXPECT_DOUBLE_EQ(CDate(Variant("3/4/2010 18:00")), DateSerial(2010, 4, 3) + 0.75);
    EXPECT_DOUBLE_EQ(CDate(Variant("18:00")), 0.75);
    // Before 30 December 1899 the time counts away from the day.
    EXPECT_DOUBLE_EQ(CDate(Variant("29/12/1899 06:00")), -1.25);
    EXPECT_EQ(CDate(Variant::Date(40000.25)), 40000.25);
    EXPECT_EQ(CDate(Variant(36000)), 36000);
    // An empty Variant converts to day 0, whereas Null raises its own error, InvalidUseOfNull.
    EXPECT_EQ(CDate(Variant()), 0);
    try {
        CDate(Variant::Null());
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), vberr::InvalidUseOfNull);
    }
    // A text must read as a date; "1.5" is not taken as a serial, although the number 36000 above
    // is.
    EXPECT_THROW(CDate(Variant("1.5")), VbError);
    // Lies far beyond MaxDateSerial, the last day of the year 9999.
    EXPECT_THROW(CDate(Variant(1e10)), VbError);

    EXPECT_TRUE(IsDate(Variant::Date(1)));
    EXPECT_TRUE(IsDate(Variant("1-2")));
    // IsDate is stricter than CDate: the number 40000 converts to a date but does not count as
    // one.
    EXPECT_FALSE(IsDate(Variant(40000)));
    EXPECT_FALSE(IsDate(Variant::Null()));
    EXPECT_FALSE(IsDate(Variant()));
}

// Month and day names of a second language, written and read, with English
// always read too. The locales come from scripts/setup.
TEST_F(DateReadTest, MonthAndDayNamesFollowTheUsersLanguage) {
    struct Language {
        const char* locale;
        const char* written;  // 3 March 2026, a Tuesday, as "dddd d mmmm yyyy"
        const char* shortMonth;
        const char* january;  // 5 January 2026 as "d mmm yyyy"
    };
    const Language languages[] = {{"de_DE.UTF-8", "Dienstag 3 M\xC3\xA4rz 2026", "M\xC3\xA4r", "5 Jan 2026"},
                                  {"fr_FR.UTF-8", "mardi 3 mars 2026", "mars", "5 janv. 2026"}};
    for (const Language& l : languages) {
        SCOPED_TRACE(l.locale);
        LocaleProfile p = Locale();
        // The names are taken into the copy p and take effect only with SetLocale below. A missing
        // locale skips the rest of the test, including the checks after the loop.
        if (!TakeTimeNamesOfLocale(l.locale, p)) {
            GTEST_SKIP() << l.locale << " is not installed (scripts/setup generates it)";
        }
        SetLocale(p);
        const double march3 = DateSerial(2026, 3, 3);
        EXPECT_EQ(Format(Variant::Date(march3), "dddd d mmmm yyyy"), l.written);
        EXPECT_EQ(Format(Variant::Date(march3), "mmm"), l.shortMonth);
        EXPECT_EQ(ReadDatePart(std::string("3 ") + l.shortMonth + " 2026"), march3);
        // Cuts off the week day up to the first space, leaving for example "3 mars 2026", since
        // ReadDatePart accepts no week-day names.
        EXPECT_EQ(ReadDatePart(std::string(l.written).substr(std::string(l.written).find(' ') + 1)), march3);
        EXPECT_EQ(Format(Variant::Date(DateSerial(2026, 1, 5)), "d mmm yyyy"), l.january);
        EXPECT_EQ(ReadDatePart(l.january), DateSerial(2026, 1, 5));
        EXPECT_EQ(ReadDatePart("3 March 2026"), march3);
        EXPECT_EQ(ReadDatePart("3 Mar 2026"), march3);
    }
    // The C locale writes English.
    LocaleProfile c;
    ASSERT_TRUE(TakeTimeNamesOfLocale("C", c));
    EXPECT_EQ(c.monthLong[2], "March");
    // A locale that is not there changes nothing.
    LocaleProfile none;
    // A marker value, which would be overwritten if the failed call touched the profile.
    none.monthShort[0] = "x";
    EXPECT_FALSE(TakeTimeNamesOfLocale("xx_NOWHERE.UTF-8", none));
    EXPECT_EQ(none.monthShort[0], "x");
}

}  // namespace
}  // namespace terva

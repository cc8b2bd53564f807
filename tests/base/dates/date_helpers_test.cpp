/*
 * Checks the conversions between texts, numbers and day values, where a date is a count of days
 * and a time is a fraction of one. The calls run against a program whose clock is fixed, so a text
 * without a year has a known answer. Failures are judged by three things together: the value
 * returned, the message box shown and, for some routines, the trace line. Boxes pile up in the
 * shared message list, so a test that expects a failure takes its box off the list before the next
 * check. Locale profile, time zone variable and offset override are state beyond a single call,
 * and the order in which a test sets them matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/dates/date_helpers.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Gives a time as a fraction of a day: T(9, 30) is 34200 / 86400, about 0.3958. Nothing is limited
// to a day here, and negative times are written as a minus before the call.
double T(int h, int m, int s = 0) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

// Gives the tests a fixed clock and short ways to look at what the program showed and traced.
// ProgramTest supplies the program object that the helpers read.
class TamsorDatesTest : public test::ProgramTest {
protected:
    // Texts without a year take it from this clock: "1/1" below becomes 1 January 2024.
    void SetUp() override { program.SetNow(DateSerial(2024, 6, 15)); }
    // The override lives outside the fixture, so an offset set by one test would still hold in the
    // next one without this.
    void TearDown() override { SetTimeZoneOffsetOverride(std::nullopt); }

    const std::vector<test::ShownMessage>& Shown() { return program.Messages().shown; }

    // Exactly one error box, naming the context.
    void ExpectOneReport(const std::string& context) {
        // A failed ASSERT leaves this helper, not the test that called it; here it keeps the next
        // line from indexing an empty list.
        ASSERT_EQ(Shown().size(), 1u);
        // The line breaks on both sides make the context match as a whole line of the box, so a
        // longer context that merely contains it does not pass.
        EXPECT_NE(Shown()[0].text.find("\r\n" + context + "\r\n"), std::string::npos) << Shown()[0].text;
        // Emptying the list lets a test call this again after its next failure, and lets a later
        // check for no boxes hold.
        program.Messages().shown.clear();
    }

    // Looks for the text anywhere in a line, so callers can leave out what the trace puts before
    // or after it.
    bool Traced(const std::string& text) {
        for (const auto& line : program.Trace().lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// The last digits are split off in pairs and the hours take what is left, so "12345" is 123 hours
// 45 minutes, or 5 days and 3:45. The fields keep the parts as read while the result carries:
// "0975" leaves 9 and 75 but returns 10:15.
TEST_F(TamsorDatesTest, HHMMS2HMS) {
    struct Case {
        Variant value;
        double result;
        int hours, minutes, seconds;
    } cases[] = {
        {"0930", T(9, 30), 9, 30, 0},
        {"093015", T(9, 30, 15), 9, 30, 15},
        {930, T(9, 30), 9, 30, 0},      // three characters: a whole number hhmm
        {"2400", 1.0, 24, 0, 0},        // carries into the next day
        {"0975", T(10, 15), 9, 75, 0},  // minutes carry
        {"12345", 5 + T(3, 45), 123, 45, 0},
        {"", T(1, 2, 3), 1, 2, 3},  // nothing to read: the values passed in
        {Variant(), T(1, 2, 3), 1, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.ToText());
        // Distinct starting values show whether a field was written, and they are also the time
        // expected back when there is nothing to read.
        int h = 1, m = 2, s = 3;
        EXPECT_NEAR(HHMMS2HMS(c.value, h, m, s), c.result, 1e-12);
        EXPECT_EQ(h, c.hours);
        EXPECT_EQ(m, c.minutes);
        EXPECT_EQ(s, c.seconds);
    }
    EXPECT_TRUE(Shown().empty());
}

// A text that cannot be read returns 0 with one box and leaves the hours as they were. Since 0 is
// also midnight, the box is what tells a failure from a time.
TEST_F(TamsorDatesTest, HHMMS2HMSFailuresKeepTheFieldsWritten) {
    int h = 1, m = 2, s = 3;
    EXPECT_EQ(HHMMS2HMS("ab", h, m, s), 0);
    ExpectOneReport("HHMMS2HMS:ab");
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    // 99999 hours do not fit 16 bits.
    EXPECT_EQ(HHMMS2HMS("9999999", h, m, s), 0);
    ExpectOneReport("HHMMS2HMS:9999999");
    EXPECT_EQ(h, 1);
}

// Parts out of range roll over in the result but stay as read in the fields. "20100231" is 31
// February in a year whose February has 28 days, so it gives 3 March; "20101300" is day 0 of month
// 13, the day before 1 January 2011. A text that is too short gives the date passed in.
TEST_F(TamsorDatesTest, YYYYMMDD2YMD) {
    int y = 2009, m = 12, d = 25;
    EXPECT_EQ(YYYYMMDD2YMD("20100231", y, m, d), DateSerial(2010, 3, 3));
    EXPECT_EQ(y, 2010);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 31);
    // The call above wrote 2010, 2 and 31 into these, and the next one falls back on what they
    // hold.
    y = 2009, m = 12, d = 25;
    EXPECT_EQ(YYYYMMDD2YMD("201002", y, m, d), DateSerial(2009, 12, 25));
    EXPECT_EQ(YYYYMMDD2YMD("20101300", y, m, d), DateSerial(2010, 12, 31));
    EXPECT_TRUE(Shown().empty());

    EXPECT_EQ(YYYYMMDD2YMD("99991301", y, m, d), 0);  // beyond 9999
    ExpectOneReport("YYYYMMDD2YMD:99991301");
    // Year and month are stored before the date is built, so they keep the new values even though
    // the call failed.
    EXPECT_EQ(y, 9999);
    EXPECT_EQ(m, 13);
}

// Under the starting profile the day comes first, so "3/4/2010" is 3 April. DateValue cuts the
// time off; DateTimeValue keeps it, and a time alone such as "10:30" is the bare fraction 10.5 /
// 24 = 0.4375.
TEST_F(TamsorDatesTest, DateValueAndDateTimeValue) {
    const double apr3 = DateSerial(2010, 4, 3);
    EXPECT_EQ(DateValue("3/4/2010 18:00"), apr3);
    EXPECT_EQ(DateValue(Variant::Date(apr3 + 0.75)), apr3);
    EXPECT_EQ(DateValue("1/1"), DateSerial(2024, 1, 1));

    EXPECT_EQ(DateTimeValue(""), 0);
    EXPECT_EQ(DateTimeValue(Variant()), 0);
    EXPECT_EQ(DateTimeValue(Variant::Null()), 0);
    EXPECT_DOUBLE_EQ(DateTimeValue("3/4/2010 18:00"), apr3 + 0.75);
    EXPECT_DOUBLE_EQ(DateTimeValue("10:30"), 0.4375);
    EXPECT_EQ(DateTimeValue("1-2"), DateSerial(2024, 2, 1));
    EXPECT_DOUBLE_EQ(DateTimeValue(Variant::Date(apr3 + 0.75)), apr3 + 0.75);
    EXPECT_TRUE(Shown().empty());

    EXPECT_EQ(DateValue("abc"), 0);
    ExpectOneReport("DateValue:abc");

    // Lines left by the earlier calls have to go first, because the last check is that this
    // failure leaves no trace line.
    program.Trace().lines.clear();
    EXPECT_EQ(DateTimeValue("abc"), 0);
    ASSERT_EQ(Shown().size(), 1u);
    // This failure has its own one-line text instead of the usual report with context and number,
    // so ExpectOneReport would not match it.
    EXPECT_EQ(Shown()[0].text, "Date+Time Error with: abc");
    EXPECT_TRUE(program.Trace().lines.empty());
}

// With the month first, "4/3/2010" is 3 April, and 6:00 PM adds 18 / 24 = 0.75.
TEST_F(TamsorDatesTest, DateTimeValueFollowsTheProfile) {
    // Works on a copy of the profile in force, so the date order is the one setting that differs.
    LocaleProfile p = Locale();
    p.dateOrder = DateOrder::MDY;
    SetLocale(p);
    EXPECT_DOUBLE_EQ(DateTimeValue("4/3/2010 6:00 PM"), DateSerial(2010, 4, 3) + 0.75);
}

// A date shown under one language reads as the same day under each, its
// time kept: it was refused, and stored by its callers as day 0.
TEST_F(TamsorDatesTest, DateTimeValueAndDateValueReadADateShownUnderAnotherLanguage) {
    const test::LocaleRestored restore(Locale());
    const double when = DateSerial(2027, 4, 15) + T(8, 30);
    for (const test::Language& user : test::Languages()) {
        for (const test::Language& shown : test::Languages()) {
            SCOPED_TRACE(std::string(shown.name) + " read under " + user.name);
            // Format writes the month name of the profile in force, so this profile must be set
            // before formatting and the reader's profile before parsing. Swapping the two would
            // test a language against itself.
            SetLocale(shown.profile);
            const std::string text = Format(Variant::Date(when), "d mmm yyyy hh:mm");
            SetLocale(user.profile);
            EXPECT_DOUBLE_EQ(DateTimeValue(text), when) << text;
            EXPECT_DOUBLE_EQ(DateValue(text), std::trunc(when)) << text;
        }
    }
    EXPECT_TRUE(Shown().empty());
}

// The text is both input and output: on success it is replaced by the day number, here 40271 for 3
// April 2010 plus 0.5 for noon. On failure it is left alone. An empty text also answers false but
// shows no box, as the single report counted at the end proves.
TEST_F(TamsorDatesTest, GetDateTimeValue) {
    std::string text;
    EXPECT_FALSE(GetDateTimeValue(text));
    EXPECT_EQ(text, "");
    text = "3/4/2010 12:00";
    EXPECT_TRUE(GetDateTimeValue(text));
    EXPECT_EQ(text, "40271.5");
    text = "abc";
    EXPECT_FALSE(GetDateTimeValue(text));
    EXPECT_EQ(text, "abc");
    ExpectOneReport("GetDateTimeValue:abc");
}

// The number before the colon is hours and may pass 24: "27:15" is one day and 3:15. Without a
// colon the text is decimal hours, so "1.5" is 1.5 / 24 = 0.0625. A leading minus covers the
// minutes too, and text from a bracket on is cut off.
TEST_F(TamsorDatesTest, ParseTimeValue) {
    struct Case {
        const char* text;
        double days;
    } cases[] = {
        {"1.5", 0.0625}, {"27:15", 1 + T(3, 15)}, {"-1:30", -T(1, 30)},        {"-27:15", -(1 + T(3, 15))},
        {"48:00", 2.0},  {"8:30 [x]", T(8, 30)},  {"23:59:59", T(23, 59, 59)}, {"-2", -2.0 / 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(ParseTimeValue(c.text), c.days, 1e-12);
    }
    EXPECT_TRUE(Shown().empty());

    // Minutes above 59 are refused here, whereas HHMMS2HMS carries them. A bracket in first place
    // is not cut: the report still holds "[8:30" whole.
    const char* bad[] = {"[8:30", "8:75", "27:75", "8:ab", "99999999999:00"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseTimeValue(text), 0);
        ExpectOneReport(std::string("TimeValue error with: ") + text);
    }
    // The context holds the text as cut.
    EXPECT_EQ(ParseTimeValue("8:75 [a]"), 0);
    // The blank before the bracket survives the cut, so the expected context ends with a space.
    ExpectOneReport("TimeValue error with: 8:75 ");
}

// A text ending in Z is taken as UTC and moved by the offset; one without it is taken as local
// time and left as it is. With 10 hours east, 20:30Z becomes 6:30 on the next day.
TEST_F(TamsorDatesTest, ISO8601ToDate) {
    // The line naming the caller, looked for further down, comes from a successful call, so full
    // tracing is switched on first.
    program.TraceEverything();
    SetTimeZoneOffsetOverride(600);  // 10 hours east of UTC
    const double jan2 = DateSerial(2010, 1, 2);
    EXPECT_DOUBLE_EQ(ISO8601ToDate("2010-01-02T10:30", "Weather"), jan2 + T(10, 30));
    EXPECT_DOUBLE_EQ(ISO8601ToDate("2010-01-02T10:30:00Z", "Weather"), jan2 + T(20, 30));
    EXPECT_DOUBLE_EQ(ISO8601ToDate("2010-01-02T20:30:00Z", "Weather"), DateSerial(2010, 1, 3) + T(6, 30));
    EXPECT_DOUBLE_EQ(ISO8601ToDate("2010-01-02T10:30:30.5:99", "W"), jan2 + T(10, 30, 30));  // half to even
    EXPECT_DOUBLE_EQ(ISO8601ToDate("2010-01-02T10:30:30.6", "W"), jan2 + T(10, 30, 31));
    EXPECT_TRUE(Traced("Tamsor:D1:  ISO8601ToDate():CalledBy=Weather :datetime=2010-01-02T10:30:00Z"));
    EXPECT_TRUE(Shown().empty());

    // Fixed-width texts are read off their places: each reads as the same
    // value written without the leading zeros, out-of-range parts included.
    struct Same {
        const char* fixed;
        const char* loose;
    } same[] = {
        {"2010-01-02T10:30:45", "2010-1-2T10:30:45"}, {"2024-02-29T23:59:59Z", "2024-2-29T23:59:59Z"},
        {"2010-13-02T25:61", "2010-13-2T25:61"},      {"2010-00-00T00:00:00", "2010-0-0T0:0:0"},
        {"0099-01-01T00:00", "99-1-1T0:0"},           {"1899-12-30T12:00:00", "1899-12-30T12:0:0"},
    };
    for (const Same& s : same) {
        SCOPED_TRACE(s.fixed);
        EXPECT_EQ(ISO8601ToDate(s.fixed, "W"), ISO8601ToDate(s.loose, "W"));
        // Failures return 0, so two failed readings would compare equal above. The 1899 case is
        // day 0 itself, and its noon makes the value 0.5 and keeps this check meaningful.
        EXPECT_NE(ISO8601ToDate(s.fixed, "W"), 0);
    }
    EXPECT_EQ(ISO8601ToDate("2010-01-02T10:30:45", "W"), jan2 + T(10, 30, 45));
    EXPECT_TRUE(Shown().empty());

    // The expected text shows how far the reading got: the Z is already gone from the traced
    // datetime when the time "1030" is refused. A lower-case t does not count as the separator,
    // nor does a T in first place.
    struct Bad {
        const char* text;
        const char* error;
    } formats[] = {
        {"2010-01-02", " :datetime=2010-01-02 :error=no 'T'"},
        {"2010-01-02t10:30", " :datetime=2010-01-02t10:30 :error=no 'T'"},
        {"T10:30", " :datetime=T10:30 :error=no 'T'"},
        {"20100102T1030", " :datetime=20100102T1030 :error=date20100102"},
        {"2010-01-02T1030Z", " :datetime=2010-01-02T1030 :error=time=1030"},
    };
    for (const auto& b : formats) {
        SCOPED_TRACE(b.text);
        // Without this, a line left by an earlier pass could satisfy the search.
        program.Trace().lines.clear();
        EXPECT_EQ(ISO8601ToDate(b.text, "Weather"), 0);
        EXPECT_TRUE(Traced(std::string("ISO8601ToDate():CalledBy=Weather") + b.error));
    }
    EXPECT_TRUE(Shown().empty());  // format errors are traced only

    // These have the T and the separators but fail while their parts are read, so they end in a
    // box. A numeric offset such as +10:00 and a lower-case z are not accepted.
    for (const char* text : {"2010-01-02T10:30:00+10:00", "2010-aa-02T10:30", "2010-01-02T10:30z"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ISO8601ToDate(text, "Weather"), 0);
        ExpectOneReport("ISO8601ToDate()");
    }
}

TEST_F(TamsorDatesTest, TimeZoneOffsetFromTheSystem) {
    const char* old = std::getenv("TZ");
    // The text is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // In POSIX the sign tells what to add to local time to get UTC, so -10 lies east and gives +10
    // / 24, and +3:30 lies west and gives -3.5 / 24. The C library takes up the new value at
    // tzset.
    setenv("TZ", "XYZ-10", 1);  // 10 hours east, no daylight time
    tzset();
    EXPECT_DOUBLE_EQ(GetTimeZoneOffset(), 10.0 / 24);
    setenv("TZ", "ABC+3:30", 1);
    tzset();
    EXPECT_DOUBLE_EQ(GetTimeZoneOffset(), -3.5 / 24);
    // The variable belongs to the whole process, so later tests would run in the wrong zone if it
    // stayed; one that was not set has to be removed, not set to a blank.
    if (saved) {
        setenv("TZ", saved->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    // The override is in minutes and wins over the system zone: -300 / 1440 is -5 / 24.
    SetTimeZoneOffsetOverride(-300);
    EXPECT_DOUBLE_EQ(GetTimeZoneOffset(), -5.0 / 24);
}

// Keeps day and month and picks the year that gives the first such date on or after the reference.
// 15 March 2005 against 1 July 2010 gives 2011, since March 2010 has passed; against 15 March 2010
// it gives that same day. 29 February becomes the 28th in a year without it. A value that is no
// usable date gives Null, without a box.
TEST_F(TamsorDatesTest, AdjustDate) {
    const double ref = DateSerial(2010, 7, 1);
    struct Case {
        Variant value;
        double reference;
        std::optional<double> result;  // nullopt: Null
    } cases[] = {
        {Variant::Date(DateSerial(2005, 3, 15)), ref, DateSerial(2011, 3, 15)},
        {Variant::Date(DateSerial(2005, 3, 15)), DateSerial(2010, 3, 15), DateSerial(2010, 3, 15)},
        {Variant::Date(DateSerial(2015, 3, 15)), ref, DateSerial(2011, 3, 15)},  // moves back too
        {Variant::Date(DateSerial(2008, 2, 29)), DateSerial(2010, 1, 1), DateSerial(2010, 2, 28)},
        {Variant::Date(DateSerial(2008, 2, 29)), DateSerial(2013, 1, 1), DateSerial(2013, 2, 28)},
        {"15/3/2005 18:00", ref, DateSerial(2011, 3, 15)},  // the time is dropped
        {DateSerial(2005, 3, 15), ref, DateSerial(2011, 3, 15)},
        {"38426", ref, DateSerial(2011, 3, 15)},
        {Variant::Date(DateSerial(2005, 3, 15)), 0, DateSerial(2005, 3, 15)},
        {Variant::Date(DateSerial(2005, 3, 15)), 29221, DateSerial(2005, 3, 15)},
        {1000, ref, std::nullopt},
        {"abc", ref, std::nullopt},
        {"", ref, std::nullopt},
        {Variant(), ref, std::nullopt},
        {Variant::Null(), ref, std::nullopt},
        {true, ref, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.ToText());
        const Variant r = AdjustDate(c.value, c.reference);
        if (c.result) {
            // Stops the test before Number() is asked of a result that holds no number.
            ASSERT_TRUE(r.IsNumber());
            EXPECT_EQ(r.Number(), *c.result);
        } else {
            EXPECT_TRUE(r.IsNull());
        }
    }
    EXPECT_TRUE(Shown().empty());

    // A number far beyond the platform's dates cannot be stepped.
    EXPECT_TRUE(AdjustDate(1e300, ref).IsEmpty());
    ExpectOneReport("AdjustDate:1E+300");
}

// The day name goes from the start or the end of the text together with the punctuation and blanks
// beside it. It must stand as a whole word, so "Tuesdays" stays. The text is changed in place.
TEST_F(TamsorDatesTest, StripDayOfWeek) {
    struct Case {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"Tue, 5 Mar 2024", "5 Mar 2024"},
        {"tuesday 5/3/2024 10:30", "5/3/2024 10:30"},
        {"TUE.5/3/2024", "5/3/2024"},
        {"5/3 Tue", "5/3"},
        {"5 Mar 2024, Tuesday.", "5 Mar 2024"},
        {"5 Mar 2024", "5 Mar 2024"},
        {"Mar 5 2024", "Mar 5 2024"},
        {"Tuesdays 5/3", "Tuesdays 5/3"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        StripDayOfWeek(text);
        EXPECT_EQ(text, c.stripped);
    }
    std::string text = "Sat 15 Jun 2024 10:30";
    StripDayOfWeek(text);
    // The stripped text must still be one that DateTimeValue can read, time included.
    EXPECT_DOUBLE_EQ(DateTimeValue(text), DateSerial(2024, 6, 15) + T(10, 30));
}

}  // namespace
}  // namespace terva

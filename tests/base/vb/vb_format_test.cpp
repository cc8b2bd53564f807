/*
 * Checks Format, which turns a value and a pattern into text, together with its relatives for
 * dates, files and appending. The pattern decides whether the value is shown as a number or a
 * date, and the value is converted to suit: a date under a number pattern shows its serial, a
 * number under a date pattern is taken as one. Separators and the short date come from the current
 * locale profile, so tests that change it call SetLocale first. The last tests cover values that
 * cannot be shown, extreme lengths and many patterns in turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Supplies one date and time for the date tests. Its serial is 45356 for the day plus 14.5 / 24,
// about 45356.604.
class VbFormat : public test::ProgramTest {
protected:
    // Tuesday 5 March 2024 14:30:00.
    const double when = DateSerial(2024, 3, 5) + TimeSerial(14, 30, 0);
};

// A value, its pattern and the exact text expected; used by the tests of plain numbers.
struct NumberCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST_F(VbFormat, NumberPatterns) {
    const NumberCase cases[] = {
        {1234.5, "#,##0", "1,235"},
        {1234.56, "#,##0.0", "1,234.6"},
        {1234.567, "#,##0.00", "1,234.57"},
        {1234.5, "#,##0.0000", "1,234.5000"},
        {0, "#,##0.0", "0.0"},
        {0.4, "#,##0", "0"},
        {1234567.5, "0", "1234568"},
        {1234.56, "+#,##0.0", "+1,234.6"},
        {0, "+#,##0.0", "+0.0"},
        {0.25, "#,##0%", "25%"},
        {0.25, "#,##0.0%", "25.0%"},
        {0.12345, "#,##0.00%", "12.35%"},
        {0, "###,###,###", ""},
        {1234567, "###,###,###", "1,234,567"},
        {100, "00", "100"},
        {5, "00", "05"},
        {1234, "0,000", "1,234"},
        {12, "0,000", "0,012"},
        {3.14159, "0.000", "3.142"},
        {1234.5, "#,##0.0 \"mm/day\"", "1,234.5 mm/day"},
        {2, "0 \"mm\" \\x", "2 mm x"},
        {0.5, "#.##", ".5"},
        {1.5, "0.0#", "1.5"},
        {1.555, "0.0#", "1.56"},
        {1234567, "#,##0,", "1,235"},
        {1234567890, "0,,", "1235"},
        {5551234, "000-0000", "555-1234"},
        {5, "\\$0.00", "$5.00"},
        {12.5, ".00", "12.50"},
        {1e20, "0", "100000000000000000000"},
        {123456789012345678.0, "0", "123456789012346000"},
        {1234, "0.00E+00", "1.23E+03"},
        {0.000123, "0.00E-00", "1.23E-04"},
        {1234, "0.00e-00", "1.23e03"},
        {0, "0.00E+00", "0.00E+00"},
        {9.999, "0.00E+00", "1.00E+01"},
        {1234, "00.0E+0", "12.3E+2"},
    };
    // The value and pattern are printed on failure because the loop gives no other hint of which
    // case failed.
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

// Rounding works on the decimal digits, not on the binary value. The double nearest 1.005 lies
// slightly below it and would round to 1.00; its 15 digits read 1.00500000000000, which gives
// "1.01". 999.96 shows a carry that adds a digit and a thousands mark.
TEST_F(VbFormat, RoundsHalfAwayFromZeroOnTheDecimalValue) {
    const NumberCase cases[] = {
        {2.5, "0", "3"},          {3.5, "0", "4"},
        {-2.5, "0", "-3"},        {1.005, "0.00", "1.01"},
        {0.125, "0.00", "0.13"},  {-1.005, "0.00", "-1.01"},
        {0.5, "0", "1"},          {0.05, "0", "0"},
        {9.96, "0.0", "10.0"},    {999.96, "#,##0.0", "1,000.0"},
        {1e-300, "0.00", "0.00"}, {0.0049999, "0.00", "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST_F(VbFormat, FifteenDigitsAreTheCorrectlyRoundedOnes) {
    // Numbers take their 15 significant digits the short way over the range
    // of cell values and the general way beyond it: both must give what
    // printf gives, ties to even included.
    std::vector<double> values = {1e-5,
                                  9.99999999999999e-6,
                                  1e20,
                                  9.9999999999999999e19,
                                  1,
                                  0.1,
                                  0.3,
                                  2.5,
                                  100000000000000.5,
                                  100000000000001.5,
                                  999999999999999.5,
                                  0.000123456789012345,
                                  123456789012345678.0,
                                  1e-300,
                                  1.7e308,
                                  5e-324,
                                  0.001,
                                  0.09999999999999999,
                                  999999999999999.9,
                                  1e15,
                                  9.999999999999999e14,
                                  99999999999999.99};
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same 4000 values
    // in every run, so a failure can be repeated.
    unsigned seed = 7;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The shift leaves 28 bits, and dividing by 2 to the 28th puts r in the range from 0 up
        // to, but not including, 1.
        const double r = static_cast<double>(seed >> 4) / static_cast<double>(1u << 28);
        // The exponent runs from -8 to 21, so the values spread over both ways of taking digits.
        values.push_back(r * std::pow(10.0, i % 30 - 8));
    }
    for (const double v : values) {
        char expected[64];
        // One digit before the point and 14 after it make 15 significant digits, the same number
        // as the pattern below asks for.
        std::snprintf(expected, sizeof expected, "%.14E", v);
        std::string text(expected);
        // printf writes at least two exponent digits, as the pattern does.
        EXPECT_EQ(Format(Variant(v), "0.00000000000000E+00"), text) << v;
    }
}

// Sections stand in the order positive, negative, zero, Null. A negative section of its own shows
// the value without a sign, so -5 under "(0.0)" is "(5.0)"; when the positive section has to
// serve, the minus sign goes in front of everything, as in "-$5.00".
TEST_F(VbFormat, NegativesAndSections) {
    const NumberCase cases[] = {
        {-1234.56, "#,##0.0", "-1,234.6"},
        // A leading "+" gives way to the minus sign.
        {-1234.56, "+#,##0.0", "-1,234.6"},
        // Small negatives keep their sign, as the old runtime showed them.
        {-0.04, "0.0", "-0.0"},
        {-5, "\\$0.00", "-$5.00"},
        {5, "0.0;(0.0);\\Z\\e\\r\\o", "5.0"},
        {-5, "0.0;(0.0);\\Z\\e\\r\\o", "(5.0)"},
        {0, "0.0;(0.0);\\Z\\e\\r\\o", "Zero"},
        {-5, "0;", "-5"},                          // an empty negative section: the positive one with a sign
        {0, "0;(0)", "0"},                         // no zero section: the positive one
        {0, "0;(0);", "0"},                        // an empty zero section likewise
        {-5, "0;\"neg\" 0;\\z;\\n;\\x", "neg 5"},  // a fifth section is ignored
        {3, "0 \";\";-0", "3 ;"},                  // ";" in quotes does not split
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;

    // Only a fourth section gives Null a text. Without one, Null gives an empty text, and so does
    // an empty Variant, which is not shown as 0.
    EXPECT_EQ(Format(Variant::Null(), "0;0;0;\\N\\o\\n\\e"), "None");
    EXPECT_EQ(Format(Variant::Null(), "#,##0.0"), "");
    EXPECT_EQ(Format(Variant(), "#,##0.0"), "");
}

// Names match in either case, and a whole name must be recognised before the text is tried as a
// pattern, or the "d" and "y" in "Medium Date" would be read as date parts. A text that is no
// number, such as "abc" under "Yes/No", comes back as it is.
TEST_F(VbFormat, NamedFormats) {
    struct Case {
        Variant value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {1234.5, "General Number", "1234.5"},
        {1234.5, "Fixed", "1234.50"},
        {1234.5, "Standard", "1,234.50"},
        {1234.5, "STANDARD", "1,234.50"},
        {0.256, "Percent", "25.60%"},
        {1234, "Scientific", "1.23E+03"},
        {0, "Yes/No", "No"},
        {2, "yes/no", "Yes"},
        {true, "True/False", "True"},
        {0, "On/Off", "Off"},
        {Variant::Date(when), "General Date", "05/03/2024 14:30:00"},
        {when, "Long Date", "Tuesday, 5 March 2024"},
        {when, "Medium Date", "05-Mar-24"},
        {when, "Short Date", "05/03/2024"},
        {when, "Long Time", "14:30:00"},
        {when, "Medium Time", "02:30 PM"},
        {when, "Short Time", "14:30"},
        {when, "c", "05/03/2024 14:30:00"},
        {when, "date/time", "05/03/2024 14:30:00"},
        {"abc", "Yes/No", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.pattern;
}

// "m" means minutes after an hour and the month elsewhere: "yyyy_mmm_dd_HH_MM" ends in "14_30",
// while "yyyy_mm_dd" has "03". "n" is always minutes. An AM/PM mark anywhere in the pattern puts
// the hour on the 12-hour clock, and its case is kept: "am/pm" gives "pm". In "q w y ww", the 65
// is the day of the year, 31 + 29 + 5.
TEST_F(VbFormat, DatePatterns) {
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dddd d mmm yyyy  HH:MM", "Tuesday 5 Mar 2024  14:30"},
        {"HH:MM:SS", "14:30:00"},
        {"HH:MM", "14:30"},
        {"HH:NN", "14:30"},
        {"H:NN", "14:30"},
        {"hh:nn", "14:30"},
        {"h:nn", "14:30"},
        {":NN", ":30"},
        {"yyyy_mmm_dd_HH_MM", "2024_Mar_05_14_30"},
        {"yyyy_mm_dd", "2024_03_05"},
        {"mmmyyyy", "Mar2024"},
        {"yyyy", "2024"},
        {"d", "5"},
        {"d mmm", "5 Mar"},
        {"d mmm yyyy", "5 Mar 2024"},
        {"dd mmm yyyy HH:MM", "05 Mar 2024 14:30"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"d/m", "5/3"},
        {"dddd d  mmm", "Tuesday 5  Mar"},
        {"d mmm yyyy HH:NN", "5 Mar 2024 14:30"},
        {"ddd d mmm HH:MM", "Tue 5 Mar 14:30"},
        {"ddd d mmm yyyy", "Tue 5 Mar 2024"},
        {"ddd d mmm yyyy HH:MM", "Tue 5 Mar 2024 14:30"},
        {"d/m ddd", "5/3 Tue"},
        {"d mmm H:NN", "5 Mar 14:30"},
        {"m/d/yyyy hh:nn", "3/5/2024 14:30"},
        {"m/d ddd", "3/5 Tue"},
        {"m/d", "3/5"},
        {"m/d/yyyy", "3/5/2024"},
        {"yyyy/m/d hh:nn", "2024/3/5 14:30"},
        {"yy/mmm/dd h:nn", "24/Mar/05 14:30"},
        {"yyyy-mmm-dd HH:NN", "2024-Mar-05 14:30"},
        {"mmmm", "March"},
        {"MMM", "Mar"},
        {"dd/mm/yyyy", "05/03/2024"},
        {"h:nn AM/PM", "2:30 PM"},
        {"h:nn am/pm", "2:30 pm"},
        {"h A/P", "2 P"},
        {"hh:nn:ss AMPM", "02:30:00 PM"},
        {"q w y ww", "1 3 65 10"},
        {"\\d d \"at hh\" h", "d 5 at hh 14"},
        {"ttttt", "14:30:00"},
        {"c", "05/03/2024 14:30:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(when, c.pattern), c.expected) << c.pattern;
}

// The time is rounded to a whole second before the parts are taken, so 86399.7 seconds into 5
// March shows as 6 March 00:00:00 and not as a mixture of both days. The serial -1.25 is day -1
// with the time 0.25, which is 06:00. "y" is the day of the year without padding and "yy" the
// two-digit year.
TEST_F(VbFormat, DateSerialsAndTimeOfDay) {
    struct Case {
        double serial;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {73000, "d mmm yyyy", "11 Nov 2099"},
        {100, "d mmm yyyy", "9 Apr 1900"},
        {0.5, "HH:NN", "12:00"},
        {1.5, "HH:NN", "12:00"},  // whole days are dropped
        {DateSerial(2024, 3, 5) + (14 * 3600 + 29 * 60 + 59.6) / 86400.0, "HH:NN:SS", "14:30:00"},
        {DateSerial(2024, 3, 5) + 86399.7 / 86400.0, "d mmm HH:NN:SS", "6 Mar 00:00:00"},
        {0, "h:nn AM/PM", "12:00 AM"},
        {0.5, "h:nn AM/PM", "12:00 PM"},
        {-1.25, "d mmm yyyy HH:NN", "29 Dec 1899 06:00"},
        {MinDateSerial, "d mmm yyyy", "1 Jan 100"},
        {MaxDateSerial + 0.5, "d mmm yyyy HH:NN", "31 Dec 9999 12:00"},
        {DateSerial(2024, 1, 9), "y", "9"},
        {DateSerial(2024, 4, 8), "y", "99"},
        {DateSerial(2024, 4, 9), "y/yy", "100/24"},
        {DateSerial(2009, 1, 1), "yy", "09"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.serial, c.pattern), c.expected) << c.serial << " " << c.pattern;
}

// Both functions must agree for empty, named and number patterns as well, not only for plain date
// patterns.
TEST_F(VbFormat, AppendedDateTimeIsTheFormattedText) {
    for (const char* pattern : {"dd mmm yyyy HH:MM", "", "c", "#,##0.00", "yyyymmdd", "d/m/yy h:n:s"}) {
        std::string out = "at ";
        AppendDateTime(out, when, pattern);
        EXPECT_EQ(out, "at " + FormatDateTime(when, pattern)) << pattern;
    }
    std::string out = "at ";
    // The date is two days past the last one allowed. The text already in "out" must survive the
    // error, so nothing may be appended before the date has been accepted.
    EXPECT_ANY_THROW(AppendDateTime(out, MaxDateSerial + 2, "dd mmm yyyy"));
    EXPECT_EQ(out, "at ");
}

// A date at midnight shows no time, and a time on day 0 shows no date. Serial 0 is both, and shows
// the time so that the text is not empty.
TEST_F(VbFormat, GeneralDateTextLeavesOutZeroParts) {
    EXPECT_EQ(GeneralDateText(0), "00:00:00");
    EXPECT_EQ(GeneralDateText(DateSerial(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(GeneralDateText(0.5), "12:00:00");
    EXPECT_EQ(GeneralDateText(when), "05/03/2024 14:30:00");
    // Turning a date Variant into text, and formatting with an empty pattern, must both give the
    // general form.
    EXPECT_EQ(Variant::Date(when).ToText(), "05/03/2024 14:30:00");
    EXPECT_EQ(FormatDateTime(when, ""), "05/03/2024 14:30:00");
    EXPECT_EQ(FormatDateTime(when, "d mmm yyyy"), "5 Mar 2024");
}

// Texts are read as numbers first where they can be, so "45356" works under a date pattern, and "
// 1,234.5 " may hold spaces and thousands marks. A text that cannot be read is returned unchanged
// instead of raising an error. True counts as -1. An empty pattern gives the value's plain text.
TEST_F(VbFormat, ValueKindsMeetPatterns) {
    struct Case {
        Variant value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {Variant::Date(when), "#,##0.00", "45,356.60"},  // a date under a number pattern: its serial
        {45356.5, "d mmm yyyy", "5 Mar 2024"},           // a number under a date pattern: a serial
        {"1234.5", "#,##0.0", "1,234.5"},
        {" 1,234.5 ", "0.00", "1234.50"},
        {"45356", "d mmm yyyy", "5 Mar 2024"},
        {"abc", "#,##0.0", "abc"},
        {"abc", "d mmm yyyy", "abc"},
        {"", "0.0", ""},
        {true, "0", "-1"},
        {false, "0.0", "0.0"},
        {Variant::Null(), "d mmm yyyy", ""},
        {1234.5, "", "1234.5"},
        {"as is", "", "as is"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value.ToText() << " " << c.pattern;
    EXPECT_EQ(Format(1234.5, ""), "1234.5");
}

TEST_F(VbFormat, DateTextsReadInTheProfile) {
    EXPECT_EQ(Format(Variant("3/4/2010"), "d mmm yyyy"), "3 Apr 2010");
    EXPECT_EQ(Format(Variant("3 Apr 2010 14:30"), "dddd d mmm yyyy  HH:MM"), "Saturday 3 Apr 2010  14:30");
    EXPECT_EQ(Format(Variant("14:30"), "HH:NN"), "14:30");
    // Reading follows dateOrder and writing follows shortDate. They are separate fields, so both
    // are set here to make "3/4/2010" mean 4 March in both directions.
    LocaleProfile us;
    us.dateOrder = DateOrder::MDY;
    us.shortDate = "m/d/yyyy";
    SetLocale(us);
    EXPECT_EQ(Format(Variant("3/4/2010"), "d mmm yyyy"), "4 Mar 2010");
    EXPECT_EQ(Variant::Date(DateSerial(2010, 3, 4)).ToText(), "3/4/2010");
}

TEST_F(VbFormat, FollowsTheLocaleProfile) {
    EXPECT_EQ(Format(1234.5, "#,##0.0"), "1,234.5");
    LocaleProfile profile = test::DecimalComma();
    profile.dateSeparator = '-';
    profile.timeSeparator = '.';
    profile.shortDate = "yyyy/mm/dd";
    // The profile takes effect only here; the check above ran under the starting one and shows the
    // difference.
    SetLocale(profile);
    // Patterns keep "." and "," as placeholders; the output takes the profile's marks.
    EXPECT_EQ(Format(1234.5, "#,##0.0"), "1.234,5");
    EXPECT_EQ(Format(1234, "0,000"), "1.234");
    EXPECT_EQ(Format(0.256, "0.00%"), "25,60%");
    // The input text is read with the profile's marks as well: "1.234,5" is 1234.5, not 1.2345.
    EXPECT_EQ(Format(Variant("1.234,5"), "#,##0.00"), "1.234,50");
    EXPECT_EQ(Format(1234.5, "General Number"), "1234,5");
    // "/" and ":" in a date pattern stand for the profile's separators, here "-" and ".". In
    // quotes, as in the next check, "/" stays as written.
    EXPECT_EQ(Format(when, "d/m/yyyy HH:NN"), "5-3-2024 14.30");
    EXPECT_EQ(Format(when, "d\"/\"m"), "5/3");
    // "c" goes through the profile's short date, "yyyy/mm/dd", and its separators are replaced in
    // turn.
    EXPECT_EQ(Format(when, "c"), "2024-03-05 14.30.00");
    // For files: the decimal mark is a point, the rest of the pattern as shown.
    EXPECT_EQ(FormatWithPoint(-2.5, "0.00"), "-2.50");
    EXPECT_EQ(FormatWithPoint(0.256, "0.0"), "0.3");
    // Back to the default profile, to show that the result for files is the same under either
    // decimal mark.
    SetLocale(LocaleProfile{});
    EXPECT_EQ(FormatWithPoint(2.5, "0.00"), "2.50");
}

// Values that cannot be shown raise a VbError, while an odd pattern, such as an open quote, still
// gives a text.
TEST_F(VbFormat, BadInputIsReportedNotCrashed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One number pattern, one date pattern and two names, so that the check for values that are
    // not finite is proved on different paths through Format.
    for (const char* pattern : {"0.0", "d mmm yyyy", "Yes/No", "c"}) {
        for (double value : {nan, inf, -inf}) {
            try {
                Format(value, pattern);
                // ADD_FAILURE, unlike FAIL, does not leave the test, so the other values are still
                // tried.
                ADD_FAILURE() << pattern << " " << value;
            } catch (const VbError& e) {
                EXPECT_EQ(e.Number(), vberr::Overflow);
            }
        }
    }
    EXPECT_THROW(Format(1e300, "d mmm yyyy"), VbError);
    EXPECT_THROW(Format(MaxDateSerial + 1, "d mmm yyyy"), VbError);
    EXPECT_THROW(GeneralDateText(-1e18), VbError);
    // The value itself is finite, but the percent sign multiplies it by 100, which goes beyond the
    // range of a double.
    EXPECT_THROW(Format(1e308, "0%"), VbError);

    const std::string huge = Format(1e300, "#,##0");
    // 1e300 has 301 digits, with a comma for every three after the first: 300 / 3 = 100.
    EXPECT_EQ(huge.size(), 301u + 100u);
    EXPECT_EQ(huge.substr(0, 6), "1,000,");
    // The 301 digits and a minus sign.
    EXPECT_EQ(Format(-1e300, "0").size(), 302u);

    EXPECT_EQ(Format(5, "\"\""), "");        // a pattern of only quotes
    EXPECT_EQ(Format(5, "0 \"mm"), "5 mm");  // an unterminated quote runs to the end
    EXPECT_EQ(Format(5, "\\"), "");          // a lone backslash
    EXPECT_EQ(Format(when, "d \"mmm"), "5 mmm");
    // "0." and 400 decimals. The length must follow the pattern, although a double supplies far
    // fewer digits.
    EXPECT_EQ(Format(1.0 / 3, "0." + std::string(400, '0')).size(), 402u);
}

// The parsed-pattern store is small; cycling through more patterns than it
// holds, with nested locale patterns, must not lose or mix results.
TEST_F(VbFormat, ManyPatternsInTurn) {
    // The second round asks again for the 40 patterns of the first, so a stored entry that was
    // replaced has to be parsed anew with the same result.
    for (int round = 0; round < 2; ++round) {
        for (int places = 0; places < 40; ++places) {
            const std::string pattern =
                places == 0 ? "#,##0" : "#,##0." + std::string(static_cast<std::size_t>(places), '0');
            const std::string text = Format(1234.0, pattern);
            // "1,234" has 5 characters; the point adds one, and then comes one for each decimal
            // place, so two places give "1,234.00" with 8.
            EXPECT_EQ(text.size(), places == 0 ? 5u : 6u + static_cast<std::size_t>(places)) << pattern;
            // Asked for between the number patterns, so that a pattern which leads to others is
            // looked up while the store keeps changing.
            EXPECT_EQ(Format(when, "c"), "05/03/2024 14:30:00");
        }
    }
}

}  // namespace
}  // namespace terva

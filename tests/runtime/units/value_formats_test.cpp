/*
 * Checks how values are turned into text for the user and how typed text is turned back into
 * stored values, mostly through tables of input and expected text. The fixture installs a fake
 * site and loads the unit tables before each test, and a test that needs other units writes an ini
 * file and loads them again. Errors reach the tests by two routes: some functions report a message
 * box and return a fallback text, which Boxes and Reported look for, while others raise an error
 * that ErrorOf catches. Tests that expect no failure therefore often end by checking that no box
 * was shown. Unit tables, site and locale are shared by the functions under test, so a test that
 * changes one affects its own later calls.
 */
#include "runtime/units/value_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "runtime/units/units.h"
#include "runtime/units/units_fakes.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ErrorOf;

// Tests can change site after SetUp and see the effect at once, because the formatters read the
// installed object and not a copy of its settings.
class ValueFormatsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        SetSiteIrrigation(&site);
        StartUnits();
    }
    // The ini text has to be on disk before the two loads, or the units start with their defaults.
    // A test calls this a second time, after SetUp, to switch units: "AMT=ins,2,25.4" makes
    // amounts show in ins, with 2 places and a factor of 25.4. An empty text writes no file.
    void StartUnits(const std::string& ini = {}) {
        if (!ini.empty()) program.WriteFile("TERVA2.INI", ini);
        LoadFormatCodes();
        InitialiseUnits();
    }
    // Holds every box shown since the test began, oldest first, so a size check counts the
    // failures of all earlier calls in the test as well.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }
    bool Reported(const std::string& text) { return program.Shown(text); }

    // Installed by address, so it is a member and lives as long as the test that uses it.
    test::FakeSite site;
};

// Names match in either case ("irr" and "IRR" are both 26), but "T" is 8 while "t" is 7, so the
// single letter must be compared before any change of case. One digit is its own code, and "12" is
// no digit code but falls to 7. Near misses such as "IR" and "RR" give 0.
TEST_F(ValueFormatsTest, FormatCodeFromText) {
    struct {
        const char* text;
        int code;
    } cases[] = {
        {"", 0},          {"T", 8},        {"t", 7},         {"7", 7},          {"0", 0},          {"3", 3},
        {"dwu", 10},      {"AMT", 11},     {"pumprate", 17}, {"paper", 25},     {"RZ", 18},        {"d/m", 20},
        {"hh:nn", 21},    {"c", 22},       {"LongTime", 23}, {"date/time", 24}, {"IRR", 26},       {"irr", 26},
        {"IRRDEPTH", 27}, {"irrtime", 29}, {"IR", 0},        {"r", 0},          {"RR", 0},         {"12", 7},
        {"#,##0", 0},     {"0.00", 0},     {"d mmm", 7},     {"d mmm yyyy", 7}, {"yyyy-mm-dd", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatCodeFromText(c.text), c.code) << '"' << c.text << '"';
}

// Each entry of the format list gives the code a formatter shows it by: a
// name its own code (the irrigation names too, not a date pattern; "IRRTIME",
// the text of the per-emitter row as well, the lower), a digit its places, a
// date pattern the date code and a number pattern none.
TEST_F(ValueFormatsTest, EachEntryOfTheFormatListGivesItsCode) {
    struct {
        const char* entry;
        int code;
    } cases[] = {
        {"1", 1},      {"2", 2},     {"3", 3},          {"0", 0},          {"0.0", 0},       {"0.00", 0},
        {"0.000", 0},  {"d mmm", 7}, {"d mmm yyyy", 7}, {"yyyy-mm-dd", 7}, {"DWU", 10},      {"AMT", 11},
        {"AREA", 12},  {"VOL", 13},  {"VSW", 14},       {"DEPTH", 15},     {"EMITRATE", 16}, {"PUMPRATE", 17},
        {"RZ", 18},    {"d/m", 20},  {"HH:NN", 21},     {"c", 22},         {"LONGTIME", 23}, {"date/time", 24},
        {"PAPER", 25}, {"IRR", 26},  {"IRRDEPTH", 27},  {"IRRVOLUME", 28}, {"IRRTIME", 29},
    };
    // The entries come from the real loader, so a format added to the list without a row here
    // fails the test.
    test::FakeListControl list(ListKind::ComboBox);
    FormatsLoadCombo(list);
    // The list has 30 entries and the table 29 rows, because "IRRTIME" is listed twice and both
    // entries find the same row.
    ASSERT_EQ(list.ListCount(), 30);
    for (int n = 0; n < list.ListCount(); ++n) {
        const std::string entry = list.List(n);
        const auto* c =
            std::find_if(std::begin(cases), std::end(cases), [&](const auto& c) { return entry == c.entry; });
        // An assertion that stops the test, since the next line reads through the found row and
        // the end of the table must not be read.
        ASSERT_NE(c, std::end(cases)) << entry;
        EXPECT_EQ(FormatCodeFromText(entry), c->code) << entry;
    }
}

TEST_F(ValueFormatsTest, IsMSFormatAndTheIrrTrace) {
    // Tracing has to be on before the calls, as the line searched for below is written while
    // IsMSFormat runs.
    program.TraceEverything();
    struct {
        const char* text;
        bool ms;
    } cases[] = {{"", false},    {"d mmm", true}, {"0.0", false},  {"#,###", false}, {"I", false},
                 {"irr", false}, {"IRRX", true},  {"HH:NN", true}, {"c", true}};
    // The irrigation name counts only as a whole: "irr" is not an MS format, yet "IRRX" is. Number
    // patterns and the empty text are not either.
    for (const auto& c : cases) EXPECT_EQ(IsMSFormat(c.text), c.ms) << '"' << c.text << '"';
    bool traced = false;
    for (const auto& line : program.Trace().lines)
        traced |= line.find("MSFormat = VOMAFormat for IRR 3.1.209") != std::string::npos;
    EXPECT_TRUE(traced);

    // "d mmm" has no time part, so the letter m alone must not be taken for minutes.
    EXPECT_FALSE(HasTimePart(""));
    EXPECT_FALSE(HasTimePart("d mmm"));
    EXPECT_TRUE(HasTimePart("H:NN"));
}

// The pattern and the code come back separately. Only the unit names give a code here; a digit
// becomes a pattern with that many places ("3" gives "#,##0.000") and code 0, although
// FormatCodeFromText gives 3 for the same text. Other patterns, and "LONGTIME", pass through
// unchanged with code 0.
TEST_F(ValueFormatsTest, FormatCodeText) {
    struct {
        const char* text;
        bool withUnits;
        const char* pattern;
        int code;
    } cases[] = {
        {"DWU", true, "#,##0.0 \"mm/day\"", 10},
        {"DWU", false, "#,##0.0", 10},
        {"pumprate", true, "#,##0.0 \"Kl/hr\"", 17},
        {"3", false, "#,##0.000", 0},
        {"1", true, "#,##0.0", 0},
        {"0", false, "0", 0},
        {"0.00", false, "0.00", 0},
        {"#,##0.00", true, "#,##0.00", 0},
        {"d mmm", true, "d mmm", 0},
        {"HH:NN", true, "HH:NN", 0},
        {"LONGTIME", true, "LONGTIME", 0},
        {"", true, "", 0},
    };
    for (const auto& c : cases) {
        // None of the rows expects -5, so a call that leaves the code unset is noticed.
        std::int16_t code = -5;
        EXPECT_EQ(FormatCodeText(c.text, c.withUnits, code), c.pattern) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

// Code 0 gives no pattern and code 23 gives its name, as a long time has no number pattern. A code
// past the table raises the subscript error to the caller and is not reported in a box.
TEST_F(ValueFormatsTest, FormatOfCode) {
    EXPECT_EQ(FormatOfCode(0, true), "");
    EXPECT_EQ(FormatOfCode(23, true), "LONGTIME");
    EXPECT_EQ(FormatOfCode(10, true), "#,##0.0 \"mm/day\"");
    EXPECT_EQ(FormatOfCode(17, true), "#,##0.0 \"hr\"");  // the plain label, not the compound one
    EXPECT_EQ(FormatOfCode(11, false), "0");
    EXPECT_EQ(ErrorOf([] { FormatOfCode(32, false); }), vberr::Subscript);
}

// The typed number is multiplied by the unit's factor: 2 ins is 2 * 25.4 = 50.8, and a pump rate
// of 2 is 2 * 24 = 48. With the plain format "1" no factor applies and text after the number is
// ignored, while a unit format needs the whole text to be a number. A value too large for the
// result raises Overflow.
TEST_F(ValueFormatsTest, UserValueToStandard) {
    StartUnits("[UNITS]\nAMT=ins,2,25.4\n");
    EXPECT_FLOAT_EQ(UserValueToStandard(Variant("2"), "amt"), 50.8f);
    EXPECT_FLOAT_EQ(UserValueToStandard(Variant("2"), "PUMPRATE"), 48.0f);
    EXPECT_FLOAT_EQ(UserValueToStandard(Variant("12.5 mm"), "1"), 12.5f);  // the leading number
    EXPECT_FLOAT_EQ(UserValueToStandard(Variant("2 ins"), "AMT"), 0.0f);   // not a number: 0
    EXPECT_EQ(ErrorOf([] { UserValueToStandard(Variant(1e300), "0"); }), vberr::Overflow);
}

// A figure typed with the user's decimal comma was cut at it ("2,5" ins
// taken as 2); one typed with a point is still taken under a comma.
TEST_F(ValueFormatsTest, AFigureTypedWithEitherDecimalMarkIsTaken) {
    StartUnits("[UNITS]\nAMT=ins,2,25.4\n");
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    // Both marks are tried under both locales, four cases in all. Each must give 2.5, which is 2.5
    // * 25.4 = 63.5 in the AMT unit.
    for (char mark : {',', '.'}) {
        SetLocale(test::WithDecimalMark(before, mark));
        for (const char* typed : {"2,5", "2.5"}) {
            SCOPED_TRACE(std::string(typed) + " under " + mark);
            EXPECT_FLOAT_EQ(UserValueToStandard(Variant(typed), "AMT"), 63.5f);
            EXPECT_FLOAT_EQ(UserValueToStandard(Variant(std::string(typed) + " mm"), "1"), 2.5f);
        }
        // Accepting either mark must not loosen the rule for unit formats: a figure followed by
        // its label is still no number and gives 0.
        EXPECT_FLOAT_EQ(UserValueToStandard(Variant("2,5 ins"), "AMT"), 0.0f);
    }
}

// What FormatTimeOrValue shows, typed back, is the value it showed: a
// duration and a pumping time in hours and minutes, an irrigation in the
// site's quantity (10 l a mm, here in volume), not the typed number as it
// stands. A plain number under a time is hours.
TEST_F(ValueFormatsTest, AValueTypedAsItIsShownGivesBackTheValueShown) {
    // With the fake site 12 mm is 12 * 10 = 120 in volume and takes 0.0625 days, shown as 01:30.
    // The long time counts days, so 1.5 is 36:00 and -0.5 is -12:00.
    struct {
        const char* format;
        double stored;
        const char* shown;
    } cases[] = {
        {"AMT", 12, "12"},        {"IRRDEPTH", 12, "12"},     {"IRRVOLUME", 12, "120"},     {"irr", 12, "120"},
        {"IRRTIME", 12, "01:30"}, {"LONGTIME", 1.5, "36:00"}, {"longtime", -0.5, "-12:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Stops at the first wrong text, since typing back something that was never shown would
        // prove nothing.
        ASSERT_EQ(FormatTimeOrValue(Variant(c.stored), Variant(c.format)), c.shown);
        EXPECT_NEAR(UserValueToStandard(Variant(c.shown), c.format), c.stored, 1e-5);
    }
    // 1.5 hours is 1.5 / 24 = 0.0625 days. Under IRRTIME that same time is converted on to the
    // irrigation it delivers, 12 mm.
    EXPECT_NEAR(UserValueToStandard(Variant("1.5"), "LONGTIME"), 1.5 / 24, 1e-7);
    EXPECT_NEAR(UserValueToStandard(Variant("1.5"), "IRRTIME"), 12, 1e-4);
    EXPECT_TRUE(Boxes().empty());
}

// The limits are part of the invalid range: 1e37 itself is already "InvalidHigh" and -1e37
// "InvalidLow". Null gets a text of its own, -32000 is an ordinary number here, and halves round
// away from zero, so 12.25 with one place is 12.3.
TEST_F(ValueFormatsTest, MyFormat) {
    struct {
        Variant value;
        int places;
        bool plus;
        const char* text;
    } cases[] = {
        {Variant::Null(), 1, false, "Null"},      {Variant(1e38), 1, false, "InvalidHigh"},
        {Variant(1e37), 1, false, "InvalidHigh"}, {Variant(-1e37), 1, false, "InvalidLow"},
        {Variant(1234.56), 1, true, "+1,234.6"},  {Variant(-1234.56), 1, true, "-1,234.6"},
        {Variant(1234.56), 0, false, "1,235"},    {Variant(1234.56), 2, false, "1,234.56"},
        {Variant(0.5), 4, false, "0.5000"},       {Variant(-32000), 0, false, "-32,000"},
        {Variant("12.25"), 1, false, "12.3"},     {Variant(), 1, false, ""},  // Format shows Empty as nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyFormat(c.value, static_cast<std::int16_t>(c.places), c.plus), c.text) << c.value.ToText();
    EXPECT_TRUE(Boxes().empty());
}

// A failure gives the empty text and a box that repeats the arguments, so the call can be found
// from the message. Negative places and a value that is no number both count as failures.
TEST_F(ValueFormatsTest, MyFormatFailuresAreReportedAndGiveEmpty) {
    EXPECT_EQ(MyFormat(Variant(1.5), -1, false), "");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Reported("MChecks:FMT:1.5 :places=-1:addplus=False:format=")) << Boxes()[0];
    EXPECT_EQ(MyFormat(Variant("abc"), 2, true), "");
    EXPECT_TRUE(Reported("MChecks:FMT:abc :places=2:addplus=True:format="));
}

// An empty format means the code's own pattern, and a given format wins over it: 12.5 with code 3
// is "12.50", but "12.5" with "0.0". Unit codes divide by the factor first, so 48 with code 17 is
// 48 / 24 = 2.0. Null, Empty and "" show nothing, not even the label. Under a date pattern 50 is
// too early to be a date and shows "-".
TEST_F(ValueFormatsTest, MyFormatNWithDefaultUnits) {
    struct {
        Variant value;
        const char* format;
        int code;
        bool units;
        const char* text;
    } cases[] = {
        {Variant(1234.5), "", 10, true, "1,234.5 mm/day"},
        {Variant(1234.5), "", 10, false, "1,234.5"},
        {Variant(48), "", 17, true, "2.0 Kl/hr"},
        {Variant(-32000), "", 10, true, "-32,000.0 mm/day"},
        {Variant("12.34"), "", 11, true, "12 mm"},
        {Variant(12.5), "", 3, false, "12.50"},
        {Variant(12.5), "0.0", 3, false, "12.5"},
        {Variant("7.5 kg"), "#,##0.0", 0, false, "7.5"},
        {Variant(45296.5), "d mmm yyyy", 7, false, "5 Jan 2024"},
        {Variant(50), "d mmm yyyy", 7, false, "-"},
        {Variant::Null(), "", 10, true, ""},
        {Variant(), "", 10, true, ""},
        {Variant(""), "", 10, true, ""},
        {Variant(0.5), "", 40, false, "0.50"},  // a code outside the table is no unit code
        // The long time, with no label of its own.
        {Variant(1.5), "", 23, true, "36:00"},
        {Variant(-0.5), "", 23, false, "-12:00"},
        {Variant(-32001), "", 23, false, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MyFormatN(c.value, c.format, static_cast<std::int16_t>(c.code), c.units), c.text)
            << c.value.ToText() << " code " << c.code;
    }
    EXPECT_TRUE(Boxes().empty());
}

// Formatting into a text that held a longer one gives MyFormatN's text,
// with units, places, dates, blanks and the locale's decimal mark.
TEST_F(ValueFormatsTest, MyFormatNIntoGivesMyFormatNsText) {
    struct {
        Variant value;
        const char* format;
        int code;
        bool units;
    } cases[] = {
        {Variant(1234.5), "", 10, true},  {Variant(5.123456789012345), "", 10, true},
        {Variant(48), "", 17, true},      {Variant("12.34"), "", 11, true},
        {Variant(12.5), "0.0", 3, false}, {Variant(45296.5), "d mmm yyyy", 7, false},
        {Variant::Null(), "", 10, true},  {Variant(0.5), "", 40, false},
    };
    auto check = [&] {
        // Declared outside the loop, so each row writes over the result of the row before and
        // leftovers of any earlier text would show.
        std::string text = "a text longer than any figure below, left from before";
        for (const auto& c : cases) {
            const auto code = static_cast<std::int16_t>(c.code);
            MyFormatNInto(text, c.value, c.format, code, c.units);
            EXPECT_EQ(text, MyFormatN(c.value, c.format, code, c.units)) << c.value.ToText() << " code " << c.code;
        }
    };
    // The same rows run under the present locale and then under a decimal comma. The check uses
    // only expectations that let the test go on, so a mismatch does not skip the line that puts
    // the locale back.
    check();
    const LocaleProfile before = Locale();
    SetLocale(test::DecimalComma(before));
    check();
    SetLocale(before);
    EXPECT_TRUE(Boxes().empty());
}

// The label and the 2 places come from the ini line: 50.8 / 25.4 = 2.00. Code 27, the irrigation
// depth, follows the same AMT unit.
TEST_F(ValueFormatsTest, MyFormatNWithInches) {
    StartUnits("[UNITS]\nAMT=ins,2,25.4\n");
    EXPECT_EQ(MyFormatN(Variant(50.8), "", 11, false), "2.00");
    EXPECT_EQ(MyFormatN(Variant(50.8), "", 11, true), "2.00 ins");
    // Starts at a value other than the expected 0, which shows that the call really wrote the
    // units it used.
    std::int16_t units = 5;
    EXPECT_EQ(MyFormatN(Variant(25.4), "", 27, true, units), "1.00 ins");
    EXPECT_EQ(units, 0);
}

TEST_F(ValueFormatsTest, MyFormatNIrrigationCodes) {
    // 12 mm takes the site 0.0625 days (1 hour 30 minutes).
    std::int16_t units = 9;
    // A time is shown without a label, and units comes back as 2. The volume below gives 9, so the
    // caller can tell which quantity the text holds.
    EXPECT_EQ(MyFormatN(Variant(12), "", 29, false, units), "01:30");
    EXPECT_EQ(units, 2);
    units = 0;
    EXPECT_EQ(MyFormatN(Variant(12), "", 26, true, units), "120 Kl");  // the site shows volumes
    EXPECT_EQ(units, 9);
    // Code 26 follows the site's own choice, read at each call. Now it shows times: 24 mm is twice
    // 0.0625 days, 0.125 days or 3 hours.
    site.ownUnits = 2;
    EXPECT_EQ(MyFormatN(Variant(24), "", 26, true, units), "03:00");
}

TEST_F(ValueFormatsTest, MyFormatNFailuresAreReported) {
    EXPECT_EQ(MyFormatN(Variant("soon"), "d mmm", 7, false), "");
    EXPECT_TRUE(Reported("MChecks:MyFormatN():value=soon"));

    // A site code outside the table: the conversion reports and gives 0,
    // which shows in the irrigation code's own (empty) format.
    site.ownCodeOverride = true;
    site.ownCode = 40;
    EXPECT_EQ(MyFormatN(Variant(5), "", 26, true), "0 ");
    EXPECT_TRUE(Reported("MChecks:StandardToUser:FormatCode=26:value=5:irriunits=9"));
    // Each of the two failures shows exactly one box; the conversion's failure is not reported a
    // second time by the formatter that called it.
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(ValueFormatsTest, FormatTimeOrValue) {
    struct {
        Variant value;
        Variant format;
        const char* text;
    } cases[] = {
        {Variant(-32000), Variant("DWU"), "-32,000.0"},
        {Variant(-32001), Variant("DWU"), "-"},
        {Variant::Null(), Variant("DWU"), "-"},
        {Variant(-0.5), Variant("LONGTIME"), "-12:00"},
        {Variant(1.5), Variant("longtime"), "36:00"},
        {Variant(50.5 / 24), Variant("LONGTIME"), "50:30"},
        {Variant(0.0625), Variant("LONGTIME"), "01:30"},
        {Variant(TimeSerial(1, 29, 59)), Variant("LONGTIME"), "01:29"},
        {Variant(2 - 0.1 / 86400), Variant("LONGTIME"), "48:00"},  // a tenth of a second short of two days
        {Variant(1 - 0.1 / 86400), Variant("LONGTIME"), "24:00"},
        {Variant("10:30"), Variant("LONGTIME"), "10:30"},
        // The irrigation names as the site shows an irrigation of 12 mm.
        {Variant(12), Variant("IRRDEPTH"), "12"},
        {Variant(12), Variant("irrvolume"), "120"},
        {Variant(12), Variant("IRRTIME"), "01:30"},
        // A digit is that many places, as in a cell, not a pattern that
        // shows the digit; "RZ" two places.
        {Variant(1234.567), Variant("1"), "1,234.6"},
        {Variant(1234.567), Variant("2"), "1,234.57"},
        {Variant(1234.567), Variant("3"), "1,234.567"},
        {Variant(-2.5), Variant("1"), "-2.5"},
        {Variant(1234.567), Variant("0"), "1235"},
        {Variant(45.5), Variant("RZ"), "45.50"},
        {Variant(12.5), Variant::Null(), "12.5"},
        {Variant(12.345), Variant("0.0"), "12.3"},
        {Variant(12.345), Variant(), "12.345"},
        {Variant(45296.5), Variant("d mmm"), "5 Jan"},
        {Variant(0.5), Variant("HH:NN"), "12:00"},
        {Variant(50), Variant("c"), "-"},
        {Variant(1234.5), Variant("DWU"), "1,234.5"},
        {Variant(48), Variant("PUMPRATE"), "2.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTimeOrValue(c.value, c.format), c.text) << c.value.ToText() << " " << c.format.ToText();
    // The label is added only when the third argument asks for it; the rows above leave it out.
    EXPECT_EQ(FormatTimeOrValue(Variant(1234.5), Variant("DWU"), true), "1,234.5 mm/day");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ValueFormatsTest, FormatDateValue) {
    const double nov11 = DateSerial(2099, 11, 11);
    // The rows below rest on this date being the very last one shown.
    ASSERT_EQ(nov11, LastShownDate);
    // A date runs from 100 (9 Apr 1900) to LastShownDate inclusive, and half a day past the end is
    // already "-". Values below 0 read "< Lower" whatever the pattern. A pure time pattern is let
    // through under 100, so 0.5 shows as 12:00. Text holding a number is converted first.
    struct {
        Variant value;
        Variant format;
        const char* text;
    } cases[] = {
        {Variant::Null(), Variant("d mmm yyyy"), "-"},
        {Variant(-1), Variant("d mmm yyyy"), "< Lower"},
        {Variant(-1), Variant("HH:NN"), "< Lower"},
        {Variant(nov11), Variant("d mmm yyyy"), "11 Nov 2099"},
        {Variant(nov11 + 0.5), Variant("d mmm yyyy"), "-"},
        {Variant(50), Variant("d mmm yyyy"), "-"},
        {Variant(99.9), Variant::Null(), "-"},
        {Variant(100), Variant("d mmm yyyy"), "9 Apr 1900"},
        {Variant(0.5), Variant("HH:NN"), "12:00"},
        {Variant::Date(45296.5), Variant("d mmm yyyy HH:NN"), "5 Jan 2024 12:00"},
        {Variant("45296"), Variant("d/m"), "5/1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateValue(c.value, c.format), c.text) << c.value.ToText() << " " << c.format.ToText();
    // Unlike MyFormatN, which reports the same text in a box, this function raises the error to
    // its caller.
    EXPECT_EQ(ErrorOf([] { FormatDateValue(Variant("soon"), Variant("d mmm")); }), vberr::TypeMismatch);
}

// The flag adds the raw number in brackets with four places, next to the readable date. The text
// for a value that is too high differs from MyFormat's by its final 1.
TEST_F(ValueFormatsTest, FormatDateOrInvalid) {
    EXPECT_EQ(FormatDateOrInvalid(Variant::Null(), true), "Null");
    EXPECT_EQ(FormatDateOrInvalid(Variant(1e38), true), "InvalidHigh1");
    EXPECT_EQ(FormatDateOrInvalid(Variant(-1e37), true), "InvalidLow");
    EXPECT_EQ(FormatDateOrInvalid(Variant(45296.5), true), "05 Jan 2024 12:00 [45,296.5000]");
    EXPECT_EQ(FormatDateOrInvalid(Variant(45296.5), false), "05 Jan 2024 12:00");
}

TEST_F(ValueFormatsTest, PeriodsAndRanges) {
    const double mar3 = DateSerial(2024, 3, 3), mar9 = DateSerial(2024, 3, 9);
    const double feb28 = DateSerial(2024, 2, 28), mar6 = DateSerial(2024, 3, 6);
    const double dec28 = DateSerial(2023, 12, 28), jan3 = DateSerial(2024, 1, 3);
    // What both dates share is written once, at the end: the month and year for 3 to 9 March, only
    // the year for 28 February to 6 March. Dates in different years are both written in full.
    EXPECT_EQ(FormatPeriod(mar3, mar9), "3 - 9 Mar 2024");
    EXPECT_EQ(FormatPeriod(feb28, mar6), "28 Feb - 6 Mar 2024");
    EXPECT_EQ(FormatPeriod(dec28, jan3), "28 Dec 2023 - 3 Jan 2024");
    EXPECT_EQ(FormatPeriod(DateSerial(2023, 3, 3), mar9), "3 Mar 2023 - 9 Mar 2024");

    EXPECT_EQ(FormatDateRange(mar3, mar9), "3-9 Mar 2024");
    EXPECT_EQ(FormatDateRange(feb28, mar6), "28 Feb-6 Mar 2024");
    EXPECT_EQ(FormatDateRange(DateSerial(2023, 1, 30), DateSerial(2024, 1, 2)), "30-2 Jan 2024");

    // Only 1 as the last argument adds the names of the days; 0 and 2 leave them out. The uneven
    // spaces belong to the expected text.
    EXPECT_EQ(FormatDateRangeWithDay(mar3, mar9, 1), "Sunday 3 -Saturday 9  Mar 2024");
    EXPECT_EQ(FormatDateRangeWithDay(feb28, mar6, 0), "28  Feb-6  Mar 2024");
    EXPECT_EQ(FormatDateRangeWithDay(mar3, mar9, 2), "3 -9  Mar 2024");
}

TEST_F(ValueFormatsTest, RatiosRatesAndSigns) {
    // Asking for 7 places gives only 2, and a zero divisor gives "-" in place of a division. -5000
    // / 4 is -1250, which is -125,000%.
    EXPECT_EQ(FormatRatioPercent(1, 4, 1), "25.0%");
    EXPECT_EQ(FormatRatioPercent(1, 4, 0), "25%");
    EXPECT_EQ(FormatRatioPercent(1, 3, 7), "33.33%");
    EXPECT_EQ(FormatRatioPercent(1, 0, 1), "-");
    EXPECT_EQ(FormatRatioPercent(-5000, 4, 0), "-125,000%");

    // Code 0 has no unit and so gives no text. Otherwise the value is divided by the unit's
    // factor, 48 / 24 = 2, and the period is put after the plain label.
    EXPECT_EQ(FormatRate(12.5f, 0, "week", true), "");
    EXPECT_EQ(FormatRate(12.5f, 10, "week", false), "13");  // DWU has 1 place: the rate none
    EXPECT_EQ(FormatRate(1234.0f, 11, "week", true), "1,234 mm/week");
    EXPECT_EQ(FormatRate(48.0f, 17, "day", true), "2 hr/day");
    // A factor of 0 would mean dividing by zero: the figure is left out and only the label and
    // period remain.
    SetUnitFactor(12, 0);
    EXPECT_EQ(FormatRate(5.0f, 12, "yr", true), " Ha/yr");

    // Works on the text alone: everything that does not begin with a minus gets a plus, even "0"
    // and words.
    EXPECT_EQ(AddPlusSign("5.5"), "+5.5");
    EXPECT_EQ(AddPlusSign("0"), "+0");
    EXPECT_EQ(AddPlusSign("-3"), "-3");
    EXPECT_EQ(AddPlusSign("-0.0"), "-0.0");
    EXPECT_EQ(AddPlusSign("n/a"), "+n/a");
    EXPECT_EQ(FormatThousands(1234567.5), "1,234,568");
}

TEST_F(ValueFormatsTest, Choosers) {
    test::FakeListControl combo(ListKind::ComboBox);
    // An entry already in the list, to show that loading replaces what was there and does not add
    // to it.
    combo.Add("old", 3);
    FormatsLoadCombo(combo);
    const std::vector<std::string> expected = {
        "1",     "2",   "3",        "0",         "0.0",   "0.00",  "0.000",    "d mmm",     "d mmm yyyy", "yyyy-mm-dd",
        "DWU",   "AMT", "AREA",     "VOL",       "VSW",   "DEPTH", "EMITRATE", "PUMPRATE",  "RZ",         "d/m",
        "HH:NN", "c",   "LONGTIME", "date/time", "PAPER", "IRR",   "IRRDEPTH", "IRRVOLUME", "IRRTIME",    "IRRTIME",
    };
    ASSERT_EQ(combo.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(combo.items[i].text, expected[i]);
        // Item data counts up but skips 19: "RZ" at place 18 has 18 and "d/m" at place 19 has 20.
        // The two "IRRTIME" entries thus hold 29 and 30 and can be told apart by their data,
        // though not by their text.
        EXPECT_EQ(combo.items[i].data, static_cast<int>(i < 19 ? i : i + 1)) << expected[i];
    }
    EXPECT_EQ(combo.droppedWidth, 100);

    // Filled into the same control on purpose: exactly 15 entries means the 30 above are gone.
    // Every entry carries 0, so a choice is known only by its text.
    FormatDateLoadCombo(combo);
    ASSERT_EQ(combo.items.size(), 15u);
    EXPECT_EQ(combo.items.front().text, "d mmm yyyy");
    EXPECT_EQ(combo.items[8].text, "m/d/yyyy hh:nn");
    EXPECT_EQ(combo.items.back().text, "yyyy-mmm-dd HH:NN");
    for (const auto& item : combo.items) EXPECT_EQ(item.data, 0);

    test::FakeListControl gone(ListKind::ComboBox);
    // The control now fails when used. Both loaders must catch that and report it under their own
    // names, without letting the error out.
    gone.failing = true;
    FormatsLoadCombo(gone);
    FormatDateLoadCombo(gone);
    EXPECT_TRUE(Reported("MChecks:FormatsLoadCombo()"));
    EXPECT_TRUE(Reported("MChecks:FormatDateLoadCombo()"));
}

}  // namespace
}  // namespace terva

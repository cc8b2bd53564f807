/*
 * Checks how lines are split into fields and how text and Variants become numbers. The splitting
 * routines fill a caller's array from element 1, leave element 0 alone and return the number of
 * fields through count. The number routines differ in how they treat the separators of the locale
 * and text that is no number: some give 0, some raise an error and ParseUserValue may also show a
 * message. The locale set by SetLocale decides which mark is the decimal one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

using Fields = std::vector<std::string>;

using test::ErrorOf;

// The fields 1 to count.
Fields Stored(const FieldArray& fields, int count) { return Fields(fields.begin() + 1, fields.begin() + 1 + count); }

class TamsorParseTest : public test::ProgramTest {};

// Parse trims each field and strips its quotes, but splits inside quotes too. Empty fields count,
// so "a," gives two, while empty text gives none. Elements left over behind the last field are
// cleared, so no "old" remains there.
TEST_F(TamsorParseTest, Parse) {
    struct Case {
        const char* text;
        char separator;
        Fields fields;
    } cases[] = {
        {" a , b ,c", ',', {"a", "b", "c"}},
        {"\"x y\",z", ',', {"x y", "z"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a", ""}},
        {"", ',', {}},
        {"a+b,c", ',', {"a+b", "c"}},
        {"\"a,b\"", ',', {"a", "b"}},  // quotes give no protection
        {"a;b", ',', {"a;b"}},
        {"1|2|3", '|', {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        FieldArray fields(4, "old");
        // Starts at -1 to show that count is set even when there are no fields.
        int count = -1;
        Parse(c.text, c.separator, fields, count);
        EXPECT_EQ(Stored(fields, count), c.fields) << c.text;
        for (std::size_t i = static_cast<std::size_t>(count) + 1; i < fields.size(); ++i) EXPECT_EQ(fields[i], "");
        EXPECT_EQ(fields[0], "old");
    }
}

// Here quotes do protect a separator, and fields are not trimmed. The separators are tried in the
// order listed: in "a,b~c" with "~," the "~" occurs, so the comma is ordinary text. Text without a
// separator gives no field at all, unlike in Parse, where "a;b" gives one.
TEST_F(TamsorParseTest, ParseAny) {
    struct Case {
        std::string text;
        const char* separators;
        Fields fields;
    } cases[] = {
        {"\"a,b\",c", ",", {"a,b", "c"}},
        {"\"ab\"x,c", ",", {"ab\"x", "c"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a", ""}},
        {"a,\"\"", ",", {"a", ""}},
        {"x\"a,b\"", ",", {"a,b"}},       // characters before the quote dropped
        {"\"open,x", ",", {"open,x"}},    // an unclosed quote runs to the end
        {"a,b~c", "~,", {"a,b", "c"}},    // the first separator that occurs decides
        {"aXbxc", "x", {"a", "b", "c"}},  // letter case ignored
        {" a , b", ",", {" a ", " b"}},   // not trimmed
        {"abc", ",", {}},
        {"", ",", {}},
    };
    for (const auto& c : cases) {
        FieldArray fields(3, "old");
        int count = -1;
        ParseAny(c.text, c.separators, fields, count);
        EXPECT_EQ(Stored(fields, count), c.fields) << c.text;
    }
}

// A "~" or a tab splits the line if there is one; otherwise blanks do, with a run of them counting
// as one and quotes holding a field together. A comma does not split, and "abc" is one field here.
TEST_F(TamsorParseTest, ParseLine) {
    struct Case {
        std::string text;
        Fields fields;
    } cases[] = {
        {"a,b~c", {"a,b", "c"}},
        {"1\t2", {"1", "2"}},
        {"a,b\tc", {"a,b", "c"}},
        {"abc", {"abc"}},
        {"name \"x y\"  z", {"name", "x y", "z"}},
        {"a \"b c\"", {"a", "b c"}},
        {"  a   b  ", {"a", "b"}},
        {"\"\" x", {"", "x"}},
        {"ab\"cd\" e", {"cd", "e"}},
        {"\"open x", {"open x"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        FieldArray fields(6, "old");
        int count = -1;
        ParseLine(c.text, fields, count);
        EXPECT_EQ(Stored(fields, count), c.fields) << c.text;
    }
}

TEST_F(TamsorParseTest, FieldArraysGrowOrFail) {
    FieldArray fields(3, "old");
    int count = 0;
    Parse("1,2,3,4,5,6,7,8,9,10,11,12", ',', fields, count);
    EXPECT_EQ(count, 12);
    // Twelve fields need elements 0 to 12, and 3 + 10 gives exactly 13.
    EXPECT_EQ(fields.size(), 13u);  // grown by 10
    EXPECT_EQ(fields[12], "12");

    fields.assign(3, "old");
    ParseAny("1,2,3", ",", fields, count);
    // Three fields need element 3, one more than the array has, so it grows from 3 to 23.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(fields.size(), 23u);  // grown by 20
    EXPECT_EQ(fields[0], "old");

    // Only element 0: the first field already needs more.
    fields.assign(1, "");
    ParseLine("a~b", fields, count);
    EXPECT_EQ(Stored(fields, count), (Fields{"a", "b"}));

    // Splitting on blanks never grows the array.
    fields.assign(3, "");
    EXPECT_EQ(ErrorOf([&] { SplitOnBlanks("a b c", fields, count); }), 9);
    // Size 3 has room for two fields. Both are stored and counted before the third raises error 9.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Stored(fields, count), (Fields{"a", "b"}));
    EXPECT_EQ(fields.size(), 3u);
    // Without "~" or tab ParseLine splits on blanks, so it has the same limit, although it grew
    // the array for "a~b".
    EXPECT_EQ(ErrorOf([&] { ParseLine("a b c", fields, count); }), 9);

    // An array never created.
    FieldArray none;
    // An array without even element 0 raises error 9 instead of being created.
    EXPECT_EQ(ErrorOf([&] { Parse("a", ',', none, count); }), 9);
    EXPECT_EQ(ErrorOf([&] { ParseAny("a,b", ",", none, count); }), 9);
    EXPECT_EQ(ErrorOf([&] { SplitOnBlanks("", none, count); }), 9);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(TamsorParseTest, TooManyFieldsAreReported) {
    // 40000 commas make 40001 fields, more than the largest count of 32767. The routines stop
    // there and show a message instead of raising an error.
    const std::string text(40000, ',');
    FieldArray fields(2);
    int count = 0;
    Parse(text, ',', fields, count);
    EXPECT_EQ(count, 32767);
    ParseAny(text, ",", fields, count);
    EXPECT_EQ(count, 32767);
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_NE(program.Messages().shown[0].text.find("\r\nParse: ,,,"), std::string::npos);
    EXPECT_NE(program.Messages().shown[1].text.find("\r\nParseAny|,,,"), std::string::npos);
    EXPECT_NE(program.Messages().shown[1].text.find("|:d=,"), std::string::npos);
}

// TrimQuotes drops outer blanks and then one quote at each end, so blanks inside the quotes
// survive and a lone quote leaves nothing. It changes its argument and returns the same text.
// RemoveQuotes takes out quotes anywhere.
TEST_F(TamsorParseTest, QuotesAndSuffixes) {
    struct Case {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {" \"a b\" ", "a b"}, {"\"", ""}, {"\"\"a\"\"", "\"a\""}, {"a", "a"}, {"  ", ""}, {"\" x \"", " x "},
    };
    for (auto c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TrimQuotes(text), c.trimmed);
        EXPECT_EQ(text, c.trimmed);
    }
    std::string text = "\"a\"b\"\"";
    RemoveQuotes(text);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(CommentSuffix("x"), " 'x");
    EXPECT_EQ(CommentSuffix(""), "");
}

// Text must first pass as a number in the locale and is then read with "." as the decimal mark up
// to the first character that does not fit, so "1,234" passes and gives 1. "12kg" does not pass
// and gives 0. Booleans, dates and numbers out of range give 0 too.
TEST_F(TamsorParseTest, NumberOrZero) {
    struct Case {
        Variant value;
        double expected;
    } cases[] = {
        {Variant::Null(), 0},
        {Variant(), 0},
        {Variant(""), 0},
        {Variant("abc"), 0},
        {Variant("1,234"), 1},
        {Variant(" 7 "), 7},
        {Variant(true), 0},
        {Variant::Date(45000.5), 0},
        {Variant(12.5), 12.5},
        {Variant("12.5"), 12.5},
        {Variant("-3"), -3},
        {Variant("+4"), 4},
        {Variant(".5"), 0.5},
        {Variant("5."), 5},
        {Variant("1e3"), 1000},
        {Variant("1D2"), 100},
        {Variant("\t9\t"), 9},
        {Variant("12kg"), 0},
        {Variant("1.2.3"), 0},
        {Variant("-"), 0},
        {Variant("."), 0},
        {Variant("1e999"), 0},
        {Variant("1e-999"), 0},
        {Variant("1,,2"), 1},
        {Variant(std::string(400, '9')), 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumberOrZero(c.value), c.expected) << c.value.ToText();
    EXPECT_DOUBLE_EQ(NumberOrZero(std::string(300, '9')), 1e300);
    // Plain decimals are read exactly as the C library reads them, to the last bit.
    for (const char* text : {"0.1", "0.3", "-2.675", "123456789012345", "1234567890123456", "99999999999999.9",
                             "0.000000000000001", "9007199254740993", "1.7976931348623157", "+0.07"}) {
        // EXPECT_EQ and not EXPECT_DOUBLE_EQ, which would let the last bits differ.
        EXPECT_EQ(NumberOrZero(text), std::strtod(text, nullptr)) << text;
    }
    EXPECT_DOUBLE_EQ(NumberOrZero("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(NumberOrZero(std::string_view("3")), 3);

    SetLocale(test::DecimalComma());
    EXPECT_DOUBLE_EQ(NumberOrZero("1.234,5"), 1.234);  // numeric here, then read with "."
    EXPECT_DOUBLE_EQ(NumberOrZero("12,5"), 12);
    // With the comma as decimal mark two of them make no number, hence 0 and not 1.
    EXPECT_DOUBLE_EQ(NumberOrZero("1,2,3"), 0);
}

// Unlike NumberOrZero, these accept dates and booleans, with true as -1, and honour thousands
// separators, so "1,234" is 1234. Null and empty text give 0 or false, but text that cannot be
// read raises error 13.
TEST_F(TamsorParseTest, ValueOrZeroAndBooleanOrFalse) {
    EXPECT_DOUBLE_EQ(ValueOrZero(Variant::Null()), 0);
    EXPECT_DOUBLE_EQ(ValueOrZero(Variant()), 0);
    EXPECT_DOUBLE_EQ(ValueOrZero(Variant("")), 0);
    EXPECT_DOUBLE_EQ(ValueOrZero(Variant::Date(45000.25)), 45000.25);
    EXPECT_DOUBLE_EQ(ValueOrZero(Variant(true)), -1);
    EXPECT_DOUBLE_EQ(ValueOrZero(Variant("1,234")), 1234);
    EXPECT_EQ(ErrorOf([] { ValueOrZero(Variant("abc")); }), 13);
    EXPECT_EQ(ErrorOf([] { ValueOrZero(Variant("1e999")); }), 13);

    struct Case {
        Variant value;
        bool expected;
    } cases[] = {
        {Variant::Null(), false}, {Variant(""), false},    {Variant(-1), true},       {Variant(0), false},
        {Variant(0.5), true},     {Variant(true), true},   {Variant(false), false},   {Variant("0"), false},
        {Variant(" 2 "), true},   {Variant("True"), true}, {Variant("false"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(BooleanOrFalse(c.value), c.expected) << c.value.ToText();
    EXPECT_EQ(ErrorOf([] { BooleanOrFalse(Variant("abc")); }), 13);
}

// Reads the number at the start and ignores what follows, so "12kg" is 12. Text that starts with
// no number is quietly 0.
TEST_F(TamsorParseTest, ParseUserValue) {
    struct Case {
        Variant value;
        double expected;
    } cases[] = {
        {Variant("12.5"), 12.5}, {Variant("1,234.5"), 1234.5}, {Variant("12kg"), 12},        {Variant("abc"), 0},
        {Variant("#5"), 0},      {Variant("1e3"), 1000},       {Variant("-2.5E-1x"), -0.25}, {Variant::Null(), 0},
        {Variant(""), 0},        {Variant(7.5), 7.5},          {Variant(true), 0},           {Variant(".5"), 0.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseUserValue(c.value), c.expected) << c.value.ToText();
    EXPECT_TRUE(program.Messages().shown.empty());

    // These begin like a number but do not form one that can be read, so each gives 0 and shows a
    // message.
    for (const char* bad : {"-", "+", "1.2.3", "1e999"}) EXPECT_DOUBLE_EQ(ParseUserValue(Variant(bad)), 0) << bad;
    ASSERT_EQ(program.Messages().shown.size(), 4u);
    EXPECT_NE(program.Messages().shown[0].text.find("\r\nUser value: -"), std::string::npos);
    // Reported as far as it had been cut.
    EXPECT_NE(program.Messages().shown[2].text.find("\r\nUser value: 1.2.3\r\n"), std::string::npos);
}

// A user of a language writing a decimal comma types "22,5" into a box
// that reads a point: the one comma groups no thousands, so it is the
// decimal mark, where stripped as a separator it read 225.
TEST_F(TamsorParseTest, ParseUserValueTakesALoneOutOfPlaceSeparatorAsTheDecimalMark) {
    // "1,234" still groups thousands, as three digits follow the comma; "0,250" does not, because
    // no grouped number starts with 0.
    const std::pair<const char*, double> cases[] = {
        {"22,5", 22.5},  {"0,25", 0.25},      {"-1,5", -1.5},         {"12,50 mm", 12.5}, {"1,2345", 1.2345},
        {"1,234", 1234}, {"1,234.5", 1234.5}, {"1,234,567", 1234567}, {"0,250", 0.25},    {"-0,007", -0.007},
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(ParseUserValue(Variant(text)), expected) << text;
    SetLocale(test::DecimalComma());
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant("22.5")), 22.5);
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant("1.234")), 1234);
    EXPECT_TRUE(program.Messages().shown.empty());
}

// A figure typed into a box read as NumberOrZero reads it: "22,5" was 22
// and a count written "25,000" was 25; what is no number stays 0.
TEST_F(TamsorParseTest, TypedNumberOrZeroReadsSeparatorsAsABoxDoes) {
    // Trailing text makes the whole entry 0, so "12,50 mm" is 0 here where ParseUserValue gives
    // 12.5.
    const std::pair<const char*, double> cases[] = {
        {"22,5", 22.5},   {"0,250", 0.25}, {"-1,5", -1.5}, {"25,000", 25000}, {"1,234.5", 1234.5},
        {" 7.25 ", 7.25}, {"", 0},         {"abc", 0},     {"12,50 mm", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(TypedNumberOrZero(text), expected) << text;
    // Under a decimal comma a point written alone is the decimal mark.
    SetLocale(test::DecimalComma());
    EXPECT_DOUBLE_EQ(TypedNumberOrZero("1.3"), 1.3);
    EXPECT_DOUBLE_EQ(TypedNumberOrZero("1,3"), 1.3);
    // Three digits follow the point, so it groups thousands, unlike the one in "1.3".
    EXPECT_DOUBLE_EQ(TypedNumberOrZero("2.250"), 2250);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(TamsorParseTest, ParseUserValueInACommaDecimalLocale) {
    SetLocale(test::DecimalComma());
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant("1.234,5")), 1234.5);
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant("12,5 mm")), 12.5);
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant(2.5)), 2.5);
    EXPECT_EQ(StripThousandsSeparator("1.234.567,8"), "1234567,8");
}

TEST_F(TamsorParseTest, ParseUserValueReadsDatesAndTimes) {
    // Fixes the current year, which "1-2" below takes because it names none.
    program.SetNow(40300);                                         // 2010
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant("3/4/2010")), 40271);  // 3 April 2010, day first
    // A time is a fraction of a day: 10.5 / 24 = 0.4375.
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant("10:30")), 0.4375);
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant("0:30")), 0);     // leading number 0: not a date
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant("1-2")), 40210);  // 1 February of this year
    EXPECT_DOUBLE_EQ(ParseUserValue(Variant::Date(40271.5)), 40271.5);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(TamsorParseTest, StripThousandsSeparator) {
    EXPECT_EQ(StripThousandsSeparator("1,234,567.5"), "1234567.5");
    EXPECT_EQ(StripThousandsSeparator(""), "");
    LocaleProfile plain;
    // Zero means the locale has no thousands separator, so the comma stays in the text.
    plain.thousands = 0;
    SetLocale(plain);
    EXPECT_EQ(StripThousandsSeparator("1,234"), "1,234");
}

// A separator a user typed for a decimal mark ("22,5") is no grouping.
TEST_F(TamsorParseTest, ThousandsSeparatorsPlaced) {
    // Groups need exactly three digits after each separator, at least one digit before the first,
    // no leading 0 and no separator behind the decimal mark. Text without separators passes.
    const std::pair<const char*, bool> english[] = {
        {"12", true},      {"1,234", true},   {"1,234,567.25", true}, {"-2,400", true},  {"22,5", false},
        {"1,2345", false}, {",500", false},   {"1,,234", false},      {"12.5,0", false}, {"1,234,56", false},
        {"0,250", false},  {"-0,007", false}, {"10,250", true},
    };
    for (const auto& [text, placed] : english) EXPECT_EQ(ThousandsSeparatorsPlaced(text), placed) << text;
    SetLocale(test::DecimalComma());
    // The comma is now the decimal mark, so there is no grouping to object to; in "2.5" the point
    // is the separator and has one digit after it.
    EXPECT_TRUE(ThousandsSeparatorsPlaced("22,5"));
    EXPECT_TRUE(ThousandsSeparatorsPlaced("1.234,5"));
    EXPECT_FALSE(ThousandsSeparatorsPlaced("2.5"));
}

}  // namespace
}  // namespace terva

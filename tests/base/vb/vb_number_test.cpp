/*
 * Pins down how texts become numbers and numbers become texts in the Visual Basic manner. Reading
 * is covered twice: Val takes the leading number and ignores the locale, while CDbl needs the
 * whole text to be a number and follows the locale. The tests that call SetLocale do so before
 * converting, because the decimal and thousands marks are shared state rather than arguments. The
 * rest covers rounding to whole numbers, their ranges and the printed forms.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/kernel/errors.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

TEST(VbNumber, Val) {
    // Reading stops at the first character that cannot continue the number, so "1,234" gives 1 and
    // "1.2.3" gives 1.2. D marks an exponent as E does, and an exponent without digits is dropped:
    // "1e" is 1.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"1,234", 1}, {"12.5", 12.5}, {"1e3", 1000},  {"1D2", 100}, {"  7 ", 7}, {"-3.5x", -3.5}, {"abc", 0}, {"", 0},
        {"-", 0},     {".5", 0.5},    {"1.2.3", 1.2}, {"1e", 1},    {"+4", 4},   {"12kg", 12},    {"\t9", 9},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.text;
    // A number too large for a double raises an error instead of becoming infinity.
    EXPECT_THROW(Val("1e999"), VbError);
}

TEST(VbNumber, IsNumericAndCDbl) {
    test::TestProgram program;
    struct Case {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {
        {"1,234", true, 1234},
        {" 12.5 ", true, 12.5},
        {"-1e3", true, -1000},
        {"1.2.3", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"12kg", false, 0},
        {"1e999", false, 0},
        {".5", true, 0.5},
        {"$5", false, 0},
        {"(5)", false, 0},
        {"&H10", false, 0},
        // Plain signs, digits and points, read without the scan's copy.
        {"5.", true, 5},
        {"+.5", true, 0.5},
        {"-.", false, 0},
        {".", false, 0},
        {"1.5-", false, 0},
        {"+-5", false, 0},
        {"007", true, 7},
        {"-0.25", true, -0.25},
    };
    // The two functions must agree: a text IsNumericText refuses makes CDbl throw, so "12kg" is an
    // error here although Val reads 12.
    for (const auto& c : cases) {
        EXPECT_EQ(IsNumericText(c.text), c.numeric) << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(CDbl(Variant(c.text)), c.value) << c.text;
        } else {
            EXPECT_THROW(CDbl(Variant(c.text)), VbError) << c.text;
        }
    }
    EXPECT_TRUE(IsNumeric(Variant(true)));
    // Being convertible is not the same as being numeric: a date and an empty Variant fail
    // IsNumeric, yet CDbl below gives the day number and 0. Null fails both.
    EXPECT_FALSE(IsNumeric(Variant::Date(45000)));
    EXPECT_FALSE(IsNumeric(Variant::Null()));
    EXPECT_FALSE(IsNumeric(Variant()));
    EXPECT_DOUBLE_EQ(CDbl(Variant(true)), -1);
    EXPECT_DOUBLE_EQ(CDbl(Variant::Date(45000.5)), 45000.5);
    EXPECT_DOUBLE_EQ(CDbl(Variant()), 0);
    EXPECT_THROW(CDbl(Variant::Null()), VbError);
}

TEST(VbNumber, LocaleWithCommaDecimal) {
    test::TestProgram program;
    SetLocale(test::DecimalComma());
    // The points are dropped and the comma becomes the decimal mark.
    EXPECT_DOUBLE_EQ(CDbl(Variant("1.234,5")), 1234.5);
    // A point is a thousands mark here, not the decimal one.
    EXPECT_DOUBLE_EQ(CDbl(Variant("1.5")), 15);
    EXPECT_DOUBLE_EQ(Val("1.5"), 1.5);  // Val ignores the locale
    EXPECT_EQ(NumberText(2.5), "2,5");
    EXPECT_EQ(StrText(2.5), " 2.5");
    LocaleProfile pointDecimal;
    pointDecimal.decimal = '.';
    pointDecimal.thousands = ',';
    SetLocale(pointDecimal);
    EXPECT_DOUBLE_EQ(CDbl(Variant("1,234.5")), 1234.5);
    // An exact comparison: the result must be the very double of the literal, not just a close
    // one.
    EXPECT_EQ(CDbl(Variant("0.1")), 0.1);
}

// Fields the formula reader evaluates keep plain numbers with a point under
// a decimal comma, and show them with the comma; formulas and a point form
// stay as typed, and nothing changes under a point.
TEST(VbNumber, FormulaFieldTexts) {
    test::TestProgram program;
    // Both locales used below are built from this one, so it is taken before the first SetLocale.
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    SetLocale(test::DecimalComma(before, ' '));
    const struct {
        const char* typed;
        const char* stored;
        const char* shown;
    } underComma[] = {
        {"0,7", "0.7", "0,7"},
        {"-12,25", "-12.25", "-12,25"},
        {"1 500,5", "1500.5", "1500,5"},
        {"0.7", "0.7", "0,7"},
        {"3", "3", "3"},
        {"FULL*0,9", "FULL*0,9", "FULL*0,9"},
        {"kc.fac", "kc.fac", "kc.fac"},
        {"", "", ""},
    };
    // Showing does not undo storing: "1 500,5" is stored as 1500.5 and shown as 1500,5 without its
    // space, and a typed 0.7 comes back as 0,7.
    for (const auto& c : underComma) {
        EXPECT_EQ(FormulaFieldText(c.typed), c.stored) << c.typed;
        EXPECT_EQ(ShownFormulaFieldText(FormulaFieldText(c.typed)), c.shown) << c.typed;
    }
    SetLocale(test::WithDecimalMark(before, '.'));
    for (const char* typed : {"0.7", "0,7", "FULL"}) {
        EXPECT_EQ(FormulaFieldText(typed), typed);
        EXPECT_EQ(ShownFormulaFieldText(typed), typed);
    }
}

TEST(VbNumber, Rounding) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    // The range is tested after rounding: 32767.4 becomes 32767 and fits, while 32767.5 ties to
    // the even 32768 and overflows 16 bits.
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_THROW(CInt(32767.5), VbError);
    EXPECT_THROW(CInt(NAN), VbError);
    EXPECT_EQ(CLng(-2147483648.0), INT32_MIN);
    EXPECT_THROW(CLng(3e9), VbError);
    // Int goes down to the next lower whole number, Fix cuts the fraction off; they differ for
    // negatives.
    EXPECT_EQ(Int(-1.5), -2);
    EXPECT_EQ(Fix(-1.5), -1);
    EXPECT_EQ(IntDivide(1000 - 401, 2), 299);
    EXPECT_EQ(IntDivide(7.5, 2.5), 4);  // 8 \ 2
    // The divisor 0.4 rounds to 0 before the division.
    EXPECT_THROW(IntDivide(1, 0.4), VbError);
}

TEST(VbNumber, Texts) {
    test::TestProgram program;
    // Texts hold at most 15 significant digits, which hides the binary tail of 0.1 + 0.2. 1e15
    // would need 16 digits and turns to the exponent form.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {1e15, "1E+15"},
        {123456789012345, "123456789012345"},
        {0.0001, "0.0001"},
        {0.000015, "1.5E-05"},
        {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
    // StrText keeps a place for the sign, so a positive number starts with a space.
    EXPECT_EQ(StrText(5), " 5");
    EXPECT_EQ(StrText(-5), "-5");
    EXPECT_EQ(SingleText(0.1f), "0.1");
    EXPECT_EQ(Variant(true).ToText(), "True");
    EXPECT_EQ(Variant(2.5).ToText(), "2.5");
    EXPECT_EQ(Variant::Null().Length(), 0u);
    // Three bytes but two characters, since the accented letter takes two bytes in UTF-8.
    EXPECT_EQ(Variant("h\xC3\xA9").Length(), 2u);
}

}  // namespace
}  // namespace terva

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/kernel/errors.h"
#include "base/text/text_helpers.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ErrorOf;

TEST(TamsorText, CodedOptionStrings) {
    std::string text = "GHI";
    EXPECT_EQ(GetCodedNumber(text, 2), 1);
    EXPECT_EQ(text, "GHI");
    EXPECT_EQ(GetCodedNumber(text, 5), 0);
    EXPECT_EQ(text, "GHI" + std::string(12, 'G'));
    EXPECT_EQ(GetCodedNumber(text, 0), 0);
    EXPECT_EQ(GetCodedNumber(text, -3), 0);
    EXPECT_EQ(text.size(), 15u);

    text = "GGG";
    SetCodedNumber(text, 2, 3);
    EXPECT_EQ(text, "GJG");
    SetCodedNumber(text, 0, 3);
    EXPECT_EQ(text, "GJG");
    SetCodedNumber(text, 1, -2);  // below "G": a negative number
    EXPECT_EQ(GetCodedNumber(text, 1), -2);
    SetCodedNumber(text, 3, 184);
    EXPECT_EQ(GetCodedNumber(text, 3), 184);
    SetCodedNumber(text, 3, -71);
    EXPECT_EQ(GetCodedNumber(text, 3), -71);

    EXPECT_EQ(ErrorOf([&] { SetCodedNumber(text, 1, 185); }), 5);
    EXPECT_EQ(ErrorOf([&] { SetCodedNumber(text, 1, -72); }), 5);
    EXPECT_EQ(ErrorOf([&] { GetCodedNumber(text, 40000); }), 6);

    std::string shortText = "H";
    ExtendCodeString(shortText, 3);
    EXPECT_EQ(shortText, "H" + std::string(12, 'G'));
    ExtendCodeString(shortText, 13);  // long enough already
    EXPECT_EQ(shortText.size(), 13u);
}

TEST(TamsorText, WidthsAndSmallTexts) {
    EXPECT_EQ(PadRight("abc", 5, "-"), "abc--");
    EXPECT_EQ(PadRight("abcdef", 3, "-"), "abc");
    EXPECT_EQ(PadRight("", 2, "xy"), "xx");
    EXPECT_EQ(PadRight("\xC3\xA9t\xC3\xA9", 2, "."), "\xC3\xA9t");  // characters, not bytes
    EXPECT_EQ(PadRight("a", 3, "\xC2\xB7"), "a\xC2\xB7\xC2\xB7");
    EXPECT_EQ(ErrorOf([] { PadRight("a", 3, ""); }), 5);
    EXPECT_EQ(ErrorOf([] { PadRight("a", -1, "-"); }), 5);
    EXPECT_EQ(ErrorOf([] { PadRight("a", 1 << 30, "-"); }), 6);

    std::string text = "abcdef";
    PadRightInPlace(text, 3, "-");
    EXPECT_EQ(text, "abcdef");
    PadRightInPlace(text, 3, "");  // nothing to pad, so the empty fill is never used
    text = "ab";
    PadRightInPlace(text, 4, "*+");
    EXPECT_EQ(text, "ab**");
    EXPECT_EQ(ErrorOf([&] { PadRightInPlace(text, 9, ""); }), 5);

    EXPECT_EQ(Quote("a\"b"), "\"a\"b\"");
    EXPECT_EQ(PasswordMaskChar(true), "");
    EXPECT_EQ(PasswordMaskChar(false), "*");

    struct Case {
        double value;
        const char* text;
    } numbers[] = {
        {0.5, "+.5"}, {-0.5, "-.5"}, {0, "+0"}, {-0.0, "+0"}, {12.25, "+12.25"}, {-3, "-3"}, {1e-5, "+1E-05"},
    };
    for (const auto& c : numbers) EXPECT_EQ(SignedNumberText(c.value), c.text) << c.value;
}

TEST(TamsorText, DelimitedLists) {
    test::TestProgram program;
    struct Add {
        const char* list;
        const char* item;
        bool all;
        const char* delimiter;
        const char* result;
    } adds[] = {
        {"a~b", " B ~c", false, "~", "a~b~c"}, {"", " a~a ", false, "~", "a~a"},
        {"a", "a", true, "~", "a~a"},          {"a", " x ", true, "~", "a~ x "},
        {"a", "b~~b", false, "~", "a~b~"},  // the empty part once
        {"a~", "~", false, "~", "a~"},      // the list holds an empty item already
        {"x,y", "Y,z", false, ",", "x,y,z"},   {"aSEPb", "cSepA", false, "sep", "aSEPbsepc"},
    };
    for (const auto& c : adds) EXPECT_EQ(AddToDelimitedList(c.list, c.item, c.all, c.delimiter), c.result) << c.item;

    EXPECT_EQ(ListItemPosition("x~ Y ~z", "y", "~"), 2);
    EXPECT_EQ(ListItemPosition("x~ Y ~z", " y", "~"), 0);  // the item is not trimmed
    EXPECT_EQ(ListItemPosition("", "", "~"), 0);
    EXPECT_EQ(ListItemPosition("a~~b", "", "~"), 2);

    EXPECT_EQ(ListCount("a~~b", "~"), 3);
    EXPECT_EQ(ListCount("", "~"), 0);
    EXPECT_EQ(ListCount("a~", "~"), 2);
    EXPECT_EQ(ListCount("aXbxc", "x"), 3);
    EXPECT_EQ(ListCount("abc", ""), 1);
    EXPECT_TRUE(program.Messages().shown.empty());

    // More items than a 16-bit count holds is reported and gives 0.
    EXPECT_EQ(ListCount(std::string(40000, '~'), "~"), 0);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("\r\nListCount():~~~"), std::string::npos);
}

TEST(TamsorText, CharacterTests) {
    test::TestProgram program;
    EXPECT_EQ(CountCharacter("a,b,,c", ","), 3);
    EXPECT_EQ(CountCharacter("aAa", "A"), 1);
    EXPECT_EQ(CountCharacter("abc", ""), 0);
    EXPECT_EQ(CountCharacter("abab", "ab"), 0);

    std::string found = "none";
    EXPECT_EQ(InStrAny("x-y+z", "+-", found), 4);  // the set's order wins over the text's
    EXPECT_EQ(found, "+");
    EXPECT_EQ(InStrAny("abC", "c", found), 3);
    EXPECT_EQ(found, "c");
    found = "kept";
    EXPECT_EQ(InStrAny("abc", "xyz", found), 0);
    EXPECT_EQ(found, "kept");

    EXPECT_EQ(InStrRevText("a\\B\\c", "b"), 3);
    EXPECT_EQ(InStrRevText("abcABC", "bc"), 5);
    EXPECT_EQ(InStrRevText("abc", "x"), 0);
    EXPECT_EQ(InStrRevText("", "x"), 0);

    struct Contains {
        const char* text;
        const char* list;
        int result;
    } contains[] = {
        {"a+b", ",~@~=~+", 1}, {"", ",~@", 0},           {"ab", "", 0},
        {"ab", "x~y", 0},      {"SUM(a)", "sum~max", 1}, {"ab", "x~~y", 1},  // an empty part occurs in every text
    };
    for (const auto& c : contains) EXPECT_EQ(ContainsCharacter(c.text, c.list, "~"), c.result) << c.text;

    EXPECT_TRUE(ContainsColon("a:b"));
    EXPECT_FALSE(ContainsColon(""));
    EXPECT_TRUE(StartsWithDigit("9a"));
    EXPECT_FALSE(StartsWithDigit(""));
    EXPECT_FALSE(StartsWithDigit("a9"));
    struct Starts {
        const char* text;
        bool result;
    } starts[] = {
        {"#1", false}, {"@x", false}, {"9a", false}, {"a9", true}, {"", false}, {" 9", true},
    };
    for (const auto& c : starts) EXPECT_EQ(StartsWithNonNumeric(c.text), c.result) << c.text;
}

TEST(TamsorText, FormulasAndPlainNumbers) {
    test::TestProgram program;
    struct Case {
        Variant value;
        bool formula;
    } formulas[] = {
        {Variant("-5"), false},
        {Variant("-12.5"), true},
        {Variant("a*b"), true},
        {Variant("abc"), false},
        {Variant::Null(), false},
        {Variant(), false},
        {Variant(""), false},
        {Variant(-12.5), true},
        {Variant("(1)"), true},
        // Characters count, not bytes: "é+" is two.
        {Variant("\xC3\xA9+"), false},
        {Variant("\xC3\xA9+1"), true},
    };
    for (const auto& c : formulas) {
        EXPECT_EQ(LooksLikeFormula(c.value), c.formula) << c.value.ToText();
        if (c.value.IsText()) {
            EXPECT_EQ(TextLooksLikeFormula(c.value.TextValue()), c.formula) << c.value.ToText();
        }
    }

    EXPECT_FALSE(IsPlainNumber("-12.5"));
    EXPECT_TRUE(IsPlainNumber("-5"));
    EXPECT_TRUE(IsPlainNumber("12.5"));
    EXPECT_FALSE(IsPlainNumber("abc"));
    EXPECT_FALSE(IsPlainNumber(""));
}

TEST(TamsorText, IsDateTextNeedsALeadingNumberAndNoPoint) {
    test::TestProgram program;
    EXPECT_FALSE(IsDateText("3.4.2010"));
    EXPECT_FALSE(IsDateText("0/4/2010"));
    EXPECT_FALSE(IsDateText("Mar 3, 2010"));  // leading number 0
    EXPECT_FALSE(IsDateText(""));
    EXPECT_FALSE(IsDateText("1e999"));  // a leading number too large is no failure
    EXPECT_FALSE(IsDateText("12kg"));
    EXPECT_TRUE(IsDateText("3/4/2010"));
    EXPECT_TRUE(IsDateText("10:30"));
    EXPECT_TRUE(IsDateText("3 Mar 2024"));
}

TEST(TamsorText, LengthsAndEmptiness) {
    test::TestProgram program;
    struct Case {
        Variant value;
        bool empty;
        long length;
        std::string text;
    } cases[] = {
        {Variant::Null(), true, 0, ""},
        {Variant(), true, 0, ""},
        {Variant(""), true, 0, ""},
        {Variant(0), false, 1, "0"},
        {Variant("ab"), false, 2, "ab"},
        {Variant(true), false, 4, "True"},
        {Variant("\xC3\xA9"), false, 1, "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNullOrEmpty(c.value), c.empty) << c.text;
        EXPECT_EQ(ValueLength(c.value), c.length) << c.text;
        EXPECT_EQ(TextOrEmpty(c.value), c.text);
    }
    EXPECT_TRUE(NullIfEmpty(Variant("")).IsNull());
    EXPECT_TRUE(NullIfEmpty(Variant()).IsNull());
    EXPECT_TRUE(NullIfEmpty(Variant::Null()).IsNull());
    EXPECT_EQ(NullIfEmpty(Variant(0)), Variant(0));
    EXPECT_EQ(NullIfEmpty(Variant(" ")), Variant(" "));

    Variant a("x"), b(2.5);
    SwapValues(a, b);
    EXPECT_EQ(a, Variant(2.5));
    EXPECT_EQ(b, Variant("x"));

    EXPECT_EQ(TextByteLength(""), 0);
    EXPECT_EQ(TextByteLength("abc"), 3);
    EXPECT_EQ(TextByteLength("\xC3\xA9t\xC3\xA9"), 3);
    EXPECT_EQ(TextByteLength("\xE6\xB0\xB4\xE5\x88\x86"), 4);  // two wide East Asian characters
    EXPECT_EQ(ErrorOf([] { TextByteLength(std::string(40000, 'a')); }), 6);
}

TEST(TamsorText, Escapes) {
    EXPECT_EQ(URLEncode("a b&c+d,e%"), "a%20b%26c%2Bd%2Ce%");
    EXPECT_EQ(URLEncode(""), "");
    EXPECT_EQ(XMLEscape("a<b & 'c'"), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(XMLEscape("\"x\">\ty\r\n"), "&quot;x&quot;&gt; y\r\n");
    EXPECT_EQ(XMLEscape("&amp;"), "&amp;amp;");
    EXPECT_EQ(XMLEscape(std::string("a\x01"
                                    "b\x1F"
                                    "\x7F\0"
                                    "c",
                                    7)),
              std::string("a b \x7F c"));
}

TEST(TamsorText, Bits) {
    EXPECT_TRUE(TestBit(5, 2));
    EXPECT_FALSE(TestBit(5, 1));
    EXPECT_TRUE(TestBit(-1, 30));  // widened with its sign
    EXPECT_FALSE(TestBit(0x7FFF, 15));
    EXPECT_EQ(ErrorOf([] { TestBit(1, 31); }), 6);
    EXPECT_EQ(ErrorOf([] { TestBit(1, -1); }), 5);

    EXPECT_TRUE(BitsSet(6, 2));
    EXPECT_FALSE(BitsSet(6, 1));

    EXPECT_TRUE(BitIsSet(5, 3));
    EXPECT_FALSE(BitIsSet(5, 2));
    EXPECT_FALSE(BitIsSet(-2147483647 - 1, 31));
    EXPECT_TRUE(BitIsSet(0x40000000, 31));
    EXPECT_EQ(ErrorOf([] { BitIsSet(1, 0); }), 5);
    EXPECT_EQ(ErrorOf([] { BitIsSet(1, 32); }), 6);

    std::int32_t value = 5;
    AddBit(value, 1);
    EXPECT_EQ(value, 6);  // no test: the carry runs on
    AddBit(value, 4);
    EXPECT_EQ(value, 14);
    value = INT32_MAX;
    EXPECT_EQ(ErrorOf([&] { AddBit(value, 1); }), 6);
    EXPECT_EQ(value, INT32_MAX);
    EXPECT_EQ(ErrorOf([&] { AddBit(value, 0); }), 5);
    EXPECT_EQ(ErrorOf([&] { AddBit(value, 99); }), 6);
}

TEST(TamsorText, FileCheck) {
    test::TestProgram program;
    const std::string home = program.Home();
    program.WriteFile("data/site.txt", "x");
    program.WriteFile("data/.hidden", "x");
    program.WriteFile("only_folders/sub/keep.txt", "x");
    struct Case {
        std::string path;
        int result;
    } cases[] = {
        {"", 3},
        {home + "data/site.txt", 0},
        {home + "data\\site.txt", 0},
        {home + "data", 2},
        {home + "data/", 2},
        {home + "data/missing.txt", 1},
        {home + "missing/site.txt", 1},
        {home + "data/site.txt/x", 1},
        {home + "data/*.txt", 0},
        {home + "data/SITE.*", 0},
        {home + "data/s?te.txt", 0},
        {home + "data/s?.txt", 1},
        {home + "data/*.lkp", 1},
        {home + "data/.hidden", 1},
        {home + "data/*hidden", 1},
        {home + "only_folders/*", 2},
        {home + "only_folders/*.*", 2},
        {home + "nowhere/*.txt", 1},
        {std::string(5000, 'x'), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(FileCheck(c.path), c.result) << c.path;
}

}  // namespace
}  // namespace terva

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/text/case_text.h"

namespace terva {
namespace {

// "é" in UTF-8 and a Latin-1 byte: neither may change or match another case.
const std::string kAcute = "\xC3\xA9";
const std::string kLatin1E = "\xE9";

TEST(CaseText, FoldsOnlyAsciiLetters) {
    struct Case {
        std::string text, upper, lower;
    };
    const Case cases[] = {
        {"", "", ""},
        {"Vq Local.mdb", "VQ LOCAL.MDB", "vq local.mdb"},
        {"@[`{~_09", "@[`{~_09", "@[`{~_09"},  // the neighbours of the letters
        {"caf" + kAcute, "CAF" + kAcute, "caf" + kAcute},
        {kLatin1E + "x", kLatin1E + "X", kLatin1E + "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperAscii(c.text), c.upper) << c.text;
        EXPECT_EQ(LowerAscii(c.text), c.lower) << c.text;
        std::string inPlace = c.text;
        UpperAsciiInPlace(inPlace);
        EXPECT_EQ(inPlace, c.upper);
        LowerAsciiInPlace(inPlace);
        EXPECT_EQ(inPlace, c.lower);
    }
    EXPECT_EQ(UpperAscii('q'), 'Q');
    EXPECT_EQ(LowerAscii('Q'), 'q');
    EXPECT_EQ(UpperAscii('\xE9'), '\xE9');
}

TEST(CaseText, ComparesWithoutCase) {
    struct Case {
        std::string_view a, b;
        int order;  // sign of the comparison
    };
    const Case cases[] = {
        {"", "", 0},
        {"GENERAL", "general", 0},
        {"Abc", "abd", -1},
        {"abc", "AB", 1},             // a longer text after its own start
        {"a_", "AZ", -1},             // folded to small letters: "_" before "z"
        {"Z", "[", 1},                // and "z" after "["
        {"x", "\xC3\xA9", -1},        // UTF-8 after ASCII
        {"\xC3\xA9", "\xC3\x89", 1},  // "é" and "É" stay different
    };
    for (const auto& c : cases) {
        const int got = CompareNoCase(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(EqualNoCase(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
    }
}

TEST(CaseText, FindsAndStartsWithoutCase) {
    EXPECT_TRUE(StartsWithNoCase("CalibrationsFile", "calib"));
    EXPECT_TRUE(StartsWithNoCase("abc", ""));
    EXPECT_FALSE(StartsWithNoCase("ab", "abc"));
    EXPECT_EQ(FindNoCase("one Two two", "TWO"), 4u);
    EXPECT_EQ(FindNoCase("one Two two", "TWO", 5), 8u);
    EXPECT_EQ(FindNoCase("abc", "", 3), 3u);
    EXPECT_EQ(FindNoCase("abc", "", 4), std::string_view::npos);
    EXPECT_EQ(FindNoCase("ab", "abc"), std::string_view::npos);
    EXPECT_EQ(FindNoCase("abc", "x"), std::string_view::npos);
    // A first letter that matches where the rest does not, and at the very end.
    EXPECT_EQ(FindNoCase("cacAL", "cal"), 2u);
    EXPECT_EQ(FindNoCase("model ID", "d"), 2u);
    EXPECT_EQ(FindNoCase("xid", "ID"), 1u);
    EXPECT_EQ(FindNoCase("xi", "ID"), std::string_view::npos);
    // Both cases of the first letter, each failing before the match.
    EXPECT_EQ(FindNoCase("Cx cX cAl", "CAL"), 6u);
    EXPECT_EQ(FindNoCase("cAx Cal", "cal"), 4u);
    EXPECT_EQ(FindNoCase("CAL cal", "cal"), 0u);
    EXPECT_EQ(FindNoCase("cal CAL", "CAL"), 0u);
    EXPECT_EQ(FindNoCase("calcal", "CAL", 1), 3u);
    EXPECT_EQ(FindNoCase("cal", "cal", 1), std::string_view::npos);
    EXPECT_EQ(FindNoCase("abc", "c", 7), std::string_view::npos);
    // A first character that is no letter has one case.
    EXPECT_EQ(FindNoCase("a~b ~B", "~b", 2), 4u);
}

}  // namespace
}  // namespace terva

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/text/trim_text.h"

namespace terva {
namespace {

TEST(TrimText, StripsOnlyTheNamedBlanksAtTheEnds) {
    struct Case {
        std::string_view text, set, both, left, right;
    };
    const Case cases[] = {
        {"", blanks::kSpace, "", "", ""},
        {"   ", blanks::kSpace, "", "", ""},
        {"  a b  ", blanks::kSpace, "a b", "a b  ", "  a b"},
        // A tab is no blank to Basic's Trim, nor a line end to a tab's set.
        {"\t a \t", blanks::kSpace, "\t a \t", "\t a \t", "\t a \t"},
        {"\t a \t", blanks::kSpaceTab, "a", "a \t", "\t a"},
        {" a\r\n", blanks::kSpaceTab, "a\r\n", "a\r\n", " a\r\n"},
        {"\ta \r", blanks::kSpaceTabCr, "a", "a \r", "\ta"},
        {"\r\n\ta b\r\n", blanks::kSpaceTabLineEnds, "a b", "a b\r\n", "\r\n\ta b"},
        {"\v\f a\r\t", blanks::kWhiteInLine, "a", "a\r\t", "\v\f a"},
        {"\na\n", blanks::kWhiteInLine, "\na\n", "\na\n", "\na\n"},
        {"\n\v\f\r\t a \n\v\f\r\t", blanks::kWhite, "a", "a \n\v\f\r\t", "\n\v\f\r\t a"},
        // A no-break space and the bytes of UTF-8 are never blanks.
        {"\xC2\xA0x\xC2\xA0", blanks::kWhite, "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
        {" \xC3\xA9 ", blanks::kSpace, "\xC3\xA9", "\xC3\xA9 ", " \xC3\xA9"},
    };
    for (const auto& c : cases) {
        const std::string shown = "[" + std::string(c.text) + "]";
        EXPECT_EQ(Trim(c.text, c.set), c.both) << shown;
        EXPECT_EQ(TrimLeft(c.text, c.set), c.left) << shown;
        EXPECT_EQ(TrimRight(c.text, c.set), c.right) << shown;
        EXPECT_EQ(TrimView(c.text, c.set), c.both) << shown;
        EXPECT_EQ(TrimLeftView(c.text, c.set), c.left) << shown;
        EXPECT_EQ(TrimRightView(c.text, c.set), c.right) << shown;
    }
    EXPECT_EQ(Trim("  x  "), "x");  // the space alone unless told
    // A line end's carriage return goes at the end only.
    EXPECT_EQ(Trim("\r\t a \r\t", blanks::kSpaceTab, blanks::kSpaceTabCr), "\r\t a");
    EXPECT_EQ(Trim(" \r", blanks::kSpaceTab, blanks::kSpaceTabCr), "");
}

TEST(TrimText, ViewsStayInsideTheirText) {
    // Callers reckon positions from a view's start, even an empty one's.
    const std::string_view text = "  ab  ";
    EXPECT_EQ(TrimView(text).data(), text.data() + 2);
    EXPECT_EQ(TrimRightView(text).data(), text.data());
    const std::string_view blank = "   ";
    EXPECT_EQ(TrimLeftView(blank).data(), blank.data() + blank.size());
    EXPECT_EQ(TrimView(blank).data(), blank.data() + blank.size());
    EXPECT_EQ(TrimRightView(blank).data(), blank.data());
}

}  // namespace
}  // namespace terva

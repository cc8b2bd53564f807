#include <gtest/gtest.h>

#include <string_view>

#include "base/text/replace_text.h"

namespace terva {
namespace {

TEST(ReplaceText, ReplacesEveryOccurrenceOnce) {
    struct Case {
        std::string_view text, from, to, replaced;
    };
    const Case cases[] = {
        {"", "|", "\r\n", ""},
        {"a|b||c|", "|", "\r\n", "a\r\nb\r\n\r\nc\r\n"},
        {"line\r\nnext\r\n", "\r\n", "|", "line|next|"},
        {"\r\r\n", "\r\n", "|", "\r|"},  // a lone CR stays
        {"{TILDE}{APOS}", "{TILDE}", "~", "~{APOS}"},
        {"aaa", "aa", "b", "ba"},   // left to right, no overlaps
        {"xx", "x", "xx", "xxxx"},  // the replacement is not searched again
        {"a,b", ",", "", "ab"},     // replaced by nothing
        {"Eto: 5", ": ", "\n", "Eto\n5"},
        {"abc", "", "-", "abc"},  // nothing to look for
        {"abc", "abcd", "-", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.replaced) << "[" << c.text << "]";
}

}  // namespace
}  // namespace terva

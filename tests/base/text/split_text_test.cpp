#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/text/split_text.h"

namespace terva {
namespace {

TEST(SplitText, KeepsEveryPieceEmptyOnesToo) {
    struct Case {
        std::string_view text;
        char separator;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", ',', {""}},
        {"abc", ',', {"abc"}},
        {",", ',', {"", ""}},
        {"a,,b", ',', {"a", "", "b"}},
        {",a,", ',', {"", "a", ""}},
        {" a ~ b ", '~', {" a ", " b "}},         // nothing trimmed
        {"\"a,b\",c", ',', {"\"a", "b\"", "c"}},  // nor quoted
        {"1:2", ',', {"1:2"}},
        {std::string_view("a\0b", 3), '\0', {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split(c.text, c.separator), c.pieces) << "[" << c.text << "]";
        const std::vector<std::string_view> views = SplitView(c.text, c.separator);
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.pieces) << "[" << c.text << "]";
    }
}

// A record's "~" list: no item for an empty text, every other item as stored.
TEST(SplitText, ARecordListKeepsItsItemsAsStored) {
    const struct {
        std::string text;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"~", {"", ""}},
        {"a~", {"a", ""}},
        {"~a", {"", "a"}},
        {"a~~b", {"a", "", "b"}},
        {" a ~\"b\"~ ", {" a ", "\"b\"", " "}},
        {"f:Rain:2~::", {"f:Rain:2", "::"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitList(c.text), c.items) << "[" << c.text << "]";
}

TEST(SplitText, IntoReusesItsPiecesAndTakesLongerSeparators) {
    std::vector<std::string_view> pieces = {"left", "from", "before"};
    SplitInto("a;;b;;;c", ";;", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string_view>{"a", "b", ";c"}));
    SplitInto("", ";;", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string_view>{""}));
    // An empty separator cuts nowhere (and never loops).
    SplitInto("a,b", "", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string_view>{"a,b"}));
    const std::string_view text = "x|y";
    SplitInto(text, "|", pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].data(), text.data() + 2);  // views into the text itself
}

}  // namespace
}  // namespace terva

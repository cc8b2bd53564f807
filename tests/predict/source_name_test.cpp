#include "predict/source_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace terva::test {
namespace {

// Names compare by address: the same text from any buffer must be the one
// copy, and texts that differ anywhere, even past a short text's length,
// must not be.
TEST(SourceName, OneTextIsOneNameAndOtherTextsAreOthers) {
    const std::string longText = "A scheduling source with a long name{4}";
    std::string copy = longText;
    const SourceName a(longText);
    const SourceName b(copy);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.view().data(), b.view().data());
    copy.back() = '5';
    struct Case {
        const char* other;
    } const others[] = {{"A scheduling source with a long name{5}"}, {"A scheduling source with a long name"}, {"a"}};
    for (const Case& c : others) {
        SCOPED_TRACE(c.other);
        EXPECT_FALSE(a == SourceName(c.other));
        EXPECT_EQ(SourceName(c.other).view(), c.other);
    }
    // The name stays when the text it was made from changes.
    EXPECT_EQ(b.view(), longText);
    EXPECT_TRUE(b == std::string_view(longText));
}

TEST(SourceName, AnEmptyTextIsNoName) {
    SourceName named("EDWU{1}");
    EXPECT_FALSE(named.empty());
    named = std::string_view();
    EXPECT_TRUE(named.empty());
    EXPECT_TRUE(named == SourceName());
    EXPECT_EQ(named.str(), "");
    named = "Site formula";
    EXPECT_EQ(named.str(), "Site formula");
    named.clear();
    EXPECT_TRUE(named == std::string_view());
}

}  // namespace
}  // namespace terva::test

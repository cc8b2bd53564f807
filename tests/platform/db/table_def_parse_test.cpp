#include "platform/db/table_def.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_program.h"

namespace terva::db {
namespace {

// A control character in a name would make a column that never matches its
// definition: such a definition is refused as a whole.
TEST(TableDefParse, NamesWithControlCharactersAreRefused) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "SITE~INTEGER\r\nNA\0ME~TEXT~20\r\n"s,
        "SITE~INTEGER\r\nDELETE~OLD\tNAME\r\n"s,
        "SITE~INTEGER\r\nINDEX~BY\x01SITE~SITE\r\n"s,
        "SITE~INTEGER\r\nINDEX~BYSITE~SI\x7FTE\r\n"s,
    };
    for (const auto& text : cases) {
        EXPECT_NE(test::ErrorOf([&] { ParseTableDef(text); }), 0) << text;
    }
    const TableDef ok = ParseTableDef("SITE~INTEGER\r\nNAME~TEXT~20\r\nDELETE~OLD NAME\r\n");
    ASSERT_EQ(ok.fields.size(), 2u);
    EXPECT_EQ(ok.deletes.at(0), "OLD NAME");
}

}  // namespace
}  // namespace terva::db

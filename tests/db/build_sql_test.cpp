/*
 * Checks that the SQL put together by CBuildSQL and BuildSQLText comes out character for
 * character, line breaks included, and that the builder's text can be handed on to JetToSqlite.
 * Names plays the part of a database's table list during that translation, so no file is opened.
 * The builder gathers parts until ClearAll empties it.
 */
#include "db/build_sql.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/db/jet_sql.h"

namespace terva::db {
namespace {

// FARMS is a linked table, everything else a local one.
JetNameInfo Names(std::string_view name) {
    JetNameInfo info;
    if (JetNamesEqual(name, "FARMS")) {
        info.kind = JetNameInfo::Kind::Link;
        info.schema = "lnk1";
        info.source = "FARMS";
    } else {
        info.kind = JetNameInfo::Kind::Table;
        info.schema = "main";
        info.source = std::string(name);
    }
    return info;
}

TEST(BuildSql, BuilderOutputWithTwoJoinsTranslates) {
    CBuildSQL b;
    b.AddToSelect("SITES.*");
    b.AddToSelect("FARMS.FarmName");
    b.AddToFrom("", "SITES");
    b.AddToFrom("LEFT", "FARMS ON SITES.FARM = FARMS.ID");
    b.AddToFrom("LEFT", "CROPS ON SITES.CropNum = CROPS.CropID");
    b.AddToWhere("SITES.SITE > 1");
    // An empty condition adds nothing: the expected WHERE joins two terms, with no empty pair of
    // brackets between them.
    b.AddToWhere("");
    b.AddToWhere("SITES.SELECTED = True");
    b.AddToOrder("SITES.NAME");
    b.AddToOrder("SITES.SITE");
    EXPECT_EQ(b.JoinCount(), 2);
    EXPECT_EQ(b.SQL(),
              "SELECT SITES.*\r\n  ,FARMS.FarmName\r\n FROM ((SITES\r\n  LEFT JOIN FARMS ON SITES.FARM = FARMS.ID)\r\n"
              "  LEFT JOIN CROPS ON SITES.CropNum = CROPS.CropID)\r\n WHERE (SITES.SITE > 1) AND (SITES.SELECTED = "
              "True)\r\n ORDER BY  SITES.NAME, SITES.SITE");
    const auto t = JetToSqlite(b.SQL(), Names);
    EXPECT_FALSE(t.readOnly);
    ASSERT_EQ(t.tables.size(), 3u);
    // tables[1] is FARMS, the second table of the FROM, so it carries the schema that Names gives
    // a link.
    EXPECT_EQ(t.tables[1].schema, "lnk1");
    b.ClearAll();
    EXPECT_EQ(b.Where(), "");
    EXPECT_EQ(b.JoinCount(), 0);
}

TEST(BuildSql, BuildSQLText) {
    EXPECT_EQ(BuildSQLText("", "YEARS", "", "SeasonNumber"), "SELECT *\r\n FROM YEARS\r\n ORDER BY SeasonNumber");
    EXPECT_EQ(BuildSQLText("SITE,NAME", "SITES", "SITE=1", ""), "SELECT SITE,NAME\r\n FROM SITES\r\n WHERE \r\nSITE=1");
    // Without a table name there is no statement at all, whatever the other parts hold.
    EXPECT_EQ(BuildSQLText("*", "", "x", "y"), "");
}

}  // namespace
}  // namespace terva::db

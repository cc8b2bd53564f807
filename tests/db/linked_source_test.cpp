/*
 * Runs LinkedSource, which copies rows from tables of one database file into another, on two small
 * files. SetUp makes the target with an empty OUT table and the source with R1 and R2, then opens
 * the target; a test calls Use before it asks for Columns or Run. Results are looked for in the
 * returned value, in the boxes and trace lines kept by program, and in the rows that reached OUT.
 */
#include <gtest/gtest.h>

#include "db/table_procedures.h"
#include "db_fixture.h"

namespace terva {
namespace {

class LinkedSourceTest : public test::DbTest {
protected:
    void SetUp() override {
        target = Make("ALL.MDB", {"CREATE TABLE OUT (SITE INTEGER, V INTEGER)"});
        source = Make("S.MDB", {"CREATE TABLE R1 (V INTEGER)", "INSERT INTO R1 VALUES (1), (2)",
                                "CREATE TABLE R2 (V INTEGER, W TEXT)", "INSERT INTO R2 VALUES (3, 'x')"});
        ASSERT_TRUE(OpenDatabase(target, db));
    }
    std::string target, source;
    Database db;
};

TEST_F(LinkedSourceTest, EachTableIsCopiedThroughOneAttachAndNoLinkIsWritten) {
    LinkedSource linked;
    ASSERT_TRUE(linked.Use(db, source));
    std::vector<std::string> columns;
    ASSERT_TRUE(linked.Columns("r2", columns));
    EXPECT_EQ(columns, (std::vector<std::string>{"V", "W"}));
    for (const char* table : {"R1", "R2"}) {
        ASSERT_TRUE(linked.Use(db, source));
        // V <> 2 leaves out one row of R1, so OUT ends with (1, 1) from R1 and (2, 3) from R2: two
        // rows, and 3 for SITE=2.
        ASSERT_TRUE(linked.Run(std::string("INSERT INTO OUT (SITE, V) SELECT ") + (table[1] == '1' ? "1" : "2") +
                                   ", TEMP.V FROM TEMP WHERE (V <> 2)",
                               "TEMP", table));
    }
    EXPECT_EQ(DCount(target, "V", "OUT"), 2);
    EXPECT_EQ(DLookUp(target, "V", "OUT", "SITE=2").Number(), 3);
    EXPECT_TRUE(db->Links().empty());
    EXPECT_FALSE(TableExistInFile("TEMP", target));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(LinkedSourceTest, ATableNameFromDataIsOnlyEverAQuotedName) {
    LinkedSource linked;
    ASSERT_TRUE(linked.Use(db, source));
    std::vector<std::string> columns;
    // Pasted in bare, the first name would end the statement and drop OUT, and the second would
    // close its quotes early; as quoted names they are just tables that do not exist.
    for (const char* name : {"R1; DROP TABLE OUT", "R1\" WHERE 0; --", "NOPE"}) {
        // Emptied on each turn, so that Shown can match this name's box alone.
        program.Messages().shown.clear();
        EXPECT_FALSE(linked.Columns(name, columns)) << name;
        EXPECT_FALSE(linked.Run("INSERT INTO OUT (V) SELECT TEMP.V FROM TEMP", "TEMP", name)) << name;
        EXPECT_TRUE(Shown(name)) << name;
    }
    EXPECT_TRUE(TableExistInFile("OUT", target));
    EXPECT_EQ(DCount(target, "V", "OUT"), 0);
}

TEST_F(LinkedSourceTest, ManySitesWithoutTheirTableShowOneBoxAndTraceEach) {
    LinkedSource linked;
    ASSERT_TRUE(linked.Use(db, source));
    program.Messages().shown.clear();
    program.Trace().lines.clear();
    std::vector<std::string> columns;
    for (const char* name : {"R7", "R8", "R9"}) EXPECT_FALSE(linked.Columns(name, columns)) << name;
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    int traced = 0;
    for (const auto& line : program.Trace().lines) traced += line.find("Error=") != std::string::npos;
    EXPECT_EQ(traced, 3);
    // A table that is there still answers.
    EXPECT_TRUE(linked.Columns("R1", columns));
}

TEST_F(LinkedSourceTest, AMissingFileIsAnAttachProblemAndReleaseDetaches) {
    LinkedSource linked;
    EXPECT_FALSE(linked.Use(db, program.Home() + "GONE.MDB"));
    EXPECT_TRUE(Shown("GONE.MDB does not exist"));
    ASSERT_TRUE(linked.Use(db, source));
    linked.Release();
    EXPECT_FALSE(linked.Run("INSERT INTO OUT (V) SELECT TEMP.V FROM TEMP", "TEMP", "R1"));
    EXPECT_EQ(DCount(target, "V", "OUT"), 0);
    long count = -1;
    RecordsetPtr rs;
    ASSERT_TRUE(OpenRecordsetDB(db, "SELECT name FROM pragma_database_list WHERE name NOT IN ('main', 'temp')",
                                db::dbOpenSnapshot, count, rs));
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace terva

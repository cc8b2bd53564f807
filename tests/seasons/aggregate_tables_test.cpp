/*
 * Copies batches of sites out of season files into tables of the all-seasons file and counts what
 * arrived. The fixture builds two season files with known readings. Each export keeps one order:
 * create the batch, initialise the target table, copy at each item and move on, then end the batch
 * and clean up. Where a copy could have harmed a season file, its rows are counted again
 * afterwards. The last test runs the export in a child process and kills it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "seasons/seasons.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

using test::SeasonsTest;

// Season 5 holds sites 1 to 3 with two readings each, season 6 one site with one reading. Season 5
// is opened as the current one, so exporting choice 2, the current season, gives 3 * 2 = 6 rows.
class AggregateTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        s5 = SeasonFile("S5.MDB", {{1, "One", 8}, {2, "Two", 8}, {3, "Three", 9}});
        s6 = SeasonFile("S6.MDB", {{1, "Other", 8}});
        for (long site : {1, 2, 3}) Readings(s5, site, 2);
        Readings(s6, 1, 1);
        AddSeason(5, "Five", "S5.MDB");
        AddSeason(6, "Six", "S6.MDB");
        ASSERT_TRUE(Open(5));
    }

    // A readings table "R<site>" with rows of types 1, 2, 1, ...
    void Readings(const std::string& file, long site, int rows) {
        const std::string table = "R" + std::to_string(site);
        ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", file));
        Database db;
        ASSERT_TRUE(OpenDatabase(file, db));
        // Row i gets type 1 + i % 2, date 45000 + i and R1 = site * 10 + i: site 3 with two rows
        // holds (1, 45000, 30) and (2, 45001, 31). The recursion yields its seed row before it
        // tests the limit, so rows must be at least 1.
        db->Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                 std::to_string(rows) + ") INSERT INTO " + table +
                 " (TYPE, [DATE], R1, COMMENT3) SELECT 1 + i % 2, 45000 + i, " + std::to_string(site * 10) +
                 " + i, 'c' FROM n");
    }

    // Exports the readings of a batch; the count of rows copied.
    long ExportReadings(std::int16_t whichSeasons, const std::string& condition) {
        // Each failing step has its own negative result, so a refused copy, -3, cannot be taken
        // for an export that copied 0 rows.
        CSeasons& s = Seasons();
        if (!s.BigLoopCreate(whichSeasons, 0, 0, false)) return -1;
        if (!s.InitialiseBLAggregate(true)) return -2;
        // BigLoopCreate already stands on the first site, so the copy comes before the move; a
        // plain while loop would leave that site out.
        do {
            if (!s.BLCopyTable(condition)) return -3;
        } while (s.BigLoopMoveNext());
        s.BigLoopEnd();
        s.CleanupBLAggregate(true);
        return DCount(all, "SITEID", "READINGS");
    }

    std::string s5, s6;
};

TEST_F(AggregateTest, ReadingsOfEveryItemGoIntoOneTableTaggedBySeasonAndSite) {
    EXPECT_EQ(ExportReadings(2, ""), 6);
    for (long site : {1, 2, 3}) {
        EXPECT_EQ(DCount(all, "SITEID", "READINGS", "SITEID=" + std::to_string(site) + " AND SEASONID=5"), 2) << site;
    }
    EXPECT_EQ(DLookUp(all, "R1", "READINGS", "SITEID=3 AND TYPE=2").Number(), 31);
    EXPECT_EQ(DLookUp(all, "COMMENT3", "READINGS", "SITEID=2 AND TYPE=1").ToText(), "c");
    // A second export replaces the first.
    EXPECT_EQ(ExportReadings(0, "TYPE=2"), 3);
    EXPECT_EQ(DCount(all, "SITEID", "READINGS", "SEASONID=6"), 0);
    // A condition no row meets copies nothing and still succeeds.
    EXPECT_EQ(ExportReadings(0, "TYPE=99"), 0);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(AggregateTest, BoundValuesFilterTheReadingsAsValuesOnly) {
    CSeasons& s = Seasons();
    auto copy = [&](std::string_view condition, const std::vector<Variant>& values) {
        if (!s.BigLoopCreate(2, 0, 0, false) || !s.InitialiseBLAggregate(true)) return -1L;
        do {
            if (!s.BLCopyTable(condition, values)) return -2L;
        } while (s.BigLoopMoveNext());
        s.BigLoopEnd();
        s.CleanupBLAggregate(true);
        return DCount(all, "SITEID", "READINGS");
    };
    // Each site of season 5 has a type 1 on 45000 and a type 2 on 45001.
    EXPECT_EQ(copy("TYPE = ? AND [DATE] >= ?", {Variant(1), Variant(45000.0)}), 3);
    // The type 1 rows lie on 45000, below 45000.5, and the rows on 45001 are type 2, so none meets
    // both parts.
    EXPECT_EQ(copy("TYPE = ? AND [DATE] >= ?", {Variant(1), Variant(45000.5)}), 0);
    EXPECT_EQ(copy("[DATE] >= ? AND [DATE] <= ?", {Variant(45000.0), Variant(45001.0)}), 6);
    // A text value stays a value.
    EXPECT_EQ(copy("COMMENT3 = ?", {Variant("c' OR 'a' = 'a")}), 0);
    // All six comments are 'c'. Had the value above been pasted into the text, its OR would have
    // let these six rows through.
    EXPECT_EQ(copy("COMMENT3 = ?", {Variant("c")}), 6);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(AggregateTest, TheExportLinksNothingAndLeavesNoFileAttached) {
    Database db;
    ASSERT_TRUE(OpenDatabase(all, db));
    EXPECT_EQ(ExportReadings(2, ""), 6);
    EXPECT_EQ(db->FindLink("TEMP"), nullptr);
    long count = -1;
    RecordsetPtr rs;
    ASSERT_TRUE(OpenRecordsetDB(db, "SELECT name FROM pragma_database_list WHERE name LIKE 'src*'", db::dbOpenSnapshot,
                                count, rs));
    EXPECT_EQ(count, 0);
}

TEST_F(AggregateTest, AReadingsTableNameFromTheSitesRecordIsNeverRunAsSQL) {
    // FROM holds the name of the site's readings table. A table name goes into a statement as an
    // identifier and cannot be bound as a value.
    Run(s5, "UPDATE SITES SET [FROM] = 'R1; DROP TABLE SITES' WHERE SITE = 2");
    CloseAllDatabases();
    ASSERT_TRUE(Open(5));
    EXPECT_EQ(ExportReadings(2, ""), -3);
    EXPECT_TRUE(Shown("R1; DROP TABLE SITES"));
    EXPECT_EQ(DCount(s5, "SITE", "SITES"), 3);
    // Site 1 went in whole before site 2 failed.
    EXPECT_EQ(DCount(all, "SITEID", "READINGS"), 2);
}

TEST_F(AggregateTest, AConditionThatIsNoReadOnlyExpressionIsRefused) {
    EXPECT_EQ(ExportReadings(2, "TYPE=1; DROP TABLE SITES"), -3);
    EXPECT_TRUE(Shown("Condition refused"));
    EXPECT_EQ(DCount(s5, "SITE", "SITES"), 3);
    EXPECT_EQ(DCount(all, "SITEID", "READINGS"), 0);
}

TEST_F(AggregateTest, AConditionTheEngineRejectsIsToldOnceForTheWholeExport) {
    CSeasons& s = Seasons();
    ASSERT_TRUE(s.BigLoopCreate(2, 0, 0, false));
    ASSERT_TRUE(s.InitialiseBLAggregate(true));
    int copied = 0, items = 0;
    do {
        ++items;
        // Unlike ExportReadings, this loop goes on after a failed copy, so the bad condition meets
        // all three sites and would be told three times if each copy spoke for itself.
        copied += s.BLCopyTable("[COMENT3] <> 'x'") ? 1 : 0;
    } while (s.BigLoopMoveNext());
    s.BigLoopEnd();
    s.CleanupBLAggregate(true);
    EXPECT_EQ(items, 3);
    EXPECT_EQ(copied, 0);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& text = program.Messages().shown[0].text;
    EXPECT_NE(text.find("Condition refused: [COMENT3] <> 'x'"), std::string::npos) << text;
    EXPECT_NE(text.find("no such column: COMENT3"), std::string::npos) << text;
    EXPECT_EQ(DCount(all, "SITEID", "READINGS"), 0);
}

TEST_F(AggregateTest, TheSitesOfEachSeasonGoInOnceWithTheirSeasonInYear) {
    CSeasons& s = Seasons();
    Run(all, "CREATE TABLE SITES (OLD INTEGER)");
    ASSERT_TRUE(s.BigLoopCreate(0, 0, 0, false));
    ASSERT_TRUE(s.InitialiseBLAggregate(false));
    EXPECT_FALSE(TableExistInFile("SITES", all));
    do {
        ASSERT_TRUE(s.AddToSitesTable());
    } while (s.BigLoopMoveNext());
    s.BigLoopEnd();
    s.CleanupBLAggregate(false);
    // AddToSitesTable ran four times, three of them in season 5. Adding a season's whole list at
    // each call would give 3 * 3 + 1 = 10 rows instead of 3 + 1 = 4.
    EXPECT_EQ(DCount(all, "SITE", "SITES"), 4);
    EXPECT_EQ(DCount(all, "SITE", "SITES", "YEAR=5"), 3);
    EXPECT_EQ(DLookUp(all, "NAME", "SITES", "YEAR=6").ToText(), "Other");
    // The seasons' own tables are only read.
    EXPECT_EQ(DCount(s6, "SITE", "SITES", "YEAR=6"), 0);
    EXPECT_EQ(DCount(s5, "SITE", "SITES", "YEAR=5"), 0);
}

TEST_F(AggregateTest, AnExportNeverReplacesTablesASeasonKeepsInTheAllSeasonsFile) {
    // A season without a file name keeps its tables in the all-seasons file itself, where an
    // exported SITES would take the place of its own.
    Run(all, "UPDATE YEARS SET DATABASENAME = NULL WHERE ID = 6");
    Run(all, "CREATE TABLE SITES (SITE INTEGER, NAME TEXT)");
    Run(all, "INSERT INTO SITES (SITE, NAME) VALUES (1, 'kept')");
    for (bool readings : {true, false}) {
        program.Messages().shown.clear();
        EXPECT_FALSE(Seasons().InitialiseBLAggregate(readings));
        EXPECT_TRUE(Shown("Season Six keeps its sites in the all-seasons file"));
    }
    EXPECT_EQ(DLookUp(all, "NAME", "SITES", "SITE=1").ToText(), "kept");
}

TEST_F(AggregateTest, AKilledExportLeavesWholeSitesOnly) {
    for (long site : {1, 2, 3}) Readings(s5, site, 400);
    // SQLite connections must not be carried across a fork, so they are closed first and each
    // process opens its own.
    CloseAllDatabases();
    const pid_t child = fork();
    // Needed before the kill below: with a pid of -1 the signal would go to every process this
    // user may signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exports again and again until killed.
        for (;;) ExportReadings(2, "");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    CloseAllDatabases();
    // Killed between dropping and making the table: nothing half made.
    if (!TableExistInFile("READINGS", all)) return;
    // Each site has 2 rows from SetUp and 400 from here. A count between 0 and 402 would mean that
    // a site's rows do not go in as one unit.
    for (long site : {1, 2, 3}) {
        const long rows = DCount(all, "SITEID", "READINGS", "SITEID=" + std::to_string(site));
        EXPECT_TRUE(rows == 0 || rows == 402) << site << ": " << rows;
    }
    Database db;
    ASSERT_TRUE(OpenDatabase(all, db));
    long count = 0;
    RecordsetPtr rs;
    ASSERT_TRUE(OpenRecordsetDB(db, "SELECT * FROM READINGS", db::dbOpenSnapshot, count, rs));
}

}  // namespace
}  // namespace terva

/*
 * Drives the groups store against real database files and reads the stored rows back. The two
 * group tables live in a groups file and are linked into a season file, so that lists can join
 * groups with sites and seasons. A posting run first clears each kind of automatic group and then
 * adds its sites one at a time. Kinds are not group IDs: kind 0 fills group 0 "Latest", kind 1 a
 * group named after the posted file, kind 2 group 1 "To Do" and kind 3 group 2 "Today". IDs 0 to 2
 * are kept for the automatic groups.
 */
#include "editors/groups/frm_groups.h"

#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "db/table_procedures.h"
#include "editor_fixture.h"
#include "seasons/seasons.h"

namespace terva {
namespace {

class GroupsTest : public test::EditorTest {
protected:
    // The groups file from its definitions, linked into a season file with
    // seasons 5 "Winter" (12) and 6 "Autumn" (3) and sites 7 to 10 of
    // season 5; season 5 is current.
    void SetUp() override {
        EditorTest::SetUp();
        // The store finds its file through this setting, so it is saved before the tables are
        // made.
        SaveLocalSetting("General", "GroupsMDBFile", Variant("G.MDB"));
        // Level 4 makes the tables and fails when they are there already, as TableCheckByLevel
        // shows.
        ASSERT_TRUE(Groups().CheckTables(4, 0)) << Groups().LastError();
        season = Make("S.MDB", {"CREATE TABLE SITES (SITE INTEGER, YEAR INTEGER, NAME TEXT(20))",
                                "CREATE TABLE YEARS (ID INTEGER, Name TEXT(20), SeasonNumber INTEGER)",
                                "INSERT INTO SITES VALUES (7, 5, 'a'), (8, 5, 'b'), (9, 5, 'c'), (10, 5, 'd')",
                                "INSERT INTO YEARS VALUES (5, 'Winter', 12), (6, 'Autumn', 3)"});
        // The links need both ends: the group tables made above and the season file made just
        // before.
        ASSERT_TRUE(AttachTable("GROUPNAMES", "GROUPNAMES", season, groups));
        ASSERT_TRUE(AttachTable("GROUPITEMS", "GROUPITEMS", season, groups));
        SetSeasonFile(season);
        program.Season().rid = 5;
    }
    // A failed ASSERT leaves only this helper, so the test is marked as failed but its next lines
    // still run.
    void Run(const std::string& sql) { ASSERT_TRUE(DoActionQuery(sql, groups)) << sql; }
    // Each row comes back as its fields joined by colons: "0:5:7:1" is group 0, season 5, site 7,
    // place 1. Sorting by place within a season lets a test compare the posting order directly.
    std::vector<std::string> Items(const std::string& where = "") {
        return Rows(groups, "SELECT GID, GSEASONID, GSITEID, OutputOrder FROM GROUPITEMS " + where +
                                " ORDER BY GID, GSEASONID, OutputOrder, GSITEID");
    }
    const std::string groups = program.Home() + "G.MDB";
    std::string season;
};

TEST_F(GroupsTest, TableCheckByLevel) {
    // Level 1 looks at tables that exist and reports in a box; the level 4 call below wants to
    // make them and is refused.
    EXPECT_TRUE(Groups().CheckTables(1, 2));
    EXPECT_TRUE(Shown("GROUPS [" + groups + "] Ok"));
    EXPECT_FALSE(Groups().CheckTables(4, 0));
    EXPECT_EQ(Groups().LastError(), "GROUPNAMES exists");
    // A file in the program's folder is saved by its bare name, without the folder.
    Groups().SetDatabaseName(program.Home() + "NONE.MDB");
    EXPECT_EQ(GetLocalSetting("General", "GroupsMDBFile", Variant("")).ToText(), "NONE.MDB");
    // The first check's "Ok" is still recorded and would spoil the last expectation.
    program.Messages().shown.clear();
    EXPECT_FALSE(Groups().CheckTables(1, 2));
    EXPECT_EQ(Groups().LastError(), "Cannot find " + program.Home() + "NONE.MDB");
    EXPECT_FALSE(Shown("] Ok"));
}

// The check's box ends in the language file's word.
TEST_F(GroupsTest, TheCheckedBoxReadsTheLanguageFile) {
    // Text 170 of the language file takes the place of the built-in "Ok".
    program.WriteFile("ENG.LNG", "header~\r\n170~0~Bon\r\n");
    const test::SaysCase cases[] = {
        {"the window's check", [&] { Groups().CheckTables(1, 2); }, "GROUPS [" + groups + "] Bon"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

TEST_F(GroupsTest, ListsByGroupAndSeason) {
    Run("INSERT INTO GROUPNAMES (ID, GNAME) VALUES (4, 'Beans'), (5, 'Elsewhere'), (6, 'Empty')");
    // Covers the odd cases: group 4 is in two seasons, site 99 does not exist, site 7 belongs to
    // season 5 and not 6, and group 6 has no items at all.
    Run("INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID) VALUES (4, 5, 7), (4, 5, 8), (4, 6, 99), (5, 6, 7)");

    test::RecordingList plain(ListKind::ListBox);
    plain.Add("Beans", 4);
    // The old selection, group 4, is what the reload has to find again.
    plain.listIndex = 0;
    ASSERT_TRUE(Groups().LoadNames(plain, 0));
    // Only sites that exist in the heading's season are counted: under Autumn both groups show 0,
    // under Winter "Beans" has sites 7 and 8. "Empty" has no items and so no row.
    EXPECT_EQ(plain.Texts(), (std::vector<std::string>{"===Autumn [3]=============", "  Beans [0]", "  Elsewhere [0]",
                                                       "===Winter [12]=============", "  Beans [2]"}));
    // A heading carries its season's ID negated, here -6 for ID 6 and not the season number 3; a
    // group's row carries the group ID.
    EXPECT_EQ(plain.ItemData(0), -6);
    EXPECT_EQ(plain.ItemData(4), 4);
    // A group under several seasons ends up selected on its last row.
    EXPECT_EQ(plain.ListIndex(), 4);
    EXPECT_EQ(plain.toolTip, "Beans [2 sites] [GROUPS.ID=4]");

    // An owner-drawn list gets the bare texts. Colours, a line above and an indent do the work of
    // the "===" and the leading spaces.
    test::RecordingList drawn(ListKind::OwnerDrawnCombo);
    ASSERT_TRUE(Groups().LoadNames(drawn, 0));
    EXPECT_EQ(drawn.List(3), "Winter [12]");
    EXPECT_EQ(drawn.List(4), "Beans [2]");
    EXPECT_EQ(drawn.fore.at(3), 0xFE6A12);  // RGB(18, 106, 254)
    EXPECT_EQ(drawn.back.at(3), 0xFECF81);  // RGB(129, 207, 254)
    EXPECT_TRUE(drawn.overLine.at(3));
    EXPECT_EQ(drawn.indent.at(4), 4);
    EXPECT_EQ(drawn.indent.count(3), 0u);

    test::RecordingList current(ListKind::ComboBox);
    // Mode 2 lists the current season's groups alone and without a heading.
    ASSERT_TRUE(Groups().LoadNames(current, 2));
    EXPECT_EQ(current.Texts(), (std::vector<std::string>{"Beans [2]"}));

    // A query that cannot run leaves the list as it was.
    program.Season().rid = 5;
    // This file has neither seasons nor group tables, so the list's query fails.
    SetSeasonFile(Make("BARE.MDB", {"CREATE TABLE SITES (SITE INTEGER)"}));
    EXPECT_FALSE(Groups().LoadNames(current, 0));
    EXPECT_EQ(current.Texts(), (std::vector<std::string>{"Beans [2]"}));
}

TEST_F(GroupsTest, GroupNames) {
    Run("INSERT INTO GROUPNAMES (ID, GNAME) VALUES (4, 'Beans')");
    EXPECT_EQ(Groups().GroupName(4), "Beans");
    // An unknown ID gives a readable text and not an empty name.
    EXPECT_EQ(Groups().GroupName(77), "No group ID=77");
    // CheckGroupName adds a missing group but never renames one: ID 4 stays "Beans", though the
    // call succeeds.
    EXPECT_TRUE(Groups().CheckGroupName(groups, 4, "Other"));
    EXPECT_EQ(Groups().GroupName(4), "Beans");
    // Both kinds of quote must survive being written into SQL.
    EXPECT_TRUE(Groups().CheckGroupName(groups, 8, "O'Neil's \"best\""));
    EXPECT_EQ(Groups().GroupName(8), "O'Neil's \"best\"");
}

TEST_F(GroupsTest, PostingRunsKeepTheAutomaticGroups) {
    Run("INSERT INTO GROUPNAMES (ID, GNAME) VALUES (0, 'Latest'), (1, 'To Do'), (2, 'Today')");
    // An item of another season stays in "Latest".
    Run("INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (0, 6, 1, 1)");
    // The clock is fixed at noon, so adding 1 below is surely the next day.
    const double day = DateSerial(2024, 3, 5) + 0.5;
    program.SetNow(day);
    // As in a real run, all four kinds are cleared before the first site is added.
    auto post = [&](const std::string& file, std::initializer_list<long> sites) {
        for (int kind = 0; kind < 4; ++kind) Groups().ClearLatestGroup(file, kind);
        for (long site : sites) {
            for (int kind = 0; kind < 4; ++kind) Groups().AddToLatestGroup(5, site, kind);
        }
    };
    post("POST1", {7, 8, 9});
    // The file's group gets 3, the first ID above the automatic ones.
    EXPECT_EQ(Groups().PostGroupID(1), 3);
    for (int gid : {0, 1, 2, 3}) {
        EXPECT_EQ(Items("WHERE GID = " + std::to_string(gid) + " AND GSEASONID = 5"),
                  (std::vector<std::string>{std::to_string(gid) + ":5:7:1", std::to_string(gid) + ":5:8:2",
                                            std::to_string(gid) + ":5:9:3"}))
            << gid;
    }
    EXPECT_EQ(Groups().GroupName(2), "Tuesday, 5 Mar 2024");

    // The same day: "Today" and "To Do" go on, "Latest" starts again, and a
    // new group is made under the next free ID with its name as given.
    post("O'Neil's", {10});
    // Site 10 goes on at place 4 behind the three of the first run.
    EXPECT_EQ(Items("WHERE GID = 2"), (std::vector<std::string>{"2:5:7:1", "2:5:8:2", "2:5:9:3", "2:5:10:4"}));
    EXPECT_EQ(Items("WHERE GID = 1 AND GSITEID = 10"), (std::vector<std::string>{"1:5:10:4"}));
    // Clearing "Latest" empties season 5 only; the row of season 6 is still there.
    EXPECT_EQ(Items("WHERE GID = 0"), (std::vector<std::string>{"0:5:10:1", "0:6:1:1"}));
    EXPECT_EQ(Groups().GroupName(4), "O'Neil's");

    // The next day "Today" takes the date and starts at 1.
    program.SetNow(day + 1);
    Groups().ClearLatestGroup("", 3);
    Groups().AddToLatestGroup(5, 8, 3);
    EXPECT_EQ(Groups().GroupName(2), "Wednesday, 6 Mar 2024");
    // The four sites of the day before are gone, so site 8 gets place 1 and not 5.
    EXPECT_EQ(Items("WHERE GID = 2"), (std::vector<std::string>{"2:5:8:1"}));
}

// A site is one item of a kind's group in a season: read twice in one run,
// or posted again the same day, it keeps its first place and the order goes
// on without a gap. The same site in another season is an item of its own.
TEST_F(GroupsTest, ASiteIsOneItemOfEachAutomaticGroupInASeason) {
    program.SetNow(DateSerial(2024, 3, 5) + 0.5);
    auto post = [&](std::initializer_list<long> sites) {
        for (int kind = 0; kind < 4; ++kind) ASSERT_TRUE(Groups().ClearLatestGroup("POST", kind));
        for (long site : sites) {
            for (int kind = 0; kind < 4; ++kind) ASSERT_TRUE(Groups().AddToLatestGroup(5, site, kind));
        }
    };
    // The second 7 adds no row and uses up no place, so 8 is second in each group.
    post({7, 8, 7});
    const long fileGroup = Groups().PostGroupID(1);
    for (long gid : {0L, 1L, 2L, fileGroup}) {
        const std::string g = std::to_string(gid);
        EXPECT_EQ(Items("WHERE GID = " + g), (std::vector<std::string>{g + ":5:7:1", g + ":5:8:2"})) << gid;
    }

    // "Latest" starts again with 8 first. In the two groups that go on, 8 keeps place 2 and 9
    // takes place 3.
    post({8, 9});
    EXPECT_EQ(Items("WHERE GID = 0"), (std::vector<std::string>{"0:5:8:1", "0:5:9:2"}));
    for (long gid : {1L, 2L}) {
        const std::string g = std::to_string(gid);
        EXPECT_EQ(Items("WHERE GID = " + g), (std::vector<std::string>{g + ":5:7:1", g + ":5:8:2", g + ":5:9:3"}))
            << gid;
    }

    // Kind 2 writes to group 1, where site 7 of season 5 is already an item.
    ASSERT_TRUE(Groups().AddToLatestGroup(6, 7, 2));
    EXPECT_EQ(DCount(groups, "GID", "GROUPITEMS", "GID = 1 AND GSEASONID = 6 AND GSITEID = 7"), 1);
}

// The names table is empty here, yet the first file group gets 3 and not 0.
TEST_F(GroupsTest, ANewGroupNeverTakesAnAutomaticID) {
    Groups().ClearLatestGroup("FILE", 1);
    EXPECT_EQ(Groups().PostGroupID(1), 3);
    EXPECT_EQ(Rows(groups, "SELECT ID, GNAME FROM GROUPNAMES"), (std::vector<std::string>{"3:FILE"}));
}

TEST_F(GroupsTest, AnUnknownKindIsReportedAndWritesNothing) {
    Groups().ClearLatestGroup("FILE", 5);
    EXPECT_TRUE(Shown("FGroups:ClearLatestGroup"));
    // Clears the first report, so the next check sees only what AddToLatestGroup says.
    program.Messages().shown.clear();
    Groups().AddToLatestGroup(5, 7, 5);
    EXPECT_TRUE(Shown("FGroups:AddToLatestGroup"));
    // Kinds run from 0 to 3, so a number below the range has to be refused like one above it.
    Groups().AddToLatestGroup(5, 7, -1);
    EXPECT_EQ(DCount(groups, "ID", "GROUPNAMES"), 0);
    EXPECT_EQ(DCount(groups, "GID", "GROUPITEMS"), 0);
}

TEST_F(GroupsTest, RemoveFromToDoTakesOnlyThatSiteOfTheSeason) {
    // Only the second row is site 9 in group 1 and season 5; each of the others differs in site,
    // season or group.
    Run("INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES "
        "(1, 5, 8, 1), (1, 5, 9, 2), (1, 6, 9, 1), (0, 5, 9, 1), (3, 5, 9, 1)");
    SaveLocalSetting("PostReadings", "CreateGroup2", Variant("0"));
    EXPECT_FALSE(Groups().ToDoGroupEnabled());
    // With the "To Do" group switched off the call still reports success but removes nothing, so
    // all five rows remain.
    EXPECT_TRUE(Groups().RemoveFromToDoGroup(9));
    EXPECT_EQ(Items().size(), 5u);
    SaveLocalSetting("PostReadings", "CreateGroup2", Variant("1"));
    EXPECT_TRUE(Groups().RemoveFromToDoGroup(9));
    EXPECT_EQ(Items(), (std::vector<std::string>{"0:5:9:1", "1:5:8:1", "1:6:9:1", "3:5:9:1"}));
    // A group's items of one season go; its other seasons stay.
    EXPECT_TRUE(Groups().DeleteGroupItems(season, 5, 1));
    EXPECT_EQ(Items(), (std::vector<std::string>{"0:5:9:1", "1:6:9:1", "3:5:9:1"}));
}

}  // namespace
}  // namespace terva

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/settings/settings.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

using test::SeasonsTest;

std::string Setting(const char* key) { return GetLocalSetting("Sites", key, Variant("missing")).ToText(); }

class FilterTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        AddSeason(1, "One", "S1.MDB");
        AddSeason(2, "Two", "S2.MDB");
        // By name: Apple, Berry, Cherry.
        s1 = SeasonFile("S1.MDB", {{3, "Cherry", 8, "", 1, true}, {4, "Apple", 9, "", 2}, {6, "Berry", 8, "", 2}});
        SeasonFile("S2.MDB", {{3, "Cherry", 8}});
        groups = program.Home() + "VQLOCAL.MDB";
        Run(groups, "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (6, 'Wet'), (1, 'To do')");
        Run(groups, "INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (6, 1, 6, 1), (6, 1, 4, 2)");
        Run(program.Home() + "CROPS.MDB", "INSERT INTO CROPS (CropID, CropName) VALUES (2, 'Apples')");
        SaveLocalSetting("Sites", "Sort", Variant("Sites.Name"));
    }
    std::string s1, groups;
};

TEST_F(FilterTest, ASavedNamedGroupStartsAsAllSites) {
    struct Case {
        std::string which, id;
        int kind;
        long whereID;
        std::string savedWhich, savedID;
    };
    const Case cases[] = {
        {"3", "6", 0, 0, "0", "0"},  // a named group is dropped at the start of a run
        {"3", "1", 3, 1, "3", "1"},  // the to-do group stays
        {"4", "40000", 4, 40000, "4", "40000"},
        {"x", "6", 0, 0, "x", "6"},  // reported; all sites
    };
    for (const auto& c : cases) {
        SaveLocalSetting("Sites", "WhichSites", Variant(c.which));
        SaveLocalSetting("Sites", "WhereID", Variant(c.id));
        program.Messages().shown.clear();
        CSeasons fresh;
        EXPECT_EQ(fresh.WhichSites(), c.kind) << c.which;
        EXPECT_EQ(fresh.WhereID(), c.whereID) << c.which;
        EXPECT_EQ(Setting("WhichSites"), c.savedWhich);
        EXPECT_EQ(Setting("WhereID"), c.savedID);
        EXPECT_EQ(program.Messages().shown.size(), c.which == "x" ? 1u : 0u);
    }
}

TEST_F(FilterTest, CriteriaAndTheirTexts) {
    ASSERT_TRUE(Open(1));
    struct Case {
        std::int16_t kind;
        long id;
        std::string where, text;
    };
    const Case cases[] = {
        {0, 17, "", ":All"},
        {1, 1, " SELECTED = True", ":Selected sites"},
        {3, 6, " GROUPITEMS.GID=6", ":Wet"},
        {3, 0, " GROUPITEMS.GID=0", ":No group ID=0"},  // group 0 is the latest-readings group
        {4, 9, " SITES.FARM=9", ":Vale"},
        {4, 0, "", ":All"},  // a farm without an ID is all sites
        {5, 2, " SITES.CROPNUM=2", ":Apples"},
        {2, 4, "", "?"},
        {4, 40000, " SITES.FARM=40000", ":"},
    };
    for (const auto& c : cases) {
        Seasons().LetWhereID(c.kind, c.id);
        EXPECT_EQ(Seasons().Criteria(), c.where) << c.kind << "/" << c.id;
        EXPECT_EQ(Seasons().WhichSitesText(), c.text) << c.kind << "/" << c.id;
        EXPECT_EQ(Setting("WhereID"), std::to_string(c.id));
    }
}

TEST_F(FilterTest, SortUsedFollowsTheFilterKind) {
    ASSERT_TRUE(Open(1));
    SaveLocalSetting("GENERAL", "GroupFilterWhichOrder", Variant("0"));
    Seasons().SetSitesSort("GROUPITEMS.OutputOrder");
    Seasons().LetWhereID(4, 9);
    EXPECT_EQ(Seasons().SortUsed(), SystemOptions().FarmsSitesOrder());
    Seasons().SetSitesSort("groupitems.outputorder DESC");
    EXPECT_EQ(Seasons().SortUsed(), SystemOptions().FarmsSitesOrder());
    Seasons().LetWhereID(3, 6);
    EXPECT_EQ(Seasons().SortUsed(), SystemOptions().GroupItemsOrder() + ", SITES.SITE");
    SaveLocalSetting("GENERAL", "GroupFilterWhichOrder", Variant("1"));
    EXPECT_EQ(Seasons().SortUsed(), "groupitems.outputorder DESC");
}

TEST_F(FilterTest, SelectRidKeepsTheCurrentSiteInsideTheFilter) {
    ASSERT_TRUE(Open(1));
    // Opening puts the current site on the first site in sort order.
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 4);
    ASSERT_TRUE(Seasons().Sites().FindRID(3, false));
    Seasons().LetWhereID(5, 2);  // site 3 has crop 1: outside
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 4);
    EXPECT_EQ(Seasons().SiteCount(), 2);
    ASSERT_TRUE(Seasons().Sites().FindRID(6, false));
    EXPECT_FALSE(Seasons().SelectRID("test"));
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 6);
    EXPECT_EQ(Seasons().Sites().RName(), "Berry");

    // A group lists its own members in its own order.
    Seasons().LetWhereID(3, 6);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 6);
    ASSERT_TRUE(Seasons().Sites().FindRID(3, false));
    EXPECT_TRUE(Seasons().SelectRID("test"));
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 6);

    // An empty set moves nothing.
    Seasons().LetWhereID(4, 77);
    EXPECT_FALSE(Seasons().SelectRID("test"));
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 6);
}

// A season opened again comes back on the site it was last on, kept in its
// record, while the filter still shows that site; else on the first.
TEST_F(FilterTest, OpeningASeasonTakesItsStoredSiteBeforeTheFirst) {
    struct Case {
        const char* stored;
        std::int16_t kind;
        long id;
        long current;
    };
    const Case cases[] = {
        {"6", 0, 0, 6},
        {"3", 4, 9, 4},   // Cherry is not a site of farm 9: the first, Apple
        {"99", 0, 0, 4},  // no such site
        {"", 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Run(all, std::string("UPDATE YEARS SET CurrentSite = ") + (*c.stored ? c.stored : "NULL") + " WHERE ID = 1");
        // A register of a new start: no site is current yet.
        Program().Release<CSeasons>();
        Seasons().LetWhereID(c.kind, c.id);
        ASSERT_TRUE(Open(1));
        EXPECT_EQ(Seasons().Sites().CurrentRID(), c.current);
        EXPECT_TRUE(program.Messages().shown.empty());
    }
}

TEST_F(FilterTest, SelectRidSeesEveryChangeToTheFileSinceItsLastRead) {
    ASSERT_TRUE(Open(1));
    Seasons().LetWhereID(4, 8);  // Cherry and Berry
    ASSERT_EQ(Seasons().SiteCount(), 2);
    // Written through the program's own connection, then by another program.
    const auto throughOwn = [&](const std::string& sql) { Run(s1, sql); };
    const auto throughAnother = [&](const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(s1.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    for (const auto& write : {std::function<void(const std::string&)>(throughOwn), std::function(throughAnother)}) {
        const long before = Seasons().SiteCount();
        write("INSERT INTO SITES (SITE, NAME, FARM) VALUES (" + std::to_string(10 + before) + ", 'New', 8)");
        Seasons().SelectRID("test");
        EXPECT_EQ(Seasons().SiteCount(), before + 1);
    }
    // The current site gone from the filter moves the current site.
    ASSERT_TRUE(Seasons().Sites().FindRID(6, false));
    EXPECT_FALSE(Seasons().SelectRID("test"));
    throughAnother("UPDATE SITES SET FARM = 9 WHERE SITE = 6");
    EXPECT_TRUE(Seasons().SelectRID("test"));
    EXPECT_NE(Seasons().Sites().CurrentRID(), 6);
    EXPECT_EQ(Seasons().SiteCount(), 3);
}

TEST_F(FilterTest, ANamedGroupFilterEndsWithTheSeason) {
    ASSERT_TRUE(Open(1));
    Seasons().LetWhereID(3, 6);
    EXPECT_FALSE(Seasons().CheckFilter());
    ASSERT_TRUE(Seasons().FindRID(2));
    ASSERT_TRUE(Seasons().RefreshSites());
    EXPECT_EQ(Seasons().Criteria(), "");
    EXPECT_EQ(Seasons().WhichSites(), 0);
    EXPECT_EQ(Setting("WhichSites"), "0");

    // Another all-seasons file with the same season ID is a change too.
    Seasons().LetWhereID(3, 6);
    const std::string copy = program.Home() + "ALLSEAS2.MDB";
    CloseAllDatabases();
    std::filesystem::copy_file(all, copy);
    Seasons().SetDatabaseName(copy);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    ASSERT_EQ(Seasons().RID(), 2);
    EXPECT_TRUE(Seasons().CheckFilter());
    EXPECT_EQ(Seasons().WhichSites(), 0);

    // A farm filter survives a change of season.
    Seasons().LetWhereID(4, 8);
    ASSERT_TRUE(Seasons().FindRID(1));
    EXPECT_EQ(Seasons().Criteria(), " SITES.FARM=8");
}

TEST_F(FilterTest, ASortThatIsNotAFieldListIsRefused) {
    ASSERT_TRUE(Open(1));
    Seasons().SetSitesSort("Name DESC, SITES.[FARM]");
    EXPECT_EQ(Setting("Sort"), "Name DESC, SITES.[FARM]");
    program.Messages().shown.clear();
    for (const char* bad :
         {"Name; DROP TABLE SITES", "Name) UNION SELECT 1", "(SELECT 1)", "Name, ", "Name ASCENDING"}) {
        Seasons().SetSitesSort(bad);
        EXPECT_EQ(Seasons().SitesSort(), "Name DESC, SITES.[FARM]") << bad;
    }
    EXPECT_EQ(program.Messages().shown.size(), 5u);
    EXPECT_EQ(Setting("Sort"), "Name DESC, SITES.[FARM]");
    // A name the sites lack is told at once, not taken for a constant.
    Seasons().SetSitesSort("[NOSUCH] DESC");
    ASSERT_EQ(program.Messages().shown.size(), 6u);
    EXPECT_NE(program.Messages().shown[5].text.find("no such column: NOSUCH"), std::string::npos)
        << program.Messages().shown[5].text;
    EXPECT_EQ(Seasons().SitesSort(), "Name DESC, SITES.[FARM]");
    EXPECT_TRUE(TableExistInFile("SITES", s1));

    // A bad text in the settings file is not used either: the list loads.
    SaveLocalSetting("Sites", "Sort", Variant("Name; DROP TABLE SITES"));
    CSeasons fresh;
    EXPECT_EQ(fresh.SitesSort(), "Farm, Site");
    ASSERT_TRUE(Seasons().Sites().FindRID(3, false));
    Seasons().LetWhereID(5, 2);
    EXPECT_EQ(Seasons().SiteCount(), 2);
    EXPECT_EQ(DCount(s1, "SITE", "SITES"), 3);
}

// An order an earlier build stored before such names were refused: the
// lists would fail on it at every refresh. It is told once and the default
// takes its place.
TEST_F(FilterTest, AStoredSortTheListsCannotUseIsToldOnceAndReplaced) {
    ASSERT_TRUE(Open(1));
    // OPTIONS is a field of the crops as well as of the sites.
    SaveLocalSetting("Sites", "Sort", Variant("Options DESC"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        program.Messages().shown.clear();
        CSeasons fresh;
        fresh.SetDatabaseName(all);
        ASSERT_TRUE(fresh.RefreshSeasons());
        ASSERT_TRUE(fresh.FindRID(1));
        EXPECT_EQ(fresh.SortUsed(), "Farm, Site");
        EXPECT_EQ(fresh.SortUsed(), "Farm, Site");
        ASSERT_EQ(program.Messages().shown.size(), round == 0 ? 1u : 0u);
        if (round == 0) {
            EXPECT_NE(program.Messages().shown[0].text.find("Options DESC"), std::string::npos);
        }
    }
    EXPECT_EQ(Setting("Sort"), "Farm, Site");
}

// The order is the register's, for every season; a field one season's sites
// have may be missing from another's. That season's lists use the default,
// told once, and the season with the field keeps the order.
TEST_F(FilterTest, ASortFieldOnlyOneSeasonHasLeavesTheOtherSeasonsListsWorking) {
    Run(s1, "ALTER TABLE SITES ADD COLUMN VIGOUR REAL");
    Run(s1, "UPDATE SITES SET VIGOUR = SITE");
    ASSERT_TRUE(Open(1));
    program.Messages().shown.clear();
    Seasons().SetSitesSort("VIGOUR DESC");
    ASSERT_EQ(Seasons().SitesSort(), "VIGOUR DESC");
    ASSERT_TRUE(program.Messages().shown.empty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Seasons().FindRID(2));
        ASSERT_TRUE(Seasons().RefreshSites());
        EXPECT_EQ(Seasons().SortUsed(), "Farm, Site");
        Seasons().LetWhereID(0, 0);
        EXPECT_EQ(Seasons().SiteCount(), 1);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find("VIGOUR DESC"), std::string::npos);
        ASSERT_TRUE(Seasons().FindRID(1));
        ASSERT_TRUE(Seasons().RefreshSites());
        EXPECT_EQ(Seasons().SortUsed(), "VIGOUR DESC");
        Seasons().LetWhereID(0, 0);
        EXPECT_EQ(Seasons().SiteCount(), 3);
    }
    EXPECT_EQ(Setting("Sort"), "VIGOUR DESC");
}

}  // namespace
}  // namespace terva

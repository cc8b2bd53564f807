/*
 * Runs CSites against a season file of three sites: naming, moving, saving, deleting and the
 * option string kept for each site. A test usually picks a site with FindRID, changes something
 * and then checks the object, the file or both, reading the file through DLookUp or DCount. The
 * site in hand and the current site number can differ: MoveFirst and MoveNext change the record
 * but not CurrentRID. Where SQL has added rows, some tests force a reopen by clearing the database
 * name and refreshing. The readings store and the hooks are replaced where a test needs to see the
 * calls.
 */
#include "seasons/sites/sites.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "options/graph_options.h"
#include "seasons/seasons_fixture.h"
#include "seasons/site_lists.h"
#include "support/decimal_comma.h"

namespace terva {
namespace {

using test::SeasonsTest;

class SitesTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        AddSeason(1, "One", "S1.MDB");
        // The third value is the grower: 8 is shown as Hill, 9 as Vale, and 0 means none.
        file = SeasonFile("S1.MDB", {{2, "Block 2", 8}, {3, "Block 3", 0}, {5, "Gully", 9}});
        ASSERT_TRUE(Open(1));
    }
    CSites& Sites() { return Seasons().Sites(); }
    std::string file;
};

TEST_F(SitesTest, ComposedNamesAndFolder) {
    struct Case {
        long site;
        std::string fullName;
        std::string folder;
        std::string caption;
    };
    const Case cases[] = {
        {2, "Hill-Block 2", "g8", "Block 2 (Hill) [2]"},    // a grower without a folder
        {3, "-Block 3", "g0", "Block 3 [3]"},               // no grower: no empty brackets
        {5, "Vale-Gully", "vale-dir", "Gully (Vale) [5]"},  // the grower's own folder
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Sites().FindRID(c.site, false)) << c.site;
        EXPECT_EQ(Sites().RFullName().ToText(), c.fullName);
        EXPECT_EQ(Sites().Folder(), c.folder);
        EXPECT_EQ(Sites().RNameAndFarm(), c.caption);
    }
    EXPECT_EQ(Sites().RIDz().Number(), 5);
    EXPECT_EQ(Sites().GetFieldS("SITES.COMMENT"), "");
}

TEST_F(SitesTest, FindRidKeepsTheCurrentSiteWhenNothingIsFound) {
    ASSERT_TRUE(Sites().FindRID(3, false));
    for (long missing : {0L, -3L, 99L}) EXPECT_FALSE(Sites().FindRID(missing, false)) << missing;
    EXPECT_EQ(Sites().CurrentRID(), 3);
    EXPECT_EQ(Sites().RName(), "Block 3");
    // Walking the query keeps the current site number; a kept position comes back.
    Sites().SaveCurrentRID();
    EXPECT_TRUE(Sites().MoveFirst());
    EXPECT_TRUE(Sites().MoveNext());
    EXPECT_EQ(Sites().CurrentRID(), 3);
    Sites().RestoreCurrentRID();
    EXPECT_EQ(Sites().RName(), "Block 3");
}

TEST_F(SitesTest, ReopeningStaysOnTheCurrentSite) {
    ASSERT_TRUE(Sites().FindRID(5, false));
    Sites().SetDatabaseName(Variant(""));  // forces the next refresh to reopen
    ASSERT_TRUE(Sites().RefreshSites());
    EXPECT_EQ(Sites().CurrentRID(), 5);
    EXPECT_EQ(Sites().RName(), "Gully");
}

TEST_F(SitesTest, AQueryOnAClosedFileIsOpenedAgainEvenWhenTheFileIsOpenAgain) {
    ASSERT_TRUE(Sites().FindRID(5, false));
    CloseAllDatabases();
    Database db;
    // The file is open again, but the sites' query still belongs to the closed connection, so
    // checking that the file is open would not be enough.
    ASSERT_TRUE(OpenDatabase(file, db));
    ASSERT_TRUE(Seasons().RefreshSeasons());
    ASSERT_TRUE(Sites().RefreshSites());
    EXPECT_EQ(Sites().Count(), 3);
    EXPECT_EQ(Sites().CurrentRID(), 5);
    EXPECT_EQ(Sites().RName(), "Gully");
}

TEST_F(SitesTest, SaveDataWritesNullForEmptyTextsAndSkipsEmptyNames) {
    ASSERT_TRUE(Sites().FindRID(2, false));
    EXPECT_TRUE(Sites().SaveData({{"SITES.COMMENT", "wet"}, {"", "ignored"}, {"CROP", ""}}, 3));
    EXPECT_EQ(DLookUp(file, "COMMENT", "SITES", "SITE=2").ToText(), "wet");
    EXPECT_TRUE(DLookUp(file, "CROP", "SITES", "SITE=2").IsNull());
    program.Messages().shown.clear();
    EXPECT_FALSE(Sites().SaveField("NOSUCHFIELD", "x"));
    EXPECT_TRUE(Shown("SaveData():field= NOSUCHFIELD"));
}

// A prediction saves its figures to every site it runs on: a save of what
// the site holds already leaves the file alone, and a failure still tells.
TEST_F(SitesTest, ASecondSaveOfTheSameValuesWritesNothing) {
    // Reads the file's change counter, which stays the same when a save sends no write; -1 marks a
    // file that did not open.
    const auto changes = [this] {
        Database db;
        EXPECT_TRUE(OpenDatabase(file, db));
        return db ? db->ChangeStamp().changes : -1;
    };
    ASSERT_TRUE(Sites().FindRID(2, false));
    const FieldPairs pairs = {{"PPIAMT", 12.5}, {"PPIDATE", Variant::Date(45000)}, {"CROP", ""}};
    EXPECT_TRUE(Sites().SaveData(pairs, 3));
    const auto first = changes();
    EXPECT_TRUE(Sites().SaveData(pairs, 3));
    EXPECT_EQ(changes(), first);
    EXPECT_TRUE(Sites().SaveData({{"PPIAMT", 13.0}, {"PPIDATE", Variant::Date(45000)}}, 2));
    // One figure differs, and the whole save counts as one change.
    EXPECT_EQ(changes(), first + 1);
    EXPECT_EQ(DLookUp(file, "PPIAMT", "SITES", "SITE=2").Number(), 13);
    program.Messages().shown.clear();
    // PPIAMT already holds 13, so skipping equal values must not hide the unknown field beside it.
    EXPECT_FALSE(Sites().SaveData({{"PPIAMT", 13.0}, {"NOSUCHFIELD", 1.0}}, 2));
    EXPECT_TRUE(Shown("SaveData():field= NOSUCHFIELD"));
}

// A season without a site takes its first one; a plain edit still needs a site in hand.
TEST_F(SeasonsTest, TheFirstSiteOfAnEmptySeasonIsAdded) {
    AddSeason(2, "Empty", "S2.MDB");
    const std::string empty = SeasonFile("S2.MDB", {});
    ASSERT_TRUE(Open(2));
    CSites& sites = Seasons().Sites();
    ASSERT_EQ(sites.Count(), 0);
    // With no record in hand the save is refused without a message, as the last check shows.
    // AddNew has to come first, and the next SaveData then writes the new row.
    EXPECT_FALSE(sites.SaveData({{"NAME", "lost"}}, 1));
    sites.AddNew();
    EXPECT_TRUE(sites.SaveData({{"SITE", 1L}, {"NAME", "First block"}, {"FROM", "SITE1"}}, 3));
    EXPECT_EQ(DLookUp(empty, "NAME", "SITES", "SITE=1").ToText(), "First block");
    EXPECT_EQ(DCount(empty, "*", "SITES"), 1);
    EXPECT_EQ(sites.Count(), 1);
    EXPECT_TRUE(sites.FindRID(1, false));
    EXPECT_EQ(sites.RName(), "First block");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(SitesTest, SiteExistsQuotesTheValue) {
    Run(file, "UPDATE SITES SET [FROM] = 'a''b' WHERE SITE = 5");
    std::string name = "unchanged";
    EXPECT_TRUE(Sites().SiteExists("FROM", "a'b", name));
    EXPECT_EQ(name, "Gully");
    EXPECT_TRUE(Sites().SiteExists("SITE", 3L, name));
    EXPECT_EQ(name, "Block 3");
    name = "unchanged";
    // Pasted in with its quotes not doubled, this text would make the condition true for each row
    // and find a site.
    EXPECT_FALSE(Sites().SiteExists("FROM", "a' OR 'x'='x", name));
    EXPECT_EQ(name, "unchanged");
}

// A figure goes into the query with a point: a decimal comma made "SITE=2,5",
// which the query refused, and the site was told as not there.
TEST_F(SitesTest, SiteExistsFindsAFractionUnderEitherDecimalMark) {
    Run(file, "UPDATE SITES SET SITE = 2.5 WHERE SITE = 2");
    const LocaleProfile before = Locale();
    // Puts the locale back when the test ends, so the decimal comma does not reach later tests.
    const test::LocaleRestored restore(before);
    for (char mark : {'.', ','}) {
        SetLocale(test::WithDecimalMark(before, mark));
        std::string name;
        EXPECT_TRUE(Sites().SiteExists("SITE", 2.5, name)) << mark;
        EXPECT_EQ(name, "Block 2") << mark;
        EXPECT_FALSE(Sites().SiteExists("SITE", 2.0, name)) << mark;
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(SitesTest, DeleteRemovesEveryRecordOfTheNumberAndKeepsTheReadings) {
    Run(file, "CREATE TABLE R2 (ID INTEGER)");
    ASSERT_TRUE(Sites().FindRID(2, false));
    // An old file may hold a site number twice.
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    // The unique index has to go before the insert, which would otherwise fail on the second site
    // 2.
    db->Exec("DROP INDEX IF EXISTS \"SITES_PrimaryKey\"");
    Run(file, "INSERT INTO SITES (SITE, NAME, FARM) VALUES (2, 'Block 2 copy', 8)");
    // Read with no refresh after the insert. The file drops from four rows to two, yet this count
    // is expected to fall by just one.
    const long before = Sites().Count();
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(Sites().Delete());
    EXPECT_EQ(DCount(file, "SITE", "SITES", "SITE=2"), 2);
    EXPECT_TRUE(Shown("Hill-Block 2\r\n(The readings in table: 'R2' will not be deleted)"));
    EXPECT_TRUE(Sites().Delete());
    EXPECT_EQ(DCount(file, "SITE", "SITES", "SITE=2"), 0);
    EXPECT_EQ(DCount(file, "SITE", "SITES"), 2);
    EXPECT_TRUE(TableExistInFile("R2", file));
    EXPECT_EQ(Sites().Count(), before - 1);
}

TEST_F(SitesTest, DeleteTakesTheRecordInHandNotAnotherSite) {
    ASSERT_TRUE(Sites().FindRID(2, false));
    ASSERT_TRUE(Sites().MoveFirst());
    ASSERT_TRUE(Sites().MoveNext());  // FARM,SITE order: 3, 2, 5
    ASSERT_EQ(Sites().RName(), "Block 2");
    ASSERT_TRUE(Sites().MoveNext());
    ASSERT_EQ(Sites().RName(), "Gully");
    // FindRID left the current number at 2, but the moves put Gully in hand, and Delete must take
    // that record.
    EXPECT_TRUE(Sites().Delete());
    EXPECT_EQ(DCount(file, "SITE", "SITES", "SITE=5"), 0);
    EXPECT_EQ(DCount(file, "SITE", "SITES", "SITE=2"), 1);
}

TEST_F(SitesTest, SaveSitesRegionSetsEveryGrowersSite) {
    Run(file, "INSERT INTO SITES (SITE, NAME, FARM) VALUES (6, 'Hill top', 8)");
    // Reopens the query so that it takes in site 6, the second site of grower 8.
    Sites().SetDatabaseName(Variant(""));
    ASSERT_TRUE(Sites().RefreshSites());
    std::vector<std::string> farmWrites;
    Hooks().saveFarmValue = [&](long farm, std::string_view field, std::string_view value) {
        farmWrites.push_back(std::to_string(farm) + ":" + std::string(field) + "=" + std::string(value));
        return true;
    };
    ASSERT_TRUE(Sites().FindRID(2, false));
    EXPECT_TRUE(Sites().SaveSitesRegion(0, 44));
    // Two sites change, but their common grower is written once.
    EXPECT_EQ(farmWrites, std::vector<std::string>{"8:RegionID=44"});
    EXPECT_EQ(DCount(file, "SITE", "SITES", "LocationID=44"), 2);
    EXPECT_TRUE(Shown("2 site(s)  and Grower  changed"));
    EXPECT_EQ(Sites().CurrentRID(), 2);
    EXPECT_EQ(Sites().RName(), "Block 2");
}

// A de-select of all sites is one UPDATE of the file: the site in hand reads
// it after a refresh, and a save of the record keeps it.
TEST_F(SitesTest, ARefreshReadsWhatSqlWroteToTheSites) {
    ASSERT_TRUE(Sites().FindRID(5, false));
    SetRSelected(Sites(), true);
    ASSERT_TRUE(RSelected(Sites()));
    ASSERT_TRUE(DeSelectAll(Sites()));
    ASSERT_TRUE(Sites().RefreshSites());
    EXPECT_EQ(Sites().CurrentRID(), 5);
    EXPECT_FALSE(RSelected(Sites()));
    // The record is saved after the refresh, so the old selected mark must not be written back
    // with the comment.
    EXPECT_TRUE(Sites().SaveField("SITES.COMMENT", "dry"));
    EXPECT_EQ(DLookUp(file, "SELECTED", "SITES", "SITE=5").Number(), 0);
    EXPECT_EQ(Sites().Count(), 3);
}

// Logs the two calls a test is interested in and leaves the rest to the defaults of ISiteReadings.
// The list belongs to the test and is held by reference, since the sites object owns the store
// itself.
class RecordingReadings : public ISiteReadings {
public:
    explicit RecordingReadings(std::vector<std::string>& calls) : calls_(calls) {}
    bool RefreshReadings(int special) override {
        calls_.push_back("refresh " + std::to_string(special));
        return special == 0;
    }
    bool SaveReadings() override {
        calls_.push_back("save");
        return true;
    }

private:
    std::vector<std::string>& calls_;
};

TEST_F(SitesTest, TheReadingsStoreIsAskedToLoadAndToSaveBeforeADelete) {
    std::vector<std::string> calls;
    Sites().SetReadings(std::make_unique<RecordingReadings>(calls));
    EXPECT_TRUE(Seasons().RefreshReadings());
    ASSERT_TRUE(Sites().FindRID(3, false));
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(Sites().Delete());
    // The save is in the list although the delete was answered with no, so it does not wait for a
    // yes.
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh 0", "save"}));
}

TEST_F(SitesTest, WholeSeasonSchedulingStoresTheScheduleQueryOfTheRainScenario) {
    Hooks().wholeSeasonScheduling = [](int index) { return index == 0; };
    Hooks().rainScenarioID = [](int which) { return which == 1 ? 3L : -1L; };
    // The hooks are set first because the schedule query is stored when the sites are reopened.
    Sites().SetDatabaseName(Variant(""));
    ASSERT_TRUE(Sites().RefreshSites());
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    EXPECT_TRUE(db->IsView("qrySchedule"));
    db::Statement st(*db, "SELECT sql FROM __queries WHERE name = 'qrySchedule'");
    ASSERT_TRUE(st.Step());
    // SQLite owns this text and may drop it on the next step or when the statement ends, so it is
    // copied.
    const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 0));
    // The closing bracket keeps 3 from matching a longer number such as 30.
    EXPECT_NE(sql.find("RainScenarioID=3)"), std::string::npos) << sql;
}

// --- option strings ---------------------------------------------------------

TEST_F(SitesTest, OptionStrings) {
    ASSERT_TRUE(Sites().FindRID(2, false));
    EXPECT_EQ(Sites().SiteOption(53), 0);  // Null reads 0 everywhere
    Sites().SetSiteOption(53, 4);
    // An option is stored as the character that lies its value away from G: 4 gives K, -1 gives F
    // and 10 gives Q. Writing position 53 into a Null text fills the other places up to 70 with G,
    // which reads 0.
    EXPECT_EQ(Sites().ROptions(), std::string(52, 'G') + "K" + std::string(17, 'G'));
    Sites().SetSiteOption(2, -1);
    Sites().SetSiteOption(3, 10);
    EXPECT_EQ(Sites().ROptions().substr(0, 3), "GFQ");
    EXPECT_EQ(Sites().SiteOption(2), -1);
    EXPECT_EQ(Sites().SiteOption(3), 10);

    Sites().SetROptions("GEe");
    // E is 69 and G is 71, so the option is -2; the small e is 101 and gives 30.
    EXPECT_EQ(Sites().SiteOption(2), -2);
    EXPECT_EQ(Sites().SiteOption(3), 30);
    // The options are read without the spaces about them.
    Sites().SetROptions("  GEe ");
    EXPECT_EQ(Sites().SiteOption(2), -2);
    EXPECT_EQ(Sites().SiteOption(3), 30);

    const std::string long80 = std::string(70, 'G') + "ABCDEFGHIJ";
    Sites().SetROptions(long80);
    Sites().SetSiteOption(5, 1);
    EXPECT_EQ(Sites().ROptions().size(), 80u);
    EXPECT_EQ(Sites().ROptions().substr(70), "ABCDEFGHIJ");
    EXPECT_EQ(Sites().ROptions()[4], 'H');
    // Options past the 70 are read where the text has them, and only there.
    EXPECT_EQ(Sites().SiteOption(75), 'E' - 'G');
    EXPECT_EQ(Sites().SiteOption(80), 'J' - 'G');
    EXPECT_THROW(Sites().SiteOption(81), VbError);

    Sites().SetROptions("");
    // CropTypeSave works on position 60: the first call leaves 1 there (H), the second 11 (R),
    // after which both crop types read 1.
    EXPECT_EQ(Sites().CropTypeSave(1, 0), 0);
    EXPECT_EQ(Sites().ROptions()[59], 'H');
    Sites().CropTypeSave(1, 1);
    EXPECT_EQ(Sites().ROptions()[59], 'R');
    EXPECT_EQ(Sites().CropType(0), 1);
    EXPECT_EQ(Sites().CropType(1), 1);

    // A value above 56 is a Windows-1252 character, kept as one position.
    Sites().SetSiteOption(10, 100);
    EXPECT_EQ(Sites().SiteOption(10), 100);
    // Position 11 still reads 0 and position 60 still reads 11, so the wide character shifted
    // nothing.
    EXPECT_EQ(Sites().SiteOption(11), 0);
    EXPECT_EQ(Sites().SiteOption(60), 11);

    // G is 71, and 71 + 185 = 256 no longer fits one byte; 184 would be the last value to fit.
    EXPECT_THROW(Sites().SetSiteOption(4, 185), VbError);
    EXPECT_THROW(Sites().SiteOption(0), VbError);
    Sites().SetROptions("GE");
    EXPECT_EQ(Sites().SiteOption(70), 0);
    EXPECT_THROW(Sites().SiteOption(71), VbError);
}

TEST_F(SitesTest, OptionCountsOverEverySite) {
    std::string own12(70, 'G');
    // Index 11 is position 12, and H sets it to 1. Sites 2 and 5 get it, so with the two rows
    // added below the counts are 2 and 3 out of 5.
    own12[11] = 'H';
    for (long site : {2L, 5L}) {
        ASSERT_TRUE(Sites().FindRID(site, false));
        Sites().SetROptions(own12);
    }
    Run(file, "INSERT INTO SITES (SITE, NAME, FARM) VALUES (6, 'six', 8), (7, 'seven', 8)");
    Sites().SetDatabaseName(Variant(""));
    ASSERT_TRUE(Sites().RefreshSites());
    ASSERT_TRUE(Sites().FindRID(3, false));
    EXPECT_TRUE(Sites().DoCountOptions());
    EXPECT_EQ(Sites().OptionCountText(3), "(2/5)");
    EXPECT_EQ(Sites().OptionCountText(4), "(3/5)");
    EXPECT_EQ(Sites().OptionCountText(1), "(0/5)");
    EXPECT_EQ(Sites().RName(), "Block 3");
    // The graph options reach the same counts through their hook.
    EXPECT_EQ(GOptions().hooks.optionCountText(12), "(2/5)");
}

TEST_F(SitesTest, TheGraphOptionsTakeTheCurrentSitesChosenRows) {
    ASSERT_TRUE(Sites().FindRID(2, false));
    // The rows are parted by a tilde, and IsSelectedRow finds 0-60 CM although cm is stored in
    // small letters.
    SetSelectedRows(Sites(), "0-60 cm~RZ1");
    ASSERT_TRUE(Sites().FindRID(3, false));
    SetSelectedRows(Sites(), "");
    struct Case {
        long site;
        bool rz1, date;
    } cases[] = {{2, true, false}, {3, false, false}, {2, true, false}};
    // Going back to site 2 after site 3 shows that the chosen rows follow the site each time and
    // none stay from the one before.
    for (const Case& c : cases) {
        ASSERT_TRUE(Sites().FindRID(c.site, false));
        GOptions().SetGraphOptions();
        GOptions().SetSelectedRows();
        EXPECT_EQ(GOptions().IsSelectedRow("0-60 CM"), c.rz1) << c.site;
        EXPECT_EQ(GOptions().IsSelectedRow("RZ1"), c.rz1) << c.site;
        EXPECT_EQ(GOptions().IsSelectedRow("DATE"), c.date) << c.site;
    }
}

TEST(SitesAlone, AnEmptySetAnswersEmpty) {
    test::TestProgram program;
    CSites sites;
    // Without a parent the set needs no season register; the calls below must then give empty or
    // zero values and not fail.
    sites.SetNoParent(true);
    EXPECT_FALSE(sites.MoveFirst());
    EXPECT_TRUE(sites.GetField("NAME").IsEmpty());
    EXPECT_EQ(sites.GetFieldS("NAME"), "");
    EXPECT_EQ(sites.GetFieldN("AREA"), 0.0f);
    EXPECT_TRUE(sites.RIDz().IsEmpty());
    EXPECT_TRUE(sites.RFullName().IsEmpty());
    EXPECT_EQ(sites.Season(), 0);
    EXPECT_TRUE(sites.DoCountOptions());
    EXPECT_EQ(sites.OptionCountText(1), "(0/0)");
}

}  // namespace
}  // namespace terva

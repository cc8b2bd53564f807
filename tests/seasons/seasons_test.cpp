/*
 * Tests the register of seasons itself: opening or making its file, moving through it, adding,
 * changing and deleting seasons, and opening a season's sites. Seasons() gives the one register
 * the tests work on, so each test first names its file with SetDatabaseName and then calls
 * RefreshSeasons, or uses Open for both. Results are checked on both sides, through the register's
 * own answers and by reading the YEARS table, and the boxes shown are part of what is expected.
 */
#include "seasons/seasons.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/kernel/errors.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::SeasonsTest;

TEST_F(SeasonsTest, AMissingFileIsReportedThenMadeWithAnEmptyRegister) {
    const std::string file = program.Home() + "NEW.MDB";
    Seasons().SetDatabaseName(file);
    EXPECT_TRUE(Seasons().RefreshSeasons());
    EXPECT_TRUE(Shown("Cannot find " + file));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(TableExistInFile("YEARS", file));

    // Cleared so that the box asking for seasons is not mixed up with the one about the missing
    // file.
    program.Messages().shown.clear();
    EXPECT_EQ(Seasons().Count(), 0);
    EXPECT_TRUE(Shown("No seasons"));
    // With no current season the fields read as 0 or empty, and the datafile is the register's own
    // file.
    EXPECT_EQ(Seasons().RID(), 0);
    EXPECT_EQ(Seasons().RName(), "");
    EXPECT_FALSE(Seasons().MoveFirst());
    EXPECT_EQ(Seasons().RDatabaseName(), file);

    Seasons().AddNew();
    // The count of 3 takes in the pair with an empty field name, which is passed over and does not
    // fail the save.
    EXPECT_TRUE(Seasons().SaveData({{"ID", 9L}, {"Name", "Spring"}, {"", "skipped"}}, 3));
    EXPECT_EQ(Seasons().Count(), 1);
    EXPECT_EQ(Seasons().RFullName(), "9 - Spring");
    EXPECT_EQ(DCount(file, "ID", "YEARS"), 1);
}

// The register's boxes are in the words of the language file.
TEST_F(SeasonsTest, TheRegistersBoxesReadTheLanguageFile) {
    // The two texts replace just the worded part of a box; the beginning, Season.ID= 5, does not
    // come from the language file.
    program.WriteFile("ENG.LNG", "header~\r\n4012~0~Aucune saison\r\n4013~0~est deja pris\r\n");
    AddSeason(5, "Five", "S5.MDB");
    Seasons().SetDatabaseName(all);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    const test::SaysCase cases[] = {
        {"an ID taken",
         [&] {
             Seasons().AddNew();
             Seasons().SaveData({{"ID", 5L}, {"Name", "Again"}}, 2);
         },
         "Season.ID= 5 est deja pris"},
        {"no seasons",
         [&] {
             // This file does not exist, so opening it shows a box of its own before Count shows
             // the one wanted. That is why the last box is compared.
             Seasons().SetDatabaseName(program.Home() + "NEW.MDB");
             Seasons().RefreshSeasons();
             Seasons().Count();
         },
         "Aucune saison"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
}

TEST_F(SeasonsTest, NextSeasonIdIsTheFirstFreeIdAboveOne) {
    struct Case {
        std::vector<long> ids;
        std::vector<long> groupSeasons;
        long next;
    };
    // The search starts at 2, so a free 1 is not given out: 2 and 3 taken gives 4. In the last
    // case 2 and 5 are seasons and 3 and 4 are still named by group items, which leaves 6.
    const Case cases[] = {
        {{}, {}, 2},
        {{1, 2, 5}, {}, 3},
        {{2, 3}, {}, 4},
        {{2, 4}, {}, 3},
        // A deleted season still named by group items is not given again.
        {{1, 2, 5}, {3, 4}, 6},
    };
    for (const auto& c : cases) {
        // Both tables are emptied for each case, as either one can hold an ID back.
        Run(all, "DELETE * FROM YEARS");
        Run(program.Home() + "VQLOCAL.MDB", "DELETE * FROM GROUPITEMS");
        for (long id : c.ids) AddSeason(id, "S" + std::to_string(id), "S.MDB");
        for (long id : c.groupSeasons) {
            Run(program.Home() + "VQLOCAL.MDB",
                "INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID) VALUES (7, " + std::to_string(id) + ", 1)");
        }
        Seasons().SetDatabaseName(all);
        // No RefreshSeasons comes before this, so the answer has to follow the rows just written.
        EXPECT_EQ(Seasons().NextSeasonID(), c.next) << c.ids.size();
    }
}

TEST_F(SeasonsTest, ADuplicateIdIsToldAndNothingStored) {
    AddSeason(5, "Five", "S5.MDB");
    Seasons().SetDatabaseName(all);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    program.Messages().shown.clear();
    // AddNew has begun a record when the save is refused; the lines after it show that this leaves
    // nothing behind in the file or the count.
    Seasons().AddNew();
    EXPECT_FALSE(Seasons().SaveData({{"ID", 5L}, {"Name", "Again"}}, 2));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Season.ID= 5 is already used");
    EXPECT_EQ(DCount(all, "ID", "YEARS"), 1);
    EXPECT_EQ(Seasons().Count(), 1);
    // The current record is untouched and can still be edited.
    Seasons().SaveField("Name", "Five b");
    EXPECT_EQ(DLookUp(all, "Name", "YEARS", "ID=5").ToText(), "Five b");
}

TEST_F(SeasonsTest, AppendTakesTheNextIdAndTicksKeepThePosition) {
    AddSeason(1, "One", "S1.MDB");
    AddSeason(3, "Three", "S3.MDB");
    Seasons().SetDatabaseName(all);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    // IDs 1 and 3 are taken, so the new season gets 2. It also becomes the current one, hence the
    // FindRID before the ticks.
    EXPECT_EQ(Seasons().AppendData({{"Name", "Two"}, {"SEASONNUMBER", "2002"}}, 2), 2);
    EXPECT_EQ(Seasons().RName(), "Two");
    EXPECT_EQ(Seasons().Count(), 3);
    ASSERT_TRUE(Seasons().FindRID(1));
    Seasons().DoSeasonSelected(3, true);
    // There is no season 77: the call does nothing and the position stays.
    Seasons().DoSeasonSelected(77, true);
    EXPECT_EQ(Seasons().RID(), 1);
    // Compared with 0 and not with 1, because VB's True is -1.
    EXPECT_TRUE(DLookUp(all, "SELECTED", "YEARS", "ID=3").Number() != 0);
}

TEST_F(SeasonsTest, DeletingTheLastSeasonMakesTheNewLastCurrent) {
    AddSeason(1, "One", "S1.MDB");
    AddSeason(2, "Two", "S2.MDB");
    AddSeason(3, "Three", "S3.MDB");
    Seasons().SetDatabaseName(all);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    ASSERT_TRUE(Seasons().MoveLast());
    // One scripted answer, used up by the first Delete; the second gets the default answer and
    // goes through.
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(Seasons().Delete());
    EXPECT_EQ(Seasons().Count(), 3);
    EXPECT_TRUE(Seasons().Delete());
    // The deleted season was the last, so there is no next one to move to and season 2 takes its
    // place.
    EXPECT_EQ(Seasons().RID(), 2);
    EXPECT_EQ(Seasons().Count(), 2);
    EXPECT_TRUE(Shown(program.Home() + "S3.MDB"));  // the datafile stays, and where it lies is told
    EXPECT_EQ(DCount(all, "ID", "YEARS"), 2);
    // After the last record, a further move fails; finding a season comes back.
    EXPECT_FALSE(Seasons().MoveNext());
    EXPECT_TRUE(Seasons().Eof());
    EXPECT_FALSE(Seasons().MoveNext());
    EXPECT_TRUE(Seasons().FindRID(1));
    EXPECT_EQ(Seasons().RName(), "One");
}

TEST_F(SeasonsTest, OpeningLinksTheSharedTablesKeepsLocalOnesAndDropsTemp) {
    // A leftover table of the name that the import tests also expect to find gone.
    Run(all, "CREATE TABLE TEMP (X INTEGER)");
    AddSeason(4, "Four", "");
    // An empty text, not NULL, is what must be replaced by the ID.
    Run(all, "UPDATE YEARS SET SEASONNUMBER = '' WHERE ID = 4");
    Seasons().SetDatabaseName(all);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    Database db;
    ASSERT_TRUE(OpenDatabase(all, db));
    // The register's file has its own FARMS from SetUp, so no link may take its place. The three
    // tables below live in other files.
    EXPECT_TRUE(db->IsLocalTable("FARMS"));
    EXPECT_FALSE(TableExistInFile("TEMP", all));
    for (const char* link : {"CROPS", "GROUPNAMES", "GROUPITEMS"}) EXPECT_TRUE(db->FindLink(link)) << link;
    // An empty season number takes the ID; an empty datafile is the register's own.
    EXPECT_EQ(Seasons().GetFieldS("SeasonNumber"), "4");
    EXPECT_EQ(Seasons().RDatabaseName(), all);
    // The same name again does not reload; the season stays current.
    Seasons().SetDatabaseName(all);
    EXPECT_TRUE(Seasons().RefreshSeasons());
    EXPECT_EQ(Seasons().RID(), 4);
}

TEST_F(SeasonsTest, TheErrorContextNamesSeasonAndSite) {
    AddSeason(12, "Spring", "S12.MDB");
    SeasonFile("S12.MDB", {{7, "Block 7", 8}});
    ASSERT_TRUE(Open(12));
    ASSERT_TRUE(Seasons().Sites().FindRID(7, false));
    // The season appears as name and ID, the site by its number and not by its name, Block 7.
    EXPECT_EQ(SeasonSiteText(), "Season=Spring[12] :Site=7");
}

TEST_F(SeasonsTest, BadAllSeasonsFiles) {
    // No name: the layer says what is missing and nothing loads.
    Seasons().SetDatabaseName("");
    EXPECT_FALSE(Seasons().RefreshSeasons());
    EXPECT_TRUE(Shown("Cannot find"));

    // An old Jet file is named and left as it was.
    std::string jet(4096, '\0');
    // The 15 letters replace 15 zero bytes from offset 4 on, so the size stays at 4096.
    jet.replace(4, 15, "Standard Jet DB");
    const std::string old = program.WriteFile("OLD.MDB", jet);
    program.Messages().shown.clear();
    Seasons().SetDatabaseName(old);
    EXPECT_FALSE(Seasons().RefreshSeasons());
    EXPECT_TRUE(Shown("old Jet"));
    // Compared byte by byte: an unusable file must not be changed, not even partly.
    EXPECT_EQ(test::ReadFile(old), jet);
}

// A shared file the register links to has gone: one box, the register's,
// naming the file; not the link's box and then the register's again.
TEST_F(SeasonsTest, AMissingCropsFileIsOneBoxNamingIt) {
    AddSeason(1, "One", "S1.MDB");
    // The file may still be open from SetUp, and Windows would not delete it then.
    CloseAllDatabases();
    ASSERT_TRUE(std::filesystem::remove(program.Home() + "CROPS.MDB"));
    program.Messages().shown.clear();
    EXPECT_FALSE(Open());
    ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.back().text;
    const std::string& text = program.Messages().shown[0].text;
    // Searching backwards from position 0 can match just at the start, so this checks how the text
    // begins.
    EXPECT_EQ(text.rfind("Problem with: " + all + " - ", 0), 0u) << text;
    EXPECT_NE(text.find("CROPS.MDB does not exist"), std::string::npos) << text;
}

TEST_F(SeasonsTest, AFileIsBroughtToItsDefinitionsOnceARun) {
    AddSeason(1, "One", "S1.MDB");
    AddSeason(2, "Two", "S2.MDB");
    // Both sites have number 1, so their names, a and b, tell which file was read.
    const std::string s1 = SeasonFile("S1.MDB", {{1, "a", 8}});
    SeasonFile("S2.MDB", {{1, "b", 8}});
    ASSERT_TRUE(Open(1));
    Database db;
    ASSERT_TRUE(OpenDatabase(s1, db));
    // SeasonFile makes tables and no view, so qrySites shows that opening brought the file to its
    // definitions.
    EXPECT_TRUE(db->IsView("qrySites"));
    ASSERT_TRUE(Seasons().FindRID(2));
    ASSERT_TRUE(Seasons().RefreshSites());
    EXPECT_EQ(Seasons().Sites().RName(), "b");

    // Back to a file already checked: reopened and read, nothing written.
    const std::string before = test::ReadFile(s1);
    ASSERT_TRUE(Seasons().FindRID(1));
    ASSERT_TRUE(Seasons().RefreshSites());
    EXPECT_EQ(Seasons().Sites().RName(), "a");
    EXPECT_EQ(test::ReadFile(s1), before);
}

}  // namespace
}  // namespace terva

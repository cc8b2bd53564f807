/*
 * Tests the register's work across several season files: checking their links, relinking a table,
 * finding a season by its datafile, importing seasons and gathering the table of sites. The tests
 * start from four seasons, of which the second names a datafile that does not exist, so a pass
 * over them meets one failure between good files. Answers to message boxes are scripted before a
 * call and the boxes read back after it. Season 3 is current at the start, and the passes are
 * expected to leave it current.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "seasons/register_fakes.h"
#include "seasons/seasons.h"
#include "seasons/seasons_fixture.h"
#include "support/scripted_dialogs.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::SeasonsTest;

class ChecksTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        files[0] = SeasonFile("C1.MDB", {{1, "a", 8}});
        files[2] = SeasonFile("C3.MDB", {{1, "c", 8}});
        files[3] = SeasonFile("C4.MDB", {{1, "d", 8}});
        AddSeason(1, "One", "C1.MDB");
        AddSeason(2, "Two", "C2.MDB");  // its datafile is missing
        AddSeason(3, "Three", "C3.MDB");
        AddSeason(4, "Four", "C4.MDB");
        ASSERT_TRUE(Open(3));
        // Boxes shown while opening must not count in the tests, which compare exact numbers of
        // them.
        program.Messages().shown.clear();
    }

    // False both when the file cannot be opened and when it holds no such link.
    static bool Linked(const std::string& file, const char* table) {
        Database db;
        return OpenDatabase(file, db) && db->FindLink(table) != nullptr;
    }

    // files[i] belongs to season i + 1. files[1] stays empty because that file is not made, so
    // loops over the files name 0, 2 and 3.
    std::string files[4];
};

TEST_F(ChecksTest, CancelAtAMissingDatafileStopsTheCheckAndRestoresTheSeason) {
    test::FakeProgressHost host;
    Database db;
    ASSERT_TRUE(OpenDatabase(files[3], db));
    // With the link taken out beforehand, its absence at the end shows that the pass did not reach
    // the fourth file.
    db->RemoveLink("YEARS");
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(Seasons().CheckAllSiteMDB(&host, 2, 1));

    // One box: the season, its file and why, what brings it back and what
    // each answer does.
    const auto& shown = program.Messages().shown;
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0].text;
    // The low three bits of a box's style hold its button set; the icon and default-button flags
    // lie above them.
    EXPECT_EQ(shown[0].buttons & 7, vbOKCancel);
    EXPECT_NE(text.find("Season: Two"), std::string::npos) << text;
    EXPECT_NE(text.find(program.Home() + "C2.MDB not found"), std::string::npos) << text;
    EXPECT_NE(text.find("File > Backup data..."), std::string::npos) << text;
    EXPECT_NE(text.find("OK checks the other season files; Cancel checks no more of them."), std::string::npos) << text;

    EXPECT_EQ(host.min, 0);
    // The maximum counts the whole register, while the steps end at the second season, where
    // Cancel was answered.
    EXPECT_EQ(host.max, 4);
    ASSERT_EQ(host.steps.size(), 2u);
    EXPECT_EQ(host.steps[0], (std::pair<std::string, std::int32_t>{"Attach: One", 0}));
    EXPECT_EQ(host.steps[1], (std::pair<std::string, std::int32_t>{"Attach: Two", 1}));
    EXPECT_EQ(host.status, "Checked 4 season files");
    EXPECT_EQ(Seasons().RID(), 3);
    for (const char* table : {"GROUPNAMES", "GROUPITEMS", "YEARS", "FARMS", "CROPS"}) {
        EXPECT_TRUE(Linked(files[0], table)) << table;
    }
    // The season after the cancel was not checked.
    EXPECT_FALSE(Linked(files[3], "YEARS"));
}

TEST_F(ChecksTest, AFullPassAnswersWhetherEverythingPassed) {
    test::FakeProgressHost host;
    // Season 2, whose file is missing, is removed so that the three left can pass. The SQL changes
    // the table without going through the register, so Sort comes before the check, which then
    // counts 3.
    Run(all, "DELETE * FROM YEARS WHERE ID = 2");
    Seasons().Sort();
    EXPECT_TRUE(Seasons().CheckAllSiteMDB(&host, 1, 0));
    EXPECT_EQ(host.steps.size(), 3u);
    EXPECT_EQ(host.status, "Checked 3 season files");
    EXPECT_TRUE(program.Messages().shown.empty());

    Run(all, "DELETE * FROM YEARS");
    Seasons().Sort();
    test::FakeProgressHost empty;
    // An empty register passes: nothing was checked, so nothing failed. The host still gets a
    // maximum of 0 and a closing status.
    EXPECT_TRUE(Seasons().CheckAllSiteMDB(&empty, 1, 0));
    EXPECT_EQ(empty.max, 0);
    EXPECT_TRUE(empty.steps.empty());
    EXPECT_EQ(empty.status, "Checked 0 season files");
}

TEST_F(ChecksTest, ATableIsLinkedAgainIntoEverySeasonAndAFailureAsks) {
    // A second file with its own CROPS table, so that a link's connect text tells which of the two
    // files it points at.
    const std::string crops = Shared("CROPS2.MDB", {"CROPS"});
    std::vector<std::string> status;
    Seasons().WindowHooks().status = [&status](const std::string& text) { status.push_back(text); };
    program.Messages().answers = {vbYes};
    EXPECT_TRUE(Seasons().ReAttachTableToEachSeason("CROPS", crops));
    for (int i : {0, 2, 3}) {
        Database db;
        ASSERT_TRUE(OpenDatabase(files[i], db));
        const auto link = db->FindLink("CROPS");
        ASSERT_TRUE(link) << i;
        EXPECT_NE(link->connect.find("CROPS2.MDB"), std::string::npos) << link->connect;
    }
    // One status text for each season, with the missing file's in its place as the second.
    ASSERT_EQ(status.size(), 4u);
    EXPECT_EQ(status[1], program.Home() + "C2.MDB:CROPS");
    // Only the season whose file is missing asked.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              program.Home() + "C2.MDB: the table CROPS cannot be linked into it.\r\nGo on with the next season ?");
    EXPECT_EQ(program.Messages().shown[0].buttons & 7, vbYesNo);
    EXPECT_EQ(Seasons().RID(), 3);

    // No ends the pass; it still answers true.
    program.Messages().answers = {vbNo};
    // Now back towards CROPS.MDB. The pass asks at season 2 and stops there, so season 4 keeps the
    // CROPS2.MDB link from the first pass.
    EXPECT_TRUE(Seasons().ReAttachTableToEachSeason("CROPS", program.Home() + "CROPS.MDB"));
    Database db;
    ASSERT_TRUE(OpenDatabase(files[3], db));
    EXPECT_NE(db->FindLink("CROPS")->connect.find("CROPS2.MDB"), std::string::npos);
}

TEST_F(ChecksTest, TheFailedSeasonsQuestionReadsTheLanguageFile) {
    // Text 155 goes before the table name, 156 after it and 157 on the second line. The table name
    // and the closing question mark do not come from the language file.
    program.WriteFile("ENG.LNG",
                      "header~\r\n155~0~die Tabelle\r\n156~0~kann nicht verbunden werden.\r\n"
                      "157~0~Weiter mit der naechsten Saison\r\n");
    program.Messages().answers = {vbNo};
    EXPECT_TRUE(Seasons().ReAttachTableToEachSeason("CROPS", Shared("CROPS2.MDB", {"CROPS"})));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, program.Home() +
                                                    "C2.MDB: die Tabelle CROPS kann nicht verbunden werden.\r\n"
                                                    "Weiter mit der naechsten Saison ?");
}

TEST_F(ChecksTest, ASeasonIsFoundByItsDatafileOrByItsId) {
    // Seasons 3 and 4 now name the same datafile, so the search has to choose between them.
    Run(all, "UPDATE YEARS SET DATABASENAME = 'C3.MDB' WHERE ID = 4");
    // Given with its folder and in lower case, the name still matches the stored C3.MDB.
    std::string file = program.Home() + "c3.mdb";
    long id = 0;
    // Filled with x so that a result left unwritten would show.
    std::string number = "x", name = "x";
    ASSERT_TRUE(Seasons().SeasonIDForMDBFileName(file, id, number, name));
    EXPECT_EQ(id, 3);  // the first in season number order
    EXPECT_EQ(number, "2003");
    EXPECT_EQ(name, "Three");

    // With an empty file name the ID is what is looked up, and the datafile comes back as stored,
    // without a folder.
    file.clear();
    id = 4;
    ASSERT_TRUE(Seasons().SeasonIDForMDBFileName(file, id, number, name));
    EXPECT_EQ(file, "C3.MDB");
    EXPECT_EQ(name, "Four");

    id = 0;
    file = program.Home() + "NONE.MDB";
    // A failed search must leave the caller's number alone.
    number = "kept";
    EXPECT_FALSE(Seasons().SeasonIDForMDBFileName(file, id, number, name));
    EXPECT_EQ(number, "kept");
}

TEST_F(ChecksTest, ImportAddsTheOtherFilesSeasonsUnderNewIds) {
    const std::string other = program.Home() + "AllOther.MDB";
    ASSERT_TRUE(CheckTableAndDatabase("YEARS", "YEARS.DEF", other));
    // IDs 1 and 3 are taken here, so the two seasons get 5 and 6, the next after 1 to 4. Number
    // 2001 is also season One's, and that does not keep Again out.
    Run(other,
        "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2001', 'Again', 'X1.MDB'), "
        "(3, '2030', 'Later', 'X3.MDB')");
    test::ScriptedDialogs dialogs;
    test::DialogAnswer answer;
    answer.fileName = other;
    dialogs.answers.push_back(answer);
    EXPECT_TRUE(Seasons().Import());
    EXPECT_EQ(DCount(all, "ID", "YEARS"), 6);
    EXPECT_EQ(DLookUp(all, "ID", "YEARS", "NAME='Again'").Number(), 5);
    EXPECT_EQ(DLookUp(all, "ID", "YEARS", "NAME='Later'").Number(), 6);
    EXPECT_EQ(DLookUp(all, "SEASONNUMBER", "YEARS", "NAME='Again'").ToText(), "2001");
    EXPECT_FALSE(TableExistInFile("TEMP", all));
    EXPECT_EQ(Seasons().Count(), 6);
}

// The same file imported again adds none of its seasons a second time, nor
// a season on the datafile of one already here.
TEST_F(ChecksTest, ImportingTheSameFileTwiceAddsItsSeasonsOnce) {
    const std::string other = program.Home() + "AllOther.MDB";
    ASSERT_TRUE(CheckTableAndDatabase("YEARS", "YEARS.DEF", other));
    // Later and the season without a datafile are new, which gives 4 + 2 = 6. Onto three is left
    // out because season Three already has C3.MDB; the case of the letters makes no difference.
    Run(other,
        "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2030', 'Later', 'X3.MDB'), "
        "(2, '2031', 'Kept in its register', NULL), (3, '2040', 'Onto three', 'c3.mdb')");
    test::ScriptedDialogs dialogs;
    test::DialogAnswer answer;
    answer.fileName = other;
    // One answer for each of the two imports.
    dialogs.answers = {answer, answer};
    const std::string seasons = "SELECT ID, SEASONNUMBER, NAME, DATABASENAME FROM YEARS ORDER BY ID";
    EXPECT_TRUE(Seasons().Import());
    // Rows are compared, not just counted, so a second import that changed an ID or a name would
    // show too.
    const std::vector<std::string> once = Rows(all, seasons);
    EXPECT_EQ(once.size(), 6u);
    EXPECT_EQ(DCount(all, "ID", "YEARS", "NAME='Onto three'"), 0);
    EXPECT_TRUE(Seasons().Import());
    EXPECT_EQ(Rows(all, seasons), once);
    EXPECT_EQ(Seasons().Count(), 6);
}

TEST_F(ChecksTest, AnImportThatFailsHalfwayAddsNothing) {
    // The second season's value cannot be stored.
    const std::string other = Make(
        "AllBad.MDB",
        {"CREATE TABLE YEARS (ID INTEGER, SEASONNUMBER TEXT, NAME TEXT, COMMENT TEXT, DATABASENAME TEXT, CONNECT TEXT,"
         " [From] TEXT, FARMFILE TEXT, SELECTED TEXT, MSELECT TEXT, ScreenDefinitionID TEXT, CURRENTSITE TEXT)",
         "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, ScreenDefinitionID) VALUES (1, '1', 'a', '1'), (2, '2', 'b', 'abc')"});
    test::ScriptedDialogs dialogs;
    test::DialogAnswer answer;
    answer.fileName = other;
    dialogs.answers.push_back(answer);
    EXPECT_FALSE(Seasons().Import());
    EXPECT_EQ(DCount(all, "ID", "YEARS"), 4);
    EXPECT_FALSE(TableExistInFile("TEMP", all));
    EXPECT_TRUE(Shown("Import: " + other));

    // A file without YEARS is told by the database layer; nothing is linked.
    const std::string none = Make("AllNone.MDB", {"CREATE TABLE OTHER (ID INTEGER)"});
    answer.fileName = none;
    dialogs.answers.push_back(answer);
    program.Messages().shown.clear();
    EXPECT_FALSE(Seasons().Import());
    EXPECT_TRUE(Shown("No YEARS table in " + none));
    EXPECT_EQ(DCount(all, "ID", "YEARS"), 4);
}

TEST_F(ChecksTest, GenerateStructureRefillsTheTableOfAllSitesAndWritesNoOtherFile) {
    // One site in each of the three files present makes 3 rows, and the missing file does not fail
    // the call. YEAR holds the season's ID, so YEAR=4 finds site d of C4.MDB.
    EXPECT_TRUE(Seasons().GenerateStructure());
    EXPECT_EQ(DCount(all, "SITE", "ALLSITES"), 3);
    EXPECT_EQ(DLookUp(all, "SITENAME", "ALLSITES", "YEAR=4").ToText(), "d");
    // The second run replaces the rows; adding to them would give 6.
    EXPECT_TRUE(Seasons().GenerateStructure());
    EXPECT_EQ(DCount(all, "SITE", "ALLSITES"), 3);
    EXPECT_FALSE(fs::exists(program.Home() + "STRUC.TXT"));
    EXPECT_EQ(Seasons().RID(), 3);
}

}  // namespace
}  // namespace terva

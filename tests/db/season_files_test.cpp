/*
 * Runs the season-file and table-link routines on real database files in the test program's home
 * folder, then compares stored rows, link strings and the text of message boxes. A write made
 * through a link in one file is checked by reading the other file directly. The data folder
 * setting, the hooks, the season's databaseName and the list of shown boxes are shared state, so
 * the fixture resets the hooks and tests clear the list before counting boxes. CloseAllDatabases
 * is called where a result has to come from the disk and not from an open connection.
 */
#include "db/season_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/kernel/program_context.h"
#include "db/data_hooks.h"
#include "db/db_fixture.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "runtime/language/language.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class LinksTest : public test::DbTest {
protected:
    void SetUp() override {
        SystemOptions().dataFolder = program.Home();
        ResetHooks();
    }
    // A hook may hold a lambda that captures the fixture, so it has to be dropped before the
    // fixture is destroyed.
    void TearDown() override { ResetHooks(); }
};

TEST_F(LinksTest, ReadAndWriteThroughALink) {
    const auto farms = Make("FARMS.MDB", {"CREATE TABLE FARMS (ID INTEGER, FarmName TEXT(50) COLLATE NOCASE)",
                                          "INSERT INTO FARMS VALUES (1, 'Green')"});
    const auto season = MakeSites("S1.MDB");
    Database db;
    ASSERT_TRUE(OpenDatabase(season, db));
    // The season file from the fixture has a local FARMS of its own, which must go before the link
    // takes that name.
    ASSERT_TRUE(DoActionQuery("DROP TABLE FARMS", season));
    ASSERT_TRUE(AttachTable("FARMS", "FARMS", season, farms));
    EXPECT_TRUE(TableExistInFile("FARMS", season));
    EXPECT_EQ(DLookUp(season, "FarmName", "FARMS", "ID=1").ToText(), "Green");
    // Both writes name only the season file. The reads after them open the farms file directly and
    // pass only if the rows landed there: one row from Make plus this one gives 2.
    EXPECT_TRUE(DoActionQuery("INSERT INTO FARMS (ID, FarmName) VALUES (2, 'Hill')", season));
    EXPECT_TRUE(DoActionQuery("UPDATE FARMS SET FARMS.FarmName = 'Greener' WHERE ID = 1", season));
    EXPECT_EQ(DLookUp(farms, "FarmName", "FARMS", "ID=1").ToText(), "Greener");
    EXPECT_EQ(DCount(farms, "ID", "FARMS"), 2);
    // A recordset over a join with the link writes into the linked file.
    long count = 0;
    RecordsetPtr rs;
    // Site 12 joins farm 2, the row inserted above through the link. Without that insert the LEFT
    // JOIN would give nulls for the farm's columns, with no farm row to edit.
    ASSERT_TRUE(OpenRecordset(season,
                              "SELECT SITES.*, FARMS.* FROM SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID "
                              "WHERE SITE = 12",
                              db::dbOpenDynaset, count, rs));
    rs->Edit();
    rs->SetValue("FarmName", Variant("High Hill"));
    rs->Update();
    EXPECT_EQ(DLookUp(farms, "FarmName", "FARMS", "ID=2").ToText(), "High Hill");
    // Links survive closing the file.
    CloseAllDatabases();
    EXPECT_EQ(DCount(season, "ID", "FARMS"), 2);
    // Dropping the link keeps the source table.
    ASSERT_TRUE(OpenDatabase(season, db));
    EXPECT_TRUE(DeleteTableIfExistsDB("FARMS", db, false));
    EXPECT_FALSE(TableExistInFile("FARMS", season));
    EXPECT_EQ(DCount(farms, "ID", "FARMS"), 2);
}

TEST_F(LinksTest, ABrokenLinkFailsOnlyWhereItIsUsed) {
    const auto crops = Make("CROPS.MDB", {"CREATE TABLE CROPS (CropID INTEGER)"});
    const auto season = MakeSites("S1.MDB");
    ASSERT_TRUE(AttachTable("CROPS", "CROPS", season, crops));
    // Both files must be closed before the removal: an open handle can block it on Windows, or
    // keep the removed file readable elsewhere.
    CloseAllDatabases();
    fs::remove(crops);
    program.Messages().shown.clear();
    EXPECT_EQ(DCount(season, "SITE", "SITES"), 3);
    // CROPS was made without rows, so 0 would also be the count over a working link. The box texts
    // checked next are what proves that the query failed.
    EXPECT_EQ(DCount(season, "CropID", "CROPS"), 0);
    EXPECT_TRUE(Shown("Number: 3078"));
    EXPECT_TRUE(Shown("CROPS"));
}

TEST_F(LinksTest, ReAttachKeepsAnExactLinkAndMendsOthers) {
    const auto groups = Make("G.MDB", {"CREATE TABLE GROUPNAMES (ID INTEGER, GNAME TEXT(50) COLLATE NOCASE)"});
    const auto other = Make("G2.MDB", {"CREATE TABLE GROUPNAMES (ID INTEGER, GNAME TEXT(50) COLLATE NOCASE)",
                                       "INSERT INTO GROUPNAMES VALUES (5, 'five')"});
    const auto season = MakeSites("S1.MDB");
    Database db;
    ASSERT_TRUE(OpenDatabase(season, db));
    // GROUPNAMES is empty in the first file and has one row in the second, so the value looked up
    // later tells which file the link reaches.
    ASSERT_TRUE(ReAttachTableDB("GROUPNAMES", db, groups));
    const auto first = db->FindLink("GROUPNAMES");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->connect, ";DATABASE=" + groups + ";");
    ASSERT_TRUE(ReAttachTableDB("GROUPNAMES", db, groups));
    EXPECT_EQ(db->FindLink("GROUPNAMES")->connect, first->connect);
    ASSERT_TRUE(ReAttachTableDB("GROUPNAMES", db, other));
    EXPECT_EQ(DLookUp(season, "GNAME", "GROUPNAMES").ToText(), "five");
    // A local table is never replaced by a link.
    EXPECT_FALSE(ReAttachTableDB("SITES", db, other));
    EXPECT_NE(LastTableProblem().find("is a local table in"), std::string::npos);
    // The IfNotLocal form counts a local table of that name as success and leaves it in place,
    // where the plain form above returns false and gives a reason.
    EXPECT_TRUE(ReAttachTableIfNotLocalDB("SITES", db, other));
    EXPECT_TRUE(db->IsLocalTable("SITES"));
    EXPECT_FALSE(AttachTableDB("X", "X", db, program.Home() + "NONE.MDB"));
}

TEST_F(LinksTest, ReAttachIfNotLocalWritesNothingForALinkThatAlreadyReachesItsTable) {
    const auto groups = Make("G.MDB", {"CREATE TABLE GROUPNAMES (ID INTEGER, GNAME TEXT(50) COLLATE NOCASE)",
                                       "INSERT INTO GROUPNAMES VALUES (4, 'four')"});
    const auto other = Make("G2.MDB", {"CREATE TABLE GROUPNAMES (ID INTEGER, GNAME TEXT(50) COLLATE NOCASE)",
                                       "INSERT INTO GROUPNAMES VALUES (5, 'five')"});
    const auto season = MakeSites("S1.MDB");
    Database db;
    ASSERT_TRUE(OpenDatabase(season, db));
    ASSERT_TRUE(ReAttachTableIfNotLocalDB("GROUPNAMES", db, groups));
    // The file's change counter, bytes 24 to 27 of its header.
    auto counter = [&season] {
        std::ifstream in(season, std::ios::binary);
        char header[28] = {};
        in.read(header, sizeof header);
        return std::string(header + 24, 4);
    };
    const std::string linked = counter();
    // A link that already points at the right file must be left alone; storing the same text again
    // would still be a commit.
    ASSERT_TRUE(ReAttachTableIfNotLocalDB("GROUPNAMES", db, groups));
    EXPECT_EQ(counter(), linked);
    EXPECT_EQ(DLookUp(season, "GNAME", "GROUPNAMES").ToText(), "four");
    // Another file is linked anew.
    ASSERT_TRUE(ReAttachTableIfNotLocalDB("GROUPNAMES", db, other));
    EXPECT_NE(counter(), linked);
    EXPECT_EQ(db->FindLink("GROUPNAMES")->connect, ";DATABASE=" + other + ";");
    EXPECT_EQ(DLookUp(season, "GNAME", "GROUPNAMES").ToText(), "five");
}

TEST_F(LinksTest, AttachTable2RefusesLocalNamesAndSecondHandLinks) {
    const auto source = Make("SRC.MDB", {"CREATE TABLE T (A INTEGER)"});
    const auto middle = Make("MID.MDB", {});
    ASSERT_TRUE(AttachTable("T", "T", middle, source));
    const auto season = MakeSites("S1.MDB");
    // The arguments run: source table, name for the link, file that holds the link, source file.
    // Here the name is taken by a local table.
    EXPECT_FALSE(AttachTable2("T", "SITES", season, source));
    EXPECT_TRUE(Shown("Attach: SITES is already a local table"));
    // MID.MDB has T only as a link. The refusal names the file behind that link, which is the one
    // to attach from instead.
    EXPECT_FALSE(AttachTable2("T", "T", season, middle));
    EXPECT_TRUE(
        Shown("Attach: T is not a local table in: " + middle + "\r\nIt is attached from: ;DATABASE=" + source + ";"));
    EXPECT_TRUE(AttachTable2("T", "T", season, source));
    EXPECT_TRUE(TableExistInFile("T", season));
}

// The third argument decides which boxes appear: a failure is shown with 1 and 2 and is silent
// with 0 and -1, and a pass is shown with 2. A failure returns false with or without a box.
TEST_F(LinksTest, CheckVQDataBaseLevelOneNeedsSites) {
    const auto file = Make("NOSITES.MDB", {"CREATE TABLE OTHER (A INTEGER)"});
    // One failure, one box: the file and the check's reason.
    for (int msg : {1, 2}) {
        program.Messages().shown.clear();
        EXPECT_FALSE(CheckVQDataBase("NOSITES.MDB", 1, msg));
        ASSERT_EQ(program.Messages().shown.size(), 1u) << msg;
        EXPECT_EQ(program.Messages().shown[0].text, "Problem with: " + file + " - No SITES table in " + file) << msg;
    }

    program.Messages().shown.clear();
    EXPECT_FALSE(CheckVQDataBase("NONE.MDB", 1, 1));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Problem with: " + program.Home() + "NONE.MDB - " + program.Home() + "NONE.MDB not found");

    program.Messages().shown.clear();
    EXPECT_FALSE(CheckVQDataBase("NOSITES.MDB", 1, 0));
    EXPECT_FALSE(CheckVQDataBase("NOSITES.MDB", 1, -1));
    EXPECT_TRUE(program.Messages().shown.empty());

    const auto good = MakeSites("GOOD.MDB");
    EXPECT_TRUE(CheckVQDataBase("GOOD.MDB", 1, 2));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, good + " Ok");
}

// A season file that lost its sites, or is no database at all, fails every
// check below the making of a new file with one box, and is not written:
// an empty SITES would show the season as one of no sites.
TEST_F(LinksTest, ADamagedSeasonFileFailsInOneBoxAndIsLeftAsItIs) {
    // The seasons file is made and set first, so that it cannot be the cause of a failure at
    // levels 2 and 3.
    ASSERT_TRUE(CreateAllSeasons("ALLSEAS.MDB"));
    program.Season().databaseName = program.Home() + "ALLSEAS.MDB";
    const auto lost = Make("LOST.MDB", {"CREATE TABLE SITE1 (DATE DOUBLE)", "INSERT INTO SITE1 VALUES (46000)"});
    const auto text = program.Home() + "TEXT.MDB";
    {
        std::ofstream out(text, std::ios::binary);
        out << "a season's notes saved over its file\n";
    }
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {lost, "No SITES table in " + lost},
        {text, text + " is not a database file"},
    };
    for (const auto& c : cases) {
        CloseAllDatabases();
        const std::string before = test::ReadFile(c.file);
        for (int level : {1, 2, 3}) {
            SCOPED_TRACE(c.file + " at level " + std::to_string(level));
            program.Messages().shown.clear();
            EXPECT_FALSE(CheckVQDataBase(c.file, level, 1));
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            EXPECT_EQ(program.Messages().shown[0].text, "Problem with: " + c.file + " - " + c.reason);
            EXPECT_EQ(SeasonDatabaseProblem(c.file, level, 0), c.reason);
            CloseAllDatabases();
            // Comparing inside EXPECT_TRUE makes a failure print the short note and not the
            // contents of two whole files.
            EXPECT_TRUE(test::ReadFile(c.file) == before) << "the check wrote into the file";
        }
    }
    Database db;
    ASSERT_TRUE(OpenDatabase(lost, db));
    EXPECT_FALSE(db->IsLocalTable("SITES"));
    EXPECT_FALSE(db->FindLink("YEARS"));
}

TEST_F(LinksTest, LevelFourOnANewFileMakesTablesLinksAndQueries) {
    ASSERT_TRUE(CreateAllSeasons("ALLSEAS.MDB"));
    program.Season().databaseName = program.Home() + "ALLSEAS.MDB";
    const auto file = Make("NEW.MDB", {});
    program.Messages().shown.clear();
    ASSERT_TRUE(CheckVQDataBase("NEW.MDB", 4, 0)) << LastTableProblem();
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    for (const char* t : {"SITES", "SCHEDULE", "SCHDETAIL"}) EXPECT_TRUE(db->IsLocalTable(t)) << t;
    for (const char* l : {"GROUPNAMES", "GROUPITEMS", "YEARS", "FARMS", "CROPS"}) EXPECT_TRUE(db->FindLink(l)) << l;
    for (const char* q : {"qrySites", "qryGroups", "qryGroupsSummary"}) EXPECT_TRUE(db->IsView(q)) << q;
    // The shared files were made where the settings put them.
    EXPECT_TRUE(fs::exists(program.Home() + "VQLOCAL.MDB"));
    EXPECT_TRUE(fs::exists(program.Home() + "CROPS.MDB"));
    // Counting through qrySites runs the stored query, so a table it cannot reach would show up
    // here. The file has no sites yet, which makes 0 the right count.
    EXPECT_EQ(DCount(file, "SITE", "qrySites"), 0);
    EXPECT_TRUE(program.Messages().shown.empty());
    CloseAllDatabases();
    ASSERT_TRUE(OpenDatabase(file, db));
    EXPECT_TRUE(db->IsView("qrySites"));
}

TEST_F(LinksTest, LevelTwoNamesTheMissingSharedFiles) {
    const auto file = MakeSites("S.MDB");
    Hooks().cropsDatabaseName = [&] { return program.Home() + "NOCROPS.MDB"; };
    // A single call has to give the three hints below, so the check must go on after the first
    // shared file it cannot find.
    EXPECT_FALSE(CheckVQDataBase("S.MDB", 2, 1));
    EXPECT_TRUE(Shown("Use RizodOvuz/SystemOptions to find the 'Crops' MDB file"));
    EXPECT_TRUE(Shown("Use RizodOvuz/SystemOptions to find the 'Groups' MDB file"));
    EXPECT_TRUE(Shown("Use FileMenu/Open to find an 'ALLSEAS.MDB' file"));
}

TEST_F(LinksTest, CreationRefusesExistingFiles) {
    const auto existing = MakeSites("OLD.MDB");
    Database db;
    EXPECT_FALSE(CreateVQDataBaseDB("OLD.MDB", db, 1));
    EXPECT_TRUE(Shown("already exists"));
    program.Messages().shown.clear();
    EXPECT_FALSE(CreateAllSeasons(existing));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& text = program.Messages().shown[0].text;
    EXPECT_NE(text.find(existing), std::string::npos);
    // The ending is 18 characters long, leading space included. The words between the path and the
    // ending are left open. On a text shorter than 18, substr would throw.
    EXPECT_EQ(text.substr(text.size() - 18), " it already exists");

    ASSERT_TRUE(CreateAllSeasons("ALLSEAS.MDB"));
    program.Season().databaseName = "ALLSEAS.MDB";
    program.Messages().shown.clear();
    ASSERT_TRUE(CreateVQDataBaseDB("FRESH.MDB", db, 2)) << LastTableProblem();
    // On success db comes back open on the new file, so its tables can be examined at once.
    EXPECT_TRUE(db->IsLocalTable("SITES"));
    EXPECT_TRUE(Shown(GetLanguageText(116) + ": " + program.Home() + "FRESH.MDB " + GetLanguageText(141)));
}

// A season record's or the season window's datafile name: relative to the
// data folder, a full path as it is.
TEST_F(LinksTest, ASeasonDatafileNameLiesInTheDataFolder) {
    EXPECT_EQ(SeasonDataFilePath("S1.MDB"), program.Home() + "S1.MDB");
    EXPECT_EQ(SeasonDataFilePath(program.Home() + "S1.MDB"), program.Home() + "S1.MDB");
    // Home() ends in a separator, so the first parent_path only strips that and the second goes up
    // a folder: "/a/b/" becomes "/a/b", then "/a", which gives "/a/S2.MDB".
    const std::string elsewhere = (fs::path(program.Home()).parent_path().parent_path() / "S2.MDB").string();
    EXPECT_EQ(SeasonDataFilePath(elsewhere), elsewhere);
}

TEST_F(LinksTest, SeasonFileNamesExcludeTheProgramsOwnFiles) {
    struct Case {
        std::string name;
        bool season;
    };
    const Case cases[] = {
        {program.Home() + "terva.mdb", false},
        {program.Home() + "TERVA.MDB", false},
        {"VQLocal.mdb", false},
        {"SEASON1.MDB", true},
    };
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        EXPECT_EQ(IsSeasonDataFileName(c.name), c.season) << c.name;
        // A box must appear exactly when the name is refused, so the list is empty for a season
        // name and filled for the others.
        EXPECT_EQ(program.Messages().shown.empty(), c.season);
    }
    IsSeasonDataFileName("terva.mdb");
    EXPECT_TRUE(Shown(" is not a season data file\r\nSame name as: " + program.Home() + "TERVA.MDB"));
    EXPECT_TRUE(Shown("File: " + [&] {
        std::string u = program.Home() + "TERVA.MDB";
        // A plain char can be negative for non-ASCII bytes in a path, and toupper is undefined for
        // such values, hence the step through unsigned char.
        for (auto& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return u;
    }()));
}

// The checks' and refusals' boxes are in the words of the language file,
// around the files and tables they name.
TEST_F(LinksTest, TheBoxesReadTheLanguageFile) {
    // After a header line, an entry is a number, 0 and the text, parted by tildes. Only 169 to 177
    // are given, so "No SITES table in" keeps its English words in the first case below.
    program.WriteFile("ENG.LNG",
                      "header~\r\n169~0~Souci avec\r\n170~0~Bon\r\n171~0~Pas de fichier des saisons :\r\n"
                      "172~0~il existe deja\r\n173~0~Destination :\r\n174~0~comme la source :\r\n"
                      "175~0~Fichier :\r\n176~0~n'est pas un fichier de saison\r\n177~0~Meme nom que :\r\n");
    const auto bad = Make("NOSITES.MDB", {"CREATE TABLE OTHER (A INTEGER)"});
    const auto good = MakeSites("GOOD.MDB");
    std::string upper = program.Home() + "TERVA.MDB";
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(CreateReadingsTable("R1", good, false));
    const test::SaysCase cases[] = {
        {"a check that fails", [&] { CheckVQDataBase("NOSITES.MDB", 1, 1); },
         "Souci avec " + bad + " - No SITES table in " + bad},
        {"a check that passes", [&] { CheckVQDataBase("GOOD.MDB", 1, 2); }, good + " Bon"},
        {"a seasons file there", [&] { CreateAllSeasons("GOOD.MDB"); },
         "Pas de fichier des saisons : " + good + " il existe deja"},
        {"a reserved name", [&] { IsSeasonDataFileName("terva.mdb"); },
         "Fichier : " + upper + " n'est pas un fichier de saison\r\nMeme nom que : " + program.Home() + "TERVA.MDB"},
        {"a table copied onto itself", [&] { CopyReadingsTable("r1", good, "R1", good, true, ""); },
         "Destination : r1 comme la source :R1"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

TEST_F(LinksTest, CopyReadingsTable) {
    const auto src = MakeSites("SRC.MDB");
    ASSERT_TRUE(CreateReadingsTable("R1", src, false));
    ASSERT_TRUE(
        DoActionQuery("INSERT INTO R1 (TYPE, [DATE], R1) VALUES (1, 45000, 10), (1, 45010, 11), (2, 45020, 12)", src));
    EXPECT_FALSE(CopyReadingsTable("r1", src, "R1", src, true, ""));
    EXPECT_TRUE(Shown("Destination: r1 same as source:R1"));

    const auto dst = MakeSites("DST.MDB");
    // Counted in days, 1 January 2023 is 44927, so the three dates from 45000 on pass the date
    // test. TYPE = 1 then leaves two rows, whose highest R1 is 11 and not 12.
    ASSERT_TRUE(CopyReadingsTable("RCOPY", dst, "R1", src, true, "TYPE = 1 AND [DATE] > #1/1/2023#"));
    EXPECT_EQ(DCount(dst, "ID", "RCOPY"), 2);
    EXPECT_EQ(DMax(dst, "R1", "RCOPY"), 11);
    Database db;
    ASSERT_TRUE(OpenDatabase(dst, db));
    EXPECT_TRUE(db->Links().empty());  // the temporary link is gone

    // Within one file, and without copying rows.
    ASSERT_TRUE(CopyReadingsTable("R2", src, "R1", src, false, ""));
    // With false as the fifth argument the table is made but stays empty, although its source has
    // three rows.
    EXPECT_TRUE(TableExistInFile("R2", src));
    EXPECT_EQ(DCount(src, "ID", "R2"), 0);
    ASSERT_TRUE(CopyReadingsTable("R3", src, "R1", src, true, "TYPE = 2"));
    EXPECT_EQ(DCount(src, "ID", "R3"), 1);
}

}  // namespace
}  // namespace terva

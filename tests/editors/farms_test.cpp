/*
 * Runs the shared Farms() object against a real farms file: making and upgrading the table,
 * choosing IDs, saving records, filling lists, importing, and writing the web users file.
 * FarmsTest names the file by the FarmFile setting, fills it by SQL and hands back its path, so a
 * test can act through Farms() and then read the same file by plain SQL. UsersFileTest adds the
 * folder that OutputUsers writes into. Message boxes and file dialogs are scripted: answers are
 * queued before a call, and the boxes shown are looked at after it.
 */
#include "editors/farms/frm_farms.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "db/table_procedures.h"
#include "editor_fixture.h"
#include "editors/editor_services.h"
#include "platform/ini/safe_file.h"
#include "support/scripted_dialogs.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class FarmsTest : public test::EditorTest {
protected:
    // Another program's farms file to import: one grower under a free ID,
    // one under an ID the own file holds already.
    std::string OtherFarmsFile() {
        // Dup's NULL Email comes back from Rows as nothing after the last colon, hence "501:Dup:"
        // in the import tests.
        return Make("OTHER.MDB", {"CREATE TABLE FARMS (ID INTEGER, FarmName TEXT(50), Email TEXT(50))",
                                  "INSERT INTO FARMS VALUES (40, 'Far', 'f@x'), (1, 'Dup', NULL)"});
    }
    // The farms file, made from its definition, with rows of
    // (ID, FarmNumber, FarmName) and other columns set by the statements.
    std::string MakeFarms(std::initializer_list<std::string> rows, std::initializer_list<std::string> more = {}) {
        // The setting has to come first: CheckFarmsTable takes the file it makes from it, and
        // Path("FARMS.MDB") below must mean that same file.
        SaveLocalSetting("GENERAL", "FarmFile", Variant("FARMS.MDB"));
        // Level 4 fails where the table exists already, as TableCheckByLevel shows, so a test can
        // call MakeFarms once for its file.
        EXPECT_TRUE(Farms().CheckFarmsTable(4, 0)) << Farms().LastError();
        // A row is pasted into VALUES as it stands, so texts bring their own quotes and a bare
        // NULL is possible.
        for (const auto& row : rows) {
            EXPECT_TRUE(
                DoActionQuery("INSERT INTO FARMS (ID, FarmNumber, FarmName) VALUES (" + row + ")", Path("FARMS.MDB")));
        }
        for (const auto& sql : more) EXPECT_TRUE(DoActionQuery(sql, Path("FARMS.MDB"))) << sql;
        // The rows went in by SQL, past any recordset Farms() holds open. Closing it makes the
        // next call start from the filled table.
        Farms().CloseFarmsRecordset();
        return Path("FARMS.MDB");
    }
};

// The levels are tried in rising order on one file and the order matters: 2 passes but makes no
// file, 3 makes the file with its table, and 4 then fails because that table is there.
TEST_F(FarmsTest, TableCheckByLevel) {
    SaveLocalSetting("GENERAL", "FarmFile", Variant("NEWFARMS.MDB"));
    EXPECT_TRUE(Farms().CheckFarmsTable(2, 0));
    EXPECT_FALSE(fs::exists(Path("NEWFARMS.MDB")));
    EXPECT_TRUE(Farms().CheckFarmsTable(3, 0));
    EXPECT_TRUE(TableExistInFile("FARMS", Path("NEWFARMS.MDB")));
    EXPECT_FALSE(Farms().CheckFarmsTable(4, 0));
    EXPECT_EQ(Farms().LastError(), "FARMS exists");
    EXPECT_TRUE(program.Messages().shown.empty());
    // No farms file to check is a failure, not a pass.
    SaveLocalSetting("GENERAL", "FarmFile", Variant(""));
    EXPECT_FALSE(Farms().CheckFarmsTable(1, 0));
    EXPECT_EQ(Farms().LastError(), "LoadParentData");
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The rows part the cases. A number that is not numeric ('B7') or is NULL becomes the ID; '3' and
// '4' stay. A NULL folder becomes "g" and the ID, while an empty text stays empty. So (15, 'B7',
// NULL) turns into 15:15:g15 and (17, NULL, 'x') into 17:17:x.
TEST_F(FarmsTest, UpgradeFillsNumbersAndNullFolders) {
    const std::string file =
        Make("OLD.MDB", {"CREATE TABLE FARMS (ID INTEGER, FarmNumber TEXT(10), Folder TEXT(50))",
                         "INSERT INTO FARMS VALUES (15, 'B7', NULL), (16, '3', ''), (17, NULL, 'x'), (18, '4', 'y')"});
    SaveLocalSetting("GENERAL", "FarmFile", Variant("OLD.MDB"));
    ASSERT_TRUE(Farms().LoadParentData());
    // Cleared after the load, so the trace lines checked below come from UpgradeData alone.
    program.Trace().lines.clear();
    Farms().UpgradeData();
    EXPECT_EQ(Rows(file, "SELECT ID, FarmNumber, Folder FROM FARMS ORDER BY ID"),
              (std::vector<std::string>{"15:15:g15", "16:3:", "17:17:x", "18:4:y"}));
    EXPECT_TRUE(Traced("FARMS.ID=15 :set FARMNUMBER=15"));
    EXPECT_TRUE(Traced("FARMS.ID=15 :set FARMS.FOLDER=g15"));
    // A field left as it was writes no trace line: row 18 needs no change at all, and row 16 keeps
    // its empty folder.
    EXPECT_FALSE(Traced("FARMS.ID=18"));
    EXPECT_FALSE(Traced("FARMS.ID=16 :set FARMS.FOLDER"));
}

// A free ID is handed back as asked, without a question. For the taken 7, Yes gives 502, the gap
// between 501 and 503, and not 504 after the highest. No and Cancel come back as the answer with
// newID at -1, so a caller must look at the answer before using the ID.
TEST_F(FarmsTest, NextFarmIDByAnswer) {
    MakeFarms({"500, 500, 'a'", "501, 501, 'b'", "503, 503, 'c'", "7, 7, 'd'"});
    struct Case {
        long requested;
        int reply;  // 0: no question expected
        int answer;
        long newID;
    } cases[] = {
        {7, vbYes, vbYes, 502},
        {8, 0, vbYes, 8},
        {7, vbNo, vbNo, -1},
        {7, vbCancel, vbCancel, -1},
    };
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        // An answer is queued just where a question is due; the count of boxes below catches a
        // question too many or too few.
        if (c.reply) program.Messages().answers = {c.reply};
        long newID = -1;
        EXPECT_EQ(Farms().GetNextFarmID(c.requested, newID), c.answer) << c.requested;
        EXPECT_EQ(newID, c.newID) << c.requested;
        EXPECT_EQ(program.Messages().shown.size(), c.reply ? 1u : 0u);
        if (c.reply) {
            EXPECT_TRUE(Shown("Already have Farm= 7\r\nDo you want to create new farm"));
        }
    }
}

TEST_F(FarmsTest, RecordOperationsOnTheSharedRecordset) {
    const std::string file = MakeFarms({"1, 14, 'Ridge'", "2, 3, 'Apple Hill'"});
    ASSERT_TRUE(Farms().FindID(2));
    // SaveValue writes to farm 1 while farm 2 is current, and the next line checks that farm 2 is
    // still the current record afterwards.
    EXPECT_TRUE(Farms().SaveValue(1, "RegionID", Variant(4)));
    EXPECT_EQ(Farms().GetFieldS("FarmName"), "Apple Hill");
    EXPECT_EQ(DLookUp(file, "RegionID", "FARMS", "ID=1").Number(), 4);
    EXPECT_FALSE(Farms().SaveValue(99, "RegionID", Variant(4)));
    EXPECT_FALSE(Farms().FindID(99));

    ASSERT_TRUE(Farms().FindID(1));
    // SaveFieldS stores an empty text as a text, so the field is not NULL. AddFarm, given the same
    // empty value further down, leaves the field NULL.
    EXPECT_TRUE(Farms().SaveFieldS("town", ""));
    EXPECT_EQ(DLookUp(file, "town", "FARMS", "ID=1").IsNull(), false);
    // GetField keeps NULL apart from a text; GetFieldS turns it into an empty string.
    EXPECT_TRUE(Farms().GetField("Email").IsNull());
    EXPECT_EQ(Farms().GetFieldS("Email"), "");

    EXPECT_TRUE(Farms().AddFarm(Variant(30), {{"FARMNAME", Variant("New")}, {"TOWN", Variant("")}}));
    EXPECT_TRUE(DLookUp(file, "town", "FARMS", "ID=30").IsNull());
    EXPECT_TRUE(Farms().FarmIDExists(30));
    // A field that cannot be set leaves no half farm behind.
    EXPECT_FALSE(Farms().AddFarm(Variant(31), {{"FARMNAME", Variant("X")}, {"NOPE", Variant("x")}}));
    EXPECT_TRUE(Shown("CFarms:SaveField: NOPE"));
    EXPECT_FALSE(Farms().FarmIDExists(31));
}

TEST_F(FarmsTest, AGrowersRegionWrittenForTheSitesShowsInTheOpenFarmsRecordset) {
    MakeFarms({"1, 14, 'Ridge'", "2, 3, 'Apple Hill'"});
    RegisterEditorHooks();
    ASSERT_TRUE(Farms().FindID(2));
    // The write goes through the editor service, with the hooks registered beforehand. It must
    // neither move the current record off farm 2 nor need the recordset reopened before farm 1
    // shows its new region.
    EXPECT_TRUE(SaveFarmValue(1, "RegionID", "7"));
    EXPECT_EQ(Farms().GetFieldS("FarmName"), "Apple Hill");
    ASSERT_TRUE(Farms().FindID(1));
    EXPECT_EQ(Farms().GetFieldS("RegionID"), "7");
}

TEST_F(FarmsTest, FarmListsAndNames) {
    const std::string farms = MakeFarms({"1, 14, 'Ridge'", "2, 3, 'Apple Hill'", "3, 5, NULL", "4, 6, 'No Sites'"});
    const std::string season = Make("S.MDB", {"CREATE TABLE SITES (SITE INTEGER, FARM INTEGER)",
                                              "INSERT INTO SITES VALUES (1, 1), (2, 1), (3, 1), (4, 2)"});
    // The season file needs FARMS attached beside its own SITES, so that growers' names and their
    // sites can be read from one file.
    ASSERT_TRUE(AttachTable("FARMS", "FARMS", season, farms));
    SetSeasonFile(season);

    test::RecordingList combo(ListKind::ComboBox);
    // With 2, growers without a site in the season are left out, here IDs 3 and 4. The combo gives
    // the number of sites in brackets: Ridge has sites 1, 2 and 3, so "Ridge [3]". The item data
    // is the farm's ID.
    Farms().LoadFarmNames(combo, 2);
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"Apple Hill [1]", "Ridge [3]"}));
    EXPECT_EQ(combo.ItemData(1), 1);

    test::RecordingList list(ListKind::ListBox);
    // A row with item data 1 is selected before the refill. The selection must follow that ID, not
    // the row: farm 1 is Ridge, which ends up at index 1.
    list.Add("x", 1);
    list.listIndex = 0;
    Farms().LoadFarmNames(list, 2);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"3\tApple Hill", "14\tRidge"}));
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.toolTip, "14\tRidge [FARMS.ID=1]");
    ASSERT_FALSE(list.tabStopCalls.empty());

    test::RecordingList all(ListKind::ComboBox);
    // With 0, a grower without sites is listed too, so "No Sites" appears here.
    Farms().LoadFarmNames(all, 0);
    EXPECT_EQ(all.Texts(), (std::vector<std::string>{"---", "Apple Hill", "No Sites", "Ridge"}));

    // Any other control is named, and filled as a combo.
    test::RecordingList odd(ListKind::OwnerDrawnCombo);
    Farms().LoadFarmNames(odd, 0);
    EXPECT_TRUE(Shown("CFarms:LoadFarmNames:Unknown control type"));
    EXPECT_EQ(odd.ListCount(), 4);

    program.Messages().shown.clear();
    EXPECT_EQ(Farms().FarmName(1), "Ridge");
    EXPECT_EQ(Farms().FarmName(99), "");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(FarmsTest, ImportCopiesFarmsUnderFreeIDs) {
    const std::string own = MakeFarms({"1, 14, 'Ridge'"});
    const std::string other = OtherFarmsFile();
    test::ScriptedDialogs dialogs;
    test::DialogAnswer choice;
    choice.fileName = other;
    dialogs.answers.push_back(choice);
    // One answer is enough: 40 is free and raises no question, while ID 1 is taken by Ridge, and
    // Yes stores Dup under 501.
    program.Messages().answers = {vbYes};
    EXPECT_TRUE(Farms().Import());
    EXPECT_EQ(Rows(own, "SELECT ID, FarmName, Email FROM FARMS ORDER BY ID"),
              (std::vector<std::string>{"1:Ridge:", "40:Far:f@x", "501:Dup:"}));
    EXPECT_FALSE(TableExistInFile("TEMP", own));
}

// The same file imported again asks about none of its growers and adds none:
// each is in the table already, under whichever ID the first import gave it.
TEST_F(FarmsTest, ImportingTheSameFileTwiceAddsItsGrowersOnce) {
    const std::string own = MakeFarms({"1, 14, 'Ridge'"});
    const std::string other = OtherFarmsFile();
    test::ScriptedDialogs dialogs;
    test::DialogAnswer choice;
    choice.fileName = other;
    // Each import asks for a file, so two dialog answers are queued, but a single Yes: the second
    // run should ask nothing.
    dialogs.answers = {choice, choice};
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(Farms().Import());
    const std::string all = "SELECT ID, FarmName, Email FROM FARMS ORDER BY ID";
    const std::vector<std::string> once = Rows(own, all);
    ASSERT_EQ(once, (std::vector<std::string>{"1:Ridge:", "40:Far:f@x", "501:Dup:"}));
    // Emptied between the runs, so the last check sees the second import's boxes and not the
    // question of the first.
    program.Messages().shown.clear();
    EXPECT_TRUE(Farms().Import());
    EXPECT_EQ(Rows(own, all), once);
    EXPECT_TRUE(program.Messages().shown.empty());
}

class UsersFileTest : public FarmsTest {
protected:
    std::string Out() const { return program.Home() + "web/login/users.dat"; }
    // The base fixture is set up first; then the folder is made, so the tests do not depend on
    // OutputUsers making it.
    void SetUp() override {
        FarmsTest::SetUp();
        fs::create_directories(program.Home() + "web/login");
    }
};

// "~" parts the ID, user name, password and folder; commas set off the owner and e-mail. A field
// without a value keeps its separators, so positions hold: farm 21 has no password and no e-mail
// and gives "21~north21~~g21,B Smith,". The owner's UTF-8 bytes C3 BC go out as the single byte
// FC.
TEST_F(UsersFileTest, OneLinePerFarmInTheOldFormat) {
    MakeFarms({"21, 21, 'North'", "22, 22, 'South'"},
              {"UPDATE FARMS SET UserName = 'north21', Folder = 'g21', FarmOwner = 'B Smith' WHERE ID = 21",
               "UPDATE FARMS SET UserName = 's22', Password = 'pw', Folder = 'g22', FarmOwner = 'M\xC3\xBCller, J',"
               " Email = 'm@x' WHERE ID = 22"});
    ASSERT_TRUE(Farms().OutputUsers(Out()));
    EXPECT_EQ(test::ReadFile(Out()),
              "ID, Username, Password, Folder, Fullname, Email\r\n"
              "21~north21~~g21,B Smith,\r\n"
              "22~s22~pw~g22,M\xFCller, J,m@x\r\n");
    EXPECT_TRUE(Shown("2 records in " + Out()));
    struct stat st {};
    ASSERT_EQ(::stat(Out().c_str(), &st), 0);
    // The lines hold passwords in plain text, so the file is for its owner to read and write and
    // for nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The password never reaches the trace.
    for (const auto& line : program.Trace().lines) EXPECT_EQ(line.find("~pw"), std::string::npos) << line;
}

// A "~" or "," in a login field would move the fields after it, so farms 1 and 2 are left out
// whole and named in a box. The line break in farm 3's owner becomes two spaces; kept, it would
// start a second line that reads as the login of a farm 9.
TEST_F(UsersFileTest, FieldsThatWouldShiftTheLineAreLeftOut) {
    MakeFarms({"1, 1, 'A'", "2, 2, 'B'", "3, 3, 'C'"},
              {"UPDATE FARMS SET UserName = 'a~g9', Folder = 'g1' WHERE ID = 1",
               "UPDATE FARMS SET UserName = 'b', Folder = 'g2,x' WHERE ID = 2",
               "UPDATE FARMS SET UserName = 'c', Folder = 'g3', FarmOwner = 'Line' || char(13) || char(10) || '9~x~~g1'"
               " WHERE ID = 3"});
    ASSERT_TRUE(Farms().OutputUsers(Out()));
    EXPECT_EQ(test::ReadFile(Out()),
              "ID, Username, Password, Folder, Fullname, Email\r\n"
              "3~c~~g3,Line  9~x~~g1,\r\n");
    EXPECT_TRUE(Shown("FARMS.ID=1, 2"));
    EXPECT_TRUE(Shown("1 records in "));
}

// The users file's boxes are in the words of the language file, around the
// IDs left out and the count.
TEST_F(UsersFileTest, TheBoxesReadTheLanguageFile) {
    // An entry is number~0~text. The text of 20064 holds a "~" itself and is therefore quoted.
    program.WriteFile("ENG.LNG",
                      "header~\r\n20064~0~\"Non ecrits (un '~' ou ',' dans le nom) :\"\r\n20065~0~lignes dans\r\n");
    MakeFarms({"1, 1, 'A'", "3, 3, 'C'"}, {"UPDATE FARMS SET UserName = 'a~g9', Folder = 'g1' WHERE ID = 1",
                                           "UPDATE FARMS SET UserName = 'c', Folder = 'g3' WHERE ID = 3"});
    ASSERT_TRUE(Farms().OutputUsers(Out()));
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(program.Messages().shown[0].text, "Non ecrits (un '~' ou ',' dans le nom) : FARMS.ID=1");
    EXPECT_EQ(program.Messages().shown[1].text, "1 lignes dans " + Out());
}

TEST_F(UsersFileTest, NoFarmsGivesTheHeaderAndAWriteReplacesTheFile) {
    MakeFarms({});
    // The old content is far longer than the header, so a write that did not cut the file would
    // leave x's behind it.
    program.WriteFile("web/login/users.dat", std::string(5000, 'x'));
    ASSERT_TRUE(Farms().OutputUsers(Out()));
    EXPECT_EQ(test::ReadFile(Out()), "ID, Username, Password, Folder, Fullname, Email\r\n");
    EXPECT_TRUE(Shown("0 records in " + Out()));
    // A folder where the file should be is refused and reported.
    fs::create_directories(program.Home() + "web/login/dir.dat");
    EXPECT_FALSE(Farms().OutputUsers(program.Home() + "web/login/dir.dat"));
    EXPECT_TRUE(Shown(program.Home() + "web/login/dir.dat cannot be written: a folder stands at its name"));
}

TEST_F(UsersFileTest, PasswordsGoToThisFileOnlyAndForItsOwnerOnly) {
    MakeFarms({"1, 1, 'A'"}, {"UPDATE FARMS SET UserName = 'a', Password = 'pw', Folder = 'g1' WHERE ID = 1"});
    // A file that others could read becomes the owner's.
    program.WriteFile("web/login/users.dat", "old");
    ::chmod(Out().c_str(), 0644);
    // The mode 0644 of the old file must not carry over to the new one. The mask 07777 also takes
    // in the set-ID and sticky bits.
    ASSERT_TRUE(Farms().OutputUsers(Out()));
    struct stat st {};
    ASSERT_EQ(::stat(Out().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A link at the name is never written through.
    const std::string victim = program.WriteFile("elsewhere/notes.txt", "not yours");
    // create_symlink fails on a name in use, so the users file goes first. The refused write must
    // leave both the link and the file it points to as they were.
    fs::remove(Out());
    fs::create_symlink(victim, Out());
    program.Messages().shown.clear();
    EXPECT_FALSE(Farms().OutputUsers(Out()));
    EXPECT_EQ(test::ReadFile(victim), "not yours");
    EXPECT_TRUE(fs::is_symlink(Out()));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, Out() +
                                                    " cannot be written: a link stands at its name, and the "
                                                    "program does not write through links");
}

TEST_F(UsersFileTest, AWriterKilledMidwayLeavesTheOldOrTheNewFile) {
    const std::string path = Out();
    // Three mebibytes make a write long enough for a kill to land inside it. Each content is one
    // repeated letter, so a mixed or cut file equals neither.
    const std::string a(3 << 20, 'a');
    const std::string b(3 << 20, 'b');
    ASSERT_TRUE(ini::ReplaceFileContents(path, a, 0600));
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child loops until it is killed and so never returns into the test runner. It
            // starts with b, as i = 0 is even, and then takes turns with a.
            for (int i = 0;; ++i) ini::ReplaceFileContents(path, i % 2 ? a : b, 0600);
        }
        // The wait grows from 20 to 72 ms over the five rounds, so the kills fall at different
        // points of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 13 * round));
        ::kill(child, SIGKILL);
        // Waiting for the child ensures that it has ended before the file is read, and leaves no
        // zombie process behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = test::ReadFile(path);
        EXPECT_TRUE(now == a || now == b) << "round " << round << " size " << now.size();
    }
}

}  // namespace
}  // namespace terva

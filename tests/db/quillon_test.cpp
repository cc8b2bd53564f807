/*
 * Exercises the database layer on real files in the test's program folder: opening and closing by
 * name, action queries, look-ups, compaction, and creating or saving that is cut short. Typically
 * Make or MakeSites writes a file, a free function works on it by path, and DCount or DLookUp
 * reads back what reached it. Open databases, shown boxes and trace lines are shared state, so
 * tests close or clear them before the step they judge. Two tests fork a child, since neither a
 * kill nor a file size limit can be tried in the test's own process.
 */
#include "db/quillon.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "base/kernel/message_box.h"
#include "db/db_fixture.h"
#include "db/season_files.h"
#include "db/table_procedures.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class QuillonTest : public test::DbTest {
protected:
    std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(QuillonTest, DatabasesAreKeptOpenByNameWithoutRegardToCase) {
    MakeSites("Season.mdb");
    Database a, b, c;
    ASSERT_TRUE(OpenDatabase(program.Home() + "Season.mdb", a));
    ASSERT_TRUE(OpenDatabase(program.Home() + "SEASON.MDB", b));
    ASSERT_TRUE(OpenDatabase("season.MDB", c));  // relative: the program folder
    // Equal handles mean one shared connection per file, however the name was written. Closing it
    // under any one spelling therefore closes it for a, b and c alike.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_TRUE(DatabaseOpen(program.Home() + "season.mdb"));
    EXPECT_TRUE(CloseDatabase("SEASON.MDB"));
    EXPECT_FALSE(DatabaseOpen("Season.mdb"));
    EXPECT_FALSE(a->IsOpen());
    EXPECT_TRUE(CloseDatabase("NEVER.MDB"));  // not open: still True
}

TEST_F(QuillonTest, MissingAndEmptyNamesOnlyTrace) {
    program.TraceEverything();
    for (const std::string name : {"MISSING.MDB", ""}) {
        Database db;
        program.Trace().lines.clear();
        EXPECT_FALSE(OpenDatabase(name, db));
        EXPECT_TRUE(Traced("'" + name + "' does NOT exist")) << name;
        // 7 is a mark: an open that fails must leave the caller's count as it was.
        long count = 7;
        RecordsetPtr rs;
        EXPECT_FALSE(OpenRecordset(name, "SELECT * FROM SITES", db::dbOpenDynaset, count, rs));
        EXPECT_EQ(count, 7);
        EXPECT_FALSE(DoActionQuery("DELETE * FROM SITES", name));
    }
    // The boxes are not cleared inside the loop, so this covers both names.
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(QuillonTest, AFileThatIsNotSqliteIsNamedAndLeftAlone) {
    // The header of an old Jet file, then some pages.
    std::string jet(4096, '\0');
    // Bytes 4 to 18 hold the name by which a Jet file is known; the rest stays zero.
    jet.replace(4, 15, "Standard Jet DB");
    // SQLite by itself takes an empty file for a new database; here it is refused like the other
    // two.
    const std::string files[] = {program.WriteFile("OLD.MDB", jet), program.WriteFile("NOTES.MDB", "just some text"),
                                 program.WriteFile("EMPTY.MDB", "")};
    for (const auto& path : files) {
        // Contents and time are noted before the open, because a refused file must not be touched,
        // nor get a journal beside it.
        const auto before = ReadAll(path);
        const auto time = fs::last_write_time(path);
        program.Messages().shown.clear();
        Database db;
        EXPECT_FALSE(OpenDatabase(path, db)) << path;
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find(path), std::string::npos);
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_EQ(fs::last_write_time(path), time);
        EXPECT_FALSE(fs::exists(path + "-journal"));
    }
    EXPECT_NE(program.Messages().shown.size(), 0u);
    Database db;
    program.Messages().shown.clear();
    OpenDatabase(files[0], db);
    EXPECT_TRUE(Shown("old Jet (Access) database"));
}

TEST_F(QuillonTest, BadSqlReportsThreeLinesAndLeavesTheRecordset) {
    const auto file = MakeSites();
    long count = 0;
    RecordsetPtr rs;
    ASSERT_TRUE(OpenRecordset(file, "SELECT * FROM SITES", db::dbOpenDynaset, count, rs));
    // A second handle on the good recordset, to show that the failing calls leave rs on the same
    // object, with the count of 3 from this open.
    const RecordsetPtr before = rs;
    struct Bad {
        const char* sql;
        long number;
    };
    // An unknown table, an unknown field, a misspelt keyword, and an unknown table in brackets.
    // The last gives the same number as the first, so brackets do not change the kind of error.
    const Bad cases[] = {
        {"SELECT * FROM NOSUCH", 3078},
        {"SELECT NOSUCH FROM SITES", 3061},
        {"SELEC * FROM SITES", 3000},
        {"SELECT * FROM [Table With Blank]", 3078},
    };
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        EXPECT_FALSE(OpenRecordset(file, c.sql, db::dbOpenDynaset, count, rs));
        EXPECT_EQ(count, 3);
        EXPECT_EQ(rs, before);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        const std::string& text = program.Messages().shown[0].text;
        // The box quotes the SQL as the caller passed it, not its translation for SQLite.
        EXPECT_NE(text.find("OpenRecordset\r\nDataBase: " + file + "\r\nSQL: " + c.sql), std::string::npos) << text;
        EXPECT_NE(text.find("Number: " + std::to_string(c.number)), std::string::npos) << text;
        // The box names the procedure, never the module's inner name.
        EXPECT_EQ(text.find("Quillon"), std::string::npos) << text;
    }
}

TEST_F(QuillonTest, ActionQueriesAskRunAndReport) {
    program.TraceEverything();
    const auto file = MakeSites();
    // The answer waiting for the next box. Cancel makes DoActionQuery answer False before anything
    // runs, which the count of 3 confirms.
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(DoActionQuery("DELETE * FROM SITES", file, "Delete all sites"));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Delete all sites ?\r\n\r\nDELETE * FROM SITES");
    EXPECT_EQ(program.Messages().shown[0].title, "Save Changes...");
    EXPECT_EQ(DCount(file, "SITE", "SITES"), 3);

    program.Messages().shown.clear();
    // No question is passed, so the query runs unasked. The value stands in double quotes, as Jet
    // allows, and its single quote has to survive the translation.
    EXPECT_TRUE(DoActionQuery("UPDATE DISTINCTROW SITES SET SITES.COMMENT = \"O'Brien\" WHERE SITE = 12", file));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(Traced("/DoActionQuery():ok=1"));
    EXPECT_EQ(DLookUp(file, "COMMENT", "SITES", "SITE=12").ToText(), "O'Brien");

    EXPECT_FALSE(DoActionQuery("DELETE * FROM NOSUCH", file));
    EXPECT_TRUE(Shown("ActionQueryDB: DELETE * FROM NOSUCH"));
    // The pointer is back at its default although the last query failed.
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

TEST_F(QuillonTest, SelectIntoKeepsTheDeclaredTypes) {
    const auto file = MakeSites();
    ASSERT_TRUE(DoActionQuery("SELECT SITE, SELECTED, SEASONSTART INTO SNRZ1 FROM SITES WHERE SITE = 10", file));
    // The copy reads as a date and as a Boolean, not as the bare numbers 45000 and 0 of the
    // insert; for that the new table needs the declared types of the old one.
    EXPECT_EQ(DLookUp(file, "SEASONSTART", "SNRZ1"), Variant::Date(45000));
    EXPECT_EQ(DLookUp(file, "SELECTED", "SNRZ1"), Variant(false));
    EXPECT_FALSE(DoActionQuery("SELECT SITE INTO SNRZ1 FROM SITES", file));  // exists already
}

TEST_F(QuillonTest, DomainFunctions) {
    const auto file = MakeSites();
    EXPECT_EQ(DCount(file, "SITE", "SITES", "FARM=1"), 2);
    EXPECT_EQ(DCount(file, "COMMENT", "SITES"), 3);  // rows, Null values too
    EXPECT_EQ(DCount(file, "SITE", "NOSUCH"), 0);
    EXPECT_EQ(DMax(file, "SITE", "SITES"), 14);
    // With no matching row there is no greatest value, and the answer is 0. A caller cannot tell
    // this from a table whose greatest value is 0.
    EXPECT_EQ(DMax(file, "SITE", "SITES", "FARM=9"), 0);
    EXPECT_EQ(DLookUp(file, "NAME", "SITES", "SITE=12"), Variant("east"));
    EXPECT_TRUE(DLookUp(file, "NAME", "SITES", "SITE=99").IsNull());
    EXPECT_TRUE(NumberExists(file, "SITES", "SITE", 14));
    EXPECT_FALSE(NumberExists(file, "SITES", "SITE", 15));
}

TEST_F(QuillonTest, NextIdFindsTheFirstGap) {
    struct Case {
        const char* rows;
        long start;
        long next;
    };
    // The answer is the first free number above start. From 0, (1),(3) leaves 2 free; from 1,
    // (2),(4) gives 3; from 4, (5),(6) gives 7; from 10 the rows 1 and 2 lie below and 11 is free.
    // Repeated numbers count once: (1),(1),(2) gives 3.
    const Case cases[] = {
        {"", 0, 1},        {"(1),(3)", 0, 2},   {"(1),(2),(3)", 0, 4}, {"(2),(4)", 1, 3}, {"(1),(1),(2)", 0, 3},
        {"(5),(6)", 4, 7}, {"(1),(2)", 10, 11},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto file = Make("ID" + std::to_string(n++) + ".MDB", {"CREATE TABLE T (ID INTEGER)"});
        // An empty text stands for an empty table; an INSERT without values would be an error.
        if (*c.rows) DoActionQuery(std::string("INSERT INTO T (ID) VALUES ") + c.rows, file);
        EXPECT_EQ(NextID("ID", "T", file, c.start), c.next) << c.rows << " from " << c.start;
    }
    program.Messages().shown.clear();
    // 0 means failure here. It cannot be taken for an id, since from a start of 0 the lowest
    // answer is 1.
    EXPECT_EQ(NextID("ID", "NOSUCH", program.Home() + "ID0.MDB", 0), 0);
    EXPECT_TRUE(Shown("NextID"));
}

TEST_F(QuillonTest, SqlTextReadsBackExactly) {
    const auto file = Make("T.MDB", {"CREATE TABLE T (N INTEGER, S LONGTEXT COLLATE NOCASE)"});
    EXPECT_EQ(SQLText(Variant::Null()), "Null");
    EXPECT_EQ(SQLText(Variant("abc")), "'abc'");
    // Both kinds of quotes, a text of nothing but quotes, a letter of two bytes, and a NUL in the
    // middle. The last needs its length of 3 given, or the text would end at the NUL.
    const std::string texts[] = {"O'Brien said \"hi\"", "''", "a\"b", "\xC3\xA4rger", std::string("x\0y", 3)};
    int n = 0;
    for (const auto& text : texts) {
        ASSERT_TRUE(DoActionQuery(
            "INSERT INTO T (N, S) VALUES (" + std::to_string(n) + ", " + SQLText(Variant(text)) + ")", file));
        EXPECT_EQ(DLookUp(file, "S", "T", "N=" + std::to_string(n)).TextValue(), text);
        ++n;
    }
    EXPECT_EQ(PluralS(1), "");
    EXPECT_EQ(PluralS(2), "s");
}

TEST_F(QuillonTest, LikeTextMatchesUserTextLiterally) {
    const auto file = Make("L.MDB", {"CREATE TABLE T (N INTEGER, S TEXT)"});
    const std::string names[] = {"5* Farm", "5 Farm", "Farm?", "Farms", "No #1", "No 11", "[x] y", "x y", "O'Hara's"};
    int n = 0;
    for (const auto& name : names) {
        ASSERT_TRUE(DoActionQuery(
            "INSERT INTO T (N, S) VALUES (" + std::to_string(n++) + ", " + SQLText(Variant(name)) + ")", file));
    }
    struct Case {
        const char* typed;
        long matches;  // rows holding the typed text
    } cases[] = {{"5*", 1}, {"?", 1}, {"#", 1}, {"[x]", 1}, {"'", 1}, {"Farm", 4}, {"*", 1}};
    for (const auto& c : cases) {
        // LikeText puts the typed wildcards in brackets, so just the outer stars added here still
        // act as wildcards: 5* becomes *5[*]* and finds "5* Farm" but not "5 Farm".
        const std::string criteria = "S Like " + SQLText(Variant("*" + LikeText(c.typed) + "*"));
        EXPECT_EQ(DCount(file, "N", "T", criteria), c.matches) << c.typed;
    }
    // The closing bracket is left as it is, because it means nothing without an opening one.
    EXPECT_EQ(LikeText("a*b?c#d[e]f"), "a[*]b[?]c[#]d[[]e]f");
}

TEST_F(QuillonTest, CompactingKeepsTheData) {
    // A file that is no database counts as done: the answer is True and its bytes stay.
    const auto text = program.WriteFile("NOTES.TXT", "not a database");
    EXPECT_TRUE(CompactDatabase(text, 0));
    EXPECT_EQ(ReadAll(text), "not a database");

    const auto file = MakeSites();
    DoActionQuery("DELETE * FROM SITES WHERE SITE > 10", file);
    // With 1 as the second argument the user is asked first, and No gives False; the calls with 0
    // below run without a question.
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(CompactDatabase(file, 1));
    EXPECT_TRUE(Shown("Compact database: " + file + " ?"));
    // A user's files beside the database are none of the compaction's
    // business, whatever their names; it leaves nothing of its own behind.
    program.WriteFile("TEMP.MDB", "the user's own file");
    ::chmod(file.c_str(), 0640);
    // The folder's names are compared before and after, so anything the compaction leaves behind
    // shows up, whatever it is called.
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(program.Home())) before.insert(e.path().filename().string());
    EXPECT_TRUE(CompactDatabase(file, 0));
    EXPECT_EQ(ReadAll(program.Home() + "TEMP.MDB"), "the user's own file");
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(program.Home())) after.insert(e.path().filename().string());
    EXPECT_EQ(after, before);
    // The mode 0640 set above must still be there; a new file put in the old one's place would
    // otherwise get the default mode.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(DCount(file, "SITE", "SITES"), 1);
    EXPECT_EQ(DLookUp(file, "NAME", "SITES").ToText(), "North");
    // A second database of the folder compacts the same way.
    const auto other = Make("OTHER.MDB", {"CREATE TABLE T (ID INTEGER)", "INSERT INTO T VALUES (7)"});
    CloseAllDatabases();
    EXPECT_TRUE(CompactDatabase(other, 0));
    EXPECT_EQ(DLookUp(other, "ID", "T").ToText(), "7");
    EXPECT_EQ(ReadAll(program.Home() + "TEMP.MDB"), "the user's own file");
}

TEST_F(QuillonTest, AKilledSaveLeavesTheLastCommittedState) {
    const auto file = Make("R.MDB", {"CREATE TABLE R (ID INTEGER PRIMARY KEY AUTOINCREMENT, V DOUBLE)"});
    {
        Database db;
        ASSERT_TRUE(OpenDatabase(file, db));
        // One transaction for all 2000 inserts. Its Commit makes V = 1 the state that the killed
        // save must fall back to.
        db::Transaction tx(*db);
        for (int i = 0; i < 2000; ++i) db->Exec("INSERT INTO R (V) VALUES (1)");
        tx.Commit();
    }
    // A SQLite connection must not be carried across a fork, so the parent closes its own and the
    // child opens another.
    CloseAllDatabases();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child saves every row in one transaction and is killed halfway.
        Database db;
        // _exit rather than exit, so that the child does not run the parent's exit handlers or
        // flush its output a second time. Each code tells which step failed.
        if (!OpenDatabase(file, db)) _exit(2);
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordsetDB(db, "SELECT * FROM R", db::dbOpenDynaset, count, rs)) _exit(3);
        db->Begin();
        for (long i = 0; !rs->Eof(); rs->MoveNext(), ++i) {
            rs->Edit();
            rs->SetValue("V", Variant(2));
            rs->Update();
            // At i = 1000 there are 1001 rows updated and none committed. The child reports
            // through the pipe and sleeps until it is killed, so it does not reach the Commit.
            if (i == 1000) {
                const char c = 'x';
                if (write(ready[1], &c, 1) != 1) _exit(4);
                pause();
            }
        }
        db->Commit();
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 instead of waiting for ever should the
    // child end early.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    // Ended by the signal and not by an _exit, so the child was indeed still in its transaction.
    EXPECT_TRUE(WIFSIGNALED(status));
    // The next open rolls the interrupted transaction back.
    EXPECT_EQ(DCount(file, "ID", "R", "V = 1"), 2000);
    EXPECT_EQ(DCount(file, "ID", "R", "V = 2"), 0);
}

// Runs fn in a child whose files cannot grow past the limit, as on a full
// disk; answers whether fn answered true.
bool OnAFullDisk(rlim_t limit, const std::function<bool()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for the whole process, and an ordinary user cannot raise a lowered hard
        // limit again, hence the child. With SIGXFSZ ignored, a write past the limit fails with an
        // error instead of ending the process.
        const rlimit full{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &full);
        ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal counts as a failure, just as fn answering false does.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(QuillonTest, ACreationThatFailsLeavesNoFileAndSaysWhichAndWhy) {
    const std::string file = program.Home() + "NEW.MDB";
    // The checks are folded into one Boolean, because a failed EXPECT inside the child would not
    // reach the parent's test result.
    EXPECT_TRUE(OnAFullDisk(0, [&] {
        Database db;
        const bool failed = !CreateDatabaseFile(file, db);
        const auto& shown = program.Messages().shown;
        return failed && !fs::exists(file) && shown.size() == 1 &&
               shown[0].text.find(file + ": File too large") != std::string::npos;
    }));
    EXPECT_FALSE(fs::exists(file));
    // A register whose tables cannot be made goes too: no later start opens it.
    const std::string all = program.Home() + "ALLSEAS.MDB";
    // 4096 bytes let the first writes through, unlike the limit of 0 above, so the failure comes
    // while the tables are being made.
    EXPECT_TRUE(OnAFullDisk(4096, [&] { return !CreateAllSeasons(all) && !fs::exists(all); }));
    EXPECT_FALSE(fs::exists(all));
    // Back in the parent, without the limit, the same path works: nothing left over stands in its
    // way.
    EXPECT_TRUE(CreateAllSeasons(all));
}

TEST_F(QuillonTest, StoredQueriesSurviveReopening) {
    const auto file = MakeSites();
    ASSERT_TRUE(CreateQuery(file, "qryNorth", "SELECT * FROM SITES WHERE FARM = 1"));
    // Closing first shows that the query is stored in the file and not just remembered by the open
    // connection.
    CloseAllDatabases();
    EXPECT_EQ(DCount(file, "SITE", "qryNorth"), 2);
    EXPECT_FALSE(TableExistInFile("qryNorth", file));  // a query is not a table
    // A text that does not parse is refused when it is stored, not at its first use.
    EXPECT_FALSE(CreateQuery(file, "qryBad", "SELECT * FROM ["));
}

// rfind from position 0 looks at the start alone, so the text has to begin with this prefix.
TEST_F(QuillonTest, EngineVersion) { EXPECT_EQ(DbEngineVersion().rfind("SQLite 3.", 0), 0u); }

}  // namespace
}  // namespace terva

/*
 * Follows a table definition from its text form to a finished table: parsing the lines, creating a
 * file and table from them, and adding fields and indexes to a table that already has rows or
 * rebuilding it. The later tests cover the neighbouring routines that check, rename, delete and
 * attach tables, and the boxes they show. Definition files are written into the test program's
 * home folder and read from there by name, so rewriting one between two calls changes what the
 * next check asks for. Locale, hooks, queued answers and shown boxes are shared state that tests
 * set or clear themselves.
 */
#include "platform/db/table_def.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/data_hooks.h"
#include "db/db_fixture.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "runtime/controls/controls.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

class TableDefTest : public test::DbTest {
protected:
    // Gives the column names in table order, or an empty list if the table cannot be opened, so
    // that a comparison fails without a crash. The brackets admit names with spaces, such as My T.
    std::vector<std::string> Columns(const std::string& file, const std::string& table) {
        long count = 0;
        RecordsetPtr rs;
        std::vector<std::string> out;
        if (!OpenRecordset(file, "SELECT * FROM [" + table + "]", db::dbOpenSnapshot, count, rs)) return out;
        for (int i = 0; i < rs->FieldCount(); ++i) out.push_back(rs->FieldName(i));
        return out;
    }
};

// A list control kept in a vector, for LoadFieldList to fill. Adding, clearing and reading texts
// work; selection, item data and removal do nothing. AddItem ignores the index it is given and
// appends, returning the new place, 0 for the first item.
class FakeList : public IListControl {
public:
    ListKind Kind() const override { return ListKind::ListBox; }
    int Style() const override { return 0; }
    int ListCount() const override { return static_cast<int>(items.size()); }
    std::string List(int index) const override { return items[static_cast<std::size_t>(index)]; }
    std::int32_t ItemData(int) const override { return 0; }
    void SetItemData(int, std::int32_t) override {}
    int ListIndex() const override { return -1; }
    void SetListIndex(int) override {}
    std::string Text() const override { return {}; }
    void SetText(std::string_view) override {}
    int AddItem(std::string_view text, int) override {
        items.emplace_back(text);
        return static_cast<int>(items.size()) - 1;
    }
    void RemoveItem(int) override {}
    void Clear() override { items.clear(); }
    std::vector<std::string> items;
};

TEST(TableDefParse, ReadsFieldsDeletesAndIndexes) {
    // A field line is name, type, size and default, and the last two may be left out. DELETE and
    // INDEX lines go into lists of their own, while comment and blank lines are skipped, so four
    // fields remain: ID, NAME, N and OLD.
    const auto def = db::ParseTableDef(
        "' comment\r\nID~COUNTER\r\nNAME~TEXT~20~none\r\nN~LONG\r\nOLD~TEXT\r\nDELETE~OLD2\r\n"
        "INDEX~PrimaryKey~ID~PRIMARY\r\nINDEX~ByName~NAME;N~UNIQUE\r\n\r\n");
    ASSERT_EQ(def.fields.size(), 4u);
    EXPECT_EQ(def.fields[1].size, 20);
    EXPECT_EQ(def.fields[1].defaultValue, "none");
    EXPECT_EQ(def.fields[3].size, 50);  // the default text size
    ASSERT_EQ(def.deletes.size(), 1u);
    ASSERT_EQ(def.indexes.size(), 2u);
    EXPECT_TRUE(def.indexes[0].primary);
    EXPECT_EQ(def.indexes[1].fields, (std::vector<std::string>{"NAME", "N"}));
    // In order: an unknown type, a text size of 300, a field without a type, an index without
    // fields, an index on an undefined field, a field given twice, two counters, and an unknown
    // index option. Parsing must throw for each, so that no table is built from half a definition.
    for (const char* bad : {"X~NOTATYPE", "X~TEXT~300", "X", "INDEX~I", "INDEX~I~NOFIELD", "A~LONG\nA~LONG",
                            "A~COUNTER\nB~COUNTER", "A~LONG\nINDEX~I~A~SOMETIMES"}) {
        EXPECT_THROW(db::ParseTableDef(bad), VbError) << bad;
    }
}

TEST_F(TableDefTest, ShippedDefinitionsHoldTheFieldsTheirOwnersUse) {
    struct Need {
        const char* def;
        std::vector<const char*> fields;
    };
    const Need needs[] = {
        {"YEARS.DEF",
         {"ID", "SEASONNUMBER", "NAME", "COMMENT", "DATABASENAME", "CONNECT", "From", "FARMFILE", "SELECTED", "MSELECT",
          "ScreenDefinitionID", "CURRENTSITE"}},
        {"FARMS.DEF",
         {"ID", "FarmNumber", "FarmName", "FarmOwner", "OwnerID", "Folder", "Password", "FLatitude", "RegionID",
          "MapFile", "Active", "Deleted"}},
        {"SITES2.DEF",
         {"SITE", "YEAR", "NAME", "FARM", "CropNum", "FROM", "SELECTED", "OPTIONS", "GSTYLES", "SITEGDWU", "DATE6",
          "ALLOCATIONVOL", "LPRBDATE", "RZText1", "KEY16", "ScheduleDWU", "Active"}},
        {"READINGS.DEF",
         {"ID", "TYPE", "SELECTED", "DATE", "R1", "R16", "SN", "RZ3", "DEFICIT", "PDWU", "EDWU", "K16", "COMMENT3"}},
        {"CALIBS.DEF", {"Serial", "SoilType", "Slope", "Intercept"}},
        {"SCHEDULE.DEF", {"SeasonID", "SiteID", "RainScenarioID", "STotalDWU", "SNumIrri", "STotalVolume"}},
        {"SCHDETAIL.DEF", {"SeasonID", "GainType", "LowestRZ1", "Date", "DWU"}},
        {"CROPS.DEF", {"CropID", "CropName", "Keys", "PDate", "Date6Text", "CopyOptions", "IMPORTFILENAME"}},
        {"GROUPNAMES.DEF", {"ID", "GNAME"}},
        {"GROUPITEMS.DEF", {"GID", "GSEASONID", "GSITEID", "OutputOrder"}},
        {"ALLREAD.DEF", {"SEASONID", "SITEID", "ID", "SELECTED", "DATE", "TYPE", "R16", "EDWU", "K16", "COMMENT3"}},
    };
    const auto file = program.Home() + "ALL.MDB";
    for (const auto& need : needs) {
        db::TableDef def;
        std::string problem;
        ASSERT_TRUE(db::LoadTableDef(need.def, def, problem)) << problem;
        // The table is named after the part before the dot, so YEARS.DEF gives YEARS. The tables
        // share one file, which the first check creates.
        const std::string table = std::string(need.def).substr(0, std::string(need.def).find('.'));
        ASSERT_TRUE(CheckTableAndDatabase(table, need.def, file)) << need.def << ": " << LastTableProblem();
        const auto cols = Columns(file, table);
        for (const char* f : need.fields) {
            EXPECT_TRUE(
                std::any_of(cols.begin(), cols.end(), [&](const std::string& c) { return db::JetNamesEqual(c, f); }))
                << need.def << " lacks " << f;
        }
    }
    // Lower case names find the same files.
    db::TableDef def;
    std::string problem;
    EXPECT_TRUE(db::LoadTableDef("readings.def", def, problem));
}

TEST_F(TableDefTest, CreatesCompletesAndIndexes) {
    program.TraceEverything();
    program.WriteFile("T.DEF", "ID~COUNTER\nNAME~TEXT~20\nINDEX~PrimaryKey~ID~PRIMARY\n");
    const auto file = program.Home() + "NEW.MDB";
    ASSERT_TRUE(CheckTableAndDatabase("My T", "T.DEF", file, 16, true));
    EXPECT_TRUE(Traced("Database: " + file + " created"));
    EXPECT_TRUE(Traced("Table My T created"));
    EXPECT_EQ(Columns(file, "My T"), (std::vector<std::string>{"ID", "NAME"}));
    DoActionQuery("INSERT INTO [My T] (NAME) VALUES ('kept')", file);

    // N has an empty size and a default of 7. The table already holds the row 'kept', so the new
    // field has to be added in place and filled with 7 for that row.
    program.WriteFile("T.DEF",
                      "ID~COUNTER\nNAME~TEXT~20\nN~LONG~~7\nINDEX~PrimaryKey~ID~PRIMARY\nINDEX~ByN~N;NAME~UNIQUE\n");
    ASSERT_TRUE(CheckTableAndDatabase("My T", "T.DEF", file, 16, true));
    EXPECT_TRUE(Traced("Field N added"));
    EXPECT_TRUE(Traced("Index ByN added"));
    // Checked again, the index there already is found and kept.
    ASSERT_TRUE(CheckTableAndDatabase("My T", "T.DEF", file, 16, true)) << LastTableProblem();
    EXPECT_EQ(DLookUp(file, "N", "[My T]").Number(), 7);  // the default for the row already there
    EXPECT_EQ(DLookUp(file, "NAME", "[My T]").ToText(), "kept");
    // Unique index in force.
    DoActionQuery("INSERT INTO [My T] (NAME, N) VALUES ('x', 1)", file);
    program.Messages().shown.clear();
    // The first insert passed because the older row is ('kept', 7). This one repeats both N and
    // NAME, which ByN does not allow.
    EXPECT_FALSE(DoActionQuery("INSERT INTO [My T] (NAME, N) VALUES ('x', 1)", file));
    EXPECT_TRUE(Shown("Number: 3022"));
}

// A figure's default goes into the table's SQL with a point: under a
// decimal comma "DEFAULT 0,5" made the table impossible to create, and
// beside a grouping point "0.5" read as 5.
TEST_F(TableDefTest, AFiguresDefaultIsTheSameUnderEitherDecimalMark) {
    const LocaleProfile before = Locale();
    // Puts the locale back when the test ends, even if an ASSERT leaves the loop early; otherwise
    // later tests would run under a decimal comma.
    const test::LocaleRestored restore(before);
    const struct {
        LocaleProfile profile;
        const char* written;
    } cases[] = {{test::DecimalComma(before), "0.5"},
                 {test::DecimalComma(before), "0,5"},
                 {test::DecimalComma(before, ' '), "0.5"},
                 {before, "0.5"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " under " + c.profile.decimal);
        SetLocale(c.profile);
        program.WriteFile("F.DEF", std::string("ID~COUNTER\nNAME~TEXT~20\nF~DOUBLE~~") + c.written + "\n");
        // A new file for each case makes the table from scratch. In a shared file, the table and
        // default of an earlier case would still be there.
        const auto file = program.Home() + "F" + std::to_string(++n) + ".MDB";
        ASSERT_TRUE(CheckTableAndDatabase("F", "F.DEF", file, 16, true)) << LastTableProblem();
        // F is left out of the insert, so the value read back is the default stored in the table.
        ASSERT_TRUE(DoActionQuery("INSERT INTO F (NAME) VALUES ('x')", file));
        EXPECT_EQ(DLookUp(file, "F", "F").Number(), 0.5);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(TableDefTest, TypeChangesAndDeletesRebuildKeepingTheData) {
    program.TraceEverything();
    const auto file = Make("R.MDB", {"CREATE TABLE T (ID INTEGER, V TEXT(10) COLLATE NOCASE, OLD TINYINT)",
                                     "INSERT INTO T VALUES (1, '2.5', 3), (2, 'x', 4)"});
    program.WriteFile("T.DEF", "ID~COUNTER\nV~DOUBLE\nDELETE~OLD\nINDEX~PrimaryKey~ID~PRIMARY\n");
    ASSERT_TRUE(CheckTableAndDatabase("T", "T.DEF", file, 16, true)) << LastTableProblem();
    EXPECT_TRUE(Traced("Table T rebuilt"));
    EXPECT_EQ(Columns(file, "T"), (std::vector<std::string>{"ID", "V"}));
    // A numeric column in SQLite turns text into a number where it can and otherwise keeps the
    // text. So '2.5' becomes 2.5, while 'x' stays as it was and its row is not lost in the
    // rebuild.
    EXPECT_EQ(DLookUp(file, "V", "T", "ID=1"), Variant(2.5));
    EXPECT_EQ(DLookUp(file, "V", "T", "ID=2"), Variant("x"));
    // The new counter goes on after the copied rows.
    long count = 0;
    RecordsetPtr rs;
    ASSERT_TRUE(OpenRecordset(file, "SELECT * FROM T", db::dbOpenDynaset, count, rs));
    // The new record is given no values, so its ID comes from the counter: the copied rows hold 1
    // and 2, and the next is 3. The bookmark moves to the added record before its ID is read.
    rs->AddNew();
    rs->Update();
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->Value("ID").Number(), 3);
}

TEST_F(TableDefTest, AFailedRebuildKeepsTheOldTable) {
    const auto file = Make(
        "R.MDB", {"CREATE TABLE T (ID INTEGER, V TEXT(10) COLLATE NOCASE)", "INSERT INTO T VALUES (1, 'a'), (1, 'b')"});
    // The key cannot be made over the duplicate IDs.
    program.WriteFile("T.DEF", "ID~LONG\nV~MEMO\nINDEX~PrimaryKey~ID~PRIMARY\n");
    EXPECT_FALSE(CheckTableAndDatabase("T", "T.DEF", file));
    EXPECT_NE(LastTableProblem().find("T: "), std::string::npos);
    EXPECT_EQ(DCount(file, "ID", "T"), 2);
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    // The rebuild fills a second table under this name. After a failure it must be gone, or it
    // would remain in the user's file.
    EXPECT_FALSE(db->IsLocalTable("__rebuild_T"));
    // The row count alone would not show which table survived. The declared type does: TEXT(10) is
    // the old V, where the definition asks for MEMO.
    db::Statement st(*db, "SELECT type FROM pragma_table_info('T') WHERE name = 'V'");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(db::ReadColumn(st.Get(), 0, db::DefType::Text).ToText(), "TEXT(10)");
}

TEST_F(TableDefTest, MissingOrBadDefinitionsAreProblems) {
    const auto file = MakeSites();
    EXPECT_FALSE(CheckTableAndDatabase("X", "NOSUCH.DEF", file));
    EXPECT_EQ(LastTableProblem(), "Cannot find table definition file NOSUCH.DEF");
    program.WriteFile("BAD.DEF", "A~WHATEVER\n");
    EXPECT_FALSE(CheckTableAndDatabase("X", "BAD.DEF", file));
    EXPECT_NE(LastTableProblem().find("A~WHATEVER"), std::string::npos);
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    // The problem has to stop the check before a table is made, so X must not exist in any form.
    EXPECT_FALSE(db->IsLocalTable("X"));
}

TEST_F(TableDefTest, LoadFieldListSkipsDeleteAndIndexLines) {
    program.WriteFile("L.DEF", "' c\nA~LONG\nDELETE~Z\nB~TEXT\nINDEX~I~A\n");
    FakeList list;
    // The old item shows that the list is emptied before it is filled. The name is also given in
    // lower case, while the file is L.DEF.
    list.items = {"old"};
    LoadFieldList(list, "l.def");
    EXPECT_EQ(list.items, (std::vector<std::string>{"A", "B"}));
}

TEST_F(TableDefTest, CheckMDBandLocalTableOkLevels) {
    const auto withSites = MakeSites("WITH.MDB");
    const auto without = Make("WITHOUT.MDB", {"CREATE TABLE OTHER (A INTEGER)"});
    const auto linked = Make("LINKED.MDB", {});
    ASSERT_TRUE(AttachTable("SITES", "SITES", linked, withSites));
    const auto missing = program.Home() + "MISSING.MDB";
    struct Case {
        int level;
        std::string file;
        bool result;
        std::string problem;
    };
    // Level 1 wants a local table, and a link does not count as one. Level 2 accepts a file that
    // is not there, without a box. Level 3 returns true in these cases but still reports what is
    // lacking. Level 4 wants the name free of a local table, so a link or an absent file passes.
    // Level 9 is unknown and fails. Result and box are therefore checked apart from each other.
    const Case cases[] = {
        {1, missing, false, "Cannot find " + missing},
        {1, without, false, "No SITES table in " + without},
        {1, withSites, true, ""},
        {1, linked, false, "No SITES table in " + linked},
        {2, missing, true, ""},
        {3, missing, true, "Cannot find " + missing},
        {3, without, true, "No SITES table in " + without},
        {3, withSites, true, ""},
        {4, missing, true, ""},
        {4, withSites, false, "SITES exists"},
        {4, linked, true, ""},
        {9, withSites, false, "CheckMDBandLocalTableOk, but ai_Check: 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.file);
        program.Messages().shown.clear();
        EXPECT_EQ(CheckMDBandLocalTableOk(c.level, "SITES", c.file, 1), c.result);
        if (c.problem.empty()) {
            EXPECT_TRUE(program.Messages().shown.empty());
        } else {
            EXPECT_EQ(LastTableProblem(), c.problem);
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            EXPECT_EQ(program.Messages().shown[0].text, c.problem);
        }
    }
    program.Messages().shown.clear();
    EXPECT_FALSE(CheckMDBandLocalTableOk(1, "SITES", missing, 0));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(TableDefTest, AFileThatIsNoDatabaseIsReportedOnce) {
    const auto text = program.Home() + "ALLTEXT.MDB";
    {
        std::ofstream out(text);
        out << "not a database\n";
    }
    // Level 3 passes an absent file in the test above, but a file that exists and cannot be opened
    // fails at that level too. The failed opening must not add a second box of its own.
    for (int level : {1, 3, 4}) {
        SCOPED_TRACE(level);
        program.Messages().shown.clear();
        EXPECT_FALSE(CheckMDBandLocalTableOk(level, "YEARS", text, 1));
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find("not a database"), std::string::npos);
        EXPECT_NE(LastTableProblem().find("Cannot open " + text), std::string::npos);
    }
}

TEST_F(TableDefTest, TablesAreDeletedAndRenamedByQuotedName) {
    // The name holds a space and double quotes, so it works only if the routines quote it properly
    // in the SQL they build.
    const auto file = Make("T.MDB", {"CREATE TABLE [Odd \"Name\"] (A INTEGER)", "CREATE TABLE KEEP (A INTEGER)"});
    EXPECT_TRUE(TableExistInFile("odd \"name\"", file));
    EXPECT_TRUE(RenameTable("Odd \"Name\"", "New Name", file, false));
    EXPECT_TRUE(TableExistInFile("New Name", file));
    // One answer is queued, for the first question. The second call finds the queue empty, which
    // counts as Yes, and the table is deleted.
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(DeleteTableIfExists("New Name", file, true));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Table New Name already exists - delete existing ?");
    EXPECT_TRUE(DeleteTableIfExists("New Name", file, true));
    EXPECT_FALSE(TableExistInFile("New Name", file));
    EXPECT_TRUE(DeleteTableIfExists("New Name", file, false));  // absent: True
    EXPECT_TRUE(TableExistInFile("KEEP", file));
    program.Messages().shown.clear();
    // Renaming a table that is not there shows a box but still returns true, so the result alone
    // does not tell that a rename took place.
    EXPECT_TRUE(RenameTable("Gone", "X", file, false));
    EXPECT_TRUE(Shown("Table Gone in file " + file + " does not exist"));
}

// The questions and boxes of the table routines are the language file's.
TEST_F(TableDefTest, TheTableRoutinesSayTheLanguageFilesWords) {
    const auto file = Make("T.MDB", {"CREATE TABLE KEEP (A INTEGER)"});
    const auto other = Make("O.MDB", {"CREATE TABLE SRC (A INTEGER)"});
    // Sentences are put together from several entries around the names: 3003, the table, 3004 and
    // the file give "Pas de table SITES dans" and the path. "Attach:" has no entry here and stays
    // as it is.
    program.WriteFile("ENG.LNG",
                      "header~\r\n139~0~n'existe pas\r\n175~0~Fichier:\r\n3002~0~Introuvable:\r\n"
                      "3003~0~Pas de table\r\n3004~0~dans\r\n3007~0~La table\r\n3008~0~existe dans\r\n"
                      "3010~0~existe deja - la supprimer\r\n3011~0~du fichier\r\n3012~0~Renommer:\r\n"
                      "3013~0~en:\r\n3014~0~du fichier:\r\n3015~0~est deja une table locale\r\n"
                      "3025~0~Compacter la base:\r\n3027~0~Enregistrer...\r\n");
    // Answers are used up in the order of the cases that ask: No to the deletion, the rename and
    // the compacting, Cancel to the action query. Adding or moving a case that asks shifts them.
    // As each one refuses, KEEP is still there at the end.
    program.Messages().answers = {vbNo, vbNo, vbNo, vbCancel};
    const test::SaysCase cases[] = {
        {"a table there", [&] { TableExists(file, "KEEP", 2); }, "La table KEEP existe dans " + file},
        {"the delete question", [&] { DeleteTableIfExists("KEEP", file, true); },
         "La table KEEP existe deja - la supprimer ?"},
        {"no such table to rename", [&] { RenameTable("Gone", "X", file, false); },
         "La table Gone du fichier " + file + " n'existe pas"},
        {"the rename question", [&] { RenameTable("KEEP", "X", file, true); },
         "Renommer: KEEP en: X du fichier:" + file + " ?"},
        {"a local table in the way", [&] { AttachTable2("SRC", "KEEP", file, other); },
         "Attach: KEEP est deja une table locale"},
        {"no source file", [&] { AttachTable("SRC", "L", file, program.Home() + "NONE.MDB"); },
         "Fichier: " + program.Home() + "NONE.MDB n'existe pas"},
        {"no table in the file", [&] { CheckMDBandLocalTableOk(1, "SITES", file, 1); },
         "Pas de table SITES dans " + file},
        {"no file", [&] { CheckMDBandLocalTableOk(1, "SITES", program.Home() + "NONE.MDB", 1); },
         "Introuvable: " + program.Home() + "NONE.MDB"},
        {"the compact question", [&] { CompactDatabase(file, 1); }, "Compacter la base: " + file + " ?"},
        {"the action query's question", [&] { DoActionQuery("DELETE FROM KEEP", file, "Vider"); },
         "Vider ?\r\n\r\nDELETE FROM KEEP"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    EXPECT_EQ(program.Messages().shown.back().title, "Enregistrer...");
    EXPECT_TRUE(TableExistInFile("KEEP", file));
}

TEST_F(TableDefTest, CreateReadingsTableAsksAndWritesTheStyles) {
    const auto file = MakeSites();
    std::string styled;
    Hooks().writeDefaultGraphStyles = [&](std::string_view table, std::string_view) {
        styled = table;
        return true;
    };
    EXPECT_TRUE(CreateReadingsTable("R10", file, true));
    EXPECT_EQ(styled, "R10");
    DoActionQuery("INSERT INTO R10 (TYPE) VALUES (1)", file);
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(CreateReadingsTable("R10", file, true));
    EXPECT_EQ(DCount(file, "ID", "R10"), 1);
    EXPECT_TRUE(CreateReadingsTable("R10", file, true));  // Yes: made anew
    EXPECT_EQ(DCount(file, "ID", "R10"), 0);
    // The hook refers to the local variable styled, so it has to be removed before that variable
    // goes out of scope.
    ResetHooks();
}

// The commits a file has had: the change counter of its header.
std::uint32_t ChangeCounter(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[28] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // The counter is stored with its highest byte first: bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258.
    // Unsigned bytes keep values above 127 from turning negative. A file that cannot be read
    // leaves the zeroed header and gives 0.
    return static_cast<std::uint32_t>(header[24]) << 24 | static_cast<std::uint32_t>(header[25]) << 16 |
           static_cast<std::uint32_t>(header[26]) << 8 | header[27];
}

TEST_F(TableDefTest, CreateReadingsTableCommitsTheTableAndItsStylesOnce) {
    const auto file = MakeSites();
    // The styles as the readings store writes them: a row of the new table.
    bool stylesWritten = true;
    // Runs in the middle of CreateReadingsTable and writes through the file's path, so its insert
    // has to join the transaction that is making the table. stylesWritten is captured by
    // reference, which lets the test change the result later.
    Hooks().writeDefaultGraphStyles = [&](std::string_view table, std::string_view target) {
        DoActionQuery("INSERT INTO " + std::string(table) + " (TYPE) VALUES (-8)", target);
        return stylesWritten;
    };
    const std::uint32_t before = ChangeCounter(file);
    EXPECT_TRUE(CreateReadingsTable("R11", file, false));
    // Committing the table and its styles separately would raise the counter by 2.
    EXPECT_EQ(ChangeCounter(file), before + 1);
    EXPECT_EQ(DCount(file, "ID", "R11", "TYPE = -8"), 1);
    // Styles that fail leave the table made, and say so.
    stylesWritten = false;
    // False here does not mean that nothing was made: the table is kept, so a caller that tries
    // again will meet an existing R12.
    EXPECT_FALSE(CreateReadingsTable("R12", file, false));
    EXPECT_TRUE(TableExistInFile("R12", file));
    ResetHooks();
}

}  // namespace
}  // namespace terva

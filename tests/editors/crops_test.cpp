/*
 * Checks the crops table object, reached through Crops(), against database files made for each
 * test: making the table, finding, reading and saving a crop, the packed option texts, the import
 * from another file and the crop lists. Crops() is shared, so the file it points at and the crop
 * it stands on carry over from one step of a test to the next. A crop is written by BeginEdit or
 * BeginAdd, then the saves, then StoreRecord. Many results are read back by direct queries on the
 * file, past the object under test.
 */
#include "editors/crops/frm_crops.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/vb/vb_date.h"
#include "db/table_procedures.h"
#include "editor_fixture.h"
#include "support/scripted_dialogs.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class CropsTest : public test::EditorTest {
protected:
    // A crops file with the crops (ID, name) made through the table check.
    std::string MakeCrops(const std::string& name, std::initializer_list<std::pair<int, std::string>> crops) {
        // Repoints the shared Crops() to this file and leaves it there, so after two MakeCrops
        // calls the test goes on with the later file. An empty crop list gives a file with the
        // table and no rows.
        Crops().SetDatabaseName(Path(name));
        // Level 4 fails if the table exists, so a file name serves once per test. This is EXPECT
        // and not ASSERT because a fatal check cannot stand in a function that returns a value.
        EXPECT_TRUE(Crops().CheckCropsTable(4, 0)) << Crops().LastError();
        for (const auto& [id, crop] : crops) {
            EXPECT_TRUE(DoActionQuery("INSERT INTO CROPS (CropID, CropName) VALUES (" + std::to_string(id) + ", " +
                                          SQLText(Variant(crop)) + ")",
                                      Path(name)));
        }
        // The rows went in through DoActionQuery and not through the recordset, so it is closed
        // here and the next find or open reads them from the file.
        Crops().CloseRecordset();
        return Path(name);
    }
};

// Level 1 wants the table to be there and level 4 wants to make it. The same file therefore gives
// opposite answers before and after the table is made: level 1 fails and then passes, level 4
// passes and then fails.
TEST_F(CropsTest, TableCheckByLevel) {
    Crops().SetDatabaseName(Path("NEW.MDB"));
    // Level 2 looks at nothing and makes nothing.
    EXPECT_TRUE(Crops().CheckCropsTable(2, 0));
    EXPECT_FALSE(fs::exists(Path("NEW.MDB")));
    EXPECT_FALSE(Crops().CheckCropsTable(1, 0));
    EXPECT_EQ(Crops().LastError(), "Cannot find " + Path("NEW.MDB"));

    EXPECT_TRUE(Crops().CheckCropsTable(4, 0));
    EXPECT_TRUE(TableExistInFile("CROPS", Path("NEW.MDB")));
    EXPECT_FALSE(Crops().CheckCropsTable(4, 0));
    EXPECT_EQ(Crops().LastError(), "CROPS exists");
    EXPECT_TRUE(Crops().CheckCropsTable(1, 0));
    // With the flag at 0 the two failures above are told through the return value and LastError,
    // so no box has appeared yet.
    EXPECT_TRUE(program.Messages().shown.empty());
    // With the message flag the problem is shown as well.
    EXPECT_FALSE(Crops().CheckCropsTable(4, 1));
    EXPECT_TRUE(Shown("CROPS exists"));
}

TEST_F(CropsTest, NextIDKeepsThePosition) {
    MakeCrops("C.MDB", {{2, "Beans"}, {9, "Maize"}, {4, "Apples"}});
    ASSERT_TRUE(Crops().FindRID(4));
    // The next ID is one above the highest, whatever the order of the rows: 2, 9 and 4 give 10.
    // Looking for the highest must not move the recordset, which still stands on Apples.
    EXPECT_EQ(Crops().GetNextID(), 10);
    EXPECT_EQ(Crops().GetFieldS("CropName"), "Apples");
    // A failed find and a name lookup leave the position alone too: after looking for 55 and
    // reading the name of 9, the current CropID is still 4.
    EXPECT_FALSE(Crops().FindRID(55));
    EXPECT_EQ(Crops().CropName(55), "No CropID: 55");
    EXPECT_EQ(Crops().CropName(9), "Maize");
    EXPECT_EQ(Crops().GetFieldN("CropID"), 4);

    MakeCrops("EMPTY.MDB", {});
    // With no rows the numbering begins at 1. A name asked for is then empty, not the "No CropID"
    // text given when the table has other crops.
    EXPECT_EQ(Crops().GetNextID(), 1);
    EXPECT_FALSE(Crops().FindRID(1));
    EXPECT_EQ(Crops().CropName(1), "");
}

TEST_F(CropsTest, WithoutACropFieldsAreEmptyNotTheirNames) {
    MakeCrops("EMPTY.MDB", {});
    ASSERT_TRUE(Crops().OpenRecordset());
    // An open recordset without a current row gives Null, which the text reader turns into an
    // empty text and the number reader into 0.
    EXPECT_TRUE(Crops().GetField("CropName").IsNull());
    EXPECT_EQ(Crops().GetFieldS("CropName"), "");
    EXPECT_EQ(Crops().GetFieldN("Area"), 0);
    EXPECT_TRUE(Crops().GetCriticalDate(1, DateSerial(2024, 9, 1)).IsNull());
}

TEST_F(CropsTest, ReopenReturnsToTheCropCurrentAtTheClose) {
    MakeCrops("C.MDB", {{2, "Beans"}, {9, "Maize"}});
    ASSERT_TRUE(Crops().FindRID(9));
    Crops().CloseRecordset();
    // The ID outlives the close and is used to find the crop again. Without it the reopened
    // recordset could stand on Beans, the first row added.
    EXPECT_EQ(Crops().LastCropID(), 9);
    ASSERT_TRUE(Crops().OpenRecordset());
    EXPECT_EQ(Crops().GetFieldS("CropName"), "Maize");
    // Another file closes the recordset; the next find reads the new file.
    MakeCrops("D.MDB", {{7, "Kale"}});
    ASSERT_TRUE(Crops().FindRID(7));
    EXPECT_EQ(Crops().DatabasePath(), Path("D.MDB"));
}

TEST_F(CropsTest, CriticalDatesMoveToTheSeason) {
    MakeCrops("C.MDB", {{1, "Peas"}});
    // The dates go in as day numbers, in years well before the season, so a result that kept the
    // stored year would show.
    ASSERT_TRUE(DoActionQuery("UPDATE CROPS SET PDate = " + std::to_string(DateSerial(2003, 11, 20)) +
                                  ", Date1 = " + std::to_string(DateSerial(2005, 2, 10)) + " WHERE CropID = 1",
                              Path("C.MDB")));
    ASSERT_TRUE(Crops().FindRID(1));
    const double start = DateSerial(2024, 9, 1);
    // Number 1 reads PDate, number 2 reads Date1 and number 3 Date2. The season starts on 1
    // September 2024: 20 November comes after that day and stays in 2024, while 10 February comes
    // before it and so moves to 2025. A start of 0 leaves the date in its stored year, 2003.
    struct Case {
        int number;
        double start;
        double want;  // 0: Null
    } cases[] = {
        {1, start, DateSerial(2024, 11, 20)},
        {2, start, DateSerial(2025, 2, 10)},
        {1, 0, DateSerial(2003, 11, 20)},
        {3, start, 0},  // no Date2
        {9, start, 0},  // no such date
    };
    for (const auto& c : cases) {
        const Variant got = Crops().GetCriticalDate(c.number, c.start);
        // A Null cannot be compared as a number, so a wanted value of 0 selects the Null check.
        if (c.want == 0) {
            EXPECT_TRUE(got.IsNull()) << c.number;
        } else {
            EXPECT_EQ(got.Number(), c.want) << c.number;
        }
    }
}

TEST_F(CropsTest, CopyMasksAndOptionTextsKeepEveryCode) {
    MakeCrops("C.MDB", {{1, "Peas"}});
    ASSERT_TRUE(Crops().FindRID(1));
    Crops().LoadOptionTexts();
    // A mask takes two characters, low byte first. 514 is 2 * 256 + 2, so positions 40 and 41 both
    // get code 2; in the text, which counts from 0, these are indexes 39 and 40.
    Crops().SetCopyBits(40, 514);
    EXPECT_EQ(Crops().CopyOptionsText()[39], '\x02');
    EXPECT_EQ(Crops().CopyOptionsText()[40], '\x02');
    EXPECT_EQ(Crops().CopyBits(40), 514);
    // This fills positions 42 and 43 with the codes 0x81 and 0xFF. Both are above 127, where a
    // change of text encoding would alter them, so they put the round trip through the file to a
    // real test.
    Crops().SetCopyBits(42, 0xFF81);
    Crops().SetCopyOption(1, 1);
    EXPECT_EQ(Crops().CopyOption(1), 1);
    Crops().SetSiteOption(60, 10);
    const std::string copy = Crops().CopyOptionsText();
    const std::string options = Crops().OptionsText();

    ASSERT_TRUE(Crops().BeginEdit());
    // The option texts live in memory until this puts them into the record being edited, so it has
    // to stand between BeginEdit and StoreRecord.
    ASSERT_TRUE(Crops().SaveOptionTexts());
    ASSERT_TRUE(Crops().StoreRecord());
    Crops().CloseRecordset();
    // Once the databases are closed, the texts compared below come from the file and not from a
    // record still held in memory.
    CloseAllDatabases();
    ASSERT_TRUE(Crops().FindRID(1));
    Crops().LoadOptionTexts();
    EXPECT_EQ(Crops().CopyOptionsText(), copy);
    EXPECT_EQ(Crops().OptionsText(), options);
    EXPECT_EQ(Crops().CopyBits(42), 0xFF81);
    EXPECT_EQ(Crops().SiteOption(60), 10);
    // The database holds the codes as text another reader can use.
    EXPECT_EQ(DLookUp(Path("C.MDB"), "Options", "CROPS", "CropID=1").ToText().substr(59, 1), "Q");
}

TEST_F(CropsTest, ShortCopyOptionsLeaveTheLaterFlagsCleared) {
    // These 39 characters end just before the masks at 40 to 43. When the text is lengthened to
    // 50, the masks need zero codes: the 'G' that means 0 for a flag is code 71, which read as a
    // mask has bits set.
    Crops().SetCopyOptionsText(std::string(39, 'H'));
    const std::string text = Crops().CopyOptionsText();
    ASSERT_EQ(text.size(), 50u);
    EXPECT_EQ(Crops().CopyOption(39), 1);
    EXPECT_EQ(Crops().CopyBits(40), 0);
    EXPECT_EQ(Crops().CopyBits(42), 0);
    for (int flag : {44, 45, 46}) EXPECT_EQ(Crops().CopyOption(flag), 0) << flag;
    // A text that held those flags keeps them as stored.
    std::string full(50, 'G');
    // Flags count from 1 and the text from 0, so index 44 is flag 45.
    full[44] = 'H';
    Crops().SetCopyOptionsText(full);
    EXPECT_EQ(Crops().CopyOption(45), 1);
    // Outside the text nothing is read or written.
    Crops().SetCopyOption(51, 3);
    EXPECT_EQ(Crops().CopyOptionsText().size(), 50u);
    EXPECT_EQ(Crops().CopyOption(51), 0);
}

TEST_F(CropsTest, SiteOptionLengthensAShortText) {
    MakeCrops("C.MDB", {{1, "Peas"}});
    ASSERT_TRUE(Crops().FindRID(1));
    ASSERT_TRUE(Crops().BeginEdit());
    ASSERT_TRUE(Crops().SaveField("Options", Variant(std::string(60, 'H'))));
    ASSERT_TRUE(Crops().StoreRecord());
    Crops().LoadOptionTexts();
    EXPECT_EQ(Crops().OptionsText().size(), 70u);  // padded on load
    EXPECT_EQ(Crops().SiteOption(60), 1);
    // Reading past the end changes the text: it grows from 70 to 155 characters, and the option
    // asked for reads as 0.
    EXPECT_EQ(Crops().SiteOption(75), 0);
    EXPECT_EQ(Crops().OptionsText().size(), 155u);
    // Options count from 1. Number 0 raises error 5, the Basic error for an invalid argument, and
    // does not return a default.
    EXPECT_EQ(ErrorOf([] { Crops().SiteOption(0); }), 5);
}

TEST_F(CropsTest, ACropWithAFailedFieldIsNotStored) {
    MakeCrops("C.MDB", {{1, "Peas"}});
    ASSERT_TRUE(Crops().BeginAdd());
    EXPECT_TRUE(Crops().SaveField("CropID", Variant(2)));
    EXPECT_TRUE(Crops().SaveField("CropName", Variant("Beans")));
    // The failure is shown and also remembered for the record in progress, so StoreRecord refuses
    // it although CropID and CropName were accepted. A caller can save its fields one after
    // another and rely on the result of the store.
    EXPECT_FALSE(Crops().SaveField("NoSuchField", Variant(1)));
    EXPECT_TRUE(Shown("FCrops:SaveField: NoSuchField"));
    EXPECT_FALSE(Crops().StoreRecord());
    EXPECT_EQ(DCount(Path("C.MDB"), "CropID", "CROPS"), 1);
    // The next record starts clean.
    ASSERT_TRUE(Crops().BeginAdd());
    EXPECT_TRUE(Crops().SaveField("CropID", Variant(2)));
    EXPECT_TRUE(Crops().StoreRecord());
    EXPECT_EQ(DCount(Path("C.MDB"), "CropID", "CROPS"), 2);
}

// Adds the file dialog's answers and a second crops file to import from. Each Import that should
// reach a file needs its own Choose before it.
class CropsImportTest : public CropsTest {
protected:
    test::ScriptedDialogs dialogs;
    void Choose(const std::string& file) {
        test::DialogAnswer a;
        a.fileName = file;
        dialogs.answers.push_back(a);
    }
    std::string MakeOther(const std::string& name) {
        // Made with the same definition, then filled.
        const std::string own = Crops().DatabaseName();
        // The IDs and the names run in opposite order, so the results tell an import by name from
        // one by ID.
        MakeCrops(name, {{1, "Zinnia"}, {2, "Apple"}});
        DoActionQuery("UPDATE CROPS SET Area = 3.5 WHERE CropID = 2", Path(name));
        Crops().SetDatabaseName(own);
        return Path(name);
    }
};

TEST_F(CropsImportTest, AddsUnderNewIDsInTheOtherFilesNameOrder) {
    const std::string other = MakeOther("OTHER.MDB");
    const std::string own = MakeCrops("OWN.MDB", {{20, "Apple"}, {3, "Kale"}});
    Choose(other);
    // Numbering goes on from the highest own ID, 20, and not into the gap after 3. By name Apple
    // comes first and gets 21, then Zinnia gets 22. The own Apple has no area, so the incoming one
    // with 3.5 is a different crop and both stay.
    EXPECT_TRUE(Crops().Import());
    EXPECT_TRUE(Shown("Import 2 crop(s) from: " + other));
    EXPECT_EQ(Rows(own, "SELECT CropID, CropName, Area FROM CROPS ORDER BY CropID"),
              (std::vector<std::string>{"3:Kale:", "20:Apple:", "21:Apple:3.5", "22:Zinnia:"}));
    EXPECT_FALSE(TableExistInFile("TEMP", own));
    EXPECT_TRUE(Crops().FindRID(22));
}

// The same file imported again adds none of its crops a second time; a crop
// changed in it since comes in as a new one.
TEST_F(CropsImportTest, TheSameFileImportedTwiceAddsItsCropsOnce) {
    const std::string other = MakeOther("OTHER.MDB");
    const std::string own = MakeCrops("OWN.MDB", {{3, "Kale"}});
    const std::string all = "SELECT CropID, CropName, Area FROM CROPS ORDER BY CropID";
    Choose(other);
    ASSERT_TRUE(Crops().Import());
    const std::vector<std::string> once = Rows(own, all);
    ASSERT_EQ(once, (std::vector<std::string>{"3:Kale:", "4:Apple:3.5", "5:Zinnia:"}));
    // A crop is skipped when an equal one is there under another ID: Apple is 2 in the other file
    // and 4 here. Adding nothing still counts as success, so Import returns true with a count of
    // 0.
    Choose(other);
    EXPECT_TRUE(Crops().Import());
    EXPECT_TRUE(Shown("Import 0 crop(s) from: " + other));
    EXPECT_EQ(Rows(own, all), once);

    // One changed field makes Apple a new crop, added as 6. The copy from the first import stays
    // at 4 with its old area.
    ASSERT_TRUE(DoActionQuery("UPDATE CROPS SET Area = 4 WHERE CropID = 2", other));
    Choose(other);
    EXPECT_TRUE(Crops().Import());
    EXPECT_TRUE(Shown("Import 1 crop(s) from: " + other));
    EXPECT_EQ(Rows(own, all), (std::vector<std::string>{"3:Kale:", "4:Apple:3.5", "5:Zinnia:", "6:Apple:4"}));
}

// The import's question and refusal are in the words of the language file,
// around the count and file they name.
TEST_F(CropsImportTest, TheQuestionAndRefusalReadTheLanguageFile) {
    // The question is put together from two of these texts, with the count between them and the
    // file name at the end.
    program.WriteFile("ENG.LNG",
                      "header~\r\n54904~0~Pas de table CROPS dans :\r\n54905~0~Importer\r\n"
                      "54906~0~culture(s) de :\r\n");
    const std::string other = MakeOther("OTHER.MDB");
    MakeCrops("OWN.MDB", {{3, "Kale"}});
    const std::string noCrops = Make("NOCROPS.MDB", {"CREATE TABLE T (A INTEGER)"});
    const test::SaysCase cases[] = {
        {"crops to import",
         [&] {
             program.Messages().answers = {vbNo};
             Choose(other);
             Crops().Import();
         },
         "Importer 2 culture(s) de : " + other + " ?"},
        {"a file without crops",
         [&] {
             Choose(noCrops);
             Crops().Import();
         },
         "Pas de table CROPS dans : " + noCrops},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
}

TEST_F(CropsImportTest, TakesEachFieldByItsNameWhereverTheOtherTableHasIt) {
    const std::string other = MakeOther("OTHER.MDB");
    {
        // The same fields one place further on, after one of its own.
        Database db;
        ASSERT_TRUE(OpenDatabase(other, db));
        db->Exec("ALTER TABLE CROPS RENAME TO OLDCROPS");
        // EXTRA comes first, so an import that went by position would take 'x' for the first crop
        // field.
        db->Exec("CREATE TABLE CROPS AS SELECT 'x' AS EXTRA, * FROM OLDCROPS");
        db->Exec("DROP TABLE OLDCROPS");
    }
    // The handle above is released at the end of its block. Closing the databases then makes the
    // import open the rebuilt file afresh.
    CloseAllDatabases();
    const std::string own = MakeCrops("OWN.MDB", {{4, "Kale"}});
    Choose(other);
    EXPECT_TRUE(Crops().Import());
    EXPECT_EQ(Rows(own, "SELECT CropID, CropName, Area FROM CROPS ORDER BY CropID"),
              (std::vector<std::string>{"4:Kale:", "5:Apple:3.5", "6:Zinnia:"}));
}

TEST_F(CropsImportTest, BadFilesAddNothing) {
    const std::string own = MakeCrops("OWN.MDB", {{20, "Apple"}});
    const std::string noCrops = Make("NOCROPS.MDB", {"CREATE TABLE SITES (SITE INTEGER)"});
    std::string jet(4096, '\0');
    // This text at offset 4 marks the header of a Jet database. It is enough for the file to be
    // recognised, though the rest is zeros.
    jet.replace(4, 15, "Standard Jet DB");
    const std::string old = program.WriteFile("OLD.MDB", jet);
    // Fields of the table that the other file lacks stop the import: all of
    // it, not the crops before the failure.
    const std::string partial = Make("PARTIAL.MDB", {"CREATE TABLE CROPS (CropID INTEGER, CropName TEXT(50))",
                                                     "INSERT INTO CROPS VALUES (1, 'A'), (2, 'B')"});
    // Its second crop's name is too long for the field: the first, added
    // already, is taken back with it.
    const std::string second = MakeOther("SECOND.MDB");
    // Crop 1 is the one spoiled because the import goes by name: Apple is added first and the row
    // of Z's fails after it.
    ASSERT_TRUE(DoActionQuery("UPDATE CROPS SET CropName = '" + std::string(150, 'Z') + "' WHERE CropID = 1", second));
    struct Case {
        std::string file;
        std::string shown;
    } cases[] = {
        {noCrops, "CROPS table is not in database: " + noCrops},
        {old, "old Jet (Access) database"},
        {partial, "FCrops:Import: " + partial},
        {second, "FCrops:Import: " + second},
    };
    for (const auto& c : cases) {
        // Messages of the case before are dropped, so each case has to show its own.
        program.Messages().shown.clear();
        Choose(c.file);
        EXPECT_FALSE(Crops().Import()) << c.file;
        EXPECT_TRUE(Shown(c.shown)) << c.file;
        EXPECT_EQ(DCount(own, "CropID", "CROPS"), 1) << c.file;
        EXPECT_FALSE(TableExistInFile("TEMP", own)) << c.file;
    }
    // After a failure the shared recordset still works.
    EXPECT_TRUE(Crops().FindRID(20));
    // No answered, or no file chosen: nothing happens.
    const std::string other = MakeOther("OTHER.MDB");
    program.Messages().answers = {vbNo};
    Choose(other);
    EXPECT_FALSE(Crops().Import());
    dialogs.answers.push_back(test::DialogAnswer::Cancel());
    EXPECT_FALSE(Crops().Import());
    EXPECT_EQ(DCount(own, "CropID", "CROPS"), 1);
}

TEST_F(CropsTest, CropListsOfTheSeasonAndOfAll) {
    MakeCrops("C.MDB", {{1, "Ridge"}, {2, "Apple"}, {3, "Unused"}});
    const std::string season = Make("S.MDB", {"CREATE TABLE SITES (SITE INTEGER, CROPNUM INTEGER)",
                                              "INSERT INTO SITES VALUES (1, 1), (2, 1), (3, 1), (4, 2)"});
    ASSERT_TRUE(AttachTable("CROPS", "CROPS", season, Path("C.MDB")));
    SetSeasonFile(season);

    test::RecordingList combo(ListKind::ComboBox);
    // The entry selected before the load carries ID 2. The selection is kept by that ID and not by
    // its text, so Apple is selected afterwards although "old" is gone.
    combo.Add("old", 2);
    combo.listIndex = 0;
    // Mode 2 lists the crops used by the season's sites, by name, with the number of sites in
    // brackets: crop 1 is on three sites and crop 2 on one. Unused is on none and is left out.
    Crops().LoadCropNames(combo, 2);
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"Apple [1]", "Ridge [3]"}));
    EXPECT_EQ(combo.ItemData(1), 1);
    EXPECT_EQ(combo.ListIndex(), 0);
    EXPECT_EQ(combo.toolTip, "Apple [1] [CROPS.ID=2]");
    EXPECT_EQ(combo.backColor, 0xF0FBFF);
    EXPECT_TRUE(combo.redraw);

    test::RecordingList list(ListKind::ListBox);
    // Mode 0 lists the whole table without counts. Nothing was selected before, so nothing is
    // selected after.
    Crops().LoadCropNames(list, 0);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"Apple", "Ridge", "Unused"}));
    EXPECT_EQ(list.ListIndex(), -1);
}

}  // namespace
}  // namespace terva

// The fixed and style records, saving, the update of the store's site and
// single fields by record ID.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "base/kernel/message_box.h"
#include "options/graph_options.h"
#include "platform/db/connection.h"
#include "readings_fixture.h"

namespace terva {
namespace {

using test::ReadingsTest;

// The TYPE of the table's records with a negative type, in the order added.
std::vector<int> FixedTypes(const std::string& file) {
    std::vector<int> types;
    long count = 0;
    RecordsetPtr rs;
    if (!OpenRecordset(file, "SELECT TYPE FROM R10 WHERE TYPE < 0 ORDER BY ID", db::dbOpenDynaset, count, rs))
        return types;
    for (; count > 0 && !rs->Eof(); rs->MoveNext()) types.push_back(static_cast<int>(rs->Value(0).Number()));
    return types;
}

TEST_F(ReadingsTest, FullEditWritesTheEightFixedAndStyleRecords) {
    AddReadings({1});
    Load();
    EXPECT_TRUE(FixedTypes(file).empty());
    store.SetCell(store.FirstProbeRow(), -2, Variant(123.5));
    store.SetRowSelected(store.RZ1Row(), true);
    store.SetScaleMax(store.FirstProbeRow(), Variant(50));
    store.SetgType(store.KeyRow(), 3);
    store.SetgStyle(store.PDwuRow(), 9);
    ASSERT_TRUE(store.SaveReadings());
    EXPECT_EQ(FixedTypes(file), (std::vector<int>{-13, -6, -5, -7, -10, -15, -19, -8}));
    EXPECT_FALSE(store.FixedDirty());
    EXPECT_FALSE(store.ReadingsDirty());

    CVCRData again;
    again.SetParentSites(&sites);
    ASSERT_TRUE(again.RefreshReadings(0));
    EXPECT_EQ(again.Cell(again.FirstProbeRow(), -2).Number(), 123.5);
    EXPECT_EQ(again.Cell(again.TypeRow(), -2).Number(), -6);
    EXPECT_TRUE(again.RowSelected(again.RZ1Row()));
    EXPECT_FALSE(again.RowSelected(again.RZ1Row() + 1));
    EXPECT_EQ(again.ScaleMax(again.FirstProbeRow()).Number(), 50);
    EXPECT_TRUE(again.ScaleMin(again.FirstProbeRow()).IsNull());
    EXPECT_EQ(again.gType(again.KeyRow()), 3);
    EXPECT_EQ(again.gStyle(again.PDwuRow()), 9);
    // Saving again edits the same eight records, leaving those that hold
    // their values already.
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    const std::int64_t before = db->ChangeStamp().changes;
    again.SetCell(again.FirstProbeRow(), -1, Variant(80));
    ASSERT_TRUE(again.SaveReadings());
    EXPECT_LT(db->ChangeStamp().changes - before, 8);
    EXPECT_EQ(FixedTypes(file).size(), 8u);
    CVCRData third;
    third.SetParentSites(&sites);
    ASSERT_TRUE(third.RefreshReadings(0));
    EXPECT_EQ(third.Cell(third.FirstProbeRow(), -1).Number(), 80);
    EXPECT_EQ(third.Cell(third.FirstProbeRow(), -2).Number(), 123.5);
    EXPECT_EQ(third.gStyle(third.PDwuRow()), 9);
}

TEST_F(ReadingsTest, AppendedColumnGetsItsIdAndIsThenEdited) {
    AddReadings({1, 1});
    Load();
    const long c = store.AddColumn();
    ASSERT_EQ(c, 3);
    store.SetCell(store.TypeRow(), c, Variant(2));
    store.SetCell(store.DateRow(), c, Variant::Date(45100));
    store.SetCell(store.DeliveredRow(), c, Variant(25));
    store.SetCell(store.FirstProbeRow(), 1, Variant(555));
    ASSERT_TRUE(store.SaveReadings());
    EXPECT_EQ(store.Cell(store.IDRow(), c).Number(), 3);
    EXPECT_FALSE(store.ColumnDirty(c));
    EXPECT_EQ(Count("TYPE > 0"), 3);
    EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID=1"), 555);
    store.SetCell(store.DeliveredRow(), c, Variant(30));
    ASSERT_TRUE(store.SaveReadings());
    EXPECT_EQ(Count("TYPE > 0"), 3);
    EXPECT_DOUBLE_EQ(DMax(file, "R3", "R10", "ID=3"), 30);
}

// A save writes what differs from the file: a column set back to what it
// holds is not written at all.
TEST_F(ReadingsTest, SaveWritesOnlyTheColumnsThatDiffer) {
    AddReadings({1, 1});
    Load();
    store.SetCell(store.FirstProbeRow(), 1, Variant(555));
    store.SetCell(store.FirstProbeRow(), 2, Variant(999));
    store.SetCell(store.FirstProbeRow(), 2, Variant(101));
    ASSERT_TRUE(store.ColumnDirty(2));
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    const std::int64_t before = db->ChangeStamp().changes;
    ASSERT_TRUE(store.SaveReadings());
    EXPECT_EQ(db->ChangeStamp().changes - before, 1);
    EXPECT_FALSE(store.ColumnDirty(1));
    EXPECT_FALSE(store.ColumnDirty(2));
    EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID=1"), 555);
    EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID=2"), 101);
    EXPECT_DOUBLE_EQ(DMax(file, "R2", "R10", "ID=1"), 200);
}

// Columns added one after another outgrow the room the rows were made with:
// every cell must stay where it was read, and each new column start empty.
TEST_F(ReadingsTest, ColumnsAddedPastTheRowsRoomKeepEveryCell) {
    AddReadings({1, 1, 1});
    Load();
    store.SetCell(store.FirstProbeRow(), -2, Variant(70));
    store.SetCell(store.RZ1Row(), 0, Variant(12));
    constexpr int kAdded = 200;
    for (int i = 0; i < kAdded; ++i) {
        const long c = store.AddColumn();
        ASSERT_EQ(c, 4 + i);
        EXPECT_TRUE(store.Cell(store.TypeRow(), c).IsEmpty());
        EXPECT_TRUE(store.Cell(store.FirstProbeRow() + 1, c).IsEmpty());
        store.SetCell(store.FirstProbeRow() + 1, c, Variant(1000 + i));
    }
    EXPECT_EQ(store.Cell(store.FirstProbeRow(), -2).Number(), 70);
    EXPECT_EQ(store.Cell(store.RZ1Row(), 0).Number(), 12);
    for (long c = 1; c <= 3; ++c) {
        EXPECT_EQ(store.ColumnDate(c), 45000 + c - 1);
        EXPECT_EQ(store.Cell(store.FirstProbeRow() + 2, c).Number(), 300 + c - 1);
    }
    for (int i = 0; i < kAdded; ++i) {
        EXPECT_EQ(store.Cell(store.FirstProbeRow() + 1, 4 + i).Number(), 1000 + i);
        EXPECT_TRUE(store.Cell(store.FirstProbeRow(), 4 + i).IsEmpty());
    }
}

TEST_F(ReadingsTest, DeclinedOrNeverSavedChangesWriteNothing) {
    AddReadings({1});
    Load();
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant("2"));
    store.SetCell(store.FirstProbeRow(), 1, Variant(1));
    store.SetCell(store.FirstProbeRow(), -2, Variant(1));
    EXPECT_TRUE(store.SaveReadings());
    EXPECT_FALSE(store.ReadingsDirty());
    EXPECT_FALSE(store.FixedDirty());
    EXPECT_TRUE(FixedTypes(file).empty());
    EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID=1"), 100);
    // The column stays marked, so a later accepted save still writes it.
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant("1"));
    program.Messages().answers = {vbYes};
    store.SetCell(store.FirstProbeRow(), -1, Variant(1));
    EXPECT_TRUE(store.SaveReadings());
    EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID=1"), 1);
}

TEST_F(ReadingsTest, FailingSaveKeepsTheEditsAndRollsBack) {
    AddReadings({1, 1});
    Load();
    store.SetCell(store.FirstProbeRow(), 1, Variant(7));
    const long c = store.AddColumn();
    store.SetCell(store.TypeRow(), c, Variant(1));
    store.SetCell(store.FirstProbeRow(), c, Variant(9));
    const long bad = store.AddColumn();
    store.SetCell(store.TypeRow(), bad, Variant(1));
    store.SetCell(store.FirstProbeRow(), bad, Variant("not a number"));
    EXPECT_FALSE(store.SaveReadings());
    // Nothing reached the table, and nothing in memory was lost.
    EXPECT_EQ(Count("TYPE >= 0"), 2);
    EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID=1"), 100);
    EXPECT_TRUE(store.ReadingsDirty());
    EXPECT_TRUE(store.ColumnDirty(1));
    EXPECT_TRUE(store.ColumnDirty(c));
    EXPECT_TRUE(store.Cell(store.IDRow(), c).IsEmpty());
    EXPECT_EQ(store.Cell(store.FirstProbeRow(), 1).Number(), 7);
    // A refresh does not reload over the edits.
    EXPECT_FALSE(store.RefreshReadings(0));
    EXPECT_EQ(store.RecordCount(), 4);
    // Mended, the same save goes through whole.
    store.SetCell(store.FirstProbeRow(), bad, Variant(11));
    EXPECT_TRUE(store.SaveReadings());
    EXPECT_EQ(Count("TYPE >= 0"), 4);
    EXPECT_EQ(Count("R1 = 9"), 1);
    EXPECT_NE(store.Cell(store.IDRow(), c).Number(), store.Cell(store.IDRow(), bad).Number());
}

// The records the load read serve the save only while nothing else wrote
// to the table: whatever wrote in between, the save leaves the table as a
// save that reads it afresh does.
TEST_F(ReadingsTest, SaveAfterOtherWritesLeavesWhatAFreshReadWould) {
    ASSERT_TRUE(CheckTableAndDatabase("R11", "READINGS.DEF", file));
    struct Case {
        const char* what;
        std::function<void()> between;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a fixed record added", [&] { Exec("INSERT INTO R10 (TYPE, R1) VALUES (-6, 5)"); },
         [&] {
             EXPECT_EQ(Count("TYPE = -6"), 1);
             EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "TYPE = -6"), 123.5);
         }},
        {"the edited column's record deleted", [&] { Exec("DELETE FROM R10 WHERE ID = 1"); },
         [&] {
             EXPECT_EQ(Count("TYPE = 1"), 2);
             EXPECT_EQ(Count("R1 = 7"), 1);
         }},
        {"a field of the edited column written by another connection",
         [&] {
             const auto other = db::Connection::Open(file, file, false);
             other->Exec("UPDATE R10 SET R2 = 999 WHERE ID = 1");
             other->Close();
         },
         [&] { EXPECT_DOUBLE_EQ(DMax(file, "R2", "R10", "ID = 1"), 200); }},
        {"another site's table written", [&] { Exec("INSERT INTO R11 (TYPE, R1) VALUES (1, 5)"); },
         [&] {
             EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID = 1"), 7);
             EXPECT_EQ(Count("TYPE = -6"), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM R10");
        AddReadings({1, 1}, 1);
        store.SetLoaded(false);
        Load();
        c.between();
        store.SetCell(store.FirstProbeRow(), 1, Variant(7));
        store.SetCell(store.FirstProbeRow(), -2, Variant(123.5));
        ASSERT_TRUE(store.SaveReadings());
        EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "R1 = 7"), 7);
        c.check();
    }
}

// A column written again with the values it holds, as a pass writes most
// columns, holds what its record holds only while nothing else wrote to the
// table since the last save: after another write it is compared afresh and
// the store's values go back into it, as they did before the last save.
TEST_F(ReadingsTest, ColumnWrittenBackUnchangedIsComparedAfterOtherWrites) {
    struct Case {
        const char* what;
        std::function<void()> between;
        long rowsWritten;  // by the second save
    };
    const Case cases[] = {
        {"nothing else wrote", [] {}, 1},
        {"another connection wrote the column's record",
         [&] {
             const auto other = db::Connection::Open(file, file, false);
             other->Exec("UPDATE R10 SET R2 = 999 WHERE ID = 1");
             other->Close();
         },
         2},
        {"this connection wrote it", [&] { Exec("UPDATE R10 SET R2 = 999 WHERE ID = 1"); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM R10");
        AddReadings({1, 1}, 1);
        store.SetLoaded(false);
        Load();
        store.SetCell(store.FirstProbeRow(), 2, Variant(7));
        ASSERT_TRUE(store.SaveReadings());
        c.between();
        const int r2 = store.FirstProbeRow() + 1;
        store.SetCell(r2, 1, store.Cell(r2, 1));
        store.SetCell(store.FirstProbeRow(), 2, Variant(8));
        Database db;
        ASSERT_TRUE(OpenDatabase(file, db));
        const std::int64_t before = db->ChangeStamp().changes;
        ASSERT_TRUE(store.SaveReadings());
        EXPECT_DOUBLE_EQ(DMax(file, "R2", "R10", "ID = 1"), 200);
        EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID = 2"), 8);
        // Column 1 is written only when its record no longer holds its values.
        EXPECT_EQ(db->ChangeStamp().changes - before, c.rowsWritten);
        EXPECT_FALSE(store.ColumnDirty(1));
    }
}

// After a save, a pass writes the fixed columns again as they are: the fixed
// records are left alone unless a row's scale, kind, style or selection
// changed since, however it changed.
TEST_F(ReadingsTest, FixedRecordsAreSavedAgainAfterARowChange) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* field;  // of the fixed record below
        int type;
        double before, after;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, "R1", -10, 50, 50},
        {"a row's scale set", [&] { store.SetScaleMax(store.FirstProbeRow(), Variant(60)); }, "R1", -10, 50, 60},
        {"every row deselected", [&] { store.DeSelectAllFields(); }, "RZ1", -13, -1, 0},
        {"a fixed cell changed", [&] { store.SetCell(store.RZ1Row(), -2, Variant(9)); }, "RZ1", -6, 5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM R10");
        AddReadings({1}, 1);
        store.SetLoaded(false);
        Load();
        store.SetScaleMax(store.FirstProbeRow(), Variant(50));
        store.SetRowSelected(store.RZ1Row(), true);
        store.SetCell(store.RZ1Row(), -2, Variant(5));
        ASSERT_TRUE(store.SaveReadings());
        // Compared once, the fixed records agree with the store.
        store.SetCell(store.RZ1Row(), -2, Variant(5));
        ASSERT_TRUE(store.SaveReadings());
        const std::string record = "TYPE = " + std::to_string(c.type);
        EXPECT_DOUBLE_EQ(DMax(file, c.field, "R10", record), c.before);
        c.change();
        store.SetCell(store.RZ1Row(), -1, store.Cell(store.RZ1Row(), -1));
        ASSERT_TRUE(store.FixedDirty());
        ASSERT_TRUE(store.SaveReadings());
        EXPECT_FALSE(store.FixedDirty());
        EXPECT_DOUBLE_EQ(DMax(file, c.field, "R10", record), c.after);
    }
}

// The graph-type record of a site whose rows have no graph type is blank:
// a store loaded from it holds what it holds, so two stores of the site,
// each saving its fixed records unchanged, write nothing over each other.
TEST_F(ReadingsTest, BlankGraphTypesLoadedAfreshAreNotWrittenAgain) {
    AddReadings({1});
    Load();
    store.SetCell(store.FirstProbeRow(), -2, Variant(5));
    ASSERT_TRUE(store.SaveReadings());
    EXPECT_EQ(DCount(file, "ID", "R10", "TYPE = -19 AND RZ1 IS NULL"), 1);
    CVCRData again;
    again.SetParentSites(&sites);
    ASSERT_TRUE(again.RefreshReadings(0));
    EXPECT_EQ(again.gType(again.KeyRow()), 0);
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    const std::int64_t before = db->ChangeStamp().changes;
    for (int round = 0; round < 2; ++round) {
        for (CVCRData* s : {&again, &store}) {
            s->SetCell(s->FirstProbeRow(), -2, Variant(5));
            ASSERT_TRUE(s->FixedDirty());
            ASSERT_TRUE(s->SaveReadings());
        }
    }
    EXPECT_EQ(db->ChangeStamp().changes, before);
    EXPECT_EQ(DCount(file, "ID", "R10", "TYPE = -19 AND RZ1 IS NULL"), 1);
}

TEST_F(ReadingsTest, MissingTableFailsTheSaveWithoutLosingEdits) {
    AddReadings({1});
    Load();
    store.SetCell(store.FirstProbeRow(), 1, Variant(7));
    Exec("DROP TABLE R10");
    EXPECT_FALSE(store.SaveReadings());
    EXPECT_TRUE(store.ReadingsDirty());
    EXPECT_EQ(store.Cell(store.FirstProbeRow(), 1).Number(), 7);
}

TEST_F(ReadingsTest, KilledSaveLeavesTheOldOrTheNewReadings) {
    std::vector<int> types(400, 1);
    AddReadings(types);
    CloseAllDatabases();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child saves every reading again and again until it is killed.
        CVCRData writer;
        writer.SetParentSites(&sites);
        if (!writer.RefreshReadings(0)) _exit(2);
        for (int round = 1;; ++round) {
            for (long c = 1; c <= writer.RecordCount(); ++c) writer.SetCell(writer.FirstProbeRow(), c, Variant(round));
            if (!writer.SaveReadings()) _exit(3);
            const char c = 'x';
            if (round == 1 && write(ready[1], &c, 1) != 1) _exit(4);
        }
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    EXPECT_TRUE(WIFSIGNALED(status));
    // Every reading carries the value of one and the same round.
    long count = 0;
    RecordsetPtr rs;
    ASSERT_TRUE(OpenRecordset(file, "SELECT DISTINCT R1 FROM R10", db::dbOpenSnapshot, count, rs));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Count("TYPE = 1"), 400);
}

TEST_F(ReadingsTest, SingleFieldsAreWrittenAndReadExactly) {
    AddReadings({1, 1});
    Load();
    for (const Variant& value : {Variant("O'Brien \"q\""), Variant("a]; DROP TABLE R10; --"), Variant::Null()}) {
        long id = 0;
        store.SaveField(id, "COMMENT3", value);
        EXPECT_EQ(id, 2);  // the newest column's record
        EXPECT_EQ(store.GetField(2, "COMMENT3"), value.IsNull() ? Variant::Null() : value);
    }
    long id = 1;
    store.SaveField(id, "R2", Variant(2.5));
    EXPECT_EQ(store.GetField(1, "R2").Number(), 2.5);
    EXPECT_TRUE(store.GetField(99, "R2").IsEmpty());
    EXPECT_EQ(Count(""), 2);
    // The cells are not touched.
    EXPECT_FALSE(store.ReadingsDirty());
}

// A comment written into a reading's record (the site's pending comment
// copied, or one typed in the comments window) outlives a later edit and
// save of that reading: the store wrote its own, older comment back.
TEST_F(ReadingsTest, AFieldWrittenAloneOutlivesTheNextSaveOfItsColumn) {
    AddReadings({1, 1});
    Load();
    long id = 2;
    ASSERT_TRUE(store.SaveField(id, "COMMENT3", Variant("irrigate Tuesday")));
    EXPECT_FALSE(store.ReadingsDirty());
    store.SetCell(store.FirstProbeRow(), 2, Variant(321));
    ASSERT_TRUE(store.SaveReadings());
    EXPECT_EQ(DLookUp(file, "COMMENT3", "R10", "ID=2").ToText(), "irrigate Tuesday");
    EXPECT_DOUBLE_EQ(DMax(file, "R1", "R10", "ID=2"), 321);
}

TEST_F(ReadingsTest, CommentsAreComparedWithTheSite) {
    AddReadings({1});
    Exec("UPDATE R10 SET COMMENT3 = ' dry '");
    Load();
    struct Case {
        std::string site;
        int show;
        bool result;
        std::string shown;
    } cases[] = {
        {"dry", 1, true, "comments are the same"},
        {"dry", 2, true, ""},
        {"wet", 0, false, ""},
        {"wet", 2, false, "Comments are different !"},
    };
    for (const auto& c : cases) {
        sites.Set(10, "SITES.COMMENT", c.site);
        program.Messages().shown.clear();
        EXPECT_EQ(store.CheckComments(c.show), c.result) << c.site << c.show;
        if (c.shown.empty()) {
            EXPECT_TRUE(program.Messages().shown.empty());
        } else {
            EXPECT_TRUE(program.Shown(c.shown));
            EXPECT_TRUE(program.Shown("Readings.Comment3 [3 chars]"));
        }
    }
}

TEST_F(ReadingsTest, UpdateRunsOnTheStoresSiteAndComesBack) {
    test::FakeSeasons seasons;
    seasons.sites = &sites;
    BindSeasonRegister([&seasons]() -> ISeasonRegister* { return &seasons; });
    Site(12, "20", "", "R10");
    std::vector<long> updatedAt;
    ReadingsHooks().updateReadings = [&](CVCRData&, bool) {
        updatedAt.push_back(sites.current);
        return true;
    };
    Load();
    EXPECT_TRUE(store.Update(true));
    sites.current = 12;
    EXPECT_TRUE(store.Update(false));
    EXPECT_EQ(updatedAt, (std::vector<long>{10, 10}));
    EXPECT_EQ(sites.current, 12);
    // A save while another site is current updates and writes the store's site.
    store.SetCell(store.FirstProbeRow(), -2, Variant(1));
    EXPECT_TRUE(store.SaveReadings());
    EXPECT_EQ(updatedAt.size(), 3u);
    EXPECT_EQ(sites.current, 12);
    // The store's site gone: no update, the register back where it was.
    sites.sites.erase(10);
    EXPECT_FALSE(store.Update(true));
    EXPECT_EQ(sites.current, 12);
}

TEST_F(ReadingsTest, LatestProfilesAndLoadUpdateSave) {
    AddReadings({1, 2, 1});
    GOptions().SetGraphOption(29, 2);
    Load();
    std::int16_t count = 0;
    std::vector<float> depths, previous, current;
    ASSERT_TRUE(store.GetLastProfiles(count, depths, previous, current));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(depths[2], 40);
    EXPECT_EQ(previous[1], 100);  // column 1
    EXPECT_EQ(current[1], 102);   // column 3
    int updates = 0;
    ReadingsHooks().updateReadings = [&](CVCRData& s, bool whole) {
        s.SetCell(s.SNRow(), 1, Variant(5));
        updates += whole;
        return true;
    };
    EXPECT_TRUE(store.LoadUpdateSave(true));
    EXPECT_EQ(updates, 1);
    EXPECT_DOUBLE_EQ(DMax(file, "SN", "R10", "ID=1"), 5);
}

// No two profiles to compare, no profile picture: none of the latest asked
// for, or no probe reading at all, gave a change from zeros or from the PWP
// record.
TEST_F(ReadingsTest, NoLatestProfilesWithoutTwoProbeReadingsToCompare) {
    const struct {
        const char* name;
        std::vector<int> types;
        int latest;
    } cases[] = {{"no latest profiles asked for", {1, 2, 1}, 0}, {"no probe reading", {2, 3}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM R10 WHERE TYPE > 0");
        AddReadings(c.types);
        GOptions().SetGraphOption(29, c.latest);
        store.SetLoaded(false);
        Load();
        std::int16_t count = 0;
        std::vector<float> depths, previous, current;
        EXPECT_FALSE(store.GetLastProfiles(count, depths, previous, current));
    }
}

}  // namespace
}  // namespace terva

// Rows by name and cell references, the column cursor, probe columns and the
// bookkeeping of changed columns.
#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "readings_fixture.h"

namespace terva {
namespace {

using test::ReadingsTest;

// RowNumber does two jobs: it returns the row, and it leaves the column part of a reference for
// RowCol_Column to hand out. A column of -99 means the name carried no column, and row 0 means the
// name did not resolve. Words such as REFILL, FULL, PREVP, PREVIOUS and PREVIOUSP become the
// negative codes -1, -2, -4, -5 and -8, while a C reference without a usable number, such as
// RZ1_CX, gives column 0. Names match in any case, with or without a reference.
TEST_F(ReadingsTest, RowNumbersOfNamesAndCellReferences) {
    AddReadings({1, 1, 1, 1, 1, 1, 1, 1});
    Load();
    const int rz1 = store.RZ1Row();
    struct Case {
        std::string name;
        int row;
        long column;
    } cases[] = {
        {"RZ2_C7", rz1 + 1, 7},
        {"PDWU_REFILL", store.PDwuRow(), -1},
        {"K1_Previous", store.KeyRow(), -5},
        {"RZ1_CX", rz1, 0},
        {"RZ1_C0", rz1, 0},
        {"R3_FULL", store.DeliveredRow(), -2},
        {"RZ1_PREVP", rz1, -4},
        {"RZ1_PREVIOUSP", rz1, -8},
        {"hdwu", 99, -99},
        {"Hdwu", 99, -99},
        {"rz3", rz1 + 2, -99},
        {"ProbeDWU", store.PDwuRow(), -99},  // an alias
        {"R1_C", 0, -99},                    // too short after "_"
        {"X_FULL", 0, -99},                  // too short before "_"
        {"ID_C3", 0, -99},                   // rows before DATE cannot be referenced
        {"RZ1_NEXT", 0, -99},
        {"", 0, -99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.RowNumber(c.name), c.row) << c.name;
        EXPECT_EQ(store.RowCol_Column(), c.column) << c.name;
    }
    // A plain lookup after a reference leaves no column behind.
    store.RowNumber("RZ1_C3");
    // The column is state kept between calls, so each lookup has to reset it; otherwise DATE would
    // inherit the 3 from RZ1_C3.
    store.RowNumber("DATE");
    EXPECT_EQ(store.RowCol_Column(), -99);
}

// One name can match two rows here, and the built-in field has to win, or a site's own alias could
// redirect SN to a keydata row.
TEST_F(ReadingsTest, FieldNameWinsOverAnotherRowsAlias) {
    Site(10, "20", "RAIN:SN:0", "R10");  // keydata alias "SN" clashes with the SN field
    Load();
    EXPECT_EQ(store.RowNumber("SN"), store.SNRow());
}

TEST_F(ReadingsTest, FormulasNameRowsAndCells) {
    AddReadings({1, 2, 1, 1, 1, 1, 1, 1});
    Load();
    store.SetCell(store.RZ1Row() + 1, 7, Variant(12.5));
    store.SetCell(store.PDwuRow(), -1, Variant(3.25));
    // The current column decides what a bare row name and Previous mean: at column 3, K1_Previous
    // reads column 2, which the next line fills.
    store.SetCurrentColumn(3);
    store.SetCell(store.KeyRow(), 2, Variant(8));
    VQ().SetScope(49);
    EXPECT_DOUBLE_EQ(VQ().Evaluate("RZ2_C7"), 12.5);
    EXPECT_DOUBLE_EQ(VQ().Evaluate("PDWU_REFILL * 2"), 6.5);
    EXPECT_DOUBLE_EQ(VQ().Evaluate("K1_Previous"), 8);
    // Readings count up by column: R1 holds 100 in column 1 and so 101 in column 2, while R2
    // without a reference takes the current column 3, giving 202.
    EXPECT_DOUBLE_EQ(VQ().Evaluate("R1_C2 + R2"), 101 + 202);
    // Before the first reading: the first reading's values, a day earlier.
    store.SetCurrentColumn(1);
    EXPECT_DOUBLE_EQ(VQ().Evaluate("R1_Previous"), 100);
    EXPECT_DOUBLE_EQ(store.ValueD(store.DateRow(), -5), 45000 - 1);
}

// Gain rows are picked by letters in the site's OPTIONS, at positions counted from 1. The letter's
// distance from 'H' is added to KeyRow: 'J' gives KeyRow + 2, 'H' gives KeyRow itself, and the
// filler 'G' selects no row, which is why EIRow is 0.
TEST_F(ReadingsTest, GainRowsComeFromSiteOptions) {
    Site(10, "20~40~60", "A~B~C~D", "R10");
    std::string options(70, 'G');
    options[41] = 'H' + 2;  // 42: K3
    options[43] = 'H';      // 44: K1
    options[40] = 'H';      // 41: gains in keydata rows
    sites.Set(10, "OPTIONS", options);
    Load();
    EXPECT_EQ(store.DIRow(), store.KeyRow() + 2);
    EXPECT_EQ(store.EIRow(), 0);
    EXPECT_EQ(store.DRRow(), store.KeyRow());
    EXPECT_EQ(store.GetGainRow(true, true), store.DIRow());
    EXPECT_EQ(store.GetGainRow(false, true), store.DRRow());
    // No Load follows this change, yet GetGainRow answers differently at once and falls back to
    // the delivered or effective row, chosen by its second argument.
    sites.Set(10, "OPTIONS", "");
    EXPECT_EQ(store.GetGainRow(true, true), store.DeliveredRow());
    EXPECT_EQ(store.GetGainRow(true, false), store.EffectiveRow());
}

// Probe columns are the readings of type 1, here 1, 4 and 6. SetLatest counts back from the last
// one: 2 lands on 4, 3 on 1, and 6, more than there are, stops at the earliest. Counts 0 and 1 are
// special: 0 yields 32000 and still counts as having a latest, 1 yields 0 and does not.
TEST_F(ReadingsTest, LatestProbeColumns) {
    AddReadings({1, 2, 3, 1, 2, 1, 3, 3});
    Load();
    struct Case {
        int count;
        int first, last, latest;
        bool have;
    } cases[] = {
        {2, 1, 6, 4, true}, {3, 1, 6, 1, true}, {6, 1, 6, 1, true}, {0, 1, 6, 32000, true}, {1, 1, 6, 0, false},
    };
    for (const auto& c : cases) {
        // SetLatest must put the current column back where it was, so a column that is not a probe
        // is chosen to show it.
        store.SetCurrentColumn(5);
        store.SetLatest(c.count);
        EXPECT_EQ(store.FirstProbeCol(), c.first) << c.count;
        EXPECT_EQ(store.LastProbeCol(), c.last) << c.count;
        EXPECT_EQ(store.LatestProbeCol(), c.latest) << c.count;
        EXPECT_EQ(store.HaveLatest(), c.have) << c.count;
        EXPECT_EQ(store.CurrentColumn(), 5) << c.count;
    }
}

TEST_F(ReadingsTest, NoProbeColumnKeepsNoEarlierProbeColumns) {
    AddReadings({1, 2, 1});
    Load();
    EXPECT_EQ(store.FirstProbeCol(), 1);
    Exec("DELETE FROM R10 WHERE TYPE = 1");
    // Clearing the loaded flag makes RefreshReadings read the table again; the probe columns found
    // by the first load must not survive that.
    store.SetLoaded(false);
    ASSERT_TRUE(store.RefreshReadings(0));
    store.SetLatest(2);
    EXPECT_EQ(store.FirstProbeCol(), 0);
    EXPECT_EQ(store.LastProbeCol(), 0);
    EXPECT_FALSE(store.HaveLatest());
    // Starting from -1 proves that the call writes the date: with no probe left it still returns
    // true and reports 0.
    double date = -1;
    EXPECT_TRUE(store.GetLastProbeDate(date));
    EXPECT_EQ(date, 0);
}

TEST_F(ReadingsTest, ProbeNavigationStopsAtTheEnds) {
    // Tracing has to be on before the moves, since the check below looks for the line MoveNext
    // writes.
    program.TraceEverything();
    AddReadings({1, 2, 1, 3, 3});
    Load();
    store.SetJustProbes(true);
    store.MoveTo(3);
    // No probe follows column 3, so the move runs on to the last column, 5, and sets AtEnd instead
    // of staying put.
    store.MoveNext();
    EXPECT_EQ(store.CurrentColumn(), 5);
    EXPECT_TRUE(store.AtEnd());
    // A level that admits the moves' detail lines still gets them.
    EXPECT_TRUE(program.Traced("CVCRData", "/MoveNext():fb_AtEnd=1:fl_CurrentRecord=5"));
    store.MoveTo(3);
    // Column 2 is of type 2, so with JustProbes on the step back skips it and lands on 1.
    store.MovePrevious();
    EXPECT_EQ(store.CurrentColumn(), 1);
    EXPECT_FALSE(store.AtEnd());
    store.SetJustProbes(false);
    store.MoveLast();
    EXPECT_EQ(store.LastProbeCol(), 5);
    EXPECT_FALSE(store.IncrementCurrentRecord(1));
    EXPECT_EQ(store.CurrentColumn(), 5);
    store.SetCurrentColumn(0);
    store.ChopCurrentRecord();
    EXPECT_EQ(store.CurrentColumn(), 1);
    EXPECT_TRUE(store.FindID(3));
    EXPECT_EQ(store.CurrentColumn(), 3);
    // A failed search must leave the current column alone; the next check relies on the 3 found
    // before.
    EXPECT_FALSE(store.FindID(99));
    EXPECT_EQ(store.CurrentColumn(), 3);
    EXPECT_EQ(store.PreviousProbeColumn(), 1);
}

TEST_F(ReadingsTest, EmptyStoreNavigation) {
    Load();
    store.SetCurrentColumn(4);
    // With no readings MoveFirst only raises AtEnd and keeps the column, whereas SetLatest below
    // drops it to 0.
    store.MoveFirst();
    EXPECT_TRUE(store.AtEnd());
    EXPECT_EQ(store.CurrentColumn(), 4);
    store.SetLatest(2);
    EXPECT_EQ(store.CurrentColumn(), 0);
    EXPECT_FALSE(store.IncrementCurrentRecord(1));
    EXPECT_FALSE(store.GotColumn());
    EXPECT_FALSE(store.ColumnOK(0));
    EXPECT_FALSE(store.ColumnOK(1));
}

// Until a column is chosen, the user column defaults to the last probe, here 2, but HaveUserColumn
// stays false.
TEST_F(ReadingsTest, UserColumnNeedsChoosingBeforeItIsHad) {
    AddReadings({1, 1, 2});
    Load();
    EXPECT_EQ(store.UserCurrentColumn(), 2);
    EXPECT_FALSE(store.HaveUserColumn());
    EXPECT_TRUE(store.GotColumn());
    EXPECT_EQ(store.CurrentColumn(), 2);
    EXPECT_EQ(store.UserProfileID(), 2);
    store.SetCurrentColumn(1);
    store.SetUserCurrentProfile();
    store.SetCurrentColumn(3);
    // Asking HaveUserColumn also moves the current column back to the chosen one, from 3 to 1, so
    // the order of these two checks matters.
    EXPECT_TRUE(store.HaveUserColumn());
    EXPECT_EQ(store.CurrentColumn(), 1);
}

TEST_F(ReadingsTest, ChangesLowerFirstDirty) {
    AddReadings({1, 1, 1, 1});
    Load();
    EXPECT_FALSE(store.ReadingsDirty());
    // Column 4 is changed before column 2 so that FirstDirty has to drop. Changed columns are also
    // kept one by one: 3 lies above FirstDirty and is still not dirty.
    store.SetCell(store.FirstProbeRow(), 4, Variant(1));
    store.SetCell(store.FirstProbeRow(), 2, Variant(1));
    EXPECT_EQ(store.FirstDirty(), 2);
    EXPECT_FALSE(store.FixedDirty());
    EXPECT_TRUE(store.ColumnDirty(4));
    EXPECT_FALSE(store.ColumnDirty(3));
    // Negative columns are the fixed ones, and they sort below the readings, so a change there
    // takes FirstDirty to -2 and marks the fixed part dirty.
    store.SetCell(store.FirstProbeRow(), -2, Variant(1));
    EXPECT_EQ(store.FirstDirty(), -2);
    EXPECT_TRUE(store.FixedDirty());
    EXPECT_TRUE(store.ReadingsDirty());
}

TEST_F(ReadingsTest, VisibleRowsAndRowProperties) {
    Site(10, "20", "", "R10");
    Load();
    std::vector<std::int16_t> list;
    store.SetVisibleRows(list);
    // TYPE ID SELECTED DATE R1 SN RZ1-3 DEFICIT PDWU EDWU; no COMMENT3.
    EXPECT_EQ(store.VisibleRows(), 12);
    // The list is filled from index 1, so list[5] is the fifth visible row.
    EXPECT_EQ(list[5], 5);
    EXPECT_EQ(store.VisibleRow("date"), 4);
    EXPECT_EQ(store.VisibleRow("COMMENT3"), 0);
    std::int16_t count = 0;
    store.SetVisibleRowsForSetStyle(list, count, 0);
    EXPECT_EQ(count, 8);  // R1, RZ1-3, DEFICIT, PDWU, EDWU, COMMENT3
    EXPECT_EQ(list[1], 5);
    // COMMENT3 is the last field, hence its row equals FieldCount; the style list includes it
    // although the visible rows leave it out.
    EXPECT_EQ(list[static_cast<std::size_t>(count)], store.FieldCount());
    EXPECT_FALSE(store.FixedDirty());
    store.DeSelectAllFields();
    EXPECT_FALSE(store.FixedDirty());
    store.SetgStyle(5, 30);
    EXPECT_TRUE(store.FixedDirty());
    EXPECT_EQ(store.gStyle(5), 30);
    EXPECT_THROW(store.Alias(store.FieldCount() + 5), VbError);
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// A walk put back restores the flags and the place it stood; after a load
// in between, the flags only: the columns it stood on are gone.
TEST_F(ReadingsTest, AWalkPutBackStandsWhereItStoodUnlessTheStoreWasLoadedSince) {
    AddReadings({1, 2, 1, 3, 1});
    Load();
    store.SetJustProbes(true);
    store.MoveTo(3);
    store.SetRow(4);
    store.SetDoingGraphics(false);
    const CVCRData::WalkState kept = store.Walk();
    // The lambda upsets every flag and position that the checks below look at. It returns nothing,
    // as ASSERT_TRUE requires, and a failure there leaves only the lambda, not the test.
    const auto wander = [&] {
        store.SetJustProbes(false);
        store.SetDoingGraphics(true);
        store.SetUnits(1);
        store.SetRow(7);
        store.MoveLast();
        store.NextRecord(1);
        ASSERT_TRUE(store.AtEnd());
    };
    wander();
    store.RestoreWalk(kept);
    EXPECT_TRUE(store.JustProbes());
    EXPECT_FALSE(store.DoingGraphics());
    EXPECT_EQ(store.Units(), 0);
    EXPECT_EQ(store.CurrentColumn(), 3);
    EXPECT_EQ(store.Row(), 4);
    EXPECT_FALSE(store.AtEnd());

    // The state is upset again so that the second restore has something to put back.
    wander();
    // Dates run daily from 45000, so two readings remain and the kept column 3 no longer exists.
    Exec("DELETE FROM R10 WHERE DATE >= 45002");
    store.SetLoaded(false);
    ASSERT_TRUE(store.RefreshReadings(0));
    ASSERT_EQ(store.RecordCount(), 2);
    const int loadedAt = store.CurrentColumn();
    store.RestoreWalk(kept);
    EXPECT_TRUE(store.JustProbes());
    EXPECT_FALSE(store.DoingGraphics());
    EXPECT_EQ(store.Units(), 0);
    EXPECT_EQ(store.CurrentColumn(), loadedAt) << "the walk stands on a column the store no longer has";
}

}  // namespace
}  // namespace terva

// Records appended in memory or into the table, merged into their day's
// column, the columns sorted, and the lists naming a store's columns and rows.
#include <gtest/gtest.h>

#include "readings_fixture.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

// Checks a readings store that keeps one column per record and one row per field. Rows seeded in
// table R10 are brought into the store, records are appended in memory, merged into their day's
// column or written straight to the table, and columns are then sorted or listed. Results are read
// back from cells, dirty flags, the trace and the table itself. The menu here just notes captions
// and loads, and the fixture registers its own seasons object, whose record of finds shows when a
// search was made.
class FakeSortMenu : public IReadingsSortMenu {
public:
    int UBound() const override { return static_cast<int>(captions.size()) - 1; }
    bool Checked(int) const override { return false; }
    void SetChecked(int, bool) override {}
    std::string Tag(int) const override { return {}; }
    void SetCaption(int index, std::string_view caption) override {
        captions.at(static_cast<std::size_t>(index)) = caption;
    }
    void SetVisible(int index, bool) override { visible.at(static_cast<std::size_t>(index)) = true; }
    // Resizing to index + 1 suits loads in rising order; a lower index would cut the later items
    // off. The count of loads lets a test tell new items from reused ones.
    void Load(int index) override {
        captions.resize(static_cast<std::size_t>(index) + 1);
        visible.resize(static_cast<std::size_t>(index) + 1);
        ++loads;
    }
    std::vector<std::string> captions{"DATE"};
    std::vector<bool> visible{true};
    int loads = 0;
};

class AppendSortTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        seasons.sites = &sites;
        BindSeasonRegister([this] { return &seasons; });
    }
    std::vector<double> Dates() {
        std::vector<double> dates;
        for (long c = 1; c <= store.RecordCount(); ++c) {
            const Variant& d = store.Cell(store.DateRow(), c);
            // An empty date becomes -1, which no test uses as a real date, so its place among the
            // columns stays visible.
            dates.push_back(d.IsNull() ? -1 : d.Number());
        }
        return dates;
    }
    bool InTrace(std::string_view text) {
        for (const auto& line : program.Trace().lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    test::FakeSeasons seasons;
};

TEST_F(AppendSortTest, AppendedRecordIsANewLastColumn) {
    program.TraceEverything();
    AddReadings({1, 1});
    Load();
    // Names match without regard to case: r3 fills the R3 row. An unknown name is noted in the
    // trace, an empty one is accepted too, and neither makes the append fail.
    ASSERT_TRUE(store.AppendRecord({{"DATE", Variant::Date(44990)},
                                    {"TYPE", Variant(2)},
                                    {"r3", Variant(25)},
                                    {"BOGUS", Variant(1)},
                                    {"", Variant(2)}}));
    ASSERT_EQ(store.RecordCount(), 3);
    EXPECT_EQ(store.CurrentColumn(), 3);
    EXPECT_EQ(store.Cell(store.DeliveredRow(), 3).Number(), 25);
    EXPECT_TRUE(store.Cell(store.FirstProbeRow(), 3).IsNull());  // not named: null
    EXPECT_TRUE(store.Cell(store.IDRow(), 3).IsNull());
    EXPECT_TRUE(store.ColumnDirty(3));
    EXPECT_TRUE(InTrace("Field: BOGUS does not exist row:0"));
    // Saved as a new record.
    ASSERT_TRUE(store.SaveReadings());
    EXPECT_EQ(Count("TYPE = 2 AND R3 = 25"), 1);
}

TEST_F(AppendSortTest, SameDayRecordChangesOnlyTheNamedRows) {
    program.TraceEverything();
    AddReadings({1, 1});
    Exec("UPDATE R10 SET EDWU = 3.5 WHERE ID = 2");
    // 45001.75 falls on the day of column 2, whose date is 45001: the seeded dates run day by day
    // from 45000, and the time of day has no part in the match.
    const ReadingRecord record = {{"DATE", Variant::Date(45001.75)},
                                  {"TYPE", Variant(14)},
                                  {"EDWU", Variant(9)},
                                  {"R2", Variant(77)},
                                  {"K1", Variant(5)},
                                  {"NOPE", Variant(1)}};
    ASSERT_TRUE(store.FindYSAndAppendRecord(7, 10, record, true));
    EXPECT_EQ(store.RecordCount(), 2);
    EXPECT_EQ(store.Cell(store.FirstProbeRow() + 1, 2).Number(), 77);
    EXPECT_EQ(store.Cell(store.KeyRow(), 2).Number(), 5);
    // The merge leaves type, date and EDWU alone though the record names them: 1 is not replaced
    // by 14, 45001 gains no .75 and 3.5 does not become 9. R1 is not named and keeps 101.
    EXPECT_EQ(store.Cell(store.TypeRow(), 2).Number(), 1);
    EXPECT_EQ(store.Cell(store.DateRow(), 2).Number(), 45001);
    EXPECT_EQ(store.Cell(store.EDwuRow(), 2).Number(), 3.5);
    EXPECT_EQ(store.Cell(store.FirstProbeRow(), 2).Number(), 101);
    EXPECT_TRUE(InTrace("Field: NOPE does not exist - Value: 1"));

    // Another day, a record without a date, or no merging: a new column.
    ASSERT_TRUE(store.FindYSAndAppendRecord(7, 10, {{"DATE", Variant::Date(45010)}, {"R1", Variant(1)}}, true));
    ASSERT_TRUE(store.FindYSAndAppendRecord(7, 10, {{"R1", Variant(2)}}, true));
    ASSERT_TRUE(store.FindYSAndAppendRecord(7, 10, record, false));
    // Two seeded columns and three appended ones; the last has a day already present, but merging
    // was turned off.
    EXPECT_EQ(store.RecordCount(), 5);
}

TEST_F(AppendSortTest, FindingSeasonsAndSites) {
    AddReadings({1});
    ASSERT_TRUE(store.FindYSAndLoadReadings(7, 10));
    EXPECT_EQ(store.RecordCount(), 1);
    // Its own season and site: nothing saved, nothing moved.
    store.SetCell(store.FirstProbeRow(), 1, Variant(5));
    EXPECT_TRUE(store.FindYS(7, 10));
    EXPECT_TRUE(store.ReadingsDirty());
    // One search in the list so far: asking for the season already in use is answered without
    // another.
    EXPECT_TRUE(seasons.finds.size() == 1u);

    EXPECT_FALSE(store.FindYS(8, 10));
    EXPECT_TRUE(program.Shown("Could not find Season: 8"));
    EXPECT_FALSE(store.ReadingsDirty());  // saved first
    EXPECT_EQ(store.SeasonID(), 0);
    EXPECT_FALSE(store.FindYSAndLoadReadings(7, 55));
    EXPECT_TRUE(program.Shown("Could not find Site: 55"));
}

TEST_F(AppendSortTest, RecordGoesStraightIntoTheTable) {
    // The comment holds both kinds of quotes and a whole statement. It must come back character
    // for character, with the table still there to read it from.
    ASSERT_TRUE(store.AppendRecordSQL({{"TYPE", Variant(1)},
                                       {"DATE", Variant::Date(45100)},
                                       {"COMMENT3", Variant("O'Brien said \"dry\"; DROP TABLE R10")},
                                       {"R1", Variant::Null()}}));
    EXPECT_EQ(Count("TYPE = 1"), 1);
    EXPECT_EQ(DLookUp(file, "COMMENT3", "R10", "TYPE = 1").ToText(), "O'Brien said \"dry\"; DROP TABLE R10");
    EXPECT_TRUE(DLookUp(file, "R1", "R10", "TYPE = 1").IsNull());
    // A field name that could leave its brackets writes nothing.
    EXPECT_FALSE(store.AppendRecordSQL({{"TYPE", Variant(1)}, {"R1] , [R2", Variant(1)}}));
    // An unknown field refuses the whole record here, where AppendRecord just notes it and goes
    // on.
    EXPECT_FALSE(store.AppendRecordSQL({{"NOSUCHFIELD", Variant(1)}}));
    EXPECT_EQ(Count("TYPE > 0"), 1);
}

TEST_F(AppendSortTest, SortingPermutesColumnsAndMarksTheMovedOnes) {
    AddReadings({1, 1, 1, 1, 1});
    Exec("UPDATE R10 SET DATE = NULL WHERE ID = 2");
    Exec("UPDATE R10 SET DATE = 45010 WHERE ID = 1");
    Load();  // dates by load order: NULL first, then 45002, 45003, 45004, 45010
    store.SetCell(store.DateRow(), 4, Variant::Date(45003.5));
    store.SetCell(store.DateRow(), 5, Variant::Date(45001));
    // Flags left by the edits above are cleared, so that those found later come from the sort.
    for (long c = 1; c <= 5; ++c) store.SetColumnDirty(c, false);
    store.SetFirstDirty(CVCRData::kNoneDirty);
    // Columns: [empty, 45002, 45003, 45003.5, 45001]
    store.SortReadings("DATE");
    EXPECT_EQ(Dates(), (std::vector<double>{45001, 45002, 45003, 45003.5, -1}));
    // Every column took part in an exchange but the cells stayed in place.
    for (long c = 1; c <= 5; ++c) EXPECT_TRUE(store.ColumnDirty(c)) << c;
    // Columns 2 to 4 end with the dates they began with and are marked all the same: the flag
    // tells of an exchange, not of a net change.
    EXPECT_EQ(store.FirstDirty(), 1);

    // Sorted already: nothing moves, nothing changes.
    store.SetFirstDirty(CVCRData::kNoneDirty);
    for (long c = 1; c <= 5; ++c) store.SetColumnDirty(c, false);
    store.SortReadings("date");
    EXPECT_EQ(Dates(), (std::vector<double>{45001, 45002, 45003, 45003.5, -1}));
    EXPECT_EQ(store.FirstDirty(), CVCRData::kNoneDirty);
    for (long c = 1; c <= 5; ++c) EXPECT_FALSE(store.ColumnDirty(c)) << c;

    store.SortReadings("X");
    EXPECT_TRUE(program.Shown("Cannot find: X"));
    EXPECT_EQ(Dates(), (std::vector<double>{45001, 45002, 45003, 45003.5, -1}));
}

// A sort that found the dates in order sees a date written after it.
TEST_F(AppendSortTest, SortAfterAnInOrderSortSeesDatesChangedSince) {
    struct Step {
        const char* what;
        bool addColumn;
        long column;
        double date;
        std::vector<double> sorted;
    };
    // The steps build on one another: each starts from the columns the one before left sorted,
    // which is why column 3 in the third step already holds 45002 and the last step replaces
    // 45003.5.
    const std::vector<Step> steps = {
        {"a later date", false, 2, 45003.5, {45000, 45002, 45003, 45003.5}},
        {"an earlier date in an added column", true, 5, 44990, {44990, 45000, 45002, 45003, 45003.5}},
        {"the same date again", false, 3, 45002, {44990, 45000, 45002, 45003, 45003.5}},
        {"an earlier date in the last column", false, 5, 44999, {44990, 44999, 45000, 45002, 45003}},
    };
    AddReadings({1, 1, 1, 1});
    Load();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // In order: the second sort finds it so again.
        store.SortReadings("DATE");
        store.SortReadings("DATE");
        if (step.addColumn) {
            ASSERT_EQ(store.AddColumn(), step.column);
        }
        // Written after the sort has found the dates in order: a sort that relied on that finding
        // would leave the columns as they are.
        store.SetCell(store.DateRow(), step.column, Variant::Date(step.date));
        store.SortReadings("DATE");
        EXPECT_EQ(Dates(), step.sorted);
    }
}

TEST_F(AppendSortTest, SortKeepsEqualValuesInOrderAndMarksOnlyExchangedColumns) {
    // IDs 1 to 5 carry these types. Sorted, the 1s of IDs 2 and 4 come first, then the 2s of IDs 1
    // and 3, each pair in its former order.
    AddReadings({2, 1, 2, 1, 3});
    Load();
    for (long c = 1; c <= 5; ++c) store.SetColumnDirty(c, false);
    store.SetFirstDirty(CVCRData::kNoneDirty);
    store.SortReadings("TYPE");
    std::vector<long> ids;
    for (long c = 1; c <= 5; ++c) ids.push_back(store.ID(c));
    EXPECT_EQ(ids, (std::vector<long>{2, 4, 1, 3, 5}));
    // Column 5 (type 3) was never exchanged.
    const std::vector<bool> dirty = {true, true, true, true, false};
    for (long c = 1; c <= 5; ++c) EXPECT_EQ(store.ColumnDirty(c), dirty[static_cast<std::size_t>(c - 1)]) << c;
    EXPECT_EQ(store.FirstDirty(), 1);
}

TEST_F(AppendSortTest, NamesOfColumnsAndRows) {
    store.SetParentSites(&sites);
    ASSERT_TRUE(store.RefreshReadings(0));
    test::FakeListControl combo(ListKind::ComboBox);
    combo.Add("stale", 1);
    store.LoadNames(combo, "test");
    ASSERT_EQ(combo.ListCount(), 1);
    EXPECT_EQ(combo.List(0), "{Seas/Site=7/10}");
    // With no readings the one entry names the season and site, and its item data is -99 rather
    // than a column number.
    EXPECT_EQ(combo.ItemData(0), -99);

    AddReadings({1, 2});
    sites.Set(10, "KEYS", "RAIN~IRR~X");  // reload
    ASSERT_TRUE(store.RefreshReadings(0));
    // Column 2 is selected and then column 1 made current, so the > in the list follows the
    // selection and not the current column.
    store.SetCurrentColumn(2);
    store.SetSelected(true);
    store.SetCurrentColumn(1);
    store.LoadNames(combo, "test");
    ASSERT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.ItemData(1), 1);
    EXPECT_EQ(combo.List(1).rfind(" {1}"), combo.List(1).size() - 4);
    EXPECT_EQ(combo.List(2).front(), '>');
    EXPECT_EQ(combo.ItemData(2), 2);
    EXPECT_EQ(store.CurrentColumn(), 1);

    FakeSortMenu menu;
    store.LoadSortMenu(menu);
    int aliased = 0;
    // Rows without an alias get no menu item. Item 0 is there from the start, so the loads equal
    // the aliased rows and the captions are one more.
    for (int r = 1; r <= store.FieldCount(); ++r) aliased += store.Alias(r).empty() ? 0 : 1;
    ASSERT_EQ(static_cast<int>(menu.captions.size()), aliased + 1);
    EXPECT_EQ(menu.captions[0], "DATE");
    EXPECT_EQ(menu.captions[1], "TYPE");
    // Loading again reuses the items.
    store.LoadSortMenu(menu);
    EXPECT_EQ(menu.loads, aliased);
}

TEST_F(AppendSortTest, ProbeColumnsAndDays) {
    AddReadings({2, 1, 3, 25});
    Load();
    // The search looks at the starting column first: from 2, with type 1, it stays at 2. Types 2
    // and 3 are passed over, so from 3 it goes on to 4 (type 25) or back to 2. Without a hit the
    // column keeps its value, as from 1 backwards.
    struct Case {
        long from;
        int step;
        bool found;
        long column;
    } cases[] = {{2, 1, true, 2}, {1, 1, true, 2}, {3, 1, true, 4}, {1, -1, false, 1}, {3, -1, true, 2}};
    for (const auto& c : cases) {
        long column = c.from;
        EXPECT_EQ(store.FindProbeColumn(column, c.step), c.found) << c.from << c.step;
        EXPECT_EQ(column, c.column) << c.from << c.step;
    }
    long column = 0;
    EXPECT_TRUE(store.HaveThisDay(45002.9, column));
    EXPECT_EQ(column, 3);
    EXPECT_FALSE(store.HaveThisDay(45009, column));
}

}  // namespace
}  // namespace terva

// What the store tells a step that repeats its work over the columns: the
// columns changed since a stamp, and whether a changed mark was taken back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "readings/update/pass_cells.h"
#include "readings_fixture.h"

namespace terva {
namespace {

class ChangedColumnsTest : public test::ReadingsTest {
protected:
    std::vector<long> ChangedSince(std::uint64_t stamp, bool* known = nullptr) {
        std::vector<long> columns;
        const bool answered = store.ColumnsChangedSince(stamp, columns);
        if (known) *known = answered;
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        return columns;
    }
    void Write(long column, double value) { store.SetCell(store.RZ1Row(), column, Variant(value)); }
};

TEST_F(ChangedColumnsTest, TheColumnsChangedSinceAStamp) {
    AddReadings({1, 1, 1, 1, 1});
    Load();
    const std::uint64_t loaded = store.LatestStamp();
    EXPECT_TRUE(ChangedSince(loaded).empty());
    Write(2, 1);
    Write(4, 1);
    Write(2, 2);
    Write(-2, 3);  // the Full record
    EXPECT_EQ(ChangedSince(loaded), (std::vector<long>{-2, 2, 4}));
    const std::uint64_t later = store.LatestStamp();
    Write(5, 1);
    EXPECT_EQ(ChangedSince(later), (std::vector<long>{5}));

    // A new layout: nothing is known of what came before it.
    store.AddColumn();
    bool known = true;
    ChangedSince(later, &known);
    EXPECT_FALSE(known);

    // Only the latest changes are kept: older ones are not answered.
    const std::uint64_t before = store.LatestStamp();
    for (int i = 0; i < 10000; ++i) Write(1 + i % 2, i);
    ChangedSince(before, &known);
    EXPECT_FALSE(known);
    const std::uint64_t recent = store.LatestStamp();
    Write(3, 1);
    EXPECT_EQ(ChangedSince(recent, &known), (std::vector<long>{3}));
    EXPECT_TRUE(known);
}

// A column set to Null in one pass ends as a Null written to each of its
// rows does, whatever the delivered-gain handling and the trace: every cell
// Null and the column changed, and so again over cells already Null.
TEST_F(ChangedColumnsTest, AColumnSetToNullAtOnceIsEachCellSetToNull) {
    AddReadings({1, 1, 1, 1, 1});
    Load();
    for (const bool traced : {false, true}) {
        if (traced)
            Program().SetTraceSink(std::make_unique<test::RecordingTrace>());
        else
            Program().SetTraceSink(std::make_unique<test::ErrorsOnlyTrace>());
        for (const std::int16_t source : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(source) + (traced ? " traced" : ""));
            store.SetHandleDeliveredGainSource(source);
            for (const long column : {2L, 3L}) {
                for (int r = 1; r <= store.FieldCount(); ++r) store.SetCell(r, column, Variant(5.0 + r));
                store.SetColumnDirty(column, false);
            }
            const std::uint64_t written = store.LatestStamp();
            const auto setNull = [&]() {
                store.SetColumnNull(2);
                for (int r = 1; r <= store.FieldCount(); ++r) store.SetCell(r, 3, Variant::Null());
            };
            setNull();
            EXPECT_EQ(ChangedSince(written), (std::vector<long>{2, 3}));
            EXPECT_TRUE(store.ColumnDirty(2));
            EXPECT_TRUE(store.ColumnDirty(3));
            for (int r = 1; r <= store.FieldCount(); ++r) {
                EXPECT_TRUE(store.Cell(r, 2).IsNull()) << "row " << r;
                EXPECT_EQ(store.Cell(r, 2).kind(), store.Cell(r, 3).kind()) << "row " << r;
            }
            // Again over cells already Null: the one pass tells the column
            // changed where the writes cell by cell do.
            const std::uint64_t nulled = store.LatestStamp();
            store.SetColumnDirty(2, false);
            store.SetColumnDirty(3, false);
            setNull();
            const std::vector<long> again = ChangedSince(nulled);
            EXPECT_EQ(std::count(again.begin(), again.end(), 2L), std::count(again.begin(), again.end(), 3L));
            EXPECT_EQ(store.ColumnDirty(2), store.ColumnDirty(3));
        }
    }
}

TEST_F(ChangedColumnsTest, TheLatestChangesAreToldWhileOlderOnesAreDropped) {
    AddReadings({1, 1, 1, 1, 1});
    Load();
    // Each write a column other than the last one's: one entry each, many
    // more than are kept, so that the oldest go while the latest are asked.
    std::vector<std::uint64_t> before;
    for (int i = 0; i < 3000; ++i) {
        before.push_back(store.LatestStamp());
        Write(1 + i % 5, i);
        const std::size_t n = before.size();
        for (const std::size_t back : {std::size_t{1}, std::size_t{3}}) {
            if (n < back) continue;
            std::vector<long> expected;
            for (std::size_t k = n - back; k < n; ++k) expected.push_back(1 + static_cast<long>(k % 5));
            std::sort(expected.begin(), expected.end());
            bool known = false;
            ASSERT_EQ(ChangedSince(before[n - back], &known), expected) << "write " << i << ", " << back << " back";
            ASSERT_TRUE(known);
        }
    }
    bool known = true;
    ChangedSince(before.front(), &known);
    EXPECT_FALSE(known);
}

TEST_F(ChangedColumnsTest, TakingBackAChangedMarkShows) {
    AddReadings({1, 1, 1});
    Load();
    Write(2, 1);
    struct Case {
        const char* what;
        void (*change)(CVCRData&);
        bool taken;
    } cases[] = {
        {"a column's mark cleared", [](CVCRData& s) { s.SetColumnDirty(2, false); }, true},
        {"a clean column cleared again", [](CVCRData& s) { s.SetColumnDirty(3, false); }, false},
        {"a column marked", [](CVCRData& s) { s.SetColumnDirty(3, true); }, false},
        {"the first changed column later", [](CVCRData& s) { s.SetFirstDirty(s.FirstDirty() + 1); }, true},
        {"the first changed column earlier", [](CVCRData& s) { s.SetFirstDirty(s.FirstDirty() - 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t clean = store.CleanStamp();
        c.change(store);
        EXPECT_EQ(store.CleanStamp() != clean, c.taken);
    }
}

TEST_F(ChangedColumnsTest, AWriteThatLeavesTheCellAsItWasIsNoChange) {
    AddReadings({1, 1, 1});
    Load();
    struct Case {
        const char* what;
        double before;
        Variant value;
        bool listed;
    } cases[] = {
        {"the same number", 5, Variant(5.0), false},
        {"another number", 5, Variant(5.5), true},
        {"the same number as a date", 5, Variant::Date(5.0), true},
        {"minus zero over zero", 0, Variant(-0.0), true},
        {"a Null", 5, Variant::Null(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(2, c.before);
        store.SetColumnDirty(2, false);
        store.SetFirstDirty(CVCRData::kNoneDirty);
        const std::uint64_t stamp = store.LatestStamp();
        store.SetCell(store.RZ1Row(), 2, c.value);
        EXPECT_EQ(!ChangedSince(stamp).empty(), c.listed);
        // Either way the column is marked changed, and a kept save question
        // is asked again.
        EXPECT_TRUE(store.ColumnDirty(2));
        EXPECT_EQ(store.FirstDirty(), 2);
        EXPECT_GT(store.LatestStamp(), stamp);
    }
}

// What a pass's writes leave of a column: its cells, stamp, marks and
// journal, relative to the stamp before them.
struct ColumnAfter {
    std::vector<std::string> cells;
    std::uint64_t columnStamp = 0, latest = 0;
    std::vector<long> listed;
    bool dirty = false, readingsDirty = false;
    long firstDirty = 0;
    bool operator==(const ColumnAfter&) const = default;
};

void PrintTo(const ColumnAfter& a, std::ostream* os) {
    for (const std::string& c : a.cells) *os << c << " ";
    *os << "stamp+" << a.columnStamp << " latest+" << a.latest << " listed " << a.listed.size() << " dirty " << a.dirty
        << " first " << a.firstDirty;
}

TEST_F(ChangedColumnsTest, AColumnsWritesHeldTogetherLeaveItAsWritesOneAtATime) {
    // With the store's detail trace on, a pass writes each cell the long way.
    Program().SetTraceSink(std::make_unique<test::ErrorsOnlyTrace>());
    AddReadings({1, 1, 1});
    const double kNull = -1e300;
    struct Case {
        const char* what;
        Variant before;                              // the RZ1 cell before the writes
        std::vector<std::pair<int, double>> writes;  // row (0 RZ1, 1 PDWU, 2 deficit), value or kNull
    } cases[] = {
        {"every write a change", Variant(), {{0, 5}, {1, 2}}},
        {"the first the same, the next a change", Variant(5.0), {{0, 5}, {1, 2}}},
        {"a change, then the same", Variant(), {{1, 2}, {0, 5}, {0, 5}}},
        {"nothing changed", Variant(5.0), {{0, 5}}},
        {"a Null", Variant(5.0), {{0, kNull}, {1, 2}}},
        {"more writes than are held at once",
         Variant(),
         {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, {0, 4}}},
        {"a text cell, written the long way", Variant("abc"), {{1, 2}, {0, 5}, {2, 1}}},
    };
    const auto rowOf = [&](int r) { return r == 0 ? store.RZ1Row() : r == 1 ? store.PDwuRow() : store.DeficitRow(); };
    const auto run = [&](const Case& c, bool held) {
        Load();
        store.BeginPassColumns();
        // Each run from the same cells, whatever the run before left, and
        // with the journal's latest change another column's.
        store.SetCell(store.RZ1Row(), 2, c.before);
        store.SetCell(store.PDwuRow(), 2, Variant());
        store.SetCell(store.DeficitRow(), 2, Variant());
        store.SetCell(store.RZ1Row(), 1, Variant(static_cast<double>(store.LatestStamp())));
        store.SetColumnDirty(2, false);
        store.SetFirstDirty(CVCRData::kNoneDirty);
        const std::uint64_t before = store.LatestStamp();
        if (held) {
            CVCRData::ColumnWrites writes(store, 2);
            for (const auto& [r, v] : c.writes) v == kNull ? writes.Null(rowOf(r)) : writes.Number(rowOf(r), v);
        } else {
            for (const auto& [r, v] : c.writes)
                v == kNull ? store.SetNull(rowOf(r), 2) : store.SetNumber(rowOf(r), 2, v);
        }
        store.EndPassColumns();
        ColumnAfter a;
        for (int r = 0; r < 3; ++r) {
            const Variant v = store.Cell(rowOf(r), 2);
            a.cells.push_back(std::to_string(static_cast<int>(v.kind())) + ":" + v.ToText());
        }
        a.columnStamp = store.ColumnStamp(2) > before ? store.ColumnStamp(2) - before : 0;
        a.latest = store.LatestStamp() - before;
        a.listed = ChangedSince(before);
        a.dirty = store.ColumnDirty(2);
        a.readingsDirty = store.ReadingsDirty();
        a.firstDirty = store.FirstDirty();
        return a;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ColumnAfter held = run(c, true);
        EXPECT_EQ(held, run(c, false));
    }
}

}  // namespace
}  // namespace terva

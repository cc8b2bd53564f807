/*
 * Calls CUnboundGrid the way a data grid would, with a fake control on one side and a fake owner
 * of the rows on the other. Rows travel in a GridRowBuffer, and a bookmark is the row's zero-based
 * number as text. The adapter answers through its arguments: a buffer RowCount of 0 means a write
 * or an added row was refused, and a bookmark set to Null means a delete was refused. Create has
 * to run before the other calls, because it ties the grid to its owner and control.
 */
#include "runtime/controls/unbound_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/units/units.h"
#include "support/fake_grid.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::FakeGridControl;
using test::FakeGridOwner;

// Start must be called at the top of a test, because the grid has no owner until then. A test that
// needs a special owner calls Create itself.
class UnboundGridTest : public test::ProgramTest {
protected:
    // A grid of rows x 3 columns (highest column 2).
    void Start(int rows) {
        // The owner is given a count of columns, 3, whereas Create takes the highest column index,
        // 2.
        owner = std::make_unique<FakeGridOwner>(rows, 3);
        grid.Create(*owner, control, 2, static_cast<std::int16_t>(rows));
    }
    // The bookmarks and first column of the places read.
    static std::vector<std::string> Read(const GridRowBuffer& buffer) {
        std::vector<std::string> rows;
        // RowCount is what the adapter left after reading, so places it did not fill are not
        // listed.
        for (int i = 0; i < buffer.RowCount(); ++i) {
            rows.push_back(buffer.Bookmark(i).ToText() + ":" + buffer.Value(i, 0).ToText());
        }
        return rows;
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }

    std::unique_ptr<FakeGridOwner> owner;
    FakeGridControl control;
    // Declared last and so destroyed first, while the owner and control it was given still exist.
    CUnboundGrid grid;
};

TEST_F(UnboundGridTest, CreateSwitchesTheGridsOwnAddingAndDeletingOff) {
    Start(5);
    EXPECT_FALSE(control.allowAddNew);
    EXPECT_FALSE(control.allowDelete);
    EXPECT_EQ(grid.MaxRows(), 5);
    // Both setters take a Variant, so a Boolean and the text "True" work alike.
    grid.SetAllowAddNew(Variant(true));
    grid.SetAllowDelete(Variant("True"));
    EXPECT_TRUE(control.allowAddNew);
    EXPECT_TRUE(control.allowDelete);
}

TEST_F(UnboundGridTest, ReadingPagesForwardsAndBackwards) {
    Start(5);
    // A Null start reads from the matching end: row 0 forwards, row 4 backwards. Otherwise the
    // start row itself is left out, so "3" forwards gives just row 4 and "2" backwards gives rows
    // 1 and 0. Bookmarks that name no row ("", "x", "9") read nothing instead of falling back to
    // an end.
    struct {
        Variant start;
        bool prior;
        int places;
        std::vector<std::string> rows;
    } cases[] = {
        {Variant::Null(), false, 3, {"0:r0c0", "1:r1c0", "2:r2c0"}},
        {Variant::Null(), true, 3, {"4:r4c0", "3:r3c0", "2:r2c0"}},
        {Variant("3"), false, 3, {"4:r4c0"}},
        {Variant("2"), true, 3, {"1:r1c0", "0:r0c0"}},
        {Variant("0"), true, 3, {}},
        {Variant(""), false, 3, {}},
        {Variant("x"), false, 3, {}},
        {Variant("9"), false, 3, {}},
    };
    for (const auto& c : cases) {
        GridRowBuffer buffer(c.places, 3);
        grid.UnboundReadData(buffer, c.start, c.prior);
        EXPECT_EQ(Read(buffer), c.rows) << c.start.ToText() << (c.prior ? " backwards" : " forwards");
    }
}

TEST_F(UnboundGridTest, EmptyGridReadsNothing) {
    Start(0);
    GridRowBuffer buffer(4, 3);
    // With no rows, a Null start has no first row to begin from, so the count drops from 4 places
    // to 0.
    grid.UnboundReadData(buffer, Variant::Null(), false);
    EXPECT_EQ(buffer.RowCount(), 0);
}

TEST_F(UnboundGridTest, ColumnsBeyondTheHighestReadAsNull) {
    Start(2);
    // The buffer has 5 columns but the grid's highest is 2; columns 3 and 4 come back as Null
    // without the owner being asked for data it lacks.
    GridRowBuffer buffer(1, 5);
    grid.UnboundReadData(buffer, Variant::Null(), false);
    EXPECT_EQ(buffer.Value(0, 2), Variant("r0c2"));
    EXPECT_TRUE(buffer.Value(0, 3).IsNull());
    EXPECT_TRUE(buffer.Value(0, 4).IsNull());
}

TEST_F(UnboundGridTest, WriteStoresOnlyTheChangedCells) {
    Start(3);
    GridRowBuffer buffer(1, 3);
    // Columns 0 and 1 stay unset, which marks them as unchanged, so one store reaches the owner.
    buffer.SetValue(0, 2, Variant("new"));
    grid.UnboundWriteData(buffer, Variant("1"));
    // A count left at 1 tells the grid that the row was saved.
    EXPECT_EQ(buffer.RowCount(), 1);
    EXPECT_EQ(owner->stores, 1);
    EXPECT_EQ(owner->data[1][2], Variant("new"));
    EXPECT_EQ(owner->data[1][0], Variant("r1c0"));
}

TEST_F(UnboundGridTest, RefusedWriteLeavesTheOwnersDataUntouched) {
    Start(3);
    const auto before = owner->data;
    // Column 3 lies beyond the highest column: the grid keeps the edit unsaved,
    // and the changed column 0 is not stored either.
    GridRowBuffer wide(1, 4);
    wide.SetValue(0, 0, Variant("changed"));
    wide.SetValue(0, 3, Variant("beyond"));
    // The columns have to be checked before the first store; storing as it went, the adapter would
    // already have changed column 0 when it met column 3.
    grid.UnboundWriteData(wide, Variant("1"));
    EXPECT_EQ(wide.RowCount(), 0);

    // A bookmark that names no row.
    GridRowBuffer buffer(1, 3);
    buffer.SetValue(0, 1, Variant("changed"));
    grid.UnboundWriteData(buffer, Variant("7"));
    EXPECT_EQ(buffer.RowCount(), 0);

    // This one count covers both refused writes.
    EXPECT_EQ(owner->stores, 0);
    EXPECT_EQ(owner->data, before);
}

TEST_F(UnboundGridTest, AddedRowTakesTypedValuesAndColumnDefaults) {
    Start(2);
    // Column 1 was not typed but has a default, so it takes 0.0. Column 2 has neither and becomes
    // an empty string, while the typed column 0 keeps its value.
    control.defaults[1] = Variant(0.0);
    GridRowBuffer buffer(1, 3);
    buffer.SetValue(0, 0, Variant("typed"));
    Variant bookmark;
    grid.UnboundAddData(buffer, bookmark);
    // Rows 0 and 1 existed, so the new row is number 2, and the control learns this through the
    // bookmark.
    EXPECT_EQ(bookmark, Variant("2"));
    EXPECT_EQ(grid.MaxRows(), 3);
    EXPECT_EQ(buffer.RowCount(), 1);
    ASSERT_EQ(owner->data.size(), 3U);
    EXPECT_EQ(owner->data[2], (std::vector<Variant>{Variant("typed"), Variant(0.0), Variant("")}));
}

TEST_F(UnboundGridTest, RefusedNewRowStoresNothingAndLeavesNoRow) {
    Start(2);
    owner->refuseNewRow = true;
    GridRowBuffer buffer(1, 3);
    buffer.SetValue(0, 0, Variant("typed"));
    Variant bookmark;
    grid.UnboundAddData(buffer, bookmark);
    // A refused row hands back an empty bookmark, so the control cannot take it for a row number.
    EXPECT_EQ(bookmark, Variant(""));
    EXPECT_EQ(buffer.RowCount(), 0);
    EXPECT_EQ(grid.MaxRows(), 2);
    EXPECT_EQ(owner->stores, 0);
    EXPECT_EQ(owner->data.size(), 2U);
}

TEST_F(UnboundGridTest, NewRowWithAColumnBeyondTheHighestIsTakenBackOut) {
    Start(2);
    // Nothing is typed here: the fourth column alone makes the adapter refuse. Owner and grid must
    // both be back at 2 rows, or their counts would drift apart.
    GridRowBuffer buffer(1, 4);
    Variant bookmark;
    grid.UnboundAddData(buffer, bookmark);
    EXPECT_EQ(buffer.RowCount(), 0);
    EXPECT_EQ(grid.MaxRows(), 2);
    EXPECT_EQ(owner->data.size(), 2U);
}

TEST_F(UnboundGridTest, DeletesTheOwnerRefusesLeaveTheRowCount) {
    Start(3);
    Variant bookmark("1");
    grid.UnboundDeleteRow(bookmark);
    // After a successful delete the bookmark is unchanged, though "1" now names the former row 2,
    // which has moved up.
    EXPECT_EQ(bookmark, Variant("1"));
    EXPECT_EQ(grid.MaxRows(), 2);
    EXPECT_EQ(owner->data[1][0], Variant("r2c0"));

    owner->refuseDelete = true;
    grid.UnboundDeleteRow(bookmark);
    // Null tells the control that the row was not deleted, and the row count stays at 2.
    EXPECT_TRUE(bookmark.IsNull());
    EXPECT_EQ(grid.MaxRows(), 2);

    Variant none("");
    grid.UnboundDeleteRow(none);
    EXPECT_TRUE(none.IsNull());
}

// An owner whose data access fails.
class FailingOwner : public FakeGridOwner {
public:
    FailingOwner() : FakeGridOwner(3, 3) {}
    Variant GetUserData(std::int32_t row, std::int16_t column) override {
        // Failing for the middle row alone shows that the rows on either side are still read.
        if (row == 1) throw VbError(9, "Subscript out of range");
        return FakeGridOwner::GetUserData(row, column);
    }
};

TEST_F(UnboundGridTest, OwnerFailuresAreReportedUnderTheAdapter) {
    FailingOwner failing;
    grid.Create(failing, control, 2, 3);
    GridRowBuffer buffer(3, 1);
    grid.UnboundReadData(buffer, Variant::Null(), false);
    // The failing cell does not end the read: three rows are counted, the cell stays Empty and one
    // message box is shown.
    EXPECT_EQ(buffer.RowCount(), 3);
    EXPECT_TRUE(buffer.Value(1, 0).IsEmpty());
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_NE(Boxes()[0].find("CUnboundGrid:GetUserData"), std::string::npos);
}

TEST_F(UnboundGridTest, FormatsFillAColumnsValueList) {
    LoadFormatCodes();
    Start(1);
    FormatsLoadGridCombo(control, 2);
    const auto& items = control.valueItems[2];
    EXPECT_TRUE(items.translate);
    ASSERT_FALSE(items.items.empty());
    std::vector<std::string> shown;
    for (const auto& [value, display] : items.items) {
        // The stored value equals the shown text, so translating between them changes nothing.
        EXPECT_EQ(value, Variant(display));
        shown.push_back(display);
    }
    // Guards the begin() + 12 below; the list may hold more entries, which are not compared.
    ASSERT_GE(shown.size(), 12U);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 12),
              (std::vector<std::string>{"1", "2", "3", "0", "0.0", "0.00", "0.000", "d mmm", "d mmm yyyy", "yyyy-mm-dd",
                                        "DWU", "AMT"}));
}

}  // namespace
}  // namespace terva

/*
 * Runs a table view over a grid model that holds only part of its rows and fetches the others from
 * an owner through an adapter. Reads start in the view, pass through the model and adapter, and
 * end in the owner, which notes the row of each cell read; edits, adds and deletes take the same
 * path and can be refused on the way. The set-up joins the model and adapter in both directions
 * before it rebinds and paints.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/ui/qt_unbound_grid.h"
#include "runtime/units/units.h"
#include "support/fake_grid.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::FakeGridOwner;

// A window's 60 rows of 3 columns in a table view that shows 10 at a time.
class QtUnboundGridTest : public test::ProgramTest {
protected:
    void SetUp() override {
        model = new QtUnboundGrid({QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Format")}, &view);
        model->SetPageSize(10);
        // The third argument is the highest column number, not a count: 2 stands for the three
        // columns 0 to 2.
        adapter.Create(owner, *model, 2, 60);
        model->SetAdapter(&adapter);
        adapter.SetAllowAddNew(Variant(true));
        adapter.SetAllowDelete(Variant(true));
        adapter.Rebind();
        view.verticalHeader()->setDefaultSectionSize(20);
        // Ten rows of 20 pixels, the header and a little for the frame: the view shows about as
        // many rows as one page holds.
        view.resize(400, 10 * 20 + view.horizontalHeader()->sizeHint().height() + 4);
        view.show();
        Paint();
    }
    // The view asks for the rows it shows.
    void Paint() {
        // Pending layout and scrolling are handled first. The grab then draws the view into a
        // pixmap, so the visible cells are asked for even if the platform sends no paint event.
        QApplication::processEvents();
        view.grab();
    }
    int FirstVisibleRow() { return view.rowAt(0); }

    // Members are destroyed in reverse order, so the view goes before the adapter and the owner it
    // draws from.
    FakeGridOwner owner{60, 3};
    CUnboundGrid adapter;
    QTableView view;
    QtUnboundGrid* model = nullptr;
};

TEST_F(QtUnboundGridTest, ViewPagesForwardsAndBackwardsThroughTheReadEvent) {
    EXPECT_EQ(model->rowCount(), 60);
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), QStringLiteral("r0c0"));
    const int readsAtTop = model->ReadCount();
    // Read forwards from the top, each cell once, and not the whole data.
    EXPECT_EQ(owner.reads.front(), 0);
    EXPECT_TRUE(std::is_sorted(owner.reads.begin(), owner.reads.end()));
    // One entry is noted per cell, so a row read once appears three times, once for each column.
    EXPECT_EQ(std::count(owner.reads.begin(), owner.reads.end(), 0), 3);
    EXPECT_LT(*std::max_element(owner.reads.begin(), owner.reads.end()), 40);

    // To the bottom: the last page is read.
    view.scrollToBottom();
    Paint();
    EXPECT_EQ(view.model()->index(59, 1).data().toString(), QStringLiteral("r59c1"));
    EXPECT_GT(model->ReadCount(), readsAtTop);
    EXPECT_NE(std::find(owner.reads.begin(), owner.reads.end(), 59), owner.reads.end());

    // Scrolling up past the rows the grid holds reads the page above
    // backwards, rows falling from the new top row.
    owner.reads.clear();
    // Moves one scroll unit at a time and stops at the first read, so the list starts with the
    // newly fetched page. The bound of 60 ends the loop if no read comes.
    for (int step = 0; step < 60 && owner.reads.empty(); ++step) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 1);
        Paint();
    }
    ASSERT_FALSE(owner.reads.empty());
    const int top = FirstVisibleRow();
    EXPECT_GT(top, 0);
    // One page of 10 rows, 3 cells each.
    ASSERT_GE(owner.reads.size(), 30U);
    const std::vector<int> page(owner.reads.begin(), owner.reads.begin() + 30);
    // With a top row of 40, the 30 entries would be 40, 40, 40, 39 and so on down to 31, which is
    // top - 9. Sorted when walked from the back means falling from the front.
    EXPECT_EQ(page.front(), top);
    EXPECT_TRUE(std::is_sorted(page.rbegin(), page.rend()));
    EXPECT_EQ(page.back(), top - 9);
    EXPECT_EQ(view.model()->index(top, 2).data().toString(), QString::fromStdString("r" + std::to_string(top) + "c2"));
}

TEST_F(QtUnboundGridTest, EditsGoToTheOwnerAndAWriteBeyondTheColumnsIsRefused) {
    EXPECT_TRUE(model->setData(model->index(4, 1), QStringLiteral("12.5")));
    EXPECT_EQ(owner.data[4][1], Variant("12.5"));
    EXPECT_EQ(model->index(4, 1).data().toString(), QStringLiteral("12.5"));

    // The grid shows a column the adapter does not know (highest column 1).
    FakeGridOwner narrowOwner(3, 3);
    CUnboundGrid narrow;
    QTableView narrowView;
    auto* narrowModel = new QtUnboundGrid({"A", "B", "C"}, &narrowView);
    narrow.Create(narrowOwner, *narrowModel, 1, 3);
    narrowModel->SetAdapter(&narrow);
    narrow.Rebind();
    const auto before = narrowOwner.data;
    // Column 2 exists in the grid but lies past the adapter's highest column. The write stops
    // before the owner is asked to store anything, so its data and its store count stay as they
    // were, and the cell reads as null.
    EXPECT_FALSE(narrowModel->setData(narrowModel->index(1, 2), QStringLiteral("x")));
    EXPECT_EQ(narrowOwner.data, before);
    EXPECT_EQ(narrowOwner.stores, 0);
    EXPECT_TRUE(narrowModel->index(1, 2).data().isNull());
}

TEST_F(QtUnboundGridTest, CheckBoxColumnsTickTrueAndFalseAndLockedColumnsRefuseEdits) {
    model->SetColumnCheckBox(0);
    model->SetColumnLocked(2);
    owner.data[3][0] = Variant(true);
    owner.data[4][0] = Variant(false);
    // The values above were put straight into the owner, which tells the grid nothing, so it has
    // to be made to read again.
    model->Refresh();
    EXPECT_EQ(model->index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(4, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A check box shows no text and is ticked, not typed into.
    EXPECT_TRUE(model->index(3, 0).data().isNull());
    EXPECT_TRUE(model->flags(model->index(3, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->flags(model->index(3, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(4, 0), QStringLiteral("True")));
    // A tick changes through the check state role only; the same cell has just refused the text
    // "True". The owner receives true, not Qt's number for a checked box.
    EXPECT_TRUE(model->setData(model->index(4, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(owner.data[4][0], Variant(true));

    const int stores = owner.stores;
    EXPECT_FALSE(model->flags(model->index(5, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(5, 2), QStringLiteral("typed")));
    EXPECT_EQ(owner.stores, stores);
    EXPECT_EQ(model->index(5, 2).data().toString(), QStringLiteral("r5c2"));
}

TEST_F(QtUnboundGridTest, RefusedAddsAndDeletesLeaveTheRows) {
    owner.refuseNewRow = true;
    // A refusal by the owner must leave both sides at 60 rows, or the view would show a row that
    // has no data behind it.
    EXPECT_FALSE(model->insertRows(60, 1));
    EXPECT_EQ(model->rowCount(), 60);
    owner.refuseDelete = true;
    EXPECT_FALSE(model->removeRows(3, 1));
    EXPECT_EQ(model->rowCount(), 60);
    EXPECT_EQ(owner.data.size(), 60U);

    owner.refuseNewRow = false;
    model->SetColumnDefault(1, Variant(0.0));
    // The row is appended as index 60. Its null in column 1 is replaced by that column's default,
    // 0.0, shown as "0".
    ASSERT_TRUE(model->AddNewRow({Variant("1 Mar"), Variant::Null(), Variant::Null()}));
    EXPECT_EQ(model->rowCount(), 61);
    EXPECT_EQ(model->index(60, 0).data().toString(), QStringLiteral("1 Mar"));
    EXPECT_EQ(model->index(60, 1).data().toString(), QStringLiteral("0"));

    owner.refuseDelete = false;
    // The rows below move up: what was row 1 is now at index 0, and the count goes from 61 back to
    // 60.
    ASSERT_TRUE(model->removeRows(0, 1));
    EXPECT_EQ(model->rowCount(), 60);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("r1c0"));

    // Switched off by the window: the grid itself refuses.
    adapter.SetAllowAddNew(Variant(false));
    // The owner would accept a row by now, as refuseNewRow is false, so this refusal comes from
    // the setting alone.
    EXPECT_FALSE(model->insertRows(60, 1));
    EXPECT_EQ(owner.data.size(), 60U);
}

TEST_F(QtUnboundGridTest, FormatColumnEditsThroughItsValueList) {
    LoadFormatCodes();
    FormatsLoadGridCombo(*model, 2);
    owner.data[0][2] = Variant("AMT");
    model->Refresh();
    const QModelIndex cell = model->index(0, 2);
    EXPECT_EQ(cell.data().toString(), QStringLiteral("AMT"));
    QStyleOptionViewItem option;
    // The delegate is called by hand in the order a view uses: create the editor, fill it, then
    // write it back. No view takes over the editor here, so the test deletes it.
    QWidget* editor = view.itemDelegate()->createEditor(view.viewport(), option, cell);
    auto* combo = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(combo, nullptr);
    view.itemDelegate()->setEditorData(combo, cell);
    EXPECT_EQ(combo->currentText(), QStringLiteral("AMT"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("DWU")));
    view.itemDelegate()->setModelData(combo, model, cell);
    EXPECT_EQ(owner.data[0][2], Variant("DWU"));
    delete editor;

    // A column without a list edits as text.
    QWidget* plain = view.itemDelegate()->createEditor(view.viewport(), option, model->index(0, 1));
    EXPECT_EQ(qobject_cast<QComboBox*>(plain), nullptr);
    delete plain;
}

}  // namespace
}  // namespace terva

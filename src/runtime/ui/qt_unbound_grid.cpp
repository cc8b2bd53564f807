/*
 * Serves a table view from an adapter that is asked for rows a page at a time, and sends edits,
 * additions and deletions back to it. The view's calls to data go through Fetch, which fills a
 * cache keyed by row number; successful changes empty that cache so the next paint reads afresh.
 * Past the adapter's rows there may be one extra row for typing a new record. The delegate
 * supplies list editors and handles Tab while an editor is open, relying on the model to step
 * between cells.
 */
#include "runtime/ui/qt_unbound_grid.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

QString TextOf(const Variant& value) { return ToQt(value.ToText()); }

}  // namespace

QtUnboundGrid::QtUnboundGrid(const QStringList& columnNames, QTableView* view, QObject* parent)
    : QAbstractTableModel(parent ? parent : view), columns_(columnNames), view_(view) {
    if (view) {
        // Tab goes on to the next control, as it did from the older grids;
        // the arrows move between the cells.
        view->setTabKeyNavigation(false);
        view->setModel(this);
        auto* delegate = new QtValueListDelegate(this, view);
        view->setItemDelegate(delegate);
        // After the view's own handling, which closes the editor.
        connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
            if (!moveTo_ || !view_) return;
            // Copied and cleared before the cell is changed, so the move is made once and a later
            // closing does not repeat it.
            const auto [row, column] = *moveTo_;
            moveTo_.reset();
            view_->setCurrentIndex(index(row, column));
        });
    }
}

int QtUnboundGrid::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, hence 0 under a valid parent. The new row has index rows_, one
    // past the adapter's last row, and the tests against rows_ elsewhere rely on that.
    return parent.isValid() ? 0 : rows_ + (NewRowShown() ? 1 : 0);
}

void QtUnboundGrid::SetShowNewRow(bool on) {
    beginResetModel();
    showNewRow_ = on;
    endResetModel();
}

void QtUnboundGrid::SetAllowAddNew(bool allow) {
    // Only the new row, when shown, comes or goes with it.
    if (!showNewRow_ || allow == allowAddNew_) {
        allowAddNew_ = allow;
        return;
    }
    beginResetModel();
    allowAddNew_ = allow;
    endResetModel();
}

int QtUnboundGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QtUnboundGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        return columns_[section];
    }
    if (role == Qt::DisplayRole && orientation == Qt::Vertical && section == rows_ && NewRowShown())
        return QStringLiteral("*");
    return QAbstractTableModel::headerData(section, orientation, role);
}

void QtUnboundGrid::SetColumnName(int column, const QString& name) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column] = name;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QtUnboundGrid::SetTabThroughCells(bool on) {
    if (on == tabThroughCells_) return;
    tabThroughCells_ = on;
    if (!view_) return;
    if (on) {
        // As a filter on the view the model sees the key before the view does, and can take Tab
        // away from it.
        view_->installEventFilter(this);
    } else {
        view_->removeEventFilter(this);
    }
}

// Moves to the next or previous editable cell, false when there is none, which lets Tab leave the
// grid. Cells are numbered row by row: with 3 columns, row 1 column 2 is 5, and a step forward
// gives 6, row 2 column 0.
bool QtUnboundGrid::StepTab(bool forward) {
    if (!tabThroughCells_ || !view_) return false;
    const int columns = columnCount();
    const int cells = rowCount() * columns;
    const QModelIndex current = view_->currentIndex();
    // With no current cell the start lies just outside the grid, so the first step lands on the
    // first or the last cell. Without columns cells is 0 and the loop, with its division, is not
    // entered.
    int at = current.isValid() ? current.row() * columns + current.column() : (forward ? -1 : cells);
    for (at += forward ? 1 : -1; at >= 0 && at < cells; at += forward ? 1 : -1) {
        const QModelIndex cell = index(at / columns, at % columns);
        if ((flags(cell) & Qt::ItemIsEditable) == 0) continue;
        view_->setCurrentIndex(cell);
        view_->scrollTo(cell);
        return true;
    }
    return false;
}

bool QtUnboundGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab may arrive as Backtab or as Tab with Shift held, so both are accepted.
        const bool backtab =
            key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) != 0);
        if (key->key() == Qt::Key_Tab || backtab) {
            // Combinations with Ctrl or Alt are left to others. When no cell is left the key goes
            // on to the view, whose own Tab navigation is off.
            if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0 && StepTab(!backtab)) return true;
        }
    }
    return QAbstractTableModel::eventFilter(watched, event);
}

Qt::ItemFlags QtUnboundGrid::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Tested before the lock, so a check box column stays checkable even when it is also locked.
    // It lacks the editable flag, so StepTab passes over it.
    if (checkBoxes_.count(index.column()) != 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    if (locked_.count(index.column()) != 0) return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

void QtUnboundGrid::Drop() const { held_.clear(); }

// Makes sure a row is in the cache, reading a page around it if needed; false when the row is out
// of range or the adapter did not deliver it. The adapter starts next to the bookmark, not on it:
// for row 25 it gets the bookmark of row 24 and fills 25, 26 and on. With row 10 held and row 9
// wanted, it gets the bookmark of row 10 and fills 9, 8 and down.
bool QtUnboundGrid::Fetch(int row) const {
    if (held_.count(row) != 0) return true;
    if (!adapter_ || row < 0 || row >= rows_) return false;
    const int columns = columnCount();
    GridRowBuffer buffer(pageSize_, columns);
    // Scrolling up reads backwards from the row held below the one wanted;
    // otherwise forwards from the row above it.
    const bool backwards = held_.count(row + 1) != 0;
    Variant start;
    if (backwards) {
        start = CUnboundGrid::MakeBookmark(row + 1);
    } else {
        // Row 0 has no row above it, and a Null bookmark stands for the start of the data.
        start = row == 0 ? Variant::Null() : CUnboundGrid::MakeBookmark(row - 1);
    }
    ++reads_;
    adapter_->UnboundReadData(buffer, start, backwards);
    const int filled = buffer.RowCount();
    // A few pages are kept: beyond that, the rows far from this page go.
    if (held_.size() + static_cast<std::size_t>(filled) > static_cast<std::size_t>(4 * pageSize_)) {
        for (auto it = held_.begin(); it != held_.end();) {
            it = std::abs(it->first - row) > 2 * pageSize_ ? held_.erase(it) : std::next(it);
        }
    }
    for (int i = 0; i < filled; ++i) {
        // A backward read delivers the nearest row first, so the row numbers count down.
        const int at = backwards ? row - i : row + i;
        std::vector<Variant> cells;
        for (int c = 0; c < columns; ++c) cells.push_back(buffer.Value(i, c));
        held_[at] = std::move(cells);
    }
    return held_.count(row) != 0;
}

QVariant QtUnboundGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Answered from the column alone, before any fetch, so colouring a cell costs no read; the new
    // row gets the colour too.
    if (role == Qt::BackgroundRole) {
        const auto colour = backColors_.find(index.column());
        if (colour == backColors_.end()) return {};
        return QBrush(ToQColor(static_cast<std::uint32_t>(colour->second)));
    }
    const bool checkBox = checkBoxes_.count(index.column()) != 0;
    // A check box column answers only for its check state and shows no text; other columns answer
    // only for display and edit text.
    if (checkBox ? role != Qt::CheckStateRole : role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // The new row has nothing behind it in the adapter and stays blank.
    if (index.row() >= rows_) return {};
    if (!Fetch(index.row())) return {};
    const auto& cells = held_.at(index.row());
    if (index.column() >= static_cast<int>(cells.size())) return {};
    const Variant& value = cells[static_cast<std::size_t>(index.column())];
    if (checkBox) return static_cast<int>(BooleanOrFalse(value) ? Qt::Checked : Qt::Unchecked);
    if (value.IsNull() || value.IsEmpty()) return {};
    // Only the display is translated. The edit role keeps the stored value, which the list editor
    // needs to find its entry.
    if (role == Qt::DisplayRole) {
        if (const ValueList* list = ValueListOf(index.column()); list && list->translate) {
            for (const auto& [stored, shown] : list->items) {
                // Compared as text, so a value and a list entry of different types still match. A
                // value not in the list is shown as it is.
                if (stored.ToText() == value.ToText()) return ToQt(shown);
            }
        }
    }
    return TextOf(value);
}

bool QtUnboundGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Drops a move left over from an earlier entry, which would otherwise pull the current cell
    // away when this editor closes.
    moveTo_.reset();
    if (!adapter_ || !index.isValid()) return false;
    if (index.row() >= rows_) {
        // The new row: what is typed there starts a row, the rest of it the
        // columns' defaults; an empty entry adds nothing.
        if (role != Qt::EditRole || checkBoxes_.count(index.column()) != 0 || locked_.count(index.column()) != 0)
            return false;
        const QString text = value.toString();
        if (text.isEmpty()) return false;
        std::vector<Variant> values(static_cast<std::size_t>(columnCount()), Variant::Null());
        values[static_cast<std::size_t>(index.column())] = Variant(text.toStdString());
        const int column = index.column();
        // Taken before the add, which raises rows_. With 5 rows the new row is index 5; afterwards
        // 5 is the added record and the blank row is 6.
        const int added = rows_;
        if (!AddNewRow(values)) return false;
        // The row typed stays current once its editor has closed.
        moveTo_ = {added, column};
        return true;
    }
    // Only the changed column is set in the buffer; the adapter gets the row itself from the
    // bookmark.
    GridRowBuffer buffer(1, columnCount());
    if (checkBoxes_.count(index.column()) != 0) {
        if (role != Qt::CheckStateRole) return false;
        buffer.SetValue(0, index.column(), Variant(value.toInt() == Qt::Checked));
    } else {
        if (role != Qt::EditRole || locked_.count(index.column()) != 0) return false;
        buffer.SetValue(0, index.column(), Variant(value.toString().toStdString()));
    }
    adapter_->UnboundWriteData(buffer, CUnboundGrid::MakeBookmark(index.row()));
    // An emptied buffer is how the adapter says that it refused the write. The cache is then still
    // valid and is kept.
    if (buffer.RowCount() == 0) return false;
    Drop();
    // The whole row is announced, since the write may have changed other columns as well.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

bool QtUnboundGrid::AddNewRow(const std::vector<Variant>& values) {
    if (!adapter_ || !allowAddNew_) return false;
    GridRowBuffer buffer(1, columnCount());
    // Columns beyond the given values stay unset, and surplus values are ignored.
    for (int c = 0; c < columnCount() && c < static_cast<int>(values.size()); ++c) {
        buffer.SetValue(0, c, values[static_cast<std::size_t>(c)]);
    }
    Variant bookmark;
    adapter_->UnboundAddData(buffer, bookmark);
    const int now = std::max(0, adapter_->MaxRows());
    // Only a growth by exactly one row can be told to the view as an insertion. Any other count
    // means rows changed elsewhere, and the reset below covers that.
    if (NewRowShown() && buffer.RowCount() != 0 && now == rows_ + 1) {
        // One row more, above the new row: inserted, so that the editor
        // open in the new row stays the view's own.
        beginInsertRows({}, rows_, rows_);
        // The count has to change between the begin and end calls, as Qt requires, and the cache
        // is emptied before the view can ask for rows again.
        rows_ = now;
        Drop();
        endInsertRows();
        return true;
    }
    // The adapter's row count may have moved even when the owner refused.
    Rebind();
    return buffer.RowCount() != 0;
}

// The position is ignored: where the record goes is up to the adapter. One row at a time is
// accepted, holding Null in each column.
bool QtUnboundGrid::insertRows(int, int count, const QModelIndex& parent) {
    if (parent.isValid() || count != 1) return false;
    return AddNewRow(std::vector<Variant>(static_cast<std::size_t>(columnCount()), Variant::Null()));
}

bool QtUnboundGrid::removeRows(int row, int count, const QModelIndex& parent) {
    if (!adapter_ || !allowDelete_ || parent.isValid() || count != 1 || row < 0 || row >= rows_) return false;
    Variant bookmark = CUnboundGrid::MakeBookmark(row);
    adapter_->UnboundDeleteRow(bookmark);
    // The adapter sets the bookmark to Null to refuse the deletion.
    if (bookmark.IsNull()) return false;
    // The rows below have moved up, so cached rows would sit under the wrong numbers.
    Rebind();
    return true;
}

// An invalid index has row -1, so no current cell gives the same answer as no view.
std::int32_t QtUnboundGrid::Row() const { return view_ ? view_->currentIndex().row() : -1; }

void QtUnboundGrid::SetRow(std::int32_t row) {
    if (!view_) return;
    // Keeps the current column, or takes the first when there is no current cell, whose column
    // would be -1.
    const int column = std::max(0, view_->currentIndex().column());
    view_->setCurrentIndex(index(row, column));
}

std::int16_t QtUnboundGrid::Col() const {
    return static_cast<std::int16_t>(view_ ? std::max(0, view_->currentIndex().column()) : 0);
}

void QtUnboundGrid::SetCol(std::int16_t column) {
    if (!view_) return;
    const int row = std::max(0, view_->currentIndex().row());
    view_->setCurrentIndex(index(row, column));
}

// Takes the row count from the adapter and starts afresh. The reset makes the view drop its
// current cell and selection, so Refresh uses this only when the count differs.
void QtUnboundGrid::Rebind() {
    beginResetModel();
    rows_ = adapter_ ? std::max(0, adapter_->MaxRows()) : 0;
    Drop();
    endResetModel();
}

void QtUnboundGrid::Refresh() {
    if (adapter_ && adapter_->MaxRows() != rows_) {
        Rebind();
        return;
    }
    Drop();
    // With the count unchanged a data change is enough, and the view keeps its current cell.
    // Without rows or columns there is no valid range to announce.
    if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    if (view_) view_->viewport()->update();
}

void QtUnboundGrid::Update() {
    if (!view_) return;
    // The open editor, if any, hands its text over (the write event).
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit on a widget inside the editor, so the loop climbs to the direct child of
    // the viewport, which is the editor the view knows.
    if (focus && view_->viewport()->isAncestorOf(focus)) {
        QWidget* editor = focus;
        while (editor->parentWidget() && editor->parentWidget() != view_->viewport()) editor = editor->parentWidget();
        // commitData is a protected slot of the view, so it is called by name. The direct
        // connection has the text written before Update returns.
        QMetaObject::invokeMethod(view_, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    }
}

Variant QtUnboundGrid::ColumnDefaultValue(int column) const {
    const auto it = defaults_.find(column);
    return it == defaults_.end() ? Variant("") : it->second;
}

IGridValueItems& QtUnboundGrid::ValueItems(int column) {
    if (column < 0 || column >= columnCount()) Raise(vberr::Subscript);
    // Creates an empty list on first use. The column then has a list, but is drawn and edited as
    // usual until translate is set.
    return valueLists_[column];
}

const QtUnboundGrid::ValueList* QtUnboundGrid::ValueListOf(int column) const {
    const auto it = valueLists_.find(column);
    return it == valueLists_.end() ? nullptr : &it->second;
}

// --- value lists -----------------------------------------------------------------

QtValueListDelegate::QtValueListDelegate(QtUnboundGrid* grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid) {}

QWidget* QtValueListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    const QtUnboundGrid::ValueList* list = grid_->ValueListOf(index.column());
    if (!list || !list->translate) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    // Each entry carries the shown text and, as its data, the stored value's text; the data is
    // what gets looked up and written back.
    for (const auto& [value, shown] : list->items) combo->addItem(ToQt(shown), TextOf(value));
    return combo;
}

void QtValueListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A stored value missing from the list gives -1 and leaves the combo box without a
        // selection.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// Handles Tab inside an open editor, where the view's own filter does not see the key. Without
// tabbing through cells, the standard delegate decides.
bool QtValueListDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    QTableView* view = grid_->View();
    if (editor && view && grid_->TabThroughCells() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool backtab =
            key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) != 0);
        if ((key->key() == Qt::Key_Tab || backtab) &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            // The text is taken and the editor closed first, so that a row
            // typed into the new row is there for the step to start from.
            emit commitData(editor);
            // The model's handler for this signal runs at once and moves the current cell to a row
            // just added. StepTab then counts from that row and not from the blank one.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (grid_->StepTab(!backtab)) {
                // Typing goes on in the cell stepped to.
                view->edit(view->currentIndex());
            } else {
                // At the end of the grid the key is sent on to the view itself. The step fails
                // there again, so the view treats it as an ordinary Tab and the focus moves on.
                QKeyEvent leave(QEvent::KeyPress, backtab ? Qt::Key_Backtab : Qt::Key_Tab,
                                backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QApplication::sendEvent(view, &leave);
            }
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void QtValueListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // With nothing selected nothing is written, so opening and closing the editor on a value
        // outside the list leaves that value alone.
        if (combo->currentIndex() >= 0) model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace terva

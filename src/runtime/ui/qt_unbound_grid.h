#pragma once
// An unbound grid on Qt: a table model that holds no data and fills its
// rows through the adapter's read event, a page at a time: backwards when
// the row below the one wanted is held (the user scrolls up), else
// forwards; edits, added rows and deleted
// rows go through the adapter's write, add and delete events. Columns with a
// value list show the list's texts and edit through a combo box.
#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "runtime/controls/unbound_grid.h"

class QTableView;

namespace terva {

class QtUnboundGrid : public QAbstractTableModel, public IUnboundGridControl {
    Q_OBJECT
public:
    // The view is optional (Row, Col and Update use it); the model sets
    // itself and its value-list delegate on it, and belongs to it unless a
    // parent is given. The window calls Rebind once the adapter is created.
    QtUnboundGrid(const QStringList& columnNames, QTableView* view = nullptr, QObject* parent = nullptr);

    // The adapter whose events this grid raises; not owned.
    void SetAdapter(CUnboundGrid* adapter) { adapter_ = adapter; }
    // Rows fetched at once (at least 1).
    void SetPageSize(int rows) { pageSize_ = rows < 1 ? 1 : rows; }
    void SetColumnDefault(int column, const Variant& value) { defaults_[column] = value; }
    // A column painted in its own back colour (a stored colour, red in the low byte).
    void SetColumnBackColor(int column, std::int32_t rgb) { backColors_[column] = rgb; }
    // A column of true and false shown and edited as check boxes.
    void SetColumnCheckBox(int column) { checkBoxes_.insert(column); }
    // A column shown but not edited.
    void SetColumnLocked(int column) { locked_.insert(column); }
    // A new header caption for a column.
    void SetColumnName(int column, const QString& name);
    // Tab and Shift+Tab, in a cell or its editor, go to the next or previous
    // editable cell, row by row, and from the last or first of them on to
    // the next or previous control. Off, Tab leaves the grid at once.
    void SetTabThroughCells(bool on);
    // The Tab step from the current cell; false when it has no cell to go to.
    bool StepTab(bool forward);
    bool TabThroughCells() const { return tabThroughCells_; }
    QTableView* View() const { return view_; }

    // An empty row below the last, marked "*" at its side, as the place to
    // type a new row: an entry in it adds the row (when adding is allowed).
    void SetShowNewRow(bool on);
    // A row the user typed: a value per column (Null: the column default).
    // False when the grid does not allow adding or the owner refused.
    bool AddNewRow(const std::vector<Variant>& values);
    // Reads performed, for the window's status (and tests).
    int ReadCount() const { return reads_; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // IUnboundGridControl
    void SetAllowAddNew(bool allow) override;
    void SetAllowDelete(bool allow) override { allowDelete_ = allow; }
    std::int32_t Row() const override;
    void SetRow(std::int32_t row) override;
    std::int16_t Col() const override;
    void SetCol(std::int16_t column) override;
    void Rebind() override;
    void Refresh() override;
    void Update() override;
    Variant ColumnDefaultValue(int column) const override;
    IGridValueItems& ValueItems(int column) override;

    // A column's value list, as the delegate offers it.
    struct ValueList : IGridValueItems {
        void Clear() override { items.clear(); }
        void Add(const Variant& value, const std::string& display) override { items.emplace_back(value, display); }
        void SetTranslate(bool on) override { translate = on; }
        std::vector<std::pair<Variant, std::string>> items;
        bool translate = false;
    };
    const ValueList* ValueListOf(int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes sure the row is among the rows held; false when it cannot be read.
    bool Fetch(int row) const;
    void Drop() const;
    bool NewRowShown() const { return showNewRow_ && allowAddNew_ && adapter_ != nullptr; }

    QStringList columns_;
    QPointer<QTableView> view_;
    CUnboundGrid* adapter_ = nullptr;
    int pageSize_ = 50;
    int rows_ = 0;
    bool allowAddNew_ = true;
    bool showNewRow_ = false;
    bool allowDelete_ = true;
    bool tabThroughCells_ = false;
    std::map<int, Variant> defaults_;
    std::map<int, std::int32_t> backColors_;
    std::set<int> checkBoxes_;
    std::set<int> locked_;
    std::map<int, ValueList> valueLists_;
    // The rows held, by row number; a few pages at most.
    mutable std::map<int, std::vector<Variant>> held_;
    mutable int reads_ = 0;
    // Where the current cell goes once the new row's editor has closed.
    std::optional<std::pair<int, int>> moveTo_;
};

// Edits columns that have a translated value list through a combo box.
class QtValueListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    QtValueListDelegate(QtUnboundGrid* grid, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    QtUnboundGrid* grid_;
};

}  // namespace terva

/*
 * Serves a bound table to Qt's views as a flat grid. Reads go cell by cell to the table, since the
 * model keeps no copy, and edits go back to it as trimmed text. Views hear of one changed cell
 * from setData and of a new binding from Rebind.
 */
#include "db/ui/qt_bound_table.h"

#include "db/quillon.h"
#include "runtime/ui/qt_text.h"

namespace terva {

QtBoundTable::QtBoundTable(BoundTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

// Nothing stands between the two calls because nothing is cached; the pair alone makes views drop
// their indexes.
void QtBoundTable::Rebind() {
    beginResetModel();
    endResetModel();
}

// A valid parent is a cell, and cells have no children.
int QtBoundTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.RowCount());
}

int QtBoundTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.ColumnCount(); }

QVariant QtBoundTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const Variant value = table_.Value(index.row(), index.column());
    // Null shows as blank text, which setData turns back into Null.
    if (value.IsNull() || value.IsEmpty()) return QString();
    return ToQt(value.ToText());
}

bool QtBoundTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const std::string text = value.toString().trimmed().toStdString();
    // An emptied cell stores Null; the table converts and checks the rest.
    if (!table_.SetValue(index.row(), index.column(), text.empty() ? Variant::Null() : Variant(text))) return false;
    emit dataChanged(index, index);
    return true;
}

QVariant QtBoundTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return ToQt(table_.ColumnName(section));
    // Row headings count from 1.
    return section + 1;
}

Qt::ItemFlags QtBoundTable::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

}  // namespace terva

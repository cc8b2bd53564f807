/*
 * Presents the top-level items of a QTreeWidget as rows numbered from 0, with text in column 0 and
 * sub-items from column 1. Access to the tree goes through one null check, and row lookups through
 * one range check, so a bad row reads as empty text.
 */
#include "runtime/ui/qt_list_view.h"

#include <QTreeWidget>

#include "base/kernel/errors.h"
#include "runtime/ui/qt_text.h"

namespace terva {

QtListView::QtListView(QTreeWidget* tree) : tree_(tree) {}

QTreeWidget& QtListView::Widget() const {
    if (!tree_) Raise(91, "Object variable or With block variable not set");
    return *tree_;
}

QTreeWidgetItem* QtListView::Row(int row) const {
    return row >= 0 && row < Widget().topLevelItemCount() ? Widget().topLevelItem(row) : nullptr;
}

int QtListView::RowCount() const { return Widget().topLevelItemCount(); }

void QtListView::ClearRows() { Widget().clear(); }

int QtListView::AddRow(std::string_view text, std::string_view iconKey, const std::vector<std::string>& subItems) {
    auto* item = new QTreeWidgetItem(&Widget());
    item->setText(0, ToQt(text));
    // The key is stored even when icons_ has no picture for it, so RowIcon still returns it.
    item->setData(0, Qt::UserRole, ToQt(iconKey));
    const auto icon = icons_.find(std::string(iconKey));
    if (icon != icons_.end()) item->setIcon(0, icon->second);
    // Sub-items count from 1 for readers: subItems[0] lands in column 1, which SubItem(row, 1)
    // returns.
    for (std::size_t i = 0; i < subItems.size(); ++i) item->setText(static_cast<int>(i) + 1, ToQt(subItems[i]));
    return Widget().topLevelItemCount() - 1;
}

std::string QtListView::RowText(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? FromQt(item->text(0)) : std::string();
}

std::string QtListView::RowIcon(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? FromQt(item->data(0, Qt::UserRole).toString()) : std::string();
}

std::string QtListView::SubItem(int row, int index) const {
    const QTreeWidgetItem* item = Row(row);
    // Index 0 is refused because that column is the row's own text; with three columns, 1 and 2
    // are valid.
    if (!item || index < 1 || index >= Widget().columnCount()) return {};
    return FromQt(item->text(index));
}

int QtListView::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = Widget().selectedItems();
    if (selected.isEmpty()) return -1;
    return Widget().indexOfTopLevelItem(selected.front());
}

// Clearing comes before the item test, so an out-of-range row such as -1 deselects everything.
void QtListView::SelectRow(int row) {
    QTreeWidgetItem* item = Row(row);
    Widget().clearSelection();
    if (item) {
        Widget().setCurrentItem(item);
        item->setSelected(true);
    }
}

void QtListView::SetRedraw(bool on) { Widget().setUpdatesEnabled(on); }

}  // namespace terva

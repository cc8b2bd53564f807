#pragma once
// The list view port over a QTreeWidget shown as a flat list in report view:
// one top-level item a row, its columns the sub-items, the small icon by key
// from the window's image list (kept in the item's Qt::UserRole).
#include <QIcon>
#include <QPointer>
#include <map>
#include <string>

#include "runtime/controls/controls.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace terva {

class QtListView : public IListViewControl {
public:
    explicit QtListView(QTreeWidget* tree);

    // The image list: an icon for each key.
    void SetIcon(const std::string& key, const QIcon& icon) { icons_[key] = icon; }

    int RowCount() const override;
    void ClearRows() override;
    int AddRow(std::string_view text, std::string_view iconKey, const std::vector<std::string>& subItems) override;
    std::string RowText(int row) const override;
    std::string RowIcon(int row) const override;
    std::string SubItem(int row, int index) const override;
    int SelectedRow() const override;
    void SelectRow(int row) override;
    void SetRedraw(bool on) override;

private:
    QTreeWidget& Widget() const;
    QTreeWidgetItem* Row(int row) const;

    QPointer<QTreeWidget> tree_;
    std::map<std::string, QIcon> icons_;
};

}  // namespace terva

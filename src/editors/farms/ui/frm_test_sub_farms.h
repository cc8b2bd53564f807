#pragma once
// "Form1": the development window that tries the farm tree with sub-farms,
// orphan groups and the Active and Deleted filters. Not modal; the tree
// stays empty until an option, a filter box or Refresh is clicked.
#include <QDialog>
#include <array>
#include <memory>

#include "editors/farms/farm_tree.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}
class CTreeView;
class QtTreeView;

class Frm_TestSubFarms : public QDialog {
    Q_OBJECT
public:
    explicit Frm_TestSubFarms(QWidget* parent = nullptr);
    ~Frm_TestSubFarms() override;

    FarmTreeClicks& Logic() { return logic_; }
    QtTreeView& Tree() { return *tree_; }
    void Activate();
    void RefreshTree();
    // The node number of an item (the tree's order), 0 for none.
    int NodeOf(const QTreeWidgetItem* item) const;

    QTreeWidget* tv_Navigation = nullptr;
    QButtonGroup* opt_TervaStyle = nullptr;
    QButtonGroup* opt_Usage = nullptr;
    QButtonGroup* opt_LineStyle = nullptr;
    QButtonGroup* opt_Style = nullptr;
    std::array<QCheckBox*, 2> Chk_Show{};
    std::array<QCheckBox*, 3> Chk_Active{}, Chk_Deleted{};
    QPushButton* Cmd_Refresh = nullptr;
    QPushButton* Cmd_DropDown = nullptr;
    QLabel* Lbl_CurrentSite = nullptr;
    QLabel* Lbl_Status = nullptr;
    draw::QtPictureSurface* Pic_Graph = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowFlags();
    void Click(QTreeWidgetItem* item);
    void ShowStatus(const std::string& text);

    FarmTreeClicks logic_;
    std::unique_ptr<QtTreeView> tree_;
    std::unique_ptr<CTreeView> navTree_;
    bool clicking_ = false;
    // The tree is being built or changed by the program, not ticked.
    bool quiet_ = false;
};

// Opens the one window, not modal, over the parent.
void ShowTestSubFarms(QWidget* parent);

}  // namespace terva

#pragma once
// "Select line styles for plotting": for each plottable row of the current
// site, whether it is plotted, its style, its scale ends and its own choice
// of the style's options; a tree of the season's sites moves to another.
#include <QDialog>
#include <array>
#include <memory>

#include "windows/select_row.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace terva {

class QtTreeView;

class frm_SelectRow : public QDialog {
    Q_OBJECT
public:
    explicit frm_SelectRow(QWidget* parent = nullptr);
    ~frm_SelectRow() override;

    SelectRowLogic& Logic() { return logic_; }
    void Activate();

    QTableWidget* TDBGrid1 = nullptr;
    QTreeWidget* TV_Sites = nullptr;
    QLabel* lbl_Status = nullptr;
    std::array<QCheckBox*, 10> chk_gType{};  // 0 is chk_UseStyle
    QPushButton* cmd_Deselect = nullptr;
    QPushButton* cmd_Save = nullptr;
    QPushButton* Cmd_SetDefaultStyles = nullptr;
    QPushButton* cmd_Styles = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillGrid();
    void ShowBoxes();

    SelectRowLogic logic_;
    std::unique_ptr<QtTreeView> tree_;
    bool syncing_ = false;
};

void ShowSelectRowWindow(QWidget* parent);

}  // namespace terva

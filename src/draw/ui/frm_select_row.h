#pragma once
// "Select line styles for plotting": for each plottable row of the current
// site, whether it is plotted, its style, its scale ends and its own choice
// of the style's options; a tree of the season's sites moves to another.
#include <QDialog>
#include <array>
#include <memory>

#include "windows/select_row.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtTreeView;
class QtUnboundGrid;

class frm_SelectRow : public QDialog {
    Q_OBJECT
public:
    explicit frm_SelectRow(QWidget* parent = nullptr);
    ~frm_SelectRow() override;

    SelectRowLogic& Logic() { return logic_; }
    void Activate();

    QTableView* TDBGrid1 = nullptr;
    QtUnboundGrid* Grid() { return grid_; }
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
    // The grid holds no rows: it reads them from the logic through the adapter.
    QtUnboundGrid* grid_ = nullptr;
    CUnboundGrid adapter_;
    std::unique_ptr<QtTreeView> tree_;
    bool syncing_ = false;
    QSplitter* splitter_ = nullptr;
    bool opened_ = false;
};

void ShowSelectRowWindow(QWidget* parent);

}  // namespace terva

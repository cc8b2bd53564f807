#pragma once
// "Edit Screen Layouts": the layouts of the sites and schedule grids, each
// layout's columns and the fields of the shown column. Edits go into the
// layout store at once; Save and the closing question write the files.
#include <QDialog>
#include <array>
#include <memory>

#include "layouts/layout_editor.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;

class Frm_EditSPT : public QDialog {
    Q_OBJECT
public:
    explicit Frm_EditSPT(QWidget* parent = nullptr);
    ~Frm_EditSPT() override;

    LayoutEditorLogic& Logic() { return *logic_; }
    void SetCurrent(const std::string& layout, int column) { logic_->SetCurrent(layout, column); }
    // The window's Activate: shows the store's present state.
    void Activate();

    QListWidget* Lst_Layouts = nullptr;
    QListWidget* Lst_Items = nullptr;
    std::array<QPushButton*, 10> Cmd_DoCommand{};
    QMenu* mnu_File = nullptr;
    std::array<QLineEdit*, 6> Txt_Item{};  // 0 is the heading box below
    QPlainTextEdit* Txt_Heading = nullptr;
    QComboBox* Cmb_FixedColumn = nullptr;
    QCheckBox* Chk_Active = nullptr;
    QComboBox* cmb_Alignment = nullptr;
    QComboBox* Cmb_Opcodes = nullptr;
    QComboBox* Cmb_Source = nullptr;
    QComboBox* Cmb_Format = nullptr;
    std::array<QCheckBox*, 6> Chk_ColumnOption{};
    std::array<QCheckBox*, 2> Chk_LayoutOption{};
    std::array<QLabel*, 4> lbl_Colour{};
    QButtonGroup* Opt_Gauge = nullptr;
    QLabel* lbl_Status = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildControls();
    QVBoxLayout* BuildListsColumn();
    void BuildColumnsTab(QTabWidget* tabs);
    void BuildMiscellaneousTab(QTabWidget* tabs);
    QMenuBar* BuildMenus();
    void WireLogic();
    void ConnectControls();
    void ShowControls();
    // Takes the controls into the logic; false when none of them changed.
    bool Edited();

    std::unique_ptr<QtListBox> layouts_;
    std::unique_ptr<QtListBox> items_;
    std::unique_ptr<QtComboBox> fixed_;
    std::unique_ptr<LayoutEditorLogic> logic_;
    bool syncing_ = false;
    bool closing_ = false;
};

// Makes the sites window's layout-editor hook open this window.
void RegisterLayoutEditor(QWidget* owner);

}  // namespace terva

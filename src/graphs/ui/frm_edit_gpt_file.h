#pragma once
// "Edit graph reports": the reports, the items of the chosen report and the
// fields of the chosen item or items. Every edit goes into the reports at
// once and the graph window draws the report; Close writes the files.
// An owned tool window, so it floats over the main window; it is made
// topmost only while the graph window is active (the port tells).
#include <QWidget>
#include <array>
#include <memory>

#include "graphs/reports/report_editor.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;

class frm_EditGPTFile : public QWidget {
    Q_OBJECT
public:
    explicit frm_EditGPTFile(QWidget* parent = nullptr);
    ~frm_EditGPTFile() override;

    ReportEditorLogic& Logic() { return *logic_; }
    // Shows the window, loading it first when needed, and brings it forward.
    static frm_EditGPTFile* ShowAndBringToFront(QWidget* parent);
    void ShowIfActive(bool active) { logic_->ShowIfActive(active); }
    void Activate() { logic_->Activate(); }

    QListWidget* Lst_Reports = nullptr;
    QListWidget* Lst_Items = nullptr;
    QLabel* lbl_ReportID = nullptr;
    QLabel* Lbl_ItemIndex = nullptr;
    QLineEdit* Txt_ReportName = nullptr;
    QCheckBox* Chk_Active = nullptr;
    QComboBox* Cmb_Opcodes = nullptr;
    QComboBox* Cmb_Source = nullptr;
    QComboBox* Cmb_Format = nullptr;
    QComboBox* cmb_Alignment = nullptr;
    QComboBox* Cmb_Orientation = nullptr;
    std::array<QLineEdit*, 6> Txt_Item{};
    std::array<QCheckBox*, 6> Chk_Option{};
    // Which views a refresh redraws: the graphs, and the chosen report.
    QCheckBox* chk_RefreshGraph = nullptr;
    QCheckBox* chk_RefreshGraphReport = nullptr;
    QLabel* Pic_Colour = nullptr;
    QLabel* lbl_Status = nullptr;
    std::array<QPushButton*, 8> Cmd_DoCommand{};
    QMenu* m_Items = nullptr;
    QMenu* mnu_file = nullptr;
    QMenu* mnu_Help = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void SetTabOrder();
    QMenuBar* BuildMenus();
    QVBoxLayout* BuildListsColumn();
    QGridLayout* BuildFieldsGrid();
    void WireLogic();
    void ConnectControls();
    void ShowControls();
    void Edited(bool changed);

    std::unique_ptr<QtListBox> reports_;
    std::unique_ptr<QtListBox> items_;
    std::unique_ptr<QtComboBox> sources_;
    std::unique_ptr<ReportEditorLogic> logic_;
    QPushButton* getColour_ = nullptr;
    bool syncing_ = false;
};

frm_EditGPTFile* FindEditGPTFileWindow();

}  // namespace terva

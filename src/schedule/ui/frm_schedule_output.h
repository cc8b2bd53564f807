/*
 * Declares a dialog that is itself the view of the logic it owns. The view's methods are private,
 * so callers work through Logic() and the dialog's result. The public widget pointers are set
 * during construction and belong to Qt's parent tree, so they must not be deleted by hand.
 */
#pragma once
// "Schedule Output": the modal dialog the schedule asks before its preview,
// print and web pages. The rules are in ScheduleOutputLogic.
#include <QDialog>
#include <array>
#include <memory>

#include "schedule/schedule_output_dialog.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;
class QtOptionGroup;
class QtTextControl;

class Frm_ScheduleOutput : public QDialog, private IScheduleOutputView {
    Q_OBJECT
public:
    explicit Frm_ScheduleOutput(QWidget* parent = nullptr);
    ~Frm_ScheduleOutput() override;

    ScheduleOutputLogic& Logic() { return *logic_; }
    void Activate();

    QTabWidget* SSTab1 = nullptr;
    QButtonGroup* Opt_ReportStyle = nullptr;
    QButtonGroup* Opt_Orientation = nullptr;
    QListWidget* Lst_Farms = nullptr;
    QComboBox* Cmb_Groups = nullptr;
    QLabel* Lbl_Report = nullptr;
    // Slots 1 to 4 are left, top, right and bottom; slot 0 stays null, as it does in Cmd_DoIt and
    // margins_.
    std::array<QLineEdit*, 5> Txt_PrinterMargin{};
    std::array<QPushButton*, 4> Cmd_DoIt{};
    QPushButton* Cmd_Send = nullptr;
    QPushButton* Cmd_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* OutputTab();
    QWidget* PrinterTab();

    // IScheduleOutputView
    IOptionGroup& ReportStyles() override;
    IOptionGroup& Orientations() override;
    IListControl& FarmList() override;
    IListControl& GroupCombo() override;
    ITextControl& MarginBox(int index) override;
    void ShowReportName(const std::string& name) override;
    void SetDefaultButton(int index) override;
    void HideDialog() override;

    // Members are destroyed in reverse order: the logic goes before the adapters it uses, and the
    // adapters before the child widgets, which QObject deletes last.
    std::unique_ptr<QtOptionGroup> styles_, orientations_;
    std::unique_ptr<QtListBox> farms_;
    std::unique_ptr<QtComboBox> groups_;
    std::array<std::unique_ptr<QtTextControl>, 5> margins_;
    std::unique_ptr<ScheduleOutputLogic> logic_;
    bool settingUp_ = false;
};

}  // namespace terva

#pragma once
// "Schedule options": the schedule's display options, modeless and on top
// of the other windows without taking the focus. It stays loaded while the
// schedule window is, as the store the schedule reads.
#include <QDialog>
#include <array>
#include <memory>

#include "runtime/controls/formatted_text_box.h"
#include "schedule/schedule_options.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtTextControl;

class frm_ScheduleOptions : public QDialog, private IScheduleOptionsView {
    Q_OBJECT
public:
    explicit frm_ScheduleOptions(QWidget* parent = nullptr);
    ~frm_ScheduleOptions() override;

    ScheduleOptionsLogic& Logic() { return *logic_; }
    // The schedule window goes: the place and the options are saved.
    void Unload();

    QTabWidget* SSTab1 = nullptr;
    std::array<QComboBox*, 2> Cmb_Layout{};
    std::array<QPushButton*, 2> Cmd_EditSPT{};
    QButtonGroup* Opt_SelectedLayout = nullptr;
    QButtonGroup* Opt_FromDate = nullptr;
    QButtonGroup* Opt_ToDate = nullptr;
    QButtonGroup* Opt_SitesSort = nullptr;
    std::array<QLineEdit*, 4> Txt_Date{};
    std::array<QLabel*, 4> lbl_Date{};
    QCheckBox* Chk_Confirm = nullptr;
    std::array<QCheckBox*, kShowItems> Chk_Show{};
    std::array<QCheckBox*, 13> Chk_ShowLabel{};
    QPushButton* Cmd_EditRain = nullptr;
    QComboBox* Cmb_DripFactor = nullptr;
    QButtonGroup* Opt_IrrigationBlockStyle = nullptr;
    QButtonGroup* Opt_IrrigationDisplayUnits = nullptr;
    QComboBox* Cmb_IrrigationAmountPrecision = nullptr;
    QComboBox* Cmb_IrrigationTimePrecision = nullptr;
    QButtonGroup* Opt_RainScale = nullptr;
    QButtonGroup* Opt_AmountScale = nullptr;
    QButtonGroup* Opt_PumpingRate = nullptr;
    QButtonGroup* Opt_PumpUnits = nullptr;
    std::array<QLineEdit*, 2> Txt_Value{};
    std::array<QLineEdit*, 8> Txt_LayoutSize{};
    // The printed page's bands to scale, as the sizes are typed.
    QWidget* Pic_Layout = nullptr;
    std::array<QLineEdit*, 2> Txt_Padding{};
    std::array<QCheckBox*, 2> Chk_Layout{};
    std::array<QLabel*, 4> Lbl_SelectedLayout{};
    QPushButton* Cmd_Save = nullptr;
    QPushButton* Cmd_Refresh = nullptr;
    QPushButton* Cmd_Close = nullptr;
    QLabel* lbl_Status = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc leaves as the close box does, saving what was typed.
    void reject() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    QWidget* DatesTab();
    QWidget* ShowTab();
    QWidget* ScalesTab();
    QWidget* LayoutTab();
    QWidget* PaddingTab();
    // The typed size into the options and the page's picture.
    void TakeSize(int k);

    // IScheduleOptionsView
    ITextControl& DateBox(int kind) override;
    ITextControl& ValueBox(int kind) override;
    void ShowOptions() override;
    void SetStatus(const std::string& text) override;
    void EnableSave(bool enabled) override;
    void HideDialog() override;

    std::array<std::unique_ptr<QtTextControl>, 4> dates_;
    std::array<std::unique_ptr<QtTextControl>, 2> values_;
    // The layout's sizes are kept in centimetres and shown and typed in the
    // paper unit with its label.
    std::array<std::unique_ptr<QtTextControl>, 8> sizeControls_;
    std::array<CFTextBox, 8> sizes_;
    std::unique_ptr<ScheduleOptionsLogic> logic_;
    // While the widgets show the logic's state, their signals are not changes.
    bool showing_ = false;
    bool unloaded_ = false;
};

}  // namespace terva

#pragma once
// The "Update Options" window (always modal): the update settings, the
// choice of seasons and sites and the run over them, the effective-gain
// calculator with its demonstration, and the season scheduling dates.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "readings/update_options.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}
class QtPictureBox;
class QtComboBox;
class QtListBox;
class QtOptionGroup;
class QtTextControl;
class QtTreeView;

class frm_Update : public QDialog, private IUpdateOptionsView {
    Q_OBJECT
public:
    explicit frm_Update(QWidget* parent = nullptr);
    ~frm_Update() override;

    // Public members of the window.
    void SetJustOneSite(bool on) { logic_->SetJustOneSite(on); }
    // Takes effect when the window loads.
    void SetTab(int index);
    void Status(const std::string& text) { logic_->Status(text); }
    // Each showing runs it (the first show too).
    void Activate();
    UpdateOptionsLogic& Logic() { return *logic_; }

    QTabWidget* SSTab1 = nullptr;
    QButtonGroup* Opt_WhichSeason = nullptr;
    QButtonGroup* Opt_WhichSite = nullptr;
    QListWidget* Lst_Seasons = nullptr;
    QLabel* lbl_CurrentSeason = nullptr;
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    std::array<QPushButton*, 6> cmd_EditFGC{};
    QTreeWidget* TV_Sites = nullptr;
    QPushButton* cmd_DeselectAll = nullptr;
    QButtonGroup* Opt_RainMethod = nullptr;
    QButtonGroup* Opt_IrrigationMethod = nullptr;
    std::array<QLineEdit*, 2> Txt_EffectiveFormula{};
    std::array<QCheckBox*, 2> Chk_ReCalculateEffective{};
    QComboBox* Cmb_EffectiveDWU = nullptr;
    QLabel* Lbl_EffectiveDWU = nullptr;
    QCheckBox* Chk_ChopToFull = nullptr;
    QCheckBox* Chk_KeepPositive = nullptr;
    QButtonGroup* Opt_Method = nullptr;
    QComboBox* Cmb_IrrigDWU = nullptr;
    QLabel* Lbl_IrrigDWU = nullptr;
    QButtonGroup* opt_GainType = nullptr;
    draw::QtPictureSurface* Pic_Demo = nullptr;
    QLineEdit* txt_DeliveredAMT = nullptr;
    QLineEdit* Txt_EffectiveAMT = nullptr;
    QLineEdit* txt_EstimatedDWU = nullptr;
    QLabel* Lbl_DeliveredStatus = nullptr;
    QLabel* Lbl_EffectiveStatus = nullptr;
    std::array<QLabel*, 2> Lbl_CalculatedGain{};
    QLabel* Lbl_ProbeDWU = nullptr;
    std::array<QComboBox*, 2> Cmb_DWULimitFormula{};
    std::array<QLabel*, 2> Lbl_DWULimit{};
    QLineEdit* txt_MultipleUpdates = nullptr;
    QCheckBox* chk_GainDWUTrace = nullptr;
    QCheckBox* Chk_AutoEffectiveTrace = nullptr;
    QButtonGroup* Opt_ScheduleFrom = nullptr;
    std::array<QLineEdit*, 2> Txt_SeasonDate{};
    std::array<QCheckBox*, 2> Chk_WholeSeasonScheduling{};
    QCheckBox* Chk_SaveAllocation = nullptr;
    QtPictureBox* Pic_Status = nullptr;
    QCheckBox* chk_WholeSeason = nullptr;
    std::array<QPushButton*, 5> Cmd_DoIt{};

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildUpdateTab();
    QWidget* BuildGainTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildSchedulingTab();
    void Bind();
    void Connect();
    QCheckBox* Box(UpdateCheck box) const;

    // IUpdateOptionsView
    bool Checked(UpdateCheck box) const override;
    void SetChecked(UpdateCheck box, bool on) override;
    void EnableCheck(UpdateCheck box, bool on) override;
    void EnableButton(int index, bool on) override;
    void SetButtonCaption(int index, std::string_view caption) override;
    void EnableAmountBoxes(bool on) override;
    void Hide() override;
    void PictureChanged() override;

    std::unique_ptr<UpdateOptionsLogic> logic_;
    std::vector<std::unique_ptr<QtOptionGroup>> options_;
    std::vector<std::unique_ptr<QtComboBox>> combos_;
    std::vector<std::unique_ptr<QtTextControl>> texts_;
    std::unique_ptr<QtListBox> seasons_;
    std::unique_ptr<QtTreeView> sites_;
    int startTab_ = 0;
    bool loaded_ = false;
};

// Opens the window modally on a tab (1 "Gain Options") and returns when it
// is closed.
void ShowUpdateOptionsModal(QWidget* parent, int tab);
// As the main menu opens it: limited to the current site when asked.
void ShowUpdateOptions(QWidget* parent, bool justOneSite);

}  // namespace terva

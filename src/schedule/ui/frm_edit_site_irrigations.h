#pragma once
// "Site delivery": one site's delivery and scheduling settings on six tabs,
// a farm list and a site list to move on, shown modally by the schedule.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "schedule/site_delivery.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class ITextControl;
class IListControl;
class IOptionGroup;

class Frm_EditSiteIrrigations : public QDialog, private ISiteDeliveryView {
    Q_OBJECT
public:
    explicit Frm_EditSiteIrrigations(QWidget* parent = nullptr);
    ~Frm_EditSiteIrrigations() override;

    SiteDeliveryLogic& Logic() { return *logic_; }
    // Each showing activates it: the lists and the site are loaded again.
    void Activate() {
        logic_->Activate();
        FitSitesList();
    }

    std::array<QWidget*, kDeliveryFields> Txt_Site{};
    // Txt_Site(13) and (14): the stored texts of Upper and Lower, as read.
    std::array<QLineEdit*, 2> Txt_LimitStored{};
    std::array<QLabel*, 8> lbl_Calculated{};
    std::array<QLabel*, 8> lbl_CriticalDate{};
    std::array<QCheckBox*, kDeliveryChecks> Checks{};
    std::array<QButtonGroup*, kDeliveryGroups> Groups{};
    QLineEdit* Txt_Global = nullptr;
    QLineEdit* Txt_SeasonStartProportion = nullptr;
    std::array<QComboBox*, 2> Cmb_DWULimitFormula{};
    QComboBox* Cmb_DWUKeyRow = nullptr;
    QComboBox* Cmb_Crop = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QListWidget* Lst_Sites = nullptr;
    QLabel* Lbl_ID = nullptr;
    QLabel* Lbl_Status = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* Frame_Drip = nullptr;
    QPushButton* Cmd_Save = nullptr;
    QPushButton* Cmd_Cancel = nullptr;
    QPushButton* Cmd_Close = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The widgets, one function a tab in the order of the tabs.
    void Build();
    // The site list as wide as its entries, so sites named alike tell apart.
    void FitSitesList();
    void BuildMainTab();
    void BuildScheduleTab();
    void BuildDeliveryTab();
    void BuildDatesTab();
    void BuildGlobalTab();
    void BuildSpareTab();
    void BuildAroundTabs();
    QCheckBox* Check(int k, const char* name, const char* caption, int tag);
    QWidget* SiteBox(int i);
    QRadioButton* Option(int group, int index, const char* caption, int tag);

    // ISiteDeliveryView
    bool Checked(int check) const override;
    void SetChecked(int check, bool on) override;
    void EnableCommands(bool close, bool save, bool cancel) override;
    void EnableDripFrame(bool on) override;
    void EnableDisplayUnit(int unit, bool on) override;
    void HideWindow() override;
    void ShowCrops(long cropID) override;

    std::vector<std::unique_ptr<ITextControl>> texts_;
    std::vector<std::unique_ptr<IListControl>> lists_;
    std::vector<std::unique_ptr<IOptionGroup>> groups_;
    std::unique_ptr<SiteDeliveryLogic> logic_;
    bool closing_ = false;
};

// The one window, made on first use.
Frm_EditSiteIrrigations& SiteDeliveryWindow(QWidget* parent);

}  // namespace terva

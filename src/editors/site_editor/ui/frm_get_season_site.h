#pragma once
// "Get Associated Site": the one hidden chooser over GetSeasonSiteLogic.
#include <QDialog>
#include <map>
#include <memory>
#include <vector>

#include "editors/site_editor/get_season_site.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;
class QtTextControl;
class QtTreeView;

class Frm_GetSeasonSite : public QDialog {
    Q_OBJECT
public:
    explicit Frm_GetSeasonSite(QWidget* parent = nullptr);
    ~Frm_GetSeasonSite() override;

    GetSeasonSiteLogic& Logic() { return *logic_; }
    // Sets the kind's frames and tabs and the controls from the state.
    void ShowOptions();

    QTabWidget* SSTab1 = nullptr;
    QListWidget* Lst_Seasons = nullptr;
    QTreeWidget* TV_Sites = nullptr;
    QGroupBox* Frame_select[2] = {};
    QRadioButton* opt_PlotWhichRow[4] = {};
    QRadioButton* opt_PlotWhichColumn[4] = {};
    QComboBox* Cmb_FieldList = nullptr;
    QListWidget* Lst_Rowlist = nullptr;
    QLineEdit* txt_NumLatest = nullptr;
    QLineEdit* Txt_Xoffset[2] = {};
    QLineEdit* Txt_yoffset[2] = {};
    std::map<int, QCheckBox*> chk_userchoice;
    QPushButton* Cmd_DoIt[3] = {};
    QLabel* Lbl_SeasonSite = nullptr;
    // Set while the window is shown modally by the logic; tests answer it.
    std::function<void(Frm_GetSeasonSite&)> beforeShow;

protected:
    void reject() override;

private:
    void Build();
    std::unique_ptr<QtListBox> seasons_, rows_;
    std::unique_ptr<QtComboBox> fieldList_;
    std::unique_ptr<QtTreeView> tree_;
    std::vector<std::unique_ptr<QtTextControl>> texts_;
    QButtonGroup* rowGroup_ = nullptr;
    QButtonGroup* columnGroup_ = nullptr;
    std::unique_ptr<GetSeasonSiteLogic> logic_;
};

// The chooser, made hidden on first use under the parent and kept; the
// site editor's "..." buttons reach it through their hook.
Frm_GetSeasonSite& SharedSeasonSiteChooser(QWidget* parent);
void RegisterSeasonSiteChooser(QWidget* parent);
void UnregisterSeasonSiteChooser();

}  // namespace terva

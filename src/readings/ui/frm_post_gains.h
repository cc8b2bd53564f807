#pragma once
// The "Enter Irrigations" window (Probe menu, readings pop-up), shown
// modally: rain and irrigation typed once for a set of sites, or posted from
// an irrigation file, with the rows editor of such files.
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class IPostGainsSeasons;
class PostGainsLogic;
class QtComboBox;
class QtListBox;
class QtTextControl;
class QtUnboundGrid;

class Frm_PostGains : public QDialog {
    Q_OBJECT
public:
    explicit Frm_PostGains(QWidget* parent = nullptr);
    ~Frm_PostGains() override;

    // Each opening: reloads the settings and lists.
    void Activate();
    PostGainsLogic& Logic() { return *logic_; }
    // Opens the update options on a tab, modally; unset the menus' answer.
    void SetShowUpdateOptions(std::function<void(int tab)> show);

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* Txt_Edit[10] = {};
    QLabel* lbl_Label[10] = {};
    QLabel* Lbl_Site = nullptr;
    QLabel* lbl_PostMode = nullptr;
    QLabel* Pic_Status = nullptr;
    QPushButton* Cmd_Doit[10] = {};
    QPushButton* Cmd_Now = nullptr;
    QCheckBox* Chk_Pause = nullptr;
    QCheckBox* Chk_CloseAfterPosting = nullptr;
    QButtonGroup* opt_GainType = nullptr;
    QButtonGroup* opt_Type = nullptr;
    // User Entry
    QComboBox* cmb_PostYear[2] = {};
    QListWidget* Lst_Sites = nullptr;
    QButtonGroup* Opt_Which = nullptr;
    QComboBox* Cmb_Sites = nullptr;
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    // Options
    QLineEdit* Txt_DateFormat = nullptr;
    QComboBox* Cmb_File[4] = {};
    QPushButton* cmd_edit[4] = {};
    QPushButton* cmd_getfile[4] = {};
    QCheckBox* Chk_Estimate = nullptr;
    QButtonGroup* opt_units = nullptr;
    QRadioButton* opt_unitsButton[4] = {};
    QCheckBox* Chk_Auto = nullptr;
    QPushButton* Cmd_Update = nullptr;
    // From file
    QTableView* TDBGrid1 = nullptr;
    QPushButton* Cmd_File[4] = {};
    QComboBox* cmb_Year = nullptr;
    QComboBox* Cmb_LoadGroup = nullptr;
    QPushButton* Cmd_SetValues[4] = {};
    // File options
    QButtonGroup* Opt_FileFormat = nullptr;
    QLineEdit* txt_Skip = nullptr;
    QComboBox* cmb_Delimiter = nullptr;
    QButtonGroup* Opt_Accumulate = nullptr;
    QCheckBox* Chk_PostAfterDate = nullptr;
    QCheckBox* Chk_ConfirmSave = nullptr;
    QComboBox* Cmb_Folder[2] = {};
    QPushButton* Cmd_GetFolder[2] = {};
    // Lookup
    QCheckBox* chk_ChangeID = nullptr;
    QCheckBox* Chk_Divide = nullptr;
    QCheckBox* Chk_Double = nullptr;
    QCheckBox* Chk_LookupFieldNames = nullptr;
    QCheckBox* Chk_LogLookupFailures = nullptr;
    QComboBox* Cmb_Column[4] = {};
    // Motorola
    QComboBox* Cmb_LastFile = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildUserEntryTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildFromFileTab();
    QWidget* BuildFileOptionsTab();
    QWidget* BuildLookupTab();
    QWidget* BuildGulfTab();
    QWidget* BuildMotorolaTab();
    QWidget* BuildOutside();
    void Bind();
    void Connect();
    // Puts the logic's choices into the option groups and check boxes.
    void ShowChoices();
    void PostingControls(bool post, bool close, bool skip, bool pause, bool which, bool userEntry, bool dateAmount);

    std::unique_ptr<IPostGainsSeasons> seasons_;
    std::unique_ptr<PostGainsLogic> logic_;
    std::vector<std::unique_ptr<QtTextControl>> texts_;
    std::vector<std::unique_ptr<QtComboBox>> combos_;
    std::unique_ptr<QtListBox> sites_;
    QtUnboundGrid* grid_ = nullptr;
    bool showing_ = false;
    bool hiding_ = false;
};

// Shows the window modally over the parent, made on first use and kept
// until the parent goes; "just one site" from the menus.
void ShowPostGains(QWidget* parent);
// The window of the last ShowPostGains, if it is still there.
Frm_PostGains* PostGainsWindow();
// Where "RizodOvuz/Update" goes; the coordinator's wiring sets it.
void SetPostGainsUpdateOptions(std::function<void(QWidget* parent, int tab)> show);

}  // namespace terva

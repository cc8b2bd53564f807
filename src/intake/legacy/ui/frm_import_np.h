#pragma once
// "Import from VQ41": the older DOS product's farms, sites, readings,
// calibrations and daily-water-use files into this program. File > Import >
// VQ41, shown modally; the import-check dialog stops the run at a site.
#include <QDialog>
#include <array>
#include <memory>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;

namespace legacy {
class ImportNPLogic;
class ImportCheckLogic;
}  // namespace legacy

class frm_ImportCheck : public QDialog {
    Q_OBJECT
public:
    frm_ImportCheck(legacy::ImportNPLogic& window, QWidget* parent);
    ~frm_ImportCheck() override;

    // Copies the migration window's values in, as each showing does.
    void Activate();
    legacy::ImportCheckLogic& Logic() { return *logic_; }
    // Escape or the frame: the run is asked to stop, as by Cancel.
    void reject() override;

    QLineEdit* txt_SiteYear = nullptr;
    QLineEdit* txt_FarmNUMber = nullptr;
    QLineEdit* txt_SiteNumber = nullptr;
    QLineEdit* txt_TableName = nullptr;
    QLabel* Lbl_Npsfile = nullptr;
    QCheckBox* chk_Createsite = nullptr;
    QCheckBox* chk_pause = nullptr;
    std::array<QPushButton*, 3> cmd_doit{};
    QPushButton* cmd_Help = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Click(int index);
    std::unique_ptr<legacy::ImportCheckLogic> logic_;
};

class frm_ImportNP : public QDialog {
    Q_OBJECT
public:
    explicit frm_ImportNP(QWidget* parent = nullptr);
    ~frm_ImportNP() override;

    legacy::ImportNPLogic& Logic() { return *logic_; }
    // The import-check dialog of the run, made at its first use.
    frm_ImportCheck* CheckDialog() { return check_; }
    // Shows the logic's values in the controls.
    void ShowValues();
    // Escape or the frame: closes without saving the choices; during a run
    // asks it to stop instead.
    void reject() override;

    std::array<QRadioButton*, 2> opt_File{};
    QComboBox* Cmb_Seasons = nullptr;
    QLineEdit* txt_SeasonNumber = nullptr;
    QLineEdit* Txt_SeasonName = nullptr;
    QLineEdit* txt_DataBaseName = nullptr;
    QPushButton* cmd_browseMDB = nullptr;
    QCheckBox* Chk_CreateSite = nullptr;
    std::array<QRadioButton*, 5> Opt_which{};
    std::array<QLineEdit*, 5> txt_File{};
    std::array<QPushButton*, 2> cmd_browse{};
    std::array<QRadioButton*, 2> Opt_SiteNumber{};
    QLineEdit* txt_SiteTable = nullptr;
    QLineEdit* txt_FarmTable = nullptr;
    QLineEdit* txt_YearTable = nullptr;
    QLineEdit* txt_stsfile = nullptr;
    QLineEdit* txt_npsFile = nullptr;
    QLineEdit* txt_TableName = nullptr;
    QLabel* Lbl_FarmNumber = nullptr;
    QLabel* lbl_SiteNumber = nullptr;
    std::array<QLabel*, 2> lbl_status{};
    QCheckBox* chk_pause = nullptr;
    QPushButton* cmd_ok = nullptr;
    QPushButton* cmd_cancel = nullptr;
    QPushButton* cmd_Help = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* BuildDatabaseFrame();
    QVBoxLayout* BuildWhichColumn();
    QGridLayout* BuildFilesGrid();
    QGridLayout* BuildCurrentGrid();
    QHBoxLayout* BuildButtons();
    void Connect();
    void ShowBusy(bool busy);

    std::unique_ptr<legacy::ImportNPLogic> logic_;
    std::unique_ptr<QtComboBox> seasons_;
    QButtonGroup* fileGroup_ = nullptr;
    QButtonGroup* whichGroup_ = nullptr;
    QButtonGroup* numberGroup_ = nullptr;
    frm_ImportCheck* check_ = nullptr;
    bool showing_ = false;
};

void ShowImportNPWindow(QWidget* parent);

}  // namespace terva

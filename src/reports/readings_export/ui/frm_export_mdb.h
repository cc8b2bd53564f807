#pragma once
// The "Export to MDB" window (File, Print and Export, MDB tables), modal:
// sites, or readings of a type and date range, of chosen seasons and sites
// into the SITES and READINGS tables of the all-seasons file.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace terva {

class CProgress;
class ExportMDBLogic;
class IReadingsExportSeasons;
class QtComboBox;
class QtListBox;
class QtPictureBox;
class QtTextControl;
class QtTreeView;

class Frm_ExportMDB : public QDialog {
    Q_OBJECT
public:
    explicit Frm_ExportMDB(QWidget* parent = nullptr);
    ~Frm_ExportMDB() override;

    void Activate();
    ExportMDBLogic& Logic() { return *logic_; }

    std::array<QPushButton*, 4> Cmd_DoIt{};
    QGroupBox* Frame_WhichSeason = nullptr;
    QGroupBox* Frame_WhichSite = nullptr;
    QGroupBox* Frame_WhichColumn = nullptr;
    QButtonGroup* Opt_WhichSeason = nullptr;
    QListWidget* Lst_Seasons = nullptr;
    QLabel* lbl_CurrentSeason = nullptr;
    QButtonGroup* Opt_WhichSite = nullptr;
    QTreeWidget* TV_Sites = nullptr;
    QPushButton* cmd_DeselectAll = nullptr;
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    std::array<QPushButton*, 6> cmd_EditFGC{};
    QButtonGroup* Opt_WhichColumn = nullptr;
    QComboBox* cmb_ColumnTypes = nullptr;
    QButtonGroup* Opt_WhichDate = nullptr;
    std::array<QLineEdit*, 2> Txt_Date{};
    QtPictureBox* Pic_Status = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ShowChoices();
    void SetControls(int state);
    void LoadLists(int whichSeason);

    std::unique_ptr<IReadingsExportSeasons> seasons_;
    std::unique_ptr<ExportMDBLogic> logic_;
    std::unique_ptr<CProgress> progress_;
    std::unique_ptr<QtComboBox> groups_, farms_, crops_, types_;
    std::unique_ptr<QtListBox> seasonList_;
    std::unique_ptr<QtTreeView> siteTree_;
    std::unique_ptr<QtTextControl> currentSeason_;
    std::vector<std::unique_ptr<QtTextControl>> dates_;
    bool showing_ = false;
};

void ShowExportMDB(QWidget* parent);

}  // namespace terva

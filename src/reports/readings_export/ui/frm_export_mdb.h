#pragma once
// The "Export to MDB" window (File, Print and Export, MDB tables), modal:
// sites, or readings of a type and date range, of chosen seasons and sites
// into the SITES and READINGS tables of the all-seasons file.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "reports/readings_export/ui/season_site_frames.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class CProgress;
class ExportMDBLogic;
class IReadingsExportSeasons;
class QtComboBox;
class QtPictureBox;
class QtTextControl;

class Frm_ExportMDB : public QDialog, public SeasonSiteFrames {
    Q_OBJECT
public:
    explicit Frm_ExportMDB(QWidget* parent = nullptr);
    ~Frm_ExportMDB() override;

    void Activate();
    ExportMDBLogic& Logic() { return *logic_; }

    std::array<QPushButton*, 4> Cmd_DoIt{};
    QGroupBox* Frame_WhichColumn = nullptr;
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

    std::unique_ptr<IReadingsExportSeasons> seasons_;
    std::unique_ptr<ExportMDBLogic> logic_;
    std::unique_ptr<CProgress> progress_;
    std::unique_ptr<QtComboBox> types_;
    std::vector<std::unique_ptr<QtTextControl>> dates_;
};

void ShowExportMDB(QWidget* parent);

}  // namespace terva

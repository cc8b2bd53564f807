#pragma once
// The "Calibrations" window (the probe menu shows it modally): probe serial
// numbers and their equations, imports, the calibration options and the
// equations generated from a water-drum count.
#include <QDialog>
#include <memory>
#include <vector>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class CalibrationsLogic;
class QtBoundTable;
class QtListBox;
class QtOptionGroup;
class QtTextControl;

class frm_Calibrations : public QDialog {
    Q_OBJECT
public:
    explicit frm_Calibrations(QWidget* parent = nullptr);
    ~frm_Calibrations() override;

    // The first activation (the first show runs it).
    void Activate();
    CalibrationsLogic& Logic() { return *logic_; }

    QTabWidget* SSTab1 = nullptr;
    QListWidget* lst_serial = nullptr;
    QTableView* TDBGridCalibrations = nullptr;
    QLabel* lbl_WaterDrum = nullptr;
    QPushButton* cmd_NewSerial = nullptr;
    QPushButton* cmd_deleteSerial = nullptr;
    QPushButton* cmd_newcalibration = nullptr;
    QPushButton* cmd_deletecalibration = nullptr;
    QPushButton* cmd_CheckDuplicates = nullptr;
    QLineEdit* txt_File[2] = {};
    QPushButton* cmd_browse[2] = {};
    QPushButton* cmd_DoIt[4] = {};
    QButtonGroup* opt_SNOption = nullptr;
    QLineEdit* Txt_SNThreshold = nullptr;
    QPushButton* Cmd_Process = nullptr;
    QLineEdit* Txt_Serial = nullptr;
    QLineEdit* Txt_WaterDrum = nullptr;
    QLabel* Lbl_Counts = nullptr;
    QPushButton* Cmd_Edit = nullptr;
    QPushButton* Cmd_Generate[2] = {};
    QLabel* lbl_status = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildCalibrationsTab();
    QWidget* BuildFilesTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildWaterDrumTab();
    void Connect();
    void GridChanged();

    std::unique_ptr<CalibrationsLogic> logic_;
    QtBoundTable* model_ = nullptr;
    std::unique_ptr<QtListBox> list_;
    std::unique_ptr<QtOptionGroup> options_;
    std::vector<std::unique_ptr<QtTextControl>> texts_;
    bool activated_ = false;
    bool unloaded_ = false;
};

// Shows the window modally over the parent and returns when it is closed.
void ShowCalibrationsWindow(QWidget* parent);

}  // namespace terva

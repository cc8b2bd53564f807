#pragma once
// The "Print Setup" window: default or specific printer, orientation and
// monochrome, kept in section "Print" of the local settings by OK.
#include <QDialog>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class PrintSetupLogic;

class Frm_PrintSetupz : public QDialog {
    Q_OBJECT
public:
    explicit Frm_PrintSetupz(QWidget* parent = nullptr);
    ~Frm_PrintSetupz() override;

    // Opens the common print-setup dialog over this window.
    void GetPrintSetup();
    void Status(std::string_view as_Text, std::int64_t al_Colour = -1);

    QRadioButton* Opt_Printer[2] = {};
    QComboBox* cmb_Printers = nullptr;
    QLabel* Lbl_DefaultPrinter = nullptr;
    QRadioButton* Opt_Orientation[3] = {};
    QFrame* pic_Orientation = nullptr;
    QCheckBox* Chk_Monochrome = nullptr;
    QLabel* lbl_status = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Activate();
    void Ok();
    void Cancel();
    void OrientationClicked(int index);

    PrintSetupLogic& logic_;
    bool activated_ = false;
};

}  // namespace terva

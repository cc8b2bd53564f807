/*
 * Declares a modal dialog that holds its logic by value and points to widgets owned through Qt's
 * parent chain.
 */
#pragma once
// "Communication Settings": edits the upload window's settings record for
// the current logger model; every change applies and is saved at once.
#include <QDialog>
#include <array>

#include "intake/upload/settings_dialog.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_Settings : public QDialog {
    Q_OBJECT
public:
    // The two arguments differ in role: parent is what the logic is built on, owner is the Qt
    // parent window.
    frm_Settings(Communications& parent, QWidget* owner = nullptr);

    SettingsDialogLogic& Logic() { return logic_; }
    QComboBox* Ports() const { return ports_; }
    QComboBox* Bauds() const { return bauds_; }
    QButtonGroup* Parity() const { return parity_; }
    QButtonGroup* DataBits() const { return data_; }
    QButtonGroup* StopBits() const { return stop_; }
    QButtonGroup* Models() const { return models_; }
    QLabel* SettingsText() const { return settingsText_; }
    QLineEdit* Pause() const { return pause_; }

private:
    void ShowLogic();
    void Changed();

    SettingsDialogLogic logic_;
    QComboBox* ports_ = nullptr;
    QComboBox* bauds_ = nullptr;
    QButtonGroup* parity_ = nullptr;
    QButtonGroup* data_ = nullptr;
    QButtonGroup* stop_ = nullptr;
    QButtonGroup* flow_ = nullptr;
    QButtonGroup* models_ = nullptr;
    QLineEdit* pause_ = nullptr;
    QLabel* settingsText_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* pauseProblem_ = nullptr;
    // Error checking, printer, line numbers, date: both copy directions rely on this order.
    std::array<QCheckBox*, 4> checks_{};
    // True while ShowLogic() writes the widgets, so that their signals are not taken for edits.
    bool settingUp_ = false;
};

}  // namespace terva

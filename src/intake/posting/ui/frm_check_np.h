#pragma once
// "Neutron Probe Header Line": the header of a post file before it is
// posted, with warnings in red; the serial number and standard count can be
// corrected, and a correction can be kept to replace every later header's.
#include <QDialog>
#include <array>
#include <cstdint>

#include "intake/posting/check_np.h"
#include "intake/posting/posting_run.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_CheckNP : public QDialog {
    Q_OBJECT
public:
    explicit frm_CheckNP(QWidget* parent = nullptr);

    // Fills the dialog from the header check.
    void Fill(const HeaderCheck& check);
    // The first show: the kept "Always change" values.
    void Activate();
    bool Cancelled() const { return cancelled_; }
    std::int32_t SerialNumber() const { return logic_.Number(2); }
    std::int32_t StandardCount() const { return logic_.Number(4); }

    QLabel* Text(int i) const { return text_.at(static_cast<std::size_t>(i)); }
    QLabel* Warning(int i) const { return warning_.at(static_cast<std::size_t>(i)); }
    QLineEdit* Box(int i) const { return i == 2 ? serial_ : standard_; }
    QCheckBox* Always(int i) const { return i == 2 ? always2_ : always4_; }
    QPushButton* Command(int i) const { return doit_.at(static_cast<std::size_t>(i)); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowField(int i);
    void DoIt(int index);

    CheckNPLogic logic_;
    std::array<QLabel*, 8> text_{};
    std::array<QLabel*, 5> warning_{};
    std::array<QLabel*, 8> caption_{};
    QLineEdit* serial_;
    QLineEdit* standard_;
    QCheckBox* always2_;
    QCheckBox* always4_;
    std::array<QPushButton*, 3> doit_{};
    bool cancelled_ = true;
    bool activated_ = false;
    bool settingUp_ = false;
};

// Shows the dialog modally for a posting run; false when cancelled.
bool ConfirmHeaderWithDialog(QWidget* parent, const HeaderCheck& check, std::int32_t& serialNumber,
                             std::int32_t& standardCount);

}  // namespace terva

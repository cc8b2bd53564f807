#pragma once
// The about box (mode 1: modal, with "&Ok") and the splash shown while the
// program starts (any other mode: not modal, with a status strip). The
// splash closes once start-up is over and its timer has run out.
#include <QDialog>
#include <cstdint>
#include <string_view>

#include "options/progress_host.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_About : public QDialog, public IProgessHost {
    Q_OBJECT
public:
    // How long the splash stays at least once the first status is shown.
    static constexpr int UnloadIntervalMs = 5000;

    explicit frm_About(QWidget* parent = nullptr);

    // Mode 1 shows the about box and returns when it is closed; any other
    // mode shows the splash and returns at once.
    void Display(int mode);
    // Shows the text in the status strip; the first call starts the
    // unload timer. Lets the window repaint.
    void Status(std::string_view text) override;
    // Start-up is over: closes now when the timer has run out, else when it does.
    void SystemInitialised();

    void SetProgessMin(std::int16_t value) override;
    void SetProgessMax(std::int32_t value) override;
    void ProgessStatus(std::string_view text, std::int32_t value) override;

    // Tests shorten the wait.
    void SetUnloadInterval(int ms);
    bool IsSplash() const { return splash_; }
    QLabel* VersionLabel() const { return version_; }
    QWidget* StatusArea() const { return statusArea_; }
    QPushButton* OkButton() const { return ok_; }

private:
    void Prepare(int mode);
    void TimerFired();

    QLabel* title_;
    QLabel* version_;
    QLabel* copyright_;
    QWidget* statusArea_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* ok_;
    QTimer* timer_;
    bool splash_ = false;
    bool timerFired_ = false;
    bool initialised_ = false;
};

}  // namespace terva

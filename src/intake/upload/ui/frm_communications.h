#pragma once
// "Upload from Hydroprobe": uploads a probe logger's dump over a serial port
// into a new post file, shows the port and line indicators, lets the user
// talk to the logger in the terminal area and goes on to posting. Modal; a
// fresh window each time. The rules are Communications'; this is the view.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "intake/upload/communications.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_Communications : public QDialog {
    Q_OBJECT
public:
    // Without a port the window opens the system's; without a clock, the
    // steady clock.
    explicit frm_Communications(QWidget* parent = nullptr, SerialPort* port = nullptr,
                                std::function<double()> clockMs = {});
    ~frm_Communications() override;

    Communications& Logic() { return *logic_; }
    void Activate();
    // Runs a command button's action (index as the buttons' array).
    void DoCommand(int index);

    QPlainTextEdit* Terminal() const { return terminal_; }
    QLabel* StatusText() const { return status_; }
    QLabel* Led(int index) const { return leds_.at(static_cast<std::size_t>(index)); }
    QLabel* PortIndicator() const { return port_; }
    QLineEdit* PostFileBox() const { return postFile_; }
    QPushButton* Command(int index) const { return commands_.at(static_cast<std::size_t>(index)); }
    QCheckBox* ShowText() const { return showText_; }
    QCheckBox* Trace() const { return trace_; }

    // What runs "&Settings": the dialog, modal; tests replace it.
    std::function<void()> showSettings;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowView();
    void WatchPort();
    void OnPortReadable();

    std::unique_ptr<SerialPort> ownPort_;
    SerialPort* serial_;
    std::unique_ptr<Communications> logic_;
    QSocketNotifier* notifier_ = nullptr;
    int watched_ = -1;
    QTimer* ticker_ = nullptr;

    QLabel* status_ = nullptr;
    QPlainTextEdit* terminal_ = nullptr;
    QLineEdit* postFile_ = nullptr;
    QLabel* port_ = nullptr;
    std::array<QLabel*, 14> leds_{};
    std::array<QPushButton*, 13> commands_{};
    QCheckBox* echo_ = nullptr;
    QCheckBox* showText_ = nullptr;
    QCheckBox* trace_ = nullptr;
    QCheckBox* showLeds_ = nullptr;
    QPushButton* viewTrace_ = nullptr;
    std::string shownTerminal_;
    std::array<std::uint32_t, 14> shownLeds_{};
    bool activated_ = false;
    bool showing_ = false;
};

// Opens the window modally over the parent.
void ShowCommunications(QWidget* parent);

// The upload as the main window's commands reach it (LoggerUpload()); null
// takes it away.
void RegisterLoggerUpload(QWidget* owner);

}  // namespace terva

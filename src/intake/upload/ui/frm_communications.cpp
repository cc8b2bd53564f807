/*
 * Puts the upload window on the screen and ties it to the Qt-free logic object that does the work.
 * Clicks and keys go to the logic, which calls back through its refresh function, and ShowView
 * then copies the logic's whole view into the widgets. A socket notifier and a 100 ms timer feed
 * it port events and due timers. The logic's waits pump the Qt event loop, so handlers here can be
 * entered again while an earlier call is still running. The same window class also serves uploads
 * started by the command window, in which case it is created but not shown.
 */
#include "intake/upload/ui/frm_communications.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "base/kernel/errors.h"
#include "intake/upload/ui/frm_settings.h"
#include "platform/serial/termios_serial_port.h"
#include "runtime/controls/choosers.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_paper.h"
#include "runtime/ui/qt_text.h"
#include "windows/command_window.h"

namespace terva {
namespace {

constexpr int kFormId = 14000;
constexpr const char* kSection = "DRCommunications";

// Colours are held as 0xBBGGRR, with red in the lowest byte: 0x9F97F1 becomes rgb(241,151,159).
QString Css(std::uint32_t bgr) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(bgr & 0xFF).arg((bgr >> 8) & 0xFF).arg((bgr >> 16) & 0xFF);
}

// The width is set from a sample text rather than from the caption, so all indicators get the same
// minimum width. The index is both the control's index and its place in leds_.
QLabel* MakeLed(QWidget* parent, int index, const char* caption) {
    auto* led = Element(new QLabel(QString::fromLatin1(caption), parent), "Lbl_Status", index, 0, TagAs::TextOrEmpty);
    led->setAlignment(Qt::AlignCenter);
    led->setFrameShape(QFrame::Panel);
    led->setFrameShadow(QFrame::Sunken);
    led->setMinimumWidth(led->fontMetrics().horizontalAdvance(QStringLiteral("RXX")) + 6);
    return led;
}

// Milliseconds from the steady clock, which setting the system time does not move; pauses and
// timers measured with it keep their length. Only differences between two readings mean anything.
double SteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

frm_Communications::frm_Communications(QWidget* parent, SerialPort* port, std::function<double()> clockMs)
    : QDialog(parent) {
    // A port passed in stays the caller's and must outlive the window, because the logic keeps a
    // reference to it. Without one the window makes and owns a real serial port.
    if (port == nullptr) {
        ownPort_ = std::make_unique<TermiosSerialPort>();
        port = ownPort_.get();
    }
    serial_ = port;
    // The pump handles the pending events and returns. This is what lets the Cancel button, the
    // ticker and the port notifier work while the logic waits inside a call.
    logic_ =
        std::make_unique<Communications>(*serial_, clockMs ? std::move(clockMs) : std::function<double()>(SteadyMs),
                                         [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    setObjectName(QStringLiteral("frm_Communications"));
    SetTag(this, kFormId);
    setWindowTitle(QStringLiteral("Upload from Hydroprobe"));
    setModal(true);

    auto* statusCaption = Named(new QLabel(QStringLiteral("Status:"), this), "Label2", kFormId + 1, TagAs::TextOrEmpty);
    status_ = Element(new QLabel(this), "Lbl_Status", 0, 0, TagAs::TextOrEmpty);
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setAutoFillBackground(true);
    status_->setMinimumWidth(260);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(statusCaption);
    statusRow->addWidget(status_, 1);

    terminal_ = Named(new QPlainTextEdit(this), "txt_Term", kFormId + 18, TagAs::TextOrEmpty);
    terminal_->setMinimumHeight(120);
    terminal_->setTabChangesFocus(true);
    // Keys reach eventFilter before the text box sees them, so the logic can send them to the
    // logger and decide whether they appear.
    terminal_->installEventFilter(this);

    // The control panel: post file, indicators, commands, display choices.
    auto* fileCaption = Element(new QLabel(QStringLiteral("File"), this), "label", 5, kFormId + 2, TagAs::TextOrEmpty);
    postFile_ = Named(new QLineEdit(QStringLiteral("PostFile"), this), "txt_PostFile", 0, TagAs::TextOrEmpty);
    postFile_->setReadOnly(true);
    fileCaption->setBuddy(postFile_);
    port_ = Named(new QLabel(this), "Lbl_CommPort", kFormId + 17, TagAs::TextOrEmpty);
    port_->setAlignment(Qt::AlignCenter);
    port_->setFrameShape(QFrame::Panel);
    port_->setMinimumWidth(port_->fontMetrics().horizontalAdvance(QStringLiteral("Port 100")));
    port_->setAutoFillBackground(true);
    leds_[LedTransmit] = MakeLed(this, LedTransmit, "tx");
    leds_[LedReceive] = MakeLed(this, LedReceive, "rx");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileCaption);
    fileRow->addWidget(postFile_, 1);
    fileRow->addWidget(port_);
    fileRow->addWidget(leds_[LedTransmit]);
    fileRow->addWidget(leds_[LedReceive]);

    struct Button {
        int index;
        const char* caption;
        int tag;
    };
    // The first number is the command that DoCommand switches on and also the slot in commands_;
    // the order here is only the order on the screen.
    const Button buttons[] = {{2, "&Upload", kFormId + 3}, {0, "&Close", kFormId + 4}, {3, "&Settings", kFormId + 5},
                              {4, "&Edit", kFormId + 6},   {8, "&Post", kFormId + 7},  {1, "&Help", kFormId + 8}};
    auto* commandRow = new QHBoxLayout;
    for (const Button& b : buttons) {
        auto* button = Element(new QPushButton(QString::fromLatin1(b.caption), this), "cmd_docmd", b.index, b.tag,
                               TagAs::TextOrEmpty);
        // Push buttons in a QDialog are auto-default unless told otherwise, and would take over
        // Enter when they get the focus. The default is left to ShowView.
        button->setAutoDefault(false);
        commands_[static_cast<std::size_t>(b.index)] = button;
        commandRow->addWidget(button);
        // The index is captured by value because b is gone once the loop ends, long before a
        // click.
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { DoCommand(i); });
    }

    echo_ = Named(new QCheckBox(QStringLiteral("Echo"), this), "chk_Echo", kFormId + 9, TagAs::TextOrEmpty);
    showText_ =
        Element(new QCheckBox(QStringLiteral("Text"), this), "chk_ShowUser", 1, kFormId + 10, TagAs::TextOrEmpty);
    trace_ = Named(new QCheckBox(QStringLiteral("Trace"), this), "chk_debug", kFormId + 11, TagAs::TextOrEmpty);
    viewTrace_ = Named(new QPushButton(QStringLiteral("view"), this), "cmd_Trace", kFormId + 12, TagAs::TextOrEmpty);
    viewTrace_->setAutoDefault(false);
    showLeds_ =
        Element(new QCheckBox(QStringLiteral("Leds"), this), "chk_ShowUser", 0, kFormId + 13, TagAs::TextOrEmpty);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(echo_);
    lineRow->addWidget(showText_);
    lineRow->addWidget(trace_);
    lineRow->addWidget(viewTrace_);
    lineRow->addSpacing(12);
    lineRow->addWidget(showLeds_);
    const std::pair<int, const char*> lines[] = {
        {LedCts, "cs"}, {LedDsr, "ds"}, {LedCd, "cd"}, {LedRts, "rx"}, {LedDtr, "tx"}};
    for (const auto& [index, caption] : lines) {
        leds_[static_cast<std::size_t>(index)] = MakeLed(this, index, caption);
        lineRow->addWidget(leds_[static_cast<std::size_t>(index)]);
    }
    for (const Button& b :
         {Button{6, "rts", kFormId + 14}, Button{12, "dtr", kFormId + 15}, Button{5, "TerminalMode", kFormId + 16}}) {
        auto* button = Element(new QPushButton(QString::fromLatin1(b.caption), this), "cmd_docmd", b.index, b.tag,
                               TagAs::TextOrEmpty);
        button->setAutoDefault(false);
        commands_[static_cast<std::size_t>(b.index)] = button;
        lineRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { DoCommand(i); });
    }
    lineRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(statusRow);
    layout->addWidget(terminal_, 1);
    layout->addLayout(fileRow);
    layout->addLayout(commandRow);
    layout->addLayout(lineRow);

    connect(echo_, &QCheckBox::toggled, this, [this](bool on) { logic_->echo = on; });
    connect(showText_, &QCheckBox::toggled, this, [this](bool on) { logic_->showText = on; });
    connect(trace_, &QCheckBox::toggled, this, [this](bool on) { logic_->commsTrace = on; });
    connect(showLeds_, &QCheckBox::toggled, this, [this](bool on) { logic_->showLeds = on; });
    // The trace is closed before the editor opens it, so the logic is not holding the file at that
    // moment.
    connect(viewTrace_, &QPushButton::clicked, this, [this] {
        Guarded("FCommunications:cmd_Trace_Click()", [&] {
            logic_->CloseCommsTrace();
            ShellEdit(Communications::CommsTracePath());
        });
    });

    // Kept as a replaceable function; DoCommand calls it between closing and reopening the port.
    // The dialog works on this window's own logic object.
    showSettings = [this] {
        frm_Settings dialog(*logic_, this);
        dialog.exec();
    };

    // The one-second timers are the logic's; this runs those that are due
    // while nothing waits (the indicators go back to the button face).
    ticker_ = new QTimer(this);
    // Ten ticks a second let a one-second timer run about 100 ms late at worst while the event
    // loop is free. Each tick also picks up a port that was opened, closed or hung up without a
    // refresh.
    ticker_->setInterval(100);
    connect(ticker_, &QTimer::timeout, this, [this] {
        logic_->RunDueTimers();
        WatchPort();
    });
    ticker_->start();

    // Set only now because ShowView uses nearly every widget built above, and before Load so that
    // what Load changes can be shown.
    logic_->refresh = [this] { ShowView(); };
    LoadCaptions(this);
    Guarded("FCommunications:Load()", [&] { logic_->Load(); });
    showing_ = true;
    // The boxes are set after Load, when the logic holds its loaded choices. A box that changes
    // here fires its toggled handler, which writes the same value back.
    echo_->setChecked(logic_->echo);
    showText_->setChecked(logic_->showText);
    trace_->setChecked(logic_->commsTrace);
    // This box starts ticked at each opening, and its toggled handler sets the logic's showLeds to
    // match.
    showLeds_->setChecked(true);
    showing_ = false;
    setMinimumSize(minimumSizeHint());
    WindowLoadState(this, kSection, 9600, 6000, 0);
    ShowView();
}

// The callback holds this window's address, so it is dropped before the members and widgets go; a
// late refresh would otherwise reach a window half destroyed.
frm_Communications::~frm_Communications() { logic_->refresh = nullptr; }

// Qt sends a show event each time the window appears again, yet activation must happen once. The
// flag is set before Activate because events may run inside it.
void frm_Communications::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    Activate();
}

void frm_Communications::Activate() {
    Guarded("FCommunications:Activate()", [&] { logic_->Activate(); });
    terminal_->setFocus();
}

// Keeps one read notifier on the port's current descriptor. It is called from the ticker, from
// ShowView and after each port event, because the logic opens and closes the port on its own. A
// closed port (negative descriptor) gets none, and neither does a hung-up one, whose descriptor
// would go on reporting itself readable and keep the event loop busy.
void frm_Communications::WatchPort() {
    const int fd = serial_->Descriptor();
    if (fd == watched_ && (notifier_ == nullptr || notifier_->isEnabled() != serial_->HungUp())) return;
    if (notifier_ != nullptr) {
        // Its handler may be running further up: it goes once that is over.
        notifier_->setEnabled(false);
        notifier_->disconnect(this);
        notifier_->deleteLater();
    }
    notifier_ = nullptr;
    watched_ = fd;
    if (fd < 0 || serial_->HungUp()) return;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { OnPortReadable(); });
}

void frm_Communications::OnPortReadable() {
    // Off while the handler runs: its waits run events, and the port stays
    // readable until the handler has taken the characters.
    QSocketNotifier* notifier = notifier_;
    if (notifier != nullptr) notifier->setEnabled(false);
    serial_->DispatchEvents();
    // DispatchEvents can run events in which WatchPort replaces the notifier. Comparing with the
    // pointer kept from the start makes sure that only the one still in use is switched on again.
    if (notifier_ == notifier && notifier != nullptr && !serial_->HungUp()) notifier->setEnabled(true);
    WatchPort();
}

// Copies the logic's whole view into the widgets, so it can be called at any time and as often as
// needed. WatchPort comes along because a refresh often follows the opening or closing of the
// port.
void frm_Communications::ShowView() {
    const Communications::View& v = logic_->Shown();
    WatchPort();
    status_->setText(ToQt(v.status));
    QPalette palette = status_->palette();
    // A status colour of -1 means none was asked for, and the label takes the window's own
    // background; real colours are zero or above.
    palette.setColor(QPalette::Window, v.statusColour >= 0 ? QColor(Css(static_cast<std::uint32_t>(v.statusColour)))
                                                           : this->palette().color(QPalette::Window));
    status_->setPalette(palette);
    for (std::size_t i = 0; i < leds_.size(); ++i) {
        // Several places in leds_ have no label and stay null. An indicator whose colour has not
        // changed is skipped, which spares a new style sheet on each refresh.
        if (leds_[i] == nullptr || shownLeds_[i] == v.leds[i]) continue;
        shownLeds_[i] = v.leds[i];
        // Black on the face and on green, white on the blue of a lit line.
        leds_[i]->setStyleSheet(
            QStringLiteral("background-color: %1; color: %2;")
                .arg(Css(v.leds[i]), v.leds[i] == kLedTrue ? QStringLiteral("white") : QStringLiteral("black")));
    }
    // Received text goes after what is there, typed keys included; when the
    // area was emptied it starts again.
    if (v.terminal != shownTerminal_) {
        // Tests whether the text shown last is the start of the new one. With "AB" shown and
        // "ABCD" arriving, only "CD" is added at the end; with "X" arriving, the box is filled
        // afresh. Inserting the difference keeps typed keys that are in the box but not in the
        // logic's text.
        if (v.terminal.rfind(shownTerminal_, 0) == 0) {
            terminal_->moveCursor(QTextCursor::End);
            terminal_->insertPlainText(ToQt(std::string_view(v.terminal).substr(shownTerminal_.size())));
        } else {
            terminal_->setPlainText(ToQt(v.terminal));
        }
        terminal_->moveCursor(QTextCursor::End);
        shownTerminal_ = v.terminal;
    }
    postFile_->setText(logic_->PostFileText().empty() ? QStringLiteral("PostFile") : ToQt(logic_->PostFileText()));
    // The post file's background varies, so InkOn is given that colour to pick the text colour
    // from.
    postFile_->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2;")
            .arg(Css(v.postFileBack),
                 InkOn(QColor(v.postFileBack & 0xFF, (v.postFileBack >> 8) & 0xFF, (v.postFileBack >> 16) & 0xFF))
                     .name()));
    port_->setText(QStringLiteral("Port %1").arg(ToQt(v.portCaption)));
    port_->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(Css(v.portBack), Css(v.portFore)));
    commands_[2]->setText(ToQt(v.uploadCaption));
    commands_[0]->setText(ToQt(v.closeCaption));
    commands_[4]->setText(ToQt(v.editCaption));
    // The Upload button (2) is left out on purpose: during an upload it is the Cancel button and
    // has to stay usable.
    for (int i : {0, 1, 3, 4, 8}) commands_[static_cast<std::size_t>(i)]->setEnabled(v.idleButtonsEnabled);
    viewTrace_->setEnabled(v.idleButtonsEnabled);
    commands_[2]->setDefault(v.defaultButtons);
    // Each call to setOverrideCursor adds to a stack, and several refreshes may come while the
    // hourglass is on. The loop below takes them all off, as a single restore would leave the wait
    // cursor in place.
    if (v.hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
    while (!v.hourglass && QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

// Returning true swallows the key; false passes it on to the text box. Enter goes to the logger as
// a carriage return only once the terminal is active.
bool frm_Communications::eventFilter(QObject* watched, QEvent* event) {
    if (watched != terminal_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab goes on to the next control, as from any box: the area has the
    // focus when the window opens, and a Tab sent to the port kept it there.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return QDialog::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!logic_->TerminalActive()) {
            // Before the first key, Enter uploads and Esc closes.
            DoCommand(2);
            return true;
        }
        logic_->TerminalKey('\r');
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        if (!logic_->TerminalActive()) return false;
        logic_->TerminalKey(27);
        return true;
    }
    const QByteArray text = key->text().toLatin1();
    // Pure modifier keys carry no text, and combinations with Ctrl or Alt stay with the text box,
    // so copying with Ctrl+C still works and is not sent to the logger.
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0)
        return QDialog::eventFilter(watched, event);
    // The key goes to the logic first, since its answer decides whether the box may show it. The
    // refresh follows before the box inserts the character.
    const bool keep = logic_->TerminalKey(text.at(0));
    ShowView();
    return !keep;
}

// Runs one numbered command. A return inside the block leaves only the block, so ShowView still
// follows; commands that close the window return early to skip the port and command display.
void frm_Communications::DoCommand(int index) {
    Guarded("FCommunications:DoCommand()" + std::to_string(index), [&] {
        switch (index) {
            case 0:
                logic_->ClosePort();
                close();
                return;
            case 1: ShowHelp("DRCommunications"); break;
            case 2:
                // This call lasts for the whole upload. A second click arrives through the pumped
                // events, enters here again and asks the run to stop. If the user tried to close
                // the window meanwhile, CloseWanted is true once the run has ended, and the close
                // that was refused is made now.
                logic_->UploadOrCancel();
                if (logic_->CloseWanted()) {
                    close();
                    return;
                }
                break;
            case 3:
                // The port is closed first because the settings dialog opens and closes the same
                // port to test it. The choices are saved before OpenCommunications so that the
                // port comes back with the new settings.
                logic_->ClosePort();
                if (showSettings) showSettings();
                logic_->Controls_Save();
                logic_->OpenCommunications();
                break;
            case 4: ShellEdit(logic_->PostFilePath()); break;
            case 6:
                logic_->SwitchRts();
                logic_->DisplayMSCOMMStatus();
                break;
            case 12:
                logic_->SwitchDtr();
                logic_->DisplayMSCOMMStatus();
                break;
            case 8: {
                logic_->Controls_Save();
                IPostReadingsWindow* post = PostReadingsWindow();
                if (post != nullptr) {
                    // The path is empty until an upload has made a file, and then the post window
                    // keeps its own selection.
                    if (!logic_->PostFilePath().empty()) post->SelectPostFile(logic_->PostFilePath());
                    post->ShowModal();
                }
                close();
                return;
            }
            default: break;
        }
        logic_->DisplayPortStatus();
        logic_->DisplayCommandStatus();
    });
    ShowView();
}

// QDialog's accept, reject and close all end up here, so this one check stops Esc, the title bar
// and the Close button alike while an upload runs. The window's state is saved while it is still
// on the screen.
void frm_Communications::done(int result) {
    if (!Logic().QueryClose()) return;
    Guarded("FCommunications:Unload()", [&] { logic_->Unload(); });
    WindowSaveState(this, kSection);
    QDialog::done(result);
}

void ShowCommunications(QWidget* parent) {
    frm_Communications window(parent);
    window.exec();
}

namespace {

// Passes the logic's progress on to the command window's status interface. It keeps only a
// reference, so it must not outlive the upload call it was made for.
class ParentStatus : public IUploadParent {
public:
    explicit ParentStatus(ICommandStatus& status) : status_(status) {}
    void Status(std::string_view text) override { status_.Status(text); }
    void ClearProcessStatus() override { status_.ClearProcessStatus(); }
    void ProcessStatus(double completion) override { status_.ProcessStatus(completion); }

private:
    ICommandStatus& status_;
};

// Lets the command window run an upload without knowing this one. A fresh window is built for each
// upload and not shown, so its showEvent does not activate it; the logic's UploadLogger does the
// whole run. Cancel is meant to arrive through events pumped during that run, and does nothing
// when running_ is null.
class UploadHook : public ILoggerUpload {
public:
    explicit UploadHook(QWidget* owner) : owner_(owner) {}
    bool UploadLogger(ICommandStatus& parent) override {
        frm_Communications window(owner_);
        running_ = &window;
        ParentStatus status(parent);
        const bool ok = window.Logic().UploadLogger(status);
        // Copied out because the window and its logic are gone by the time the caller can ask.
        failureTold_ = !ok && window.Logic().FailureTold();
        running_ = nullptr;
        if (ok) {
            // A successful upload selects its new file in the post window, if there is one, ready
            // for posting.
            if (IPostReadingsWindow* post = PostReadingsWindow()) post->SelectPostFile(window.Logic().PostFilePath());
        }
        return ok;
    }
    void Cancel() override {
        if (running_ != nullptr) running_->Logic().Cancel();
    }
    bool FailureTold() const override { return failureTold_; }

private:
    QWidget* owner_;
    bool failureTold_ = false;
    frm_Communications* running_ = nullptr;
};

}  // namespace

// Installs the upload hook, or removes it when owner is null. The hook keeps the bare owner
// pointer as the parent for later windows, so it has to be removed before that widget is
// destroyed.
void RegisterLoggerUpload(QWidget* owner) {
    static std::unique_ptr<UploadHook> hook;
    if (owner == nullptr) {
        // Cleared only while it still points to this hook, so a different one registered since
        // then stays in place.
        if (LoggerUpload() == hook.get()) LoggerUpload() = nullptr;
        hook.reset();
        return;
    }
    hook = std::make_unique<UploadHook>(owner);
    LoggerUpload() = hook.get();
}

}  // namespace terva

#include "runtime/ui/qt_message_ui.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QString>
#include <QStyle>
#include <QWindow>

#include <utility>

#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// A window manager centres the title between the window's icon and its three
// buttons; the box keeps room for about one, so a box with a short text lost
// its title.
void LeaveRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    // Three buttons a side and half a bar's gap, each as wide as the bar is high.
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 7 * bar;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

// Tells whether a window (a menu, a box, a dialog) has left the screen since
// it was last asked: what it uncovered waits for the display's expose.
class HiddenWindowWatch : public QObject {
public:
    HiddenWindowWatch() {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            hidden_ = true;
        return false;
    }
    bool Take() { return std::exchange(hidden_, false); }

private:
    bool hidden_ = false;
};

void DrawWaitingOnly() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    // Left alone, held input would wait at the loop's next turn for the
    // display's next event.
    if (QAbstractEventDispatcher* loop = QCoreApplication::eventDispatcher()) loop->wakeUp();
}

QtMessageUi::QtMessageUi() : hidden_(std::make_unique<HiddenWindowWatch>()) {}

QtMessageUi::~QtMessageUi() = default;

int QtMessageUi::ShowMessage(std::string_view text, int buttons, std::string_view title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(ToQt(title));
    QString body = ToQt(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(body);
    const int icon = buttons & 0x70;
    box.setIcon(icon == vbQuestion      ? QMessageBox::Question
                : icon == vbExclamation ? QMessageBox::Warning
                : icon == vbInformation ? QMessageBox::Information
                                        : QMessageBox::NoIcon);
    switch (buttons & 7) {
        case vbOKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case vbYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case vbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case vbYesNoCancelToAll:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll |
                                   QMessageBox::Cancel);
            box.button(QMessageBox::YesToAll)->setText(QStringLiteral("Yes to &all"));
            box.button(QMessageBox::NoToAll)->setText(QStringLiteral("No to a&ll"));
            break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // Closing the box with the window's button counts as Cancel where there is one.
    const int kind = buttons & 7;
    if (kind == vbOKCancel || kind == vbYesNoCancel || kind == vbYesNoCancelToAll)
        box.setEscapeButton(QMessageBox::Cancel);
    LeaveRoomForTitle(box);
    switch (box.exec()) {
        case QMessageBox::Cancel: return vbCancel;
        case QMessageBox::Yes: return vbYes;
        case QMessageBox::No: return vbNo;
        case QMessageBox::YesToAll: return vbYesToAll;
        case QMessageBox::NoToAll: return vbNoToAll;
        case QMessageBox::Ok: return vbOK;
        default: return (buttons & 7) == vbYesNo ? vbNo : vbCancel;
    }
}

std::optional<std::string> QtMessageUi::InputText(std::string_view prompt, std::string_view title,
                                                  std::string_view defaultText) {
    bool ok = false;
    const QString typed = QInputDialog::getText(QApplication::activeWindow(), ToQt(title), ToQt(prompt),
                                                QLineEdit::Normal, ToQt(defaultText), &ok);
    if (!ok) return std::nullopt;
    return typed.toStdString();
}

void QtMessageUi::SetMousePointer(int pointer) {
    if (pointer == pointer_) return;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    pointer_ = pointer;
    if (pointer != vbHourglass) return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Long work starts and lets nothing through until it ends: what waits to
    // be drawn (a menu just closed, a button let go, a window just shown) is
    // drawn first, so the screen never keeps it for the length of the work.
    DrawWaitingOnly();
    // The display's expose for what a closed menu uncovered may come only
    // after that pass, on a busy machine after the work has begun: once a
    // window has left the screen, each window's drawn picture goes to the
    // screen now, whether asked or not.
    if (hidden_->Take()) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowType() == Qt::Popup) continue;
            QWindow* shown = top->windowHandle();
            QBackingStore* picture = top->backingStore();
            if (shown == nullptr || picture == nullptr || picture->size().isEmpty() || !shown->isExposed()) continue;
            picture->flush(QRegion(QRect(QPoint(0, 0), top->size())), shown);
        }
        // Asking where the pointer is waits for the display's answer, by
        // which time it has drawn all that went before.
        (void)QCursor::pos();
    }
    // Input read while the display answered waits for the loop's next turn
    // as well.
    if (QAbstractEventDispatcher* loop = QCoreApplication::eventDispatcher()) loop->wakeUp();
}

}  // namespace terva

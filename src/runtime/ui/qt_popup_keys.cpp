/*
 * Lets a key press open a pop-up at a chosen spot by holding that spot in one shared variable
 * while the opening code runs. PopUpPlace() reads it, so the code that opens a pop-up need not
 * know whether a key or the mouse led to it.
 */
#include "runtime/ui/qt_popup_keys.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <optional>

namespace terva {

namespace {

std::optional<QPoint> keyedPlace;

}  // namespace

bool IsPopUpKey(const QKeyEvent& key) {
    // The keypad bit says only where the key sits.
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Menu) return held == Qt::NoModifier;
    return key.key() == Qt::Key_F10 && held == Qt::ShiftModifier;
}

bool IsKeyboardContextMenu(const QEvent& event) {
    return event.type() == QEvent::ContextMenu &&
           static_cast<const QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard;
}

void OpenPopUpByKey(QWidget& control, QPoint at, const std::function<void()>& open) {
    // A pop-up opened by key from within another's handler sets its own place; the outer one is
    // kept here to return to.
    const std::optional<QPoint> outer = keyedPlace;
    keyedPlace = control.mapToGlobal(at);
    // The place goes back however the pop-up's handlers end.
    struct Restore {
        std::optional<QPoint> was;
        ~Restore() { keyedPlace = was; }
    } restore{outer};
    open();
}

void RightClickByKey(QWidget& control, QPoint at) {
    OpenPopUpByKey(control, at, [&control, at] {
        const QPointF local(at);
        const QPointF global(control.mapToGlobal(at));
        // The press names the right button among those held and the release no longer does, as
        // with real mouse events; sendEvent handles each before it returns, while the place is
        // still set.
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &release);
    });
}

QPoint PopUpPlace() { return keyedPlace ? *keyedPlace : QCursor::pos(); }

}  // namespace terva

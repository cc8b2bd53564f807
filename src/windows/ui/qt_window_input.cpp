/*
 * Translates Qt key, modifier and button values into small integer codes, and finds the main
 * window by scanning the application's top-level widgets.
 */
#include "windows/ui/qt_window_input.h"

#include <QApplication>

#include "windows/ui/mdi_terva.h"

namespace terva {

int KeyCode(int key) {
    switch (key) {
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        default: return 0;
    }
}

// Each modifier has its own bit, so held together they add up: Shift with Alt gives 1 + 4 = 5.
int ShiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int ButtonsOf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// The cast yields null for widgets of other types, so the scan passes over them and returns the
// first match.
MDIForm_Terva* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<MDIForm_Terva*>(w)) return main;
    return nullptr;
}

}  // namespace terva

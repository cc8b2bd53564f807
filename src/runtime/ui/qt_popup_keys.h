#pragma once
// The keyboard's way to a control's pop-up: the Menu key and Shift+F10 act as
// a right click on the focused place, and the pop-up opens there rather than
// at the mouse pointer.
#include <QPoint>
#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace terva {

// The Menu key alone or Shift+F10.
bool IsPopUpKey(const QKeyEvent& key);
// A context-menu event some desktops send after the Menu key: the key itself
// has opened the pop-up already.
bool IsKeyboardContextMenu(const QEvent& event);
// The right button pressed and released at `at` (the control's own
// coordinates), the way a click arrives; while it runs PopUpPlace() is there.
void RightClickByKey(QWidget& control, QPoint at);
// Runs `open` with PopUpPlace() at `at` (the control's own coordinates), for
// a control whose pop-up has no cell to click on.
void OpenPopUpByKey(QWidget& control, QPoint at, const std::function<void()>& open);
// Where a pop-up opens now: the keyed place, else the mouse pointer.
QPoint PopUpPlace();

}  // namespace terva

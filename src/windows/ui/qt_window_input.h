#pragma once
// What the child windows share of Qt's input and widgets: keys, shift
// states and buttons in the old codes their key and mouse tables use, and
// the main window.
#include <QString>
#include <QWidget>

namespace terva {

class MDIForm_Terva;

// Qt keys as the old key codes; 0 for keys no table uses.
int KeyCode(int key);
// 1 Shift, 2 Ctrl, 4 Alt.
int ShiftOf(Qt::KeyboardModifiers modifiers);
// 1 left, 2 right, 4 middle.
int ButtonsOf(Qt::MouseButtons buttons);
// The open main window; null when there is none.
MDIForm_Terva* MainWindow();

}  // namespace terva

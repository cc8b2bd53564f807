#pragma once
// What the backup and transfer windows build alike: labels that show a path
// or lead to a control, the run's trace list, and the window let go when
// unloaded.
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <string>
#include <vector>

class QListWidget;

namespace terva::transfer_form {

// A label that shows a path: selectable and framed like a field, and never
// widening the window for a long one.
QLabel* PathLabel(QWidget* parent, const char* name, int index = -1);

// A caption with its language ID; its mnemonic moves to the buddy.
QLabel* CaptionLabel(QWidget* parent, int tag, QWidget* buddy);

// The run's trace lines, scrolled to the last; left alone when unchanged so
// that a user reading back up is not thrown down at every refresh.
void ShowTraceLines(QListWidget& list, const std::vector<std::string>& lines);

// Saves the window's size and place and hides it.
void HideKeepingPlace(QWidget& window, const char* section);

// Unloads the one instance: hidden with its place kept, deleted once the
// event loop is back, and no longer the instance.
template <class Window>
void UnloadWindow(Window& window, QPointer<Window>& instance, const char* section) {
    HideKeepingPlace(window, section);
    if (instance == &window) instance = nullptr;
    window.deleteLater();
}

}  // namespace terva::transfer_form

#pragma once
// A left click and a key as the window system gives them: a press and a
// release, sent at once; a drag; a double click on a title bar; text typed,
// Alt and a letter; the tip shown where the mouse rests.
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

// The toolkit's own step that offers a key to the shortcuts first; true
// when a shortcut took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace terva::test {

inline void ClickAt(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

// A mouse event of the kind at the point, as the window system sends it: a
// press or release of the left button, or a move, with the buttons held.
inline void MouseAt(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPointF local(at);
    QMouseEvent event(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A drag with the left button from one point of the widget to another: the
// pointer comes to the first, presses, moves to the second and lets go.
inline void Drag(QWidget* w, QPoint from, QPoint to) {
    MouseAt(w, QEvent::MouseMove, from, Qt::NoButton);
    MouseAt(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    MouseAt(w, QEvent::MouseMove, to, Qt::LeftButton);
    MouseAt(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
}

// A double click on a sub-window's title bar, as a user gives it.
inline void DoubleClickTitle(QMdiSubWindow& sub) {
    const QPointF at(sub.width() / 2.0, sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub) / 2.0);
    const QPointF global = sub.mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&sub, &move);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&sub, &e);
    }
    QApplication::processEvents();
}

// A key pressed and let go on the widget, with the text it types if any;
// what it sets going is left to the caller's next look at the events.
inline void SendKey(QWidget& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&w, &up);
}

// A key pressed and let go on the widget, and what it set going run.
inline void PressKey(QWidget& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendKey(w, key, modifiers);
    QApplication::processEvents();
}

// Alt and a letter as the desktop sends them: offered to the shortcuts
// first, then pressed on the widget with the focus.
inline void AltKey(QWidget& focus, Qt::Key key, const QString& letter) {
    if (qt_sendShortcutOverrideEvent(&focus, 0, key, Qt::AltModifier, letter, false, 1)) return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, letter);
    QApplication::sendEvent(&focus, &press);
}

// Text typed into the widget a key at a time, as the keyboard sends it.
inline void TypeKeys(QWidget& w, const QString& text) {
    for (const QChar c : text) SendKey(w, c.unicode(), Qt::NoModifier, QString(c));
}

// The tip the window system shows when the mouse rests at the point: empty
// when none shows. The tip is put away again.
inline QString RestingTip(QWidget* w, QPoint at) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

// The widest line of a tip in the tips' font, in pixels.
inline int TipWidth(const QString& tip) {
    const QFontMetrics metrics(QToolTip::font());
    int widest = 0;
    for (const QString& line : tip.split(QChar('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

}  // namespace terva::test

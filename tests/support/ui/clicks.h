#pragma once
// A left click and a key as the window system gives them: a press and a
// release, sent at once; the tip shown where the mouse rests.
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

namespace terva::test {

inline void ClickAt(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

// A key pressed and let go on the widget, and what it set going run.
inline void PressKey(QWidget& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&w, &up);
    QApplication::processEvents();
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

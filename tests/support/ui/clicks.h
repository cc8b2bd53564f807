#pragma once
// A left click as the window system gives it: a press and a release at one
// point of the widget, sent at once.
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace terva::test {

inline void ClickAt(QWidget* w, QPoint at) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

}  // namespace terva::test

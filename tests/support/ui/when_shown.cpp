/*
 * Polls from the event loop every 10 ms until the wanted window is visible, then runs the step on
 * it once.
 */
#include "support/ui/when_shown.h"

#include <QTimer>
#include <QWidget>

namespace terva::test {

void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget&)> step) {
    auto* look = new QTimer;
    QObject::connect(look, &QTimer::timeout, [look, find = std::move(find), step = std::move(step)] {
        QWidget* window = find();
        if (window == nullptr || !window->isVisible()) return;
        // Stopped before the step: one that processes events would let the timer fire again and
        // repeat it.
        look->stop();
        look->deleteLater();
        step(*window);
    });
    look->start(10);
}

}  // namespace terva::test

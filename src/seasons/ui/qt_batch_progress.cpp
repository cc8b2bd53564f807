/*
 * Adapts a Qt progress bar to the batch's progress interface, with each access passing one
 * liveness check, and hooks Qt's event queue into the register's batches.
 */
#include "seasons/ui/qt_batch_progress.h"

#include <QCoreApplication>
#include <QProgressBar>

#include "base/kernel/errors.h"
#include "seasons/seasons.h"

namespace terva {

QtProgressBar::QtProgressBar(QProgressBar* bar) : bar_(bar) {}

QProgressBar& QtProgressBar::Widget() const {
    // QPointer becomes null by itself when Qt deletes the bar, so the test must precede each
    // dereference.
    if (bar_.isNull()) Raise(91, "Object variable or With block variable not set");
    return *bar_;
}

std::int32_t QtProgressBar::Min() const { return Widget().minimum(); }
std::int32_t QtProgressBar::Max() const { return Widget().maximum(); }
void QtProgressBar::SetMin(std::int32_t value) { Widget().setMinimum(value); }
void QtProgressBar::SetMax(std::int32_t value) { Widget().setMaximum(value); }
void QtProgressBar::SetValue(std::int32_t value) { Widget().setValue(value); }

void InstallBatchEventPump(CSeasons& seasons) {
    // Event handlers run inside this call and may delete the bar before it returns.
    seasons.WindowHooks().eventPump = [] { QCoreApplication::processEvents(); };
}

}  // namespace terva

/*
 * Passes range, step and enabled changes on to a Qt scroll bar held through a QPointer, so a call
 * after the bar's deletion raises error 91 in Bar().
 */
#include "runtime/ui/qt_scroll_bar.h"

#include "base/kernel/errors.h"

namespace terva {

QScrollBar& QtScrollBar::Bar() const {
    if (bar_.isNull()) Raise(91, "Object variable or With block variable not set");
    return *bar_;
}

void QtScrollBar::SetRange(int min, int max) { Bar().setRange(min, max); }
void QtScrollBar::SetSmallChange(int change) { Bar().setSingleStep(change); }
void QtScrollBar::SetLargeChange(int change) { Bar().setPageStep(change); }
void QtScrollBar::SetEnabled(bool enabled) { Bar().setEnabled(enabled); }

}  // namespace terva

#pragma once
// A Qt scroll bar for the scroll-range set-up.
#include <QPointer>
#include <QScrollBar>

#include "runtime/controls/scroll_bars.h"

namespace terva {

class QtScrollBar : public IScrollBar {
public:
    explicit QtScrollBar(QScrollBar* bar) : bar_(bar) {}
    void SetRange(int min, int max) override;
    void SetSmallChange(int change) override;
    void SetLargeChange(int change) override;
    void SetEnabled(bool enabled) override;

private:
    QScrollBar& Bar() const;
    QPointer<QScrollBar> bar_;
};

}  // namespace terva

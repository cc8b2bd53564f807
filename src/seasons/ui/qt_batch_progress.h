#pragma once
// The Qt side of the batch iterator: a progress bar of a batch window, and
// the message loop run once between items.
#include <QPointer>

#include "seasons/batch_state.h"

class QProgressBar;

namespace terva {

class CSeasons;

// Once its window has gone every call raises VbError 91, which the batch
// takes as the window closing.
class QtProgressBar : public IProgressBar {
public:
    explicit QtProgressBar(QProgressBar* bar);
    std::int32_t Min() const override;
    std::int32_t Max() const override;
    void SetMin(std::int32_t value) override;
    void SetMax(std::int32_t value) override;
    void SetValue(std::int32_t value) override;

private:
    QProgressBar& Widget() const;
    QPointer<QProgressBar> bar_;
};

// Lets pending events (a Cancel button, a window's close) run between the
// items of a batch of the register.
void InstallBatchEventPump(CSeasons& seasons);

}  // namespace terva

/*
 * Holds one process-wide pump function, which ProcessPendingEvents runs once and WaitWhile runs
 * repeatedly until its condition turns false or no pump is installed.
 */
#include "runtime/system/event_pump.h"

namespace terva {
namespace {

std::function<void()>& Pump() {
    static std::function<void()> pump;
    return pump;
}

}  // namespace

void SetEventPump(std::function<void()> pump) { Pump() = std::move(pump); }

bool ProcessPendingEvents() {
    if (!Pump()) return false;
    Pump()();
    return true;
}

void WaitWhile(const std::function<bool()>& condition) {
    while (condition()) {
        if (!ProcessPendingEvents()) return;
    }
}

}  // namespace terva

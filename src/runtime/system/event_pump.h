#pragma once
// Lets the window's events run while a long procedure on the UI thread waits
// for the user (a posting run paused for confirmation). The Qt side installs
// the pump; without one nothing could change what is waited on, so a wait
// ends at once.
#include <functional>

namespace terva {

// Installs the routine that runs pending events (empty: none).
void SetEventPump(std::function<void()> pump);
// Runs pending events once; false when no pump is installed.
bool ProcessPendingEvents();
// Runs events for as long as the condition holds.
void WaitWhile(const std::function<bool()>& condition);

}  // namespace terva

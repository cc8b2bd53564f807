#pragma once
// The one outbox of the program: made and loaded on first use, released when
// the window unloads, so that the next use starts with empty queues. The
// window shows it through the hook the Qt side sets while the main window is
// open; producers reach it through Outbox() (schedule/outbox.h).
#include <functional>

#include "comms/outbox/internet_outbox.h"

namespace terva {

class IOutbox;

// Made (and loaded) on first use.
InternetOutbox& TheOutbox();
// Null while no outbox is loaded; never makes one.
InternetOutbox* LoadedOutbox();
// The unload: the queues go with it.
void ReleaseOutbox();

struct OutboxWindowHooks {
    // Shows the window modally over the main window; returns when it is
    // hidden or unloaded.
    std::function<void()> showModal;
};
OutboxWindowHooks& OutboxWindow();

// The producers' interface over the program's outbox.
IOutbox& OutboxInterface();

}  // namespace terva

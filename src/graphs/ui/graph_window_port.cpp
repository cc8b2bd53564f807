/*
 * Holds one process-wide graph window port and one stack window opener, both replaceable at run
 * time.
 */
#include "graphs/ui/graph_window_port.h"

#include <utility>

namespace terva {

namespace {

IGraphWindowPort*& Port() {
    static IGraphWindowPort* port = nullptr;
    return port;
}

std::function<void(QWidget*)>& StackOpener() {
    static std::function<void(QWidget*)> open;
    return open;
}

}  // namespace

void IGraphWindowPort::ShowStack(QWidget* parent) {
    if (StackOpener()) StackOpener()(parent);
}

void SetStackWindowOpener(std::function<void(QWidget*)> open) { StackOpener() = std::move(open); }

IGraphWindowPort& GraphWindowPort() {
    static IGraphWindowPort none;
    // Before a port is set, or after null is set, callers get the base-class object, never a null
    // reference.
    return Port() ? *Port() : none;
}

// The pointer is borrowed: nothing here deletes it, so reset it to null before the port dies.
void SetGraphWindowPort(IGraphWindowPort* port) { Port() = port; }

}  // namespace terva

#include "graphs/ui/graph_window_port.h"

namespace terva {

namespace {

IGraphWindowPort*& Port() {
    static IGraphWindowPort* port = nullptr;
    return port;
}

}  // namespace

IGraphWindowPort& GraphWindowPort() {
    static IGraphWindowPort none;
    return Port() ? *Port() : none;
}

void SetGraphWindowPort(IGraphWindowPort* port) { Port() = port; }

}  // namespace terva

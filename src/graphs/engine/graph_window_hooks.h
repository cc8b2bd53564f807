#pragma once
// What the graph engine asks of the graph window, which sits above it: the
// window's list of x-axis rows and its current root-zone read-out. The
// window sets these when it opens; unset, the engine goes without.
#include <functional>

namespace terva {

class IListControl;

struct GraphWindowHooks {
    // The x-axis row list (Cmb_XaxisName) that a screen plot fills.
    std::function<IListControl*()> xAxisList;
    // Shows the root-zone amount of the current reading.
    std::function<void()> showCurrentRZ1;
};

GraphWindowHooks& GraphWindow();

}  // namespace terva

#pragma once
// What the windows on the screen drew while a step ran: the calls of every
// Qt device, with the events the step set going.
#include <QApplication>

#include <functional>
#include <vector>

#include "draw/ui/qt_device.h"

namespace terva::test {

// The log holds only what the step drew; it is read again from within the
// step where a window it opens looks at what was drawn so far.
inline void LogDrawing(std::vector<draw::DrawnCall>& log, const std::function<void()>& step) {
    log.clear();
    draw::QtDevice::SetCallLog(&log);
    step();
    QApplication::processEvents();
    draw::QtDevice::SetCallLog(nullptr);
}

}  // namespace terva::test

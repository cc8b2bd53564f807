#pragma once
// How a window over a logic handles its widgets' signals: the boxes and
// ticks go into the logic, the handler runs, and the widgets show the
// logic's state again. Signals the widgets raise while the window shows the
// state, or while a handler runs, come from the window or the logic
// filling them, not from the user, and are not handled.
#include <QObject>
#include <utility>

namespace terva {

class WindowEvents {
public:
    virtual ~WindowEvents() = default;

    // Shows the logic's state in the widgets.
    virtual void ShowState() = 0;

protected:
    // Boxes and ticks into the logic before an event, and back after it.
    virtual void TakeValues() = 0;

    template <class F>
    void Event(F&& body) {
        if (showing_ || depth_ > 0) return;
        ++depth_;
        TakeValues();
        body();
        --depth_;
        ShowState();
    }

    // A widget's signal handled as an event of the window.
    template <class Sender, class Signal, class Body>
    void OnEvent(QObject* window, Sender* sender, Signal signal, Body body) {
        QObject::connect(sender, signal, window, [this, body](auto&&...) { Event(body); });
    }

    bool showing_ = false;
    // Inside an event the logic runs: signals of the controls it fills are its own.
    int depth_ = 0;
};

}  // namespace terva

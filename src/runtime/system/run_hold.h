#pragma once
// The one run at a time that lets the windows' events through. A click
// handled inside a run's event pump would otherwise start a second run over
// the first one's batch, writer and pages. A run holds this from its start
// to its end; a press of a run's button meanwhile starts nothing, and when
// the held run is that button's own the press asks it to stop at its next
// record, as its Cancel does.
//
// The hourglass a step of a run asks for stays from that first request to
// the run's end: each site's steps ask for it and give it back, and on the
// screen every change is a trip to the display and a drawing pass.
#include <functional>
#include <string>
#include <string_view>

namespace terva {

class RunHold {
public:
    // owner and command name the button: one window's Build Web is not
    // another's. stop asks the run to stop; it is called while the run
    // holds, from inside its event pump. A run that shows its own pointer
    // step by step (the graph window's play) keeps it without the hourglass.
    RunHold(const void* owner, std::string_view command, std::function<void()> stop, bool keepsHourglass = true);
    ~RunHold();
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

    // False when another run held it: this press started nothing.
    explicit operator bool() const { return held_; }
    // Lets go before the run's end, before it shows a window whose own
    // buttons start runs (the outbox after a web build).
    void Release();

    // A press of owner's command: true when a run may start now; false
    // while a run holds, after asking that run to stop when it is this
    // command's own.
    static bool MayStart(const void* owner, std::string_view command);
    static bool Busy();
    // True while owner's command holds: a step of a run that also starts
    // alone (a send inside "send everything") takes no hold of its own.
    static bool HeldBy(const void* owner, std::string_view command);
    // While a run holds: shows the hourglass, kept until the run lets go,
    // and answers true (the one asking has nothing to give back). False
    // outside a run and in a run that keeps no hourglass.
    static bool KeepHourglass();

private:
    bool held_ = false;
};

}  // namespace terva

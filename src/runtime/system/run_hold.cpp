#include "runtime/system/run_hold.h"

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"

namespace terva {
namespace {

struct HeldRun {
    bool held = false;
    const void* owner = nullptr;
    std::string command;
    std::function<void()> stop;
    bool keepsHourglass = true;
    // The pointer from before the run's first hourglass, put back at its end.
    bool hourglass = false;
    int pointerBefore = vbDefault;
};

HeldRun& Held() {
    static HeldRun run;
    return run;
}

}  // namespace

bool RunHold::MayStart(const void* owner, std::string_view command) {
    HeldRun& run = Held();
    if (!run.held) return true;
    if (run.owner == owner && run.command == command) {
        ProcedureTraceL(TraceGeneral, "RunHold", TraceLog, std::string(command) + " pressed again: the run stops");
        // Copied: the stop may end the run whose hold keeps it.
        const std::function<void()> stop = run.stop;
        if (stop) stop();
    } else {
        ProcedureTraceL(TraceGeneral, "RunHold", TraceLog,
                        std::string(command) + " pressed during " + run.command + ": nothing starts");
    }
    return false;
}

bool RunHold::Busy() { return Held().held; }

bool RunHold::HeldBy(const void* owner, std::string_view command) {
    const HeldRun& run = Held();
    return run.held && run.owner == owner && run.command == command;
}

bool RunHold::KeepHourglass() {
    HeldRun& run = Held();
    if (!run.held || !run.keepsHourglass) return false;
    IMessageUi& ui = Program().Ui();
    if (!run.hourglass) {
        run.pointerBefore = ui.MousePointer();
        run.hourglass = true;
    }
    // A box or an error report inside the run gave the pointer back.
    if (ui.MousePointer() != vbHourglass) ui.SetMousePointer(vbHourglass);
    return true;
}

RunHold::RunHold(const void* owner, std::string_view command, std::function<void()> stop, bool keepsHourglass) {
    if (!MayStart(owner, command)) return;
    HeldRun& run = Held();
    run.held = true;
    run.owner = owner;
    run.command = std::string(command);
    run.stop = std::move(stop);
    run.keepsHourglass = keepsHourglass;
    held_ = true;
}

RunHold::~RunHold() { Release(); }

void RunHold::Release() {
    if (!held_) return;
    held_ = false;
    HeldRun& run = Held();
    const bool hourglass = run.hourglass;
    const int before = run.pointerBefore;
    run = HeldRun{};
    if (!hourglass) return;
    try {
        Program().Ui().SetMousePointer(before);
    } catch (...) {
        // Reached from a destructor: the run's own end reports its faults.
        ProcedureTraceL(TraceGeneral, "RunHold", TraceError, "the pointer could not be put back");
    }
}

}  // namespace terva

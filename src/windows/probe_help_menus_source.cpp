// The Probe, Edit and Help menus' view of the program: the child-window
// registry and the message log.
#include <memory>
#include <string>

#include "base/kernel/errors.h"
#include "runtime/trace/trace_file.h"
#include "windows/child_windows.h"
#include "windows/probe_help_menus.h"

namespace terva {

namespace {

class ProgramTarget final : public IProbeHelpTarget {
public:
    explicit ProgramTarget(std::function<void()> setBackFromOtherForm)
        : setBackFromOtherForm_(std::move(setBackFromOtherForm)) {}
    void ShowInFront(std::string_view window) override { ChildWindows().Open(window); }
    void ShowModal(std::string_view window) override { ChildWindows().Open(window); }
    int ActiveWindowType() override { return ChildWindows().ActiveWindowType(); }
    bool ShowTraceIfMessages() override { return terva::ShowTraceIfMessages(); }
    void SetBackFromOtherForm() override {
        if (setBackFromOtherForm_) setBackFromOtherForm_();
    }
    void RefreshActive(const std::string& reason) override {
        IChildWindow* active = ChildWindows().active ? ChildWindows().active() : nullptr;
        if (active == nullptr) Raise(vberr::InvalidCall, "No active window");
        active->MyRefresh(reason);
    }

private:
    std::function<void()> setBackFromOtherForm_;
};

}  // namespace

std::unique_ptr<IProbeHelpTarget> MakeProgramProbeHelpTarget(std::function<void()> setBackFromOtherForm) {
    return std::make_unique<ProgramTarget>(std::move(setBackFromOtherForm));
}

}  // namespace terva

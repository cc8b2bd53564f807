// The Probe, Edit and Help menus' view of the program: the child-window
// registry and the message log.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "runtime/trace/trace_file.h"
#include "windows/child_windows.h"
#include "windows/probe_help_menus.h"

namespace terva {

namespace {

// Passes the menu commands on to the child-window registry. ShowInFront and ShowModal both come
// down to the registry's Open.
class ProgramTarget final : public IProbeHelpTarget {
public:
    explicit ProgramTarget(std::function<void()> setBackFromOtherForm)
        : setBackFromOtherForm_(std::move(setBackFromOtherForm)) {}
    void ShowInFront(std::string_view window) override { ChildWindows().Open(window); }
    void ShowModal(std::string_view window) override { ChildWindows().Open(window); }
    int ActiveWindowType() override { return ChildWindows().ActiveWindowType(); }
    bool ShowTraceIfMessages() override { return terva::ShowTraceIfMessages(); }
    void SetBackFromOtherForm() override {
        // The callback may be empty, in which case the mark is simply not set.
        if (setBackFromOtherForm_) setBackFromOtherForm_();
    }
    void RefreshOpenWindows(const std::string& reason) override {
        // The registry's active is itself a callable that may be unset. Then no window counts as
        // active and the loop below refreshes them all in list order.
        IChildWindow* active = ChildWindows().active ? ChildWindows().active() : nullptr;
        // A window refreshed may load or unload another: the list as it stood.
        const std::vector<IChildWindow*> open = ChildWindows().Loaded();
        std::exception_ptr failed;
        auto refresh = [&](IChildWindow* window) {
            // Asks for the list again before each refresh, because an earlier one may have
            // unloaded this window. Only the pointer is compared, so a window that is gone is
            // never touched.
            const std::vector<IChildWindow*>& now = ChildWindows().Loaded();
            if (std::find(now.begin(), now.end(), window) == now.end()) return;
            try {
                window->MyRefresh(reason);
            } catch (...) {
                // Keeps the first exception only. If the first and third of three windows fail,
                // the second is still refreshed and the first one's exception is thrown at the
                // end.
                if (!failed) failed = std::current_exception();
            }
        };
        for (IChildWindow* window : open)
            if (window != active) refresh(window);
        if (active != nullptr) refresh(active);
        if (failed) std::rethrow_exception(failed);
    }

private:
    std::function<void()> setBackFromOtherForm_;
};

}  // namespace

std::unique_ptr<IProbeHelpTarget> MakeProgramProbeHelpTarget(std::function<void()> setBackFromOtherForm) {
    return std::make_unique<ProgramTarget>(std::move(setBackFromOtherForm));
}

}  // namespace terva

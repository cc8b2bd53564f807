/*
 * Keeps one callback slot for each window name of kOrder, so that a window can be found by its
 * fixed place, and passes menu, summary and row redraws on to hooks that may be unset.
 */
#include "seasons/sites/site_windows.h"

namespace terva {

namespace {
int IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < SiteWindows::kOrder.size(); ++i) {
        if (SiteWindows::kOrder[i] == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

bool SiteWindows::Register(std::string_view name, Synchronise synchronise) {
    const int i = IndexOf(name);
    if (i < 0) return false;
    // A second registration under the same name replaces the first.
    windows_[static_cast<std::size_t>(i)] = std::move(synchronise);
    return true;
}

void SiteWindows::Unregister(std::string_view name) {
    const int i = IndexOf(name);
    if (i >= 0) windows_[static_cast<std::size_t>(i)] = nullptr;
}

// The hook is a local static handed out by reference: callers assign to it to set it, and it
// exists from the first call, whatever the start-up order of other statics.
std::function<void(long site)>& PrintCurrentRecordHook() {
    static std::function<void(long)> hook;
    return hook;
}

void PrintSiteRow(long site) {
    if (PrintCurrentRecordHook()) PrintCurrentRecordHook()(site);
}

void SiteWindows::ConfigureAllMenus() const {
    if (configureAllMenus) configureAllMenus();
}

void SiteWindows::SummaryRefreshIfVisible() const {
    if (summaryRefreshIfVisible) summaryRefreshIfVisible();
}

}  // namespace terva

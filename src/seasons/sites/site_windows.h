#pragma once
// The windows that follow the current season and site. Each registers its
// Synchronise under its caller name when it loads and leaves when it
// unloads; a window not registered is not loaded and is not asked.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace terva {

class SiteWindows {
public:
    using Synchronise = std::function<bool(const std::string& caller)>;

    // The caller names, in the order the windows are asked.
    // The import window, last, shows its tree of the season's sites and
    // the site's import settings.
    static constexpr std::array<std::string_view, 8> kOrder = {"SEASONS",  "SITES",   "READINGS", "GRAPHS",
                                                               "COMMENTS", "SUMMARY", "SCHEDULE", "IMPORT"};

    // False for a name that is none of kOrder (exact, case-sensitive).
    bool Register(std::string_view name, Synchronise synchronise);
    void Unregister(std::string_view name);
    // The window at a place of kOrder; empty when not loaded.
    const Synchronise& At(std::size_t index) const { return windows_.at(index); }

    // The main window's menus and the summary window's refresh.
    std::function<void()> configureAllMenus;
    std::function<void()> summaryRefreshIfVisible;
    void ConfigureAllMenus() const;
    void SummaryRefreshIfVisible() const;

private:
    std::array<Synchronise, kOrder.size()> windows_;
};

// The sites window's row of a site drawn again after the site's figures
// changed elsewhere (a post, an import, a comment saved), set by the windows
// layer; unset, no window lists the sites.
std::function<void(long site)>& PrintCurrentRecordHook();
// The same, doing nothing while the hook is unset.
void PrintSiteRow(long site);

}  // namespace terva

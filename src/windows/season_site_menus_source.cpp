// The menu commands' view of the program: the child-window registry and the
// season register.
#include <string>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "base/vb/variant.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_readings.h"
#include "seasons/sites/sites.h"
#include "windows/child_windows.h"
#include "windows/season_site_menus.h"

namespace terva {

namespace {

class ProgramTarget final : public ISeasonSiteTarget {
public:
    void ShowInFront(std::string_view window) override { ChildWindows().Open(window); }
    void ShowModal(std::string_view window, bool addMode) override {
        const std::string opener = addMode ? std::string(window) + ":AddMode" : std::string(window);
        // The user knows the window, not how it was to be opened.
        if (!ChildWindows().HasOpener(opener) && !ChildWindows().Find(opener))
            Raise(vberr::InvalidCall, "The window " + std::string(window) + " is not available");
        ChildWindows().Open(opener);
    }
    void Show(std::string_view window) override { ChildWindows().Open(window); }
    void RefreshSeasonList() override {
        ChildWindows().MyRefresh(window_names::kSeasons, "RefreshListBox");
        // A season made current by the editor (New) has its sites read before
        // the windows and the menus are told: they counted and showed the
        // season before's until a window read them.
        Seasons().RefreshSites();
        Seasons().Sites().SynchroniseAllForms("SeasonsMenu");
    }
    void DeleteSeason() override { Seasons().Delete(); }
    void SortSeasons() override { Seasons().Sort(); }
    void ToggleSeasonSelected() override {
        const Variant selected = Seasons().RSelected();
        const bool on = !selected.IsNull() && !selected.IsEmpty() && NumberOrZero(selected) != 0;
        Seasons().SetRSelected(Variant(!on));
    }
    void DeSelectAllSeasons() override { Seasons().DeSelectAll(); }
    void CheckAllSiteMDB(int level) override {
        // Each season file's name and the count at the end go to the seasons
        // window's strip: without it the check said nothing when all was well.
        ChildWindows().Open(window_names::kSeasons);
        const auto& progress = Seasons().WindowHooks().progress;
        Seasons().CheckAllSiteMDB(progress ? progress() : nullptr, level, 1);
    }
    void DeleteSite() override { Seasons().Sites().DeleteAndFollow("MDI"); }
    void LetWhereID(int kind, long id) override { Seasons().LetWhereID(static_cast<std::int16_t>(kind), id); }
    void UpdateCurrentSite() override {
        ISiteReadings& readings = Seasons().Sites().Readings();
        if (readings.RefreshReadings(0)) readings.Update(true);
    }
    ISitesWindowCommands* SitesWindow() override { return SitesWindowCommands(); }
};

}  // namespace

ISeasonSiteTarget& ProgramSeasonSiteTarget() {
    static ProgramTarget target;
    return target;
}

}  // namespace terva

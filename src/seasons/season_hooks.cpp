#include "seasons/season_hooks.h"

#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

void RegisterSeasonHooks(SystemOptionsHooks& hooks) {
    hooks.sortUsed = [] { return Seasons().SortUsed(); };
    hooks.criteria = [] { return Seasons().Criteria(); };
    // The posting windows' season box: every window goes to the season
    // chosen, as at a click in the seasons window, not the register alone.
    hooks.makeSeasonCurrent = [](long seasonID) {
        CSeasons& seasons = Seasons();
        if (!seasons.RefreshSeasons() || !seasons.FindRidAndSynchronise(seasonID, "POSTSEASON")) return false;
        return seasons.RID() == seasonID && seasons.RefreshSites();
    };
    hooks.seasonDatabaseFullPath = [] { return Seasons().RDatabaseNameFull(); };
    hooks.listSites = [](IListControl& combo) { LoadSiteNames(Seasons().Sites(), combo); };
    hooks.checkAllSiteMDB = [](IProgessHost* host, int check, int message) {
        Seasons().CheckAllSiteMDB(host, check, message);
    };
}

void RegisterSiteOptionHooks(GraphOptionsHooks& hooks) {
    hooks.siteOptions = [] { return Seasons().Sites().ROptions(); };
    hooks.saveSiteOptions = [](const std::string& options) { Seasons().Sites().SetROptions(options); };
    hooks.siteSelectedRows = [] { return SelectedRows(Seasons().Sites()); };
    // Counts 3 and 1 are the sites that keep their own time (12) and depth
    // (33) graph options.
    hooks.optionCountText = [](int option) {
        CSites& sites = Seasons().Sites();
        if (!sites.DoCountOptions()) return std::string();
        return sites.OptionCountText(option == 12 ? 3 : 1);
    };
}

}  // namespace terva

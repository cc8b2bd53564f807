// What the season register hands down at start-up: the current season and
// site for every lower layer, and the sites filter and options for the
// options, and its current site as the formula parser's site record, the
// units' irrigation figures and the layouts' cell colours.
#include "base/kernel/current_season.h"
#include "base/kernel/program_context.h"
#include "formulas/evaluate.h"
#include "layouts/screens.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/units/units.h"
#include "seasons/current_site_sources.h"
#include "seasons/season_hooks.h"
#include "seasons/seasons.h"

namespace terva {

void WireSeasonsLayer() {
    // Lower layers see the register once it exists: a report or trace line
    // never makes one (it would read the sites filter too early), nor while
    // the program's objects are being released.
    BindCurrentSeason([]() -> ICurrentSeason* { return ProgramStarted() ? Program().Existing<CSeasons>() : nullptr; });
    RegisterSeasonHooks(SystemOptions().hooks);
    RegisterSiteOptionHooks(GOptions().hooks);
    AddDefaultFormulaSources("site", [](FormulaSources& sources) { sources.site = &CurrentSiteRecord(); });
    SetSiteIrrigation(&CurrentSiteIrrigation());
    // A schedule value set by hand shows in the layouts' hand-set colour.
    Screens().hooks.currentSiteOption = [](int n) { return Seasons().Sites().SiteOption(n); };
}

}  // namespace terva

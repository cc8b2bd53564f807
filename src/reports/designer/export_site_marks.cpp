// The report designer's season list and site tree: the marks that the
// "&Selected" seasons and "&Select" sites choices run over are ticked here.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "reports/designer/export_logic.h"
#include "runtime/controls/controls.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"

namespace terva {

void ExportLogic::LoadSiteChoiceLists(ITextControl* currentSeason, IControl& seasons, ITreeControl& sites,
                                      IListControl& farms, IListControl& groups, IListControl& crops) {
    writer_.FormTrace("call LoadSeasonSitesFarmsGroupsCropsCombos()", TraceDetail1);
    const bool was = SettingUp();
    SetSettingUp(true);
    Seasons().LoadSeasonSitesFarmsGroupsCropsCombos(Definition().WhichSeason, currentSeason, seasons, sites, farms,
                                                    groups, crops);
    SetSettingUp(was);
}

void ExportLogic::SeasonTicked(long seasonID, bool ticked) {
    if (SettingUp()) return;
    Seasons().DoSeasonSelected(seasonID, ticked);
}

void ExportLogic::SeasonsClick() {
    if (SettingUp()) return;
    try {
        SeasonSiteDirty();
    } catch (...) {
        FormErrorReport("Lst_Seasons_Click");
    }
}

void ExportLogic::SiteNodeClick(ITreeControl& tree, int node) {
    if (SettingUp()) return;
    if (Definition().WhichSeason != 2) return;
    NodeClickAndSynchronise(Seasons().Sites(), tree, node, "REPORTDESIGNER");
}

void ExportLogic::SiteNodeCheck(ITreeControl& tree, int node) {
    if (SettingUp()) return;
    NodeCheck(Seasons().Sites(), tree, node);
}

void ExportLogic::DeselectAllSites(ITreeControl& tree) {
    SetSettingUp(true);
    DeSelectAllSitesConfirm(Seasons().Sites(), tree);
    SetSettingUp(false);
}

void ExportLogic::EditFarmsGroupsCrops(int whichSite, IListControl& farms, IListControl& groups, IListControl& crops) {
    SetSettingUp(true);
    Seasons().EditFarmsGroupsCrops(Definition().WhichSeason, whichSite, farms, groups, crops);
    // The tree heads the sites with their growers' names, which the editor may have changed.
    if (loadSiteChoiceLists) loadSiteChoiceLists();
    SetSettingUp(false);
}

}  // namespace terva

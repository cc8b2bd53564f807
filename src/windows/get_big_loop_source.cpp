// The chooser's view of the season register.
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"
#include "windows/get_big_loop.h"

namespace terva {

namespace {

class ProgramBigLoopSource final : public IBigLoopSource {
public:
    void LoadAll(int whichSeason, const GetBigLoopControls& c) override {
        Seasons().LoadSeasonSitesFarmsGroupsCropsCombos(whichSeason, &c.currentSeason, c.seasons, c.sites, c.farms,
                                                        c.groups, c.crops);
    }
    void LoadFarmsGroupsCrops(int whichSeason, const GetBigLoopControls& c) override {
        Seasons().LoadFarmsGroupsCropsCombos(whichSeason, c.farms, c.groups, c.crops);
    }
    void SeasonTicked(long seasonID, bool ticked) override { Seasons().DoSeasonSelected(seasonID, ticked); }
    void SiteNodeCheck(ITreeControl& tree, int node) override { NodeCheck(Seasons().Sites(), tree, node); }
    // Every open window follows the site chosen here: with the register
    // alone moved, the readings window showed one site while a copy to the
    // current site went to the one chosen.
    void SiteNodeClick(ITreeControl& tree, int node) override {
        const std::string key = tree.NodeKey(node);
        if (key.size() > 1)
            Seasons().Sites().FindRidAndSynchronise(static_cast<long>(Val(key.substr(1))), "GETBIGLOOP");
    }
    void DeselectAll(ITreeControl& tree) override { DeSelectAllSitesConfirm(Seasons().Sites(), tree); }
    bool BigLoopCreate(int whichSeason, int whichSite, long id) override {
        return Seasons().BigLoopCreate(static_cast<std::int16_t>(whichSeason), static_cast<std::int16_t>(whichSite), id,
                                       false);
    }
    bool ReadingsKept() override { return Seasons().BigLoopReadingsKept(); }
};

}  // namespace

IBigLoopSource& ProgramBigLoop() {
    static ProgramBigLoopSource source;
    return source;
}

}  // namespace terva

/*
 * Notes the register's season, site and readings state when made, and hands these values to
 * ReturnToSeasonSite when destroyed.
 */
#include "seasons/current_site_keeper.h"

#include "base/kernel/errors.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

CurrentSiteKeeper::CurrentSiteKeeper(CSeasons& seasons) : seasons_(seasons) {
    try {
        // A refresh that fails ends the notes here: values not yet read stay 0 or false and are
        // passed on like that.
        if (!seasons_.RefreshSeasons()) return;
        season_ = seasons_.RID();
        if (!seasons_.RefreshSites()) return;
        site_ = seasons_.Sites().CurrentRID();
        readings_ = seasons_.Sites().Readings().HoldsCurrentSite();
        justProbes_ = seasons_.Sites().Readings().JustProbes();
    } catch (...) {
        ErrorReport("CurrentSiteKeeper");
    }
}

CurrentSiteKeeper::~CurrentSiteKeeper() {
    try {
        seasons_.ReturnToSeasonSite(season_, site_, readings_, justProbes_);
    } catch (...) {
        ErrorReport("CurrentSiteKeeper:Return");
    }
}

}  // namespace terva

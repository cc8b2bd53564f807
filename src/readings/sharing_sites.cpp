/*
 * Makes each site that shares the current site's readings table current in turn, then reads,
 * updates and saves it through the site set's own store. A site that fails a step is traced and
 * left out of the answer.
 */
#include "readings/sharing_sites.h"

#include <string>

#include "base/kernel/trace.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "seasons/current_site_keeper.h"
#include "seasons/seasons.h"

namespace terva {

std::vector<long> UpdateSitesSharingReadings() {
    std::vector<long> updated;
    CSeasons& seasons = Seasons();
    const std::vector<long> others = seasons.Sites().SitesSharingReadings();
    if (others.empty()) return updated;
    const long season = seasons.RID();
    CurrentSiteKeeper keeper(seasons);
    for (const long site : others) {
        CVCRData* store = nullptr;
        if (seasons.FindYS(season, site, 0) && seasons.RefreshReadings())
            store = StoreOfSiteReadings(seasons.Sites().Readings());
        // The tests stop at the first failure, so a failed update is not saved.
        if (store == nullptr || !store->Update(true) || !store->SaveReadings()) {
            TraceLine("UpdateSitesSharingReadings():not updated:Site=" + std::to_string(site));
            continue;
        }
        updated.push_back(site);
    }
    return updated;
}

}  // namespace terva

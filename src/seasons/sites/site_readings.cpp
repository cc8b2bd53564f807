/*
 * Builds a site set's readings store with the registered maker, and falls back to NoSiteReadings
 * when none is registered or it returns null.
 */
#include "seasons/sites/site_readings.h"

namespace terva {

std::function<std::unique_ptr<ISiteReadings>(CSites& parent)>& SiteReadingsMaker() {
    static std::function<std::unique_ptr<ISiteReadings>(CSites & parent)> maker;
    return maker;
}

std::unique_ptr<ISiteReadings> MakeSiteReadings(CSites& parent) {
    if (SiteReadingsMaker()) {
        if (auto store = SiteReadingsMaker()(parent)) return store;
    }
    return std::make_unique<NoSiteReadings>();
}

}  // namespace terva

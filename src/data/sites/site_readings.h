#pragma once
// What a site set needs of the readings store of its current site. The
// readings store implements it and registers its maker at start-up.
#include <functional>
#include <memory>

namespace terva {

class CSites;

class ISiteReadings {
public:
    virtual ~ISiteReadings() = default;
    // Saves pending changes and reloads the current site's readings when
    // they are stale; true when the store is ready.
    virtual bool RefreshReadings(int special) = 0;
    // Saves changed readings of the current site; true also when nothing
    // needed saving.
    virtual bool SaveReadings() = 0;
};

// Holds nothing; used until the readings store registers itself.
class NoSiteReadings : public ISiteReadings {
public:
    bool RefreshReadings(int) override { return true; }
    bool SaveReadings() override { return true; }
};

// Makes the readings store each site set owns; set by the readings store.
std::function<std::unique_ptr<ISiteReadings>(CSites& parent)>& SiteReadingsMaker();
// Default: a store that holds nothing and always succeeds.
std::unique_ptr<ISiteReadings> MakeSiteReadings(CSites& parent);

}  // namespace terva

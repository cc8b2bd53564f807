#pragma once
// What a site set needs of the readings store of its current site. The
// readings store implements it and registers its maker at start-up.
#include <functional>
#include <memory>
#include <string_view>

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
    // Whether the store holds the current site's readings.
    virtual bool Loaded() const { return false; }
    // Recalculates the derived rows, for the whole season or from the first
    // changed column; true on success.
    virtual bool Update(bool wholeSeason) { return true; }
    // The caption of the store's lines when drawn as an associated site.
    virtual void SetSeasonSite(std::string_view caption) {}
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

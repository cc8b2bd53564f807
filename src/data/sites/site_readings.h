#pragma once
// What a site set needs of the readings store of its current site. The
// readings store implements it and registers its maker in DataHooks.
namespace terva {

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

}  // namespace terva

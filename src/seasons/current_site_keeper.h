#pragma once
// A run that walks the sites again after its batch ended, or moves of its
// own, notes the current season, site and readings before it and returns to
// them however it ends: the windows open on that site go on showing it.
namespace terva {

class CSeasons;

class CurrentSiteKeeper {
public:
    explicit CurrentSiteKeeper(CSeasons& seasons);
    ~CurrentSiteKeeper();
    CurrentSiteKeeper(const CurrentSiteKeeper&) = delete;
    CurrentSiteKeeper& operator=(const CurrentSiteKeeper&) = delete;

private:
    CSeasons& seasons_;
    long season_ = 0;
    long site_ = 0;
    bool readings_ = false;
    bool justProbes_ = false;
};

}  // namespace terva

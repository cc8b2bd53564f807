#pragma once
// What the Enter Irrigations window asks of the season register and the
// sites: filling its lists, walking a set of sites and posting a gain to the
// current site. The program's one works on Seasons(); tests give their own.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terva {

class CProgress;
class IGridValueLists;
class IListControl;

// Made on the season and site current then; gone, it makes them current
// again, with their readings loaded when they were.
class SiteReturn {
public:
    virtual ~SiteReturn() = default;
};

class IPostGainsSeasons {
public:
    virtual ~IPostGainsSeasons() = default;

    // --- Lists ----------------------------------------------------------------
    virtual bool RefreshSites() = 0;
    virtual long PostSeason() = 0;
    // Asks whether to post to the season chosen in the combo (Yes stores it
    // and refills the sites combo; No puts the combo back).
    virtual void ChangePostYear(IListControl& seasonCombo, long& postSeason, IListControl& sites) = 0;
    virtual void LoadSeasonNames(IListControl& list, bool selectCurrent) = 0;
    virtual bool FindSeason(long seasonID) = 0;
    virtual long CurrentSeason() = 0;
    virtual void LoadSiteNames(IListControl& list) = 0;
    virtual void LoadFarmsGroupsCrops(IListControl& farms, IListControl& groups, IListControl& crops) = 0;
    virtual void LoadGridCombo(IGridValueLists& grid, int column) = 0;
    // The groups of the groups database, item data the group ID.
    virtual void LoadGroupNames(IListControl& list) = 0;
    virtual bool FindSite(long siteID) = 0;
    virtual void SetSiteSelected(long siteID, bool selected) = 0;
    // The site numbers of a group's items in a season, in site order; false
    // when the groups database cannot be read.
    virtual bool GroupSites(long groupID, long seasonID, std::vector<std::pair<long, long>>& items) = 0;

    // --- A set of sites of the current season --------------------------------
    virtual void BigLoopProgress(CProgress* progress) = 0;
    virtual bool BigLoopCreate(int whichSites, long id) = 0;
    // Lists the sites the choice holds without building the set: another
    // window's run may be walking it.
    virtual void LoadChoiceSites(int whichSites, long id, IListControl& list) = 0;
    virtual bool BigLoopMoveFirst() = 0;
    virtual bool BigLoopMoveNext() = 0;
    virtual void BigLoopEnd() = 0;
    // Positions on a season's site; with message, says so when there is none.
    virtual bool FindYS(long seasonID, long siteID, bool message) = 0;

    // --- The current site --------------------------------------------------------
    virtual std::unique_ptr<SiteReturn> KeepCurrentSite() = 0;
    virtual long CurrentSite() = 0;
    virtual std::string RName() = 0;
    virtual std::string RFullName() = 0;
    // The file that holds the current site's readings.
    virtual std::string ReadingsFile() = 0;
    // The estimated DWU the current site offers at the date; none when
    // nothing about the site gives one (the box then keeps its value).
    virtual std::optional<double> OfferedDwu(double date) = 0;
    // The day a new gain starts at: today, or the day of the current site's
    // latest reading when today lies outside the site's season (a season of
    // another year looked at).
    virtual double GainStartDay(double today) = 0;
    // Writes the gain (kind 0 rain, 1 irrigation, 2 flood; units 0 depth, 1
    // volume, 2 time, 3 volume per emitter), shows its own messages, updates
    // and saves the readings. A gain that cannot be saved is taken back
    // whole, in the file and in memory, and answers false.
    virtual bool PostGain(double date, double amount, double dwu, int kind, int units, bool autoEffective,
                          bool estimate) = 0;
};

std::unique_ptr<IPostGainsSeasons> ProgramPostGainsSeasons();

}  // namespace terva

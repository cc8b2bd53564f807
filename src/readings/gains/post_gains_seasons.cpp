/*
 * Answers what the posting window asks about seasons, sites and gains by working on the register
 * that Seasons() gives. Most calls go straight through, while GroupSites reads the groups database
 * itself and PostGain adds the saving, undoing and redrawing around a post. A set of sites is
 * built with BigLoopCreate, walked with BigLoopMoveFirst and BigLoopMoveNext and given up with
 * BigLoopEnd. PostGain, OfferedDwu and the name calls work on whichever site is current, so a
 * caller positions the register first. A move made through this class stays made unless a
 * SiteReturn taken beforehand undoes it.
 */
#include "readings/gains/post_gains_seasons.h"

#include <cmath>

#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "readings/sharing_sites.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/unbound_grid.h"
#include "seasons/current_site_keeper.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/offered_dwu.h"
#include "seasons/sites/site_windows.h"
#include "seasons/sites/start_day.h"

namespace terva {

namespace {

// The place is noted when the keeper is constructed and given back when it is destroyed, so the
// caller must hold the pointer for the whole detour: a result that is not kept would end the
// detour before it began.
class ProgramSiteReturn final : public SiteReturn {
public:
    ProgramSiteReturn() : keeper_(Seasons()) {}

private:
    CurrentSiteKeeper keeper_;
};

// Holds no data of its own, so two instances work on the same current season and site and a move
// through one is seen through the other.
class ProgramSeasons final : public IPostGainsSeasons {
public:
    bool RefreshSites() override { return Seasons().RefreshSites(); }
    long PostSeason() override { return SystemOptions().PostSeason(); }
    void ChangePostYear(IListControl& seasonCombo, long& postSeason, IListControl& sites) override {
        SystemOptions().ChangePostYear(seasonCombo, postSeason, sites);
    }
    void LoadSeasonNames(IListControl& list, bool selectCurrent) override {
        Seasons().LoadSeasonNames(list, selectCurrent);
    }
    bool FindSeason(long seasonID) override { return Seasons().FindRID(seasonID); }
    long CurrentSeason() override { return Seasons().RID(); }
    // The namespace is spelled out because this member hides the free function of the same name;
    // without it the call would look for a member taking two arguments.
    void LoadSiteNames(IListControl& list) override { terva::LoadSiteNames(Seasons().Sites(), list); }
    void LoadFarmsGroupsCrops(IListControl& farms, IListControl& groups, IListControl& crops) override {
        Seasons().LoadFarmsGroupsCropsCombos(2, farms, groups, crops);
    }
    void LoadGridCombo(IGridValueLists& grid, int column) override { Seasons().LoadGridCombo(grid, column); }
    void LoadGroupNames(IListControl& list) override { terva::LoadGroupNames(list, 0); }
    bool FindSite(long siteID) override { return Seasons().Sites().FindRID(siteID, false); }
    void SetSiteSelected(long siteID, bool selected) override { DoSiteSelected(Seasons().Sites(), siteID, selected); }
    bool GroupSites(long groupID, long seasonID, std::vector<std::pair<long, long>>& items) override {
        // Emptied before the query, so a false answer leaves no items from an earlier call.
        items.clear();
        long count = 0;
        RecordsetPtr rs;
        // Whole numbers only reach the query.
        const std::string sql = "SELECT GSITEID, GSEASONID FROM GROUPITEMS WHERE GID=" + std::to_string(groupID) +
                                " AND GSEASONID=" + std::to_string(seasonID) + " ORDER BY GSITEID";
        if (!OpenRecordset(GroupsDatabaseName(), sql, db::dbOpenSnapshot, count, rs)) return false;
        for (long i = 0; i < count; ++i) {
            // Positions in a recordset count from 0, so the rows of a group with three items are
            // read at 0, 1 and 2.
            rs->SetAbsolutePosition(i);
            items.emplace_back(static_cast<long>(NumberOrZero(rs->Value(0))),
                               static_cast<long>(NumberOrZero(rs->Value(1))));
        }
        return true;
    }

    void BigLoopProgress(CProgress* progress) override { Seasons().BigLoopProgress(progress); }
    bool BigLoopCreate(int whichSites, long id) override {
        return Seasons().BigLoopCreate(2, static_cast<std::int16_t>(whichSites), id, false);
    }
    void LoadChoiceSites(int whichSites, long id, IListControl& list) override {
        CSeasons& seasons = Seasons();
        // The same leading 2 and the same narrowing of whichSites as in BigLoopCreate, so the list
        // is asked for with the arguments a run would use.
        seasons.LoadBatchItems(list, seasons.BatchItemsOf(2, static_cast<std::int16_t>(whichSites), id));
    }
    bool BigLoopMoveFirst() override { return Seasons().BigLoopMoveFirst(); }
    bool BigLoopMoveNext() override { return Seasons().BigLoopMoveNext(); }
    void BigLoopEnd() override { Seasons().BigLoopEnd(); }
    bool FindYS(long seasonID, long siteID, bool message) override {
        return Seasons().FindYS(seasonID, siteID, message ? 1 : 0);
    }

    std::unique_ptr<SiteReturn> KeepCurrentSite() override { return std::make_unique<ProgramSiteReturn>(); }
    long CurrentSite() override { return Seasons().Sites().CurrentRID(); }
    std::string RName() override { return Seasons().Sites().RName(); }
    std::string RFullName() override { return TextOrEmpty(Seasons().Sites().RFullName()); }
    std::string ReadingsFile() override { return Seasons().RDatabaseNameFull(); }
    std::optional<double> OfferedDwu(double date) override {
        CSites& sites = Seasons().Sites();
        // With no current record there is no site to ask, and the caller gets no value instead of
        // a zero.
        if (!sites.IsCurrentRecord()) return std::nullopt;
        return SiteOfferedDwu(sites, date);
    }
    double GainStartDay(double today) override { return SiteStartDay(Seasons().Sites(), today); }
    bool PostGain(double date, double amount, double dwu, int kind, int units, bool autoEffective,
                  bool estimate) override {
        CSites& sites = Seasons().Sites();
        // The gain, its update and save and the site's figures commit as one;
        // a save that fails takes them all back.
        const bool posted = sites.AllOrNothing("PostGain", [&] {
            return sites.PostGain(Variant(date), Variant(amount), Variant(dwu), kind, units, autoEffective ? 1 : 0,
                                  estimate, true, true);
        });
        // A failed save keeps the gain pending in memory, where the next
        // refresh would save it after all: the site reads the file again.
        // The post's own refresh saved whatever was pending before it.
        if (!posted) {
            if (CVCRData* store = StoreOfSiteReadings(sites.Readings())) {
                // The pending gain is turned down with vbNo before the loaded mark is cleared;
                // clearing the mark first would leave the gain waiting while the readings are
                // fetched again.
                store->SaveReadingsAs(vbNo);
                store->SetLoaded(false);
            }
        }
        // A copied site reading the same table follows the gain too, and the
        // sites window shows each site's new figures at once, whichever
        // window opened this one.
        if (posted) {
            // Taken before the sharing sites are updated, so the first row printed is that of the
            // site posted to, whatever the update does with the register.
            const long site = sites.CurrentRID();
            const std::vector<long> sharing = UpdateSitesSharingReadings();
            PrintSiteRow(site);
            for (const long other : sharing) PrintSiteRow(other);
        }
        return posted;
    }
};

}  // namespace

// Each call makes a new object that the caller owns; the register behind it is shared.
std::unique_ptr<IPostGainsSeasons> ProgramPostGainsSeasons() { return std::make_unique<ProgramSeasons>(); }

}  // namespace terva

#pragma once
// The keydata records behind the grid: one per site of a season, the rows
// the "Which sites" filter shows, the copy command, the sort, and the
// posting run that makes each record with data a reading column (TYPE 12).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"
#include "intake/keydata/keydata_config.h"
#include "readings/vcr_data.h"

namespace terva {

struct KeydataRecord {
    bool Active = false;
    std::int32_t SeasonID = 0;
    std::int32_t SiteID = 0;
    std::int32_t FarmID = 0;
    std::int32_t CropID = 0;
    std::string SiteName;
    std::int32_t FarmNumber = 0;
    std::string FarmName;
    double PostDate = 0;
    std::array<Variant, kMaxKeydataItems> Values{};
};

// The season register as keydata sees it.
class IKeydataSeason {
public:
    virtual ~IKeydataSeason() = default;
    virtual bool MoveFirstSite() = 0;
    virtual bool MoveNextSite() = 0;
    virtual std::int32_t CurrentSiteRID() = 0;
    virtual void FindSite(std::int32_t site) = 0;
    // The site fields of the current season's current site.
    virtual void FillSiteFields(KeydataRecord& record) = 0;
    // Makes the season's site current; a message when asked and missing.
    virtual bool FindYS(std::int32_t season, std::int32_t site, bool message) = 0;
    // The members of a group, from every season.
    virtual void BuildGroupList(std::int32_t group) = 0;
    virtual bool InGroup(std::int32_t season, std::int32_t site) = 0;
    virtual void SaveCurrentSeasonSite() = 0;
    virtual void RestoreCurrentSeasonSite() = 0;
    virtual bool RefreshReadings() = 0;
    virtual double SiteDwu(double date) = 0;
    virtual bool AppendRecord(std::int32_t season, std::int32_t site, const ReadingRecord& record,
                              bool postSameDay) = 0;
    virtual bool UpdateAndSave() = 0;
    // The current season's other sites that read the current site's
    // readings table (a copied site).
    virtual std::vector<std::int32_t> SitesSharingReadings() { return {}; }
    // The windows that list the site show its figures as they stand now.
    virtual void ShowSiteFigures(std::int32_t /*site*/) {}
};

// The register Seasons() and the current site's readings store.
std::unique_ptr<IKeydataSeason> MakeSeasonKeydataSource();

enum KeydataFilter : int { FilterAll = 0, FilterSelected, FilterCurrent, FilterGroup, FilterFarm, FilterCrop };

class KeydataSet {
public:
    void Clear();
    void AddRecord();
    // A record for every site of the current season that has none; "No
    // Sites" when it has none at all.
    void GenerateRecords(IKeydataSeason& season);
    // Clears, generates and dates every record today.
    void GenerateEmptyRecordsForAllSites(IKeydataSeason& season, double today);
    // The number (from 1) of the first record of the site; 0 when none.
    int SiteIndex(std::int32_t site) const;
    void ApplyFilter(int kind, std::int32_t id, IKeydataSeason& season);

    int RecordCount() const { return static_cast<int>(records_.size()); }
    int ActiveRecordCount() const { return activeCount_; }
    // The record of grid row r (from 0) and record n (from 1).
    KeydataRecord& RowRecord(int row);
    KeydataRecord& Record(int n) { return records_.at(static_cast<std::size_t>(n - 1)); }
    std::string CountText() const { return std::to_string(activeCount_) + "/" + std::to_string(RecordCount()); }

    // The grid's cells. Columns 0 to 3 are shown only: storing into them
    // raises, so the grid refuses the row's write.
    Variant GetUserData(int row, int column, std::string_view dateFormat);
    void StoreUserData(int row, int column, const Variant& value, IKeydataSeason& season);
    bool Dirty() const { return dirty_; }

    // The copy buttons: index 0 the first row's date, 1 today, 2 to 8 item
    // index - 1. Asks first; true when the shown records were changed.
    bool Copy(int index, std::string_view dateFormat, std::string_view columnCaption, double today);

    // Sorts by one key (0 farm number, 1 farm name, 2 site, 3 site name,
    // 4 date), keeping the order of equal records.
    void SortData(int key);
    // Site option then grower option; answers the status text.
    std::string SortGrid(int farmOption, int siteOption);

private:
    std::vector<KeydataRecord> records_;
    std::vector<int> rowMap_;
    int activeCount_ = 0;
    bool dirty_ = false;
};

// How the posting run reaches its window.
struct KeydataPostHooks {
    // The site being posted and the position, of the count.
    std::function<void(std::string_view site, int position, int count)> progress;
    // Lets the window's events run; answers whether a cancel is pending.
    std::function<bool()> pumpAndCancelled;
};

// Posts every shown record with data; answers the number of records saved.
// Values left empty in the grid are not written, so a same-day column keeps
// what it held in them.
int PostKeydata(KeydataSet& set, const KeydataConfiguration& configuration, IKeydataSeason& season, bool postSameDay,
                const KeydataPostHooks& hooks);

}  // namespace terva

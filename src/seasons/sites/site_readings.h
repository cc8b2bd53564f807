#pragma once
// What a site set needs of the readings store of its current site. The
// readings store implements it and registers its maker at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/vb/variant.h"
#include "seasons/sites/field_pairs.h"

namespace terva {

class CSites;

// What a site needs of its irrigation predictions; the prediction engine
// implements it and the readings store hands it out.
class ISitePredictor {
public:
    virtual ~ISitePredictor() = default;
    virtual bool DoPredictions() = 0;
    // The root-zone amount the predictions give for a date.
    virtual double PredictedRZ1(double date) = 0;
    // Of a gain of the schedule prediction (1 its first irrigation).
    virtual int GainStatus(int gain) = 0;
    virtual std::string GainStatusInformation(int gain) = 0;
    virtual std::string GainInformation(int gain) = 0;
    virtual std::string ScheduleDWUInformation(int option) = 0;
};

class ISiteReadings {
public:
    virtual ~ISiteReadings() = default;
    // Saves pending changes and reloads the current site's readings when
    // they are stale; true when the store is ready.
    virtual bool RefreshReadings(int special) = 0;
    // Saves changed readings of the current site; true also when nothing
    // needed saving.
    virtual bool SaveReadings() = 0;
    // As SaveReadings, but a Cancel to its question keeps the changes
    // pending and answers false, so that the move that asked stays put.
    virtual bool SaveReadingsUnlessCancelled() { return SaveReadings(); }
    // Counts the saves that wrote changes to the readings table.
    virtual std::uint64_t TableWrites() const { return 0; }
    // Changes the user kept unsaved at a Cancel, nothing changed since.
    virtual bool ChangesKept() const { return false; }
    // Counts the changes made since among those kept, not to be asked about
    // again until the next change.
    virtual void KeepChanges() {}

    // Reading records are columns 1 to RecordCount in date order.
    virtual long RecordCount() { return 0; }
    virtual long CurrentColumn() { return 0; }
    // Appends a record of the first count pairs; it becomes the current
    // column. True when appended.
    virtual bool AppendRecord(const FieldPairs& /*pairs*/, int /*count*/) { return false; }
    // The first record on the same calendar day as the date.
    virtual bool HaveThisDay(double /*date*/, long& /*column*/) { return false; }
    // A gain record of the type at the date holding that delivered amount.
    virtual bool HaveThisGain(double /*date*/, int /*type*/, double /*delivered*/) { return false; }
    // Keydata rows of delivered and effective irrigation and rain (0 none).
    virtual int DIRow() { return 0; }
    virtual int EIRow() { return 0; }
    virtual int DRRow() { return 0; }
    virtual int ERRow() { return 0; }
    // Nothing for a row of 0 or less.
    virtual void SaveGainInKeyRow(int /*row*/, long /*column*/, double /*amount*/) {}
    // Keydata row "K" + keyRow of the latest reading; nothing for keyRow <= 0.
    virtual void SetKeyDataValue(int /*keyRow*/, double /*value*/) {}
    virtual int EDwuRow() { return 0; }
    virtual int RZ1Row() { return 0; }
    virtual void SetValue(int /*row*/, long /*column*/, double /*value*/) {}
    // True when the cell holds a number.
    virtual bool GetValueRC(int /*row*/, long /*column*/, double& /*value*/) { return false; }
    // Recalculates the derived rows, for the whole season or from the first
    // changed column.
    virtual bool Update(bool /*wholeSeason*/) { return true; }
    // The readings table's ID of a column's record.
    virtual long ReadingID(long /*column*/) { return 0; }
    // One field of the record with the ID, read from and written to the
    // readings table. The value is stored as a value, never as SQL text.
    virtual Variant GetField(long /*readingID*/, std::string_view /*field*/) { return Variant::Null(); }
    virtual bool SaveField(long /*readingID*/, std::string_view /*field*/, const Variant& /*value*/) { return false; }
    // The value on a date of extra row 0 ("Upper") or 1 ("Lower").
    virtual double ExtraYValueByDate(int /*extra*/, double /*date*/) { return 0; }
    // The site's predictions; null when there are none.
    virtual ISitePredictor* Predictor() { return nullptr; }

    // Whether the store holds the current site's readings.
    virtual bool Loaded() const { return false; }
    // Whether the store holds the current site's readings as they stand,
    // changes not yet saved included: they can be added to without a save
    // or a load.
    virtual bool HoldsCurrentSite() const { return false; }
    // Whether moves over the columns visit probe readings only: runs over
    // the sites switch it and put it back for the windows' walks.
    virtual bool JustProbes() const { return false; }
    virtual void SetJustProbes(bool /*on*/) {}
    // The caption of the store's lines when drawn as an associated site.
    virtual void SetSeasonSite(std::string_view caption) {}
    // The next refresh reads the site's readings from the file again, after
    // saving any changes still pending, as a refresh does.
    virtual void Forget() {}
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

/*
 * Adapts a CVCRData store to the ISiteReadings interface, so a site set can load, edit, update and
 * save its readings without knowing the store's class. RegisterSiteReadingsStore sets the maker;
 * each adapter it makes builds a site source over the given CSites and hands it to its store as
 * parent. Many calls pass straight through, while others convert field pairs, guard row numbers or
 * search the columns. StoreOfSiteReadings leads back from the interface to the store behind it.
 */
#include "readings/site_readings_store.h"

#include <cmath>

#include "readings/extra/readings_extra.h"
#include "readings/vcr_data.h"
#include "seasons/season_register_source.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

class SiteReadingsStore : public ISiteReadings {
public:
    explicit SiteReadingsStore(CSites& parent) : source_(MakeSitesSource(parent)) {
        store_.SetParentSites(source_.get());
    }
    // The store saves through its parent, so it goes first.
    ~SiteReadingsStore() override { store_.SetParentSites(nullptr); }

    CVCRData& Store() { return store_; }

    bool RefreshReadings(int special) override { return store_.RefreshReadings(special); }
    bool SaveReadings() override { return store_.SaveReadings(); }
    bool SaveReadingsUnlessCancelled() override { return store_.SaveReadingsUnlessCancelled(); }
    std::uint64_t TableWrites() const override { return store_.TableWrites(); }
    bool ChangesKept() const override { return store_.ChangesKept(); }
    void KeepChanges() override { store_.KeepChanges(); }
    long RecordCount() override { return store_.RecordCount(); }
    long CurrentColumn() override { return store_.CurrentColumn(); }
    bool AppendRecord(const FieldPairs& pairs, int count) override {
        ReadingRecord record;
        // The smaller of the count and the list's size rules: a count of 5 with 3 pairs reads 3,
        // and a negative count reads none.
        const int n = std::min<int>(count, static_cast<int>(pairs.size()));
        for (int i = 0; i < n; ++i) {
            const FieldPair& pair = pairs[static_cast<std::size_t>(i)];
            if (SkippedFieldName(pair.name)) continue;
            record.push_back({pair.name.ToText(), pair.value});
        }
        return store_.AppendRecord(record);
    }
    bool HaveThisDay(double date, long& column) override { return store_.HaveThisDay(date, column); }
    // Searches the columns from 1 up. A gain is already there when the type is the same, the
    // dates, counted in days, lie less than a second apart, and the delivered amounts agree within
    // 1e-6 in size. Signs are ignored, so 12.5 matches -12.5.
    bool HaveThisGain(double date, int type, double delivered) override {
        constexpr double kSecond = 1.0 / 86400;
        for (long c = 1; c <= store_.RecordCount(); ++c) {
            if (store_.ColType(c) != type || std::fabs(store_.ColumnDate(c) - date) >= kSecond) continue;
            if (std::fabs(std::fabs(store_.ValueD(store_.DeliveredRow(), c)) - std::fabs(delivered)) < 1e-6)
                return true;
        }
        return false;
    }
    int DIRow() override { return store_.DIRow(); }
    int EIRow() override { return store_.EIRow(); }
    int DRRow() override { return store_.DRRow(); }
    int ERRow() override { return store_.ERRow(); }
    // A row of 0 or less is passed over without a message, here and in SetKeyDataValue.
    void SaveGainInKeyRow(int row, long column, double amount) override {
        if (row > 0) store_.SaveGainInKeyRow(row, column, amount);
    }
    void SetKeyDataValue(int keyRow, double value) override {
        if (keyRow > 0) store_.SetKeyDataValue(keyRow, value);
    }
    int EDwuRow() override { return store_.EDwuRow(); }
    int RZ1Row() override { return store_.RZ1Row(); }
    void SetValue(int row, long column, double value) override { store_.SetValue(row, column, Variant(value)); }
    bool GetValueRC(int row, long column, double& value) override { return store_.GetValueRC(row, column, value); }
    bool Update(bool wholeSeason) override { return store_.Update(wholeSeason); }
    long ReadingID(long column) override { return store_.ID(column); }
    Variant GetField(long readingID, std::string_view field) override { return store_.GetField(readingID, field); }
    bool SaveField(long readingID, std::string_view field, const Variant& value) override {
        // The store gets a local copy of the number, which is tested after the call: a reported
        // success still answers false when the number is not above zero.
        long id = readingID;
        return store_.SaveField(id, field, value) && id > 0;
    }
    double ExtraYValueByDate(int extra, double date) override {
        // When the extra rows are absent or of another class the answer is 0, which a caller
        // cannot tell from a real value of 0.
        auto* rows = dynamic_cast<CReadingsExtra*>(store_.Extra());
        return rows ? rows->YValueByDate(extra, date) : 0.0;
    }
    // Only a store holding the site's readings has predictions of the site;
    // until then the site asks the program's other stores.
    ISitePredictor* Predictor() override {
        return store_.Loaded() ? dynamic_cast<ISitePredictor*>(store_.Predict()) : nullptr;
    }
    bool Loaded() const override { return store_.Loaded(); }
    bool HoldsCurrentSite() const override { return store_.HoldsParentSite(); }
    bool JustProbes() const override { return store_.JustProbes(); }
    void SetJustProbes(bool on) override { store_.SetJustProbes(on); }
    void SetSeasonSite(std::string_view caption) override { store_.SetSeasonSite(caption); }
    void Forget() override { store_.SetLoaded(false); }

private:
    // Declared before the store, so it is built first and destroyed last; the store is given only
    // a bare pointer to it.
    std::unique_ptr<ISiteSource> source_;
    CVCRData store_;
};

}  // namespace

void RegisterSiteReadingsStore() {
    SiteReadingsMaker() = [](CSites& parent) -> std::unique_ptr<ISiteReadings> {
        return std::make_unique<SiteReadingsStore>(parent);
    };
}

// The adapter still owns the store, so the pointer is good only while the readings object lives.
CVCRData* StoreOfSiteReadings(ISiteReadings& readings) {
    auto* store = dynamic_cast<SiteReadingsStore*>(&readings);
    return store ? &store->Store() : nullptr;
}

}  // namespace terva

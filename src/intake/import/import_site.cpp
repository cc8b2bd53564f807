// The site of an import over a readings store and the season register.
#include "intake/import/import_site.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "readings/gains/auto_post.h"
#include "readings/sharing_sites.h"
#include "readings/site_readings_store.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/site_windows.h"

namespace terva {
namespace {

class StoreImportSite : public IImportSite {
public:
    explicit StoreImportSite(CVCRData& store) : store_(store), gains_(store) {}

    long SeasonRID() override { return Parent() ? Parent()->Season() : 0; }
    long SiteRID() override { return Parent() ? Parent()->CurrentRID() : 0; }
    std::string FieldText(std::string_view field) override {
        return Parent() ? Parent()->GetFieldS(field) : std::string();
    }
    double FieldNumber(std::string_view field) override { return NumberOrZero(FieldText(field)); }
    int SiteOption(int option) override { return Parent() ? Parent()->SiteOption(option) : 0; }
    double SchedulingDwu(double date) override { return NumberOrZero(Seasons().Sites().RDWU(date)); }
    int ReadingsRow(std::string_view name) override { return store_.RowNumber(name); }
    bool AppendRecord(const ReadingRecord& record, bool sameDay) override {
        const long season = SeasonRID();
        const long site = SiteRID();
        if (!sameDay) {
            if (!Holding(season, site) && !store_.FindYSAndLoadReadings(season, site)) return false;
            // A record at the time and type of a column the site holds is
            // that reading again (the same file imported twice): it goes into
            // that column instead of making a second one.
            const long column = SameReading(record);
            known_ = column > 0;
            if (known_) return Merge(column, record);
        }
        known_ = false;
        return store_.FindYSAndAppendRecord(season, site, record, sameDay);
    }
    bool LastRecordWasNew() const override { return !known_; }
    bool UpdateReadings() override { return store_.Update(false); }
    bool SaveReadings() override {
        if (!store_.SaveReadings()) return false;
        // A copied site reading the same table follows the import too.
        if (Parent() && Parent()->Identity() == &Seasons().Sites() && store_.SiteID() == SiteRID()) {
            for (const long site : UpdateSitesSharingReadings()) PrintSiteRow(site);
        }
        return true;
    }
    bool InitialiseGainPosting(int whichDwu, int gainType, int postEstimate, std::string_view threshold) override {
        return gains_.AutomaticPostGainInitialise(static_cast<std::int16_t>(whichDwu),
                                                  static_cast<std::int16_t>(gainType),
                                                  static_cast<std::int16_t>(postEstimate), threshold);
    }
    bool PostGain(double threshold) override { return gains_.DoAutomaticPostGain(threshold); }

private:
    ISiteSource* Parent() const { return store_.ParentSites(); }

    bool Holding(long season, long site) const {
        return store_.Loaded() && store_.SeasonID() == season && store_.SiteID() == site;
    }

    // A column's time to the second and its type, as one key.
    static std::int64_t Key(double date, int type) {
        return std::llround(date * 86400.0) * 65536 + static_cast<std::uint16_t>(type);
    }
    std::int64_t ColumnKey(long column) const { return Key(store_.ColumnDate(column), store_.ColType(column)); }

    static bool RecordKey(const ReadingRecord& record, std::int64_t& key) {
        const Variant* date = nullptr;
        const Variant* type = nullptr;
        for (const ReadingItem& item : record) {
            if (!date && EqualNoCase(item.field, "DATE")) date = &item.value;
            if (!type && EqualNoCase(item.field, "TYPE")) type = &item.value;
        }
        if (!date || !type || !(date->IsNumber() || date->IsDate())) return false;
        const double t = type->IsNumber() ? type->Number() : NumberOrZero(type->ToText());
        if (!(date->Number() > 0) || !(t >= 0 && t < 32768)) return false;
        key = Key(date->Number(), static_cast<int>(t));
        return true;
    }

    // The columns of the store by time and type, kept up to date as columns
    // are added, built again whenever the store holds another site or its
    // columns moved.
    void Reindex() {
        index_.clear();
        indexed_ = 0;
        indexSeason_ = store_.SeasonID();
        indexSite_ = store_.SiteID();
        indexLayout_ = store_.LayoutStamp();
    }
    void Catch() {
        if (store_.SeasonID() != indexSeason_ || store_.SiteID() != indexSite_ || store_.RecordCount() < indexed_) {
            Reindex();
        } else if (store_.LayoutStamp() != indexLayout_ && indexed_ > 0 &&
                   (indexed_ > store_.RecordCount() || ColumnKey(indexed_) != lastKey_)) {
            // Added columns move the layout too; anything else sorted or
            // removed some.
            Reindex();
        }
        for (long c = indexed_ + 1; c <= store_.RecordCount(); ++c) index_.emplace(ColumnKey(c), c);
        indexed_ = store_.RecordCount();
        if (indexed_ > 0) lastKey_ = ColumnKey(indexed_);
        indexLayout_ = store_.LayoutStamp();
    }
    long SameReading(const ReadingRecord& record) {
        std::int64_t key = 0;
        if (!RecordKey(record, key)) return 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            Catch();
            const auto found = index_.find(key);
            if (found == index_.end()) return 0;
            const long column = found->second;
            if (column <= store_.RecordCount() && ColumnKey(column) == key) return column;
            Reindex();
        }
        return 0;
    }

    // The record's rows written into the column, each only when it differs,
    // so that a file imported again leaves the site as it was.
    bool Merge(long column, const ReadingRecord& record) {
        for (const ReadingItem& item : record) {
            if (EqualNoCase(item.field, "DATE") || EqualNoCase(item.field, "TYPE")) continue;
            std::int16_t row = 0;
            if (!store_.GetRowNumber(item.field, row) || row <= 0 || row > store_.FieldCount()) continue;
            const Variant held = store_.Cell(row, column);
            const bool same = held.IsNumber() && item.value.IsNumber() ? held.Number() == item.value.Number()
                                                                       : held.ToText() == item.value.ToText();
            if (!same) store_.SetCell(row, column, item.value);
        }
        store_.SetCurrentColumn(static_cast<int>(column));
        return true;
    }

    CVCRData& store_;
    CAutoPostGain gains_;
    std::unordered_map<std::int64_t, long> index_;
    long indexed_ = 0;
    long indexSeason_ = 0, indexSite_ = 0;
    std::uint64_t indexLayout_ = 0;
    std::int64_t lastKey_ = 0;
    bool known_ = false;
};

}  // namespace

std::unique_ptr<IImportSite> MakeStoreImportSite(CVCRData& store) { return std::make_unique<StoreImportSite>(store); }

std::unique_ptr<IImportSite> MakeCurrentImportSite() {
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    if (!store) return nullptr;
    return MakeStoreImportSite(*store);
}

}  // namespace terva

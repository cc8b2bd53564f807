// The site of an import over a readings store and the season register.
#include "intake/import/import_site.h"

#include "base/text/line_parsing.h"
#include "readings/gains/auto_post.h"
#include "readings/site_readings_store.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"

namespace terva {
namespace {

class StoreImportSite : public IImportSite {
public:
    explicit StoreImportSite(CVCRData& store) : store_(store), gains_(store) {}

    long SeasonRID() override { return Parent() ? Parent()->Season() : 0; }
    long SiteRID() override { return Parent() ? Parent()->CurrentRID() : 0; }
    std::string FieldText(std::string_view field) override { return Parent() ? Parent()->GetFieldS(field) : std::string(); }
    double FieldNumber(std::string_view field) override { return NumberOrZero(FieldText(field)); }
    int SiteOption(int option) override { return Parent() ? Parent()->SiteOption(option) : 0; }
    double SchedulingDwu(double date) override { return NumberOrZero(Seasons().Sites().RDWU(date)); }
    int ReadingsRow(std::string_view name) override { return store_.RowNumber(name); }
    bool AppendRecord(const ReadingRecord& record, bool sameDay) override {
        return store_.FindYSAndAppendRecord(SeasonRID(), SiteRID(), record, sameDay);
    }
    bool UpdateReadings() override { return store_.Update(false); }
    bool SaveReadings() override { return store_.SaveReadings(); }
    bool InitialiseGainPosting(int whichDwu, int gainType, int postEstimate, std::string_view threshold) override {
        return gains_.AutomaticPostGainInitialise(static_cast<std::int16_t>(whichDwu), static_cast<std::int16_t>(gainType),
                                                  static_cast<std::int16_t>(postEstimate), threshold);
    }
    bool PostGain(double threshold) override { return gains_.DoAutomaticPostGain(threshold); }

private:
    ISiteSource* Parent() const { return store_.ParentSites(); }

    CVCRData& store_;
    CAutoPostGain gains_;
};

}  // namespace

std::unique_ptr<IImportSite> MakeStoreImportSite(CVCRData& store) { return std::make_unique<StoreImportSite>(store); }

std::unique_ptr<IImportSite> MakeCurrentImportSite() {
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    if (!store) return nullptr;
    return MakeStoreImportSite(*store);
}

}  // namespace terva

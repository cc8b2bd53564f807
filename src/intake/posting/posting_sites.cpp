// The posting run's season side over the season register, the current
// site's readings store and the automatic groups.
#include <cmath>

#include "editors/groups/frm_groups.h"
#include "formulas/evaluate.h"
#include "intake/posting/posting_run.h"
#include "readings/gains/auto_post.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"

namespace terva {
namespace {

class SeasonPostingSites : public IPostingSites {
public:
    void SaveCurrentSeasonSite() override { Seasons().SaveCurrentSeasonSite(); }
    void RestoreCurrentSeasonSite() override { Seasons().RestoreCurrentSeasonSite(); }
    bool SaveCurrentReadings() override {
        CVCRData* store = Store();
        if (!store) return Seasons().Sites().Readings().SaveReadings();
        const bool saved = store->SaveReadings();
        store->SetLoaded(false);
        return saved;
    }
    bool FindSeason(std::int32_t season) override { return Seasons().FindRID(season); }
    bool FindSite(std::int32_t season, std::int32_t site) override { return Seasons().FindYS(season, site, 0); }
    std::string SiteFullName() override { return Seasons().Sites().RFullName().ToText(); }
    std::string SiteName() override { return Seasons().Sites().RName(); }
    std::string FarmText() override { return Seasons().Sites().Farm().ToText(); }
    std::optional<double> SiteDwu(double date) override {
        CSites& sites = Seasons().Sites();
        return OfferedEstimatedDwu(!sites.SiteDWUFormula().empty(), sites.RDWU(date), VQ().GDWU(),
                                   sites.GetFieldD("EstDWU"));
    }
    bool PositionReadings(std::int32_t season, std::int32_t site, bool sqlMethod) override {
        CVCRData* store = Store();
        if (!store) return false;
        return sqlMethod ? store->FindYS(season, site) : store->FindYSAndLoadReadings(season, site);
    }
    bool AppendColumn(const ReadingRecord& record, bool sqlMethod) override {
        CVCRData* store = Store();
        if (!store) return false;
        if (!sqlMethod) return store->AppendRecord(record);
        // The table has a column for each row of the store: a name that is
        // none is left out, as the in-memory append leaves it out.
        ReadingRecord known;
        for (const ReadingItem& item : record) {
            std::int16_t row = 0;
            if (store->GetRowNumber(item.field, row)) known.push_back(item);
        }
        const bool ok = store->AppendRecordSQL(known);
        store->SetLoaded(false);
        return ok && Seasons().RefreshReadings();
    }
    bool GainNeedsPosting(int mode, float dwu, double& date, float& amount) override {
        CVCRData* store = Store();
        if (!store) return false;
        CAutoPostGain gains(*store);
        return gains.GainNeedsPosting(static_cast<std::int16_t>(mode), dwu, date, amount);
    }
    bool PostGain(const Variant& date, const Variant& amount, double dwu, int kind, int units, int effective,
                  bool estimate) override {
        return Seasons().Sites().PostGain(date, amount, Variant(dwu), kind, units, effective, estimate, false, true);
    }
    bool UpdateAndSave() override {
        CVCRData* store = Store();
        if (!store) return false;
        return store->Update(true) && store->SaveReadings();
    }
    void ClearLatestGroup(std::string_view name, int which) override { Groups().ClearLatestGroup(name, which); }
    void AddToLatestGroup(std::int32_t season, std::int32_t site, int which) override {
        Groups().AddToLatestGroup(season, site, which);
    }
    std::string Owner() override { return VQ().ExpandText("OWNER1"); }

private:
    static CVCRData* Store() { return StoreOfSiteReadings(Seasons().Sites().Readings()); }
};

}  // namespace

std::unique_ptr<IPostingSites> MakeSeasonPostingSites() { return std::make_unique<SeasonPostingSites>(); }

}  // namespace terva

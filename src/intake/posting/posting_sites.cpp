// The posting run's season side over the season register, the current
// site's readings store and the automatic groups.
#include <algorithm>
#include <cmath>

#include "base/text/case_text.h"

#include "editors/groups/frm_groups.h"
#include "formulas/evaluate.h"
#include "intake/posting/posting_run.h"
#include "readings/gains/auto_post.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_windows.h"

namespace terva {
namespace {

// Two stored values alike: both missing, or the same number (a stored
// single keeps its first seven digits), or the same text.
bool SameValue(const Variant& held, const Variant& given) {
    // Null and Empty count as the same missing value, so a missing cell matches only another
    // missing one; a stored zero does not match it.
    const bool heldMissing = held.IsNull() || held.IsEmpty();
    const bool givenMissing = given.IsNull() || given.IsEmpty();
    if (heldMissing || givenMissing) return heldMissing == givenMissing;
    if ((held.IsNumber() || held.IsDate()) && (given.IsNumber() || given.IsDate())) {
        const double a = held.Number();
        const double b = given.Number();
        // The tolerance is relative to the given value, with a floor for small ones: 25000 allows
        // a difference of 0.0025, while anything below 1 in size allows 0.0000001. A plain
        // equality test would fail on a value such as 0.1, which changes slightly when held as a
        // single.
        return std::fabs(a - b) <= 1e-7 * std::max(1.0, std::fabs(b));
    }
    // Text against text ends here, and so does a number against text; both sides are then compared
    // as written out.
    return held.ToText() == given.ToText();
}

}  // namespace

// Takes the date and type out of the record, then scans the columns from 1 and returns the first
// that agrees. It looks only at what the store has in memory, so the site's readings must be
// loaded before the call.
long ColumnHoldingReading(CVCRData& store, const ReadingRecord& record) {
    const Variant* date = nullptr;
    const Variant* type = nullptr;
    for (const ReadingItem& item : record) {
        if (!date && EqualNoCase(item.field, "DATE")) date = &item.value;
        if (!type && EqualNoCase(item.field, "TYPE")) type = &item.value;
    }
    // A record without a numeric date and type cannot be matched, so it gets the same answer as a
    // reading that is not held.
    if (!date || !type || !(date->IsNumber() || date->IsDate()) || !type->IsNumber()) return 0;
    // Dates count in days, so one second is 1/86400, about 0.0000116.
    constexpr double kSecond = 1.0 / 86400.0;
    for (long c = 1; c <= store.RecordCount(); ++c) {
        // Written as "not within a second" so that a date difference that is not a number also
        // skips the column.
        if (store.ColType(c) != type->Number() || !(std::fabs(store.ColumnDate(c) - date->Number()) <= kSecond))
            continue;
        bool same = true;
        for (const ReadingItem& item : record) {
            // Date and type were matched above, the date with its own tolerance. Leaving out EDWU
            // lets the same reading be recognised when only that estimate has changed.
            if (EqualNoCase(item.field, "DATE") || EqualNoCase(item.field, "TYPE") || EqualNoCase(item.field, "EDWU")) {
                continue;
            }
            std::int16_t row = 0;
            // A field with no row in the store has nothing to compare with, so it neither confirms
            // nor rules out the column.
            if (!store.GetRowNumber(item.field, row) || row <= 0 || row > store.FieldCount()) continue;
            if (!SameValue(store.Cell(row, c), item.value)) {
                same = false;
                break;
            }
        }
        if (same) return c;
    }
    return 0;
}

namespace {

// Holds no state of its own: calls act on whichever season and site the register has current, so
// FindSeason and FindSite must come before the calls that read or write a site.
class SeasonPostingSites : public IPostingSites {
public:
    std::string SeasonFileProblem(std::int32_t season) override { return Seasons().SeasonFileProblem(season); }
    std::string SeasonFileName() override { return Seasons().RDatabaseNameFull(); }
    void SaveCurrentSeasonSite() override { Seasons().SaveCurrentSeasonSite(); }
    void RestoreCurrentSeasonSite() override { Seasons().RestoreCurrentSeasonSite(); }
    bool SaveCurrentReadings() override {
        CVCRData* store = Store();
        if (!store) return Seasons().Sites().Readings().SaveReadings();
        const bool saved = store->SaveReadings();
        // The mark is cleared whether or not the save worked, which is why the result is kept
        // first.
        store->SetLoaded(false);
        return saved;
    }
    void DropCurrentReadings() override {
        // Nothing is written here; clearing the mark is all that gives up the columns in memory.
        if (CVCRData* store = Store()) store->SetLoaded(false);
    }
    bool FindSeason(std::int32_t season) override { return Seasons().FindRID(season); }
    std::string SeasonText(std::int32_t season) override { return Seasons().SeasonListText(season); }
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
    // Without the SQL method this relies on PositionReadings having loaded the site. False also
    // covers a missing store or a failed load.
    bool HoldsReading(std::int32_t season, std::int32_t site, const ReadingRecord& record, bool sqlMethod) override {
        CVCRData* store = Store();
        if (!store) return false;
        // Positioned without its readings: they are read for the look.
        if (sqlMethod && !store->FindYSAndLoadReadings(season, site)) return false;
        return ColumnHoldingReading(*store, record) > 0;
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
        // The row went straight to the table, so the columns in memory no longer stand for it. The
        // mark is cleared even after a failed append, but the refresh runs only after a good one.
        store->SetLoaded(false);
        return ok && Seasons().RefreshReadings();
    }
    // The date and amount are handed on by reference for the gain check to fill; with no store
    // they stay as the caller set them.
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
        // The order matters: the update comes first so that its results are in what is saved, and
        // a failed update skips the save.
        return store->Update(true) && store->SaveReadings();
    }
    std::vector<std::int32_t> SitesSharingReadings() override { return SeasonSitesSharingReadings(); }
    void ShowSiteFigures(std::int32_t site) override { ShowSeasonSiteFigures(site); }
    bool ClearLatestGroup(std::string_view name, int which) override { return Groups().ClearLatestGroup(name, which); }
    bool AddToLatestGroup(std::int32_t season, std::int32_t site, int which) override {
        return Groups().AddToLatestGroup(season, site, which);
    }
    std::string Owner() override { return VQ().ExpandText("OWNER1"); }

private:
    // Looked up afresh on each call because the current site changes during a run. It can be null,
    // so callers test it before use.
    static CVCRData* Store() { return StoreOfSiteReadings(Seasons().Sites().Readings()); }
};

}  // namespace

std::unique_ptr<IPostingSites> MakeSeasonPostingSites() { return std::make_unique<SeasonPostingSites>(); }

std::vector<std::int32_t> SeasonSitesSharingReadings() {
    std::vector<std::int32_t> sites;
    for (const long site : Seasons().Sites().SitesSharingReadings()) sites.push_back(static_cast<std::int32_t>(site));
    return sites;
}

void ShowSeasonSiteFigures(std::int32_t site) { PrintSiteRow(site); }

}  // namespace terva

// Keydata's season side over the season register and the current site's
// readings store.
#include <algorithm>
#include <cmath>

#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "intake/keydata/keydata_records.h"
#include "intake/posting/posting_run.h"
#include "readings/site_readings_store.h"
#include "seasons/seasons.h"

namespace terva {
namespace {

// Null and Empty give 0. Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4.
std::int32_t WholeOf(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : CLng(RoundHalfEven(NumberOrZero(v))); }

// Forwards to the shared Seasons() register, whose current season and site most calls work on;
// only the group list belongs to the object. A caller therefore has to make a site current with
// FindYS before it refreshes, updates or saves.
class SeasonKeydata : public IKeydataSeason {
public:
    bool MoveFirstSite() override { return Seasons().Sites().MoveFirst(); }
    bool MoveNextSite() override { return Seasons().Sites().MoveNext(); }
    std::int32_t CurrentSiteRID() override { return static_cast<std::int32_t>(Seasons().Sites().CurrentRID()); }
    void FindSite(std::int32_t site) override { Seasons().Sites().FindRID(site, false); }
    // Sets the season, site, farm and crop fields only. Active, PostDate and Values are left as
    // they are, so a row whose site is retyped keeps its date and its values.
    void FillSiteFields(KeydataRecord& r) override {
        CSites& sites = Seasons().Sites();
        r.SeasonID = static_cast<std::int32_t>(Seasons().RID());
        r.SiteID = WholeOf(sites.RIDz());
        r.SiteName = sites.RName();
        r.FarmName = sites.RFarmName().ToText();
        r.FarmID = WholeOf(sites.Farm());
        r.FarmNumber = WholeOf(sites.RFarmNumber());
        r.CropID = CLng(RoundHalfEven(sites.GetFieldN("CROPNUM")));
    }
    bool FindYS(std::int32_t season, std::int32_t site, bool message) override {
        return Seasons().FindYS(season, site, message ? 1 : 0);
    }
    // Read from the group's items, not built as the shared set of sites: a
    // run (an import) may be walking that set while this window filters.
    void BuildGroupList(std::int32_t group) override { members_ = Seasons().GroupMembers(group).value_or(Members{}); }
    // Answers from the list of the last BuildGroupList; before that, or when the group gave no
    // members, nothing matches. A season of 0 or less matches the site in any season.
    bool InGroup(std::int32_t season, std::int32_t site) override {
        return std::any_of(members_.begin(), members_.end(),
                           [&](const GroupMember& m) { return m.site == site && (season <= 0 || m.season == season); });
    }
    void SaveCurrentSeasonSite() override { Seasons().SaveCurrentSeasonSite(); }
    void RestoreCurrentSeasonSite() override { Seasons().RestoreCurrentSeasonSite(); }
    bool RefreshReadings() override { return Seasons().RefreshReadings(); }
    // The site's own figure for the date is used unless OfferedEstimatedDwu answers one to take
    // its place.
    double SiteDwu(double date) override {
        CSites& sites = Seasons().Sites();
        const Variant value = sites.RDWU(date);
        return OfferedEstimatedDwu(!sites.SiteDWUFormula().empty(), value, VQ().GDWU(), sites.GetFieldD("EstDWU"))
            .value_or(NumberOrZero(value));
    }
    // A same-day post goes straight to the store. Otherwise the site's readings must be loaded
    // first, because PostedColumn searches the columns the store holds at that moment; they are
    // loaded only when the store holds another season or site.
    bool AppendRecord(std::int32_t season, std::int32_t site, const ReadingRecord& record, bool sameDay) override {
        CVCRData* store = Store();
        if (store == nullptr) return false;
        if (!sameDay) {
            if (!(store->Loaded() && store->SeasonID() == season && store->SiteID() == site) &&
                !store->FindYSAndLoadReadings(season, site))
                return false;
            // The same record posted again is that column again, not a second
            // one beside it.
            if (const long column = PostedColumn(*store, record)) return Rewrite(*store, column, record);
        }
        return store->FindYSAndAppendRecord(season, site, record, sameDay);
    }
    // Update runs before the save, so that what it works out is saved too. The answer is that of
    // the save; a site without a store answers false.
    bool UpdateAndSave() override {
        CVCRData* store = Store();
        if (store == nullptr) return false;
        store->Update(true);
        return store->SaveReadings();
    }
    std::vector<std::int32_t> SitesSharingReadings() override { return SeasonSitesSharingReadings(); }
    void ShowSiteFigures(std::int32_t site) override { ShowSeasonSiteFigures(site); }

private:
    using Members = std::vector<GroupMember>;
    // Has to match the TYPE that PostKeydata writes, or a repeated post would not find its own
    // column.
    static constexpr int kKeydataType = 12;

    // The keydata column at the record's time to the second, or 0.
    static long PostedColumn(CVCRData& store, const ReadingRecord& record) {
        const auto date = std::find_if(record.begin(), record.end(),
                                       [](const ReadingItem& item) { return EqualNoCase(item.field, "DATE"); });
        if (date == record.end() || !(date->value.IsNumber() || date->value.IsDate())) return 0;
        // Dates are in days, so they are compared as whole seconds: 45000.5 becomes 3888043200.
        // Two values that differ only by floating-point noise then count as the same time.
        const long long at = std::llround(date->value.Number() * 86400.0);
        // Searched from the end, so the last of several matching columns is the one rewritten.
        for (long c = store.RecordCount(); c >= 1; --c) {
            if (store.ColType(c) == kKeydataType && std::llround(store.ColumnDate(c) * 86400.0) == at) return c;
        }
        return 0;
    }
    // The record's values into its column, each only where it differs; the
    // column keeps its date, type and water use as a same-day post does.
    static bool Rewrite(CVCRData& store, long column, const ReadingRecord& record) {
        for (const ReadingItem& item : record) {
            if (EqualNoCase(item.field, "DATE") || EqualNoCase(item.field, "TYPE") || EqualNoCase(item.field, "EDWU"))
                continue;
            std::int16_t row = 0;
            // A field the store has no row for is passed over without failing the post.
            if (!store.GetRowNumber(item.field, row) || row <= 0 || row > store.FieldCount()) continue;
            const Variant held = store.Cell(row, column);
            // Two numbers are compared by value, anything else as text, so a number held in
            // another written form is not taken for a change.
            const bool same = held.IsNumber() && item.value.IsNumber() ? held.Number() == item.value.Number()
                                                                       : held.ToText() == item.value.ToText();
            if (!same) store.SetCell(row, column, item.value);
        }
        return true;
    }
    // Looked up afresh for each call, as the current site may have changed in between. The callers
    // test for null.
    static CVCRData* Store() { return StoreOfSiteReadings(Seasons().Sites().Readings()); }
    Members members_;
};

}  // namespace

// Each caller gets an object with its own group list, but all of them move the same register.
std::unique_ptr<IKeydataSeason> MakeSeasonKeydataSource() { return std::make_unique<SeasonKeydata>(); }

}  // namespace terva

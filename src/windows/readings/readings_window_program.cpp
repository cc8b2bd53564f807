// The sites and readings store of the running program, as the readings
// window uses them.
#include "windows/readings/readings_window_program.h"
#include "readings/sharing_sites.h"
#include "readings/site_readings_store.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_windows.h"

namespace terva {

namespace {

// Season and site questions go to Seasons().Sites() on every call, so answers follow a change of
// season or site at once; the only thing kept here is the grid adapter.
class ProgramSites : public IReadingsSites {
public:
    bool RefreshSites() override { return Seasons().Sites().RefreshSites(); }
    bool IsCurrentRecord() override { return Seasons().Sites().IsCurrentRecord(); }
    std::string RNameAndFarm() override { return Seasons().Sites().RNameAndFarm(); }
    int SiteOption(int option) override { return Seasons().Sites().SiteOption(option); }
    long CurrentRID() override { return Seasons().Sites().CurrentRID(); }
    long Season() override { return Seasons().Sites().Season(); }
    bool FindRidAndSynchronise(long rid, std::string_view caller) override {
        return Seasons().Sites().FindRidAndSynchronise(rid, caller);
    }
    IReadingsGridStore* Readings() override {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        // The adapter is rebuilt only when the store's address changes, so repeated calls for one
        // site return the same pointer. When another store becomes current, the next call destroys
        // the old adapter, and a pointer from an earlier call must not be used after that. Without
        // a store the result is null.
        if (store != wrapped_) {
            wrapped_ = store;
            adapter_ = store ? MakeGridStore(*store) : nullptr;
        }
        return adapter_.get();
    }
    int DisplayMode() override { return ReadingsDisplayMode(); }

private:
    CVCRData* wrapped_ = nullptr;
    std::unique_ptr<IReadingsGridStore> adapter_;
};

}  // namespace

std::unique_ptr<IReadingsSites> MakeProgramReadingsSites() { return std::make_unique<ProgramSites>(); }

bool FollowReadingsTableWritten() {
    // Every update is finished before the first row is shown again.
    const std::vector<long> updated = UpdateSitesSharingReadings();
    for (const long site : updated) PrintSiteRow(site);
    return !updated.empty();
}

}  // namespace terva

// The navigation bar's view of the program: the season register, the system
// options and the current site's readings store.
#include "base/paths/file_paths.h"
#include "base/vb/variant.h"
#include "options/system_options.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/controls/list_routines.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"
#include "windows/navigate.h"

namespace terva {

namespace {

// Holds no state of its own: each call asks Seasons() or SystemOptions() afresh, so an answer
// follows the register at that moment and two calls may differ if the season or site moved in
// between.
class ProgramNavigationSource final : public INavigationSource {
public:
    std::string DatabaseName() override { return DataFullPath(Seasons().DatabaseName()); }
    long SeasonID() override { return Seasons().RID(); }
    std::string Where() override { return SystemOptions().ListBoxWhere(); }
    std::string Order() override { return SystemOptions().ListBoxOrder(); }
    long SiteID() override { return Seasons().Sites().CurrentRID(); }
    // readingID is written only on success. When the refresh fails, the caller's value stays as it
    // was.
    bool RefreshReadings(long& readingID) override {
        ISiteReadings& readings = Seasons().Sites().Readings();
        if (!readings.RefreshReadings(0)) return false;
        CVCRData* store = StoreOfSiteReadings(readings);
        // A readings object with no store behind it still counts as a success, with reading 0.
        readingID = store != nullptr ? store->UserProfileID() : 0;
        return true;
    }
    bool LoadNavigation(IControl& control) override {
        // The terva:: prefix is needed: inside the class the bare name finds this member, which
        // hides the five-argument function.
        return terva::LoadNavigation(Seasons().Sites(), control, 0, true, 0);
    }
    std::string SiteName() override { return Seasons().Sites().RName(); }
    void SelectSite(IControl& control, long siteID) override { SetValue(control, Variant(siteID)); }
    long SeasonsStamp() override { return Seasons().ChangeStamp(); }
    long SitesStamp() override { return Seasons().Sites().ChangeStamp(); }
};

}  // namespace

INavigationSource& ProgramNavigation() {
    // Built at the first call and kept until the program ends, so a CNavigate may hold the
    // reference for its whole life.
    static ProgramNavigationSource source;
    return source;
}

}  // namespace terva

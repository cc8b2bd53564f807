// The import window's season: the register's current site, its readings
// store and the batch loop.
#include "base/paths/file_paths.h"
#include "formulas/evaluate.h"
#include "intake/import/import_window.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/controls/controls.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/site_windows.h"
#include "seasons/sites/sites.h"

namespace terva {
namespace {

// The import window's name among the windows that follow the current site.
constexpr std::string_view kWindow = "IMPORT";

// Holds no data: each call goes to the register afresh, so an answer belongs to the season and
// site current at that moment, and a caller that moves the site must expect the next answer to
// differ.
class ProgramSeason : public IImportWindowSeason {
public:
    // The qualification matters: a plain SeasonFolder() here would find this member first and call
    // itself without end.
    std::string SeasonFolder() override { return terva::SeasonFolder(); }
    void RefreshSites() override { Seasons().RefreshSites(); }
    std::string ImportDefinition() override { return Sites().ImportDefinition(); }
    void SetImportDefinition(std::string_view file) override { Sites().SetImportDefinition(file); }
    std::string ImportDataFile() override { return Sites().ImportDataFile(); }
    void SetImportDataFile(std::string_view file) override { Sites().SetImportDataFile(file); }
    std::string Factor2T() override { return Sites().Factor2T(); }
    void SetFactor2(std::string_view text) override { Sites().SetFactor2(text); }
    int SiteOption(int option) override { return Sites().SiteOption(option); }
    void SetSiteOption(int option, int value) override { Sites().SetSiteOption(option, value); }
    int IrrigationMethod() override { return Sites().IrrigationMode(); }
    bool LoadNavigation(ITreeControl& tree, int filter) override {
        return terva::LoadNavigation(Sites(), tree, 2, true, filter);
    }
    bool FindSite(long rid) override { return Sites().FindRID(rid, true); }
    // Passes the name that Follow registers under, so the register can tell which window made the
    // move.
    bool FindSiteAndSynchronise(long rid) override { return Sites().FindRidAndSynchronise(rid, kWindow); }
    // Both parts are needed to see a change: {4, 17} and {5, 17} have equal row stamps but belong
    // to different seasons, so they compare unequal and the tree counts as outdated.
    SitesShown SiteRows() override { return {Seasons().RID(), Sites().CurrentRecordStamp().rows}; }
    long CurrentSite() override { return Sites().CurrentRID(); }
    bool HasCurrentSite() override { return Sites().CurrentRID() > 0; }
    void Follow(std::function<void()> follow) override {
        // An empty function, which a null argument becomes, ends the following.
        if (!follow) {
            Seasons().Windows().Unregister(kWindow);
            return;
        }
        Seasons().Windows().Register(kWindow, [follow = std::move(follow)](const std::string&) {
            follow();
            return true;
        });
    }
    bool RefreshReadings() override { return Sites().Readings().RefreshReadings(1); }
    bool GetLastProbeDate(double& date) override {
        // Without a store the result is false and date keeps the caller's value.
        CVCRData* store = Store();
        return store && store->GetLastProbeDate(date);
    }
    long ReadingCount() override { return Sites().Readings().RecordCount(); }
    bool DeleteAllColumns(int howMany) override {
        CVCRData* store = Store();
        return store && store->DeleteAllColumns(howMany);
    }
    bool BigLoopCreate(int whichSites) override {
        return Seasons().BigLoopCreate(2, static_cast<std::int16_t>(whichSites), 0, false);
    }
    bool BigLoopMoveNext() override { return Seasons().BigLoopMoveNext(); }
    void BigLoopEnd() override { Seasons().BigLoopEnd(); }
    void SetBigLoopProgress(CProgress* progress) override { Seasons().BigLoopProgress(progress); }
    void ReleaseBigLoopProgress(CProgress* progress) override {
        // The batch may by now report to another window's progress object, so it is cleared only
        // when it is still the caller's.
        if (Seasons().Batch().progress == progress) Seasons().BigLoopProgress(nullptr);
    }
    void DoEvents() override {
        // Calling an empty std::function throws, hence the test; with no pump set, the loop just
        // runs on.
        if (Seasons().WindowHooks().eventPump) Seasons().WindowHooks().eventPump();
    }
    double EvaluateThreshold(std::string_view formula) override {
        // The evaluator is not this class's own, so the scope is set before each evaluation
        // instead of being taken from whoever used it last.
        CEvaluate& vq = VQ();
        vq.SetScope(49, "-");
        return vq.Evaluate(formula, false);
    }

private:
    static CSites& Sites() { return Seasons().Sites(); }
    static CVCRData* Store() { return StoreOfSiteReadings(Sites().Readings()); }
};

}  // namespace

IImportWindowSeason& ProgramImportWindowSeason() {
    // Built on the first call and kept until the program ends, so windows can hold the reference.
    static ProgramSeason season;
    return season;
}

}  // namespace terva

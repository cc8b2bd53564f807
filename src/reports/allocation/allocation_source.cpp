// The allocation report's source in the program: the season register, its
// batch, the current site and its readings store.
#include "reports/allocation/allocation_source.h"

#include "base/kernel/program_context.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"

namespace terva::allocation {
namespace {

// Serves the report's data interface by forwarding its calls to the season register and to the
// register's current site, keeping almost nothing itself. Two members carry state between calls: a
// flag for the batch's first step and a pointer to the current site's readings store. A batch is
// created first and then moved on before each site is read, the first included. The column and
// cell calls answer from the store that RefreshReadings last fetched, so that has to be called
// again after every change of site.
class ProgramSource : public IAllocationSource {
public:
    bool RefreshSeasons() override { return Seasons().RefreshSeasons(); }
    bool RefreshSites() override { return Seasons().RefreshSites(); }
    // A failed create also clears the flag left by an earlier batch, so the next BigLoopMoveNext
    // goes straight to the register.
    bool BigLoopCreate(int whichSeason, int whichSite, long id) override {
        // The register's batch stands on its first entry once made.
        atFirst_ = Seasons().BigLoopCreate(static_cast<std::int16_t>(whichSeason), static_cast<std::int16_t>(whichSite),
                                           id, false);
        return atFirst_;
    }
    bool BigLoopMoveNext() override {
        // The first move only uses up the flag. With three sites, call one returns true without
        // moving, calls two and three move the register, and call four passes on its false. Moving
        // at once would skip the first site.
        if (atFirst_) {
            atFirst_ = false;
            return true;
        }
        return Seasons().BigLoopMoveNext();
    }
    bool BigLoopDoGrowerHeader() override { return Seasons().BigLoopDoGrowerHeader(); }
    bool BigLoopDoGrowerFooter() override { return Seasons().BigLoopDoGrowerFooter(); }
    long BigLoopCount() override { return Seasons().BigLoopCount(); }
    bool BigLoopReadingsKept() override { return Seasons().BigLoopReadingsKept(); }
    void BigLoopEnd() override { Seasons().BigLoopEnd(); }
    void SetBigLoopProgress(CProgress* progress) override { Seasons().BigLoopProgress(progress); }
    SeasonListsMark ListsMark() override { return Seasons().ListsMark(); }
    void ReleaseBigLoopProgress(CProgress* progress) override {
        // ProgramStarted() comes first so that the register is not touched when the program is not
        // running. The pointer comparison leaves a progress object that has since replaced this
        // one in place.
        if (ProgramStarted() && Seasons().Batch().progress == progress) Seasons().BigLoopProgress(nullptr);
    }

    bool DoCurrentSeasonSite(int whichSeason, int whichSite, long seasonID, long siteID) override {
        return Seasons().DoCurrentSeasonSite(whichSeason, whichSite, seasonID, siteID);
    }
    void LoadSelectionLists(int whichSeason, ITextControl* label, IControl& seasons, IControl& sites,
                            IListControl& farms, IListControl& groups, IListControl& crops) override {
        Seasons().LoadSeasonSitesFarmsGroupsCropsCombos(whichSeason, label, seasons, sites, farms, groups, crops);
    }
    void LoadFarmsGroupsCrops(int whichSeason, IListControl& farms, IListControl& groups,
                              IListControl& crops) override {
        Seasons().LoadFarmsGroupsCropsCombos(whichSeason, farms, groups, crops);
    }
    void EditFarmsGroupsCrops(int whichSeason, int whichSite, IListControl& farms, IListControl& groups,
                              IListControl& crops) override {
        Seasons().EditFarmsGroupsCrops(whichSeason, whichSite, farms, groups, crops);
    }
    // The terva:: qualifier is needed: inside the class the plain name finds this member, which
    // hides the free function.
    void NodeCheck(ITreeControl& tree, int node) override { terva::NodeCheck(Sites(), tree, node); }
    void DeSelectAll(IControl& tree) override { DeSelectAllSitesConfirm(Sites(), tree); }

    std::string SiteName() override { return Sites().RName(); }
    Variant Field(std::string_view name) override { return Sites().GetField(name); }
    double FieldD(std::string_view name) override { return Sites().GetFieldD(name); }
    bool Drip() override { return Sites().Drip(); }
    int SiteOption(int option) override { return Sites().SiteOption(option); }
    std::string ScheduleName(int which) override { return Sites().ScheduleName(which); }
    std::string ScheduleDWU(int which) override { return Sites().ScheduleDWU(which); }
    double ScheduleDate(int which) override { return Sites().ScheduleDate(which); }
    double ScheduleAmount(int which) override { return Sites().ScheduleAmount(which); }
    double DisplayFactor(int mode) override { return Sites().IrrrigationDisplayFactor(mode, false); }
    bool GetIrrigationStartEnd(double delivered, double date, double& start, double& end) override {
        return Sites().GetIrrigationStartEnd(delivered, date, start, end);
    }
    double MaxDeliveryVolume() override { return Sites().MaxDeliveryVolume(); }
    double SeasonStart() override { return Sites().SeasonStart(); }
    double SeasonEnd() override { return Sites().SeasonEnd(); }
    std::string WebFolder() override { return Sites().Folder(); }
    std::string SeasonField(std::string_view name) override { return Seasons().GetFieldS(name); }
    long BigLoopGrowerSiteCount() override { return Seasons().BigLoopGrowerSiteCount(); }

    bool RefreshReadings() override {
        // The pointer is replaced even when the refresh then fails, so the result, not store_,
        // tells whether the readings were loaded.
        store_ = StoreOfSiteReadings(Sites().Readings());
        if (!store_ || !store_->RefreshReadings(0)) return false;
        store_->SetJustProbes(false);
        return true;
    }
    bool UpdateReadings() override { return store_ && store_->Update(false); }
    // Without a store the count is 0, so a loop over columns 1 to ColumnCount does not run.
    long ColumnCount() override { return store_ ? store_->RecordCount() : 0; }
    int ColType(long column) override { return store_ ? store_->ColType(column) : 0; }
    double ColumnDate(long column) override { return store_ ? store_->ColumnDate(column) : 0; }
    Variant DeliveredCell(long column) override {
        // A row number of 0 or less means the store has no such row; the cell is then a default
        // Variant, not a number 0.
        return store_ && store_->DeliveredRow() > 0 ? store_->Data(store_->DeliveredRow(), column) : Variant();
    }
    Variant EffectiveCell(long column) override {
        return store_ && store_->EffectiveRow() > 0 ? store_->Data(store_->EffectiveRow(), column) : Variant();
    }
    double KeyRowGain(int row, long column) override {
        if (!store_) return 0;
        int keyRow = 0;
        // The cases follow the order of the Row enum, so a value row's index can be passed
        // unchanged: 2, delivered rain, reads DRRow().
        switch (row) {
            case 0: keyRow = store_->DIRow(); break;
            case 1: keyRow = store_->EIRow(); break;
            case 2: keyRow = store_->DRRow(); break;
            case 3: keyRow = store_->ERRow(); break;
            default: return 0;
        }
        double amount = 0;
        // A missing row is never asked for, and amount counts only when the store reports a gain.
        // A result of 0 can therefore mean no gain as well as a gain of 0.
        if (keyRow <= 0 || !store_->GetGainInKeyRow(keyRow, column, amount)) return 0;
        return amount;
    }

private:
    // Looked up at every call, so answers follow the register's current site.
    static CSites& Sites() { return Seasons().Sites(); }
    // Not owned here; null until RefreshReadings finds a store.
    CVCRData* store_ = nullptr;
    bool atFirst_ = false;
};

}  // namespace

// The one instance is made at the first call and shared by all callers, along with its batch flag
// and store pointer.
IAllocationSource& ProgramAllocationSource() {
    static ProgramSource source;
    return source;
}

}  // namespace terva::allocation

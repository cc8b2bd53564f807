// The readings export's view of the program: the season register's batch,
// the current site and its readings store.
#include "reports/readings_export/export_sources.h"

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_format.h"
#include "formulas/evaluate.h"
#include "readings/site_readings_store.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/controls/list_routines.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Passes the export's questions to one site's readings store. Use must come before any other call,
// as the methods go through store_ without testing it. In this store a row is a field and a column
// is a reading, hence names by row and dates by column.
class StoreReadings final : public IExportReadings {
public:
    void Use(CVCRData* store) { store_ = store; }
    bool RefreshReadings() override { return store_->RefreshReadings(0); }
    void SetLatest(int count) override { store_->SetLatest(count); }
    int LatestProbeCol() override { return store_->LatestProbeCol(); }
    int RecordCount() override { return store_->RecordCount(); }
    int FieldCount() override { return store_->FieldCount(); }
    // Asks the store for its row numbers on each call, so they fit the store set by the latest
    // Use. Numbers kept from one store should not be used on another.
    ExportRows Rows() override {
        ExportRows r;
        r.type = store_->TypeRow();
        r.id = store_->IDRow();
        r.selected = store_->SelectedRow();
        r.date = store_->DateRow();
        r.lastProbe = store_->LastProbeRow();
        r.sn = store_->SNRow();
        r.rz1 = store_->RZ1Row();
        r.deficit = store_->DeficitRow();
        r.edwu = store_->EDwuRow();
        r.key = store_->KeyRow();
        return r;
    }
    double ColumnDate(int column) override { return store_->ColumnDate(column); }
    Variant Value(int row, int column) override { return store_->Value(row, column); }
    std::string Text(int row, int column) override { return store_->Text(row, column); }
    std::string DateText(int column) override {
        const int row = store_->DateRow();
        const Variant stored = store_->Data(row, column);
        // The raw cell is tested first because ColumnDate returns a plain double, which cannot say
        // "no date". Null, Empty and empty text all give an empty string.
        if (stored.IsNull() || stored.IsEmpty() || (stored.IsText() && stored.TextValue().empty())) return {};
        // The format is that of the date field itself, so the text follows the field's own
        // setting.
        return FormatDateTime(store_->ColumnDate(column), store_->GraphField(row).MSFormat());
    }
    std::string Alias(int row) override { return store_->Alias(row); }
    std::string FieldName(int row) override { return store_->FieldName(row); }

private:
    // Not owned, and null until the first Use.
    CVCRData* store_ = nullptr;
};

// Carries out the export's calls on the program's own register. It keeps no batch state: each call
// asks Seasons() again, so site and season answers follow the batch as it moves.
class ProgramSeasons final : public IReadingsExportSeasons {
public:
    long BatchID(int whichSites, IControl* farms, IControl* groups, IControl* crops) override {
        // Only site choices 3, 4 and 5 have a list behind them; choice 4 gives the value selected
        // in farms. Other choices, or a missing list, give 0.
        IControl* chosen = whichSites == 3 ? groups : whichSites == 4 ? farms : whichSites == 5 ? crops : nullptr;
        return chosen != nullptr ? Get_Value(*chosen) : 0;
    }
    bool BigLoopCreate(int whichSeasons, int whichSites, long id) override {
        return Seasons().BigLoopCreate(static_cast<std::int16_t>(whichSeasons), static_cast<std::int16_t>(whichSites),
                                       id, false);
    }
    std::string BigLoopMessage() override { return Seasons().BigLoopMessage(); }
    long BigLoopCount() override { return Seasons().BigLoopCount(); }
    bool BigLoopReadingsKept() override { return Seasons().BigLoopReadingsKept(); }
    bool BigLoopMoveFirst() override { return Seasons().BigLoopMoveFirst(); }
    bool BigLoopMoveNext() override { return Seasons().BigLoopMoveNext(); }
    void BigLoopEnd() override { Seasons().BigLoopEnd(); }
    void BigLoopProgress(CProgress* progress) override { Seasons().BigLoopProgress(progress); }
    bool DoCurrentSeasonSite(int whichSeasons, int whichSites, long seasonID, long siteID) override {
        return Seasons().DoCurrentSeasonSite(whichSeasons, whichSites, seasonID, siteID);
    }
    long SiteID() override { return Seasons().Sites().CurrentRID(); }
    std::string SiteName() override { return Seasons().Sites().RName(); }
    std::string SeasonName() override { return Seasons().RName(); }
    std::string FarmName() override { return TextOrEmpty(Seasons().Sites().RFarmName()); }
    // Points the one shared adapter at the current site's store and returns it. Call it again
    // after each move of the batch: a reference kept from the site before is the same object and
    // still reads the old store until then.
    IExportReadings& Readings() override {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        // Raised before Use, since the adapter would otherwise call through a null pointer.
        if (store == nullptr) Raise(vberr::Internal, "The site has no readings store");
        readings_.Use(store);
        return readings_;
    }
    int DisplayMode() override { return UpdateSettings().DisplayMode(); }
    void SetDisplayMode(int mode) override { UpdateSettings().SetDisplayMode(static_cast<std::int16_t>(mode)); }
    // The qualifier is needed: a bare SeasonFolder() would find this method and call itself
    // without end.
    std::string SeasonFolder() override { return terva::SeasonFolder(); }
    void AssignPage(const std::string& label) override { VQ().AssignText("PAGE", label); }
    bool BLProcessing() override { return Seasons().BLProcessing(); }
    void BLUserCancel() override { Seasons().BLUserCancel(); }
    bool InitialiseBLAggregate(bool readings) override { return Seasons().InitialiseBLAggregate(readings); }
    bool AddToSitesTable() override { return Seasons().AddToSitesTable(); }
    bool BLCopyReadings(const ReadingsFilter& filter) override {
        std::vector<Variant> values;
        // The condition and its values come from one call and must travel together, as the marks
        // are matched by position. A filter that restricts nothing passes an empty condition and
        // no values.
        const std::string condition = ReadingsFilterCondition(filter, values);
        return Seasons().BLCopyTable(condition, values);
    }
    void CleanupBLAggregate(bool readings) override { Seasons().CleanupBLAggregate(readings); }

private:
    StoreReadings readings_;
};

}  // namespace

// The class is local to this file, so this is how the rest of the program gets one. The caller
// owns the result and must keep it alive while an ExportMDBLogic built on it exists.
std::unique_ptr<IReadingsExportSeasons> ProgramReadingsExportSeasons() { return std::make_unique<ProgramSeasons>(); }

}  // namespace terva

// What the readings layer hands down at start-up: the update settings and the
// season files (COTTON.DWU*1.2) to the formula parser, the readings display
// mode to the unit conversions, the whole-season scheduling choice to the
// sites query, the calibrations database to the system options, the update
// settings to the sites' values, the current site to the axes and zone
// shading, a store's default graph styles to new readings tables; and it
// connects the update pass with its steps.
#include "base/kernel/program_context.h"
#include "base/vb/vb_number.h"
#include "db/data_hooks.h"
#include "draw/axes/graph_site.h"
#include "draw/styles/plot_styles.h"
#include "formulas/evaluate.h"
#include "options/system_options.h"
#include "readings/calibrations_window.h"
#include "readings/effective/chop_to_full.h"
#include "readings/effective/effective_gains.h"
#include "readings/effective/gain_state.h"
#include "readings/effective/site_summary.h"
#include "readings/effective/special_functions.h"
#include "readings/extra/readings_extra.h"
#include "readings/gains/gain_services.h"
#include "readings/readings_services.h"
#include "readings/seasonfiles/season_files.h"
#include "readings/site_readings_store.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "runtime/files/file_lists.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_services.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// The gains of the engine's site and column, as the effective-gain steps read
// them.
GainState GainsOf(CUpdateEngine& engine) {
    GainState gains;
    gains.inKeyRows = engine.GainsSavedInKeyRow();
    gains.drip = engine.Drip();
    gains.drRow = static_cast<std::int16_t>(engine.DRRow());
    gains.erRow = static_cast<std::int16_t>(engine.ERRow());
    gains.diRow = static_cast<std::int16_t>(engine.DIRow());
    gains.eiRow = static_cast<std::int16_t>(engine.EIRow());
    gains.startColumn = engine.StartCol() > 0 ? engine.StartCol() : 1;
    gains.columnType = static_cast<std::int16_t>(engine.ColType());
    gains.pass = engine.PassSerial();
    // The steps run after every period: they take what the pass read (outside
    // a pass they ask the trace themselves).
    gains.tracing = engine.PassTracingBits();
    gains.dwu = [&engine](long column, int choice) { return engine.UserChoiceDWU(column, choice); };
    gains.dwuReadsRows = !engine.UpdateTraceWanted();
    gains.cuts = engine.FillCuts();
    return gains;
}

// Effective gains, the chop at Full and the special-function rows run as steps
// of the update pass.
void RegisterEffectiveSteps() {
    UpdateSteps& steps = UpdateStepHooks();
    steps.effectiveGains = [](CUpdateEngine& engine) {
        return engine.Readings() == nullptr || EffectiveGains_Calculate(*engine.Readings(), GainsOf(engine));
    };
    steps.chopKeydataGainsToFull = [](CUpdateEngine& engine) {
        // The pass chops after every period: the program's cache keeps it
        // to the columns that changed. The engine's own trace file wants
        // every column. The chop after the last probe reading, once a pass,
        // places the rains otherwise: through the cache it would only make
        // it forget the periods' chops; it goes by what it found of the
        // store's columns at the pass before. Either is left out when it
        // would repeat the last one over the same cells.
        if (engine.Readings()) {
            const bool untraced = !engine.TraceOptions().Any();
            const bool cached = untraced && IsProbeColumnType(engine.ColType());
            HandleChopToFull(*engine.Readings(), GainsOf(engine), cached ? &Program().Object<ChopCache>() : nullptr,
                             untraced && !cached ? &Program().Object<ChopTrails>() : nullptr,
                             untraced ? &Program().Object<ChopRepeats>() : nullptr);
        }
    };
    steps.specialFunctions = [](CUpdateEngine& engine) {
        if (engine.Readings()) DoSpecialFunctions(*engine.Readings(), GainsOf(engine).startColumn);
    };
    steps.totalGains = [](CUpdateEngine& engine) { TotalGains(engine); };
    steps.updateSiteData = [](CUpdateEngine& engine) { return UpdateSiteData(engine); };
    ReadingsHooks().predictAndUpdateSiteData = [](CVCRData& store) {
        UpdateEngine().SetReadings(store);
        PredictAndUpdateSiteData(UpdateEngine());
    };
}

// The current site and the season start as the axes and the zone shading
// read them; with no current site its fields read 0.
class CurrentGraphSite : public draw::IGraphSite {
public:
    float GetFieldN(std::string_view field) override { return Seasons().Sites().GetFieldN(field); }
    double GetFieldD(std::string_view field) override { return Seasons().Sites().GetFieldD(field); }
    std::int16_t CropType(std::int16_t which) override {
        return static_cast<std::int16_t>(Seasons().Sites().CropType(which));
    }
    double SeasonStartDate() override { return UpdateSettings().SeasonStartDate(); }
};

// The sites' values read the update settings the user sets.
void RegisterSiteSettings() {
    SiteServices& site = SiteHooks();
    site.scheduleFrom = [] { return static_cast<int>(UpdateSettings().ScheduleFrom()); };
    site.seasonStartProportionText = [] { return UpdateSettings().SeasonStartProportionText(); };
    site.availableMode = [] { return static_cast<int>(UpdateSettings().AvailableMode()); };
}

}  // namespace

void WireReadingsLayer() {
    AddDefaultFormulaSources("readings", [](FormulaSources& sources) { sources.updateSettings = &UpdateSettings(); });
    ReadingsHooks().makeExtra = [] { return std::make_unique<CReadingsExtra>(); };
    // Row styles are held to the styles there are once the table is read;
    // before that every number a row stores is kept.
    ReadingsHooks().plotStyleCount = [] {
        const MPlotStyles* styles = LoadedPlotStyles();
        return styles ? static_cast<int>(styles->NumStyles) : 32767;
    };
    AddDefaultFormulaSources("season files", [](FormulaSources& sources) { sources.seasonFiles = &DWUs(); });
    SetDisplayModeSource([] { return static_cast<int>(ReadingsDisplayMode()); });
    Hooks().wholeSeasonScheduling = [](int index) {
        return index >= 0 && index <= 1 && UpdateSettings().WholeSeasonScheduling(index) != 0;
    };
    RegisterUpdateEngine();
    RegisterSiteReadingsStore();
    RegisterReadingsHooks();
    RegisterSiteSettings();
    // A store's Clear reads the season files again at their next use.
    ReadingsHooks().clearSeasonFiles = [] {
        if (CDWUs* files = Program().Existing<CDWUs>()) files->Clear();
    };
    // Drawing reads the register once it exists: a drawing never makes one.
    draw::BindGraphSite([]() -> draw::IGraphSite* {
        static CurrentGraphSite site;
        return ProgramStarted() && Program().Existing<CSeasons>() ? &site : nullptr;
    });
    // The site summary an update writes goes into the current site's record
    // (unless a saver of its own was given).
    if (!SiteSummarySave()) {
        // A site with no record in hand has nothing to take the summary; a
        // write refused (another program's save holds the file) fails.
        SiteSummarySave() = [](ISiteSource*, const FieldPairs& pairs, int count) {
            CSites& sites = Seasons().Sites();
            return sites.SaveData(pairs, count) || !sites.SaveFailureTold();
        };
    }
    RegisterEffectiveSteps();
    // The system options name the calibrations database through the
    // calibrations window's members; a file picked there gets its table
    // checked (a new one created), with messages.
    SystemOptionsHooks& options = SystemOptions().hooks;
    options.calibrationsDatabase = [] { return CalibrationsLogic::DatabaseName(); };
    options.setCalibrationsDatabase = [](const std::string& file) { CalibrationsLogic::SetDatabaseName(file); };
    options.checkCalibrationsTable = [](int mode) { return CalibrationsLogic::CheckTable(mode, 1); };
    Hooks().calibrationsDatabaseName = [] { return CalibrationsLogic::DatabaseName(); };
    // The pass reads and fills in the current season's site.
    UpdateSiteServices& site = UpdateEngine().SiteServices();
    site.irrigationMode = [] { return Seasons().Sites().IrrigationMode(); };
    site.saveField = [](std::string_view field, const Variant& value) { Seasons().Sites().SaveField(field, value); };
    site.rdwu = [] {
        // No formula or one that fails gives no scheduling water use.
        const Variant dwu = Seasons().Sites().RDWU(-1);
        return IsNumeric(dwu) ? CDbl(dwu) : 0.0;
    };
    // Gains posted from readings find their root zone through the pass, and
    // land on the current season's site.
    GainHooks().calculateRZ1 = [](CVCRData& store, long column) { return UpdateEngine().CalculateRZ1(store, column); };
    GainHooks().postGain = [](double date, double amount, double estimatedDWU, int kind, bool postEstimate) {
        return Seasons().Sites().PostGain(Variant::Date(date), Variant(amount), Variant(estimatedDWU), kind, 0, 0,
                                          postEstimate, false, false);
    };
}

}  // namespace terva

#include "demo/demo_site_pass.h"

#include <memory>

#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "db/quillon.h"
#include "predict/predict.h"
#include "predict/site_prediction_inputs.h"
#include "readings/readings_keys.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"

namespace terva::demo {

namespace {

double Number(const Variant& v) { return v.IsNull() ? 0.0 : v.Number(); }

// Prediction 3 must be OK with an irrigation (a drip period bringing water)
// before the season end.
bool CheckPrediction(long site, const DemoPrediction& p) {
    const std::string name = "demo: site " + std::to_string(site) + ": ";
    if (!p.ran) {
        TraceLine(name + "the predictions failed" + (p.message.empty() ? "" : ": " + p.message));
        return false;
    }
    if (!p.ok) {
        TraceLine(name + "prediction 3 is not OK: " + p.message);
        return false;
    }
    if (p.firstIrrigation <= 0 || p.firstIrrigation >= p.seasonEnd) {
        TraceLine(name + "no irrigation predicted before the season end");
        return false;
    }
    // Limits that are no soil water (an UPPER or LOWER of 0) predict
    // irrigations of nothing.
    // A drip site may need nothing in its first period.
    if (!p.drip && p.firstAmount <= 0) {
        TraceLine(name + "the first predicted irrigation brings no water");
        return false;
    }
    if (p.drip && p.dripGainsWithWater == 0) {
        TraceLine(name + "no drip period brings water");
        return false;
    }
    return true;
}

}  // namespace

bool PredictSite(CVCRData& store, DemoPrediction& p) {
    p = DemoPrediction{};
    CPredict* predict = PredictOf(&store);
    if (!predict) {
        p.message = "no prediction object";
        return false;
    }
    // Bound as the update pass binds them.
    SitePredictionInputs().SetStore(&store);
    predict->SetInputs(&SitePredictionInputs());
    std::string status;
    predict->SetParent([&status](const std::string& text) { status = text; });
    p.ran = predict->DoPredictions();
    predict->SetParent({});
    const PredictRecord& r = predict->Record(3);
    p.drip = predict->IsDrip();
    p.ok = p.ran && r.OK;
    p.message = r.Message.empty() ? status : r.Message;
    p.currentDate = predict->CurrentDateValue();
    p.seasonEnd = predict->fd_ScheduleEndDate;
    if (p.ran && r.FirstIrrigation > 0 && r.FirstIrrigation < static_cast<int>(r.Gains.size())) {
        const PredictGain& g = r.Gains[static_cast<std::size_t>(r.FirstIrrigation)];
        p.firstIrrigation = g.PredictDate;
        p.firstAmount = g.EffectiveAmount;
    }
    p.dripDays = predict->fn_DripDays;
    for (int i = 1; p.ran && i <= r.LastGain && i < static_cast<int>(r.Gains.size()); ++i) {
        const PredictGain& g = r.Gains[static_cast<std::size_t>(i)];
        if (g.GainType != 4) continue;
        ++p.dripGains;
        if (g.EffectiveAmount > 0) ++p.dripGainsWithWater;
    }
    return p.ran;
}

DemoSitePass ProgramSitePass() {
    // One store for all sites: each load saves the one before.
    auto store = std::make_shared<CVCRData>();
    auto opened = std::make_shared<bool>(false);
    return [store, opened](long site) {
        if (!*opened) {
            // Queries the register kept from an earlier pass may be on closed
            // files: closing them all makes it read its files afresh.
            CloseAllDatabases();
            Seasons().SetDatabaseName(AppFullPath(kAllSeasonsFile));
            if (!Seasons().RefreshSeasons() || !Seasons().RefreshSites()) {
                TraceLine("demo: cannot open " + std::string(kAllSeasonsFile));
                return false;
            }
            BindProgramSeasonRegister();
            // The set holds each site's detail rows: the user's Season runs
            // renew them as the set was made.
            UpdateSettings().SetWholeSeasonScheduling(1, 1);
            UpdateSettings().SaveUpdateSetting(keys::WholeSeasonScheduling1.key, "1");
            *opened = true;
        }
        // The whole season, as posting's update leaves it: a user's first
        // post then changes no earlier row.
        if (!store->FindYSAndLoadReadings(kDemoSeasonID, site) || !store->Update(true) || !store->SaveReadings()) {
            TraceLine("demo: the update pass over site " + std::to_string(site) + " failed");
            return false;
        }
        // The pass saved the site's summary fields; the predictions read them.
        DemoPrediction prediction;
        PredictSite(*store, prediction);
        if (!CheckPrediction(site, prediction)) return false;
        // The season's schedule tables hold each site's schedule, as a
        // season update saves them.
        CPredict* predict = PredictOf(store.get());
        predict->SetExportFormat(0);
        predict->SetExportDetail(true);
        if (!predict->Export()) {
            TraceLine("demo: the schedule of site " + std::to_string(site) + " was not saved");
            return false;
        }
        return true;
    };
}

bool ReadSiteFields(const std::string& seasonFile, long site, DemoSiteFields& f) {
    long count = 0;
    RecordsetPtr rs;
    if (!OpenRecordset(seasonFile, "SELECT * FROM SITES WHERE SITE = " + std::to_string(site), 2, count, rs) ||
        rs->Eof()) {
        return false;
    }
    f.currentAmount = Number(rs->Value("CRNTAMT"));
    f.currentDate = Number(rs->Value("CRNTDATE"));
    f.previousAmount = Number(rs->Value("PREVAMT"));
    f.previousDate = Number(rs->Value("PREVDATE"));
    f.probeDWU = Number(rs->Value("PROBEDWU"));
    f.full = Number(rs->Value("FULL"));
    f.refill = Number(rs->Value("REFILL"));
    rs->Close();
    return true;
}

}  // namespace terva::demo

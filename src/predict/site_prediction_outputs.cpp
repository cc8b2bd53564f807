/*
 * Forwards the prediction's reads and writes to the current season, its site and the forecast
 * store. Each of these is looked up again inside the call, so the object keeps no state and
 * follows a change of season or site. Callers of CurrentPredictionOutputs get whatever the
 * installed source function returns.
 */
#include "predict/site_prediction_outputs.h"

#include "base/kernel/current_season.h"
#include "base/kernel/program_context.h"
#include "forecast/forecast.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

CSites& Site() { return Seasons().Sites(); }

PredictionOutputsSource& OutputsSource() {
    // Starts as null and lives for the whole run, so the setter and the reader below share one
    // pointer.
    static PredictionOutputsSource source = nullptr;
    return source;
}

}  // namespace

void SetPredictionOutputsSource(PredictionOutputsSource source) { OutputsSource() = source; }

// Gives nullptr until a source is set, so callers must test the result.
IPredictionOutputs* CurrentPredictionOutputs() { return OutputsSource() ? OutputsSource()() : nullptr; }

CSitePredictionOutputs& SitePredictionOutputs() { return Program().Object<CSitePredictionOutputs>(); }

bool CSitePredictionOutputs::SaveData(const FieldPairs& pairs, int count) { return Site().SaveData(pairs, count); }
void CSitePredictionOutputs::SetScheduleEffectiveAmount(double amount) { Site().SetScheduleEffectiveAmount(amount); }
bool CSitePredictionOutputs::SaveScheduleAmountInKeydata() { return Site().SaveScheduleAmountInKeydata(); }
long CSitePredictionOutputs::SeasonID() { return CurrentSeason().RID(); }
std::string CSitePredictionOutputs::DatabaseName() { return Site().RDatabaseName().ToText(); }
long CSitePredictionOutputs::RainScenarioID() { return Forecast().RainScenarioID(1); }
std::string CSitePredictionOutputs::SiteFullName() { return Site().RFullName().ToText(); }
std::string CSitePredictionOutputs::ScenarioDescription() { return Forecast().CurrentDescription(); }

}  // namespace terva

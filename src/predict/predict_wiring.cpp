// What the prediction layer hands down at start-up: each readings store
// owns a prediction object made here, which reads the current site; the
// update pass runs it, and the site answers its predicted curve.
#include <memory>

#include "data/seasons/seasons.h"
#include "data/sites/site_prediction_source.h"
#include "predict/predict.h"
#include "predict/site_prediction_inputs.h"
#include "readings/readings_services.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"

namespace terva {

void WirePredictLayer() {
    ReadingsHooks().makePredict = [] { return std::make_unique<CPredict>(); };
    SetPredictionInputsSource([]() -> IPredictionInputs* { return &SitePredictionInputs(); });
    UpdateStepHooks().doPredictions = [](CUpdateEngine& engine) {
        CPredict* predict = PredictOf(engine.Readings());
        // A store without predictions counts as done.
        if (!predict) return true;
        SitePredictionInputs().SetStore(engine.Readings());
        // Bound afresh: the inputs belong to the running program.
        predict->SetInputs(&SitePredictionInputs());
        return predict->DoPredictions();
    };
    PredictedRZ1Source() = [](double date) {
        CPredict* predict = PredictOf(SitePredictionInputs().Store());
        // Only the curve computed for the site now current answers for it.
        if (!predict || predict->SiteID() != Seasons().Sites().CurrentRID()) return 0.0;
        return predict->PredictedRZ1(date);
    };
}

}  // namespace terva

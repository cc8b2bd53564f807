// What the prediction layer hands down at start-up: each readings store
// owns a prediction object made here, which reads the current site; the
// update pass runs it, and the site answers its predicted curve.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/kernel/program_context.h"
#include "predict/predict.h"
#include "predict/site_prediction_inputs.h"
#include "predict/site_prediction_outputs.h"
#include "readings/readings_services.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_prediction_source.h"

namespace terva {

namespace {

// The stores that still own their prediction object, so a store released
// after its predictions ran is never read through a stale pointer. Never
// destroyed: the stores may go after the exit handlers have run.
std::vector<CVCRData*>& LiveStores() {
    static auto* stores = new std::vector<CVCRData*>;
    return *stores;
}

bool Alive(CVCRData* store) {
    const auto& live = LiveStores();
    return store && std::find(live.begin(), live.end(), store) != live.end();
}

class CStorePredict : public CPredict {
public:
    ~CStorePredict() override { Forget(); }
    void SetReadings(CVCRData* store) override {
        Forget();
        store_ = store;
        if (store) LiveStores().push_back(store);
        CPredict::SetReadings(store);
    }

private:
    void Forget() {
        auto& live = LiveStores();
        if (auto it = std::find(live.begin(), live.end(), store_); it != live.end()) live.erase(it);
        // The program's inputs must not go on reading a store that is gone
        // (the first start's demonstration pass drops its store). Inputs not
        // made yet read no store, and none is made here: this runs while
        // the program's objects are released.
        CSitePredictionInputs* inputs =
            store_ && ProgramStarted() ? Program().Existing<CSitePredictionInputs>() : nullptr;
        if (inputs && inputs->Store() == store_) inputs->SetStore(nullptr);
        store_ = nullptr;
    }
    CVCRData* store_ = nullptr;
};

}  // namespace

void WirePredictLayer() {
    ReadingsHooks().makePredict = [] { return std::make_unique<CStorePredict>(); };
    SetPredictionInputsSource([]() -> IPredictionInputs* { return &SitePredictionInputs(); });
    SetPredictionOutputsSource([]() -> IPredictionOutputs* { return &SitePredictionOutputs(); });
    UpdateStepHooks().doPredictions = [](CUpdateEngine& engine) {
        CPredict* predict = PredictOf(engine.Readings());
        // A store without predictions counts as done.
        if (!predict) return true;
        SitePredictionInputs().SetStore(engine.Readings());
        // Bound afresh: the inputs belong to the running program.
        predict->SetInputs(&SitePredictionInputs());
        return predict->DoPredictions();
    };
    ReadingsHooks().exportSchedule = [](CVCRData& store, bool detail, bool saveAllocation) {
        CPredict* predict = PredictOf(&store);
        if (!predict) return false;
        predict->SetExportDetail(detail);
        predict->SetSaveAllocation(saveAllocation);
        predict->SetExportFormat(0);
        return predict->Export();
    };
    PredictedRZ1Source() = [](double date) {
        CVCRData* store = SitePredictionInputs().Store();
        CPredict* predict = Alive(store) ? PredictOf(store) : nullptr;
        // Only the curve computed for the site now current answers for it.
        if (!predict || predict->SiteID() != Seasons().Sites().CurrentRID()) return 0.0;
        return predict->PredictedRZ1(date);
    };
}

}  // namespace terva

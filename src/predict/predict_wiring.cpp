// What the prediction layer hands down at start-up: each readings store
// owns a prediction object made here.
#include <memory>

#include "predict/predict.h"
#include "readings/readings_services.h"

namespace terva {

void WirePredictLayer() {
    ReadingsHooks().makePredict = [] { return std::make_unique<CPredict>(); };
}

}  // namespace terva

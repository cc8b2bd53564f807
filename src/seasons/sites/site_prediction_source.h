#pragma once
// Where a site finds the predicted root-zone curve when its readings hand
// out no predictor: the prediction layer registers the current store's
// curve at start-up.
#include <functional>

namespace terva {

// Unset: the site answers 0, as without predictions.
std::function<double(double date)>& PredictedRZ1Source();

}  // namespace terva

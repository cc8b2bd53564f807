/*
 * Holds the single function slot that the prediction layer assigns through the returned reference.
 */
#include "seasons/sites/site_prediction_source.h"

namespace terva {

std::function<double(double date)>& PredictedRZ1Source() {
    static std::function<double(double)> source;
    return source;
}

}  // namespace terva

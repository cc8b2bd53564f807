// The predicted soil water on a date and the averages before the first
// irrigation, read from the scheduling prediction.
#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "predict/predict.h"

namespace terva {

double CPredict::PredictedRZ1(double ad_Date) {
    Touched();
    try {
        const PredictRecord& r = Predicts[PredictSchedule];
        if (ad_Date < 0.0) {
            // One step past the first irrigation, when that step exists.
            const auto first = static_cast<std::size_t>(r.FirstIrrigation);
            if (first < r.Gains.size() && r.Gains[first].LastStep >= 1)
                return r.Gains[first].Steps.FigureOf(1, PredictSteps::kAmount);
            return kPredictMissing;
        }
        for (int i = 0; i <= r.LastGain; ++i) {
            const PredictGain& g = r.Gains.at(static_cast<std::size_t>(i));
            for (int s = 0; s <= g.LastStep; ++s) {
                const auto at = static_cast<std::size_t>(s);
                if (g.Steps.FigureOf(at, PredictSteps::kDate) >= ad_Date)
                    return g.Steps.FigureOf(at, PredictSteps::kAmount);
            }
        }
        // Past the end nothing is known; 0 would read as a dry soil.
        return kPredictMissing;
    } catch (...) {
        Fail("PredictedRZ1()");
        return kPredictMissing;
    }
}

double CPredict::PredictedValue(int predict, const std::string& name) const {
    const PredictRecord& r = Predicts.at(static_cast<std::size_t>(predict));
    // A prediction whose gains were let go has no first irrigation.
    const auto first = static_cast<std::size_t>(r.FirstIrrigation);
    const PredictGain* g = r.FirstIrrigation && first < r.Gains.size() ? &r.Gains[first] : nullptr;
    const std::string upper = UpperAscii(name);
    if (upper == "DWU") return g ? g->AverageDWU : 0;
    if (upper == "ET") return g ? g->AverageET : 0;
    if (upper == "KC") return g ? g->AverageKc : 0;
    if (upper == "KS") return g ? g->AverageKs : 0;
    if (upper == "RAIN") return RainTotal;
    return 0;
}

}  // namespace terva

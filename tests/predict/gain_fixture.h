#pragma once
// Predictions laid out by hand, over a site that records what the gain
// results write back.
#include <string>
#include <vector>

#include "predict/predict_fixture.h"

namespace terva::test {

class GainSite : public FakePredictionInputs {
public:
    std::string LocationName() override { return locationName; }
    bool SaveScheduleAmount(double amount) override {
        scheduleAmounts.push_back(amount);
        return true;
    }
    void ClearKSoil() override { ++kSoilCleared; }
    int GraphOption(int option) override { return option == 11 ? plotSchedule : 0; }

    std::string locationName = "Hilltop";
    std::vector<double> scheduleAmounts;
    int kSoilCleared = 0;
    int plotSchedule = 1;
};

class GainTest : public PredictTest {
protected:
    GainTest() { predict.SetInputs(&gains); }

    // Gain 0 plus one gain per type, with the gains array sized to hold a
    // spare record after the last one.
    PredictRecord& Lay(int p, const std::vector<int>& types) {
        PredictRecord& r = predict.MutableRecord(p);
        r.Gains.assign(types.size() + 2, PredictGain{});
        r.Gains[0].GainType = 1;
        for (std::size_t i = 0; i < types.size(); ++i) r.Gains[i + 1].GainType = types[i];
        r.LastGain = static_cast<int>(types.size());
        r.FirstIrrigation = 0;
        for (int g = 1; g <= r.LastGain; ++g) {
            const int t = r.Gains[static_cast<std::size_t>(g)].GainType;
            if ((t == 2 || t == 4) && r.FirstIrrigation == 0) r.FirstIrrigation = g;
        }
        return r;
    }
    PredictGain& G(int p, int g) { return predict.MutableRecord(p).Gains.at(static_cast<std::size_t>(g)); }

    GainSite gains;
};

}  // namespace terva::test

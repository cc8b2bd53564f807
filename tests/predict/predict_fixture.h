#pragma once
#include <gtest/gtest.h>

#include <string>

#include "predict/fake_prediction_inputs.h"
#include "predict/fake_prediction_outputs.h"
#include "predict/predict.h"
#include "support/test_program.h"

namespace terva::test {

// A site watered in cycles from day 45000, scheduled on an estimated daily
// water use of 4 mm with the soil correction below 90, and rains of 6 to
// 9 mm every so many days from day 3.5 when it has any.
struct CycleSite {
    int irrigationMode = 0;
    double seasonDays = 150;
    int rains = 0;
    double rainEvery = 0;
};

inline void WateredInCycles(FakePredictionInputs& site, const CycleSite& c) {
    site = FakePredictionInputs{};
    site.irrigationMode = c.irrigationMode;
    site.seasonEnd = 45000 + c.seasonDays;
    site.extras[1] = 82;
    site.extras[2] = 6;
    site.extras[3] = 6;
    site.scheduleWith = 1;
    site.schedulingName = "EDWU";
    site.fields["ESTDWU"] = 4;
    site.ksBelow = 90;
    site.ksFactor = 0.7;
    site.useKSoil = true;
    if (c.rains > 0) site.options[59] = 1;
    for (int i = 0; i < c.rains; ++i) site.rains.push_back({45000 + 3.5 + c.rainEvery * i, 6.0 + i % 4});
}

// A prediction object over a scripted site that starts on day 45000.
class PredictTest : public ProgramTest {
protected:
    static constexpr double kStart = 45000;

    PredictTest() {
        predict.SetInputs(&site);
        predict.SetOutputs(&written);
        predict.SetParent([this](const std::string& text) { status = text; });
    }

    const PredictGain& Gain(int p, int g) const { return predict.Record(p).Gains.at(static_cast<std::size_t>(g)); }
    // The first gain of a type in a prediction, or null.
    const PredictGain* FirstOfType(int p, int type) const {
        const PredictRecord& r = predict.Record(p);
        for (int g = 1; g <= r.LastGain; ++g)
            if (r.Gains[static_cast<std::size_t>(g)].GainType == type) return &r.Gains[static_cast<std::size_t>(g)];
        return nullptr;
    }
    int CountOfType(int p, int type) const {
        int n = 0;
        const PredictRecord& r = predict.Record(p);
        for (int g = 1; g <= r.LastGain; ++g) n += r.Gains[static_cast<std::size_t>(g)].GainType == type;
        return n;
    }

    FakePredictionInputs site;
    FakePredictionOutputs written;
    CPredict predict;
    std::string status;
};

}  // namespace terva::test

#pragma once
#include <gtest/gtest.h>

#include <string>

#include "predict/fake_prediction_inputs.h"
#include "predict/fake_prediction_outputs.h"
#include "predict/predict.h"
#include "support/test_program.h"

namespace terva::test {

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

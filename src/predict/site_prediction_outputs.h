#pragma once
// The prediction outputs of the program: the current season's current site,
// its season file and the forecast store's current scenario.
#include "predict/prediction_outputs.h"

namespace terva {

class CSitePredictionOutputs : public IPredictionOutputs {
public:
    bool SaveData(const FieldPairs& pairs, int count) override;
    void SetScheduleEffectiveAmount(double amount) override;
    bool SaveScheduleAmountInKeydata() override;
    long SeasonID() override;
    std::string DatabaseName() override;
    long RainScenarioID() override;
    std::string SiteFullName() override;
    std::string ScenarioDescription() override;
};

// The program's outputs, made on first use.
CSitePredictionOutputs& SitePredictionOutputs();

}  // namespace terva

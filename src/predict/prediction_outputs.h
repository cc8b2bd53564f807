#pragma once
// What a prediction writes back beyond the site fields its inputs save: the
// site record in one edit, the schedule values the sites object keeps, and
// what the export needs to know of the season, the site and the weather
// scenario. The program hands a real one over the season's objects; tests
// hand a fake.
#include <string>

#include "seasons/sites/field_pairs.h"

namespace terva {

class IPredictionOutputs {
public:
    virtual ~IPredictionOutputs() = default;

    // The current site: its record written in one edit (pairs with an empty
    // name are skipped), the effective schedule amount kept in memory, and
    // the schedule amount copied into the site's keydata row when it keeps one.
    virtual bool SaveData(const FieldPairs& pairs, int count) = 0;
    virtual void SetScheduleEffectiveAmount(double amount) = 0;
    virtual bool SaveScheduleAmountInKeydata() = 0;

    // For the export.
    virtual long SeasonID() = 0;
    // The season database file of the site.
    virtual std::string DatabaseName() = 0;
    virtual long RainScenarioID() = 0;
    // Grower and site name.
    virtual std::string SiteFullName() = 0;
    // The current weather scenario.
    virtual std::string ScenarioDescription() = 0;
};

// The outputs a prediction object without its own uses; the program's top
// sets the source.
using PredictionOutputsSource = IPredictionOutputs* (*)();
void SetPredictionOutputsSource(PredictionOutputsSource source);
IPredictionOutputs* CurrentPredictionOutputs();

}  // namespace terva

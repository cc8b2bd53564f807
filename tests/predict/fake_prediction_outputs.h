/*
 * Collects what a prediction writes out in public members for a test to read afterwards, and
 * answers the export questions from members the test can set. Both saving methods report success.
 */
#pragma once
// Site writes and export context recorded in memory.
#include <string>
#include <vector>

#include "predict/prediction_outputs.h"

namespace terva::test {

class FakePredictionOutputs : public IPredictionOutputs {
public:
    // The pairs of each SaveData call, empty names left out.
    std::vector<std::vector<std::pair<std::string, double>>> records;
    // Stays at -1 until an amount is set, so a recorded 0 differs from no call at all.
    double effectiveAmount = -1;
    int keydataCopies = 0;
    long seasonID = 3, rainScenarioID = 0;
    std::string databaseName, fullName = "Grower - Site", description = "None";

    bool SaveData(const FieldPairs& pairs, int count) override {
        // The record is added before any pair is looked at, so a call with nothing to keep still
        // leaves an empty one and records[n] matches the n-th call, counting from 0.
        auto& record = records.emplace_back();
        // A count larger than the number of pairs stops at the last pair.
        for (int i = 0; i < count && i < static_cast<int>(pairs.size()); ++i) {
            const FieldPair& p = pairs[static_cast<std::size_t>(i)];
            if (!SkippedFieldName(p.name)) record.emplace_back(p.name.ToText(), p.value.Number());
        }
        return true;
    }
    void SetScheduleEffectiveAmount(double amount) override { effectiveAmount = amount; }
    bool SaveScheduleAmountInKeydata() override {
        ++keydataCopies;
        return true;
    }
    long SeasonID() override { return seasonID; }
    std::string DatabaseName() override { return databaseName; }
    long RainScenarioID() override { return rainScenarioID; }
    std::string SiteFullName() override { return fullName; }
    std::string ScenarioDescription() override { return description; }
};

}  // namespace terva::test

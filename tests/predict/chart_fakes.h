/*
 * Answers a chart's questions about a prediction from public fields that a test fills in, so a
 * case can place its dates and amounts exactly. FakeChartData passes gain questions through G to
 * the FakeGain at that index, and looks up extra rows in maps keyed by row. Gains count from 1:
 * the element at index 0 is there from the start and is not counted, so tests add theirs behind
 * it. Many texts carry the index asked for, which shows a test which item the chart picked.
 * Setting a start date and putting out the extras are recorded.
 */
#pragma once
// A schedule prediction and extra rows laid out by hand for the chart:
// gains with their steps and boxes, series as (date, value) points.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "predict/predictions/prediction_chart.h"

namespace terva::test {

struct FakeGain {
    int type = 1;
    double start = 0, end = 0, schedule = 0, predict = 0, low = 0, top = 0;
    std::string deliverText = "10 mm";
    double dripAmount = 0, dripTarget = 0, dripTargetAmount = 0;
    // (date, amount) of steps 0 to StepCount.
    std::vector<std::pair<double, double>> steps;
};

class FakeChartData : public IPredictionChartData {
public:
    // --- extra rows
    std::vector<std::pair<double, double>> ExtraPoints(int row) override { return extras[row]; }
    bool CalculateExtra(int row, std::string_view) override { return !failingRows.count(row); }
    std::vector<std::pair<double, double>> ScheduleSteps() override {
        std::vector<std::pair<double, double>> all;
        // Runs over the element at index 0 too, and leaves out step 0 of each gain; a gain with
        // one step or none adds nothing.
        for (const FakeGain& g : gains)
            for (std::size_t s = 1; s < g.steps.size(); ++s) all.push_back(g.steps[s]);
        return all;
    }
    bool InitialiseKSoil() override { return kSoil; }
    int KSoilBandCount() override { return 2; }
    void KSoilLimit(int band, double lower, double& limit, std::string& description) override {
        // Each band lies 10 below the one before: with lower at 100, band 1 gives 90.
        limit = lower - 10 * band;
        description = "band " + std::to_string(band);
    }
    bool KSoilCorrection(double, double, double& factor, double& drainage, std::string& text) override {
        // The out parameters stay as they were when kSoil is off; the same switch answers
        // InitialiseKSoil.
        if (!kSoil) return false;
        factor = 0.8;
        drainage = 1.5;
        text = " (band 1)";
        return true;
    }
    std::string ExtraName(int row) override {
        static const char* const names[] = {"Upper", "Lower", "SiteET", "ScheduleET", "CropFactor"};
        return row >= 0 && row < 5 ? names[row] : "";
    }
    int ExtraFormatCode(int row) override { return row == 4 ? 0 : row >= 2 ? 10 : 11; }
    std::string ExtraInfo(int row) override { return ExtraName(row) + " info"; }
    std::string PointInfo(int row, int point) override { return ExtraName(row) + " point " + std::to_string(point); }
    // count is asked before [], which would otherwise add an entry for a row merely asked about.
    // The date plays no part.
    double ExtraValueByDate(int row, double) override { return byDate.count(row) ? byDate[row] : 0; }
    int OutputExtras() override {
        ++outputs;
        return outputSucceeds ? 6 : 0;
    }

    // --- the schedule prediction
    bool SelectSchedule() override { return true; }
    bool OK() override { return ok; }
    std::string Message() override { return message; }
    bool Drip() override { return drip; }
    int GainCount() override { return static_cast<int>(gains.size()) - 1; }
    int GainType(int g) override { return G(g).type; }
    int NextIrrigationGain() override { return next; }
    // One less than the number of pairs, since step 0 is not counted: three pairs give 2 and valid
    // steps 0 to 2, and no pairs give -1.
    int StepCount(int g) override { return static_cast<int>(G(g).steps.size()) - 1; }
    double StepDate(int g, int s) override { return G(g).steps.at(static_cast<std::size_t>(s)).first; }
    double StepAmount(int g, int s) override { return G(g).steps.at(static_cast<std::size_t>(s)).second; }
    std::string StepDwuText(int, int, bool, int) override { return "5"; }
    std::string StepAmountText(int, int s, bool) override { return "a" + std::to_string(s); }
    std::string StepInfo(int g, int s, int) override { return "step " + std::to_string(g) + "." + std::to_string(s); }
    std::string GainInfo(int g, int) override { return "gain " + std::to_string(g); }
    double GainStartDate(int g) override { return G(g).start; }
    // The new date is kept, so later reads of the start and of DripMiddleDate follow it; startSet
    // holds the calls in order.
    void SetGainStartDate(int g, double date) override {
        G(g).start = date;
        startSet.emplace_back(g, date);
    }
    double GainEndDate(int g) override { return G(g).end; }
    double GainScheduleDate(int g) override { return G(g).schedule; }
    double GainPredictDate(int g) override { return G(g).predict; }
    double GainLowestAmount(int g) override { return G(g).low; }
    double GainTopOfDelivered(int g) override { return G(g).top; }
    std::string GainDeliverAmountText(int g, bool) override { return G(g).deliverText; }
    double DripGainDeliverAmount(int g) override { return G(g).dripAmount; }
    double DripTargetDate(int g) override { return G(g).dripTarget; }
    double DripTargetAmount(int g) override { return G(g).dripTargetAmount; }
    std::string DripTargetInfo(int g) override { return "target " + std::to_string(g); }
    // Half way from start to target: 10 and 20 give 15.
    double DripMiddleDate(int g) override { return (G(g).start + G(g).dripTarget) / 2; }
    double MaxDeliverAmount() override { return maxDeliver; }
    bool ShowsMaxApplicationRate() override { return showMaxRate; }
    double MaxApplicationRate() override { return maxRate; }
    std::string MaxApplicationRateText() override { return "MAR"; }
    std::string MaxApplicationRateInfo() override { return "max rate"; }

    // at throws for an index out of range; a negative one becomes a huge size_t and throws too.
    FakeGain& G(int g) { return gains.at(static_cast<std::size_t>(g)); }

    std::map<int, std::vector<std::pair<double, double>>> extras;
    std::map<int, double> byDate;
    std::set<int> failingRows;
    // Starts with the uncounted element, so GainCount is 0, not -1, before a test adds a gain.
    std::vector<FakeGain> gains{FakeGain{}};
    std::vector<std::pair<int, double>> startSet;
    bool ok = true;
    bool drip = false;
    bool kSoil = true;
    int next = 0;
    double maxDeliver = 40;
    bool showMaxRate = false;
    double maxRate = 0;
    std::string message;
    int outputs = 0;
    bool outputSucceeds = true;
};

}  // namespace terva::test

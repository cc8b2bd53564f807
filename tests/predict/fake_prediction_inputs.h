/*
 * Answers a prediction's questions from plain public members, which a test sets before the run.
 * Writes land in the same maps that reads use, so a value saved by one run is what the next read
 * or run gets; number fields and options are also logged in call order. InitialiseKSoil,
 * SetUseCorrection and UseCorrection share one switch, kSoilInUse, while CorrectionFactor answers
 * from the ks band whatever that switch says. Rains are handed out one at a time, with the caller
 * holding the position in the list.
 */
#pragma once
// A site with scripted values: fields by name, flat or dated extra rows,
// a list of forecast rains.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "predict/prediction_inputs.h"

namespace terva::test {

struct ScriptedRain {
    double date;
    double amount;
};

class FakePredictionInputs : public IPredictionInputs {
public:
    // The reading, 100 on day 45000, lies between the flat rows 0 and 1 (120 and 60) in extras, so
    // at a use of 5 a day the lower one is reached after 8 days.
    std::map<std::string, double> fields{{"FACTOR2", 1},   {"FULL", 150},   {"REFILL", 60}, {"CRNTDATE", 45000},
                                         {"CRNTAMT", 100}, {"PROBEDWU", 5}, {"ESTDWU", 5}};
    std::map<std::string, std::string> texts;
    std::map<int, int> options;
    // Extra rows: a flat value each unless a function is given.
    std::map<int, double> extras{{0, 120}, {1, 60}, {2, 5}, {3, 5}, {4, 1}};
    std::vector<ScriptedRain> rains;
    long rid = 7;
    double dripDays = 7, maxRate = 10, seasonEnd = 45000 + 100, rdwu = 5, cropDwu = 0, keyRowDwu = 0;
    int irrigationMode = 0, scheduleWith = 2, cropType = 1, correctForLimits = 0, correctPDWU = 0;
    long location = 0;
    std::string siteFormula = "SITEDWU", schedulingFormula = "SCHEDDWU", schedulingName = "";
    bool extrasOk = true, useKSoil = false, wholeSeason = false, plottingAssociated = false;
    double dwuLow = 0, dwuHigh = 99, forecastDays = 999;
    // A soil-correction band: factor and drainage when the amount is below the limit.
    double ksBelow = -1, ksFactor = 1, ksDrainage = 0;
    // Number fields in the order they were saved, repeats included; fields keeps just the last
    // value of each name. Text saved through SaveFieldS is not logged here.
    std::vector<std::tuple<std::string, double>> saved;
    std::vector<std::tuple<int, int>> optionsSet;
    int checkDeliveredBelow = 0;

    long CurrentRID() override { return rid; }
    // An unknown name reads as 0, and the lookup by find leaves the map as it was, so a read never
    // creates a field.
    double GetFieldN(const std::string& f) override {
        auto it = fields.find(f);
        return it == fields.end() ? 0 : it->second;
    }
    std::string GetFieldS(const std::string& f) override {
        auto it = texts.find(f);
        return it == texts.end() ? "" : it->second;
    }
    void SaveField(const std::string& f, double v) override {
        fields[f] = v;
        saved.emplace_back(f, v);
    }
    void SaveFieldS(const std::string& f, const std::string& v) override { texts[f] = v; }
    int SiteOption(int o) override { return options.count(o) ? options[o] : 0; }
    void SetSiteOption(int o, int v) override {
        options[o] = v;
        optionsSet.emplace_back(o, v);
    }
    double DripDays() override { return dripDays; }
    int IrrigationMode() override { return irrigationMode; }
    int IrrigationDisplayUnits() override { return 0; }
    double IrrigationDisplayFactor() override { return 1; }
    double MaxApplicationRate() override { return maxRate; }
    double RDWU(double) override { return rdwu; }
    std::string SiteDWUFormula() override { return siteFormula; }
    std::string SchedulingDWUFormula(std::string& name) override {
        name = schedulingName;
        return schedulingFormula;
    }
    int ScheduleWith() override { return scheduleWith; }
    double CropDWU() override { return cropDwu; }
    double KeyRowDWU() override { return keyRowDwu; }
    long LocationID() override { return location; }
    double SeasonEnd() override { return seasonEnd; }
    int CropType() override { return cropType; }
    // The file name is filled in even when the answer is false, so the return value alone tells
    // whether the file is to be used.
    bool UseKSoilFile(std::string& file) override {
        file = "soil.ks";
        return useKSoil;
    }
    bool CalculateAllExtras() override { return extrasOk; }
    // The date is ignored: a row has the same value on each day, and a row not in extras reads as
    // 0. ExtraAggregate goes through here too, so an aggregate equals the flat value.
    double ExtraValue(int series, double) override { return extras.count(series) ? extras[series] : 0; }
    double ExtraAggregate(int series, double date, double) override { return ExtraValue(series, date); }
    int CorrectForLimits() override { return correctForLimits; }
    double ForecastDays() override { return forecastDays; }
    int CorrectPDWU() override { return correctPDWU; }
    double ScheduleDWULimit(int which) override { return which == 0 ? dwuLow : dwuHigh; }
    // Only an amount strictly between 0 and checkDeliveredBelow is cut to 0 and reported. With a
    // threshold of 5, a delivery of 3 becomes 0 with the message, while 5 passes unchanged. At the
    // default threshold of 0 no amount qualifies, so deliveries are left alone.
    bool CheckDelivered(double& deliver, std::string& message) override {
        if (deliver > 0 && deliver < checkDeliveredBelow) {
            deliver = 0;
            message = "Too little to deliver";
            return true;
        }
        return false;
    }
    bool InitialiseKSoil(const std::string&, double, double, int) override {
        kSoilInUse = true;
        return true;
    }
    void SetUseCorrection(bool use) override { kSoilInUse = use; }
    bool UseCorrection() override { return kSoilInUse; }
    // The band excludes its limit: with ksBelow at 80, an amount of 79.9 gets ksFactor and
    // ksDrainage, and 80 gets a default SoilCorrection. The default limit of -1 keeps amounts of 0
    // and up out of the band.
    SoilCorrection CorrectionFactor(double amount, double) override {
        if (amount >= ksBelow) return {};
        return {ksFactor, ksDrainage};
    }
    bool InitialiseForecast(long, int, double, double) override { return true; }
    bool SelectScenario(long, int) override { return true; }
    // index is the caller's cursor: start it at 0 and pass it back unchanged to get the next rain.
    // A hit at position 0 sets it to 1, so the same rain is not returned twice. Both ends of the
    // date range count as inside. Rains come in list order, not date order, so a script should
    // list them by date. When none is left, date, amount and index keep their values.
    bool NextRain(double start, double end, double& date, double& amount, int& index) override {
        for (std::size_t i = static_cast<std::size_t>(index); i < rains.size(); ++i) {
            if (rains[i].date >= start && rains[i].date <= end) {
                date = rains[i].date;
                amount = rains[i].amount;
                index = static_cast<int>(i) + 1;
                return true;
            }
        }
        return false;
    }
    bool WholeSeasonPlot() override { return wholeSeason; }
    bool PlottingAssociated() override { return plottingAssociated; }

    bool kSoilInUse = false;
};

}  // namespace terva::test

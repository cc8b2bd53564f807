// The predictions window over the program's current site, its readings
// store, its predictions and the weather forecast.
#include "forecast/forecast.h"
#include "predict/predict.h"
#include "predict/predictions/prediction_chart.h"
#include "predict/predictions/predictions_source.h"
#include "readings/extra/readings_extra.h"
#include "readings/seasonfiles/soil_correction.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

CSites& Site() { return Seasons().Sites(); }
CVCRData* Store() { return StoreOfSiteReadings(Site().Readings()); }
CPredict* Predictor() {
    CVCRData* store = Store();
    return store != nullptr ? dynamic_cast<CPredict*>(store->Predict()) : nullptr;
}
CReadingsExtra* Extras() {
    CVCRData* store = Store();
    return store != nullptr ? dynamic_cast<CReadingsExtra*>(store->Extra()) : nullptr;
}

// Puts the prediction chosen before back when the window has read its own.
class PredictionChoice {
public:
    explicit PredictionChoice(CPredict& predict) : predict_(predict), kept_(predict.WhichPrediction()) {}
    ~PredictionChoice() { predict_.SetWhichPrediction(kept_); }
    PredictionChoice(const PredictionChoice&) = delete;
    PredictionChoice& operator=(const PredictionChoice&) = delete;

private:
    CPredict& predict_;
    int kept_;
};

class ProgramSource : public IPredictionsSource {
public:
    bool RefreshSites() override { return Site().RefreshSites(); }
    bool RefreshReadings() override { return Seasons().RefreshReadings(); }
    void ClearReadingsCache() override {
        if (CVCRData* store = Store()) store->Clear();
    }
    bool UpdateReadings() override { return Seasons().UpdateReadings(false); }
    std::string FullName() override { return Site().RFullName().ToText(); }
    double FieldD(std::string_view name) override { return Site().GetFieldD(name); }
    float FieldN(std::string_view name) override { return Site().GetFieldN(name); }
    std::string FieldS(std::string_view name) override { return Site().GetFieldS(name); }
    int SiteOption(int n) override { return Site().SiteOption(n); }
    void SetSiteOption(int n, int value) override { Site().SetSiteOption(n, value); }
    double RDWU() override { return Site().RDWU(0).Number(); }
    double CropDWU() override { return Site().CropDWU(); }
    double KeyRowDWU() override { return Site().KeyRowDWU(); }
    long LocationID() override { return Site().LocationID(); }
    double DripDays() override { return Site().DripDays(); }
    void SetDripDays(double days) override { Site().SetDripDays(days); }
    int IrrigationMode() override { return Site().IrrigationMode(); }
    void SetIrrigationMode(int mode) override { Site().SetIrrigationMode(mode); }
    int ScheduleWith() override { return Site().ScheduleWith(); }
    void SetScheduleWith(int source) override { Site().SetScheduleWith(source); }
    int IrrigationDisplayUnits() override { return Site().IrrigationDisplayUnits(); }
    void SetIrrigationDisplayUnits(int units) override { Site().SetIrrigationDisplayUnits(units); }
    int CropType(int which) override { return Site().CropType(which); }
    void CropTypeSave(int cropType, int target) override { Site().CropTypeSave(cropType, target); }
    std::string Factor2T() override { return Site().Factor2T(); }
    double DisplayFactor(int units, bool wholeArea) override {
        // The factors come from the geometry the site last worked out.
        Site().DoAreaStuff();
        return Site().IrrrigationDisplayFactor(units, wholeArea);
    }
    double SeasonEnd() override { return Site().SeasonEnd(); }
    void LoadKeydataCombo(IListControl& combo) override { Site().LoadKeydataCombo(combo); }
    bool SaveData(const FieldPairs& pairs, int count) override { return Site().SaveData(pairs, count); }
    bool SetScheduleDate(double date) override { return Site().SetScheduleDate(date); }
    void SaveScheduleQuantity(std::string_view text) override { Site().SaveScheduleQuantity(text); }
    bool SaveSitesRegion(long farmID, long locationID) override { return Site().SaveSitesRegion(farmID, locationID); }
    long RecordCount() override { return Site().Readings().RecordCount(); }
    int EDwuRow() override { return Site().Readings().EDwuRow(); }
    void SetReadingValue(int row, long column, double value) override {
        if (CVCRData* store = Store()) store->SetValue(row, column, Variant(value));
    }
    bool ReadPredictions(PredictionFigures& figures) override {
        CPredict* predict = Predictor();
        if (predict == nullptr) return false;
        PredictionChoice choice(*predict);
        for (int n = 0; n < 4; ++n) {
            predict->SetWhichPrediction(n);
            figures.dwu[n] = predict->DWU();
        }
        const int next = predict->NextIrrigationGain();
        figures.nextDate = predict->GainPredictDate(next);
        figures.nextDeliver = predict->GainDeliverAmount(next);
        figures.nextEffective = predict->GainEffectiveAmount(next);
        return true;
    }
    bool ForecastInitialise(long location, int type, std::string_view start, std::string_view days,
                            std::string_view calledFrom) override {
        return Forecast().Initialise(static_cast<std::int32_t>(location), type, start, days, 0, calledFrom);
    }
    std::string ForecastTotal(long location, int type, int which) override {
        return Forecast().TotalAmountByID(static_cast<std::int32_t>(location), type, which);
    }
    void LoadLocations(IListControl& combo) override { Forecast().LoadLocations(combo, 1); }
};

class ProgramChartData : public IPredictionChartData {
public:
    std::vector<std::pair<double, double>> ExtraPoints(int row) override {
        std::vector<std::pair<double, double>> points;
        CReadingsExtra* extras = Extras();
        if (extras == nullptr) return points;
        for (int p = 1; p <= extras->Points(row); ++p) points.emplace_back(extras->XData(row, p), extras->YData2(row, p));
        return points;
    }
    bool CalculateExtra(int row, std::string_view calledBy) override {
        CReadingsExtra* extras = Extras();
        return extras != nullptr && extras->CalculateExtra(row, calledBy);
    }
    std::vector<std::pair<double, double>> ScheduleSteps() override {
        std::vector<std::pair<double, double>> steps;
        CPredict* predict = Predictor();
        if (predict == nullptr) return steps;
        PredictionChoice choice(*predict);
        predict->SetWhichPrediction(3);
        for (int gain = 0; gain <= predict->GainCount(); ++gain) {
            for (int step = 1; step <= predict->StepCount(gain); ++step) {
                steps.emplace_back(predict->StepDate(gain, step), predict->StepAmount(gain, step));
            }
        }
        return steps;
    }
    bool InitialiseKSoil() override { return KSoil().Initialise(); }
    int KSoilBandCount() override { return KSoil().BandCount(); }
    void KSoilLimit(int band, double lower, double& limit, std::string& description) override {
        KSoil().GetLimitAmount(band, lower, limit, description);
    }
};

}  // namespace

IPredictionsSource& ProgramPredictionsSource() {
    static ProgramSource source;
    return source;
}

IPredictionChartData& ProgramPredictionChartData() {
    static ProgramChartData data;
    return data;
}

}  // namespace terva

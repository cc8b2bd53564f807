// The predictions window over the program's current site, its readings
// store, its predictions and the weather forecast.
#include "base/kernel/errors.h"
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

// Connects the predictions window and its chart to the program's live objects through two adapters
// that hold no data of their own. Whatever belongs to the site is looked up from the current site
// at the time of the call, so no pointer is kept across a site change. When the store, predictions
// or extras are absent, some calls answer with an empty value, zero or false, while the chart's
// step and gain getters raise an error. The predictions object carries one selected prediction as
// shared state: code that reads several puts the selection back afterwards, while the chart
// selects the schedule first and then reads from it.
CSites& Site() { return Seasons().Sites(); }
CVCRData* Store() { return StoreOfSiteReadings(Site().Readings()); }
// Null when the site has no store, and also when what the store returns is not a CPredict, because
// the pointer cast then gives null. Callers have to test the result before using it.
CPredict* Predictor() {
    CVCRData* store = Store();
    return store != nullptr ? dynamic_cast<CPredict*>(store->Predict()) : nullptr;
}
// Follows the same rule as Predictor: a missing store and an object of another type both come back
// as null.
CReadingsExtra* Extras() {
    CVCRData* store = Store();
    return store != nullptr ? dynamic_cast<CReadingsExtra*>(store->Extra()) : nullptr;
}

// Puts the prediction chosen before back when the window has read its own.
class PredictionChoice {
public:
    // The selection is read here, before the owner of this object changes it. Only a reference to
    // the predictions is kept, so the object must stay local to one call and not outlive them.
    explicit PredictionChoice(CPredict& predict) : predict_(predict), kept_(predict.WhichPrediction()) {}
    // Runs on every way out of the scope, including an early return or an exception, so a reader
    // cannot leave another prediction selected.
    ~PredictionChoice() { predict_.SetWhichPrediction(kept_); }
    // A copy would put the selection back a second time, possibly after someone else had changed
    // it.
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
        // Without a store there is nothing to clear, and the call does nothing.
        if (CVCRData* store = Store()) store->Clear();
    }
    bool UpdateReadings() override { return Seasons().UpdateReadings(false); }
    std::string FullName() override {
        // A site without a grower is named alone, with no dash before it.
        if (Site().RFarmName().ToText().empty()) return Site().RName();
        return Site().RFullName().ToText();
    }
    // Joins the database name and the record number, so record 12 of a database named "north"
    // gives "north#12". The number alone would not tell apart sites of two databases. MayWriteSite
    // compares this key with the one of the site shown and refuses to write when they differ, so
    // the form must stay the same between showing and saving.
    std::string SiteKey() override {
        return Site().RDatabaseName().ToText() + "#" + std::to_string(Site().CurrentRID());
    }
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
    bool DoAreaStuff() override { return Site().DoAreaStuff(); }
    std::string Available(double amount) override { return Site().Available(amount); }
    double WetArea() override { return Site().WetArea(); }
    std::string EquivalentDepth(int which) override { return Site().EquivalentDepth(which); }
    std::string DeliveryRate(int which, std::string_view unitsKey, std::string_view interval) override {
        return Site().DeliveryRate(which, unitsKey, interval);
    }
    std::string DeliveryValue(int which) override { return Site().DeliveryValue(which); }
    double MaxApplicationRate() override { return Site().MaxApplicationRate(); }
    void ClearKSoilFiles() override {
        // The files are cleared through the predictions object, so this does nothing for a site
        // that has none.
        if (CPredict* predict = Predictor()) predict->ClearKSoilFiles();
    }
    double IrrigationQuantity(double amount, int units) override {
        // The unit code is narrowed to 16 bits for the site's call, so it has to lie between
        // -32768 and 32767 to arrive unchanged.
        return Site().IrrigationQuantity(amount, static_cast<std::int16_t>(units));
    }
    bool SaveData(const FieldPairs& pairs, int count) override { return Site().SaveData(pairs, count); }
    bool SetScheduleDate(double date) override { return Site().SetScheduleDate(date); }
    void SaveScheduleAmount(double depth) override { Site().SaveScheduleAmount(depth); }
    bool SaveSitesRegion(long farmID, long locationID) override { return Site().SaveSitesRegion(farmID, locationID); }
    long RecordCount() override { return Site().Readings().RecordCount(); }
    int EDwuRow() override { return Site().Readings().EDwuRow(); }
    void SetReadingValue(int row, long column, double value) override {
        // The store takes the row first and the column second, and the number travels as a
        // Variant. SaveSiteData passes the record count as the column, which makes the latest
        // reading the one written.
        if (CVCRData* store = Store()) store->SetValue(row, column, Variant(value));
    }
    // Fills the figures from predictions 0 to 3 and then from the next irrigation. When there are
    // no predictions it returns false and leaves the caller's figures untouched.
    bool ReadPredictions(PredictionFigures& figures) override {
        CPredict* predict = Predictor();
        if (predict == nullptr) return false;
        // Must come after the null test and before the first change of selection, since it
        // remembers what was selected when it was made.
        PredictionChoice choice(*predict);
        for (int n = 0; n < 4; ++n) {
            predict->SetWhichPrediction(n);
            figures.dwu[n] = predict->DWU();
        }
        // The loop has left prediction 3 selected, so the next gain and its date and amounts all
        // belong to that one. Moving these lines above the loop would read them from whichever
        // prediction the window had selected before.
        const int next = predict->NextIrrigationGain();
        figures.nextDate = predict->GainPredictDate(next);
        figures.nextDeliver = predict->GainDeliverAmount(next);
        figures.nextEffective = predict->GainEffectiveAmount(next);
        return true;
    }
    bool ForecastInitialise(long location, int type, std::string_view start, std::string_view days,
                            std::string_view calledFrom) override {
        // The location is held as a long in the window but passed on as 32 bits, here and in
        // ForecastTotal, so both calls ask about the same narrowed number.
        return Forecast().Initialise(static_cast<std::int32_t>(location), type, start, days, 0, calledFrom);
    }
    std::string ForecastTotal(long location, int type, int which) override {
        return Forecast().TotalAmountByID(static_cast<std::int32_t>(location), type, which);
    }
    void LoadLocations(IListControl& combo) override { Forecast().LoadLocations(combo, 1); }
};

class ProgramChartData : public IPredictionChartData {
public:
    // Collects the points of one extra as pairs of date or other x value and y value. The result
    // is empty when the site has no extras or the row has no points.
    std::vector<std::pair<double, double>> ExtraPoints(int row) override {
        std::vector<std::pair<double, double>> points;
        CReadingsExtra* extras = Extras();
        if (extras == nullptr) return points;
        // Points are numbered from 1, so the last one is Points(row) itself and the loop has to
        // include it.
        for (int p = 1; p <= extras->Points(row); ++p)
            points.emplace_back(extras->XData(row, p), extras->YData2(row, p));
        return points;
    }
    bool CalculateExtra(int row, std::string_view calledBy) override {
        CReadingsExtra* extras = Extras();
        // The null test comes first and stops the evaluation, so false means either that there are
        // no extras or that the calculation itself returned false.
        return extras != nullptr && extras->CalculateExtra(row, calledBy);
    }
    // Lists the schedule's steps in gain order as pairs of date and amount. It selects the
    // schedule itself and restores the earlier selection on return, so it can be called at any
    // time without disturbing a chart being drawn.
    std::vector<std::pair<double, double>> ScheduleSteps() override {
        std::vector<std::pair<double, double>> steps;
        CPredict* predict = Predictor();
        if (predict == nullptr) return steps;
        PredictionChoice choice(*predict);
        predict->SetWhichPrediction(PredictSchedule);
        // Gains count from 0 up to and including GainCount, while steps count from 1. With a
        // GainCount of 2 and step counts of 3, 0 and 4, the loops visit gains 0, 1 and 2 and yield
        // seven pairs.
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
    bool KSoilCorrection(double amount, double lower, double& factor, double& drainage, std::string& text) override {
        CKSoil& k = KSoil();
        // This call has to come first: the getters below take no amount, so they can only report
        // on what it left in the shared object. When it returns false the three outputs keep the
        // caller's values.
        if (!k.CorrectionFactor(amount, lower)) return false;
        factor = k.Factor();
        drainage = k.DrainageRate();
        text = k.FactorText();
        return true;
    }
    std::string ExtraName(int row) override {
        CReadingsExtra* e = Extras();
        return e != nullptr ? e->ExtraName(row) : std::string();
    }
    int ExtraFormatCode(int row) override {
        CReadingsExtra* e = Extras();
        return e != nullptr ? e->VOMAFormatCode(row) : 0;
    }
    std::string ExtraInfo(int row) override {
        CReadingsExtra* e = Extras();
        return e != nullptr ? e->ExtraInfo(row) : std::string();
    }
    std::string PointInfo(int row, int point) override {
        CReadingsExtra* e = Extras();
        return e != nullptr ? e->PointInfo(row, point) : std::string();
    }
    double ExtraValueByDate(int row, double date) override {
        CReadingsExtra* e = Extras();
        return e != nullptr ? e->YValueByDate(row, date) : 0;
    }
    int OutputExtras() override {
        CReadingsExtra* e = Extras();
        // Zero means that extras are not output or do not exist. Otherwise the result is one more
        // than the number of extras, so three extras give 4, and output switched on with no extras
        // still gives 1.
        return e != nullptr && e->OutputExtras() ? e->NumExtras() + 1 : 0;
    }

    // The chart draws the schedule prediction only.
    bool SelectSchedule() override {
        CPredict* predict = Predictor();
        if (predict == nullptr) return false;
        predict->SetWhichPrediction(PredictSchedule);
        return true;
    }
    // A site without predictions counts as not OK, and Message is then empty, so a caller cannot
    // rely on finding a text to show.
    bool OK() override {
        CPredict* predict = Predictor();
        return predict != nullptr && predict->OK();
    }
    std::string Message() override {
        CPredict* predict = Predictor();
        return predict != nullptr ? predict->Message() : std::string();
    }
    // From here on the getters go through P, which raises an error when there are no predictions
    // instead of returning a default. Call SelectSchedule or OK first to find out without an
    // error.
    bool Drip() override { return P().IsDrip(); }
    int GainCount() override { return P().GainCount(); }
    int GainType(int gain) override { return P().GainType(gain); }
    int NextIrrigationGain() override { return P().NextIrrigationGain(); }
    int StepCount(int gain) override { return P().StepCount(gain); }
    double StepDate(int gain, int step) override { return P().StepDate(gain, step); }
    double StepAmount(int gain, int step) override { return P().StepAmount(gain, step); }
    std::string StepDwuText(int gain, int step, bool units, int which) override {
        return P().StepDwuText(gain, step, units, which);
    }
    std::string StepAmountText(int gain, int step, bool units) override {
        return P().StepAmountText(gain, step, units);
    }
    std::string StepInfo(int gain, int step, int style) override { return P().StepInfo(gain, step, style); }
    std::string GainInfo(int gain, int style) override { return P().GainInfo(gain, style); }
    double GainStartDate(int gain) override { return P().GainStartDate(gain); }
    void SetGainStartDate(int gain, double date) override { P().SetGainStartDate(gain, date); }
    double GainEndDate(int gain) override { return P().GainEndDate(gain); }
    double GainScheduleDate(int gain) override { return P().GainScheduleDate(gain); }
    double GainPredictDate(int gain) override { return P().GainPredictDate(gain); }
    double GainLowestAmount(int gain) override { return P().GainLowestAmount(gain); }
    double GainTopOfDelivered(int gain) override { return P().GainTopOfDelivered(gain); }
    std::string GainDeliverAmountText(int gain, bool units) override { return P().GainDeliverAmountText(gain, units); }
    double DripGainDeliverAmount(int gain) override { return P().DripGainDeliverAmount(gain); }
    double DripTargetDate(int gain) override { return P().DripTargetDate(gain); }
    double DripTargetAmount(int gain) override { return P().DripTargetAmount(gain); }
    std::string DripTargetInfo(int gain) override { return P().DripTargetInfo(gain); }
    double DripMiddleDate(int gain) override { return P().DripMiddleDate(gain); }
    double MaxDeliverAmount() override { return P().MaxDeliverAmount(); }
    bool ShowsMaxApplicationRate() override { return P().PlotMaxApplicationRate; }
    double MaxApplicationRate() override { return P().MaxApplicationRate("daily"); }
    std::string MaxApplicationRateText() override { return P().MaxApplicationRateText(); }
    std::string MaxApplicationRateInfo() override { return P().MaxApplicationRateInfo(); }

private:
    // Found again at every call: a site change replaces the object.
    static CPredict& P() {
        CPredict* predict = Predictor();
        // The next line dereferences the pointer, so this call must leave the function by raising.
        if (predict == nullptr) Raise(91, "The site has no predictions");
        return *predict;
    }
};

}  // namespace

// The adapter is built on the first call and lives until the program ends, so callers may keep the
// reference. They share one object, which is harmless because it has no fields.
IPredictionsSource& ProgramPredictionsSource() {
    static ProgramSource source;
    return source;
}

// Also one lasting object, but the prediction it reads from is the selection held by the site's
// predictions, not something kept here.
IPredictionChartData& ProgramPredictionChartData() {
    static ProgramChartData data;
    return data;
}

}  // namespace terva

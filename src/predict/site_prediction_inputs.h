#pragma once
// The prediction inputs of the program: the current season's current site,
// the readings store whose predictions run, the update settings, the soil
// correction and the forecast scenarios.
#include <string>

#include "predict/prediction_inputs.h"

namespace terva {

class CVCRData;
class CPredict;
class CReadingsExtra;

class CSitePredictionInputs : public IPredictionInputs {
public:
    // The store whose extra rows the next run reads; the update pass sets it.
    void SetStore(CVCRData* store);
    CVCRData* Store() const { return store_; }

    long CurrentRID() override;
    double GetFieldN(const std::string& field) override;
    std::string GetFieldS(const std::string& field) override;
    void SaveField(const std::string& field, double value) override;
    void SaveFieldS(const std::string& field, const std::string& value) override;
    int SiteOption(int option) override;
    void SetSiteOption(int option, int value) override;
    bool SaveScheduleAmount(double amount) override;
    double DripDays() override;
    int IrrigationMode() override;
    int IrrigationDisplayUnits() override;
    double IrrigationDisplayFactor() override;
    double MaxApplicationRate() override;
    double RDWU(double date) override;
    std::string SiteDWUFormula() override;
    std::string SchedulingDWUFormula(std::string& sourceName) override;
    int ScheduleWith() override;
    double CropDWU() override;
    double KeyRowDWU() override;
    long LocationID() override;
    double SeasonEnd() override;
    int CropType() override;
    bool UseKSoilFile(std::string& file) override;

    bool CalculateAllExtras() override;
    double ExtraValue(int series, double date) override;
    void ExtraValues(int series, const double* dates, int count, double* values) override;
    double ExtraAggregate(int series, double date, double days) override;

    int CorrectForLimits() override;
    double ForecastDays() override;
    int CorrectPDWU() override;
    double ScheduleDWULimit(int which) override;
    bool CheckDelivered(double& deliver, std::string& message) override;

    bool InitialiseKSoil(const std::string& file, double full, double refill, int cropType) override;
    void SetUseCorrection(bool use) override;
    bool UseCorrection() override;
    SoilCorrection CorrectionFactor(double amount, double lower) override;
    bool CorrectionBand(double amount, double lower, SoilCorrectionBand& band) override;

    bool InitialiseForecast(long location, int type, double start, double days) override;
    bool SelectScenario(long location, int type) override;
    bool NextRain(double start, double end, double& date, double& amount, int& index) override;

    // The graph options: "Whole season" (16) has the graphs draw every
    // predicted gain, and while another site's data are drawn the run
    // leaves the site as it is.
    bool WholeSeasonPlot() override;
    bool PlottingAssociated() override;

    std::string LocationName() override;
    void ClearKSoil() override;
    int GraphOption(int option) override;

private:
    CVCRData* store_ = nullptr;
    // The store's extra rows, which it keeps for its life: found once, not
    // on each of the many questions a run asks.
    CReadingsExtra* extra_ = nullptr;
};

// The program's inputs, made on first use.
CSitePredictionInputs& SitePredictionInputs();

// The prediction object of a store; null when it has none.
CPredict* PredictOf(CVCRData* store);

}  // namespace terva

#pragma once
// Everything a prediction run reads from outside the prediction object: the
// current site, its readings store's extra rows, the update settings, the
// soil correction and the weather scenarios. The program hands a real one
// over the season's objects; tests hand a fake with scripted values.
#include <string>

#include "options/site_option_numbers.h"

namespace terva {

// The soil correction at an amount: its factor and drainage rate, 1 and 0
// where no band holds the amount. Two numbers come back in registers, which
// the day steps wait on every day.
struct SoilCorrection {
    double factor = 1.0;
    double drainage = 0;
};

// A band of the soil correction: for amounts over `from` and under `to`, on
// days of the lower limit it was asked for, the correction gives what At
// gives: its figures at `at`, moving by their rises over `span` (standing
// still where span is 0), summed as the correction sums them.
struct SoilCorrectionBand {
    double from = 0, to = 0, at = 0, span = 0;
    double factor = 1.0, factorRise = 0, drainage = 0, drainageRise = 0;
    bool Holds(double amount) const { return amount > from && amount < to; }
    SoilCorrection At(double amount) const {
        if (span == 0) return {factor, drainage};
        return {factor + (amount - at) * factorRise / span, drainage + (amount - at) * drainageRise / span};
    }
};

class IPredictionInputs {
public:
    virtual ~IPredictionInputs() = default;

    // The current site.
    virtual long CurrentRID() = 0;
    virtual double GetFieldN(const std::string& field) = 0;
    virtual std::string GetFieldS(const std::string& field) = 0;
    virtual void SaveField(const std::string& field, double value) = 0;
    virtual void SaveFieldS(const std::string& field, const std::string& value) = 0;
    virtual int SiteOption(int option) = 0;
    virtual void SetSiteOption(int option, int value) = 0;
    // The schedule amount set by hand: 0 or more marks it manual (option 52),
    // a negative amount clears the mark.
    virtual bool SaveScheduleAmount(double amount) {
        SaveField("SCHEDULEAMT", amount);
        SetSiteOption(SiteOptScheduleAmountManual, amount >= 0 ? 1 : 0);
        return true;
    }
    virtual double DripDays() = 0;
    // 0 cyclic, 1 fixed interval, 2 drip.
    virtual int IrrigationMode() = 0;
    virtual int IrrigationDisplayUnits() = 0;
    virtual double IrrigationDisplayFactor() = 0;
    virtual double MaxApplicationRate() = 0;
    virtual double RDWU(double date) = 0;
    virtual std::string SiteDWUFormula() = 0;
    // The scheduling formula; sourceName gets the name part beside it.
    virtual std::string SchedulingDWUFormula(std::string& sourceName) = 0;
    virtual int ScheduleWith() = 0;
    virtual double CropDWU() = 0;
    virtual double KeyRowDWU() = 0;
    virtual long LocationID() = 0;
    virtual double SeasonEnd() = 0;
    // 0 permanent, 1 annual.
    virtual int CropType() = 0;
    // True when the site uses a soil-correction file; file gets its name.
    virtual bool UseKSoilFile(std::string& file) = 0;

    // The readings store of the site.
    virtual void InitialiseUpdate() {}
    virtual void MakeCurrentLast() {}
    // Extra rows: 0 Upper, 1 Lower, 2 SiteET, 3 ScheduleET, 4 CropFactor, 5 Target.
    virtual bool CalculateAllExtras() = 0;
    virtual double ExtraValue(int series, double date) = 0;
    // The series on each of count dates, in their order: a run asks its
    // days' rows at once, as they do not change while it runs.
    virtual void ExtraValues(int series, const double* dates, int count, double* values) {
        for (int i = 0; i < count; ++i) values[i] = ExtraValue(series, dates[i]);
    }
    // Mean daily value over days from date.
    virtual double ExtraAggregate(int series, double date, double days) = 0;

    // Update settings.
    virtual int CorrectForLimits() = 0;
    virtual double ForecastDays() = 0;
    virtual int CorrectPDWU() = 0;
    virtual double ScheduleDWULimit(int which) = 0;
    // May lower a delivered amount that is too small; true (with a message)
    // when it changed it.
    virtual bool CheckDelivered(double& deliver, std::string& message) {
        (void)deliver;
        (void)message;
        return false;
    }

    // The program-wide soil correction.
    virtual bool InitialiseKSoil(const std::string& file, double full, double refill, int cropType) = 0;
    virtual void SetUseCorrection(bool use) = 0;
    virtual bool UseCorrection() = 0;
    // The band's factor and drainage; the default ones where none is found.
    virtual SoilCorrection CorrectionFactor(double amount, double lower) = 0;
    // The band of CorrectionFactor that holds the amount on a day of this
    // lower limit: a run steps the days within it without asking. False
    // where the inputs cannot tell, or where asking writes trace lines a run
    // must keep. A band holds for the whole run.
    virtual bool CorrectionBand(double amount, double lower, SoilCorrectionBand& band) {
        (void)amount;
        (void)lower;
        (void)band;
        return false;
    }

    // Weather scenarios: type 0 rain, 1 ET.
    virtual bool InitialiseForecast(long location, int type, double start, double days) = 0;
    virtual bool SelectScenario(long location, int type) = 0;
    // The next rain after index within [start, end]; index moves to it.
    // The first in list order, and within a run the same question gets the
    // same answer: a quiet run reads every event once through this and
    // answers its day steps from the copy.
    virtual bool NextRain(double start, double end, double& date, double& amount, int& index) = 0;

    // Evaluator scope and date for the run's formulas.
    virtual void PrepareEvaluator(double currentDate) { (void)currentDate; }
    // Graph option "Whole season".
    virtual bool WholeSeasonPlot() = 0;
    // Another site's or season's data are being drawn.
    virtual bool PlottingAssociated() = 0;

    // What the gain results read and write beside the run.
    // The site's forecast location.
    virtual std::string LocationName() { return ""; }
    // Forgets the loaded soil-correction bands.
    virtual void ClearKSoil() {}
    virtual int GraphOption(int option) {
        (void)option;
        return 0;
    }
};

}  // namespace terva

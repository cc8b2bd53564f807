/*
 * Answers a prediction run's questions by passing them to the program objects that hold the data:
 * the current site, the update settings, the soil correction, the forecast and the graph options.
 * The object itself keeps just the store and its extra rows, so SetStore has to come before the
 * extra-row questions. The soil correction keeps its last answer in a shared object, which
 * CorrectionFactor and CorrectionBand both overwrite. CorrectionBand does the one real calculation
 * here: it turns the soil's band table into a straight-line piece that holds for a range of
 * amounts.
 */
#include "predict/site_prediction_inputs.h"

#include <cmath>
#include <limits>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "forecast/forecast.h"
#include "options/graph_options.h"
#include "predict/predict.h"
#include "readings/extra/readings_extra.h"
#include "readings/seasonfiles/soil_correction.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Looked up again for each question and never kept, so an answer comes from the sites the seasons
// object gives at that moment.
CSites& Site() { return Seasons().Sites(); }

// Null both for no store and for a store whose extra object is of another type.
CReadingsExtra* ExtraOf(CVCRData* store) { return store ? dynamic_cast<CReadingsExtra*>(store->Extra()) : nullptr; }

}  // namespace

// Sets both pointers together, so the extra rows always belong to the store. Neither is owned:
// before a store is destroyed, another one or null must be set here.
void CSitePredictionInputs::SetStore(CVCRData* store) {
    store_ = store;
    extra_ = ExtraOf(store);
}

CSitePredictionInputs& SitePredictionInputs() { return Program().Object<CSitePredictionInputs>(); }

CPredict* PredictOf(CVCRData* store) { return store ? dynamic_cast<CPredict*>(store->Predict()) : nullptr; }

long CSitePredictionInputs::CurrentRID() { return Site().CurrentRID(); }
double CSitePredictionInputs::GetFieldN(const std::string& field) { return Site().GetFieldD(field); }
std::string CSitePredictionInputs::GetFieldS(const std::string& field) { return Site().GetFieldS(field); }
void CSitePredictionInputs::SaveField(const std::string& field, double value) {
    Site().SaveField(field, Variant(value));
}
void CSitePredictionInputs::SaveFieldS(const std::string& field, const std::string& value) {
    Site().SaveField(field, Variant(value));
}
int CSitePredictionInputs::SiteOption(int option) { return Site().SiteOption(option); }
void CSitePredictionInputs::SetSiteOption(int option, int value) { Site().SetSiteOption(option, value); }
bool CSitePredictionInputs::SaveScheduleAmount(double amount) { return Site().SaveScheduleAmount(amount); }
double CSitePredictionInputs::DripDays() { return Site().DripDays(); }
int CSitePredictionInputs::IrrigationMode() { return Site().IrrigationMode(); }
int CSitePredictionInputs::IrrigationDisplayUnits() { return Site().IrrigationDisplayUnits(); }
double CSitePredictionInputs::IrrigationDisplayFactor() { return Site().IrrrigationDisplayFactor(-1, false); }
double CSitePredictionInputs::MaxApplicationRate() { return Site().MaxApplicationRate(); }

double CSitePredictionInputs::RDWU(double date) {
    const Variant v = Site().RDWU(date);
    // An empty or text answer means the site has no water use for the day.
    if (v.IsNull() || v.IsEmpty()) return kPredictMissing;
    // NaN and infinity also become the missing value, so they cannot spread through the sums of a
    // run.
    const double n = v.Number();
    return std::isfinite(n) ? n : kPredictMissing;
}

std::string CSitePredictionInputs::SiteDWUFormula() { return Site().SiteDWUFormula(); }
std::string CSitePredictionInputs::SchedulingDWUFormula(std::string& sourceName) {
    return Site().SchedulingDWUFormula(sourceName);
}
int CSitePredictionInputs::ScheduleWith() { return Site().ScheduleWith(); }
double CSitePredictionInputs::CropDWU() { return Site().CropDWU(); }
double CSitePredictionInputs::KeyRowDWU() { return Site().KeyRowDWU(); }
long CSitePredictionInputs::LocationID() { return Site().LocationID(); }
double CSitePredictionInputs::SeasonEnd() { return Site().SeasonEnd(); }
int CSitePredictionInputs::CropType() { return Site().CropType(0); }
bool CSitePredictionInputs::UseKSoilFile(std::string& file) { return Site().UseKSoilFile(file); }

bool CSitePredictionInputs::CalculateAllExtras() { return extra_ && extra_->CalculateAll("CPredict"); }

// Without extra rows the answer is 0, not kPredictMissing, so a caller cannot tell it from a real
// zero.
double CSitePredictionInputs::ExtraValue(int series, double date) {
    return extra_ ? extra_->YValueByDate(series, date) : 0;
}

// Gives the same answers as ExtraValue, one for each date in the same order; values needs room for
// count numbers, and a count of zero or less writes nothing.
void CSitePredictionInputs::ExtraValues(int series, const double* dates, int count, double* values) {
    for (int i = 0; i < count; ++i) values[i] = extra_ ? extra_->YValueByDate(series, dates[i]) : 0;
}

double CSitePredictionInputs::ExtraAggregate(int series, double date, double days) {
    // Method 2 divides the total by the days: the mean daily value.
    return extra_ ? extra_->YValueAggregateByDate(series, date, days, 2) : 0;
}

int CSitePredictionInputs::CorrectForLimits() { return UpdateSettings().CorrectForLimits(); }
double CSitePredictionInputs::ForecastDays() { return UpdateSettings().ForecastDays(); }
int CSitePredictionInputs::CorrectPDWU() { return UpdateSettings().CorrectPDWU(); }
double CSitePredictionInputs::ScheduleDWULimit(int which) { return UpdateSettings().ScheduleDWULimit(which); }
bool CSitePredictionInputs::CheckDelivered(double& deliver, std::string& message) {
    return UpdateSettings().CheckDelivered(deliver, message, "CPredict:");
}

bool CSitePredictionInputs::InitialiseKSoil(const std::string& file, double full, double refill, int cropType) {
    return KSoil().InitialiseKSoil(file, full, refill, cropType);
}
void CSitePredictionInputs::SetUseCorrection(bool use) { KSoil().SetUseCorrection(use); }
bool CSitePredictionInputs::UseCorrection() { return KSoil().UseCorrection(); }
// The call leaves its results in the shared correction object, so they are read straight after it,
// before another amount is asked. A failed call gives a default SoilCorrection.
SoilCorrection CSitePredictionInputs::CorrectionFactor(double amount, double lower) {
    if (!KSoil().CorrectionFactor(amount, lower)) return {};
    return {KSoil().Factor(), KSoil().DrainageRate()};
}

// Between two limits the factor at an amount x is factor + factorRise * (x - at) / span, and
// drainage likewise. With limits 100 and 60 and factors 1.0 and 0.8, at is 100, span -40 and
// factorRise -0.2, so 80 gives 0.9. False means no band can be given and the amount has to be
// asked through CorrectionFactor; band may by then have been reset.
bool CSitePredictionInputs::CorrectionBand(double amount, double lower, SoilCorrectionBand& band) {
    // A traced correction writes lines for each day it is asked.
    if (TraceAdmits(TraceUpdate, TraceStart) || TraceAdmits(TraceUpdate, TraceExit) ||
        TraceAdmits(TraceUpdate, TraceDetail1))
        return false;
    CKSoil& soil = KSoil();
    // What the correction would report each day it is asked is left to
    // those days.
    if (soil.Column() < 1 || soil.Column() > kSoilColumns || soil.Count() < 1) return false;
    try {
        const SoilCorrectionFile& file = soil.CurrentFile();
        // Bands are counted from 1, so the last one sits at index BandCount: three bands need at
        // least four elements.
        if (file.BandCount < 1 || file.Bands.size() <= static_cast<std::size_t>(file.BandCount)) return false;
    } catch (...) {
        return false;
    }
    // Asked over every band, the correction sorts its bands for the lower
    // limit (highest first) and answers from the highest.
    if (!soil.CorrectionFactor(std::numeric_limits<double>::infinity(), lower)) return false;
    // Fetched after the call above, as the code below relies on the sorted order: at(1) has the
    // highest limit and at(n) the lowest.
    const SoilCorrectionFile& file = soil.CurrentFile();
    const auto c = static_cast<std::size_t>(soil.Column());
    const int n = file.BandCount;
    const auto at = [&file](int k) -> const SoilBand& { return file.Bands[static_cast<std::size_t>(k)]; };
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (std::isnan(at(1).LimitAmount) || std::isnan(at(n).LimitAmount)) return false;
    band = {};
    // From the highest limit up the values are constant, so the rises stay as the reset left them.
    // The call with an infinite amount has just answered for this band.
    if (amount >= at(1).LimitAmount) {
        band.from = at(1).LimitAmount;
        band.to = kInfinity;
        band.factor = soil.Factor();
        band.drainage = soil.DrainageRate();
        return true;
    }
    // The lowest band's values hold for everything beneath it. They come from the table, since the
    // correction object still holds the highest band's answer.
    if (amount <= at(n).LimitAmount) {
        band.from = -kInfinity;
        band.to = at(n).LimitAmount;
        band.factor = at(n).Factor[c];
        band.drainage = at(n).Drainage[c];
        return true;
    }
    // Between two limits the first pair that holds the amount, as the
    // correction looks for it: within them no other pair does.
    for (int k = 1; k < n; ++k) {
        const SoilBand& hi = at(k);
        const SoilBand& lo = at(k + 1);
        // Both ends count, so an amount on a middle limit takes the upper pair: with limits 100,
        // 60 and 20, an amount of 60 falls in 100 to 60.
        if (!(hi.LimitAmount >= amount && amount >= lo.LimitAmount)) continue;
        const double span = lo.LimitAmount - hi.LimitAmount;
        // A zero or infinite span gives no line to interpolate along.
        if (!(span < 0 && std::isfinite(span))) return false;
        band.from = lo.LimitAmount;
        band.to = hi.LimitAmount;
        band.at = hi.LimitAmount;
        band.span = span;
        band.factor = hi.Factor[c];
        band.factorRise = lo.Factor[c] - hi.Factor[c];
        band.drainage = hi.Drainage[c];
        band.drainageRise = lo.Drainage[c] - hi.Drainage[c];
        return true;
    }
    // Reached when the amount is NaN, or when a NaN limit in the middle leaves no pair holding it.
    return false;
}

// The forecast takes 32-bit locations, so the number must fit even where long is wider.
bool CSitePredictionInputs::InitialiseForecast(long location, int type, double start, double days) {
    return Forecast().Initialise(static_cast<std::int32_t>(location), type, start, days, 0, "CPredict");
}
bool CSitePredictionInputs::SelectScenario(long location, int type) {
    return Forecast().SelectScenario(static_cast<std::int32_t>(location), type);
}
// The index goes in and comes back through the same argument. RainList::Read starts at 0 with an
// unbounded window and gives up if an event returns index 0 or one already seen.
bool CSitePredictionInputs::NextRain(double start, double end, double& date, double& amount, int& index) {
    return Forecast().NextRain(start, end, date, amount, index);
}

std::string CSitePredictionInputs::LocationName() { return Site().LocationName(); }
void CSitePredictionInputs::ClearKSoil() { KSoil().Clear(); }
int CSitePredictionInputs::GraphOption(int option) { return GOptions().GraphOption(option); }

bool CSitePredictionInputs::WholeSeasonPlot() { return GOptions().GraphOption(16) != 0; }

bool CSitePredictionInputs::PlottingAssociated() { return GOptions().PlottingAssociated(); }

}  // namespace terva

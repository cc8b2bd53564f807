// The daily water use of the predictions and the averages kept with gains.
#include <cmath>
#include <fmt/format.h>
#include <iterator>
#include <string_view>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "predict/predict.h"
#include "predict/short_text.h"

namespace terva {

namespace {

// Whether the day's water use is worked out from the site's rows rather
// than the prediction's own figure, and whether it takes the crop factor.
bool DayUseCalculated(const CPredict& c, PredictRecord& r, int predict) {
    // Both figures are reset before the first return, so a day that ends early leaves the crop
    // factor on and DayKc at 1, not what the day before left in the record.
    r.DayUseCropFactor = true;
    r.DayKc = 1.0;
    if (r.DWUSource.empty()) return false;
    int source = predict;
    if (predict == PredictSchedule) {
        if (r.NumIrrigations != 0) return true;
        switch (c.ScheduleWith) {
            case 0:
            // ScheduleWith 0 and 1 are also the numbers of the probe and estimated runs, so the
            // schedule is judged below as that run: with 0 it ends at PredictProbe and keeps its
            // own DWU.
            case 1: source = c.ScheduleWith; break;
            case 2:
            case 3:
            case 4:
            case 5: return true;
            default: return false;
        }
    }
    switch (source) {
        case PredictProbe: r.DayUseCropFactor = false; return false;
        // One test settles both answers: an estimate the user has changed is used as it stands,
        // without a crop factor, and an untouched one is worked out with it.
        case PredictEstimated: r.DayUseCropFactor = !c.EDWUChangedByUser(); return r.DayUseCropFactor;
        default: return true;
    }
}

}  // namespace

bool CPredict::DWUIsCalculated(int predict, int gain) {
    Touched();
    try {
        if (Tracing(TraceDetail1))
            Trace(TraceDetail1, fmt::format("DWUIsCalculated():predict={}:gain={}", predict, gain));
        PredictRecord& r = P(predict);
        const bool answer = DayUseCalculated(*this, r, predict);
        if (!r.DWUSource.empty() && Tracing(TraceDetail2))
            Trace(TraceDetail2, fmt::format("--calculated={} usecropfactor={}", answer, r.DayUseCropFactor));
        return answer;
    } catch (...) {
        Fail("DWUIsCalculated()");
        return false;
    }
}

double CPredict::KSoilFactor(int predict) {
    Touched();
    return SoilFactorOf(P(predict));
}

double CPredict::CalculatedDWUValue(int predict, int gain, int mode) {
    Touched();
    try {
        PredictRecord& r = P(predict);
        // The day steps ask this every day; the traced form writes its lines.
        if (Tracing(TraceDetail1) || Tracing(TraceDetail2)) return TracedDWUValue(r, predict, gain, mode);
        if (!DayUseCalculated(*this, r, predict)) {
            // DayDWU is set on this path too, because TakeDayFigures may copy it into a gain;
            // DayET and DayKs keep what they last held.
            r.DayDWU = r.DWU;
            return r.DWU;
        }
        return DayDWUFromSite(r, predict, mode);
    } catch (...) {
        Fail(fmt::format("CalculatedDWUValue():predict={} :gain={} :mode={}", predict, gain, mode));
        return 0;
    }
}

double CPredict::TracedDWUValue(PredictRecord& r, int predict, int gain, int mode) {
    if (Tracing(TraceDetail1))
        Trace(TraceDetail1, fmt::format("CalculatedDWUValue():predict={}:gain={}:mode={}:date={}:amount={}", predict,
                                        gain, mode, r.DayDate, r.DayAmount));
    if (!DWUIsCalculated(predict, gain)) {
        r.DayDWU = r.DWU;
        return r.DWU;
    }
    DayDWUFromSite(r, predict, mode);
    if (Tracing(TraceDetail2)) Trace(TraceDetail2, fmt::format("--DWU=ET*Kc*Ks={} Ks={}", r.DayDWU, r.DayKs));
    return r.DayDWU;
}

// Returns the number of the extra rows that hold the day's ET, 3 for the schedule and 2 for the
// other runs. DaySourceNamed runs only when the name in the record changes.
int CPredict::NameDaySource(PredictRecord& r, int predict) {
    if (predict == PredictSchedule) {
        // The source's name stands for the whole run: made once.
        if (!scheduleETSourceMade_) {
            std::string name;
            inputs_->SchedulingDWUFormula(name);
            scheduleETSourceText_.clear();
            // The doubled braces print as single ones: a name of Pan with ScheduleWith 3 becomes
            // Pan{3}.
            fmt::format_to(std::back_inserter(scheduleETSourceText_), "{}{{{}}}", name, ScheduleWith);
            scheduleETSource_ = scheduleETSourceText_;
            scheduleETSourceMade_ = true;
        }
        if (r.DayETSource != scheduleETSource_) {
            r.DayETSource = scheduleETSource_;
            DaySourceNamed();
        }
        return 3;
    }
    // Every day of the run names the same source: written once.
    static const SourceName siteFormula("Site formula");
    if (r.DayETSource != siteFormula) {
        r.DayETSource = siteFormula;
        DaySourceNamed();
    }
    return 2;
}

int CPredict::DayUseSeries(PredictRecord& r, int predict) {
    return DayUseCalculated(*this, r, predict) ? NameDaySource(r, predict) : 0;
}

double CPredict::DayDWUFromSite(PredictRecord& r, int predict, int mode) {
    const int series = NameDaySource(r, predict);
    if (mode != 0) {
        DayFiguresOn(r, series);
        return r.DayDWU;
    }
    // ET and Kc are averaged separately over the drip days and then multiplied, which can differ
    // from the mean of the daily products: ET 4 and 6 with Kc 0.5 and 1.0 give 5 * 0.75 = 3.75
    // before Ks, not 4.
    r.DayET = inputs_->ExtraAggregate(series, r.DayDate, fn_DripDays);
    r.DayKc = inputs_->ExtraAggregate(4, r.DayDate, fn_DripDays);
    r.DayKs = SoilFactorOf(r);
    r.DayDWU = r.DayET * r.DayKc * r.DayKs;
    return r.DayDWU;
}

// A gain on its start's date, a site due at its reading, has no period
// to average over: it takes the figures of the day stepped from there, so
// its water use is never the 0 of a period of no days.
void CPredict::TakeDayFigures(const PredictRecord& r, PredictGain& g) {
    Touched();
    g.AverageDWU = r.DayDWU;
    g.AverageET = r.DayET;
    g.AverageKc = r.DayKc;
    g.AverageKs = r.DayKs;
}

double CPredict::PeriodAverage(int predict, int gain) {
    Touched();
    try {
        PredictRecord& r = P(predict);
        PredictGain& g = r.Gains.at(static_cast<std::size_t>(gain));
        if (Tracing(TraceDetail1))
            Trace(TraceDetail1,
                  fmt::format("PeriodAverage():predict={}:gain={}:{}", predict, gain, GainTypeName(g.GainType)));
        // Gains that do not water the site get the run's DWU back, and their stored averages stay
        // untouched.
        if (!IsWateringGain(g.GainType)) return r.DWU;
        AddPendingSums();
        PeriodSums sums = periodSums_[static_cast<std::size_t>(predict)];
        if (!sums.on) {
            // Outside a run: summed afresh over the gains as they stand.
            sums = PeriodSums{};
            // The period begins at the nearest drip or current-state gain before this one;
            // irrigations are passed over. With types 1, 2, 2, 4, 2, gain 4 starts from gain 3 and
            // gain 2 goes back to gain 0.
            for (int i = gain - 1; i >= 0; --i) {
                const int t = r.Gains[static_cast<std::size_t>(i)].GainType;
                if (t == GainDrip || t == GainCurrentState) {
                    sums.start = i;
                    break;
                }
            }
            for (int i = sums.start; i < gain; ++i) {
                const PredictGain& from = r.Gains[static_cast<std::size_t>(i)];
                for (int s = 1; s <= from.LastStep; ++s) AddToSums(sums, from, s);
            }
        }
        const int start = sums.start;
        const double dwu = sums.dwu, et = sums.et, kc = sums.kc, ks = sums.ks, total = sums.total;
        const double period = g.PredictDate - r.Gains[static_cast<std::size_t>(start)].PredictDate;
        if (Tracing(TraceDetail2)) Trace(TraceDetail2, fmt::format("--period={} stepped={}", period, total));
        // Written as a negation so that a period that is not a number also takes the day's figures
        // instead of becoming a divisor.
        if (!(period > 0)) {
            TakeDayFigures(r, g);
            return g.AverageDWU;
        }
        // The sums hold figure times days: 3 days at 4 and 2 days at 6.5 make 25, and over a
        // period of 5 days the average is 5.
        g.AverageDWU = dwu / period;
        g.AverageET = et / period;
        g.AverageKc = kc / period;
        g.AverageKs = ks / period;
        // While a schedule run has exactly one irrigation and uses the crop factor, the average
        // also becomes the DWU of the whole record.
        if (predict == PredictSchedule && r.NumIrrigations == 1 && r.DayUseCropFactor) r.DWU = g.AverageDWU;
        if (Tracing(TraceDetail2)) Trace(TraceDetail2, fmt::format("--DWU={}", r.DWU));
        // The gain shows the water use that led up to it.
        return g.AverageDWU;
    } catch (...) {
        Fail("PeriodAverageDWU");
        return 0;
    }
}

// Setting on makes PeriodAverage use these running sums instead of going through the gains again.
// The steps the start gain already has are added at once, so the period does not lack them.
void CPredict::StartPeriodSums(int predict, int start) {
    AddPendingSums();
    PeriodSums& sums = periodSums_[static_cast<std::size_t>(predict)];
    sums = PeriodSums{};
    sums.on = true;
    sums.start = start;
    const PredictGain& first = P(predict).Gains.at(static_cast<std::size_t>(start));
    for (int s = 1; s <= first.LastStep; ++s) AddToSums(sums, first, s);
}

// A step's figures count for the days since the step before it: dates 100 and 101.5 with a DWU of
// 4 add 1.5 days and 6 of use. Where both steps are made they are read directly, otherwise through
// FigureOf. The step must be 1 or more, as its predecessor is read.
void CPredict::AddToSums(PeriodSums& sums, const PredictGain& gain, int step) {
    const PredictSteps& steps = gain.Steps;
    const auto s = static_cast<std::size_t>(step);
    const PredictStep* now = steps.Made(s);
    const PredictStep* before = s > 0 ? steps.Made(s - 1) : nullptr;
    if (now && before) {
        const double days = now->Date - before->Date;
        sums.total += days;
        sums.dwu += days * now->DWU;
        sums.et += days * now->ET;
        sums.kc += days * now->CropFactor;
        sums.ks += days * now->Ks;
        return;
    }
    const double days = steps.FigureOf(s, PredictSteps::kDate) - steps.FigureOf(s - 1, PredictSteps::kDate);
    sums.total += days;
    sums.dwu += days * steps.FigureOf(s, PredictSteps::kDWU);
    sums.et += days * steps.FigureOf(s, PredictSteps::kET);
    sums.kc += days * steps.FigureOf(s, PredictSteps::kCropFactor);
    sums.ks += days * steps.FigureOf(s, PredictSteps::kKs);
}

// Adds days times DWU over the steps of the run in which_. The gain at LastGain itself is left
// out: with LastGain 3, gains 0, 1 and 2 count.
double CPredict::SeasonTotalWaterUse() const {
    const PredictRecord& r = Predicts[static_cast<std::size_t>(which_)];
    double total = 0;
    for (int i = 0; i < r.LastGain; ++i) {
        const PredictSteps& steps = r.Gains[static_cast<std::size_t>(i)].Steps;
        for (int s = 1; s <= r.Gains[static_cast<std::size_t>(i)].LastStep; ++s) {
            const auto at = static_cast<std::size_t>(s);
            total += (steps.FigureOf(at, PredictSteps::kDate) - steps.FigureOf(at - 1, PredictSteps::kDate)) *
                     steps.FigureOf(at, PredictSteps::kDWU);
        }
    }
    return total;
}

// Historical and estimated DWU less than 0.1 apart count as unchanged: 5.0 against 5.05 is
// untouched, 5.0 against 5.2 is changed. A figure that is not a number counts as changed.
bool CPredict::EDWUChangedByUser() const {
    return !(std::fabs(Predicts[PredictHistorical].DWU - Predicts[PredictEstimated].DWU) < 0.1);
}

}  // namespace terva

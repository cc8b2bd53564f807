// The results of a run written to the site: the first irrigation of each
// prediction, the limits and the schedule prediction's figures in the site
// record, and the schedule figures as formula variables.
#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "formulas/evaluate.h"
#include "predict/predict.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr int kSummaryPairs = 13;

}  // namespace

IPredictionOutputs* CPredict::Outputs() {
    if (!outputs_) outputs_ = CurrentPredictionOutputs();
    return outputs_;
}

bool CPredict::SaveToSites() {
    Touched();
    try {
        Trace(TraceStart, "SaveToSites()");
        // Without an irrigation FirstIrrigation is 0: the current state.
        auto first = [this](int p) -> const PredictGain& {
            const PredictRecord& r = Predicts.at(static_cast<std::size_t>(p));
            return r.Gains.at(static_cast<std::size_t>(r.FirstIrrigation));
        };
        // One record of pairs for every object's runs (no site keeps its
        // own): a run writes into what the last one left.
        thread_local FieldPairs summaryPairs;
        FieldPairs& pairs = summaryPairs;
        pairs.resize(kSummaryPairs);
        // A pair this run does not set has no name: it is skipped.
        for (FieldPair& pair : pairs) pair.name.SetText("");
        auto set = [&pairs](int no, const char* field, double value) {
            FieldPair& pair = pairs[static_cast<std::size_t>(no - 1)];
            pair.name.SetText(field);
            pair.value = Variant(value);
        };
        set(1, "PPIAMT", first(PredictProbe).EffectiveAmount);
        set(2, "PPIDATE", first(PredictProbe).PredictDate);
        set(3, "EPIAMT", first(PredictEstimated).EffectiveAmount);
        set(4, "EPIDATE", first(PredictEstimated).PredictDate);
        set(5, "GPIAMT", first(PredictHistorical).EffectiveAmount);
        set(6, "GPIDATE", first(PredictHistorical).PredictDate);
        set(7, "UPPERAMT", UpperAmount);
        set(8, "LOWERAMT", LowerAmount);
        const PredictGain& schedule = first(PredictSchedule);
        // A value the user set by hand stays in the site.
        if (!ScheduleAmountManual) set(9, "ScheduleAmt", schedule.DeliverAmount);
        if (!ScheduleDateManual) set(10, "ScheduleDate", schedule.PredictDate);
        const double dwu = PredictedValue(PredictSchedule, "DWU");
        set(11, "ScheduleDWU", dwu);
        set(12, "SUPPERAMT", schedule.UpperLimit);
        set(13, "SLOWERAMT", schedule.LowerLimit);

        bool saved = false;
        if (IPredictionOutputs* out = Outputs()) {
            out->SetScheduleEffectiveAmount(schedule.EffectiveAmount);
            saved = out->SaveData(pairs, kSummaryPairs);
            out->SaveScheduleAmountInKeydata();
        } else {
            Trace(TraceError, "--SaveToSites():no site to write to");
        }
        inputs_->SetSiteOption(SiteOptScheduleAmountManual, ScheduleAmountManual ? 1 : 0);
        inputs_->SetSiteOption(SiteOptScheduleDateManual, ScheduleDateManual ? 1 : 0);

        PublishScheduleFigures();

        if (Tracing(TraceExit)) Trace(TraceExit, fmt::format("/SaveToSites():FieldCount={}", kSummaryPairs));
        return saved;
    } catch (...) {
        Fail("SaveToSites");
        return false;
    }
}

// The schedule prediction's figures as formula variables, for the cells
// drawn with a kept prediction as for one just made.
void CPredict::PublishScheduleFigures() {
    Touched();
    try {
        const double dwu = PredictedValue(PredictSchedule, "DWU");
        CEvaluate& vq = VQ();
        const double et = PredictedValue(PredictSchedule, "ET");
        const double kc = PredictedValue(PredictSchedule, "KC");
        const double ks = PredictedValue(PredictSchedule, "KS");
        const double rain = PredictedValue(PredictSchedule, "RAIN");
        vq.AssignValue("PredictedET", et, "DWU");
        MyFormatNInto(figureText_, Variant(et), "", 10, true);
        vq.AssignText("PredictedET_T", figureText_);
        vq.AssignValue("PredictedKc", kc, "");
        vq.AssignText("PredictedKc_T", Format(kc, "0.00"));
        vq.AssignValue("PredictedKs", ks, "");
        vq.AssignText("PredictedKs_T", Format(ks, "0.00"));
        vq.AssignValue("PredictedDWU", dwu, "DWU");
        MyFormatNInto(figureText_, Variant(dwu), "", 10, true);
        vq.AssignText("PredictedDWU_T", figureText_);
        vq.AssignValue("PredictedRain", rain, "AMT");
        if (ForecastRainReady)
            MyFormatNInto(figureText_, Variant(rain), "", 11, true);
        else
            figureText_ = "-";
        vq.AssignText("PredictedRain_T", figureText_);
        vq.AssignValue("StressDate", fd_stressdate, "d mmm yyyy");
    } catch (...) {
        Fail("PublishScheduleFigures");
    }
}

}  // namespace terva

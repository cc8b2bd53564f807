// The run of a drip site: the season is cut into periods of fn_DripDays days;
// each period gets one daily rate aimed at the target at its end, and closes
// with a drip gain carrying what the period delivered.
#include <cmath>
#include <fmt/format.h>
#include <string_view>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "predict/predict.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Bounds the loop in PredictDrip. If the step or period length does not move the date forward, the
// pass after this many raises an error instead of looping for good.
constexpr int kMaxPasses = 32767;
// Period ends are sums of the same numbers run after run; this only absorbs
// rounding.
constexpr double kSameDate = 1e-6;

}  // namespace

// Each pass opens a period if one is due, moves the date by DripStepDays or to the period end if
// that comes first, takes the rain, then the day step, and closes the period when its end is
// reached. With 3-day periods and 1-day steps from day 100, the passes end on 101, 102 and 103,
// and the next period runs from 103 to 106. A stop of 1 lets the pass finish; -1 leaves the loop
// at once. Both go on to the season end step.
void CPredict::PredictDrip(int predict) {
    Touched();
    try {
        if (Tracing(TraceStart)) Trace(TraceStart, fmt::format("PredictDrip():predict={}", predict));
        PredictRecord& r = P(predict);
        // Named so that it lasts until the try block is left, also by an exception.
        const PeriodSumsScope sums(*this, predict);
        r.OK = true;
        int gain = 0;
        r.LastGain = 0;
        r.NumIrrigations = 0;
        r.DayDate = CurrentDate;
        r.DayAmount = CurrentAmount;
        // What the previous prediction left must not leak into this one.
        r.DayPump = 0;
        r.DayDrainage = 0;
        NotesText = setupNotes_;
        DayNote.clear();
        GainNote.clear();
        RainTotal = 0;
        int event = 0;
        int passes = 0;
        bool newPeriod = true, periodEnded = false;
        int stop = 0;
        double periodStart = 0, periodEnd = 0;
        while (stop == 0) {
            if (++passes > kMaxPasses) Raise(vberr::Overflow, fmt::format("PredictDrip():passes={}", passes));
            if (newPeriod) {
                periodStart = r.DayDate;
                periodEnd = periodStart + fn_DripDays;
                // Must run before the period's first step: it sets the daily rate in DayPump and
                // zeroes RequiredAmount, which CloseDripPeriod later reads as the water applied.
                CalculateApplicationRate(predict, gain);
                newPeriod = false;
            }
            CalculatedDWUValue(predict, gain, 1);
            double nextDate = r.DayDate + DripStepDays;
            // The pass still runs to its full day; the season end gets its own step.
            if (nextDate >= fd_ScheduleEndDate) stop = 1;
            // Cuts the step so that a period closes exactly on its end: a step from 103 to 104
            // with the end at 103.5 stops at 103.5. The season end was tested on the uncut date,
            // so this can still be the last pass.
            if (nextDate >= periodEnd) {
                nextDate = periodEnd;
                periodEnded = true;
            }
            if (Tracing(TraceDetail1))
                Trace(TraceDetail1, fmt::format("--pass {}:{} to {}:gain={}", passes, r.DayDate, nextDate, gain));
            // Comes before the date is moved, because the rain is looked up from r.DayDate to
            // nextDate. It may change gain, and the day step then goes to the rain's gain.
            if (HandleDripRain(predict, gain, event, nextDate) < 0) {
                stop = -1;
                break;
            }
            SetCurrentDate(predict, nextDate);
            if (AddDayStep(r, predict, gain) == 0) {
                stop = -1;
                break;
            }
            if (periodEnded) {
                periodEnded = false;
                newPeriod = true;
                if (!CloseDripPeriod(predict, gain, periodStart, periodEnd)) {
                    stop = -1;
                    break;
                }
                DebugPredicts(predict, false);
            }
            if (r.DayDate > fd_ScheduleEndDate) stop = 1;
        }
        // The last full step may aim past the season end, for example 200.5 with an end at 200, so
        // the date is put on the end itself before the final step.
        r.DayDate = fd_ScheduleEndDate;
        if (AddDayStep(r, predict, gain) != 0) {
            gain = AddGain(predict, GainSeasonEnd, r.DayDate, r.DayAmount);
            if (gain > 0) {
                // The season's end gives no water; an earlier run's amounts in
                // this record must not show as a delivery.
                PredictGain& eos = r.Gains[static_cast<std::size_t>(gain)];
                eos.DeliverAmount = 0;
                eos.EffectiveAmount = 0;
                eos.DeliverManual = false;
            }
        }
        // PredictedRZ1 walks gains 0 to LastGain, so records left beyond it by a longer run are
        // not read there.
        r.LastGain = gain;
        if (Tracing(TraceExit)) Trace(TraceExit, fmt::format("/PredictDrip():LastGain={}", r.LastGain));
    } catch (...) {
        Fail("PredictDrip()");
    }
}

// Turns the finished period into a drip gain and hands its number back through gain; false means
// AddGain gave none and the run must stop. The old record's DeliverManual is settled before
// AddGain, since the flag is read again afterwards to choose the amount.
bool CPredict::CloseDripPeriod(int predict, int& gain, double periodStart, double periodEnd) {
    PredictRecord& r = P(predict);
    // A hand-set delivery belongs to the period it was set on: when a new
    // reading or period length moves the periods, the record under this
    // number now holds another period and the amount is worked out again.
    const std::size_t next = static_cast<std::size_t>(r.LastGain + 1);
    if (next < r.Gains.size()) {
        PredictGain& old = r.Gains[next];
        if (old.DeliverManual && (old.GainType != GainDrip || std::fabs(old.PredictDate - periodEnd) > kSameDate)) {
            if (Tracing(TraceDetail2))
                Trace(TraceDetail2, fmt::format("--manual delivery of gain {} dropped: period moved", next));
            old.DeliverManual = false;
        }
    }
    gain = AddGain(predict, GainDrip, periodEnd, r.DayAmount);
    if (gain < 1) return false;
    PredictGain& g = r.Gains[static_cast<std::size_t>(gain)];
    g.ScheduleDate = periodStart;
    g.PredictDate = periodEnd;
    g.EndDate = periodEnd;
    // CalculateApplicationRate tests for this same period with NumIrrigations at 0; here AddGain
    // has already run, so the first irrigation is 1.
    if (r.NumIrrigations == 1 && ScheduleAmountManual) {
        g.DeliverAmount = ScheduleAmount;
        g.EffectiveAmount = ScheduleAmount / Factor2;
    } else if (g.DeliverManual) {
        g.EffectiveAmount = g.DeliverAmount / Factor2;
    } else {
        g.EffectiveAmount = r.RequiredAmount;
        // Delivered water is effective water times Factor2: with 1.25, 8 effective needs 10
        // delivered. The hand-set cases above divide instead.
        g.DeliverAmount = g.EffectiveAmount * Factor2;
        if (Tracing(TraceDetail2)) {
            // Only for the trace: a rate of 0.2 over 3 days should give about 0.6. The amounts are
            // not changed by it.
            const double expected = (periodEnd - periodStart) * r.DayPump;
            Trace(TraceDetail2, fmt::format("--applied={} rate*days={}", g.EffectiveAmount, expected));
            if (std::fabs(g.EffectiveAmount - expected) > 0.1)
                Trace(TraceDetail2,
                      fmt::format("--period {} to {}: {} days", periodStart, periodEnd, periodEnd - periodStart));
        }
    }
    std::string message;
    if (inputs_->CheckDelivered(g.DeliverAmount, message)) {
        g.Note.AddLine(message);
        g.NoteStatus = 3;
    } else {
        g.Note.AddFixedLine("PredictDrip()CheckDelivered()");
    }
    // Step 0 is the first point PredictedRZ1 reads in a gain, so it carries the amount at the
    // period's end.
    FigureToSet(g, 0, PredictSteps::kAmount) = g.HighestAmount;
    FigureToSet(g, 0, PredictSteps::kDate) = g.EndDate;
    r.DayDate = periodEnd;
    if (Tracing(TraceDetail2))
        Trace(TraceDetail2, fmt::format("--period closed:gain={} effective={} delivered={}", gain, g.EffectiveAmount,
                                        g.DeliverAmount));
    return true;
}

// Spreads the gap to the target over the period and adds the daily use. Target 5, soil 4.4, rain
// 0.3, 3 days and use 0.2 give (5 - 4.4 - 0.3) / 3 + 0.2 = 0.3. The result is held between 0 and
// the maximum.
void CPredict::CalculateApplicationRate(int predict, int gain) {
    try {
        if (Tracing(TraceStart))
            Trace(TraceStart, fmt::format("CalculateApplicationRate():ai_predict={}:ai_gain={}", predict, gain));
        PredictRecord& r = P(predict);
        // The limit is in delivered water and the rate in effective water: 0.5 with Factor2 at
        // 1.25 allows 0.4.
        const double maxRate = fd_MaxApplicationRate / Factor2;
        GainNote.clear();
        const double end = r.DayDate + fn_DripDays;
        const double use = CalculatedDWUValue(predict, gain, 0);
        // Leaves its result in TargetRZ1Value, which the rate below is worked out from.
        TargetRZ1(predict, end);
        const double rain = ForecastRain(r.DayDate, end);
        double rate = 0;
        if (r.NumIrrigations == 0 && ScheduleAmountManual) {
            // A hand-set amount is a fixed total, so neither target nor use enters: 10 delivered
            // at 1.25 is 8, less 2 of rain, over 3 days is 2 a day.
            rate = (ScheduleAmount / Factor2 - rain) / fn_DripDays;
        } else if (end <= r.DayDate) {
            GainNote = "EndOfPeriod=" + FormatDateOrInvalid(Variant(end), false) +
                       " is *before* CurrentDate=" + FormatDateOrInvalid(Variant(r.DayDate), false);
        } else {
            rate = (TargetRZ1Value - r.DayAmount - rain) / fn_DripDays + use;
        }
        // Negative when the stored water and the rain more than cover the target and the use.
        if (rate < 0) {
            rate = 0;
        } else if (rate > maxRate) {
            GainNote = MyFormatN(Variant(rate), "", 10, true) + " required, but above maximum " +
                       MyFormatN(Variant(fd_MaxApplicationRate), "", 10, true);
            rate = maxRate;
        }
        r.DayPump = rate;
        // True once the rate passes 80% of the maximum, above 0.32 for a limit of 0.4. It is only
        // ever set here, not cleared.
        if (1.25 * rate > maxRate) PlotMaxApplicationRate = true;
        if (Tracing(TraceDetail2))
            Trace(TraceDetail2,
                  fmt::format("--rate={} use={} rain={} target={} max={}", rate, use, rain, TargetRZ1Value, maxRate));
        r.RequiredAmount = 0;
    } catch (...) {
        Fail(fmt::format("CalculateApplicationRate():ai_predict={}:ai_gain={}", predict, gain));
    }
}

// Returns the number of rains found, or -1 when a rain's gain could not be added, which ends the
// run. An exception gives 0, so the caller carries on. The caller keeps event between passes, so
// the search for the next rain resumes from it.
int CPredict::HandleDripRain(int predict, int& gain, int& event, double nextDate) {
    int count = 0;
    try {
        if (Tracing(TraceStart))
            Trace(TraceStart, fmt::format("HandleDripRain():predict={}:gain={}:nextdate={}", predict, gain, nextDate));
        PredictRecord& r = P(predict);
        const bool useRain = UseForecastRain();
        double rainDate = 0, rainAmount = 0;
        while (RunNextRain(r.DayDate, nextDate, rainDate, rainAmount, event)) {
            ++count;
            if (Tracing(TraceDetail2))
                Trace(TraceDetail2, fmt::format("--rain {} on {}:event={}", rainAmount, rainDate, event));
            if (!useRain) {
                // Unused forecast rain is only summed, and only until the first irrigation;
                // PredictedValue returns this sum as RAIN.
                if (r.NumIrrigations == 0) RainTotal += rainAmount;
                continue;
            }
            // The rain's gain as a cyclic prediction makes it; its step says
            // what fell.
            if (!AddRain(predict, gain, rainDate, rainAmount, event)) return -1;
            SetStepNote(r.Gains[static_cast<std::size_t>(gain)], 0,
                        "Rain=" + MyFormatN(Variant(rainAmount), "", 11, true));
        }
        if (Tracing(TraceExit)) Trace(TraceExit, fmt::format("/HandleDripRain():count={}", count));
    } catch (...) {
        Fail("HandleDripRain");
        return 0;
    }
    return count;
}

}  // namespace terva

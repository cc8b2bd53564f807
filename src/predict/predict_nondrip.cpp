// The day-by-day run of a site watered in cycles: the soil water falls by
// the day's water use, forecast rain lifts it, and an irrigation fills it to
// the upper limit where it meets the lower limit.
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "predict/crossing.h"
#include "predict/predict.h"
#include "predict/rain_list.h"

namespace terva {

using crossing::ClearBy;
using crossing::ClearlyAbove;
using crossing::Crossing;
using crossing::kCrossed;
using crossing::kParallel;

namespace {

// A quiet run's days and the site's rows on them, asked before its day loop:
// the lower limit at each day's end, the water use's rows at its start.
struct DayRows {
    static constexpr int kSize = CPredict::kMaxDays + 1;
    // Another run started from within the site's answers asks the site itself.
    bool busy = false;
    // Days the run can reach; date[k] ends day k and starts day k + 1.
    int count = 0;
    double date[kSize];
    double lower[kSize];
    // The series the water use reads, from the day it was first read on;
    // the crop factor's rows are one series whatever the water use's, read
    // from kcFrom on.
    int useSeries = -1, useFrom = 0, kcFrom = kSize;
    double et[kSize], kc[kSize];
    // The run these rows may serve, and the run and days they are of: a
    // run's four predictions of a site step the same days over rows that
    // do not change within it.
    const CPredict* current = nullptr;
    const CPredict* run = nullptr;
    double first = 0, step = 0, end = 0;
    bool lowerRead = false;

    void Start(const CPredict* of, double firstDate, double stepDays, double endDate) {
        if (of && of == current && run == of && first == firstDate && step == stepDays && end == endDate) return;
        run = of == current ? of : nullptr;
        first = firstDate;
        step = stepDays;
        end = endDate;
        lowerRead = false;
        // Every run from the same date in steps of the same length steps
        // the same dates, each summed on the last: those summed already
        // are kept for the next site's run, and only its end is looked for.
        const bool same = std::bit_cast<std::uint64_t>(firstDate) == std::bit_cast<std::uint64_t>(datesFirst) &&
                          std::bit_cast<std::uint64_t>(stepDays) == std::bit_cast<std::uint64_t>(datesStep);
        if (!same) {
            datesFirst = firstDate;
            datesStep = stepDays;
            datesMade = 0;
            datesCount = 0;
        }
        date[0] = firstDate;
        if (datesCount > 0 && std::bit_cast<std::uint64_t>(endDate) == std::bit_cast<std::uint64_t>(datesEnd)) {
            count = datesCount;
        } else {
            int k = 0;
            do {
                ++k;
                if (k > datesMade) {
                    date[k] = date[k - 1] + stepDays;
                    datesMade = k;
                }
            } while (date[k] + stepDays <= endDate && k < CPredict::kMaxDays);
            count = datesCount = k;
            datesEnd = endDate;
        }
        useSeries = -1;
        kcFrom = kSize;
    }
    // The dates summed so far, date[0] to date[datesMade], from datesFirst
    // in steps of datesStep, and the count of them the last run to
    // datesEnd reached.
    double datesFirst = std::numeric_limits<double>::quiet_NaN(), datesStep = 0, datesEnd = 0;
    int datesMade = 0, datesCount = 0;
    // The largest size of the limit on the rows and of its change from one
    // row to the next: the quiet days' cheap test is bounded by them.
    double lowerSize = 0, lowerRise = 0;
    void ReadLower(IPredictionInputs& inputs) {
        if (lowerRead) return;
        inputs.ExtraValues(1, date + 1, count, lower + 1);
        lowerRead = true;
        // A figure that is no number stays out: the days it is read on fail
        // the cheap test, whose differences with it are no numbers either.
        // Four of each at a time: the largest is the same in any order, as
        // none is negative and none no number.
        double size[4] = {0, 0, 0, 0}, rise[4] = {0, 0, 0, 0};
        int k = 1;
        for (; k + 4 <= count; k += 4) {
            for (int j = 0; j < 4; ++j) {
                size[j] = std::max(size[j], std::fabs(lower[k + j]));
                rise[j] = std::max(rise[j], std::fabs(lower[k + j + 1] - lower[k + j]));
            }
        }
        for (; k <= count; ++k) {
            size[0] = std::max(size[0], std::fabs(lower[k]));
            if (k < count) rise[0] = std::max(rise[0], std::fabs(lower[k + 1] - lower[k]));
        }
        lowerSize = std::max(std::max(size[0], size[1]), std::max(size[2], size[3]));
        lowerRise = std::max(std::max(rise[0], rise[1]), std::max(rise[2], rise[3]));
    }
    void ReadUse(IPredictionInputs& inputs, int series, int from) {
        if (series == useSeries && from >= useFrom) return;
        inputs.ExtraValues(series, date + from, count - from, et + from);
        if (from < kcFrom) {
            inputs.ExtraValues(4, date + from, count - from, kc + from);
            kcFrom = from;
        }
        useSeries = series;
        useFrom = from;
    }
};

DayRows& ThreadDayRows() {
    thread_local DayRows rows;
    return rows;
}

// Holds the rows for one run; a run inside it does without.
class DayRowsHold {
public:
    explicit DayRowsHold(bool want) : rows_(want && !ThreadDayRows().busy ? &ThreadDayRows() : nullptr) {
        if (rows_) rows_->busy = true;
    }
    ~DayRowsHold() {
        if (rows_) rows_->busy = false;
    }
    DayRowsHold(const DayRowsHold&) = delete;
    DayRowsHold& operator=(const DayRowsHold&) = delete;
    DayRows* get() const { return rows_; }

private:
    DayRows* rows_;
};

// The state the quiet days carry from one day to the next.
struct QuietDay {
    double date, amount, required, et, kc, ks, drainage, dwu, lower;
    bool useKs;
    int day;
    bool started = false;
    // A day started for standing too near its limit, where the exact test
    // said so: its crossing is looked for without asking that again.
    bool unclear = false;
};

// A band that holds no amount.
const SoilCorrectionBand kNoAmountHeld{};

// What the quiet days read and do not change.
struct QuietBounds {
    double pump, step, end, over, rainAfter, flags;
    // The cheap test's margin, for a day whose water use lies from useLo to
    // useHi and whose soil water is at most amountHi: a day outside these
    // takes the exact test. The own water use and a falling line keep to
    // them by themselves.
    double margin, useLo, useHi, amountHi;
    // On days of the limit `bandLower` the correction gives what `band`
    // gives for the amounts it holds, without being asked; or, stepping the
    // two together, what `top`, whose figures stand still, gives for its
    // amounts and `band`, whose drainage does, for its own. They point at
    // the bands the run keeps, copied once into the loop.
    const SoilCorrectionBand *top, *band;
    double bandLower;
    std::uint16_t pair;
    int last;
    // The day whose row is into[0].
    int first;
    PredictStepRows::Row* into;
    std::uint16_t* texts;
};

// Where a day's water use comes from: the prediction's own figure, the
// site's rows, the rows with the soil factor asked of the site, or the rows
// on days within the correction's bands the site has told: the highest and
// one under it, or any one.
enum QuietUse { kOwnUse, kRowsUse, kRowsUseCorrected, kRowsUseBands, kRowsUseBanded };

// The day steps of a stretch the quiet loop takes, one loop for each
// source of the water use: only the soil factor calls out, so the others
// keep the day's state in registers. Where the soil factor fails, the
// failure is reported (from within the catch, which the report reads) and
// the day goes on from there with no factor, its rows read. The loop over
// a band stops, not started, at a day outside it.
template <QuietUse kUse, class Report>
void StepQuietDays(QuietDay& q, const QuietBounds& b, const DayRows& rows, IPredictionInputs& inputs,
                   const Report& report) {
    double date = q.date, amount = q.amount, required = q.required, lower = q.lower;
    int day = q.day;
    // The day's own figures live only within its day, so that none is kept
    // across the soil factor's call: the loop ends with them in q, or in
    // the last step written.
    const double ownEt = q.et, ownKc = q.kc, ownKs = q.ks, ownDrainage = q.drainage, ownDwu = q.dwu;
    const double pump = b.pump, step = b.step, end = b.end, over = b.over, rainAfter = b.rainAfter, flags = b.flags;
    const double margin = b.margin, useLo = b.useLo, useHi = b.useHi, amountHi = b.amountHi;
    const SoilCorrectionBand top = *b.top, band = *b.band;
    const double bandLower = b.bandLower;
    const std::uint16_t pair = b.pair;
    const int last = b.last, first = b.first;
    PredictStepRows::Row* const into = b.into;
    std::uint16_t* const texts = b.texts;
    const double* const et_ = rows.et;
    const double* const kc_ = rows.kc;
    const double* const lower_ = rows.lower;
    bool started = false;
    try {
        while (day < last) {
            if constexpr (kUse == kRowsUseBanded)
                if (!(band.Holds(amount) && lower == bandLower)) break;
            if constexpr (kUse == kRowsUseBands)
                if (!((top.Holds(amount) || band.Holds(amount)) && lower == bandLower)) break;
            const double next = date + step;
            // A day with rain, or the season's last, is started here and
            // goes on the whole way.
            const bool whole = next + step > end || !(rainAfter > next);
            double et = ownEt, kc = ownKc, ks = ownKs, drainage = ownDrainage, dwu = ownDwu;
            if constexpr (kUse != kOwnUse) {
                ks = 1.0;
                drainage = 0;
                if constexpr (kUse == kRowsUseCorrected) {
                    const SoilCorrection found = inputs.CorrectionFactor(amount, lower);
                    ks = found.factor;
                    drainage = found.drainage;
                } else if constexpr (kUse == kRowsUseBands) {
                    if (top.Holds(amount)) {
                        ks = top.factor;
                        drainage = top.drainage;
                    } else {
                        ks = band.factor + (amount - band.at) * band.factorRise / band.span;
                        drainage = band.drainage;
                    }
                } else if constexpr (kUse == kRowsUseBanded) {
                    const SoilCorrection found = band.At(amount);
                    ks = found.factor;
                    drainage = found.drainage;
                }
                et = et_[day];
                kc = kc_[day];
                dwu = et * kc * ks;
            }
            const int k = day + 1;
            const double lowerNext = lower_[k];
            const double d = next - date;
            const double moved = amount + d * (pump - drainage - dwu);
            day = k;
            // Most days stand clear of the limit by far more than the
            // stretch's margin and take the cheap test alone.
            bool clear;
            if constexpr (kUse == kOwnUse)
                clear = ClearBy(margin, amount, -dwu, lower, d, lowerNext);
            else
                clear = dwu >= useLo && dwu <= useHi && amount <= amountHi &&
                        ClearBy(margin, amount, -dwu, lower, d, lowerNext);
            if (whole || moved > over || !(clear || ClearlyAbove(date, amount, -dwu, lower, next, lowerNext))) {
                q.et = et;
                q.kc = kc;
                q.ks = ks;
                q.drainage = drainage;
                q.dwu = dwu;
                if constexpr (kUse != kOwnUse) q.useKs = kUse != kRowsUse;
                q.unclear = !whole && !(moved > over);
                started = true;
                break;
            }
            required += d * pump;
            date = next;
            amount = moved;
            lower = lowerNext;
            const auto at = static_cast<std::size_t>(day - first);
            auto& f = into[at];
            f[PredictSteps::kDate] = date;
            f[PredictSteps::kAmount] = amount;
            f[PredictSteps::kDWU] = dwu;
            f[PredictSteps::kET] = et;
            f[PredictSteps::kCropFactor] = kc;
            f[PredictSteps::kKs] = ks;
            f[PredictSteps::kPump] = pump;
            f[PredictSteps::kDrainage] = drainage;
            f[PredictSteps::kFlags] = flags;
            texts[at] = pair;
        }
    } catch (...) {
        // Only the soil correction throws: ks and drainage stand as set
        // before it was asked, the water use as the last day left it.
        if (day > q.day) {
            q.dwu = into[static_cast<std::size_t>(day - first)][PredictSteps::kDWU];
            if constexpr (kUse != kOwnUse) q.useKs = kUse != kRowsUse;
        }
        q.et = rows.et[day];
        q.kc = rows.kc[day];
        q.ks = 1.0;
        q.drainage = 0;
        ++day;
        started = true;
        report();
    }
    if (!started && day > q.day) {
        const auto& f = into[static_cast<std::size_t>(day - first)];
        q.et = f[PredictSteps::kET];
        q.kc = f[PredictSteps::kCropFactor];
        q.ks = f[PredictSteps::kKs];
        q.drainage = f[PredictSteps::kDrainage];
        q.dwu = f[PredictSteps::kDWU];
        if constexpr (kUse != kOwnUse) q.useKs = kUse != kRowsUse;
    }
    q.date = date;
    q.amount = amount;
    q.required = required;
    q.lower = lower;
    q.day = day;
    q.started = started;
}

}  // namespace

void CPredict::DayRowsFor(const CPredict* run) {
    DayRows& rows = ThreadDayRows();
    rows.current = run;
    rows.run = nullptr;
}

double CPredict::LowerAt(int cropType, double date) { return cropType == 0 ? Refill : SiteLowerOn(date); }

// One run of PredictNonDrip: the day state it carries from day to day and
// what it asks again at each day.
struct CPredict::NonDripRun {
    NonDripRun(CPredict& run, int which, PredictRecord& record);

    // The day loop's one day, from its water use to its crossings, rains
    // and step; done is set at the season's end or a setting fault.
    void Day();
    // The days that only step, in a loop over the day state held in
    // registers: no rain within the day, the soil clearly above its limit
    // and under any cut back, the day's source and rows read, the open gain
    // with room for the step and no note. It stops before a day it cannot
    // tell is one of them (false), or where the day it started, its water
    // use worked out, turns out not to be (true: the whole way goes on from
    // there). Each day's sums are those of the whole way, in the same order.
    bool QuietDays();
    // The day's water use on the way that is not quiet.
    void DayUse(bool onRow);
    // The correction's band that holds the amount on a day of the limit:
    // the two bands told last are kept, the highest and another, so most
    // stretches ask none.
    bool CorrectionBand(double amount, double lower, SoilCorrectionBand& band);
    // SoilFactorOf on the day's amount and the limit, from a band told.
    double SoilFactorOf(PredictRecord& day, double lower) {
        const bool use = p.useCorrectionKnown_ ? p.useCorrection_ : p.inputs_->UseCorrection();
        SoilCorrectionBand band;
        if (!use || !CorrectionBand(day.DayAmount, lower, band)) return p.SoilFactorOf(day, &lower);
        const SoilCorrection c = band.At(day.DayAmount);
        day.DayKs = c.factor;
        day.DayDrainage = c.drainage;
        day.DayUseKs = true;
        return day.DayKs;
    }
    // The quiet days that take the soil correction: within a band the site
    // has told, or asking it a day at a time until one holds the day.
    void StepCorrectedDays(QuietDay& q, QuietBounds& b, int last);
    // A stretch's first day on the rows asks where its water use comes from
    // before it may step as the others do; true when that failed.
    bool AskUseOnRows();
    // The rains within the day and the crossing of the lower limit at its
    // end, each taking an irrigation where the soil meets it; unclear where
    // a day with no rain is known not to stand clearly above the limit.
    void RainsAndCrossing(double nextDate, double nextLower, bool unclear = false);
    // The failure of the day's water use.
    void UseFailed() { p.Fail(fmt::format("CalculatedDWUValue():predict={} :gain={} :mode={}", predict, gain, 3)); }
    bool NextRain(double start, double end) {
        return rains ? rains->Next(*p.inputs_, start, end, rainDate, rainAmount, rainCursor)
                     : p.inputs_->NextRain(start, end, rainDate, rainAmount, rainCursor);
    }
    // What else bars the shortcut changes only with an irrigation or a
    // stress date found, so it is asked again after each stretch's checks.
    bool ShortcutNow() const {
        return mayShortcut && !(p.ScheduleDateManual && r.NumIrrigations == 0 && p.ScheduleDate > 0) &&
               !(predict == PredictSchedule && r.NumIrrigations == 0 && p.fd_stressdate < 0);
    }
    // Whether the stretch to the end date ends so clearly above the limit
    // that CheckIntersect would find nothing: most days need no division.
    bool ClearlyNone(double lastLowerNow, double nextLowerNow, double endDate) const {
        return shortcut && ClearlyAbove(r.DayDate, r.DayAmount, -r.DayDWU, lastLowerNow, endDate, nextLowerNow);
    }

    CPredict& p;
    const int predict;
    PredictRecord& r;
    int gain = 0;
    int rainCursor = 0;
    double lastLower = 0;
    double hitDate = 0, hitRZ1 = 0;
    double rainDate = 0, rainAmount = 0;
    bool useRain = false;
    RainList* rains = nullptr;
    // Interval irrigation, the traced parallel lines, the fixed schedule
    // date and the stress date still looked for go the whole way.
    bool mayShortcut = false;
    bool shortcut = false;
    // The traced form writes its lines every day; otherwise where the day's
    // water use comes from is asked before the first irrigation and after.
    bool tracedUse = false;
    // A quiet run reads the site's rows for its days at once; the site's
    // rows cannot change while it runs. A traced run keeps its questions in
    // the order of its lines.
    DayRows* rows = nullptr;
    int useSeries = 0;
    // Where the day's water use comes from changes only with a run's first
    // irrigation (the schedule prediction's before it is the one it
    // schedules with), so it is asked again only then.
    bool useAsked = false, useAskedWatered = false;
    bool UseKnown() const { return useAsked && useAskedWatered == (r.NumIrrigations != 0); }
    void UseAsked() {
        useAsked = true;
        useAskedWatered = r.NumIrrigations != 0;
    }
    struct KnownBand {
        bool known = false;
        double lower = 0;
        SoilCorrectionBand band;
        // As the two bands' loop steps it: the highest band only where its
        // figures stand still, another in its sloped form; else no band.
        SoilCorrectionBand form;
    };
    KnownBand bands[2];
    // The limit's steepest slope for the cheap test, kept while the step
    // and rise it is worked out from stay, as they mostly do.
    bool slopeKnown = false;
    double slopeStep = 0, slopeRise = 0, slope = 0;
    double SteepestSlope(double step, double rise) {
        if (!slopeKnown || std::bit_cast<std::uint64_t>(step) != std::bit_cast<std::uint64_t>(slopeStep) ||
            std::bit_cast<std::uint64_t>(rise) != std::bit_cast<std::uint64_t>(slopeRise)) {
            slope = crossing::SteepestSlope(step, rise);
            slopeStep = step;
            slopeRise = rise;
            slopeKnown = true;
        }
        return slope;
    }
    // Whether the site told no band for the limit: it is asked no more.
    bool noBands = false;
    int days = 0;
    int done = 0;
    bool startedUnclear = false;
};

CPredict::NonDripRun::NonDripRun(CPredict& run, int which, PredictRecord& record) : p(run), predict(which), r(record) {
    p.cropType_ = p.inputs_->CropType();
    p.dayLowerKnown_ = false;
    r.OK = true;
    r.LastGain = 0;
    r.NumIrrigations = 0;
    r.DayPump = 0;
    r.DayDrainage = 0;
    r.DayDate = p.CurrentDate;
    r.DayAmount = p.CurrentAmount;
    // The setup's notes (the probe correction) would be lost otherwise.
    p.NotesText = p.setupNotes_;
    p.DayNote.clear();
    p.GainNote.clear();
    p.RainTotal = 0;
    lastLower = p.cropType_ == 0 ? p.Refill : p.LowerAmount;
    useRain = p.UseForecastRain();
    rains = ThreadRainList().ReadFor(&p) ? &ThreadRainList() : nullptr;
    mayShortcut = p.IrrigationMode != 1 && !p.Tracing(TraceDetail1);
    shortcut = ShortcutNow();
    tracedUse = p.Tracing(TraceDetail1) || p.Tracing(TraceDetail2);
}

bool CPredict::NonDripRun::QuietDays() {
    if (!p.dayLowerKnown_ || p.dayLowerDate_ != r.DayDate || p.dayLower_ != lastLower || !p.cutBackKnown_ || !p.open_ ||
        gain != p.openGain_ || &r != p.openRecord_ || !p.open_->dayPlain || !p.GainNote.empty() || !p.DayNote.empty())
        return false;
    if (useSeries != 0 && !p.useCorrectionKnown_) return false;
    PredictStepRows& c = *p.open_;
    PredictGain& g = *p.openGainRecord_;
    const auto firstStep = static_cast<std::size_t>(g.LastStep) + 1;
    if (firstStep != c.made || firstStep >= c.limit) return false;
    // Where the rain list says at once that a day has none: while the days
    // move on from here, only the next rain's date counts.
    double rainAfter = std::numeric_limits<double>::infinity();
    if (useRain) {
        if (!rains || !rains->NoneWithin(r.DayDate, r.DayDate, rainCursor)) return false;
        rainAfter = rains->NextDate();
    }
    // The last day the loop may step: the open rows' room, the rows read,
    // and the last day, which the whole way ends.
    int last = rows->count < kMaxDays - 1 ? rows->count : kMaxDays - 1;
    if (last <= days) return false;
    const std::size_t room = c.limit - firstStep;
    if (static_cast<std::size_t>(last - days) > room) last = days + static_cast<int>(room);
    const bool use = useSeries != 0 ? p.useCorrection_ : r.DayUseKs;
    QuietDay q{.date = r.DayDate,
               .amount = r.DayAmount,
               .required = r.RequiredAmount,
               .et = r.DayET,
               .kc = r.DayKc,
               .ks = r.DayKs,
               .drainage = r.DayDrainage,
               .dwu = useSeries != 0 ? r.DayDWU : r.DWU,
               .lower = p.dayLower_,
               .useKs = r.DayUseKs,
               .day = days};
    // The cheap test's bounds for these days. The own water use is one
    // figure the whole stretch and, where it outweighs the pump, the line
    // only falls; the rows' water use and soil water are held to a band
    // each day.
    const double ownUse = r.DWU, ownFall = r.DayPump - r.DayDrainage - ownUse;
    const double useLo = useSeries == 0 ? ownUse : r.DayDWU / 4, useHi = useSeries == 0 ? ownUse : r.DayDWU * 4;
    const double lowerSize = std::max(rows->lowerSize, std::fabs(p.dayLower_));
    const double rise = std::max(rows->lowerRise, std::fabs(rows->lower[days + 1] - p.dayLower_));
    const double margin =
        useSeries == 0 && !(ownFall <= 0)
            ? std::numeric_limits<double>::infinity()
            : crossing::StretchMarginAt((std::fabs(r.DayDate) + (last - days + 1) * p.StepDays) * 1.001, p.StepDays,
                                        useLo, useHi, std::max(std::fabs(r.DayAmount), lowerSize), lowerSize,
                                        SteepestSlope(p.StepDays, rise));
    QuietBounds b{.pump = r.DayPump,
                  .step = p.StepDays,
                  .end = p.fd_ScheduleEndDate,
                  .over = p.cutBackOver_,
                  .rainAfter = rainAfter,
                  .flags = FlagsFigure(r.DayUseCropFactor, use),
                  .margin = margin,
                  .useLo = useLo,
                  .useHi = useHi,
                  .amountHi = std::fabs(r.DayAmount),
                  .top = &kNoAmountHeld,
                  .band = &kNoAmountHeld,
                  .bandLower = 0,
                  .pair = static_cast<std::uint16_t>(c.pairCount - 1),
                  .last = last,
                  .first = days + 1,
                  .into = c.rows + firstStep,
                  .texts = c.texts.data() + firstStep};
    const auto report = [&] { UseFailed(); };
    if (useSeries == 0)
        StepQuietDays<kOwnUse>(q, b, *rows, *p.inputs_, report);
    else if (!use)
        StepQuietDays<kRowsUse>(q, b, *rows, *p.inputs_, report);
    else
        StepCorrectedDays(q, b, last);
    if (q.day == days) return false;
    // The steps made: all but a day started.
    const auto made = static_cast<std::size_t>(q.day - days - (q.started ? 1 : 0));
    g.LastStep = static_cast<int>(firstStep + made) - 1;
    c.made = firstStep + made;
    r.DayDate = q.date;
    r.DayAmount = q.amount;
    r.RequiredAmount = q.required;
    if (useSeries != 0) {
        r.DayET = q.et;
        r.DayKc = q.kc;
        r.DayKs = q.ks;
        r.DayDrainage = q.drainage;
        r.DayUseKs = q.useKs;
    }
    r.DayDWU = q.dwu;
    startedUnclear = q.unclear;
    lastLower = q.lower;
    p.dayLowerDate_ = q.date;
    p.dayLower_ = q.lower;
    days = q.day;
    return q.started;
}

namespace {

// A band no amount lies in.
SoilCorrectionBand NoBand() {
    SoilCorrectionBand none;
    none.from = std::numeric_limits<double>::infinity();
    return none;
}

// The band as the two bands' loop sums its figures where the drainage
// stands still: the factor along its span, or, standing still too, over a
// span of 1 that adds nothing to it. A still figure gives itself back from
// that sum, the amounts within a band and its span being finite; a negative
// zero would come back as a zero and a figure that is no number as another,
// so those bands, and any whose drainage rises, have none.
SoilCorrectionBand SlopedForm(const SoilCorrectionBand& band) {
    const bool summed = band.span != 0 && std::isfinite(band.span) && std::isfinite(band.at);
    const auto still = [&](double rise, double figure) {
        return (band.span == 0 || (summed && rise == 0)) && !std::signbit(figure) && !std::isnan(figure);
    };
    if (!still(band.drainageRise, band.drainage)) return NoBand();
    if (summed) return band;
    if (!still(band.factorRise, band.factor)) return NoBand();
    SoilCorrectionBand sloped = band;
    sloped.at = 0;
    sloped.span = 1;
    sloped.factorRise = sloped.drainageRise = 0;
    return sloped;
}

}  // namespace

bool CPredict::NonDripRun::CorrectionBand(double amount, double lower, SoilCorrectionBand& band) {
    for (const KnownBand& k : bands) {
        if (k.known && k.lower == lower && k.band.Holds(amount)) {
            band = k.band;
            return true;
        }
    }
    if (noBands) return false;
    if (!p.inputs_->CorrectionBand(amount, lower, band)) {
        // A site that tells none is not asked again.
        noBands = !bands[0].known && !bands[1].known;
        return false;
    }
    if (!band.Holds(amount)) return false;
    // The highest band keeps the first place, others take the second.
    const bool highest = band.to == std::numeric_limits<double>::infinity();
    // Its form for the two bands' loop, worked out once for the stretches
    // that take it.
    const SoilCorrectionBand form = !highest ? SlopedForm(band) : band.span == 0 ? band : NoBand();
    (highest ? bands[0] : bands[1]) = {true, lower, band, form};
    return true;
}

void CPredict::NonDripRun::StepCorrectedDays(QuietDay& q, QuietBounds& b, int last) {
    const auto report = [&] { UseFailed(); };
    while (!q.started && q.day < last) {
        const int from = q.day;
        // The highest band and the one told last step together, where
        // the highest stands still and the other's drainage does.
        const KnownBand &high = bands[0], &other = bands[1];
        const auto formsHold = [&] {
            b.top = high.known && high.lower == q.lower ? &high.form : &kNoAmountHeld;
            b.band = other.known && other.lower == q.lower ? &other.form : &kNoAmountHeld;
            return b.top->Holds(q.amount) || b.band->Holds(q.amount);
        };
        // A form holds only what its band holds: where one does, the band
        // the correction tells is one of the two known, not looked up.
        SoilCorrectionBand found;
        const bool held = formsHold();
        if (held || CorrectionBand(q.amount, q.lower, found)) {
            b.bandLower = q.lower;
            if (held || formsHold()) {
                StepQuietDays<kRowsUseBands>(q, b, *rows, *p.inputs_, report);
            } else {
                b.band = &found;
                StepQuietDays<kRowsUseBanded>(q, b, *rows, *p.inputs_, report);
            }
        }
        if (q.started || q.day >= last) return;
        if (q.day == from) {
            // A day no band told holds asks the correction itself: the rest
            // of the stretch, where the site tells none.
            b.last = noBands ? last : q.day + 1;
            StepQuietDays<kRowsUseCorrected>(q, b, *rows, *p.inputs_, report);
            b.last = last;
        }
    }
}

bool CPredict::NonDripRun::AskUseOnRows() {
    if (!(rows && !UseKnown() && days < rows->count)) return false;
    try {
        useSeries = p.DayUseSeries(r, predict);
        UseAsked();
        if (useSeries != 0) rows->ReadUse(*p.inputs_, useSeries, days);
    } catch (...) {
        UseFailed();
        return true;
    }
    return false;
}

void CPredict::NonDripRun::DayUse(bool onRow) {
    if (tracedUse) {
        p.CalculatedDWUValue(predict, gain, 3);
        return;
    }
    try {
        if (!UseKnown()) {
            useSeries = p.DayUseSeries(r, predict);
            UseAsked();
            if (onRow && useSeries != 0) rows->ReadUse(*p.inputs_, useSeries, days - 1);
        }
        if (useSeries == 0) {
            r.DayDWU = r.DWU;
        } else if (onRow) {
            r.DayET = rows->et[days - 1];
            r.DayKc = rows->kc[days - 1];
            r.DayKs = p.SoilFactorOf(r);
            r.DayDWU = r.DayET * r.DayKc * r.DayKs;
        } else {
            r.DayKc = 1.0;
            p.DayFiguresOn(r, useSeries);
        }
    } catch (...) {
        UseFailed();
    }
}

void CPredict::NonDripRun::RainsAndCrossing(double nextDate, double nextLower, bool unclear) {
    if (useRain) {
        while (NextRain(r.DayDate, nextDate)) {
            if (p.Tracing(TraceDetail1)) p.Trace(TraceDetail1, fmt::format("--rain {} on {}", rainAmount, rainDate));
            if (!ClearlyNone(lastLower, nextLower, rainDate)) {
                if (p.CheckIntersect(predict, lastLower, nextLower, rainDate, hitDate, hitRZ1) != 0)
                    p.AddIrrigation(predict, gain, hitDate, hitRZ1, GainIrrigation);
                shortcut = ShortcutNow();
            }
            p.AddRain(predict, gain, rainDate, rainAmount, rainCursor);
            unclear = false;
        }
    }
    if (unclear || !ClearlyNone(lastLower, nextLower, nextDate)) {
        if (p.CheckIntersect(predict, lastLower, nextLower, nextDate, hitDate, hitRZ1) > 0)
            p.AddIrrigation(predict, gain, hitDate, hitRZ1, GainIrrigation);
        shortcut = ShortcutNow();
    }
}

void CPredict::NonDripRun::Day() {
    double nextDate = 0, nextLower = 0;
    bool onRow = false;
    // Most days only step: those go through QuietDays, which hands back any
    // day it starts but cannot end.
    // Mostly known already: the call is made only where it asks.
    const bool useFailed = rows && !UseKnown() && days < rows->count && AskUseOnRows();
    const bool started = !useFailed && rows && shortcut && p.cropType_ != 0 && UseKnown() && QuietDays();
    if (started) {
        nextDate = r.DayDate + p.StepDays;
        onRow = true;
        nextLower = rows->lower[days];
    } else {
        ++days;
        nextDate = r.DayDate + p.StepDays;
        // The day's start is the last day's end, the date its row was read for.
        onRow = rows && days <= rows->count;
        nextLower = p.cropType_ == 0 ? p.Refill : onRow ? rows->lower[days] : p.SiteLowerOn(nextDate);
    }
    if (!started && !useFailed) DayUse(onRow);
    RainsAndCrossing(nextDate, nextLower, started && startedUnclear);
    p.MoveDay(r, nextDate);
    p.AddDayStep(r, predict, gain);
    lastLower = nextLower;
    if (p.cropType_ != 0) {
        p.dayLowerKnown_ = true;
        p.dayLowerDate_ = nextDate;
        p.dayLower_ = nextLower;
    }
    if (r.DayDate + p.StepDays > p.fd_ScheduleEndDate) {
        p.AddIrrigation(predict, gain, p.fd_ScheduleEndDate, r.DayAmount, GainSeasonEnd);
        done = 1;
    } else if (days >= kMaxDays) {
        // A season this long is a setting fault; the run stops without
        // holding up a run over all sites behind a message box.
        r.Message = fmt::format("Too many days:{}", days);
        p.AddToNote(r.Message);
        p.Trace(TraceError, r.Message);
        done = -1;
    }
}

void CPredict::PredictNonDrip(int predict) {
    Touched();
    try {
        if (Tracing(TraceStart)) Trace(TraceStart, fmt::format("PredictNonDrip():predict={}", predict));
        PredictRecord& r = P(predict);
        const PeriodSumsScope sums(*this, predict);
        NonDripRun run(*this, predict, r);
        const DayRowsHold hold(!run.tracedUse);
        run.rows = hold.get();
        // Cleared on every way out.
        struct QuietRunScope {
            CPredict& p;
            ~QuietRunScope() { p.quietRun_ = nullptr; }
        } const scope{*this};
        if (run.rows) quietRun_ = &run;
        if (run.rows) {
            run.rows->Start(this, r.DayDate, StepDays, fd_ScheduleEndDate);
            if (cropType_ != 0) run.rows->ReadLower(*inputs_);
        }
        while (run.done == 0) run.Day();
        dayLowerKnown_ = false;
        if (Tracing(TraceExit)) Trace(TraceExit, fmt::format("/PredictNonDrip():LastGain={}", r.LastGain));
    } catch (...) {
        dayLowerKnown_ = false;
        Fail("PredictNonDrip");
    }
}

int CPredict::CheckIntersect(int predict, double lastLower, double nextLower, double endDate, double& hitDate,
                             double& hitRZ1) {
    Touched();
    try {
        PredictRecord& r = P(predict);
        int result = 0;
        if (ScheduleDateManual && r.NumIrrigations == 0 && ScheduleDate > 0) {
            if (ScheduleDate >= r.DayDate && ScheduleDate <= endDate) {
                hitDate = ScheduleDate;
                hitRZ1 = r.DayAmount - (hitDate - r.DayDate) * r.DayDWU;
                result = 2;
            }
        } else if (IrrigationMode == 1) {
            if (endDate < r.DripEnd) {
                hitDate = endDate;
            } else {
                hitDate = r.DripEnd;
                result = 3;
            }
            hitRZ1 = r.DayAmount - (hitDate - r.DayDate) * r.DayDWU;
        } else if (r.DayAmount <= lastLower && endDate >= r.DayDate) {
            // Already at or below the limit: irrigate now rather than wait for
            // a crossing that lies behind us.
            hitDate = r.DayDate;
            hitRZ1 = r.DayAmount;
            result = 1;
        } else {
            double x = 0, y = 0;
            const int crossing = Crossing(r.DayDate, r.DayAmount, -r.DayDWU, lastLower, endDate, nextLower, x, y);
            if (crossing == kParallel) {
                if (Tracing(TraceDetail1)) Trace(TraceDetail1, "--lines parallel");
            } else if (crossing == kCrossed) {
                hitDate = x;
                hitRZ1 = y;
                // A crossing at the stretch's very end counts: the next
                // stretch would start on the limit and never cross it.
                if (hitDate > r.DayDate && hitDate <= endDate) result = 1;
            }
        }
        // Only the schedule prediction before its first irrigation looks for
        // the stress date; the day steps skip the call otherwise.
        if (predict == PredictSchedule && r.NumIrrigations == 0 && fd_stressdate < 0)
            CalculateStressDate(predict, hitDate, hitRZ1);
        return result;
    } catch (...) {
        Fail("CheckIntersect()");
        return 0;
    }
}

int CPredict::CalculateStressDate(int predict, double endDate, double amount) {
    Touched();
    try {
        PredictRecord& r = P(predict);
        if (predict != PredictSchedule || r.NumIrrigations != 0 || fd_stressdate >= 0) return 0;
        const double lowerNow = LowerAt(cropType_, r.DayDate), lowerEnd = LowerAt(cropType_, endDate);
        if (r.DayAmount <= lowerNow && endDate >= r.DayDate) {
            fd_stressdate = r.DayDate;
            return 1;
        }
        double x = 0, y = 0;
        if (Crossing(r.DayDate, r.DayAmount, -r.DayDWU, lowerNow, endDate, lowerEnd, x, y) != kCrossed) return 0;
        if (Tracing(TraceDetail2))
            Trace(TraceDetail2, fmt::format("CalculateStressDate():crossing={} amount={}", x, amount));
        // A crossing after the season's end is no stress the season meets.
        if (x > r.DayDate && x <= endDate && x <= fd_ScheduleEndDate) {
            fd_stressdate = x;
            return 1;
        }
        return 0;
    } catch (...) {
        Fail("CalculateStressDate()");
        return 0;
    }
}

bool CPredict::AddIrrigation(int predict, int& gain, double date, double amount, int type) {
    Touched();
    PredictRecord& r = P(predict);
    if (Tracing(TraceDetail1))
        Trace(TraceDetail1, fmt::format("AddIrrigation({}):date={} amount={}", type, date, amount));
    MoveDay(r, date);
    if (AddDayStep(r, predict, gain) == 0) {
        Trace(TraceError, "--AddIrrigation():AddStep failed");
        return false;
    }
    const int added = AddGain(predict, type, r.DayDate, r.DayAmount);
    if (added == 0) {
        Trace(TraceError, "--AddIrrigation():AddGain failed");
        return false;
    }
    gain = added;
    PredictGain& g = r.Gains[static_cast<std::size_t>(gain)];
    g.LowerLimit = inputs_->ExtraValue(1, date);
    g.UpperLimit = inputs_->ExtraValue(0, date);
    if (type == GainIrrigation) {
        if (r.NumIrrigations == 1 && ScheduleAmountManual) {
            g.DeliverAmount = ScheduleAmount;
            g.EffectiveAmount = g.DeliverAmount / Factor2;
            g.HighestAmount = g.LowestAmount + g.EffectiveAmount;
        } else if (g.LowestAmount > g.UpperLimit) {
            g.DeliverAmount = 0;
            g.EffectiveAmount = 0;
            g.HighestAmount = g.LowestAmount;
        } else {
            g.HighestAmount = g.UpperLimit;
            g.EffectiveAmount = g.UpperLimit - g.LowestAmount;
            g.DeliverAmount = g.EffectiveAmount * Factor2;
        }
        // The run's length, worked out once for its start and end.
        const double time = IrrigationTime(g.DeliverAmount);
        g.ScheduleDate = g.PredictDate - RunBefore(time);
        g.EndDate = g.PredictDate + RunAfter(time);
        // No run starts before the reading it is worked out from: one that
        // would have is due at the reading and keeps its length.
        if (g.ScheduleDate < CurrentDate) {
            g.ScheduleDate = CurrentDate;
            g.EndDate = CurrentDate + time;
        }
        std::string message;
        if (inputs_->CheckDelivered(g.DeliverAmount, message)) {
            if (Tracing(TraceDetail1)) Trace(TraceDetail1, "--CheckDelivered:" + message);
            g.Note.AddLine(message);
            g.NoteStatus = 3;
        }
        if (IrrigationMode == 1) r.DripEnd = r.DayDate + fn_DripDays;
    } else if (type == GainSeasonEnd) {
        // The season's end gives no water.
        g.DeliverAmount = 0;
        g.EffectiveAmount = 0;
        g.DeliverManual = false;
    }
    r.DayAmount = g.HighestAmount;
    r.DayKs = quietRun_ ? quietRun_->SoilFactorOf(r, g.LowerLimit) : SoilFactorOf(r, &g.LowerLimit);
    g.Drainage = r.DayDrainage;
    // AddGain wrote the day's date and water use into the first step.
    FigureToSet(g, 0, PredictSteps::kAmount) = r.DayAmount;
    return true;
}

bool CPredict::AddRain(int predict, int& gain, double rainDate, double rainAmount, int event) {
    Touched();
    try {
        PredictRecord& r = P(predict);
        if (r.NumIrrigations == 0) RainTotal += rainAmount;
        MoveDay(r, rainDate);
        if (AddDayStep(r, predict, gain) == 0) return false;
        const int added = AddGain(predict, GainRain, r.DayDate, r.DayAmount);
        if (added == 0) return false;
        gain = added;
        PredictGain& g = r.Gains[static_cast<std::size_t>(gain)];
        g.GainIndex = event;
        g.PredictDate = rainDate;
        const double d = rainAmount / 480.0;
        g.ScheduleDate = rainDate - d / 2;
        g.EndDate = rainDate + d / 2;
        g.DeliverAmount = rainAmount;
        g.HighestAmount = CutBackToFull(g.LowestAmount + g.DeliverAmount);
        // Most rains come with no note into a gain that has none.
        if (!DayNote.empty() || !g.Note.empty()) g.Note = DayNote;
        g.NoteStatus = DayNote.empty() ? 0 : 2;
        g.EffectiveAmount = g.HighestAmount - g.LowestAmount;
        // AddGain wrote the rain's date, the day's water use and ET into
        // the first step.
        FigureToSet(g, 0, PredictSteps::kAmount) = g.HighestAmount;
        r.DayAmount = g.HighestAmount;
        return true;
    } catch (...) {
        Fail("AddRain");
        return false;
    }
}

bool CPredict::RunNextRain(double start, double end, double& date, double& amount, int& index) {
    Touched();
    RainList& rains = ThreadRainList();
    return rains.ReadFor(this) ? rains.Next(*inputs_, start, end, date, amount, index)
                               : inputs_->NextRain(start, end, date, amount, index);
}

double CPredict::ForecastRain(double startDate, double endDate) {
    Touched();
    try {
        if (!UseForecastRain()) {
            if (Tracing(TraceDetail1)) Trace(TraceDetail1, "--do NOT use Forecast rain");
            return 0;
        }
        if (Mode == 1 && ForecastDays < 999) {
            if (ForecastDays == 0) return 0;
            const double last = CurrentDate + ForecastDays;
            if (last < startDate) return 0;
            if (last < endDate) endDate = last;
        }
        double total = 0, date = 0, amount = 0;
        int cursor = 0;
        while (RunNextRain(startDate, endDate, date, amount, cursor)) {
            total += amount;
            startDate = date + 0.01;
        }
        return total;
    } catch (...) {
        Fail("ForecastRain()");
        return 0;
    }
}

}  // namespace terva

// Gains, day steps, the day state's moves and the day's target.
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "predict/predict.h"
#include "predict/short_text.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// The open rows of the thread's runs, made once; a run that starts while
// another's are open (none does) has its own.
struct SharedRows {
    std::unique_ptr<PredictStepRows> rows;
    bool busy = false;
};

SharedRows& Shared() {
    thread_local SharedRows shared;
    return shared;
}

}  // namespace

CPredict::PeriodSumsScope::PeriodSumsScope(CPredict& predict, int which) : predict_(predict), which_(which) {
    predict_.StartPeriodSums(which, 0);
    if (!predict_.inRun_ || predict_.open_) return;
    SharedRows& shared = Shared();
    PredictStepRows* rows;
    if (!shared.busy) {
        if (!shared.rows) shared.rows = std::make_unique<PredictStepRows>();
        shared.busy = shared_ = true;
        rows = shared.rows.get();
    } else {
        own_ = std::make_unique<PredictStepRows>();
        rows = own_.get();
    }
    rows->Reset();
    predict_.P(which).Gains.at(0).Steps.MoveInto(*rows);
    rows->summed = rows->made;
    predict_.open_ = rows;
    predict_.openGain_ = 0;
    predict_.openRecord_ = &predict_.P(which);
    predict_.openGainRecord_ = &predict_.P(which).Gains[0];
    predict_.SetOpenLimit();
    predict_.openPredict_ = static_cast<std::size_t>(which);
    predict_.openSteps_ = &predict_.P(which).Gains[0].Steps;
}

CPredict::PeriodSumsScope::~PeriodSumsScope() {
    if (shared_ || own_) predict_.AddPendingSums();
    predict_.periodSums_[static_cast<std::size_t>(which_)].on = false;
    if (!shared_ && !own_) return;
    PredictStepRows* rows = predict_.open_;
    predict_.open_ = nullptr;
    predict_.openSteps_ = nullptr;
    predict_.openRecord_ = nullptr;
    predict_.openGainRecord_ = nullptr;
    try {
        auto& gains = predict_.Predicts[static_cast<std::size_t>(which_)].Gains;
        if (static_cast<std::size_t>(predict_.openGain_) < gains.size()) {
            GrowBoundsTo(gains[static_cast<std::size_t>(predict_.openGain_)]);
            PredictSteps& last = gains[static_cast<std::size_t>(predict_.openGain_)].Steps;
            if (predict_.keepScheduleOnly_ && which_ == PredictSchedule)
                last.PackFrom(*rows);
            else
                last.KeepFrom(*rows);
        }
    } catch (...) {
        predict_.Fail("KeepSteps");
    }
    rows->Clear();
    if (shared_) Shared().busy = false;
}

void CPredict::AddPendingSumsOf(PredictStepRows& c) {
    PeriodSums& sums = periodSums_[openPredict_];
    const std::size_t made = c.made;
    std::size_t i = c.summed > 0 ? c.summed : 1;
    if (sums.on && i < made) {
        // The four figures lie side by side in a row: two pairs, each lane
        // the same product and sum as one figure on its own.
        using Pair = double __attribute__((vector_size(16)));
        static_assert(PredictSteps::kET == PredictSteps::kDWU + 1 &&
                      PredictSteps::kKs == PredictSteps::kCropFactor + 1);
        double total = sums.total;
        Pair use = {sums.dwu, sums.et}, factors = {sums.kc, sums.ks};
        for (; i < made; ++i) {
            const auto& f = c.rows[i];
            const double days = f[PredictSteps::kDate] - c.rows[i - 1][PredictSteps::kDate];
            total += days;
            Pair a, b;
            std::memcpy(&a, &f[PredictSteps::kDWU], sizeof a);
            std::memcpy(&b, &f[PredictSteps::kCropFactor], sizeof b);
            const Pair d = {days, days};
            use += d * a;
            factors += d * b;
        }
        sums.total = total;
        sums.dwu = use[0];
        sums.et = use[1];
        sums.kc = factors[0];
        sums.ks = factors[1];
    }
    c.summed = made;
}

double& CPredict::FigureToSetElsewhere(PredictGain& g, std::size_t step, PredictSteps::Figure figure) {
    if (IsOpen(g)) {
        AddPendingSums();
        open_->MakeTo(step);
        open_->summed = open_->made;
        return open_->rows[step][static_cast<std::size_t>(figure)];
    }
    if (double* field = PredictSteps::FieldOf(g.Steps[step], figure)) return *field;
    throw std::logic_error("the flags are no figure to set");
}

void CPredict::SetStepNote(PredictGain& g, std::size_t step, const std::string& note) {
    if (IsOpen(g)) {
        AddPendingSums();
        open_->MakeTo(step);
        open_->summed = open_->made;
        const std::string source = open_->TextsOf(step).first;
        open_->SetPair(step, open_->PairOf(source, note, {}));
        return;
    }
    g.Steps[step].Note = note;
}

int CPredict::AddGain(int predict, int type, double date, double amount) {
    Touched();
    int result = 0;
    try {
        PredictRecord& r = P(predict);
        AddPendingSums();
        // Before the gains may move.
        if (openGainRecord_) GrowBoundsTo(*openGainRecord_);
        const int gain = ++r.LastGain;
        if (gain > kMaxGain) {
            Trace(TraceError, fmt::format("--AddGain():fail:too many gains:{}", gain));
            r.LastGain = kMaxGain;
            return 0;
        }
        auto& gains = r.Gains;
        const int upper = static_cast<int>(gains.size()) - 1;
        if (gain > upper - 2) {
            // The open rows may lie in a gain's block, which moves.
            if (open_) open_->ToOwn();
            // Each growth moves every gain: the first makes room for a
            // run's usual count at once, the others double it.
            const auto size = static_cast<std::size_t>(gain + 11);
            if (gains.capacity() < size) gains.reserve(std::max<std::size_t>({size, 2 * gains.capacity(), 32}));
            gains.resize(size);
            for (std::size_t i = static_cast<std::size_t>(gain); i < gains.size(); ++i)
                gains[i].Steps.Renew(kStepBlock);
        } else {
            gains[static_cast<std::size_t>(gain)].Steps.Renew(kStepBlock);
        }
        // Delivered amounts and the manual flag stay: a hand-set drip amount
        // lives on in the same gain number across runs.
        PredictGain& g = gains[static_cast<std::size_t>(gain)];
        g.GainType = type;
        g.GainIndex = 0;
        // Only irrigations and drip periods take averages: another gain
        // under this number shows none, not the last run's.
        g.AverageDWU = g.AverageET = g.AverageKc = g.AverageKs = 0;
        g.FirstOfIrrigations = type == GainIrrigation && r.NumIrrigations == 0;
        g.Note.clear();
        g.NoteStatus = 0;
        g.LastStep = 0;
        g.PredictDate = g.ScheduleDate = g.EndDate = date;
        g.LowestAmount = g.HighestAmount = amount;
        g.UpperLimit = TargetRZ1UpperLimit;
        g.LowerLimit = TargetRZ1LowerLimit;
        g.TargetAmount = TargetRZ1Value;
        g.Pump = r.DayPump;
        g.Drainage = r.DayDrainage;
        // Only irrigations and drip periods average the days before them;
        // the others show the run's figure, as PeriodAverage answers them.
        const PeriodSums& sums = periodSums_[static_cast<std::size_t>(predict)];
        // Asked once a gain: to the compiler, the gain's stores might change the answer.
        const bool traced = Tracing(TraceDetail1);
        if (IsWateringGain(type) && sums.on && !traced && !Tracing(TraceDetail2)) {
            // PeriodAverage from the run's sums, without its traces.
            const double period = g.PredictDate - gains[static_cast<std::size_t>(sums.start)].PredictDate;
            if (period > 0) {
                g.AverageDWU = sums.dwu / period;
                g.AverageET = sums.et / period;
                g.AverageKc = sums.kc / period;
                g.AverageKs = sums.ks / period;
                if (predict == PredictSchedule && r.NumIrrigations == 1 && r.DayUseCropFactor) r.DWU = g.AverageDWU;
            } else {
                TakeDayFigures(r, g);
            }
            g.GainDWU = g.AverageDWU;
        } else {
            g.GainDWU = IsWateringGain(type) || traced ? PeriodAverage(predict, gain) : r.DWU;
        }
        // A drip gain starts the next period.
        if (type == GainDrip && periodSums_[static_cast<std::size_t>(predict)].on) StartPeriodSums(predict, gain);
        if (!GainNote.empty()) {
            g.Note = GainNote;
            g.NoteStatus = 1;
        }
        g.ETSource = r.DayETSource;
        g.UseCropFactor = r.DayUseCropFactor;
        g.Kc = r.DayKc;
        g.UseKs = r.DayUseKs;
        // The gain before is final: in a run that keeps the period sums
        // nothing reads its steps again but the kept results, which are
        // packed. An object that keeps only the schedule prediction lets
        // the others' gains go after the run: their steps go now.
        if (open_) {
            // Those steps are in the open rows: kept or packed from there, or
            // let go, and the rows are the new gain's.
            // The schedule's rows keep their memory tightest: packed now.
            PredictSteps& closed = gains[static_cast<std::size_t>(openGain_)].Steps;
            if (!keepScheduleOnly_)
                closed.KeepFrom(*open_);
            else if (predict == PredictSchedule)
                closed.PackFrom(*open_);
            open_->Clear();
            // The new gain's rows go straight into the block it kept last run.
            if (!keepScheduleOnly_) {
                std::size_t room = 0;
                double* block = g.Steps.RowBlock(room);
                if (room >= 2) open_->Into(block, room);
            }
            openGain_ = gain;
            openGainRecord_ = &g;
            openSteps_ = &g.Steps;
            SetOpenLimit();
        } else if (inRun_ && periodSums_[static_cast<std::size_t>(predict)].on) {
            PredictSteps& closed = gains[static_cast<std::size_t>(gain) - 1].Steps;
            if (keepScheduleOnly_ && predict != PredictSchedule)
                closed.DropFor(g.Steps);
            else
                closed.PackFor(g.Steps);
        }
        if (open_ && IsOpen(g) && open_->made == 0 && open_->room > 0)
            WriteFirstStep(r);
        else
            WriteStep(r, g, 0);
        if (IsWateringGain(type)) {
            if (++r.NumIrrigations == 1) r.FirstIrrigation = gain;
        }
        result = gain;
        if (traced) Trace(TraceDetail1, fmt::format("AddGain({},{}):{}", predict, GainTypeName(type), gain));
    } catch (...) {
        Fail("AddGain");
    }
    return result;
}

bool CPredict::WriteStep(const PredictRecord& r, PredictGain& g, int step) {
    try {
        if (IsOpen(g)) {
            PredictStepRows& c = *open_;
            const auto i = static_cast<std::size_t>(step);
            GrowBoundsTo(g);
            if (i >= g.Steps.size()) throw std::out_of_range("step past the bounds");
            AddPendingSums();
            c.MakeTo(i);
            c.summed = c.made;
            c.rows[i][PredictSteps::kDate] = r.DayDate;
            c.rows[i][PredictSteps::kAmount] = r.DayAmount;
            c.rows[i][PredictSteps::kDWU] = r.DayDWU;
            c.rows[i][PredictSteps::kET] = r.DayET;
            c.rows[i][PredictSteps::kCropFactor] = r.DayKc;
            c.rows[i][PredictSteps::kKs] = r.DayKs;
            c.rows[i][PredictSteps::kPump] = r.DayPump;
            c.rows[i][PredictSteps::kDrainage] = r.DayDrainage;
            c.rows[i][PredictSteps::kFlags] = FlagsFigure(r);
            c.SetPair(i, DayPair(c, r));
            return true;
        }
        // Every field is written below.
        PredictStep& s = g.Steps.Overwrite(static_cast<std::size_t>(step));
        s.Date = r.DayDate;
        s.Amount = r.DayAmount;
        s.DWU = r.DayDWU;
        s.ET = r.DayET;
        // A step's memory is mostly a closed gain's, its text the same.
        if (!SameShortText(s.ETSource, r.DayETSource)) s.ETSource = r.DayETSource.str();
        s.UseCropFactor = r.DayUseCropFactor;
        s.CropFactor = r.DayKc;
        s.UseKs = r.DayUseKs;
        s.Ks = r.DayKs;
        s.Pump = r.DayPump;
        s.Drainage = r.DayDrainage;
        // Into the step's own text: a run reuses what the last one held.
        if (GainNote.empty() && DayNote.empty()) {
            s.Note.clear();
        } else {
            s.Note.assign(GainNote);
            s.Note.append(DayNote);
        }
        return true;
    } catch (...) {
        Fail("StepInitialise");
        return false;
    }
}

void CPredict::WriteFirstStep(const PredictRecord& r) {
    try {
        PredictStepRows& c = *open_;
        c.made = c.summed = 1;
        WriteDayStep(c, 0, r);
    } catch (...) {
        Fail("StepInitialise");
    }
}

int CPredict::AddStep(int predict, int gain) {
    Touched();
    int result = 0;
    try {
        PredictRecord& r = P(predict);
        AddPendingSums();
        // Against the end, not the size, which takes a division; at() gives
        // the bounds error.
        auto& gains = r.Gains;
        PredictGain& g = gain >= 0 && gains.begin() + gain < gains.end() ? gains[static_cast<std::size_t>(gain)]
                                                                         : gains.at(static_cast<std::size_t>(gain));
        if (IsOpen(g)) GrowBoundsTo(g);
        const int step = ++g.LastStep;
        if (step > kMaxStep) {
            Trace(TraceError, fmt::format("--AddStep():fail:StepCount={}", step));
            g.LastStep = kMaxStep;
            return 0;
        }
        if (step > static_cast<int>(g.Steps.size()) - 1) g.Steps.resize(static_cast<std::size_t>(step + kStepBlock));
        const bool written = WriteStep(r, g, step);
        // The rows may have moved to their own room.
        if (IsOpen(g)) SetOpenLimit();
        PredictStepRows* const open = open_;
        // The step is final once made: the sums take it now, as
        // PeriodAverage would later. Its figures are the day state's, just
        // written.
        PeriodSums& sums = periodSums_[static_cast<std::size_t>(predict)];
        if (sums.on) {
            if (written) {
                const double before = open && IsOpen(g)
                                          ? open->rows[static_cast<std::size_t>(step) - 1][PredictSteps::kDate]
                                          : g.Steps.Written(static_cast<std::size_t>(step) - 1).Date;
                const double days = r.DayDate - before;
                sums.total += days;
                sums.dwu += days * r.DayDWU;
                sums.et += days * r.DayET;
                sums.kc += days * r.DayKc;
                sums.ks += days * r.DayKs;
            } else {
                AddToSums(sums, g, step);
            }
        }
        result = step;
    } catch (...) {
        Fail("AddStep");
    }
    return result;
}

void CPredict::StepInitialise(int predict, int gain, int step) {
    Touched();
    try {
        PredictRecord& r = P(predict);
        WriteStep(r, r.Gains.at(static_cast<std::size_t>(gain)), step);
    } catch (...) {
        Fail("StepInitialise");
    }
}

void CPredict::TraceDayGap(double days) const {
    Trace(TraceDetail1, fmt::format("--SetCurrentDate:difference {} days!!!", days));
}

double CPredict::CutBack(double amount) {
    DayNote = "RZ1 " + MyFormatN(Variant(amount), "", 11, true) + " over full (" +
              MyFormatN(Variant(Full), "", 11, true) + "), and not usingKSoil, so cut back to full";
    return Full;
}

double CPredict::TargetRZ1(int predict, double date) {
    Touched();
    const PredictRecord& r = P(predict);
    TargetRZ1UpperLimit = inputs_->ExtraValue(0, date);
    TargetRZ1LowerLimit = inputs_->ExtraValue(1, date);
    switch (TargetMethod) {
        case 0:
            TargetRZ1Value = r.DayAmount;
            TargetMethodText = "none";
            break;
        case 1:
            // Between the limits nothing needs correcting: aim at the day's amount.
            if (r.DayAmount < TargetRZ1LowerLimit)
                TargetRZ1Value = TargetRZ1LowerLimit;
            else if (r.DayAmount > TargetRZ1UpperLimit)
                TargetRZ1Value = TargetRZ1UpperLimit;
            else
                TargetRZ1Value = r.DayAmount;
            TargetMethodText = "Stay between Upper/Lower";
            break;
        case 2:
            TargetRZ1Value = (TargetRZ1LowerLimit + TargetRZ1UpperLimit) / 2;
            TargetMethodText = "Average Upper/Lower";
            break;
        case 3:
            TargetRZ1Value = PreviousAmount > 0 ? PreviousAmount : r.DayAmount;
            TargetMethodText = "Correct for RZ1 change";
            break;
        default: break;
    }
    if (Tracing(TraceDetail2))
        if (Tracing(TraceDetail2))
            Trace(TraceDetail2, fmt::format("TargetRZ1={} Upper={} Lower={}", TargetRZ1Value, TargetRZ1UpperLimit,
                                            TargetRZ1LowerLimit));
    return TargetRZ1Value;
}

}  // namespace terva

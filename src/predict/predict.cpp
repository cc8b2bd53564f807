// The prediction object, its run and the inputs it reads from the site.
#include "predict/predict.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "predict/rain_list.h"
#include "runtime/units/date_labels.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

PredictionInputsSource& InputsSource() {
    static PredictionInputsSource source;
    return source;
}

// The site's field names the start of a run reads, made once: the update
// pass runs the predictions of every site.
struct FieldNames {
    // IPredictionInputs takes a field's name as a const std::string&, so a literal at the call
    // would build a temporary string each time. These are built once and only read after that.
    const std::string area{"AREA"};
    const std::string crntamt{"CRNTAMT"};
    const std::string crntdate{"CRNTDATE"};
    const std::string estdwu{"ESTDWU"};
    const std::string factor2{"FACTOR2"};
    const std::string full{"FULL"};
    const std::string ksoilfile{"KSOILFILE"};
    const std::string lower{"LOWER"};
    const std::string position{"POSITION"};
    const std::string prevamt{"PREVAMT"};
    const std::string probedwu{"PROBEDWU"};
    const std::string rdifactor{"RDIFACTOR"};
    const std::string refill{"REFILL"};
    const std::string rowspace{"ROWSPACE"};
    const std::string scheduleamt{"SCHEDULEAMT"};
    const std::string scheduledate{"SCHEDULEDATE"};
    const std::string upper{"UPPER"};
    const std::string watertime{"WATERTIME"};
    const std::string watervol{"WATERVOL"};
    const std::string wetwidth{"WETWIDTH"};
    const std::string one{"1.0"};
};

const FieldNames& Names() {
    static const FieldNames names;
    return names;
}

// A date of a refusal's status text: "-" for no date (a site never read is
// at day 0), not 30 Dec 1899; one beyond the calendar fails as before.
std::string DateText(double date) {
    if (IsNoDate(date) && DateOrInvalidCannotFail(date)) return "-";
    return FormatDateOrInvalid(Variant(date), false);
}

std::string DWUText(double value) { return MyFormatN(Variant(value), "", 10, true); }

}  // namespace

void SetPredictionInputsSource(PredictionInputsSource source) { InputsSource() = std::move(source); }

// Null while no source is set, or when the source itself gives null. DoPredictions then sends the
// "no site" status and returns false.
IPredictionInputs* CurrentPredictionInputs() { return InputsSource() ? InputsSource()() : nullptr; }

CPredict::CPredict(IPredictionInputs* inputs) : inputs_(inputs) {}

// The flag goes up even for a null store. InitialiseVariables looks at the flag, not at the
// pointer, before it calls MakeCurrentLast, and VisitSettings compares the flag between runs.
void CPredict::SetReadings(CVCRData* store) {
    Touched();
    readings_ = store;
    readingsSet_ = true;
}

// Anything under 1 becomes 7: 0.5 is held as 7, while 1 stays 1. A run writes over the value with
// the inputs' own DripDays in InitialiseVariables, where the floor is 1 and not 7.
void CPredict::SetDripDays(double days) {
    Touched();
    fn_DripDays = days < 1 ? 7.0 : days;
}

// Reading can write: a value under 1 is replaced by 7 in the field itself, so later readers of
// fn_DripDays work with the days returned here.
double CPredict::DripDays() {
    Touched();
    if (fn_DripDays < 1) fn_DripDays = 7.0;
    return fn_DripDays;
}

// Only 0 to 3 are taken. Another number raises inside the try, so the caller sees no exception:
// Fail reports it and which_ keeps its earlier value.
void CPredict::SetWhichPrediction(int which) {
    try {
        if (which < 0 || which > 3) Raise(vberr::Subscript, fmt::format("No prediction {}", which));
        which_ = which;
    } catch (...) {
        Fail("WhichPrediction");
    }
}

void CPredict::NoPrediction() { Raise(vberr::Subscript); }

// Counted even when nobody listens: a run that had something to tell must not be kept, because a
// later call that reuses its results would not tell it again.
void CPredict::Status(const std::string& text) {
    ++runEvents_;
    if (parent_) parent_(text);
}

// A failure counts as an event too, so DoPredictions does not keep the transcript of a run in
// which a step failed and was caught lower down.
void CPredict::Fail(const std::string& procedure) {
    ++runEvents_;
    ErrorReport(fmt::format("CPredict:Site={}:{}", SiteIDValue, procedure));
}

bool CPredict::SinkAdmits(int type) { return Program().TraceSink().Admits(TraceUpdate, type); }

// Only a line of a type being traced counts. One such line makes runEvents_ non-zero and the run
// is not kept, so a traced run is worked out in full each time and its trace stays whole.
void CPredict::Trace(int type, std::string_view text) const {
    if (Tracing(type)) ++runEvents_;
    ProcedureTraceL(TraceUpdate, "CPredict", type, text);
}

std::string CPredict::PredictionName(int predict) {
    switch (predict) {
        case PredictProbe: return "Probe DWU";
        case PredictEstimated: return "Estimated DWU";
        case PredictHistorical: return "Historical DWU";
        case PredictSchedule: return "Schedule DWU";
        default: return fmt::format("Unknown{}", predict);
    }
}

// Both drip types give the same text, so a type cannot be told back from its name. An unknown
// number shows itself, as 42 gives "?42?".
std::string CPredict::GainTypeName(int type) {
    switch (type) {
        case GainCurrentState: return "CurrentState";
        case GainIrrigation: return "Irrigation";
        case GainRain: return "Rain";
        case GainDrip:
        case GainDripSecond: return "Drip";
        case GainSeasonEnd: return "EOS";
        default: return fmt::format("?{}?", type);
    }
}

// Notes are joined by line breaks with none at the front: "a" and then "b" gives "a\r\nb".
// InitialisePredicts empties the text, so notes gather over one run only.
void CPredict::AddToNote(const std::string& text) {
    Touched();
    Trace(TraceDetail2, "--AddToNote:" + text);
    NotesText = NotesText.empty() ? text : NotesText + "\r\n" + text;
}

// Either the last run's results are found still good by AskedAgain, or RunPredictions works them
// out anew. The plot count and the saving are done in both cases. At the end a new run's
// transcript is completed with the settings or dropped. False means no inputs, a refused run or an
// exception, which is reported here and not passed on.
bool CPredict::DoPredictions() {
    bool result = false;
    runEvents_ = 0;
    // The day steps ask whether to trace many times a day; the sink's answer
    // stands for the run.
    runTraceTypes_ = 0;
    // One bit for each type, so type 3 admitted adds 8. VisitSettings hands the mask on as its
    // first setting, so a change in what is traced also makes the next call run anew.
    for (int type = 0; type < 16; ++type)
        if (SinkAdmits(type)) runTraceTypes_ |= 1U << type;
    // Holds references to the object's own flags, so that they are cleared however DoPredictions
    // is left, the early returns included.
    struct RunScope {
        bool& on;
        bool& cutBackKnown;
        bool& useCorrectionKnown;
        bool& useRainKnown;
        RunScope(bool& flag, bool& known, bool& useKnown, bool& rainKnown)
            : on(flag), cutBackKnown(known), useCorrectionKnown(useKnown), useRainKnown(rainKnown) {
            on = true;
        }
        // The three Known flags vouch for values read from the inputs during this run. Left up,
        // they would let a later run use the old site's options. The thread's rain list and day
        // rows are let go for the same reason.
        ~RunScope() {
            on = cutBackKnown = useCorrectionKnown = useRainKnown = false;
            ThreadRainList().Forget();
            DayRowsFor(nullptr);
        }
    } scope(inRun_, cutBackKnown_, useCorrectionKnown_, useRainKnown_);
    DayRowsFor(this);
    bool recorded = false;
    try {
        DebugOn = false;
        Trace(TraceStart, "DoPredictions()");
        // Looked up only when none were given. What is found stays in inputs_, and AskedAgain
        // compares that pointer with the one the transcript was recorded from.
        if (!inputs_) inputs_ = CurrentPredictionInputs();
        if (!inputs_) {
            transcript_.Drop();
            Status("Cannot calculate predictions: no site");
            return false;
        }
        // When true, Predicts still holds the last run's results, already trimmed and packed, so
        // both RunPredictions and KeepResults are passed over.
        const bool kept = AskedAgain();
        if (!kept) {
            // Set before the run starts, so that a run that throws still reaches the Drop at the
            // end. A run that keeps the schedule only records nothing, and its transcript was
            // dropped as the run began.
            recorded = !keepScheduleOnly_;
            if (!RunPredictions()) {
                // The recording has already been stopped as one to keep when RunPredictions
                // returns, and this return skips the test at the end, so a refused run's
                // transcript has to be dropped here.
                transcript_.Drop();
                return false;
            }
        }
        // Asked after the recording has ended and on reused results too, so a change of the plot
        // option takes effect without a new run. A whole-season plot counts up to the last gain,
        // another up to the first irrigation.
        Predicts[PredictSchedule].PlotGainCount =
            inputs_->WholeSeasonPlot() ? Predicts[PredictSchedule].LastGain : Predicts[PredictSchedule].FirstIrrigation;
        if (!inputs_->PlottingAssociated()) SaveToSites();
        if (!kept) KeepResults();
        result = true;
        Trace(TraceExit, "/DoPredictions()");
    } catch (...) {
        Fail("DoPredictions");
        result = false;
    }
    // Settings are taken as the run leaves them and compared as the next call finds them, so a
    // change made in between shows. If a run ends with fn_DripDays at 7 and a caller then sets 5,
    // the bits differ and the run is made anew. Drip runs are never kept, nor is a run with a
    // status, a failure or a traced line.
    if (recorded && transcript_.Kept() && result && runEvents_ == 0 && !Drip) {
        VisitSettings([this](const auto& value) { transcript_.AddSetting(value); });
        transcript_.EndSettings();
    } else if (recorded) {
        transcript_.Drop();
    }
    return result;
}

// The order of steps matters. InitialiseVariables reads the date and drip days that the forecasts
// are given, and OkToPredict fetches the limits that InitialisePredicts writes into gain 0. False
// means the run was refused or could not be set up, and the predictions are not stepped.
bool CPredict::RunPredictions() {
    // The run asks the transcript, which asks the inputs, until its steps end.
    // A run started within a run, from the site's answers, keeps nothing.
    struct Recording {
        CPredict& p;
        IPredictionInputs* real;
        bool on;
        // The real inputs are taken here, before inputs_ is pointed at the transcript. Taken
        // later, the transcript would be told to ask itself, and the destructor would put it back
        // as the object's inputs.
        explicit Recording(CPredict& predict)
            : p(predict), real(predict.inputs_), on(!predict.keepScheduleOnly_ && !predict.transcript_.Recording()) {
            if (!on) {
                // This run will write over the results, so an older transcript would no longer
                // belong to what Predicts holds.
                p.transcript_.Drop();
                return;
            }
            p.transcript_.Start(real);
            p.inputs_ = &p.transcript_;
        }
        // Runs on a refusal and on an exception as well, so inputs_ never stays pointed at the
        // transcript. Stop(true) is not the last word: DoPredictions still drops the transcript
        // when the run turns out not to be worth keeping.
        ~Recording() {
            if (!on) return;
            p.inputs_ = real;
            p.transcript_.Stop(true);
        }
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
    } const recording(*this);
    InitialiseVariables();
    const long location = inputs_->LocationID();
    if (!inputs_->InitialiseForecast(location, 1, CurrentDate, fn_DripDays))
        Trace(TraceLog, "Forecast.Initialise(ET):fail");
    // Type 0 is the rain and type 1 above is the ET. Neither failure ends the run: without rain,
    // ForecastRainReady stays false as InitialiseVariables set it.
    if (inputs_->InitialiseForecast(location, 0, CurrentDate, fn_DripDays))
        ForecastRainReady = true;
    else
        Trace(TraceLog, "--Forecast.Initialise(RAIN):fail:could be site not configred for rain");
    inputs_->InitialiseUpdate();
    if (!OkToPredict()) return false;
    if (!InitialisePredicts()) return false;
    inputs_->SelectScenario(location, 0);
    cutBack_ = inputs_->SiteOption(SiteOptChopToFull) != 0;
    // Every ordered comparison with NaN is false, so with cutting back off no amount compares as
    // over this limit. With it on and Full at 80, an amount of 85 does.
    cutBackOver_ = cutBack_ ? Full : std::numeric_limits<double>::quiet_NaN();
    // This flag and the two below go up only once their value has been read, and RunScope takes
    // them down again, so the options are read once per run.
    cutBackKnown_ = true;
    useCorrection_ = inputs_->UseCorrection();
    useCorrectionKnown_ = true;
    useRain_ = inputs_->SiteOption(SiteOptForecastRain) != 0;
    useRainKnown_ = true;
    // The day steps and the drip periods read the rains from a copy,
    // unless the forecast's own walk through them is traced. A drip run
    // walks them even when it does not use them, for the rain total.
    ThreadRainList().Forget();
    // The list is forgotten first because this read may not happen, and another run's rains would
    // then still be there. While a run is recorded inputs_ is the transcript, so the rain
    // questions asked through it are recorded too.
    if ((Drip || useRain_) && !Tracing(TraceDetail1) && !Tracing(TraceDetail2)) ThreadRainList().Read(*inputs_, this);
    for (int p = PredictProbe; p < kPredictionCount; ++p) {
        if (Tracing(TraceLog)) Trace(TraceLog, fmt::format("{}({})", Drip ? "PredictDrip" : "PredictNonDrip", p));
        if (Drip)
            PredictDrip(p);
        else
            PredictNonDrip(p);
        DebugPredicts(p, false);
    }
    return true;
}

// One list serves both the writing in DoPredictions and the comparing in AskedAgain, so the two
// cannot differ in order or number. A new field that a run uses without first reading it from the
// inputs belongs here, or a change to it would go unseen and old results be reused.
template <class Visit>
void CPredict::VisitSettings(Visit&& visit) {
    // Flags and whole numbers are handed on as doubles, so the visitor meets only two kinds of
    // value, double and string_view, the two that AddSetting and SameSetting take. An int fits a
    // double exactly, so nothing is lost in the comparison.
    const auto flag = [&](bool b) { visit(b ? 1.0 : 0.0); };
    visit(static_cast<double>(runTraceTypes_));
    flag(readingsSet_);
    flag(static_cast<bool>(parent_));
    flag(keepScheduleOnly_);
    for (double v : {Factor2,
                     fn_DripDays,
                     PreviousAmount,
                     Full,
                     Refill,
                     Position,
                     IrrigationFactor,
                     fd_MaxApplicationRate,
                     Area,
                     WaterRate,
                     CurrentAmount,
                     CurrentDate,
                     ScheduleAmount,
                     ScheduleDate,
                     ForecastDays,
                     UpperAmount,
                     LowerAmount,
                     fd_ScheduleEndDate,
                     TargetRZ1Value,
                     TargetRZ1UpperLimit,
                     TargetRZ1LowerLimit,
                     StepDays,
                     DripStepDays,
                     RainTotal,
                     fd_stressdate})
        visit(v);
    for (int v : {IrrigationUnits, IrrigationMode, TargetMethod, ScheduleWith, Mode, cropType_})
        visit(static_cast<double>(v));
    for (bool v : {Drip, WaterRateKnown, PlotMaxApplicationRate, ScheduleAmountManual, ScheduleDateManual, UseKSoil,
                   ForecastRainReady, DebugOn})
        flag(v);
    for (const std::string* text :
         {&TargetMethodText, &RDIFactor, &KSoilFile, &UpperSource, &LowerSource, &NotesText, &setupNotes_})
        visit(std::string_view(*text));
}

// True only when the kept results may stand: the same inputs object, every answer the same, then
// every setting the same. The cheap tests come first, as asking again puts each question to the
// real inputs.
bool CPredict::AskedAgain() {
    if (!transcript_.Kept() || transcript_.Real() != inputs_ || keepScheduleOnly_) return false;
    bool same = transcript_.AskAgain();
    if (same) {
        // SameSetting moves on through the kept words, so the settings must come in the order they
        // were written. After the first difference the && stops further reading, and SettingsDone
        // then makes sure that no kept setting is left over.
        VisitSettings([&](const auto& value) { same = same && transcript_.SameSetting(value); });
        same = same && transcript_.SettingsDone();
    }
    if (!same) transcript_.Drop();
    return same;
}

// Trims and packs a new run's gains for the time between runs. It comes after the saving in
// DoPredictions, and not at all for reused results, which went through it when they were made.
void CPredict::KeepResults() {
    for (int p = PredictProbe; p < kPredictionCount; ++p) {
        PredictRecord& r = Predicts[static_cast<std::size_t>(p)];
        // Swapping with an empty array gives the memory back, where clear() would keep the
        // capacity. InitialisePredicts gives such an emptied record two gains again.
        if (keepScheduleOnly_ && p != PredictSchedule) {
            // No gains, only the run's figures; the next run starts anew.
            decltype(r.Gains)().swap(r.Gains);
            r.LastGain = r.PlotGainCount = r.NumIrrigations = r.FirstIrrigation = 0;
            continue;
        }
        // Spare gains answer nothing: they are not kept, but for the two a
        // run again over as many gains grows the array past (its upper bound
        // stays 2 above the last gain), which would move every gain twice.
        // Those two are made new, as a grown array's are: nothing of an
        // older run lives on in them. The schedule's rows keep none: their
        // memory is held tightest.
        const auto last = static_cast<std::size_t>(std::max(r.LastGain, 0));
        // With LastGain 10, gains 0 to 10 are in use, which is 11. Up to 13 are kept, so 11 and 12
        // are the spare ones; with the schedule only, just the 11. An array already shorter is
        // left at its size.
        const std::size_t kept = std::min(r.Gains.size(), last + (keepScheduleOnly_ ? 1 : 3));
        if (r.Gains.size() > kept) {
            r.Gains.erase(r.Gains.begin() + static_cast<std::ptrdiff_t>(kept), r.Gains.end());
            r.Gains.shrink_to_fit();
        }
        for (std::size_t spare = last + 1; spare < kept; ++spare) r.Gains[spare] = PredictGain{};
        for (PredictGain& g : r.Gains) g.Steps.Pack();
    }
}

// More than a test: it also fetches the upper and lower limits and the season's end, which the run
// uses afterwards. Checking goes on after the first finding, so that one status line can name them
// all.
bool CPredict::OkToPredict() {
    Touched();
    try {
        const FieldNames& names = Names();
        bool ok = true;
        // The message goes only to a status line: without one it is not
        // made, but for a date whose text fails, as that failure is reported.
        const bool told = static_cast<bool>(parent_);
        std::string message;
        // Takes something that makes the text and not the text itself, so the formatting is paid
        // for only when a parent listens. The refusal is noted either way.
        auto add = [&](auto&& text) {
            if (told) message += "\r\n" + text();
            ok = false;
        };
        // Written as a negated >= so that a date that is not a number is refused as well: a plain
        // < would be false for it and let it through.
        if (!(CurrentDate >= kFirstRealDate)) {
            if (told || !DateOrInvalidCannotFail(CurrentDate)) message = "CurrentDate=" + DateText(CurrentDate);
            ok = false;
        } else if (!inputs_->CalculateAllExtras()) {
            message = "Failed to calculate all extras";
            ok = false;
        } else {
            UpperAmount = inputs_->ExtraValue(0, CurrentDate);
            LowerAmount = inputs_->ExtraValue(1, CurrentDate);
        }
        if (UpperAmount < 0) add([&] { return fmt::format("Upper={}", UpperAmount); });
        if (LowerAmount < 0) add([&] { return fmt::format("Lower={}", LowerAmount); });
        fd_ScheduleEndDate = inputs_->SeasonEnd();
        // The last day of the season itself still passes. If either date is not a number this
        // comparison is false, and the test for finite values below refuses the run instead.
        if (CurrentDate > fd_ScheduleEndDate) {
            const auto past = [&] {
                return "CurrentDate (" + DateText(CurrentDate) + ") is past SeasonEnd (" +
                       DateText(fd_ScheduleEndDate) + ")";
            };
            // Called only for the failure its text may raise, which the catch below reports. The
            // text itself is thrown away.
            if (!told && (!DateOrInvalidCannotFail(CurrentDate) || !DateOrInvalidCannotFail(fd_ScheduleEndDate)))
                past();
            add(past);
        }
        // A value that is not a number would run the days on as nonsense.
        const std::pair<const char*, double> values[] = {{"CurrentAmount", CurrentAmount},
                                                         {"Upper", UpperAmount},
                                                         {"Lower", LowerAmount},
                                                         {"Full", Full},
                                                         {"Refill", Refill},
                                                         {"Factor2", Factor2},
                                                         {"Position", Position},
                                                         {"DripDays", fn_DripDays},
                                                         {"ScheduleAmount", ScheduleAmount},
                                                         {"ScheduleDate", ScheduleDate},
                                                         {"SeasonEnd", fd_ScheduleEndDate},
                                                         {"PreviousAmount", PreviousAmount},
                                                         {"ProbeDWU", inputs_->GetFieldN(names.probedwu)},
                                                         {"EstDWU", inputs_->GetFieldN(names.estdwu)},
                                                         {"WaterRate", WaterRateKnown ? WaterRate : 0.0},
                                                         {"Area", Area}};
        // A pair, not a structured binding: clang 14 cannot capture a binding in a lambda.
        for (const auto& entry : values)
            if (!std::isfinite(entry.second)) add([&] { return fmt::format("{}={}", entry.first, entry.second); });
        if (!ok && told) Status("Cannot calculate predictions: " + message);
        return ok;
    } catch (...) {
        Fail("OkTopredict()");
        return false;
    }
}

// Sets up each record's day state, its gain 0 and its DWU. The schedule must come last in the
// loop, because it may take its DWU from the probe, estimated or historical record filled just
// before it.
bool CPredict::InitialisePredicts() {
    Touched();
    try {
        Trace(TraceStart, "InitialisePredicts()");
        NotesText.clear();
        scheduleETSourceMade_ = false;
        inputs_->PrepareEvaluator(CurrentDate);
        for (int p = PredictProbe; p < kPredictionCount; ++p) {
            PredictRecord& r = Predicts[static_cast<std::size_t>(p)];
            r.NumIrrigations = 0;
            r.FirstIrrigation = 0;
            r.LastGain = 0;
            // Every run starts from the day state of a new object: what the
            // last run left (its soil factor, ET, crop factor) must not reach
            // this run's steps and averages.
            r.DayDate = r.DayAmount = r.DayPump = r.DayDrainage = r.DayET = 0;
            r.DayETSource.clear();
            r.DayUseCropFactor = r.DayUseKs = false;
            r.DayKc = r.DayKs = r.DayDWU = r.RequiredAmount = r.DripEnd = 0;
            // Empty in a new object or after KeepResults freed the gains. Otherwise the last run's
            // array is used again, and LastGain at 0 says that only gain 0 counts.
            if (r.Gains.empty()) r.Gains.resize(2);
            // Every later gain's steps start anew as the run adds it: a walk
            // over all of them would only wait on their memory.
            PredictGain& g0 = r.Gains[0];
            // Gain 0 stands for the present state: its dates are all CurrentDate, and its highest
            // and lowest amounts both start at CurrentAmount.
            g0.LastStep = 0;
            g0.GainType = GainCurrentState;
            g0.UpperLimit = UpperAmount;
            g0.LowerLimit = LowerAmount;
            g0.ScheduleDate = g0.EndDate = g0.PredictDate = CurrentDate;
            g0.HighestAmount = g0.LowestAmount = CurrentAmount;
            // The current state's step is the only one kept of gain 0: the
            // last run's packed steps are not unpacked to write over them.
            g0.Steps.Renew(g0.Steps.size());
            PredictStep& current = g0.Steps.First();
            current.Date = CurrentDate;
            current.Amount = CurrentAmount;
            g0.DeliverManual = false;
            switch (p) {
                case PredictProbe:
                    r.DWU = inputs_->GetFieldN("PROBEDWU");
                    r.DWUSource = "ProbeDWU";
                    break;
                case PredictEstimated:
                    r.DWU = inputs_->GetFieldN("ESTDWU");
                    r.DWUSource = "EstDWU";
                    break;
                case PredictHistorical:
                    r.DWU = inputs_->RDWU(CurrentDate);
                    r.DWUSource = inputs_->SiteDWUFormula();
                    break;
                default: {
                    // The name is passed by reference to be filled in, so it is emptied first and
                    // a last run's name cannot stay behind.
                    r.DWUSourceName.clear();
                    r.DWUSource = inputs_->SchedulingDWUFormula(r.DWUSourceName);
                    ScheduleWith = inputs_->ScheduleWith();
                    switch (ScheduleWith) {
                        case 0: {
                            const double probe = Predicts[PredictProbe].DWU;
                            r.DWU = probe;
                            const int c = inputs_->CorrectPDWU();
                            // The probe DWU out of its limits gives way to the estimated or historical run.
                            if (c == PredictEstimated || c == PredictHistorical) {
                                // With limits 4 and 8, a probe DWU of 3 or 9 gives way to the
                                // other record's and a note says so, while 4, 8 and all between
                                // are kept. The limits are asked for only when CorrectPDWU names
                                // one of those two records.
                                const double low = inputs_->ScheduleDWULimit(0), high = inputs_->ScheduleDWULimit(1);
                                if (low > probe) {
                                    r.DWU = Predicts[static_cast<std::size_t>(c)].DWU;
                                    AddToNote("PDWU " + DWUText(probe) + " < " + DWUText(low) + ", so use " +
                                              PredictionName(c));
                                } else if (high < probe) {
                                    r.DWU = Predicts[static_cast<std::size_t>(c)].DWU;
                                    AddToNote("PDWU " + DWUText(probe) + "> " + DWUText(high) + ", so use " +
                                              PredictionName(c));
                                }
                            }
                            break;
                        }
                        case 1:
                            r.DWU = Predicts[PredictEstimated].DWU;
                            if (EDWUChangedByUser()) AddToNote("EstDWU has been changed");
                            break;
                        case 2: r.DWU = Predicts[PredictHistorical].DWU; break;
                        case 3: r.DWU = inputs_->CropDWU(); break;
                        case 4: r.DWU = inputs_->KeyRowDWU(); break;
                        case 5:
                            if (inputs_->LocationID() >= 1) r.DWU = inputs_->ExtraValue(3, CurrentDate);
                            break;
                        default: break;
                    }
                }
            }
            g0.Steps[0].DWU = r.DWU;
            // Mode 1 is not a Drip run, as InitialiseVariables sets Drip for mode 2 only, yet it
            // has an end: day 45000 with 7 days gives 45007. In the other modes DripEnd stays at
            // the 0 set above.
            if (IrrigationMode == 1) r.DripEnd = CurrentDate + fn_DripDays;
        }
        fd_stressdate = -99;
        // The notes of the setting up alone, copied before the prediction steps can add theirs.
        setupNotes_ = NotesText;
        Trace(TraceExit, "/InitialisePredicts()");
        return true;
    } catch (...) {
        Fail("InitialisePredicts()");
        return false;
    }
}

// Reads the site's figures through inputs_, which is the transcript while a run is recorded, so
// each answer and each write here becomes part of what is asked again next time.
bool CPredict::InitialiseVariables() {
    Touched();
    try {
        Trace(TraceStart, "InitialiseVariables()");
        const FieldNames& names = Names();
        ForecastRainReady = false;
        SiteIDValue = inputs_->CurrentRID();
        Factor2 = inputs_->GetFieldN(names.factor2);
        // A factor of 0 is taken as 1, and the 1 is also written back to the site.
        if (Factor2 == 0) {
            Factor2 = 1;
            inputs_->SaveField(names.factor2, 1.0);
        }
        fn_DripDays = inputs_->DripDays();
        // The negated test also turns a value that is not a number into 1, as it does 0 or 0.5.
        if (!(fn_DripDays >= 1)) fn_DripDays = 1;
        PreviousAmount = inputs_->GetFieldN(names.prevamt);
        Full = inputs_->GetFieldN(names.full);
        Refill = inputs_->GetFieldN(names.refill);
        // The field holds a percentage: 50 becomes 0.5.
        Position = inputs_->GetFieldN(names.position) / 100.0;
        IrrigationUnits = inputs_->IrrigationDisplayUnits();
        IrrigationFactor = inputs_->IrrigationDisplayFactor();
        IrrigationMode = inputs_->IrrigationMode();
        Drip = IrrigationMode == 2;
        const double area = inputs_->GetFieldN(names.area), volume = inputs_->GetFieldN(names.watervol),
                     time = inputs_->GetFieldN(names.watertime), rowSpace = inputs_->GetFieldN(names.rowspace),
                     wetWidth = inputs_->GetFieldN(names.wetwidth);
        fd_MaxApplicationRate = 999;
        fd_MaxApplicationRate = inputs_->MaxApplicationRate();
        PlotMaxApplicationRate = false;
        // While this is false WaterRate may still hold an earlier run's figure, so it must not be
        // read without the flag. OkToPredict tests 0 in its place.
        WaterRateKnown = false;
        Area = area;
        if (Drip) {
            // Only the wetted strip of each row counts: an area of 10 with a wet width of 0.5 and
            // a row space of 2 gives 2.5. If any of the three is not above 0 the full area stands,
            // which also keeps the division from a zero row space.
            if (area > 0 && rowSpace > 0 && wetWidth > 0) Area = area * wetWidth / rowSpace;
        } else if (area > 0 && volume > 0 && time > 0) {
            WaterRateKnown = true;
            WaterRate = volume / time;
        }
        TargetMethod = inputs_->CorrectForLimits();
        RDIFactor = inputs_->GetFieldS(names.rdifactor);
        KSoilFile = inputs_->GetFieldS(names.ksoilfile);
        if (RDIFactor.empty()) inputs_->SaveFieldS(names.rdifactor, names.one);
        CurrentAmount = inputs_->GetFieldN(names.crntamt);
        CurrentDate = inputs_->GetFieldN(names.crntdate);
        // A schedule date before the current one is out of date, so both manual marks are taken
        // off the site. This must come before the two options are read below, or the run would
        // still treat the old date and amount as set by hand.
        if (inputs_->GetFieldN(names.scheduledate) < CurrentDate) {
            Trace(TraceLog, "--Scheduledate < CurrentDate, so set automatic");
            if (inputs_->SiteOption(SiteOptScheduleDateManual) != 0) {
                inputs_->SetSiteOption(SiteOptScheduleDateManual, 0);
                inputs_->SetSiteOption(SiteOptScheduleAmountManual, 0);
            }
        }
        ScheduleAmountManual = inputs_->SiteOption(SiteOptScheduleAmountManual) != 0;
        ScheduleDateManual = inputs_->SiteOption(SiteOptScheduleDateManual) != 0;
        ScheduleAmount = inputs_->GetFieldN(names.scheduleamt);
        ScheduleDate = inputs_->GetFieldN(names.scheduledate);
        if (readingsSet_) inputs_->MakeCurrentLast();
        UpperSource = inputs_->GetFieldS(names.upper);
        if (UpperSource.empty()) UpperSource = "FULL";
        LowerSource = inputs_->GetFieldS(names.lower);
        if (LowerSource.empty()) LowerSource = "REFILL";
        // Switched off first, so that UseCorrection below answers for this site's soil file alone.
        // Otherwise a correction left on earlier would be taken as this site's when it uses no
        // file.
        inputs_->SetUseCorrection(false);
        std::string file;
        if (inputs_->UseKSoilFile(file)) inputs_->InitialiseKSoil(file, Full, Refill, inputs_->CropType());
        UseKSoil = inputs_->UseCorrection();
        ForecastDays = inputs_->ForecastDays();
        Trace(TraceExit, "/InitialiseVariables()");
        return true;
    } catch (...) {
        Fail("InitialiseVariables");
        return false;
    }
}

}  // namespace terva

#pragma once
// The irrigation predictions of one site: four runs of its soil water from
// the latest reading to the season end, one per source of daily water use
// (0 probe, 1 estimated, 2 historical, 3 the site's scheduling source).
// Each run is a list of gains (irrigations, rains, the season end), each
// gain holding the day steps up to the next gain.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/kernel/trace.h"
#include "predict/input_transcript.h"
#include "predict/note_text.h"
#include "predict/predict_memory.h"
#include "predict/predict_steps.h"
#include "predict/prediction_inputs.h"
#include "predict/prediction_kinds.h"
#include "predict/prediction_outputs.h"
#include "predict/short_text.h"
#include "predict/source_name.h"
#include "readings/readings_services.h"
#include "seasons/sites/site_readings.h"

namespace terva {

inline constexpr double kPredictMissing = -32000.0;

struct PredictGain {
    int GainType = 0;
    int GainIndex = 0;
    double ScheduleDate = 0, PredictDate = 0, EndDate = 0;
    double DeliverAmount = 0, EffectiveAmount = 0;
    double GainDWU = 0, AverageDWU = 0, AverageET = 0, AverageKc = 0, AverageKs = 0;
    SourceName ETSource;
    double Pump = 0, Drainage = 0;
    NoteText Note;
    int NoteStatus = 0;
    int LastStep = 0;
    double Kc = 0;
    double UpperLimit = 0, LowerLimit = 0, TargetAmount = 0, LowestAmount = 0, HighestAmount = 0;
    // Grown in blocks and never shrunk; size - 1 is the upper bound.
    PredictSteps Steps = PredictSteps(2);
    bool FirstOfIrrigations = false;
    bool DeliverManual = false;
    bool UseCropFactor = false;
    bool UseKs = false;
};

struct PredictRecord {
    std::string Message;
    bool OK = false;
    double DWU = 0;
    std::vector<PredictGain, PredictAllocator<PredictGain>> Gains =
        std::vector<PredictGain, PredictAllocator<PredictGain>>(2);
    int LastGain = 0, PlotGainCount = 0, NumIrrigations = 0, FirstIrrigation = 0;
    std::string DWUSource, DWUSourceName;
    double DayDate = 0, DayAmount = 0, DayPump = 0, DayDrainage = 0, DayET = 0;
    SourceName DayETSource;
    bool DayUseCropFactor = false;
    double DayKc = 0;
    bool DayUseKs = false;
    double DayKs = 0, DayDWU = 0, RequiredAmount = 0, DripEnd = 0;
};

class CPredict : public IReadingsCompanion, public ISitePredictor {
public:
    static constexpr int kMaxGain = 999;
    static constexpr int kMaxStep = 254;
    static constexpr int kMaxDays = 366;

    explicit CPredict(IPredictionInputs* inputs = nullptr);

    // Owners.
    void SetInputs(IPredictionInputs* inputs) {
        Touched();
        inputs_ = inputs;
    }
    void SetParent(std::function<void(const std::string&)> status) {
        Touched();
        parent_ = std::move(status);
    }
    void SetReadings(CVCRData* store) override;
    void SetMode(int mode) {
        Touched();
        Mode = mode;
    }
    void SetDripDays(double days);
    // Outside 0 to 3 is reported and the choice stays.
    void SetWhichPrediction(int which);

    // After each run the steps are kept as the run wrote them, reading as
    // packed steps; an object that keeps only the schedule prediction (the
    // schedule's rows, which read nothing else) packs them, and lets the
    // other three's gains and steps go, keeping their figures (DWU, source,
    // message).
    // A run again whose every question to the inputs gets the answer the
    // last run got, the object untouched since, keeps the last run's
    // results: it asks them all again (the writes too) and writes its
    // results back as a run does.
    bool DoPredictions() override;
    void KeepScheduleOnly(bool keep) {
        Touched();
        keepScheduleOnly_ = keep;
    }

    // Results of the chosen prediction.
    long SiteID() const { return SiteIDValue; }
    int WhichPrediction() const { return which_; }
    bool ScheduleDateManualValue() const { return ScheduleDateManual; }
    bool ScheduleAmountManualValue() const { return ScheduleAmountManual; }
    double CurrentDateValue() const { return CurrentDate; }
    bool IsDrip() const { return Drip; }
    double DripDays();
    double DripFactor() const { return fn_DripDays > 0 ? 1.0 / fn_DripDays : 1.0 / 7.0; }
    const std::string& Message() const { return Predicts[which_].Message; }
    bool OK() const { return Predicts[which_].OK; }
    double DWU() const { return Predicts[which_].DWU; }
    int NumIrrigations() const { return Predicts[which_].NumIrrigations; }
    bool IsFirstIrrigation(int gain) const { return gain == Predicts[which_].FirstIrrigation; }
    const std::string& Notes() const { return NotesText; }
    double StressDate() const { return fd_stressdate; }
    double RainTotalValue() const { return RainTotal; }

    double SeasonTotalWaterUse() const;
    bool EDWUChangedByUser() const;
    double PredictedRZ1(double ad_Date) override;
    double PredictedValue(int predict, const std::string& name) const;

    static std::string PredictionName(int predict);
    static std::string GainTypeName(int type);
    double IrrigationTime(double amount) const {
        // A system of unknown rate is taken to water for six hours.
        if (WaterRateKnown && WaterRate != 0 && amount > -1e30 && amount < 1e30)
            return amount * Area * 10.0 / WaterRate;
        return 0.25;
    }
    // The parts of a run this long before and after its predicted date.
    double RunBefore(double time) const { return time * Position; }
    double RunAfter(double time) const { return (1.0 - Position) * time; }
    double IrrigationTimeBefore(double amount) const { return RunBefore(IrrigationTime(amount)); }

    // Drip targets of the schedule prediction.
    std::string DripTargetInfo(int ai_gain) const;
    std::string DripTargetAmountText(int ai_gain, bool ab_Units) const;
    double DripCurrentAmount(int ai_gain) const;
    double DripTargetAmount(int ai_gain) const;
    double DripTargetDate(int ai_gain) const;
    // A new end of the first period becomes the period length of the next run.
    void SetDripTargetDate(int ai_gain, double ad_date);
    double DripMiddleDate(int ai_gain) const;
    int PreviousDripGain(int ai_gain) const;
    double DripMiddleBottom(int ai_gain) const;
    double DripMiddleTop(int ai_gain) const;
    // A new top of a period's delivery, set by hand.
    void SetDripMiddleTop(int ai_gain, double ad_top);
    std::string DripAmountManual() const;
    double DripDeliverAmount(int ai_gain) const;

    // The records, for the result members and tests.
    const PredictRecord& Record(int predict) const { return Predicts.at(static_cast<std::size_t>(predict)); }
    PredictRecord& MutableRecord(int predict) {
        Touched();
        return Predicts.at(static_cast<std::size_t>(predict));
    }

    // Gains and steps of the chosen prediction.
    // Gains past GainCount and steps past StepCount are spare records left
    // from earlier runs: every member answers 0, "" or nothing for them.
    int PlotGainCount() const;
    int GainCount() const;
    int NextIrrigationGain() const;
    double GainPredictDate(int ai_gain) const;
    std::string GainPredictDateText(int ai_gain) const;
    std::string GainDWUText(int ai_gain, bool ab_Units) const;
    double GainScheduleDate(int ai_gain) const;
    double GainStartDate(int ai_gain) const;
    // Moves the whole gain, keeping its length.
    void SetGainStartDate(int ai_gain, double ad_date);
    double GainEndDate(int ai_gain) const;
    void SetGainEndDate(int ai_gain, double ad_date);
    double GainDeliverAmount(int ai_gain) const;
    // 0 or more is a manual amount; below 0 goes back to the predicted one.
    void SetGainDeliverAmount(int ai_gain, double ad_Amount);
    bool GainRainOkToUseZ(int ai_gain) const;
    // Top of the delivery scale: the largest daily drip delivery, rounded up.
    double MaxDeliverAmount();
    double DripGainDeliverAmount(int ai_gain) const;
    int GainType(int ai_gain) const;
    std::string GainTypeText(int ai_gain) const;
    bool GainCanBeDragged(int ai_gain) const;
    int GainIndex(int ai_gain) const;
    double GainEffectiveAmount(int ai_gain) const;
    double GainUpperLimit(int ai_gain) const;
    double GainLowerLimit(int ai_gain) const;
    // Style 0 joins the items with " | ", any other style with CR LF.
    std::string GainInfo(int ai_gain, int ai_style);
    std::string DueNowText(const PredictGain& g, const std::string& separator) const;
    // An irrigation's start and the date the soil reaches Refill, with "Due now" when held at the reading.
    std::string IrrigationTimesInfo(int ai_gain) const;
    // Of the schedule prediction, which they leave chosen; gain 1 stands for
    // its first irrigation.
    std::string GainInformation(int ai_gain) override;
    int GainStatus(int ai_gain) override;
    std::string GainStatusInformation(int ai_gain) override;
    std::string ScheduleDWUInformation(int ai_option) override;
    std::string GainEffectiveAmountText(int ai_gain, bool ab_Units) const;
    std::string DripGainDeliverAmountText(int ai_gain, bool ab_Units) const;
    std::string GainDeliverAmountText(int ai_gain, bool ab_Units) const;
    double GainTopOfDelivered(int ai_gain) const;
    void SetGainTopOfDelivered(int ai_gain, double ad_Top);
    double GainLowestAmount(int ai_gain) const;
    double GainHighestAmount(int ai_gain) const;
    // "daily" (any case) per day, else per drip period.
    double MaxApplicationRate(const std::string& as_which) const;
    std::string MaxApplicationRateText() const;
    std::string MaxApplicationRateInfo();
    int GainInsert(int ai_GainType);
    int GainRemove(int ai_gain);
    // Whether the schedule prediction is drawn; it is drawn in style 74.
    bool PlotPredict(int ai_Predict);
    int PredictionStyle() const { return predictionStyle_; }
    void DebugPredicts(int ai_Predict, bool ab_traceIDE);
    void ClearKSoilFiles();

    int StepCount(int ai_gain) const;
    float StepAmount(int ai_gain, int ai_Step) const;
    double StepDate(int ai_gain, int ai_Step) const;
    double StepDwu(int ai_gain, int ai_Step) const;
    double StepCropFactor(int ai_gain, int ai_Step) const;
    std::string StepDwuText(int ai_gain, int ai_Step, bool ab_Units, int ai_which) const;
    std::string StepKsoilText(int ai_gain, int ai_Step) const;
    std::string StepCropFactorText(int ai_gain, int ai_Step) const;
    std::string StepAmountText(int ai_gain, int ai_Step, bool ab_Units) const;
    // Halfway to the step before; empty for step 0.
    Variant StepMiddleDate(int ai_gain, int ai_Step) const;
    Variant StepMiddleValue(int ai_gain, int ai_Step) const;
    // Style 0 joins with ": ", style 2 (water use only) with "|", others CR LF.
    std::string StepInfo(int ai_gain, int ai_Step, int ai_style);

    // Run inputs, read afresh by every run.
    double Factor2 = 1, fn_DripDays = 0, PreviousAmount = 0, Full = 0, Refill = 0, Position = 0;
    int IrrigationUnits = 0;
    double IrrigationFactor = 1;
    bool Drip = false;
    int IrrigationMode = 0;
    double fd_MaxApplicationRate = 0, Area = 0, WaterRate = 0;
    bool WaterRateKnown = false, PlotMaxApplicationRate = false;
    int TargetMethod = 0;
    std::string TargetMethodText, RDIFactor, KSoilFile, UpperSource, LowerSource;
    double CurrentAmount = 0, CurrentDate = 0, ScheduleAmount = 0, ScheduleDate = 0;
    bool ScheduleAmountManual = false, ScheduleDateManual = false;
    bool UseKSoil = false;
    double ForecastDays = 0;
    bool ForecastRainReady = false;
    int ScheduleWith = 0;
    double UpperAmount = 0, LowerAmount = 0, fd_ScheduleEndDate = 0;
    double TargetRZ1Value = 0, TargetRZ1UpperLimit = 0, TargetRZ1LowerLimit = 0;
    double StepDays = 1.0, DripStepDays = 1.0;
    int Mode = 0;
    bool DebugOn = false;

    // Steps of a run, open to the next prediction passes and to tests.
    bool InitialiseVariables();
    bool OkToPredict();
    bool InitialisePredicts();
    int AddGain(int predict, int type, double date, double amount);
    int AddStep(int predict, int gain);
    void StepInitialise(int predict, int gain, int step);
    void SetCurrentDate(int predict, double date) {
        Touched();
        MoveDay(P(predict), date);
    }
    double TargetRZ1(int predict, double date);
    void PredictNonDrip(int predict);
    int CheckIntersect(int predict, double lastLower, double nextLower, double endDate, double& hitDate,
                       double& hitRZ1);
    int CalculateStressDate(int predict, double endDate, double amount);
    bool AddIrrigation(int predict, int& gain, double date, double amount, int type);
    bool AddRain(int predict, int& gain, double rainDate, double rainAmount, int event);
    double ForecastRain(double startDate, double endDate);
    // The inputs' NextRain, answered from the run's copy of the rains where
    // the run read one.
    bool RunNextRain(double start, double end, double& date, double& amount, int& index);
    bool DWUIsCalculated(int predict, int gain);
    double CalculatedDWUValue(int predict, int gain, int mode);
    double KSoilFactor(int predict);
    double PeriodAverage(int predict, int gain);
    void TakeDayFigures(const PredictRecord& r, PredictGain& g);
    // Every day step asks this: the note is made apart.
    double CutBackToFull(double amount) {
        DayNote.clear();
        if (cutBackKnown_) return amount > cutBackOver_ ? CutBack(amount) : amount;
        if (inputs_ && inputs_->SiteOption(SiteOptChopToFull) != 0 && amount > Full) return CutBack(amount);
        return amount;
    }
    void AddToNote(const std::string& text);
    // Drip sites and the write-back come with their own passes.
    void PredictDrip(int predict);
    bool SaveToSites();
    void PublishScheduleFigures();

    // Export of the schedule prediction.
    void SetOutputs(IPredictionOutputs* outputs) {
        Touched();
        outputs_ = outputs;
    }
    // 0 the season's schedule tables, 1 the text file; any other value only
    // gives a new text file its column header.
    void SetExportFormat(int format) { ExportFormat = format; }
    // A relative name lies in the program folder.
    void SetExportFile(const std::string& file) { ExportFile = file; }
    void SetExportDetail(bool detail) { ExportDetail = detail; }
    void SetSaveAllocation(bool save) { SaveAllocation = save; }
    // Prediction 3 of the site into the schedule tables or onto the end of
    // the text file; false, reported, when nothing could be written.
    bool Export();
    int ExportFormat = 0;
    std::string ExportFile;
    bool ExportDetail = false, SaveAllocation = false;
    long SeasonID = 0, RainScenarioID = 0;
    std::string ExportDatabaseName, ExportDateFormat;
    double DeliverIrrigation = 0, EffectiveIrrigation = 0, DeliverRain = 0, EffectiveRain = 0, TotalDWU = 0;
    int IrrigationCount = 0, RainCount = 0;

private:
    IPredictionOutputs* Outputs();
    bool ExportOpen();
    void ExportTotals();
    void TotalDWUForSeason();
    bool ExportTables();
    bool ExportText();
    std::string ExportTextBlock();
    IPredictionOutputs* outputs_ = nullptr;

private:
    PredictRecord& P(int predict) {
        if (predict < PredictProbe || predict >= kPredictionCount) NoPrediction();
        return Predicts[static_cast<std::size_t>(predict)];
    }
    [[noreturn]] static void NoPrediction();
    void Status(const std::string& text);
    void Fail(const std::string& procedure);
    void Trace(int type, std::string_view text) const;
    // Whether a line of the type would be written; lines with figures are
    // only built when it would. A run asks the sink once for every type.
    bool Tracing(int type) const {
        if (inRun_ && type >= 0 && type < 16) return ((runTraceTypes_ >> type) & 1U) != 0;
        return SinkAdmits(type);
    }
    static bool SinkAdmits(int type);
    std::uint32_t runTraceTypes_ = 0;
    bool inRun_ = false;
    // The questions of the last run and the settings it ran with, kept
    // where its results may serve the next run: a run that traced, told a
    // status or failed keeps none, and nor does a drip run or an object
    // that keeps the schedule's rows. Anything that changes the object
    // outside a run drops them.
    InputTranscript transcript_;
    mutable int runEvents_ = 0;
    void Touched() {
        if (!inRun_) transcript_.Drop();
    }
    // The run's questions and steps, recorded where the run may be kept.
    bool RunPredictions();
    // Whether the kept run's questions got the same answers again.
    bool AskedAgain();
    // The object's own figures and texts a run reads or leaves: kept after
    // a run, compared before the next keeps its results.
    template <class Visit>
    void VisitSettings(Visit&& visit);
    // The day rows a cyclic prediction reads serve the run's later
    // predictions of the same days; a run's end, or another's start on the
    // thread, lets them go.
    static void DayRowsFor(const CPredict* run);
    double LowerAt(int cropType, double date);
    // PredictNonDrip's day state and its day's parts.
    struct NonDripRun;
    // The quiet cyclic run going on, whose irrigations take the soil
    // correction from the bands the site has told it; null otherwise.
    NonDripRun* quietRun_ = nullptr;
    // The site's lower limit on a date. A cyclic run's day reads it for the
    // day's end, which is the next day's start: it is handed on, not asked
    // again.
    double SiteLowerOn(double date) {
        return dayLowerKnown_ && date == dayLowerDate_ ? dayLower_ : inputs_->ExtraValue(1, date);
    }
    bool dayLowerKnown_ = false;
    // Whether amounts over Full are cut back: asked once a run, the day
    // steps ask it every day.
    bool cutBackKnown_ = false, cutBack_ = false;
    // While known, what is cut back is over this: Full, or not a number
    // where nothing is.
    double cutBackOver_ = 0;
    // Whether the soil correction is used: set up before the runs and asked
    // once for them, where every day step asks it.
    bool useCorrectionKnown_ = false, useCorrection_ = false;
    // Whether the forecast's rain is used (site option 59): asked once a
    // run, where a drip run asks it every day.
    bool useRainKnown_ = false, useRain_ = false;
    bool UseForecastRain() { return useRainKnown_ ? useRain_ : inputs_->SiteOption(SiteOptForecastRain) != 0; }
    double dayLowerDate_ = 0, dayLower_ = 0;
    // Full, with the note that says why.
    double CutBack(double amount);
    // The day state moved on to the date: every day step does this.
    void MoveDay(PredictRecord& r, double date) {
        const double d = date - r.DayDate;
        if (d > 1 && Tracing(TraceDetail1)) TraceDayGap(d);
        r.DayDate = date;
        r.DayAmount = CutBackToFull(r.DayAmount + d * (r.DayPump - r.DayDrainage - r.DayDWU));
        r.RequiredAmount += d * r.DayPump;
    }
    void TraceDayGap(double days) const;
    // The day's water use from the site's rows, and its soil factor.
    double DayDWUFromSite(PredictRecord& r, int predict, int mode);
    double TracedDWUValue(PredictRecord& r, int predict, int gain, int mode);
    // An irrigation has just read the lower limit on the day's date: it
    // hands it in, not to be asked again.
    double SoilFactorOf(PredictRecord& r, const double* lowerOnDay = nullptr) {
        const bool use = useCorrectionKnown_ ? useCorrection_ : inputs_->UseCorrection();
        r.DayKs = 1.0;
        r.DayDrainage = 0;
        if (use) {
            const double lower = lowerOnDay ? *lowerOnDay : SiteLowerOn(r.DayDate);
            const SoilCorrection c = inputs_->CorrectionFactor(r.DayAmount, lower);
            r.DayKs = c.factor;
            r.DayDrainage = c.drainage;
        }
        r.DayUseKs = use;
        return r.DayKs;
    }
    // The series of the site's rows the day's water use is worked out from
    // (the source named in the day state), or 0 for the prediction's own
    // figure. Only the run's first irrigation changes the answer: the day
    // steps ask it before that irrigation and once after.
    int DayUseSeries(PredictRecord& r, int predict);
    // The site's ET source into the day state; the series it reads.
    int NameDaySource(PredictRecord& r, int predict);
    // The day's figures from the site's rows of the day (not their means).
    void DayFiguresOn(PredictRecord& r, int series) {
        r.DayET = inputs_->ExtraValue(series, r.DayDate);
        r.DayKc = inputs_->ExtraValue(4, r.DayDate);
        r.DayKs = SoilFactorOf(r);
        r.DayDWU = r.DayET * r.DayKc * r.DayKs;
    }
    // Drip periods.
    void CalculateApplicationRate(int predict, int gain);
    int HandleDripRain(int predict, int& gain, int& event, double nextDate);
    bool CloseDripPeriod(int predict, int& gain, double periodStart, double periodEnd);

    IPredictionInputs* inputs_ = nullptr;
    CVCRData* readings_ = nullptr;
    bool readingsSet_ = false;
    std::function<void(const std::string&)> parent_;
    int which_ = 0;
    long SiteIDValue = 0;
    std::string NotesText, DayNote, GainNote;
    // Notes made while setting up the predictions, which every run starts from.
    std::string setupNotes_;
    double RainTotal = 0;
    double fd_stressdate = -99;
    int cropType_ = 0;
    std::array<PredictRecord, kPredictionCount> Predicts{};
    bool keepScheduleOnly_ = false;
    // What a run leaves kept: steps packed, other predictions let go.
    void KeepResults();
    // The day state into the gain's step, as StepInitialise does.
    // The day steps write a step each: inlined where they add it.
    // False, reported, where the step could not be written.
    [[gnu::always_inline]] inline bool WriteStep(const PredictRecord& r, PredictGain& g, int step);
    // Step 0 of a gain just opened, into rows none of which is made yet:
    // what WriteStep writes there, without its checks.
    [[gnu::always_inline]] inline void WriteFirstStep(const PredictRecord& r);

    // Gain and step results.
    bool IsValidGain(int gain) const;
    const PredictGain* ValidGain(int gain) const;
    PredictGain* ValidGain(int gain);
    // Whether the gain and step are made.
    bool IsValidStep(int gain, int step) const;
    // A copy of the step, or nothing when the gain or step is not made.
    std::optional<PredictStep> ValidStep(int gain, int step) const;
    // One figure of the step, 0 when it is not made.
    double StepFigure(int gain, int step, PredictSteps::Figure figure) const;
    int ScheduleGainIndex(int gain);
    std::string GainAmountText(int gain, bool effective, bool ab_Units) const;
    int predictionStyle_ = 0;
    // The schedule prediction's ET source of the run, its text made in the
    // same storage each run.
    SourceName scheduleETSource_;
    std::string scheduleETSourceText_;
    bool scheduleETSourceMade_ = false;
    // While a prediction runs, the sums PeriodAverage takes over the steps
    // since the period's first gain, added step by step in the order it
    // adds them, so a gain costs no walk over every step before it.
    struct PeriodSums {
        bool on = false;
        int start = 0;
        double total = 0, dwu = 0, et = 0, kc = 0, ks = 0;
    };
    std::array<PeriodSums, 4> periodSums_{};
    // The predicted figures' texts, formatted into the same storage each run.
    std::string figureText_;
    // From the period's first gain and the steps it already has.
    void StartPeriodSums(int predict, int start);
    static void AddToSums(PeriodSums& sums, const PredictGain& gain, int step);
    // For the length of one prediction's run. Within a run the open gain's
    // steps live in the run's rows, from gain 0 on, and the gain open last
    // is kept (the schedule's rows: packed) as the scope ends.
    class PeriodSumsScope {
    public:
        PeriodSumsScope(CPredict& predict, int which);
        ~PeriodSumsScope();
        PeriodSumsScope(const PeriodSumsScope&) = delete;
        PeriodSumsScope& operator=(const PeriodSumsScope&) = delete;

    private:
        CPredict& predict_;
        int which_;
        bool shared_ = false;
        std::unique_ptr<PredictStepRows> own_;
    };
    // The open gain's rows while a prediction runs, else null.
    PredictStepRows* open_ = nullptr;
    int openGain_ = 0;
    // The record and sums of the prediction whose gain is open, null with
    // no rows open.
    PredictRecord* openRecord_ = nullptr;
    std::size_t openPredict_ = 0;
    // The open gain itself: only adding a gain moves the gains.
    PredictGain* openGainRecord_ = nullptr;
    // The open rows' limit for day steps, after the gain or its room
    // change. Day steps go past the gain's bounds: they are grown as
    // AddStep grows them once something asks for them.
    void SetOpenLimit() {
        if (!open_ || !openGainRecord_) return;
        std::size_t limit = open_->room;
        if (static_cast<std::size_t>(kMaxStep) + 1 < limit) limit = static_cast<std::size_t>(kMaxStep) + 1;
        open_->limit = limit;
    }
    // The bounds of a gain whose steps up to its last were added one at a
    // time: each step that reached them grew them by a block.
    static void GrowBoundsTo(PredictGain& g) {
        if (g.LastStep < 0) return;
        const auto last = static_cast<std::size_t>(g.LastStep);
        while (last >= g.Steps.size()) g.Steps.resize(g.Steps.size() + kStepBlock);
    }
    static constexpr int kStepBlock = 11;
    // The day steps' period sums wait in the open rows and are added in one
    // pass, in the order the steps were made, before anything reads the
    // sums or makes a step another way.
    void AddPendingSums() {
        if (open_ && open_->summed < open_->made) AddPendingSumsOf(*open_);
    }
    void AddPendingSumsOf(PredictStepRows& c);
    // The open gain's array, null with no rows open; only adding a gain
    // moves the gains, and it sets this again.
    const PredictSteps* openSteps_ = nullptr;
    // Whether the gain is the one whose steps are in the open rows.
    bool IsOpen(const PredictGain& g) const { return &g.Steps == openSteps_; }
    // A figure of the open gain's step (written by the day steps) to set.
    double& FigureToSet(PredictGain& g, std::size_t step, PredictSteps::Figure figure) {
        if (IsOpen(g) && step < open_->summed) return open_->rows[step][static_cast<std::size_t>(figure)];
        return FigureToSetElsewhere(g, step, figure);
    }
    double& FigureToSetElsewhere(PredictGain& g, std::size_t step, PredictSteps::Figure figure);
    // The day's flags as the figure a step keeps: looked up, not converted.
    static double FlagsFigure(const PredictRecord& r) { return FlagsFigure(r.DayUseCropFactor, r.DayUseKs); }
    static double FlagsFigure(bool useCropFactor, bool useKs) {
        static constexpr double kFlags[4] = {0, 1, 2, 3};
        return kFlags[static_cast<unsigned>(useCropFactor) + 2U * static_cast<unsigned>(useKs)];
    }
    // The texts of a step written from the day state: the last pair while
    // the day names the same source and no note, without comparing them.
    [[gnu::always_inline]] std::uint16_t DayPair(PredictStepRows& c, const PredictRecord& r) {
        const bool plain = GainNote.empty() && DayNote.empty();
        if (plain && c.dayPlain) return static_cast<std::uint16_t>(c.pairCount - 1);
        const std::uint16_t pair = c.PairOf(r.DayETSource, GainNote, DayNote);
        c.dayPlain = plain;
        return pair;
    }
    // The day's source named anew: the open steps compare it again.
    void DaySourceNamed() {
        if (open_) open_->dayPlain = false;
    }
    // A day step into the gain: AddOpenStep where it is the open one, else
    // AddStep. The open gain is within the record's gains.
    [[gnu::always_inline]] int AddDayStep(PredictRecord& r, int predict, int gain) {
        if (gain == openGain_ && &r == openRecord_) {
            PredictGain& g = *openGainRecord_;
            if (AddOpenStep(r, g)) return g.LastStep;
        }
        return AddStep(predict, gain);
    }
    // The day step AddStep adds, where the gain is the open one and has
    // room: the same step without the checks of a step added from outside,
    // its sums added later. False where AddStep is to add it.
    [[gnu::always_inline]] bool AddOpenStep(PredictRecord& r, PredictGain& g) {
        const int step = g.LastStep + 1;
        const auto i = static_cast<std::size_t>(step);
        PredictStepRows& c = *open_;
        if (i != c.made || i >= c.limit) return false;
        g.LastStep = step;
        c.made = i + 1;
        WriteDayStep(c, i, r);
        return true;
    }
    // The day's figures and pair text into step row i.
    [[gnu::always_inline]] void WriteDayStep(PredictStepRows& c, std::size_t i, const PredictRecord& r) {
        auto& f = c.rows[i];
        f[PredictSteps::kDate] = r.DayDate;
        f[PredictSteps::kAmount] = r.DayAmount;
        f[PredictSteps::kDWU] = r.DayDWU;
        f[PredictSteps::kET] = r.DayET;
        f[PredictSteps::kCropFactor] = r.DayKc;
        f[PredictSteps::kKs] = r.DayKs;
        f[PredictSteps::kPump] = r.DayPump;
        f[PredictSteps::kDrainage] = r.DayDrainage;
        f[PredictSteps::kFlags] = FlagsFigure(r);
        c.texts[i] = DayPair(c, r);
    }
    void SetStepNote(PredictGain& g, std::size_t step, const std::string& note);
};

// The inputs of the current site that a store's prediction object reads;
// the program's top sets it. Without one, a run is refused.
using PredictionInputsSource = std::function<IPredictionInputs*()>;
void SetPredictionInputsSource(PredictionInputsSource source);
IPredictionInputs* CurrentPredictionInputs();

}  // namespace terva

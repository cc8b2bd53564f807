#pragma once
// The update pass: after any change to a site's readings it works the derived
// rows out again (root zones, deficits, probe and estimated daily water use,
// the running RZ1 between probe readings, flood and gain columns), then runs
// the steps other parts register (update_steps.h). One engine per program;
// one pass at a time. The state below is shared by all steps of a pass and by
// the predictions, which prepare it themselves through InitialiseUpdate.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "readings/update/update_steps.h"

namespace terva {

class CVCRData;
class CUpdateSettings;
class ISiteSource;
struct PeriodWalk;
struct PeriodWalks;
struct ProbeZones;
struct StoreWalks;
struct StoreZones;
struct WalkSettings;
CUpdateSettings& UpdateSettings();

// The two trace boxes of the update options window; the window sets them.
struct UpdateTraceOptions {
    int gainDWUTrace = 0;        // "Trace"
    int autoEffectiveTrace = 0;  // "Trace Autoeffective"
    bool Any() const { return gainDWUTrace != 0 || autoEffectiveTrace != 0; }
};

// What the pass needs of the site record beyond ISiteSource; the site layer
// is wired in at start-up.
struct UpdateSiteServices {
    std::function<int()> irrigationMode;
    std::function<void(std::string_view field, const Variant& value)> saveField;
    // The site's scheduling water use at the formulas' current date.
    std::function<double()> rdwu;

    // The pass asks through these. Unwired: not drip, fields not written,
    // no scheduling water use.
    int IrrigationMode() const { return irrigationMode ? irrigationMode() : 0; }
    void SaveField(std::string_view field, const Variant& value) const {
        if (saveField) saveField(field, value);
    }
    double RDWU() const { return rdwu ? rdwu() : 0.0; }
};

class CUpdateEngine {
public:
    CUpdateEngine() = default;
    ~CUpdateEngine();
    CUpdateEngine(const CUpdateEngine&) = delete;
    CUpdateEngine& operator=(const CUpdateEngine&) = delete;

    // --- The pass -----------------------------------------------------------
    bool UpdateReadingsPrivate(bool wholeSeason);
    bool InitialiseUpdate();
    void SetReadings(CVCRData& store);
    bool OKCol(long column);
    void SetDeficit();
    bool StepToProbeColumn(long& column, int step);
    void FinalCleanup();
    bool ReCalculateEffectiveGains();
    // The root zones of one column of the store handed, outside a pass; the
    // engine's own store and column are as they were after.
    bool CalculateRZ1(CVCRData& store, long column);

    // --- Root zones and probe water use -------------------------------------
    void DoProbe();
    void FillMissingDepthValues();
    bool FindDepthValue(int start, int& found, int step, double& value) const;
    void CalculateDWU();
    // CalculateDWU, again while a fill's cuts at Full changed the period's
    // keydata gains (a few times at most).
    void CalculateDWUUntilSettled();
    // The probe reading before col_, a flood between, and unless readGains
    // is false the period's gains (their count and their recorded sum).
    [[gnu::flatten]] long FindPreviousProbe(bool& flood, int& numGains, double& periodGain, bool readGains = true);
    void CalculateCurrentProfilePDWU(int method);

    // --- Estimates ------------------------------------------------------------
    void DoEstimate();
    void EstimateCell(int row, long olderColumn, long newerColumn);
    void CopyEstimatedDWU();

    // --- Floods, water and gain columns ----------------------------------------
    bool DoFloodType(long column, double dwu, double& rz1);
    void InsertRZ1andPDWU(long startColumn, double dwu, int givenDWU);
    int GainRow(int effective, int irrigation) const;
    bool SaveGain(int effective, int irrigation, long column, double gain);
    double GetGain(int effective, int irrigation, long column);
    bool IsOverFull(double amount) const { return amount > fullRZ1_ + 1; }
    // The settings' chop to Full; within a walk between two probe readings,
    // as read at its start.
    bool ChopToFull() const;

    // --- Trace and services ------------------------------------------------------
    void UpdateTrace(std::string_view text);
    // Whether UpdateTrace writes anywhere: its lines are built only then.
    bool UpdateTraceWanted() const { return traceOptions_.Any() || Tracing(TraceRaw); }
    // Whether the trace writes update lines of the type. Within a pass the
    // answers read at its start: the pass asks at every column.
    bool Tracing(int lineType) const {
        if (lineType < 0 || lineType >= 16) return TracingNow(lineType);
        // Outside a pass every bit is set (-1): a clear bit is a pass's no,
        // told with one test, as the quiet pass asks at every column.
        if (((passTracing_ >> lineType) & 1) == 0) return false;
        return passTracing_ >= 0 || TracingNow(lineType);
    }
    // The answers read at the pass's start, a bit a line type; -1 outside a pass.
    int PassTracingBits() const { return passTracing_; }
    // The same lines, built only when they are written: the pass traces
    // every column, and the trace is mostly off.
    template <class Text>
    void UpdateProcedureTraceIf(int lineType, Text&& text) {
        if (Tracing(lineType)) UpdateProcedureTrace(text(), lineType);
    }
    template <class Text>
    void UpdateTraceIf(Text&& text) {
        if (UpdateTraceWanted()) UpdateTrace(text());
    }
    template <class Text>
    void GainDWUTraceIf(Text&& text) {
        if (traceOptions_.gainDWUTrace != 0) UpdateTrace(text());
    }
    void GainDWUTrace(std::string_view text);
    // Asked here, not at the call: the walks end every column with a line.
    void UpdateProcedureTrace(std::string_view text, int lineType) {
        if (Tracing(lineType)) WriteProcedureTrace(text, lineType);
    }
    bool UpdateErrorReport(std::string_view procedure);
    double UserChoiceDWU(long column, int choice);
    // Closes UPDATE.TXT; the next traced line opens it with a new header.
    void CloseTraceFile();
    UpdateTraceOptions& TraceOptions() { return traceOptions_; }
    UpdateSiteServices& SiteServices() { return site_; }
    // Progress of the pass; nothing shows it.
    void ShowUpdateStatus(std::string_view) {}

    // --- State read by the registered steps ------------------------------------
    CVCRData* Readings() const { return readings_; }
    ISiteSource* Sites() const { return sites_; }
    bool WholeSeason() const { return wholeSeason_; }
    long StartCol() const { return startCol_; }
    long Col() const { return col_; }
    void SetCol(long column) { col_ = column; }
    long NumCols() const { return numCols_; }
    int ColType() const { return colType_; }
    double ColDate() const { return colDate_; }
    bool GainsSavedInKeyRow() const { return gainsInKeyRow_; }
    bool Drip() const { return drip_; }
    int DRRow() const { return drRow_; }
    int ERRow() const { return erRow_; }
    int DIRow() const { return diRow_; }
    int EIRow() const { return eiRow_; }
    bool FullOK() const { return fullOK_; }
    double FullRZ1() const { return fullRZ1_; }
    // Grows with every InitialiseUpdate: what a step remembers of the
    // columns holds within one pass.
    std::uint64_t PassSerial() const { return passSerial_; }
    // The cuts of the period being filled, for the chop step to count.
    GainCuts* FillCuts() { return &fillCuts_; }
    // Grows before and after each run of the summary steps (a repetition of
    // the pass): the site summary made once may be made again from what it
    // was within one run only.
    std::uint64_t SummarySerial() const { return summarySerial_; }
    void NewSummary() { ++summarySerial_; }

private:
    void SetFullFrom(const Variant& full);
    // The store's zone increments and whether its RZ1 row reads its stored
    // cells (no formula or calibration), read once for a pass.
    void LoadPassFacts();
    void DropPassFacts();
    void LoadIncrements();
    // The store's kept zones during a pass (probe_zones.h); null outside one
    // and in a pass whose zones cannot be kept.
    void OpenPassZones();
    struct ZoneStart;
    // DoProbe's reads and writes left out when the column's kept zones still
    // hold, with its marks made; else what KeepZones needs.
    bool ZonesLeftOut(ZoneStart& start);
    void KeepZones(const ZoneStart& start);
    std::unique_ptr<ProbeZones> probeZones_;
    StoreZones* passZones_ = nullptr;
    std::array<std::array<double, 17>, 4> increments_{};
    bool passIncrements_ = false;
    bool passRZ1Stored_ = false;
    // Whether the estimated water use row reads its stored cells.
    bool passEstimatesStored_ = false;
    // While the pass walks its columns, what CopyEstimatedDWU left in the
    // column before.
    struct EstimateRead {
        long column = -1000;
        bool ok = false;
        double value = 0;
    };
    // The type and keydata gain rows' places, found once for the pass's walks
    // over its columns (no step runs there that could change the layout);
    // null outside them.
    struct PassRows;
    const PassRows* passRows_ = nullptr;
    // CopyEstimatedDWU with the row's numbers found by the caller: the pass's
    // walk finds them once, not at every column. traced false: none of its
    // trace lines is written, which the walk knows for all its columns.
    // before: what it left in the walk's column before, taken when carry
    // (the row reads its stored cells), and set for the column.
    template <bool traced, class Row>
    void CopyEstimatedDWUFrom(const Row& estimates, EstimateRead& before, bool carry);
    struct WalkLook;
    // With the period's RZ1s at its start and end column and its start date
    // as read already.
    struct PeriodEnds {
        double startRZ1 = 0, endRZ1 = 0, startDate = 0;
        // Whether the two RZ1s read as numbers.
        bool startRead = false, endRead = false;
        // Whether the search read the period's gains (kept for the walk).
        bool gainsRead = true;
        // What CalculateDWU found of the kept walks, or null.
        const WalkLook* look = nullptr;
    };
    void InsertRZ1andPDWU(long startColumn, double dwu, int givenDWU, const PeriodEnds* known);
    // Whether the period's start reading (and its end reading, when its
    // water use is worked out from both) has an RZ1; without, the walk
    // writes missing in its columns. known: the period's ends as read,
    // which tell it in place.
    bool PeriodHasRZ1(long startColumn, bool atEnd, const PeriodEnds* known) {
        if (!known) return PeriodRZ1sFromCells(startColumn, atEnd);
        return (known->startRead || StartsWithoutReading(startColumn)) && (!atEnd || known->endRead);
    }
    bool PeriodRZ1sFromCells(long startColumn, bool atEnd);
    // A period that starts at a column other than a probe reading's (column 1
    // with no reading before it).
    bool StartsWithoutReading(long startColumn) const;
    // A probe-like column with an RZ1: one without counts yet is no reading,
    // and a period runs on over it to the next one.
    bool IsReadingColumn(long column, int type);
    void WriteMissingPeriod(long startColumn);
    // The walk of InsertRZ1andPDWU left out when it would repeat the one the
    // last pass kept of the period (period_walks.h), with its marks made;
    // else what KeptWalk needs to keep this one.
    struct WalkStart;
    bool WalkLeftOut(long startColumn, int givenDWU, const PeriodEnds* known, WalkStart& start);
    void KeepWalk(const WalkStart& start);
    // Whether a walk may be left out at all, and the settings it reads.
    bool WalksMayBeLeftOut(int givenDWU, bool known) const;
    void ReadWalkSettings(WalkSettings& settings) const;
    // The kept walk of the period from startColumn to col_ that a walk now
    // would repeat, or null; KeptRepeat once the walks are known to be kept
    // under the settings of now.
    const PeriodWalk* RepeatedWalk(long startColumn, const WalkSettings& settings);
    const PeriodWalk* KeptRepeat(long startColumn);
    // Whether a walk ending at col_ is kept under the settings of now, and
    // whether CalculateDWU's walk from startColumn would be left out, as
    // WalkLeftOut would find it; what they found is kept in look for it
    // (none where no walk may be left out).
    bool WalkKeptHere(std::optional<WalkLook>& look);
    bool WalkWouldBeLeftOut(long startColumn, std::optional<WalkLook>& look);
    // The store's walks during a pass; null outside one.
    void OpenPassWalks(CVCRData& store);
    struct PassWalksHeld;
    std::unique_ptr<PeriodWalks> periodWalks_;
    StoreWalks* passWalks_ = nullptr;
    CVCRData* passWalksOf_ = nullptr;
    // A column of that walk: its place and what the search read there,
    // found once for all the column's steps.
    struct WalkColumn;
    // The walk's steps at water, gain, keydata and estimate columns: inlined
    // there, as the walk takes one at nearly every column.
    [[gnu::always_inline]] inline bool DoWaterType(const WalkColumn& at, double& dwu, double& rz1, bool floodSeen);
    [[gnu::always_inline]] inline bool HandleOverFullPoint(const WalkColumn& at, double& rz1, double gain,
                                                           int irrigation);
    [[gnu::always_inline]] inline bool DoGainType(int type, const WalkColumn& at, double& dwu, double& rz1);
    [[gnu::always_inline]] inline void DoKeydataType(const WalkColumn& at, double dwu, double& rz1);
    [[gnu::always_inline]] inline void SaveDWUAndRZ1(const WalkColumn& at, double dwu, double rz1);
    // A period whose every cell the walk reads or writes is a number or a
    // blank held in place, read once for both of its loops: false when one
    // is not, or a step of the period goes through the store.
    struct PlainWalk;
    struct PeriodReads;
    bool ReadPlainPeriod(long startColumn, const PeriodEnds* known, const PeriodReads& period, PlainWalk& plain);
    // Its second loop; a cut at Full, or one undone, and the columns after
    // it take the walk's own steps.
    void WalkPlainPeriod(long startColumn, PlainWalk& plain, const PeriodReads& period, double previousDate, double rz1,
                         double dwu, double soilRate);
    // The walk's second loop, from the column from on.
    void WalkPeriod(long from, const PeriodReads& period, const PassRows* held, double previousDate, double rz1,
                    double dwu, double soilRate);
    // The walk's first loop: the period's gains summed, each in its own order.
    void SumPeriodGains(long startColumn, const PeriodReads& period, const PassRows* held, double& pointGain,
                        double& evenGain, bool& flood);
    // SetDeficit for columns from to to, col_ walking them as a loop would;
    // run 0: the pass's after its walks, 1: those after its last probe
    // reading, each kept for the next pass's.
    void SetDeficits(long from, long to, int run);
    // OKCol for a column the pass's table does not answer.
    bool OKColFromCells(long column);
    // The program's update settings; held during a pass.
    CUpdateSettings& Settings() const { return settings_ ? *settings_ : UpdateSettings(); }
    bool TracingNow(int lineType) const;
    void WriteProcedureTrace(std::string_view text, int lineType);

    CVCRData* readings_ = nullptr;
    ISiteSource* sites_ = nullptr;
    bool wholeSeason_ = false;
    long startCol_ = 0;
    long col_ = 0;
    long numCols_ = 0;
    int colType_ = 0;
    double colDate_ = 0;
    bool gainsInKeyRow_ = false;
    bool drip_ = false;
    int drRow_ = 0, erRow_ = 0, diRow_ = 0, eiRow_ = 0;
    Variant fullValue_;
    bool fullOK_ = false;
    double fullRZ1_ = 0;
    std::uint64_t passSerial_ = 0;
    std::uint64_t summarySerial_ = 0;
    // The trace's answers for line types 0 to 15 during a pass, a bit each;
    // -1 outside one.
    int passTracing_ = -1;
    CUpdateSettings* settings_ = nullptr;
    // The chop setting during a walk of InsertRZ1andPDWU; -1 outside one.
    int chopToFull_ = -1;
    // Counted while a period is filled until it settles; covers no column
    // outside that.
    GainCuts fillCuts_;
    // What the previous probe's search read of each column of the period
    // ending at col_ (its type; the keydata ER and EI amounts, or a gain
    // column's effective and recorded ones), for both walks of
    // InsertRZ1andPDWU within one CalculateDWU, where none of those cells is
    // written before its last read. Placed by distance from col_: as long as
    // the longest period, not the site.
    struct PeriodRead {
        std::uint64_t scope = 0;
        std::int16_t type = 0;
        // Which of the reads below were made in this scope.
        std::uint8_t held = 0;
        bool firstOK = false;
        bool secondOK = false;
        double first = 0;
        double second = 0;
        static constexpr std::uint8_t kType = 1, kFirst = 2, kSecond = 4;
    };
    friend class GainReadScope;
    // The column's reads; null outside a CalculateDWU or past col_. Reads of
    // an earlier scope are dropped here.
    [[gnu::always_inline]] PeriodRead* PeriodAt(long column) {
        if (!gainScopeOpen_ || column < 1 || column > col_) return nullptr;
        const auto back = static_cast<std::size_t>(col_ - column);
        if (period_.size() <= back) period_.resize(back + 16);
        return InScope(period_[back], gainScope_);
    }
    [[gnu::always_inline]] static PeriodRead* InScope(PeriodRead& read, std::uint64_t scope) {
        if (read.scope != scope) {
            read.scope = scope;
            read.held = 0;
        }
        return &read;
    }
    // PeriodAt for the columns from first to col_ (first 1 or more), with
    // room for them made once: a walk over the period asks at every column,
    // and nothing it calls opens a scope or asks for a column before first.
    struct PeriodReads {
        PeriodRead* reads = nullptr;
        std::uint64_t scope = 0;
        long end = 0;
        [[gnu::always_inline]] PeriodRead* At(long column) const {
            return reads ? InScope(reads[end - column], scope) : nullptr;
        }
    };
    PeriodReads PeriodFrom(long first) {
        if (!gainScopeOpen_ || first < 1 || first > col_) return {};
        PeriodAt(first);
        return {period_.data(), gainScope_, col_};
    }
    // types.Type(column), read once for the period.
    template <class Types>
    [[gnu::always_inline]] int PeriodType(PeriodRead* at, const Types& types, long column) {
        if (!at) return types.Type(column);
        if (!(at->held & PeriodRead::kType)) {
            at->type = types.Type(column);
            at->held |= PeriodRead::kType;
        }
        return at->type;
    }
    // The effective amount (GetValueRC of the effective row) and the
    // recorded one of a column of a site with its gains in columns; kept
    // only for cells that were plain (numbers or empty) when read.
    [[gnu::always_inline]] bool ReadGain(long column, bool& effectiveOK, double& effective, double& recorded) {
        return ReadGainAt(PeriodAt(column), column, effectiveOK, effective, recorded);
    }
    [[gnu::always_inline]] bool ReadGainAt(PeriodRead* at, long column, bool& effectiveOK, double& effective,
                                           double& recorded) {
        if (at && (at->held & PeriodRead::kFirst)) {
            effectiveOK = at->firstOK;
            effective = at->first;
            recorded = at->second;
            return effectiveOK;
        }
        return ReadGainFromCells(at, column, effectiveOK, effective, recorded);
    }
    bool ReadGainFromCells(PeriodRead* at, long column, bool& effectiveOK, double& effective, double& recorded);
    // A keydata gain row's amount (0 ER, 1 EI; RowNumbers::Gain), kept while
    // keyGainsKept_: both rows read their cells as stored. at: the column's
    // reads when kept, else null.
    template <class Read>
    [[gnu::always_inline]] static bool KeyGainAt(PeriodRead* at, int which, double& amount, Read&& read) {
        if (!at) return read(amount);
        const std::uint8_t bit = which == 0 ? PeriodRead::kFirst : PeriodRead::kSecond;
        bool& ok = which == 0 ? at->firstOK : at->secondOK;
        double& kept = which == 0 ? at->first : at->second;
        if (!(at->held & bit)) {
            ok = read(kept);
            at->held |= bit;
        }
        amount = kept;
        return ok;
    }
    // Through GetGainInKeyRow when not kept.
    // at: the column's reads when kept, else null.
    [[gnu::always_inline]] bool KeyGain(PeriodRead* at, int which, long column, double& amount) {
        if (at && (at->held & (which == 0 ? PeriodRead::kFirst : PeriodRead::kSecond))) {
            amount = which == 0 ? at->first : at->second;
            return which == 0 ? at->firstOK : at->secondOK;
        }
        return KeyGainFromCells(at, which, column, amount);
    }
    bool KeyGainFromCells(PeriodRead* at, int which, long column, double& amount);
    // Whether the period's gain rows read their cells as stored (within a
    // CalculateDWU, after keyGainsKept_ is set).
    bool GainRowsStored() const;
    std::vector<PeriodRead> period_;
    bool keyGainsKept_ = false;
    std::uint64_t gainScope_ = 0;
    bool gainScopeOpen_ = false;
    // Depth values of the column DoProbe works on; NaN for a missing one.
    std::array<double, 17> depthValue_{};

    UpdateTraceOptions traceOptions_;
    UpdateSiteServices site_;
    int traceFile_ = 0;
    bool traceOpenFailed_ = false;
};

// The program's engine.
CUpdateEngine& UpdateEngine();
// Registers the engine as the readings store's update pass.
void RegisterUpdateEngine();

// Small balances of water use, shared with gain posting and the options
// window's demonstration.
// The daily use that explains a fall from amount1 (date1) to amount2 (date2)
// with the gains received; 0 for intervals under 0.01 day.
double WaterUseRate(double amount1, double amount2, double date1, double date2, double gains);
// The gain that explains a change from amount1 to amount2 at the rate.
double AmountBalance(double amount1, double amount2, double date1, double date2, double rate, double other);
// The date an amount falling at the rate reaches the level, no later than
// the end date (amountAtResult then the amount at the end date).
double DateReachingLevel(double amount, double date, double level, double endDate, double rate, double& amountAtResult);
// Fractions of an interval after which rain and irrigation arrive.
void GetGainPositions(bool drip, int type, double& rainFactor, double& irrigationFactor);
double NowValue();
double FixedNowValue();

}  // namespace terva

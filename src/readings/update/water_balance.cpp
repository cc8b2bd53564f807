// Root zones of probe readings, probe and estimated water use, and the walk
// between two probe readings that carries a running RZ1 across estimate,
// gain, keydata and flood columns.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "readings/calibrations.h"
#include "readings/update/pass_cells.h"
#include "readings/update/pass_rows.h"
#include "readings/update/period_walks.h"
#include "readings/update/probe_zones.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

std::string N(double value, int places = 2) { return MyFormat(Variant(value), static_cast<std::int16_t>(places)); }
std::string L(long value) { return std::to_string(value); }

bool IsProbeLike(int type) { return IsProbeLikeColumnType(static_cast<std::int16_t>(type)); }

// The chop setting as read for one walk; read live again after it.
class ChopRead {
public:
    ChopRead(int& held, bool chop) : held_(held), saved_(held) { held_ = chop ? 1 : 0; }
    ~ChopRead() { held_ = saved_; }
    ChopRead(const ChopRead&) = delete;
    ChopRead& operator=(const ChopRead&) = delete;

private:
    int& held_;
    int saved_;
};

}  // namespace

struct CUpdateEngine::WalkColumn {
    CVCRData::Place place;
    // PeriodAt(place.column).
    PeriodRead* read = nullptr;
    // The marks of the walk's writes, held for the period.
    CVCRData::PeriodWrites* writes = nullptr;
};

// The gain reads kept for one CalculateDWU; nothing kept after it, also when
// it throws.
class GainReadScope {
public:
    explicit GainReadScope(CUpdateEngine& engine) : engine_(engine), open_(engine.gainScopeOpen_) {
        ++engine_.gainScope_;
        engine_.gainScopeOpen_ = true;
    }
    ~GainReadScope() {
        engine_.gainScopeOpen_ = open_;
        ++engine_.gainScope_;
    }
    GainReadScope(const GainReadScope&) = delete;
    GainReadScope& operator=(const GainReadScope&) = delete;

private:
    CUpdateEngine& engine_;
    bool open_;
};

bool CUpdateEngine::ReadGainFromCells(PeriodRead* at, long column, bool& effectiveOK, double& effective,
                                      double& recorded) {
    // Kept only for cells that were plain when read, and none of them is
    // written before its last read in the scope: a kept read is still right.
    CVCRData& store = *readings_;
    const auto read = [&] {
        effective = 0;
        effectiveOK = store.GetValueRC(store.EffectiveRow(), column, effective);
        if (!effectiveOK) effective = 0;
        recorded = store.RecordedGain(column, effective);
    };
    // Stored numbers read in place: the same answers, without the display
    // mode's conversions.
    bool plainCells = false;
    const PassRows* held = PassRows::Current(passRows_, store);
    if (held ? held->gains.Read(column, effectiveOK, effective, recorded, plainCells)
             : store.GainCellsAsStored(column, effectiveOK, effective, recorded, plainCells)) {
        if (at && plainCells) {
            at->firstOK = effectiveOK;
            at->first = effective;
            at->second = recorded;
            at->held |= PeriodRead::kFirst;
        }
        return effectiveOK;
    }
    double number = 0;
    const auto plain = [&](int row) {
        return row <= 0 || store.StoredNumber(row, column, number) != CVCRData::StoredKind::Other;
    };
    // A cell of another kind is read each time, with whatever it reports.
    if (!at || !plain(store.EffectiveRow()) || !plain(store.RecordedGainRow())) {
        read();
        return effectiveOK;
    }
    read();
    at->firstOK = effectiveOK;
    at->first = effective;
    at->second = recorded;
    at->held |= PeriodRead::kFirst;
    return effectiveOK;
}

bool CUpdateEngine::KeyGainFromCells(PeriodRead* at, int which, long column, double& amount) {
    const int row = which == 0 ? erRow_ : eiRow_;
    return KeyGainAt(at, which, amount, [&](double& a) { return readings_->GetGainInKeyRow(row, column, a); });
}

// ------------------------------------------------------------- root zones

struct CUpdateEngine::ZoneStart {
    CVCRData::Place at;
    std::uint64_t calibrations = 0;
    std::uint64_t cellWrites = 0;
    bool keep = false;
};

void CUpdateEngine::OpenPassZones() {
    passZones_ = nullptr;
    CVCRData& store = *readings_;
    const int depths = store.NumDepths(), first = store.FirstProbeRow();
    // A store's first pass under its arrangement keeps nothing: a posting
    // or an Update Options run passes a freshly loaded site once, and
    // keeping its zones would cost about what a second pass saves. Zones
    // that follow from the cells and the calibrations alone, with no line
    // of DoProbe's or of the conversions' to write.
    if (!store.PassedUnderArrangement() || depths < 1 || depths > 16 || first < 1 ||
        first + depths - 1 > store.FieldCount() || Tracing(TraceStart) || Tracing(TraceDetail1) || Tracing(TraceExit) ||
        Program().TraceSink().Admits(TraceReadings, TraceDetail1))
        return;
    if (!probeZones_) probeZones_ = std::make_unique<ProbeZones>();
    StoreZones& zones = probeZones_->stores.At(store);
    ZoneFacts& facts = zones.facts;
    bool same = facts.depths == depths && facts.firstProbeRow == first && facts.serialRow == store.SNRow() &&
                facts.rz1Row == store.RZ1Row();
    for (int i = 0; i < depths; ++i) {
        const CGraphLine& line = store.GraphField(first + i);
        // A formula may read anything.
        if (line.DataType != 0) {
            zones.columns.clear();
            return;
        }
        ZoneFacts::Depth now;
        for (std::size_t k = 0; k < 3; ++k) now.increments[k] = increments_[k + 1][static_cast<std::size_t>(i + 1)];
        now.calType = line.CalType;
        now.calibrationDepth = line.DepthRow;
        ZoneFacts::Depth& held = facts.depth[static_cast<std::size_t>(i)];
        if (!(held == now)) {
            held = now;
            same = false;
        }
    }
    if (!same) {
        facts.depths = depths;
        facts.firstProbeRow = first;
        facts.serialRow = store.SNRow();
        facts.rz1Row = store.RZ1Row();
        zones.columns.clear();
    }
    // Kept from this pass on: the record is made afresh under the
    // arrangement, as the calibrations' answers are read again.
    if (zones.arrangement != store.ArrangementStamp()) {
        zones.arrangement = store.ArrangementStamp();
        zones.calibrations = 0;
        zones.columns.clear();
    }
    passZones_ = &zones;
    // The probe columns' checks read an entry each, from memory the last
    // pass left long before: asked for at once. Not a long store's, which
    // the pass's own reads would push out of the caches first.
    const std::size_t bytes = zones.columns.size() * sizeof(std::uint64_t);
    if (bytes <= 4096) {
        const auto* first = reinterpret_cast<const char*>(zones.columns.data());
        for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(first + at, 0, 2);
    }
}

bool CUpdateEngine::ZonesLeftOut(ZoneStart& start) {
    CVCRData& store = *readings_;
    StoreZones& zones = *passZones_;
    start.at = store.PlaceOf(col_);
    start.calibrations = CalibrationsAnswersStamp();
    start.cellWrites = store.CellWrites();
    // Conversions in the plain mode only: the percent modes read the fixed
    // records too.
    start.keep = start.at.physical != CVCRData::kNoColumn && ReadingsDisplayMode() == 0;
    if (!start.keep) return false;
    if (zones.arrangement != store.ArrangementStamp() || zones.calibrations != start.calibrations) {
        // Room for every column at once: a first pass keeps them all.
        zones.columns.assign(static_cast<std::size_t>(std::max<long>(store.RecordCount(), 0)) + 4, 0);
        zones.arrangement = store.ArrangementStamp();
        zones.calibrations = start.calibrations;
        return false;
    }
    const auto i = static_cast<std::size_t>(start.at.physical + 3);
    if (i >= zones.columns.size() || zones.columns[i] != store.StampAt(start.at) + 1) return false;
    // The zones' cells are as the kept writes left them, numbers or nulls
    // written in place.
    const int row = store.RZ1Row();
    CVCRData::ColumnWrites writes(store, start.at);
    if (!writes.InPlaceOverNoText(row) || !writes.InPlaceOverNoText(row + 1) || !writes.InPlaceOverNoText(row + 2))
        return false;
    for (int k = 1; k <= 3; ++k) writes.Unchanged();
    writes.Finish();
    return true;
}

void CUpdateEngine::KeepZones(const ZoneStart& start) {
    CVCRData& store = *readings_;
    StoreZones& zones = *passZones_;
    const auto i = static_cast<std::size_t>(start.at.physical + 3);
    // Read and written under the calibrations' answers the kept zones were,
    // with every write in place.
    const bool kept = start.calibrations != 0 && zones.calibrations == start.calibrations &&
                      CalibrationsAnswersStamp() == start.calibrations && store.CellWrites() == start.cellWrites &&
                      zones.arrangement == store.ArrangementStamp();
    if (!kept) {
        if (i < zones.columns.size()) zones.columns[i] = 0;
        return;
    }
    if (i >= zones.columns.size()) zones.columns.resize(i + 1, 0);
    zones.columns[i] = store.StampAt(start.at) + 1;
}

void CUpdateEngine::DoProbe() {
    UpdateProcedureTraceIf(TraceStart, [&] { return "DoProbe():fl_Col=" + L(col_); });
    CVCRData& store = *readings_;
    ZoneStart start;
    if (passZones_ && ZonesLeftOut(start)) return;
    const int depths = store.NumDepths();
    if (depths > 16) Raise(vberr::Subscript);
    // The zones' increments of a pass's store change only with a load.
    if (!passIncrements_) LoadIncrements();
    // Read into place; a depth without a value is marked missing after.
    const std::uint32_t got = store.GetDepthValuesRC(col_, depths, &depthValue_[1]);
    const std::uint32_t every = depths > 0 ? ~0u >> (32 - depths) : 0u;
    const bool allMissing = got == 0, someMissing = got != every;
    if (someMissing) {
        for (int i = 1; i <= depths; ++i)
            if (!(got & (1u << (i - 1)))) depthValue_[static_cast<std::size_t>(i)] = kMissing;
        if (!allMissing) FillMissingDepthValues();
    }
    // The three zones summed in one sweep of the depths, each in the order
    // of its depths as before.
    const bool known = !allMissing && depths > 0;
    std::array<double, 4> sums{};
    if (known) {
        for (int i = 1; i <= depths; ++i) {
            const double value = depthValue_[static_cast<std::size_t>(i)];
            for (std::size_t k = 1; k <= 3; ++k) {
                const double increment = increments_[k][static_cast<std::size_t>(i)];
                if (increment != 0) sums[k] += value * increment * 0.1;
            }
        }
    }
    CVCRData::ColumnWrites writes(store, col_);
    for (int k = 1; k <= 3; ++k) {
        const double sum = sums[static_cast<std::size_t>(k)];
        const int row = store.RZ1Row() + k - 1;
        if (known)
            writes.Number(row, sum);
        else
            writes.Null(row);
        UpdateProcedureTraceIf(TraceDetail1, [&] {
            return "li_Zone=" + std::to_string(k) + " :value(" + std::to_string(row) + "," + L(col_) +
                   ")=" + (known ? N(sum) : std::string("Null"));
        });
    }
    writes.Finish();
    if (start.keep) KeepZones(start);
    UpdateProcedureTraceIf(TraceExit, [&] { return "/DoProbe():fl_Col=" + L(col_); });
}

void CUpdateEngine::LoadIncrements() {
    const CVCRData& store = *readings_;
    // More than 16 depths is DoProbe's own error, raised where it reads them.
    const int depths = std::min<int>(store.NumDepths(), 16);
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= depths; ++i)
            increments_[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = store.DepthIncrement(k, i);
}

bool CUpdateEngine::FindDepthValue(int start, int& found, int step, double& value) const {
    const int depths = readings_->NumDepths();
    for (found = start; found >= 1 && found <= depths; found += step) {
        const double v = depthValue_[static_cast<std::size_t>(found)];
        if (!std::isnan(v)) {
            value = v;
            return true;
        }
    }
    return false;
}

void CUpdateEngine::FillMissingDepthValues() {
    const int depths = readings_->NumDepths();
    int found = 0;
    double value = 0;
    if (!FindDepthValue(1, found, 1, value)) return;
    for (int i = 1; i < found; ++i) depthValue_[static_cast<std::size_t>(i)] = value;
    if (FindDepthValue(depths, found, -1, value)) {
        for (int i = found + 1; i <= depths; ++i) depthValue_[static_cast<std::size_t>(i)] = value;
    }
    for (int i = 1; i <= depths; ++i) {
        if (std::isnan(depthValue_[static_cast<std::size_t>(i)]) && FindDepthValue(i + 1, found, 1, value))
            depthValue_[static_cast<std::size_t>(i)] = value;
    }
}

// ------------------------------------------------------- probe water use

// CalculateDWU's looks at the walks kept, made once for the walk's own: they
// hold while nothing was written since, as nothing between them changes the
// pass's settings or the walks kept.
struct CUpdateEngine::WalkLook {
    const CVCRData* store = nullptr;
    long end = -1;
    std::uint64_t stamp = 0, cellWrites = 0;
    // Made where WalksMayBeLeftOut(0, true): the settings of now, whether the
    // walks are kept under them, and the walk kept that ends at end.
    bool matched = false;
    WalkSettings settings;
    const PeriodWalk* found = nullptr;
    // The start the repeat was looked for (-1: not yet) and what was found.
    long start = -1;
    const PeriodWalk* repeated = nullptr;

    bool Holds(const CVCRData& s, long column) const {
        return store == &s && end == column && stamp == s.LatestStamp() && cellWrites == s.CellWrites();
    }
};

long CUpdateEngine::FindPreviousProbe(bool& flood, int& numGains, double& periodGain, bool readGains) {
    flood = false;
    numGains = 0;
    periodGain = 0;
    long previous = 0;
    try {
        CVCRData& store = *readings_;
        const PassRows* held = PassRows::Current(passRows_, store);
        // The type row's reader answers as ColType, which reads the pass's
        // table in place.
        struct ColumnTypes {
            const CVCRData& store;
            std::int16_t Type(long column) const { return store.ColType(column); }
        } const types{store};
        if (!readGains) {
            // The types alone: the period's reads are left to its walk.
            for (long c = col_ - 1; c >= 1; --c) {
                const int type = store.ColType(c);
                if (IsReadingColumn(c, type)) {
                    previous = c;
                    break;
                }
                if (type == 26 && !gainsInKeyRow_) flood = true;
            }
        } else if (!gainsInKeyRow_) {
            for (long c = col_ - 1; c >= 1; --c) {
                PeriodRead* at = PeriodAt(c);
                const int type = PeriodType(at, types, c);
                if (IsReadingColumn(c, type)) {
                    previous = c;
                    break;
                }
                if (type == 26) flood = true;
                bool ok = false;
                double gain = 0, recorded = 0;
                if (IsGainColumnType(static_cast<std::int16_t>(type)) && ReadGainAt(at, c, ok, gain, recorded)) {
                    ++numGains;
                    periodGain += recorded;
                }
            }
        } else {
            const CVCRData::RowNumbers ei = held ? held->ei : store.Numbers(eiRow_);
            const CVCRData::RowNumbers er = held ? held->er : store.Numbers(erRow_);
            for (long c = col_; c >= 1; --c) {
                PeriodRead* at = PeriodAt(c);
                if (c < col_ && IsReadingColumn(c, PeriodType(at, types, c))) {
                    previous = c;
                    break;
                }
                PeriodRead* gains = keyGainsKept_ ? at : nullptr;
                double gain = 0;
                // The first reads of the period: the column's place found once for both rows.
                const CVCRData::Place place = store.PlaceOf(c);
                if (KeyGainAt(gains, 1, gain, [&](double& a) { return ei.GainAt(place, a); })) {
                    ++numGains;
                    periodGain += gain;
                }
                if (KeyGainAt(gains, 0, gain, [&](double& a) { return er.GainAt(place, a); })) {
                    ++numGains;
                    periodGain += gain;
                }
            }
        }
    } catch (...) {
        UpdateErrorReport("FindPreviousProbe()");
    }
    UpdateProcedureTraceIf(TraceDetail1, [&] {
        return "FindPreviousProbe():_PreviousColumn=" + L(previous) + ":flood=" + TrueFalse(flood) +
               ":NumGains=" + std::to_string(numGains);
    });
    return previous;
}

bool CUpdateEngine::GainRowsStored() const {
    const CVCRData& store = *readings_;
    if (gainsInKeyRow_) return keyGainsKept_;
    return store.ReadsStoredCells(store.EffectiveRow()) && store.ReadsStoredCells(store.RecordedGainRow());
}

void CUpdateEngine::CalculateDWU() {
    const int method = Settings().PDWUMethod();
    UpdateProcedureTraceIf(
        TraceStart, [&] { return "CalculateDWU():fl_col=" + L(col_) + " :fi_PDWUMethod=" + std::to_string(method); });
    double pdwu = 0;
    try {
        if (col_ > 1) {
            const GainReadScope gains(*this);
            CVCRData& store = *readings_;
            // What a stored row answers changes only with its cells.
            keyGainsKept_ = gainsInKeyRow_ && store.ReadsStoredCells(erRow_) && store.ReadsStoredCells(eiRow_);
            const int irrigDWU = Settings().IrrigDWU();
            const double date1 = colDate_;
            // GetValueRC of the RZ1 row, its place found once a pass.
            const PassRows* held = PassRows::Current(passRows_, store);
            const auto readRZ1 = [&](long column, double& amount) {
                return held ? held->rz1.Get(column, amount) : store.GetValueRC(store.RZ1Row(), column, amount);
            };
            double amount1 = 0;
            const bool endRead = readRZ1(col_, amount1);
            if (endRead)
                UpdateProcedureTraceIf(TraceDetail1, [&] { return "GetValueRC():ok:ld_Amount1=" + N(amount1); });
            GainDWUTraceIf([&] {
                return "CalculateDWU():column=" + L(col_) + ":date1=" + N(date1) + " :amount1=" + N(amount1) +
                       " :type1=" + std::to_string(colType_);
            });
            bool flood = false;
            int numGains = 0;
            double periodGain = 0;
            // The period's gains choose this water use, and the walk below
            // works its own out from them again unless a flood makes it keep
            // this one: they are read here only where it is kept, copied or
            // traced (the walk reads them anyway), and from rows not read as
            // stored, whose reads here are those the walk makes, unless the
            // walk is left out (its gains then read as plain cells when kept,
            // and none changed since).
            const bool gainsRead =
                method == 0 || Tracing(TraceDetail1) || Tracing(TraceExit) || traceOptions_.gainDWUTrace != 0;
            // A walk kept that ends here is the one case where they may go
            // unread: its start is known once the search has found it.
            const bool unstored = !gainsRead && !GainRowsStored();
            std::optional<WalkLook> look;
            const bool maybeLeftOut = unstored && WalkKeptHere(look);
            long p = FindPreviousProbe(flood, numGains, periodGain, gainsRead || (unstored && !maybeLeftOut));
            const bool readAgain =
                maybeLeftOut ? flood || !WalkWouldBeLeftOut(std::max(p, 1L), look) : !gainsRead && !unstored && flood;
            if (readAgain) p = FindPreviousProbe(flood, numGains, periodGain, true);
            // A fill until the period settles counts the cuts from the column
            // after the reading the search found.
            if (fillCuts_.to == col_) fillCuts_.from = p + 1;
            // Without an earlier probe reading the period starts at column 1
            // with its own date and RZ1, as the filling below takes it; a
            // start at day 0 with RZ1 0 would give a meaningless rate.
            if (p < 1) {
                GainDWUTraceIf([&] { return "PreviousCol=" + L(p) + ", so set to first column=1"; });
                p = 1;
            }
            const double date2 = store.ColumnDate(p);
            double amount2 = 0;
            const bool startRead = readRZ1(p, amount2);
            GainDWUTraceIf([&] {
                return "Found previous probe at column=" + L(p) + " :Date2=" + N(date2) + " :Amount2=" + N(amount2) +
                       " :ld_PeriodTotalGain=" + N(periodGain);
            });
            const double deltaDate = date1 - date2;
            if (deltaDate <= 0) {
                pdwu = UserChoiceDWU(p, irrigDWU);
                GainDWUTraceIf([&] {
                    return "ld_DeltaDate=" + N(deltaDate) + " !! :Previous was probe, so UserChoiceDWU(" +
                           std::to_string(irrigDWU) + ")=" + N(pdwu);
                });
            } else if (numGains == 0) {
                pdwu = (amount2 - amount1) / deltaDate;
                GainDWUTraceIf([&] { return "li_NumGains=0 :Previous was probe, so calculated ld_PDWU=" + N(pdwu); });
            } else if (flood) {
                pdwu = UserChoiceDWU(p, irrigDWU);
                GainDWUTraceIf(
                    [&] { return "flood somewhere, so UserChoiceDWU(" + std::to_string(irrigDWU) + ")=" + N(pdwu); });
            } else {
                if (method == 1) {
                    UpdateProcedureTraceIf(TraceDetail1,
                                           [&] { return "TotalEffectiveGain=" + N(periodGain + amount2 - amount1); });
                    pdwu = WaterUseRate(amount2, amount1, date2, date1, periodGain);
                    GainDWUTraceIf(
                        [&] { return "CalculatePDWU from (TotalGain + Amount2 - Amount1) / (DeltaDate) =" + N(pdwu); });
                } else if (method == 0) {
                    pdwu = UserChoiceDWU(p, irrigDWU);
                    GainDWUTraceIf([&] { return "CopyDWU=" + N(pdwu); });
                } else {
                    pdwu = 0;
                }
                GainDWUTraceIf([&] { return "Final PDWU=" + N(pdwu); });
            }
            // The period's two RZ1s and its start date as read above: nothing
            // since wrote them.
            const bool searchRead = gainsRead || (unstored && !maybeLeftOut) || readAgain;
            const PeriodEnds ends{amount2, amount1, date2, startRead, endRead, searchRead, look ? &*look : nullptr};
            InsertRZ1andPDWU(p, pdwu, 0, &ends);
        }
    } catch (...) {
        UpdateErrorReport("CalculateDWU()");
    }
    UpdateProcedureTraceIf(TraceExit, [&] { return "/CalculateDWU():ld_pdwu=" + N(pdwu); });
}

void CUpdateEngine::CalculateDWUUntilSettled() {
    if (!gainsInKeyRow_ || !fullOK_ || Settings().ChopToFull() == 0 || (erRow_ <= 0 && eiRow_ <= 0)) {
        CalculateDWU();
        return;
    }
    // The period's water use is worked out from its keydata gains before the
    // cuts at Full: filled once, its RZ1 and water use would still hold the
    // rain that ran off, and the next pass, starting from the cut amounts,
    // would move them (and cut again). Filled again from the cut amounts
    // until a fill changes none of the period's gains, a pass run again
    // changes nothing. Each cut leaves Full at most the part of the cut the
    // lower water use gives back, and a cut needs more than 1 over Full: the
    // rounds end.
    constexpr int kRounds = 8;
    // The period's first column comes from CalculateDWU's own search for
    // the reading before; nothing is cut before it.
    fillCuts_.from = col_ + 1;
    fillCuts_.to = col_;
    int round = 0;
    do {
        fillCuts_.count = 0;
        CalculateDWU();
    } while (fillCuts_.count > 0 && ++round < kRounds);
    fillCuts_ = GainCuts{};
}

void CUpdateEngine::CalculateCurrentProfilePDWU(int method) {
    UpdateProcedureTraceIf(TraceStart,
                           [&] { return "CalculateCurrentProfilePDWU():ai_PDWUMethod=" + std::to_string(method); });
    try {
        if (!InitialiseUpdate()) {
            UpdateProcedureTrace("InitialiseUpdate():fail", TraceDetail1);
        } else {
            CUpdateSettings& settings = Settings();
            const std::int16_t saved = settings.PDWUMethod();
            settings.SetPDWUMethod(static_cast<std::int16_t>(method));
            col_ = readings_->UserCurrentColumn();
            if (OKCol(col_)) {
                CalculateDWU();
            } else {
                UpdateProcedureTrace("OKCol():fail", TraceDetail1);
            }
            settings.SetPDWUMethod(saved);
        }
    } catch (...) {
        UpdateErrorReport("CalculatePDWUBetweenProbes");
    }
    UpdateProcedureTrace("/CalculateCurrentProfilePDWU()", TraceExit);
}

double WaterUseRate(double amount1, double amount2, double date1, double date2, double gains) {
    if (date2 - date1 < 0.01) return 0;
    return (amount1 - amount2 + gains) / (date2 - date1);
}

double AmountBalance(double amount1, double amount2, double date1, double date2, double rate, double other) {
    return (amount2 - amount1) + other + (date2 - date1) * rate;
}

double DateReachingLevel(double amount, double date, double level, double endDate, double rate,
                         double& amountAtResult) {
    if (std::fabs(rate) < 0.1) return date;
    const double x = (amount - level) / rate + date;
    if (x < date) return date;
    if (x > endDate && endDate > date) {
        amountAtResult = amount - (endDate - date) * rate;
        return endDate;
    }
    amountAtResult = level;
    return x;
}

// --------------------------------------------------------------- estimates

void CUpdateEngine::DoEstimate() {
    UpdateProcedureTraceIf(TraceStart, [&] { return "DoEstimate():fl_Col=" + L(col_); });
    CVCRData& store = *readings_;
    const long c = col_;
    for (int r = store.FirstProbeRow(); r > 0 && r <= store.LastProbeRow(); ++r) store.SetNull(r, c);
    store.SetNull(store.RZ1Row() + 1, c);
    store.SetNull(store.RZ1Row() + 2, c);
    if (c >= 3 && IsProbeLike(store.ColType(c - 1)) && IsProbeLike(store.ColType(c - 2))) {
        for (int r = store.FirstProbeRow(); r > 0 && r <= store.LastProbeRow(); ++r) EstimateCell(r, c - 2, c - 1);
        EstimateCell(store.RZ1Row() + 1, c - 2, c - 1);
        EstimateCell(store.RZ1Row() + 2, c - 2, c - 1);
    }
    UpdateProcedureTrace("/DoEstimate()", TraceExit);
}

void CUpdateEngine::EstimateCell(int row, long olderColumn, long newerColumn) {
    CVCRData& store = *readings_;
    UpdateProcedureTraceIf(TraceDetail1, [&] {
        return "EstimateCell():ai_Row=" + std::to_string(row) + " :al_Col2=" + L(olderColumn) +
               " :al_Col1=" + L(newerColumn);
    });
    const double d = store.ColumnDate(col_);
    const double d1 = store.ColumnDate(newerColumn);
    const double d2 = store.ColumnDate(olderColumn);
    const double deltaTime = d1 - d2;
    if (deltaTime <= 0) {
        UpdateProcedureTraceIf(TraceDetail1, [&] { return "ld_DeltaTime=" + N(deltaTime); });
        return;
    }
    double amount1 = 0, amount2 = 0;
    if (!store.GetValueRC(row, newerColumn, amount1)) {
        UpdateProcedureTraceIf(TraceDetail1, [&] { return "GetValueRC():fail: al_Col1=" + L(newerColumn); });
        return;
    }
    if (!store.GetValueRC(row, olderColumn, amount2)) {
        UpdateProcedureTraceIf(TraceDetail1, [&] { return "GetValueRC():fail: al_Col2=" + L(olderColumn); });
        return;
    }
    const double difference = amount2 - amount1;
    // A small rise between the two readings is noise, not a trend.
    const double rate = difference == 0 || (difference > -0.5 && difference < 0) ? 0 : difference / deltaTime;
    store.SetNumber(row, col_, amount1 - (d - d1) * rate);
    UpdateProcedureTraceIf(TraceDetail1, [&] {
        return "ld_Amount1=" + N(amount1) + " :ld_Amount2=" + N(amount2) + " :ld_WaterUseRate=" + N(rate);
    });
}

void CUpdateEngine::CopyEstimatedDWU() {
    // Outside the pass's walk nothing of the column before is known.
    EstimateRead before;
    CopyEstimatedDWUFrom<true>(readings_->Numbers(readings_->EDwuRow()), before, false);
}

// ------------------------------------------------ water, flood and gain columns

inline bool CUpdateEngine::DoWaterType(const WalkColumn& at, double& dwu, double& rz1, bool floodSeen) {
    const long column = at.place.column;
    try {
        if (UpdateTraceWanted() || Tracing(TraceDetail1)) {
            const std::string line =
                "DoWaterType():column= " + L(column) + " save RZ1= " + N(rz1) + " and DWU=" + N(dwu);
            UpdateTrace(line);
            UpdateProcedureTrace(line, TraceDetail1);
        }
        CVCRData& store = *readings_;
        // The stored RZ1 is only compared in the detail trace's lines: a
        // stored row's is not read without them.
        if (!(passRZ1Stored_ && !Tracing(TraceDetail1))) {
            const double measured = store.ValueD(store.RZ1Row(), static_cast<int>(column));
            const double difference = rz1 - measured;
            if (!floodSeen) {
                UpdateProcedureTraceIf(TraceDetail1, [&] {
                    return "check RZ1:flood=False :ld_RZ1=" + N(measured) + " :ad_RZ1 = " + N(rz1) +
                           " :difference = " + N(difference, 4);
                });
                if (std::fabs(difference) > 0.1) {
                    UpdateProcedureTraceIf(TraceDetail1, [&] {
                        return "DoWaterType():PeriodEnd:al_column=" + L(column) +
                               " :date=" + N(store.ColumnDate(column)) + " :RZ1=" + N(measured) + " :a_RZ1=" + N(rz1) +
                               " :difference=" + N(difference) + "!";
                    });
                }
            }
        }
        CVCRData::ColumnWrites writes(store, at.place, *at.writes);
        writes.Number(store.PDwuRow(), dwu);
        writes.Finish();
        return true;
    } catch (...) {
        UpdateErrorReport("DoWaterType()");
        return false;
    }
}

bool CUpdateEngine::DoFloodType(long column, double dwu, double& rz1) {
    try {
        UpdateTraceIf([&] {
            return "DoFloodType():column= " + L(column) + " :currentRZ1= " + N(rz1) +
                   ": bring 3 RZ's to full, RZ1 to FULL";
        });
        if (!fullOK_) return false;
        CVCRData& store = *readings_;
        for (int k = 0; k < 3; ++k) {
            double full = 0;
            if (store.GetValueRC(store.RZ1Row() + k, -2, full)) store.SetNumber(store.RZ1Row() + k, column, full);
        }
        const double amount = fullRZ1_ - rz1;
        UpdateTraceIf([&] { return "--Full=" + N(fullRZ1_) + " :ld_Effective = Full-Current=" + N(amount); });
        SaveGain(0, 1, column, amount);
        if (!gainsInKeyRow_) store.SetNumber(store.EffectiveRow() + 1, column, 0.0);
        store.SetNumber(store.PDwuRow(), column, dwu);
        store.SetNumber(store.RZ1Row(), column, rz1);
        rz1 += amount;
        return true;
    } catch (...) {
        UpdateErrorReport("DoGainType():column=" + L(column));
        return false;
    }
}

inline bool CUpdateEngine::HandleOverFullPoint(const WalkColumn& at, double& rz1, double gain, int irrigation) {
    const long column = at.place.column;
    try {
        double newRZ1 = rz1 + gain;
        bool result = false;
        // A gain of 0 or less brings no water that could take the soil over
        // Full.
        if (ChopToFull() && fullOK_ && gain > 0 && IsOverFull(newRZ1)) {
            newRZ1 = fullRZ1_;
            // A keydata cell the cut changed has the period filled again.
            const int row = GainRow(1, irrigation);
            const bool counted = gainsInKeyRow_ && fillCuts_.Covers(column);
            const Variant was = counted ? readings_->Cell(row, column) : Variant();
            // Through the store: the walk's marks held go first.
            at.writes->Flush();
            result = SaveGain(1, irrigation, column, fullRZ1_ - rz1);
            if (counted && !(readings_->Cell(row, column) == was)) fillCuts_.Cut(column);
        }
        rz1 = newRZ1;
        return result;
    } catch (...) {
        UpdateErrorReport("HandleOverFullPoint():al_Column=" + L(column) + " :ad_RZ1=" + N(rz1) +
                          " :ad_Effective=" + N(gain));
        return false;
    }
}

bool CUpdateEngine::ChopToFull() const { return chopToFull_ >= 0 ? chopToFull_ != 0 : Settings().ChopToFull() != 0; }

void GetGainPositions(bool drip, int type, double& rainFactor, double& irrigationFactor) {
    rainFactor = irrigationFactor = 1;
    if (IsProbeColumnType(static_cast<std::int16_t>(type))) {
        if (drip) {
            rainFactor = irrigationFactor = 0.5;
        } else {
            rainFactor = 3.0 / 7.0;
            irrigationFactor = 4.0 / 7.0;
        }
    }
}

int CUpdateEngine::GainRow(int effective, int irrigation) const {
    if (gainsInKeyRow_) {
        if (effective == 0) return irrigation == 0 ? drRow_ : diRow_;
        return irrigation == 0 ? erRow_ : eiRow_;
    }
    return effective == 0 ? readings_->DeliveredRow() : readings_->EffectiveRow();
}

bool CUpdateEngine::SaveGain(int effective, int irrigation, long column, double gain) {
    try {
        const int row = GainRow(effective, irrigation);
        if (effective == 0) {
            // The pass's own delivered amounts must not start the edit's
            // gain handling again.
            readings_->SaveDeliveredGain(row, column, gain);
        } else {
            readings_->SetNumber(row, column, gain);
        }
        return true;
    } catch (...) {
        UpdateErrorReport("SaveGain():Del/Eff=" + std::to_string(effective) +
                          ":Rain/Irrri=" + std::to_string(irrigation) + ":Column=" + L(column) + ":Gain=" + N(gain));
        return false;
    }
}

double CUpdateEngine::GetGain(int effective, int irrigation, long column) {
    // Read as a number: the cell's format, which ValueD also works out, is
    // only for showing it.
    double value = 0;
    return readings_->GetValueRC(GainRow(effective, irrigation), column, value) ? value : 0.0;
}

inline bool CUpdateEngine::DoGainType(int type, const WalkColumn& at, double& dwu, double& rz1) {
    const long column = at.place.column;
    try {
        const int irrigation = type == 3 ? 0 : 1;
        // Cut from what was recorded, never from an earlier pass's cut, so
        // that a pass run again leaves every gain as the first left it.
        double effective = 0, recorded = 0;
        if (gainsInKeyRow_) {
            double amount = 0;
            KeyGain(keyGainsKept_ ? at.read : nullptr, irrigation, column, amount);
            recorded = effective = amount;
        } else {
            bool ok = false;
            ReadGainAt(at.read, column, ok, effective, recorded);
        }
        const bool cut = HandleOverFullPoint(at, rz1, recorded, irrigation);
        CVCRData& store = *readings_;
        const int recordedRow = store.RecordedGainRow();
        const bool keepsRecorded = !gainsInKeyRow_ && recordedRow > 0;
        // No cut this time (chop turned off, an earlier reading changed):
        // the effective amount is the recorded one again.
        if (keepsRecorded && !cut && effective != recorded) {
            at.writes->Flush();
            SaveGain(1, irrigation, column, recorded);
        }
        // Placed again after a write through SetCell, as any column's writes.
        CVCRData::ColumnWrites writes(store, at.place, *at.writes);
        if (keepsRecorded) writes.Number(recordedRow, cut ? recorded : rz1 > fullRZ1_ ? fullRZ1_ - rz1 : 0.0);
        writes.Number(store.PDwuRow(), dwu);
        writes.Number(store.RZ1Row(), rz1);
        writes.Finish();
        return true;
    } catch (...) {
        UpdateErrorReport("DoGainType()");
        return false;
    }
}

inline void CUpdateEngine::DoKeydataType(const WalkColumn& at, double dwu, double& rz1) {
    const long column = at.place.column;
    try {
        CVCRData& store = *readings_;
        CVCRData::ColumnWrites writes(store, at.place, *at.writes);
        if (gainsInKeyRow_) {
            double rain = 0, irrigation = 0;
            PeriodRead* kept = keyGainsKept_ ? at.read : nullptr;
            if (erRow_ > 0) KeyGain(kept, 0, column, rain);
            if (eiRow_ > 0) KeyGain(kept, 1, column, irrigation);
            const double before = rz1;
            rz1 = rz1 + rain + irrigation;
            if (ChopToFull() && IsOverFull(before + irrigation + rain)) {
                // The cells as they were, to tell whether the cut changed
                // them: read at a cut alone, as there are few.
                const bool counted = fillCuts_.Covers(column);
                const Variant rainWas = counted ? store.Cell(erRow_, column) : Variant();
                const Variant irrigationWas = counted ? store.Cell(eiRow_, column) : Variant();
                // Rain goes first: irrigation is what the grower controls.
                double excess = before + irrigation + rain - fullRZ1_;
                const double choppedRain = std::max(0.0, rain - excess);
                writes.Number(erRow_, choppedRain);
                double choppedIrrigation = irrigation;
                if (IsOverFull(before + irrigation + choppedRain)) {
                    excess = before + irrigation + choppedRain - fullRZ1_;
                    choppedIrrigation = std::max(0.0, irrigation - excess);
                    writes.Number(eiRow_, choppedIrrigation);
                }
                rz1 = before + choppedRain + choppedIrrigation;
                writes.Number(store.PDwuRow(), dwu);
                writes.Number(store.RZ1Row(), rz1);
                writes.Finish();
                if (counted && !(store.Cell(erRow_, column) == rainWas && store.Cell(eiRow_, column) == irrigationWas))
                    fillCuts_.Cut(column);
                return;
            }
        }
        writes.Number(store.PDwuRow(), dwu);
        writes.Number(store.RZ1Row(), rz1);
        writes.Finish();
    } catch (...) {
        UpdateErrorReport("DoKeydataType()");
    }
}

inline void CUpdateEngine::SaveDWUAndRZ1(const WalkColumn& at, double dwu, double rz1) {
    try {
        CVCRData::ColumnWrites writes(*readings_, at.place, *at.writes);
        writes.Number(readings_->PDwuRow(), dwu);
        writes.Number(readings_->RZ1Row(), rz1);
        writes.Finish();
    } catch (...) {
        UpdateErrorReport("SaveDWUAndRZ1()");
    }
}

struct CUpdateEngine::WalkStart {
    bool keep = false;
    PeriodWalk walk;
    WalkSettings settings;
    std::uint64_t stamp = 0, cellWrites = 0;
};

namespace {

bool NoColumnChangedSince(const CVCRData& store, long from, long to, std::uint64_t stamp) {
    // No column at all: the settled pass's case, told at once.
    if (store.ColumnStampBound() <= stamp) return true;
    for (long c = from; c <= to; ++c)
        if (store.StampAt(store.PlaceOf(c)) > stamp) return false;
    return true;
}

// The columns the walk writes at (DoWaterType, SaveDWUAndRZ1, DoKeydataType
// and DoGainType); a walk over a flood is not kept.
bool WrittenType(int type) {
    return type == 1 || type == 17 || type == 18 || type == 14 || type == 12 || type == 2 || type == 3;
}

}  // namespace

void CUpdateEngine::OpenPassWalks(CVCRData& store) {
    passWalksOf_ = &store;
    // A store's first pass under its arrangement keeps no walks, as it
    // keeps no root zones: nothing is looked up or recorded for it.
    if (!store.PassedUnderArrangement()) {
        passWalks_ = nullptr;
        return;
    }
    if (!periodWalks_) periodWalks_ = std::make_unique<PeriodWalks>();
    passWalks_ = &periodWalks_->stores.At(store);
    passWalks_->hint = 0;
    passWalks_->Prefetch();
}

bool CUpdateEngine::WalksMayBeLeftOut(int givenDWU, bool known) const {
    // A walk from the period's own reads, its rows read as stored, with
    // nothing traced: what it writes follows from the period's cells and
    // these settings alone.
    return passWalks_ && passWalksOf_ == readings_ && known && givenDWU == 0 && !(gainsInKeyRow_ && !keyGainsKept_) &&
           passRZ1Stored_ && !Tracing(TraceStart) && !Tracing(TraceExit) && !Tracing(TraceDetail1) &&
           !UpdateTraceWanted();
}

void CUpdateEngine::ReadWalkSettings(WalkSettings& settings) const {
    const CVCRData& store = *readings_;
    settings.full = fullRZ1_;
    settings.chop = ChopToFull();
    settings.drip = drip_;
    settings.keyRows = gainsInKeyRow_;
    settings.erRow = erRow_;
    settings.eiRow = eiRow_;
    settings.rz1Row = store.RZ1Row();
    settings.pdwuRow = store.PDwuRow();
    settings.effectiveRow = store.EffectiveRow();
    settings.recordedRow = store.RecordedGainRow();
}

const PeriodWalk* CUpdateEngine::RepeatedWalk(long startColumn, const WalkSettings& settings) {
    const StoreWalks& walks = *passWalks_;
    if (walks.arrangement != readings_->ArrangementStamp() || !(walks.settings == settings)) return nullptr;
    return KeptRepeat(startColumn);
}

const PeriodWalk* CUpdateEngine::KeptRepeat(long startColumn) {
    const PeriodWalk* last = passWalks_->Find(col_);
    return last && last->start == startColumn && NoColumnChangedSince(*readings_, startColumn, col_, last->seen)
               ? last
               : nullptr;
}

bool CUpdateEngine::WalkKeptHere(std::optional<WalkLook>& look) {
    if (!WalksMayBeLeftOut(0, true)) return false;
    const CVCRData& store = *readings_;
    WalkLook& now = look.emplace();
    now.store = &store;
    now.end = col_;
    now.stamp = store.LatestStamp();
    now.cellWrites = store.CellWrites();
    ReadWalkSettings(now.settings);
    const StoreWalks& walks = *passWalks_;
    now.matched = walks.arrangement == store.ArrangementStamp() && walks.settings == now.settings;
    now.found = now.matched ? passWalks_->Find(col_) : nullptr;
    return now.found != nullptr;
}

bool CUpdateEngine::WalkWouldBeLeftOut(long startColumn, std::optional<WalkLook>& look) {
    if (!(look && look->Holds(*readings_, col_))) {
        look.reset();
        WalkKeptHere(look);
    }
    if (!look) return false;
    const PeriodWalk* last = look->found;
    look->start = startColumn;
    look->repeated =
        last && last->start == startColumn && NoColumnChangedSince(*readings_, startColumn, col_, last->seen) ? last
                                                                                                              : nullptr;
    return look->repeated != nullptr;
}

bool CUpdateEngine::WalkLeftOut(long startColumn, int givenDWU, const PeriodEnds* known, WalkStart& start) {
    start.keep = false;
    CVCRData& store = *readings_;
    const WalkLook* look = known ? known->look : nullptr;
    const bool looked = look && givenDWU == 0 && look->Holds(store, col_);
    if (!looked && !WalksMayBeLeftOut(givenDWU, known != nullptr)) return false;
    StoreWalks& walks = *passWalks_;
    if (looked)
        start.settings = look->settings;
    else
        ReadWalkSettings(start.settings);
    if (looked ? !look->matched
               : walks.arrangement != store.ArrangementStamp() || !(walks.settings == start.settings)) {
        walks.walks.clear();
        walks.arrangement = store.ArrangementStamp();
        walks.settings = start.settings;
    }
    start.walk.start = startColumn;
    start.walk.end = col_;
    const PeriodWalk* last = looked && look->start == startColumn ? look->repeated : KeptRepeat(startColumn);
    if (last) {
        for (std::uint64_t bits = last->written; bits != 0; bits &= bits - 1)
            store.MarkWritesLeftOut(store.PlaceOf(startColumn + 1 + std::countr_zero(bits)));
        store.AddStamps(last->writes);
        return true;
    }
    start.keep = true;
    start.stamp = store.LatestStamp();
    start.cellWrites = store.CellWrites();
    return false;
}

void CUpdateEngine::KeepWalk(const WalkStart& start) {
    if (!start.keep || !passWalks_ || passWalksOf_ != readings_) return;
    CVCRData& store = *readings_;
    StoreWalks& walks = *passWalks_;
    bool kept = store.CellWrites() == start.cellWrites && walks.arrangement == store.ArrangementStamp() &&
                walks.settings == start.settings &&
                NoColumnChangedSince(store, start.walk.start, start.walk.end, start.stamp);
    // A gain column's amounts read from plain cells (as the read keeps
    // them), not through a conversion; a walk over a flood is not kept.
    std::uint64_t written = 0;
    kept = kept && start.walk.end - start.walk.start <= 64;
    for (long c = start.walk.start + 1; kept && c <= start.walk.end; ++c) {
        const int type = store.ColType(c);
        if (type == 26) {
            kept = false;
        } else if (!gainsInKeyRow_ && (type == 2 || type == 3)) {
            const PeriodRead* at = PeriodAt(c);
            kept = at && (at->held & PeriodRead::kFirst) != 0;
        }
        if (WrittenType(type)) written |= std::uint64_t{1} << (c - start.walk.start - 1);
    }
    if (!kept) return walks.Forget(start.walk.end);
    PeriodWalk walk = start.walk;
    walk.written = written;
    walk.seen = store.LatestStamp();
    walk.writes = walk.seen - start.stamp;
    walks.Keep(walk);
}

void CUpdateEngine::InsertRZ1andPDWU(long startColumn, double dwu, int givenDWU) {
    InsertRZ1andPDWU(startColumn, dwu, givenDWU, nullptr);
}

bool CUpdateEngine::StartsWithoutReading(long startColumn) const {
    return !IsProbeLike(readings_->ColType(startColumn));
}

bool CUpdateEngine::PeriodRZ1sFromCells(long startColumn, bool atEnd) {
    CVCRData& store = *readings_;
    const PassRows* held = PassRows::Current(passRows_, store);
    const auto has = [&](long column) {
        double amount = 0;
        return held ? held->rz1.Get(column, amount) : store.GetValueRC(store.RZ1Row(), column, amount);
    };
    // A period with no reading before it starts at column 1, as it always has.
    const bool startRead = !IsProbeLike(store.ColType(startColumn)) || has(startColumn);
    return startRead && (!atEnd || has(col_));
}

bool CUpdateEngine::IsReadingColumn(long column, int type) {
    if (!IsProbeLike(type)) return false;
    CVCRData& store = *readings_;
    const PassRows* held = PassRows::Current(passRows_, store);
    double amount = 0;
    return held ? held->rz1.Get(column, amount) : store.GetValueRC(store.RZ1Row(), column, amount);
}

void CUpdateEngine::WriteMissingPeriod(long startColumn) {
    // A balance run from a root zone taken as 0 would show figures no
    // reading supports: the period's columns show missing instead.
    CVCRData& store = *readings_;
    if (passWalks_ && passWalksOf_ == readings_) passWalks_->Forget(col_);
    const int recordedRow = store.RecordedGainRow();
    for (long c = startColumn + 1; c <= col_; ++c) {
        const int type = store.ColType(c);
        if (!WrittenType(type) && type != 26) continue;
        if (!gainsInKeyRow_ && recordedRow > 0 && (type == 2 || type == 3)) {
            // Nothing to cut at Full against: the gain counts as recorded.
            bool ok = false;
            double effective = 0, recorded = 0;
            ReadGainAt(nullptr, c, ok, effective, recorded);
            if (effective != recorded) SaveGain(1, type == 3 ? 0 : 1, c, recorded);
            store.SetNumber(recordedRow, c, 0.0);
        }
        CVCRData::ColumnWrites writes(store, store.PlaceOf(c));
        writes.Null(store.PDwuRow());
        // A water reading's own RZ1 comes from its counts.
        if (type != 1 && type != 17 && type != 18) writes.Null(store.RZ1Row());
        writes.Finish();
    }
}

void CUpdateEngine::SumPeriodGains(long startColumn, const PeriodReads& period, const PassRows* held, double& pointGain,
                                   double& evenGain, bool& flood) {
    CVCRData& store = *readings_;
    const CVCRData::RowNumbers types = held ? held->types : store.Types();
    const CVCRData::RowNumbers er = held ? held->er : store.Numbers(erRow_);
    const CVCRData::RowNumbers ei = held ? held->ei : store.Numbers(eiRow_);
    // Each sum in its own order, from what the search read: a sum in
    // another order can differ in its last bit.
    for (long c = startColumn + 1; c <= col_; ++c) {
        PeriodRead* at = period.At(c);
        // The column's place found once for its type and both gain rows.
        const CVCRData::Place place = store.PlaceOf(c);
        const struct {
            const CVCRData::RowNumbers& types;
            const CVCRData::Place& place;
            std::int16_t Type(long) const { return types.TypeAt(place); }
        } typeHere{types, place};
        const int type = PeriodType(at, typeHere, c);
        if (gainsInKeyRow_) {
            if (type == 1 || type == 17 || type == 18 || type == 12) {
                double& sum = type == 12 ? pointGain : evenGain;
                PeriodRead* gains = keyGainsKept_ ? at : nullptr;
                double gain = 0;
                if (KeyGainAt(gains, 0, gain, [&](double& a) { return er.GainAt(place, a); })) sum += gain;
                if (KeyGainAt(gains, 1, gain, [&](double& a) { return ei.GainAt(place, a); })) sum += gain;
            }
        } else if (type == 2 || type == 3) {
            // The recorded amounts, not what an earlier pass cut them
            // to: every pass then works out the same water use.
            bool ok = false;
            double effective = 0, recorded = 0;
            ReadGainAt(at, c, ok, effective, recorded);
            pointGain += recorded;
        } else if (type == 26) {
            flood = true;
        }
    }
}

// The longest period walked plainly: its columns' reads are held on the
// stack.
constexpr long kPlainColumns = 64;

struct CUpdateEngine::PlainWalk {
    CVCRData::PlainPeriod cells;
    long count = 0;
    double pointGain = 0, evenGain = 0;
    // By column: a keydata column's rain and irrigation, or a gain column's
    // effective and recorded amounts. Not cleared: a walk sets what it reads.
    struct Column {
        long physical;
        int type;
        bool firstOK, secondOK;
        double first, second;
    };
    std::array<Column, kPlainColumns> columns;
};

bool CUpdateEngine::ReadPlainPeriod(long startColumn, const PeriodEnds* known, const PeriodReads& period,
                                    PlainWalk& plain) {
    // The plain walk writes what the walk's steps write with nothing traced:
    // a keydata site's gains read once, by it, from rows read as stored; a
    // site's gain columns as the search read them from plain cells.
    const long count = col_ - startColumn;
    if (!known || !period.reads || !passRZ1Stored_ || count < 1 || count > kPlainColumns || Tracing(TraceDetail1) ||
        UpdateTraceWanted())
        return false;
    if (gainsInKeyRow_ && (known->gainsRead || !keyGainsKept_ || erRow_ <= 0 || eiRow_ <= 0)) return false;
    CVCRData& store = *readings_;
    const PassRows* held = PassRows::Current(passRows_, store);
    const int recordedRow = gainsInKeyRow_ ? 0 : store.RecordedGainRow();
    CVCRData::PlainPeriod& cells = plain.cells;
    if (!held || !cells.Open(store, gainsInKeyRow_ ? &held->er : nullptr, gainsInKeyRow_ ? &held->ei : nullptr,
                             {store.PDwuRow(), store.RZ1Row(), std::max(recordedRow, 0)}))
        return false;
    double pointGain = 0, evenGain = 0, lastRead = 0;
    bool read = false;
    for (long i = 0; i < count; ++i) {
        const long c = startColumn + 1 + i;
        PlainWalk::Column& at = plain.columns[static_cast<std::size_t>(i)];
        double date = 0;
        if (!cells.Column(c, at.physical, at.type) || !cells.Date(at.physical, date)) return false;
        const long p = at.physical;
        switch (at.type) {
            case 1:
            case 17:
            case 18:
                if (!cells.Writable(0, p)) return false;
                break;
            case 12:
            case 14:
                if (!cells.Writable(0, p) || !cells.Writable(1, p)) return false;
                break;
            case 2:
            case 3: {
                if (gainsInKeyRow_ || !cells.Writable(0, p) || !cells.Writable(1, p) ||
                    (recordedRow > 0 && !cells.Writable(2, p)))
                    return false;
                const PeriodRead* kept = period.At(c);
                if (!kept || !(kept->held & PeriodRead::kFirst)) return false;
                at.firstOK = kept->firstOK;
                at.first = kept->first;
                at.second = kept->second;
                pointGain += at.second;
                break;
            }
            // A flood's steps go through the store.
            case 26: return false;
            default: break;
        }
        if (!gainsInKeyRow_ || (at.type != 1 && at.type != 17 && at.type != 18 && at.type != 12)) continue;
        double& sum = at.type == 12 ? pointGain : evenGain;
        // As GetAt: a number is the last value read, and counts when it is
        // a reasonable one.
        double rain = 0, irrigation = 0;
        const int rainKind = cells.Read(0, p, rain);
        if (rainKind < 0) return false;
        at.firstOK = rainKind == 1 && IsReasonableValue(rain);
        at.first = at.firstOK ? rain : 0.0;
        if (rainKind == 1) lastRead = rain, read = true;
        if (at.firstOK) sum += rain;
        const int irrigationKind = cells.Read(1, p, irrigation);
        if (irrigationKind < 0) return false;
        at.secondOK = irrigationKind == 1 && IsReasonableValue(irrigation);
        at.second = at.secondOK ? irrigation : 0.0;
        if (irrigationKind == 1) lastRead = irrigation, read = true;
        if (at.secondOK) sum += irrigation;
    }
    if (read) cells.LastRead(lastRead);
    plain.count = count;
    plain.pointGain = pointGain;
    plain.evenGain = evenGain;
    return true;
}

void CUpdateEngine::WalkPlainPeriod(long startColumn, PlainWalk& plain, const PeriodReads& period, double previousDate,
                                    double rz1, double dwu, double soilRate) {
    CVCRData& store = *readings_;
    CVCRData::PeriodWrites writes(store);
    const CVCRData::PlainPeriod& cells = plain.cells;
    const bool chop = ChopToFull(), keepsRecorded = !gainsInKeyRow_ && store.RecordedGainRow() > 0;
    for (long i = 0; i < plain.count; ++i) {
        const PlainWalk::Column& at = plain.columns[static_cast<std::size_t>(i)];
        const long c = startColumn + 1 + i, p = at.physical;
        double date = 0;
        cells.Date(p, date);
        const double rz1Before = rz1, dateBefore = previousDate;
        rz1 -= soilRate * (date - previousDate);
        previousDate = date;
        bool steps = false;
        switch (at.type) {
            case 1:
            case 17:
            case 18: CVCRData::PlainPeriod::Hold(writes, p, c, 1, cells.Put(0, p, dwu) ? 1u : 0u); break;
            case 12:
                if (gainsInKeyRow_) {
                    // A cut takes the keydata step.
                    if (chop && IsOverFull(rz1 + at.second + at.first)) {
                        steps = true;
                        break;
                    }
                    rz1 = rz1 + at.first + at.second;
                }
                [[fallthrough]];
            case 14: {
                const std::uint32_t changed = (cells.Put(0, p, dwu) ? 1u : 0u) | (cells.Put(1, p, rz1) ? 2u : 0u);
                CVCRData::PlainPeriod::Hold(writes, p, c, 2, changed);
                break;
            }
            case 2:
            case 3: {
                // A cut at Full, or a cut to undo, takes the gain step.
                const double gain = at.second, newRZ1 = rz1 + gain;
                if ((chop && fullOK_ && gain > 0 && IsOverFull(newRZ1)) || (keepsRecorded && at.first != gain)) {
                    steps = true;
                    break;
                }
                rz1 = newRZ1;
                if (!keepsRecorded) {
                    const std::uint32_t changed = (cells.Put(0, p, dwu) ? 1u : 0u) | (cells.Put(1, p, rz1) ? 2u : 0u);
                    CVCRData::PlainPeriod::Hold(writes, p, c, 2, changed);
                    break;
                }
                const std::uint32_t changed = (cells.Put(2, p, rz1 > fullRZ1_ ? fullRZ1_ - rz1 : 0.0) ? 1u : 0u) |
                                              (cells.Put(0, p, dwu) ? 2u : 0u) | (cells.Put(1, p, rz1) ? 4u : 0u);
                CVCRData::PlainPeriod::Hold(writes, p, c, 3, changed);
                break;
            }
            default: break;
        }
        if (!steps) continue;
        // From here the walk's own steps take the period, with the reads
        // held where they look for them.
        for (long j = i; j < plain.count; ++j) {
            const PlainWalk::Column& next = plain.columns[static_cast<std::size_t>(j)];
            PeriodRead* kept = period.At(startColumn + 1 + j);
            kept->type = static_cast<std::int16_t>(next.type);
            kept->held |= PeriodRead::kType;
            if (!gainsInKeyRow_ || (next.type != 1 && next.type != 17 && next.type != 18 && next.type != 12)) continue;
            kept->first = next.first;
            kept->firstOK = next.firstOK;
            kept->second = next.second;
            kept->secondOK = next.secondOK;
            kept->held |= PeriodRead::kFirst | PeriodRead::kSecond;
        }
        writes.Flush();
        return WalkPeriod(c, period, PassRows::Current(passRows_, store), dateBefore, rz1Before, dwu, soilRate);
    }
    writes.Flush();
}

void CUpdateEngine::WalkPeriod(long from, const PeriodReads& period, const PassRows* held, double previousDate,
                               double rz1, double dwu, double soilRate) {
    CVCRData& store = *readings_;
    const CVCRData::RowNumbers types = held ? held->types : store.Types();
    bool flood = false;
    // The pass's trace answers hold for the walk.
    const bool detail = Tracing(TraceDetail1);
    CVCRData::PeriodWrites writes(store);
    for (long c = from; c <= col_; ++c) {
        const WalkColumn at{store.PlaceOf(c), period.At(c), &writes};
        const int type = PeriodType(at.read, types, c);
        const double date = store.DateAt(at.place);
        const double deltaDate = date - previousDate;
        if (c == col_ && flood && deltaDate > 0) {
            dwu = (fullRZ1_ - store.ValueD(store.RZ1Row(), static_cast<int>(c))) / deltaDate;
            soilRate = dwu;
        }
        rz1 -= soilRate * deltaDate;
        if (detail) {
            UpdateProcedureTrace("  column=" + L(c) + " :type=" + std::to_string(type) + " :DeltaDate=" + N(deltaDate) +
                                     " :ld_SoilRate=" + N(soilRate) + ", so RZ1=" + N(rz1),
                                 TraceDetail1);
        }
        switch (type) {
            case 1:
            case 17:
            case 18: DoWaterType(at, dwu, rz1, flood); break;
            case 14: SaveDWUAndRZ1(at, dwu, rz1); break;
            case 12: DoKeydataType(at, dwu, rz1); break;
            case 26:
                // Its writes go through the store.
                writes.Flush();
                DoFloodType(c, dwu, rz1);
                flood = true;
                break;
            case 2:
            case 3: DoGainType(type, at, dwu, rz1); break;
            default: break;
        }
        previousDate = date;
    }
    writes.Flush();
}

void CUpdateEngine::InsertRZ1andPDWU(long startColumn, double dwu, int givenDWU, const PeriodEnds* known) {
    UpdateProcedureTraceIf(TraceStart, [&] {
        return "InsertRZ1andPDWU():StartCol=" + L(startColumn) + " :ad_DWU=" + N(dwu) +
               " :GainsSavedInKeyRow=" + TrueFalse(gainsInKeyRow_);
    });
    try {
        CVCRData& store = *readings_;
        double startRZ1 = 0, endRZ1 = 0;
        if (known) {
            startRZ1 = known->startRZ1;
            endRZ1 = known->endRZ1;
        } else {
            store.GetRZ1(startColumn, startRZ1);
            store.GetRZ1(col_, endRZ1);
        }
        const double startDate = known ? known->startDate : store.ColumnDate(startColumn);
        const double endDate = store.DateAt(store.PlaceOf(col_));
        double deltaDate = endDate - startDate;
        UpdateProcedureTraceIf(TraceDetail1, [&] {
            return "PeriodStart=" + N(startDate) + " :RZ1=" + N(startRZ1) + " :PeriodEnd=" + N(endDate) +
                   " :RZ1=" + N(endRZ1) + ":DeltaDate=" + N(deltaDate);
        });
        UpdateTraceIf([&] {
            return "Insert PDWU and RZ1 in all columns from column=" + L(startColumn + 1) + " to column=" + L(col_);
        });
        if (deltaDate > 0 && !PeriodHasRZ1(startColumn, givenDWU == 0, known)) {
            WriteMissingPeriod(startColumn);
        } else if (deltaDate > 0) {
            // Nothing the walk below calls changes the setting: read once.
            const ChopRead chop(chopToFull_, Settings().ChopToFull() != 0);
            WalkStart walkStart;
            // A store's first pass keeps no walks: none to look up.
            if (!(passWalks_ && WalkLeftOut(startColumn, givenDWU, known, walkStart))) {
                double pointGain = 0, evenGain = 0;
                bool flood = false;
                const PassRows* held = PassRows::Current(passRows_, store);
                const PeriodReads period = PeriodFrom(startColumn + 1);
                PlainWalk plain;
                const bool plainWalk = ReadPlainPeriod(startColumn, known, period, plain);
                if (plainWalk) {
                    pointGain = plain.pointGain;
                    evenGain = plain.evenGain;
                } else {
                    SumPeriodGains(startColumn, period, held, pointGain, evenGain, flood);
                }
                UpdateProcedureTraceIf(TraceDetail1, [&] {
                    return "/Calculated PeriodEffectiveGain=" + N(pointGain) +
                           " :PeriodEffectiveGainEven=" + N(evenGain);
                });
                double soilRate = 0;
                if (flood || givenDWU == 1) {
                    soilRate = dwu;
                } else if (drip_) {
                    dwu = WaterUseRate(startRZ1, endRZ1, startDate, endDate, pointGain + evenGain);
                    // Gains spread evenly over the period slow the soil's own
                    // depletion instead of arriving at a column.
                    soilRate = WaterUseRate(startRZ1, endRZ1, startDate, endDate, pointGain);
                } else {
                    dwu = WaterUseRate(startRZ1, endRZ1, startDate, endDate, pointGain + evenGain);
                    soilRate = dwu;
                }
                UpdateProcedureTraceIf(TraceDetail1,
                                       [&] { return "  so DWU=" + N(dwu) + " :SoilRate=" + N(soilRate); });

                if (plainWalk)
                    WalkPlainPeriod(startColumn, plain, period, startDate, startRZ1, dwu, soilRate);
                else
                    WalkPeriod(startColumn + 1, period, held, startDate, startRZ1, dwu, soilRate);
                if (walkStart.keep) KeepWalk(walkStart);
            }
        }
        if (gainsInKeyRow_ && Settings().ChopToFull() != 0 && fullOK_) UpdateStepHooks().ChopKeydataGainsToFull(*this);
    } catch (...) {
        UpdateErrorReport("InsertRZ1AndPDWU()");
    }
    UpdateProcedureTrace("/InsertRZ1andPDWU()", TraceExit);
}

}  // namespace terva

// The update pass and the module services every step shares: the column
// check, deficits, the last columns after the last probe reading, the marking
// of gains for recalculation, the update trace file and the water-use choice.
#include <bit>
#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "readings/readings_services.h"
#include "readings/update/pass_cells.h"
#include "readings/update/pass_rows.h"
#include "readings/update/period_walks.h"
#include "readings/update/probe_zones.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_lists.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

std::string N(double value, int places = 2) { return MyFormat(Variant(value), static_cast<std::int16_t>(places)); }

// The trace's answers read once for the pass, and read live again after it
// (also when a step throws).
class PassTracing {
public:
    explicit PassTracing(int& bits) : bits_(bits), saved_(bits) {
        int read = 0;
        for (int type = 0; type < 16; ++type)
            if (UpdateTracing(type)) read |= 1 << type;
        bits_ = read;
    }
    ~PassTracing() { bits_ = saved_; }
    PassTracing(const PassTracing&) = delete;
    PassTracing& operator=(const PassTracing&) = delete;

private:
    int& bits_;
    int saved_;
};

// The settings object read directly during the pass, looked up again after
// it (also when a step throws): the walks ask for settings at every period.
class PassSettings {
public:
    explicit PassSettings(CUpdateSettings*& held) : held_(held), saved_(held) { held_ = &UpdateSettings(); }
    ~PassSettings() { held_ = saved_; }
    PassSettings(const PassSettings&) = delete;
    PassSettings& operator=(const PassSettings&) = delete;

private:
    CUpdateSettings*& held_;
    CUpdateSettings* saved_;
};

// The store's column table for the pass, given back also when a step throws.
class PassColumns {
public:
    explicit PassColumns(CVCRData& store) : store_(store) { store_.BeginPassColumns(); }
    ~PassColumns() { store_.EndPassColumns(); }
    PassColumns(const PassColumns&) = delete;
    PassColumns& operator=(const PassColumns&) = delete;

private:
    CVCRData& store_;
};

// Marks the store clean-of-update state even when a step throws midway: the
// display mode always goes back to what the user chose.
class DisplayModeGuard {
public:
    DisplayModeGuard() : mode_(UpdateSettings().DisplayMode()) { UpdateSettings().SetDisplayMode(0); }
    ~DisplayModeGuard() { UpdateSettings().SetDisplayMode(mode_); }
    DisplayModeGuard(const DisplayModeGuard&) = delete;
    DisplayModeGuard& operator=(const DisplayModeGuard&) = delete;

private:
    std::int16_t mode_;
};

}  // namespace

CUpdateEngine::~CUpdateEngine() { CloseTraceFile(); }

CUpdateEngine& UpdateEngine() { return Program().Object<CUpdateEngine>(); }

void RegisterUpdateEngine() {
    ReadingsHooks().updateReadings = [](CVCRData& store, bool wholeSeason) {
        CUpdateEngine& engine = UpdateEngine();
        engine.SetReadings(store);
        return engine.UpdateReadingsPrivate(wholeSeason);
    };
}

// Here, beside the walk that calls it at every column, so that its quiet
// form is inlined there.
template <bool traced, class Row>
void CUpdateEngine::CopyEstimatedDWUFrom(const Row& estimates, EstimateRead& estimateBefore, bool carry) {
    CVCRData& store = *readings_;
    if constexpr (traced)
        UpdateProcedureTraceIf(TraceStart, [&] { return "CopyEstimatedDWU():fl_Col=" + std::to_string(col_); });
    // In the pass's walk over the columns the one before was read or
    // written here just now, and nothing else there writes this row.
    const bool carried = carry && estimateBefore.column == col_ - 1;
    double value = 0;
    if (estimates.Get(col_, value)) {
        if constexpr (traced) {
            UpdateProcedureTraceIf(TraceDetail1, [&] {
                return "GetValueRC(EDWUrow):ok:value=" + N(value) + " - no need to copy from previous";
            });
        }
        estimateBefore = {col_, true, value};
    } else if (col_ >= 2) {
        if constexpr (traced) {
            UpdateProcedureTraceIf(TraceDetail1, [&] {
                return "GetValueRC(EDWUrow)fail: so copy from previous col=" + std::to_string(col_ - 1);
            });
        }
        bool before = false;
        if (carried) {
            before = estimateBefore.ok;
            if (before) value = estimateBefore.value;
        } else {
            before = estimates.Get(col_ - 1, value);
        }
        if (before) {
            store.SetNumber(store.EDwuRow(), col_, value);
        } else if constexpr (traced) {
            UpdateProcedureTraceIf(TraceDetail1,
                                   [&] { return "GetValueRC(EDWUrow," + std::to_string(col_ - 1) + ")fail"; });
        }
        estimateBefore = {col_, before, value};
    } else {
        estimateBefore = {col_, false, 0};
    }
    if constexpr (traced) UpdateProcedureTrace("/CopyEstimatedDWU()", TraceExit);
}

template void CUpdateEngine::CopyEstimatedDWUFrom<true>(const CVCRData::RowNumbers&, EstimateRead&, bool);

// ------------------------------------------------------------------ the pass

// The walks kept of the store, held for the pass; a pass on another store
// within it gives them back to it after (also when a step throws).
struct CUpdateEngine::PassWalksHeld {
    CUpdateEngine& engine;
    CVCRData* outer;
    explicit PassWalksHeld(CUpdateEngine& e) : engine(e), outer(e.passWalks_ ? e.passWalksOf_ : nullptr) {
        engine.OpenPassWalks(*engine.readings_);
    }
    ~PassWalksHeld() {
        if (outer)
            engine.OpenPassWalks(*outer);
        else
            engine.passWalks_ = nullptr;
    }
    PassWalksHeld(const PassWalksHeld&) = delete;
    PassWalksHeld& operator=(const PassWalksHeld&) = delete;
};

bool CUpdateEngine::UpdateReadingsPrivate(bool wholeSeason) {
    UpdateProcedureTraceIf(TraceStart,
                           [&] { return "UpdateReadingsPrivate():ai_WholeSeason=" + TrueFalse(wholeSeason); });
    bool result = false;
    // The site's figures saved at every repetition; one refused fails the pass.
    bool summarySaved = true;
    CMousePointer hourglass;
    hourglass.MousePointer(vbHourglass);
    try {
        DisplayModeGuard displayMode;
        PassTracing tracing(passTracing_);
        const PassSettings settings(settings_);
        wholeSeason_ = wholeSeason;
        if (!InitialiseUpdate()) {
            UpdateProcedureTrace("/UpdateReadingsPrivate():fv_Readings.FirstDirty=", TraceExit);
            return false;
        }
        CVCRData& store = *readings_;
        PassColumns columns(store);
        const PassWalksHeld walks(*this);
        // What the pass reads of its store once, for all its columns; read
        // live again after it (also when a step throws).
        struct PassFacts {
            CUpdateEngine& engine;
            explicit PassFacts(CUpdateEngine& e) : engine(e) { engine.LoadPassFacts(); }
            ~PassFacts() { engine.DropPassFacts(); }
            PassFacts(const PassFacts&) = delete;
            PassFacts& operator=(const PassFacts&) = delete;
        } const facts(*this);
        store.SortReadings("DATE");
        numCols_ = store.RecordCount();
        ReCalculateEffectiveGains();
        UpdateStepHooks().EffectiveGains(*this);
        const long firstDirty = store.FirstDirty();
        const int repetitions = UpdateSettings().MultipleUpdates();
        for (int i = 1; i <= repetitions; ++i) {
            ShowUpdateStatus("Updating " + (sites_ ? sites_->RName() : std::string()) + "(" + std::to_string(i) + "/" +
                             std::to_string(repetitions) + ")");
            if (wholeSeason_) {
                startCol_ = 1;
            } else {
                // A FirstDirty beyond the last column (nothing changed)
                // stays there: no reading column is recomputed.
                startCol_ = firstDirty;
                // From the probe reading with counts the changed period starts at.
                while (StepToProbeColumn(startCol_, -1) && !IsReadingColumn(startCol_, store.ColType(startCol_))) {
                }
            }
            if (wholeSeason_ || startCol_ < 1) {
                col_ = -2;
                DoProbe();
                SetFullFrom(store.Value(store.RZ1Row(), -2));
                col_ = -1;
                DoProbe();
                SetDeficit();
                col_ = 0;
                DoProbe();
                SetDeficit();
            }
            SetFullFrom(fullValue_);
            if (startCol_ < 1) startCol_ = 1;
            struct HeldRows {
                CUpdateEngine& engine;
                const PassRows rows;
                HeldRows(CUpdateEngine& e, CVCRData& s)
                    : engine(e), rows{s.Types(),
                                      s.Numbers(e.erRow_),
                                      s.Numbers(e.eiRow_),
                                      s.Numbers(s.RZ1Row()),
                                      CVCRData::GainCells(s),
                                      s.LayoutStamp()} {
                    engine.passRows_ = &rows;
                }
                ~HeldRows() { Drop(); }
                // The steps after the walks may change the layout.
                void Drop() const { engine.passRows_ = nullptr; }
                HeldRows(const HeldRows&) = delete;
                HeldRows& operator=(const HeldRows&) = delete;
            };
            const HeldRows held(*this, store);
            {
                EstimateRead estimateBefore;
                const bool carry = passEstimatesStored_;
                // Nothing in the walk changes the store's layout.
                const CVCRData::RowNumbers estimates = store.Numbers(store.EDwuRow());
                // The pass's trace answers hold for the walk.
                const bool estimatesTraced = Tracing(TraceStart) || Tracing(TraceDetail1) || Tracing(TraceExit);
                for (col_ = startCol_; col_ <= numCols_; ++col_) {
                    // OKCol, its table's answer read here: a call at every column.
                    if (!store.PassTypeAndDate(col_, colType_, colDate_) && !OKColFromCells(col_)) continue;
                    if (estimatesTraced)
                        CopyEstimatedDWUFrom<true>(estimates, estimateBefore, carry);
                    else
                        CopyEstimatedDWUFrom<false>(estimates, estimateBefore, carry);
                    if (IsProbeLikeColumnType(static_cast<std::int16_t>(colType_))) {
                        DoProbe();
                    } else if (colType_ == 14) {
                        DoEstimate();
                    }
                    if (colType_ == 1 && IsReadingColumn(col_, colType_)) CalculateDWUUntilSettled();
                }
            }
            SetDeficits(startCol_, numCols_, 0);
            FinalCleanup();
            held.Drop();

            NewSummary();
            UpdateStepHooks().TotalGains(*this);
            // The predictions read the site's summary: it must be this pass's,
            // not the last one's, or each run moves what the next one starts from.
            summarySaved = UpdateStepHooks().UpdateSiteData(*this) && summarySaved;
            UpdateStepHooks().DoPredictions(*this);
            store.SetCalculateEffectiveRequired(false);
            UpdateStepHooks().SpecialFunctions(*this);
            if (store.CalculateEffectiveRequired()) {
                UpdateProcedureTrace("CalculateEffectiveRequired, so call EffectiveGains_Calculate()", TraceDetail1);
                UpdateStepHooks().EffectiveGains(*this);
            } else {
                UpdateProcedureTrace("CalculateEffectiveRequired = false, so do not call EffectiveGains_Calculate()",
                                     TraceDetail1);
            }
            summarySaved = UpdateStepHooks().UpdateSiteData(*this) && summarySaved;
            NewSummary();
        }
        CloseTraceFile();
        // Without a repetition nothing was recomputed: the changed columns
        // stay marked for the next pass.
        if (repetitions > 0) store.SetFirstDirty(10000000);
        store.NotePassed();
        result = summarySaved;
    } catch (...) {
        UpdateErrorReport("UpdateReadings");
        result = false;
    }
    UpdateProcedureTraceIf(TraceExit, [&] {
        return "/UpdateReadingsPrivate():fv_Readings.FirstDirty=" +
               (readings_ ? std::to_string(readings_->FirstDirty()) : std::string());
    });
    return result;
}

void CUpdateEngine::LoadPassFacts() {
    LoadIncrements();
    passIncrements_ = true;
    OpenPassZones();
    // The probe columns read their depths unless the zones kept of them
    // stand.
    if (!passZones_ || passZones_->columns.empty()) readings_->AskForDepthRows();
    passEstimatesStored_ = readings_->ReadsStoredCells(readings_->EDwuRow());
    const int row = readings_->RZ1Row();
    if (row >= 1 && row <= readings_->FieldCount()) {
        const CGraphLine& line = readings_->GraphField(row);
        passRZ1Stored_ = line.DataType == 0 && line.CalType == 0;
    }
}

void CUpdateEngine::DropPassFacts() {
    passZones_ = nullptr;
    passIncrements_ = false;
    passRZ1Stored_ = false;
    passEstimatesStored_ = false;
}

void CUpdateEngine::SetReadings(CVCRData& store) {
    readings_ = &store;
    sites_ = store.ParentSites();
}

void CUpdateEngine::SetFullFrom(const Variant& full) {
    fullValue_ = full;
    fullOK_ = !full.IsNull() && !full.IsEmpty();
    if (fullOK_) {
        try {
            fullRZ1_ = CDbl(full);
        } catch (...) {
            // A FULL field that is not a number gives no full point.
            fullOK_ = false;
        }
    }
}

bool CUpdateEngine::InitialiseUpdate() {
    UpdateProcedureTrace("InitialiseUpdate()", TraceStart);
    ++passSerial_;
    try {
        if (!readings_) return false;
        sites_ = readings_->ParentSites();
        readings_->SetDoingGraphics(false);
        drRow_ = readings_->DRRow();
        erRow_ = readings_->ERRow();
        diRow_ = readings_->DIRow();
        eiRow_ = readings_->EIRow();
        numCols_ = readings_->RecordCount();
        gainsInKeyRow_ = sites_ && sites_->SiteOption(SiteOptGainsInKeyRows) != 0;
        drip_ = site_.IrrigationMode() == 2;
        // An empty FULL field is no full point, not a full point of 0: with
        // 0 every deficit and every chopped gain would come out negative.
        const std::string full = sites_ ? sites_->GetFieldS("FULL") : std::string();
        SetFullFrom(full.empty() ? Variant::Null() : Variant(std::atof(full.c_str())));
        if (sites_) {
            if (sites_->GetFieldS("UPPER").empty()) site_.SaveField("UPPER", Variant(std::string("FULL")));
            if (sites_->GetFieldS("LOWER").empty()) site_.SaveField("LOWER", Variant(std::string("REFILL")));
            if (sites_->GetFieldS("FACTOR2").empty()) site_.SaveField("FACTOR2", Variant(std::string("1")));
        }
        UpdateProcedureTraceIf(TraceExit, [&] {
            return "/InitialiseUpdate():fb_GainsSavedInKeyRow=" + TrueFalse(gainsInKeyRow_) +
                   ":fb_Drip=" + TrueFalse(drip_);
        });
        return true;
    } catch (...) {
        UpdateErrorReport("InitialiseUpdate()");
        return false;
    }
}

bool CUpdateEngine::OKCol(long column) {
    return readings_->PassTypeAndDate(column, colType_, colDate_) || OKColFromCells(column);
}

bool CUpdateEngine::OKColFromCells(long column) {
    std::string error;
    double type = 0, date = 0;
    if (!readings_->GetValueRC(readings_->TypeRow(), column, type)) {
        error = "Type error";
    } else if (!readings_->GetValueRC(readings_->DateRow(), column, date)) {
        error = "Date error";
    } else {
        colType_ = static_cast<int>(std::nearbyint(type));
        colDate_ = date;
        if (colType_ == 0) error = "ColumnType=0";
    }
    if (error.empty()) return true;
    if (numCols_ != 0) {
        ShowAndTrace("OKCol:Site=" + std::to_string(sites_ ? sites_->CurrentRID() : 0) + ":" + error +
                         ":col=" + std::to_string(column) + "/" + std::to_string(numCols_),
                     false, true);
    }
    return false;
}

void CUpdateEngine::SetDeficit() {
    if (!fullOK_) return;
    // Most RZ1 cells hold a number or nothing: read in place.
    double stored = 0;
    switch (readings_->StoredNumber(readings_->RZ1Row(), col_, stored)) {
        case CVCRData::StoredKind::Number:
            return readings_->SetNumber(readings_->DeficitRow(), col_, fullRZ1_ - stored);
        case CVCRData::StoredKind::Blank: return readings_->SetNull(readings_->DeficitRow(), col_);
        case CVCRData::StoredKind::Other: break;
    }
    const Variant rz1 = readings_->ValueV(readings_->RZ1Row(), col_);
    Variant deficit = Variant::Null();
    if (!rz1.IsNull() && !rz1.IsEmpty()) deficit = Variant(fullRZ1_ - CDbl(rz1));
    readings_->SetValue(readings_->DeficitRow(), col_, deficit);
}

namespace {

// The run kept when it holds for these columns now, with what it was made
// under; its writes' marks and stamps then made as the writes would make them.
bool DeficitsLeftOut(CVCRData& store, const DeficitRun& kept, const DeficitRun& now) {
    if (kept.seen == 0 || kept.arrangement != now.arrangement || kept.from != now.from || kept.to != now.to ||
        std::bit_cast<std::uint64_t>(kept.full) != std::bit_cast<std::uint64_t>(now.full) ||
        kept.rz1Row != now.rz1Row || kept.deficitRow != now.deficitRow)
        return false;
    // No column changed since, the fixed records neither.
    if (store.ColumnStampBound() > kept.seen) return false;
    for (long c = now.from; c <= now.to; ++c) store.MarkWritesLeftOut(store.PlaceOf(c));
    store.AddStamps(static_cast<std::uint64_t>(now.to - now.from + 1));
    return true;
}

}  // namespace

void CUpdateEngine::SetDeficits(long from, long to, int run) {
    col_ = from;
    if (!fullOK_) {
        if (col_ <= to) col_ = to + 1;
        return;
    }
    // The rows found once for the walk: nothing in it moves them.
    CVCRData& store = *readings_;
    const CVCRData::StoredNumbers rz1(store, store.RZ1Row());
    const CVCRData::RowWrites deficits(store, store.DeficitRow());
    // A store's first pass under its arrangement keeps nothing.
    DeficitRun* kept = passWalks_ && passWalksOf_ == readings_ && from >= 1 && from <= to && deficits.InPlace()
                           ? &passWalks_->deficits[static_cast<std::size_t>(run)]
                           : nullptr;
    DeficitRun now;
    if (kept) {
        now = {store.ArrangementStamp(), 0, from, to, fullRZ1_, store.RZ1Row(), store.DeficitRow()};
        if (DeficitsLeftOut(store, *kept, now)) {
            kept->seen = store.LatestStamp();
            col_ = to + 1;
            return;
        }
    }
    // True when the write went in place.
    const auto write = [&](const CVCRData::Place& at) {
        double stored = 0;
        switch (rz1.At(at, stored)) {
            case CVCRData::StoredKind::Number: deficits.Number(at, fullRZ1_ - stored); return true;
            case CVCRData::StoredKind::Blank: deficits.Null(at); return true;
            case CVCRData::StoredKind::Other: break;
        }
        SetDeficit();
        return false;
    };
    if (!kept) {
        deficits.DifferencesAlong(rz1, fullRZ1_, col_, to, [&](const CVCRData::Place& at) {
            col_ = at.column;
            SetDeficit();
        });
        col_ = std::max(col_, to + 1);
        return;
    }
    const std::uint64_t cellWrites = store.CellWrites();
    bool plain = true;
    for (; col_ <= to; ++col_) {
        const CVCRData::Place at = store.PlaceOf(col_);
        const bool inPlace = write(at);
        plain = plain && inPlace && deficits.PlainColumn(at);
    }
    // Kept only where every write went in place.
    now.seen = plain && store.CellWrites() == cellWrites ? store.LatestStamp() : 0;
    *kept = now;
}

bool CUpdateEngine::StepToProbeColumn(long& column, int step) {
    for (;;) {
        column += step;
        if (column > numCols_ || column <= 0) return false;
        if (IsProbeOrType25(readings_->ColType(column))) return true;
    }
}

void CUpdateEngine::FinalCleanup() {
    col_ = numCols_;
    UpdateTraceIf([&] { return "FinalCleanup():START:after last Probe:fl_Col=" + std::to_string(col_); });
    if (!OKCol(col_)) return;
    if (IsReadingColumn(col_, colType_)) {
        UpdateTraceIf([&] { return "Last column is Water: column=" + std::to_string(col_); });
        return;
    }
    // The columns after the last probe reading with counts run on from it;
    // without one, from the first probe column, which leaves them missing.
    long p = col_;
    long first = 0;
    while (StepToProbeColumn(p, -1) && !IsReadingColumn(p, readings_->ColType(p))) first = p;
    if (p <= 0) p = first;
    if (p > 0) {
        UpdateTraceIf([&] { return "Previous Probe col=" + std::to_string(p); });
        const double dwu = UserChoiceDWU(p, Settings().IrrigDWU());
        UpdateTraceIf([&] { return "Using pdwu=" + N(dwu); });
        InsertRZ1andPDWU(p, dwu, 1);
        // The deficits of the pass were set before these columns had their
        // RZ1: without this they would be a pass behind.
        SetDeficits(p + 1, numCols_, 1);
        col_ = numCols_;
    } else {
        UpdateTraceIf([&] { return "Could not find previous probe - col=" + std::to_string(col_); });
    }
}

bool CUpdateEngine::ReCalculateEffectiveGains() {
    CUpdateSettings& settings = UpdateSettings();
    const bool rain = settings.ReCalculateEffective(0) != 0;
    const bool irrigation = settings.ReCalculateEffective(1) != 0;
    UpdateProcedureTraceIf(TraceStart, [&] {
        return "CalculateEffectiveGains():rain=" + std::to_string(settings.ReCalculateEffective(0)) +
               ":irri=" + std::to_string(settings.ReCalculateEffective(1));
    });
    long count = 0;
    try {
        if (rain || irrigation) {
            const bool applies = !gainsInKeyRow_ || (drRow_ > 0 && diRow_ > 0);
            for (long c = 1; applies && c <= numCols_; ++c) {
                if (gainsInKeyRow_) {
                    if (rain) ++count, readings_->MakeValueNegative(drRow_, c);
                    if (irrigation) ++count, readings_->MakeValueNegative(diRow_, c);
                } else {
                    const int type = readings_->ColType(c);
                    if ((type == 3 && rain) || (type == 2 && irrigation)) {
                        ++count;
                        readings_->MakeValueNegative(readings_->DeliveredRow(), c);
                    }
                }
            }
            settings.SetReCalculateEffective(0, 0);
            settings.SetReCalculateEffective(1, 0);
        }
    } catch (...) {
        UpdateErrorReport("ReCalculateEffectiveGains()");
        return false;
    }
    UpdateProcedureTraceIf(TraceExit, [&] { return "/ReCalculateEffectiveGains():count=" + std::to_string(count); });
    return true;
}

bool CUpdateEngine::CalculateRZ1(CVCRData& store, long column) {
    UpdateProcedureTraceIf(TraceStart, [&] { return "CalculateRZ():al_Column=" + std::to_string(column); });
    // An import posts gains into its site whatever store the last pass
    // worked on: the column is read and written in the store handed, and
    // the engine is left on its own store for the steps that follow it.
    struct Held {
        CUpdateEngine& engine;
        CVCRData* readings;
        ISiteSource* sites;
        long col;
        int colType;
        double colDate;
        ~Held() {
            engine.readings_ = readings;
            engine.sites_ = sites;
            engine.col_ = col;
            engine.colType_ = colType;
            engine.colDate_ = colDate;
        }
    } const held{*this, readings_, sites_, col_, colType_, colDate_};
    bool ok = false;
    try {
        SetReadings(store);
        if (OKCol(column) && IsProbeLikeColumnType(static_cast<std::int16_t>(colType_))) {
            col_ = column;
            UpdateProcedureTrace(" call DoProbe()", TraceDetail1);
            DoProbe();
            ok = true;
        }
    } catch (...) {
        UpdateErrorReport("CalculateRZ1():column=" + std::to_string(column));
        ok = false;
    }
    UpdateProcedureTraceIf(TraceExit,
                           [&] { return "CalculateRZ1():column=" + std::to_string(column) + " :ok=" + TrueFalse(ok); });
    return ok;
}

// ------------------------------------------------------- trace and services

void CUpdateEngine::WriteProcedureTrace(std::string_view text, int lineType) {
    ProcedureTraceL(TraceUpdate, "MUpdate", lineType, text);
}

bool CUpdateEngine::UpdateErrorReport(std::string_view procedure) {
    return ErrorReport("MUpdate:" + std::string(procedure), true, true);
}

void CUpdateEngine::CloseTraceFile() {
    if (traceFile_ > 0) CloseFileNumber(traceFile_);
    traceFile_ = 0;
    traceOpenFailed_ = false;
}

void CUpdateEngine::UpdateTrace(std::string_view text) {
    UpdateProcedureTraceIf(TraceRaw, [&] { return "UT:" + std::string(text); });
    if (!traceOptions_.Any()) return;
    // A file that would not open is tried once per pass, so a locked file
    // gives one report, not one per line.
    if (traceFile_ == 0 && !traceOpenFailed_) {
        int number = 0;
        if (OpenFile("UPDATE.TXT", number, OpenAppend) && number > 0) {
            traceFile_ = number;
            PrintLine(traceFile_, "-----------------");
            PrintLine(traceFile_, "Update trace on:" + Format(Variant::Date(Now()), "d mmm yyyy HH:NN"));
            const int method = UpdateSettings().PDWUMethod();
            PrintLine(traceFile_, method == 0   ? "CopyPDWU; assume effective correct; calculate PDWU from last gain"
                                  : method == 1 ? "Calculate PDWU assuming effective gains are correct"
                                                : "CalculateEffectiveGains - during gains calculate effective gains");
            ISiteSource* site = readings_ ? readings_->ParentSites() : nullptr;
            if (site && site->SiteOption(SiteOptGainsInKeyRows) != 0) {
                PrintLine(traceFile_,
                          "DelIrri in row: K" + std::to_string(site->SiteOption(SiteOptKeyDeliveredIrrigation)));
                PrintLine(traceFile_,
                          "EffIrri in row: K" + std::to_string(site->SiteOption(SiteOptKeyEffectiveIrrigation)));
                if (site->SiteOption(SiteOptKeyEffectiveIrrigation) == 0)
                    PrintLine(traceFile_, "Delivered Irrigations being used to calculate PDWU instead of effective");
                PrintLine(traceFile_, "DelRain in row: K" + std::to_string(site->SiteOption(SiteOptKeyDeliveredRain)));
                PrintLine(traceFile_, "EffRain in row: K" + std::to_string(site->SiteOption(SiteOptKeyEffectiveRain)));
                if (site->SiteOption(SiteOptKeyEffectiveRain) == 0)
                    PrintLine(traceFile_, "Delivered rains being used to calculate PDWU instead of effective");
            } else {
                PrintLine(traceFile_, "Gains in separate columns");
            }
            PrintLine(traceFile_, "---");
        } else {
            traceOpenFailed_ = true;
        }
    }
    if (traceFile_ > 0) PrintLine(traceFile_, text);
}

bool CUpdateEngine::TracingNow(int lineType) const { return UpdateTracing(lineType); }

void CUpdateEngine::GainDWUTrace(std::string_view text) {
    if (traceOptions_.gainDWUTrace != 0) UpdateTrace(text);
}

double CUpdateEngine::UserChoiceDWU(long column, int choice) {
    // Each choice reads only the rows it uses: the chop asks at every column.
    auto read = [&](int row) {
        double value = 0;
        readings_->GetValueRC(row, column, value);
        return value;
    };
    switch (choice) {
        case 0: {
            const double p = read(readings_->PDwuRow());
            UpdateTraceIf([&] { return "Choice=0(fiUseDWU_PDWU), so using ProbeDwu=" + N(p, 3); });
            return p >= 0 ? p : read(readings_->EDwuRow());
        }
        case 1: {
            const double e = read(readings_->EDwuRow());
            UpdateTraceIf([&] { return "Choice=1, so using Estimated=" + Format(Variant(e)); });
            return e;
        }
        case 2: return site_.RDWU();
        case 3: {
            const double p = read(readings_->PDwuRow());
            const double low = Settings().ScheduleDWULimit(0);
            const double high = Settings().ScheduleDWULimit(1);
            return low <= p && p <= high ? p : read(readings_->EDwuRow());
        }
        default: return 0;
    }
}

double NowValue() { return Now(); }

double FixedNowValue() {
    static double fixed = 0;
    if (fixed == 0) fixed = Now();
    return fixed;
}

}  // namespace terva

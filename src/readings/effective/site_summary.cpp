#include "readings/effective/site_summary.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/kernel/program_context.h"
#include "base/numbers/scales.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "readings/effective/per_store.h"
#include "readings/update/pass_cells.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"
#include "runtime/units/text_conversions.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

constexpr int kTraceStart = 1;
constexpr int kTraceExit = 2;
constexpr int kTraceDetail = 4;
// KEYi sits in place 31 + i and YEAR in 49: room for 17 items.
constexpr int kKeyPlaces = 17;

struct SaverHolder {
    SiteSummarySaver saver;
};

// Where the last TotalGains found a site's last irrigation, for the
// summary's walk back to it, which reads the same cells: with none it
// need not walk. Holds only while nothing of the store changed since and
// the rows the walk reads are read in place (no line, no format).
struct LastIrrigation {
    const CVCRData* store = nullptr;
    std::uint64_t serial = 0, stamp = 0, layout = 0;
    long columns = 0;
    bool keyRows = false;
    int dr = 0, er = 0, di = 0, mode = 0;
    bool operator==(const LastIrrigation&) const = default;
};

struct LastIrrigationKept {
    LastIrrigation of;
    // 0: none.
    long column = 0;
};

LastIrrigation LastIrrigationOf(CUpdateEngine& engine, const CVCRData& store) {
    LastIrrigation now;
    now.store = &store;
    now.serial = engine.SummarySerial();
    now.stamp = store.LatestStamp();
    now.layout = store.LayoutStamp();
    now.columns = engine.NumCols();
    now.keyRows = engine.GainsSavedInKeyRow();
    if (now.keyRows) {
        now.dr = engine.DRRow();
        now.er = engine.ERRow();
        now.di = engine.DIRow();
    }
    now.mode = ReadingsDisplayMode();
    return now;
}

bool ReadInPlace(const CVCRData& store, const LastIrrigation& of) {
    return !of.keyRows ||
           (store.ReadsStoredCells(of.dr) && store.ReadsStoredCells(of.er) && store.ReadsStoredCells(of.di));
}

// The effective and delivered amounts at gain columns, as GetValueRC reads
// them: a number or an empty cell in place, anything else through
// GetValueRC. A calibrated row in the plain mode also sets the store's
// display mode and, at an empty cell, its cell format (the same whole
// format at every such cell); both are left as the reads in place would
// have left them by reading the latest such cells again through GetValueRC,
// before any other read and at the end (Flush).
class GainAmounts {
public:
    explicit GainAmounts(CVCRData& store)
        : store_(store),
          cells_{CVCRData::RowCells(store, store.EffectiveRow()), CVCRData::RowCells(store, store.DeliveredRow())} {
        Set(rows_[0], store.EffectiveRow());
        Set(rows_[1], store.DeliveredRow());
    }
    // A walk cut short by a failure leaves the state its reads left too.
    ~GainAmounts() {
        try {
            Flush();
        } catch (...) {
            UpdateErrorReport("TotalGains");
        }
    }
    GainAmounts(const GainAmounts&) = delete;
    GainAmounts& operator=(const GainAmounts&) = delete;

    // As GetValueRC(EffectiveRow(), column, value) (which 0) or
    // GetValueRC(DeliveredRow(), ...) (1) at a gain column.
    bool Get(int which, const CVCRData::Place& at, double& value) {
        const long column = at.column;
        const Row& r = rows_[which];
        Variant::Kind kind = Variant::Kind::Empty;
        double number = 0;
        const bool inPlace = r.inPlace && cells_[which].At(at, kind, number);
        if (inPlace && kind == Variant::Kind::Number) {
            if (r.calibrated) last_ = {r.row, column};
            if (!IsReasonableValue(number)) return false;
            value = number;
            return true;
        }
        if (inPlace && (kind == Variant::Kind::Empty || kind == Variant::Kind::Null)) {
            if (r.calibrated) last_ = empty_ = {r.row, column};
            return false;
        }
        Flush();
        plain_ = false;
        return store_.GetValueRC(r.row, column, value);
    }
    // Whether every read so far, and every read to come while the cells
    // hold numbers and blanks, answers the stored cells alone (both rows in
    // place, nothing read through GetValueRC), leaving no more than the
    // calibrated rows' latest cells to be read again.
    bool Plain() const { return plain_ && rows_[0].inPlace && rows_[1].inPlace; }
    // Bit 0, bit 1: the effective, the delivered row calibrated.
    int Calibrated() const { return (rows_[0].calibrated ? 1 : 0) | (rows_[1].calibrated ? 2 : 0); }
    struct Cell {
        int row = 0;
        long column = 0;
        bool operator==(const Cell&) const = default;
    };
    // The cells Flush reads again, as a walk over the same cells leaves them.
    struct Latest {
        Cell empty, last;
    };
    Latest Held() const { return {empty_, last_}; }
    void Hold(const Latest& latest) {
        empty_ = latest.empty;
        last_ = latest.last;
    }
    void Flush() {
        double unused = 0;
        if (empty_.column > 0) store_.GetValueRC(empty_.row, empty_.column, unused);
        if (last_.column > 0 && !(last_ == empty_)) store_.GetValueRC(last_.row, last_.column, unused);
        empty_ = last_ = Cell{};
    }

private:
    struct Row {
        int row = 0;
        bool inPlace = false, calibrated = false;
    };
    void Set(Row& r, int row) {
        r.row = row;
        if (row < 1 || row > store_.FieldCount()) return;
        const CGraphLine& line = store_.GraphField(row);
        if (line.DataType != 0) return;
        // Stored in every mode; or a calibrated amount, which GetValueRC
        // takes as stored only in the plain mode.
        r.calibrated = line.CalType != 0;
        r.inPlace = r.calibrated ? ReadingsDisplayMode() == 0 && store_.EffectiveRow() <= store_.DeliveredRow()
                                 : store_.ReadsStoredCells(row);
    }
    CVCRData& store_;
    const CVCRData::RowCells cells_[2];
    Row rows_[2];
    // The latest empty cell of a calibrated row and the latest cell of one
    // read in place since the last Flush (column 0: none).
    Cell empty_, last_;
    bool plain_ = true;
};

// A site's totals, kept from one pass to the next: the gain rows they read
// rarely change. Held while the store's arrangement, the rows and the column
// count are the same, the rows are read in place, and no column's stamp is
// past the store's latest at the walk that made them.
struct KeptTotals {
    std::uint64_t arrangement = 0, seen = 0;
    long columns = 0;
    // Keydata rows: di, ei, dr and er; gains in columns: the type row in di,
    // the effective row in ei, the delivered row in dr and which of the two
    // are calibrated in er.
    bool keyRows = false;
    int di = 0, ei = 0, dr = 0, er = 0;
    GainTotals totals;
    long lastIrrigation = 0;
    // Gains in columns: the calibrated rows' cells the walk left to read again.
    GainAmounts::Latest latest;
};

struct KeptTotalsOfStores {
    PerStore<KeptTotals> stores;
};

// The totals kept of the store when they hold for now, else nullptr.
const KeptTotals* KeptStill(const CVCRData& store, PerStore<KeptTotals>& kept, const KeptTotals& now) {
    const KeptTotals* found = kept.Find(store);
    if (found == nullptr) return nullptr;
    const KeptTotals& k = *found;
    if (!(k.arrangement == now.arrangement && k.columns == now.columns && k.keyRows == now.keyRows && k.di == now.di &&
          k.ei == now.ei && k.dr == now.dr && k.er == now.er))
        return nullptr;
    // No column changed since, the fixed records neither: told at once,
    // where each column's stamp would be looked at.
    return store.ColumnStampBound() <= k.seen ? found : nullptr;
}

// The records of a store's totals, with what they are kept under. Nothing is
// kept on a store's first pass under its arrangement, whose record could only
// be another arrangement's.
class TotalsKept {
public:
    TotalsKept(const CVCRData& store, bool fromCells, const KeptTotals& now)
        : store_(store), kept_(Program().Object<KeptTotalsOfStores>().stores), now_(now) {
        const bool passed = store.PassedUnderArrangement();
        keep_ = passed && fromCells;
        if (!keep_ && passed) kept_.Forget(store);
        found_ = keep_ ? KeptStill(store, kept_, now_) : nullptr;
    }
    const KeptTotals* Found() const { return found_; }
    // After a walk whose reads answered the stored cells alone.
    void Keep(const GainTotals& totals, long lastIrrigation, const GainAmounts::Latest& latest = {}) {
        if (!keep_ || found_ != nullptr) return;
        now_.seen = store_.LatestStamp();
        now_.totals = totals;
        now_.lastIrrigation = lastIrrigation;
        now_.latest = latest;
        kept_.At(store_) = now_;
    }

private:
    const CVCRData& store_;
    PerStore<KeptTotals>& kept_;
    KeptTotals now_;
    bool keep_ = false;
    const KeptTotals* found_ = nullptr;
};

void KeydataTotals(CUpdateEngine& engine, CVCRData& store, GainTotals& t, long& lastIrrigation) {
    const long n = engine.NumCols();
    const CVCRData::RowNumbers di = store.Numbers(engine.DIRow()), ei = store.Numbers(engine.EIRow()),
                               dr = store.Numbers(engine.DRRow()), er = store.Numbers(engine.ERRow());
    KeptTotals now;
    now.arrangement = store.ArrangementStamp();
    now.columns = n;
    now.keyRows = true;
    now.di = engine.DIRow();
    now.ei = engine.EIRow();
    now.dr = engine.DRRow();
    now.er = engine.ERRow();
    TotalsKept kept(store, di.FromCells() && ei.FromCells() && dr.FromCells() && er.FromCells(), now);
    if (const KeptTotals* found = kept.Found()) {
        t = found->totals;
        lastIrrigation = found->lastIrrigation;
        if (n >= 1) engine.SetCol(n);
        return;
    }
    // Nothing in the walk moves the grid: the four rows' cells are found
    // once.
    const CVCRData::RowNumbers::Held diCells(di), eiCells(ei), drCells(dr), erCells(er);
    for (long c = 1; c <= n; ++c) {
        engine.SetCol(c);
        // The column's place once for its four rows.
        const CVCRData::Place at = store.PlaceOf(c);
        double g = 0;
        bool present = diCells.GainAt(at, g);
        t.lastDeliveredIrrigation = g;
        if (present) {
            ++t.irrigations;
            t.deliveredIrrigation += std::fabs(g);
            lastIrrigation = c;
        }
        present = eiCells.GainAt(at, g);
        t.lastEffectiveIrrigation = g;
        if (present) t.effectiveIrrigation += g;
        present = drCells.GainAt(at, g);
        t.lastDeliveredRain = g;
        if (present) {
            ++t.rains;
            t.deliveredRain += std::fabs(g);
        }
        present = erCells.GainAt(at, g);
        t.lastEffectiveRain = g;
        if (present) t.effectiveRain += g;
    }
    kept.Keep(t, lastIrrigation);
}

// A site with its gains in columns. Its totals are kept only while every
// read answers a number or a blank stored in place; what such a walk leaves
// besides is the calibrated rows' latest cells, read again at its end.
void ColumnTotals(CUpdateEngine& engine, CVCRData& store, GainTotals& t, long& lastIrrigation) {
    const long n = engine.NumCols();
    const CVCRData::RowNumbers types = store.Types();
    GainAmounts amounts(store);
    KeptTotals now;
    now.arrangement = store.ArrangementStamp();
    now.columns = n;
    now.di = store.TypeRow();
    now.ei = store.EffectiveRow();
    now.dr = store.DeliveredRow();
    now.er = amounts.Calibrated();
    TotalsKept kept(store, types.FromCells() && amounts.Plain(), now);
    if (const KeptTotals* found = kept.Found()) {
        t = found->totals;
        lastIrrigation = found->lastIrrigation;
        amounts.Hold(found->latest);
        if (n >= 1) engine.SetCol(n);
        return;
    }
    for (long c = 1; c <= n; ++c) {
        engine.SetCol(c);
        const CVCRData::Place at = store.PlaceOf(c);
        const std::int16_t type = types.TypeAt(at);
        if (type == 2 || type == 26) lastIrrigation = c;
        if (IsGainColumnType(type)) {
            const bool rain = type == 3;
            if (rain) {
                ++t.rains;
            } else {
                ++t.irrigations;
            }
            double e = 0, d = 0;
            if (amounts.Get(0, at, e)) {
                (rain ? t.effectiveRain : t.effectiveIrrigation) += e;
                (rain ? t.lastEffectiveRain : t.lastEffectiveIrrigation) += e;
            }
            if (amounts.Get(1, at, d)) {
                (rain ? t.deliveredRain : t.deliveredIrrigation) += std::fabs(d);
                (rain ? t.lastDeliveredRain : t.lastDeliveredIrrigation) += d;
            }
        } else if (type != 14 && c != n) {
            // A reading ends the period; the last column does not, so
            // with a reading there the period is the one before it.
            t.lastDeliveredRain = t.lastEffectiveRain = 0;
            t.lastDeliveredIrrigation = t.lastEffectiveIrrigation = 0;
        }
    }
    if (amounts.Plain()) kept.Keep(t, lastIrrigation, amounts.Held());
}

}  // namespace

SiteSummarySaver& SiteSummarySave() { return Program().Object<SaverHolder>().saver; }

GainTotals& LastGainTotals() { return Program().Object<GainTotals>(); }

bool TotalGains(CUpdateEngine& engine) {
    try {
        if (!engine.InitialiseUpdate()) return false;
        CVCRData& store = *engine.Readings();
        LastIrrigationKept& irrigation = Program().Object<LastIrrigationKept>();
        irrigation = LastIrrigationKept{};
        long lastIrrigation = 0;
        GainTotals& t = LastGainTotals();
        t = GainTotals{};
        if (engine.GainsSavedInKeyRow())
            KeydataTotals(engine, store, t, lastIrrigation);
        else
            ColumnTotals(engine, store, t, lastIrrigation);
        const LastIrrigation of = LastIrrigationOf(engine, store);
        if (ReadInPlace(store, of)) {
            irrigation.of = of;
            irrigation.column = lastIrrigation;
        }
        CEvaluate& vq = VQ();
        vq.AssignValue("LastDelivRain", t.lastDeliveredRain, "AMT");
        vq.AssignValue("LastEffecRain", t.lastEffectiveRain, "AMT");
        vq.AssignValue("LastDelivIrri", t.lastDeliveredIrrigation, "AMT");
        vq.AssignValue("LastEffecIrri", t.lastEffectiveIrrigation, "AMT");
        return true;
    } catch (...) {
        UpdateErrorReport("TotalGains");
        return false;
    }
}

namespace {

// The places a summary fills; the others are emptied at the end, so that
// the names the last summary left are written in their own room.
struct SummaryPlaces {
    FieldPairs& places;
    std::uint64_t filled = 0;
    void operator()(int place, std::string_view name, Variant value) {
        FieldPair& pair = places[static_cast<std::size_t>(place - 1)];
        pair.name.SetText(name);
        pair.value = std::move(value);
        filled |= std::uint64_t{1} << (place - 1);
    }
};

// The last irrigation, its root zone and date, and the rains after it.
void PutLastIrrigation(CUpdateEngine& engine, CVCRData& store, SummaryPlaces& put) {
    const long n = engine.NumCols();
    const int rz1 = store.RZ1Row();
    const int date = store.DateRow();
    put(5, "LIRRAMT", Variant::Null());
    put(6, "LIRRDATE", Variant::Null());
    put(26, "LIRREAMT", Variant::Null());
    put(27, "LIRRDAMT", Variant::Null());
    put(28, "LIRRERAIN", Variant::Null());
    put(29, "LIRRDRAIN", Variant::Null());
    float rainEffective = 0, rainDelivered = 0;
    const CVCRData::RowNumbers types = store.Types(), dr = store.Numbers(engine.DRRow()),
                               er = store.Numbers(engine.ERRow()), di = store.Numbers(engine.DIRow()),
                               ei = store.Numbers(engine.EIRow());
    // The totals found no irrigation in these same cells: the walk would
    // find none and only leave the engine at the first column.
    const LastIrrigationKept& known = Program().Object<LastIrrigationKept>();
    const LastIrrigation now = LastIrrigationOf(engine, store);
    const bool none = known.of.store && known.column == 0 && known.of == now && ReadInPlace(store, now);
    if (none && n >= 1) engine.SetCol(1);
    for (long c = none ? 0 : n; c >= 1; --c) {
        engine.SetCol(c);
        bool irrigation = false;
        if (engine.GainsSavedInKeyRow()) {
            const CVCRData::Place at = store.PlaceOf(c);
            double g = 0;
            if (dr.GainAt(at, g)) {
                rainDelivered += static_cast<float>(std::fabs(g));
                if (er.GainAt(at, g)) rainEffective += static_cast<float>(std::fabs(g));
            }
            if (di.GainAt(at, g)) {
                irrigation = true;
                put(27, "LIRRDAMT", Variant(g));
                double e = 0;
                if (ei.GainAt(at, e)) put(26, "LIRREAMT", Variant(e));
            }
        } else {
            const std::int16_t type = types.Type(c);
            if (type == 2 || type == 26) {
                irrigation = true;
                // The rains after it, in the same order, read only now: a
                // site without irrigations reads none of them.
                for (long r = n; r > c; --r) {
                    if (types.Type(r) != 3) continue;
                    rainEffective += static_cast<float>(std::fabs(NumberOrZero(store.ValueV(store.EffectiveRow(), r))));
                    rainDelivered += static_cast<float>(std::fabs(NumberOrZero(store.ValueV(store.DeliveredRow(), r))));
                }
                put(26, "LIRREAMT", store.ValueV(store.EffectiveRow(), c));
                put(27, "LIRRDAMT", store.ValueV(store.DeliveredRow(), c));
            }
        }
        if (irrigation) {
            put(5, "LIRRAMT", store.ValueV(rz1, c));
            put(6, "LIRRDATE", store.ValueV(date, c));
            put(28, "LIRRERAIN", Variant(static_cast<double>(rainEffective)));
            put(29, "LIRRDRAIN", Variant(static_cast<double>(rainDelivered)));
            break;
        }
    }
}

// The latest two probe readings.
void PutProbeReadings(CUpdateEngine& engine, CVCRData& store, SummaryPlaces& put) {
    const long n = engine.NumCols();
    const int rz1 = store.RZ1Row();
    const int date = store.DateRow();
    const CVCRData::RowNumbers types = store.Types();
    put(7, "LPRBAMT", Variant::Null());
    put(8, "LPRBDATE", Variant::Null());
    put(9, "PREVAMT", Variant::Null());
    put(10, "PREVDATE", Variant::Null());
    // A probe column without counts yet (no root zone) is no reading.
    const auto reading = [&](long c) {
        double amount = 0;
        return IsProbeLikeColumnType(types.Type(c)) && (c < 1 || store.GetValueRC(rz1, c, amount));
    };
    for (long c = n; c >= 1; --c) {
        if (!reading(c)) continue;
        put(7, "LPRBAMT", store.ValueV(rz1, c));
        put(8, "LPRBDATE", store.ValueV(date, c));
        for (long p = c - 1; p >= 0; --p) {
            if (!reading(p)) continue;
            put(9, "PREVAMT", store.ValueV(rz1, p));
            put(10, "PREVDATE", store.ValueV(date, p));
            break;
        }
        break;
    }
}

// The summary's pairs from the store and the totals, in place order, into
// places (place 1 first). The pairs of the last summary are written over, so
// that their texts keep their room: a pass makes a summary for every site.
void SummaryPairs(CUpdateEngine& engine, CVCRData& store, FieldPairs& places) {
    ISiteSource* sites = store.ParentSites();
    const long n = engine.NumCols();
    const int rz1 = store.RZ1Row();
    const int date = store.DateRow();
    places.resize(kSummaryPlaces);
    static_assert(kSummaryPlaces <= 64);
    SummaryPlaces put{places};
    // Without reading columns there is no current column: the fixed
    // records and the store's filler for column 1 are no site values.
    auto latest = [&](int row) { return n >= 1 ? store.ValueV(row, n) : Variant::Null(); };

    // A probe column still waiting for its counts measured nothing: the
    // current soil water in every root zone, and its date, are those of the
    // last column before it.
    long current = n;
    {
        const CVCRData::RowNumbers kinds = store.Types();
        double amount = 0;
        while (current > 1 && IsProbeLikeColumnType(kinds.Type(current)) && !store.GetValueRC(rz1, current, amount))
            --current;
    }
    auto now = [&](int row) { return n >= 1 ? store.ValueV(row, current) : Variant::Null(); };
    put(1, "CRNTAMT", now(rz1));
    put(2, "CRNTDATE", now(date));
    put(3, "PROBEDWU", latest(store.PDwuRow()));
    put(4, "ESTDWU", latest(store.EDwuRow()));

    PutLastIrrigation(engine, store, put);
    PutProbeReadings(engine, store, put);

    put(11, "REFILL", store.ValueV(rz1, -1));
    put(12, "FULL", store.ValueV(rz1, -2));
    const GainTotals& t = LastGainTotals();
    put(14, "DelivIrri", Variant(t.deliveredIrrigation));
    put(15, "EffIrri", Variant(t.effectiveIrrigation));
    put(16, "DelivRain", Variant(t.deliveredRain));
    put(17, "EffRain", Variant(t.effectiveRain));
    put(18, "NumIrri", Variant(static_cast<int>(t.irrigations)));
    put(19, "NumRain", Variant(static_cast<int>(t.rains)));
    put(20, "PWP", store.ValueV(rz1, 0));

    FieldArray zones(4);
    int count = 0;
    Parse(sites ? sites->GetFieldS("ZONES") : std::string(), '~', zones, count);
    auto zone = [&](int k) { return k <= count ? zones[static_cast<std::size_t>(k)] : std::string(); };
    static const char* const labels[] = {"RZTEXT1", "RZTEXT2", "RZTEXT3"};
    for (int k = 1; k <= 3; ++k) put(20 + k, labels[k - 1], Variant(FormatDepthLabel(zone(k), true)));

    // Gains between readings have a root zone 1 of their own but no deeper
    // zones: those come from the latest column that has them, not a blank.
    long deeper = current;
    {
        double amount = 0;
        while (deeper > 1 && !store.GetValueRC(rz1 + 1, deeper, amount) && !store.GetValueRC(rz1 + 2, deeper, amount))
            --deeper;
    }
    auto zoneNow = [&](int row) { return n >= 1 ? store.ValueV(row, deeper) : Variant::Null(); };
    put(24, "RZAMT2", zoneNow(rz1 + 1));
    put(25, "RZAMT3", zoneNow(rz1 + 2));

    const std::string first = zone(1);
    const auto dash = first.find('-');
    if (dash != std::string::npos) {
        const std::string rest = first.substr(dash + 1);
        put(50, "RZ1Top", Variant(Val(first.substr(0, dash))));
        put(51, "RZ1Bottom", Variant(Val(rest.substr(0, rest.find('-')))));
    }

    put(31, "RZ1START", n >= 1 ? store.ValueV(rz1, 1) : Variant::Null());

    for (int i = 1; i <= store.NumKeys(); ++i) {
        if (i > kKeyPlaces) {
            UpdateProcedureTrace(kTraceDetail, "UpdateSiteData():keydata item " + std::to_string(i) +
                                                   " and later not saved: only " + std::to_string(kKeyPlaces) +
                                                   " have a place");
            break;
        }
        put(31 + i, "KEY" + std::to_string(i), latest(store.KeyRow() + i - 1));
    }
    put(49, "YEAR", Variant(sites ? sites->Season() : 0L));
    for (int place = 1; place <= kSummaryPlaces; ++place) {
        if (put.filled & (std::uint64_t{1} << (place - 1))) continue;
        FieldPair& pair = places[static_cast<std::size_t>(place - 1)];
        pair.name = Variant();
        pair.value = Variant();
    }
}

// What the summary was made from. The pass makes it twice, before and after
// the predictions and special functions, which seldom change a cell it
// reads: the second then takes the first's pairs (its walks and zone labels
// are most of its time). Only within one pass or one PredictAndUpdateSiteData,
// so that a setting changed in between (units of the labels) is seen.
struct SummaryMemo {
    std::uint64_t serial = 0, stamp = 0;
    const CVCRData* store = nullptr;
    ISiteSource* sites = nullptr;
    long rid = 0, season = 0, columns = 0;
    std::string zones;
    bool keyRows = false;
    int dr = 0, er = 0, di = 0, ei = 0, mode = 0;
    GainTotals totals;
    bool operator==(const SummaryMemo&) const = default;
};

struct SummaryKept {
    SummaryMemo made;
    FieldPairs pairs;
    // The column the walks leave the engine at.
    long column = 0;
};

}  // namespace

bool UpdateSiteData(CUpdateEngine& engine) {
    // Built only when written: the pass makes the summary twice.
    if (engine.Tracing(kTraceStart))
        UpdateProcedureTrace(kTraceStart,
                             "UpdateSiteData():fb_GainsSavedInKeyRow=" + TrueFalse(engine.GainsSavedInKeyRow()) +
                                 " :fb_Drip=" + TrueFalse(engine.Drip()));
    try {
        if (!engine.Readings()) return false;
        CVCRData& store = *engine.Readings();
        SummaryMemo memo;
        memo.serial = engine.SummarySerial();
        memo.stamp = store.LatestStamp();
        memo.store = &store;
        memo.sites = store.ParentSites();
        if (memo.sites) {
            memo.rid = memo.sites->CurrentRID();
            memo.season = memo.sites->Season();
            memo.zones = memo.sites->GetFieldS("ZONES");
        }
        memo.columns = engine.NumCols();
        memo.keyRows = engine.GainsSavedInKeyRow();
        memo.dr = engine.DRRow();
        memo.er = engine.ERRow();
        memo.di = engine.DIRow();
        memo.ei = engine.EIRow();
        memo.mode = ReadingsDisplayMode();
        memo.totals = LastGainTotals();
        // The gain rows read through their display; the keydata beyond the
        // places traces a line each time.
        const bool keepable = store.NumKeys() <= kKeyPlaces &&
                              (!memo.keyRows || (store.ReadsStoredCells(memo.dr) && store.ReadsStoredCells(memo.er) &&
                                                 store.ReadsStoredCells(memo.di) && store.ReadsStoredCells(memo.ei)));
        SummaryKept& kept = Program().Object<SummaryKept>();
        if (!keepable || !(kept.made == memo)) {
            kept.made = SummaryMemo{};
            SummaryPairs(engine, store, kept.pairs);
            kept.column = engine.Col();
            if (keepable) kept.made = memo;
        } else {
            engine.SetCol(kept.column);
        }
        ISiteSource* sites = memo.sites;
        const FieldPairs& pairs = kept.pairs;
        // A summary refused (another program's save holds the file) fails the
        // pass: a post must not go on to save readings whose figures the site
        // does not hold.
        if (SiteSummarySave()) {
            if (!SiteSummarySave()(sites, pairs, kSummaryPlaces)) return false;
        } else {
            for (const FieldPair& pair : pairs) {
                if (!SkippedFieldName(pair.name)) engine.SiteServices().SaveField(pair.name.ToText(), pair.value);
            }
        }
        if (engine.Tracing(kTraceExit)) UpdateProcedureTrace(kTraceExit, "/UpdateSiteData()");
        return true;
    } catch (...) {
        UpdateErrorReport("UpdateSiteData");
        return false;
    }
}

bool PredictAndUpdateSiteData(CUpdateEngine& engine) {
    engine.NewSummary();
    bool ok = TotalGains(engine);
    // The predictions start from this summary, not from the one before it.
    ok = ok && UpdateSiteData(engine);
    ok = ok && UpdateStepHooks().DoPredictions(engine);
    ok = ok && UpdateSiteData(engine);
    engine.NewSummary();
    return ok;
}

}  // namespace terva

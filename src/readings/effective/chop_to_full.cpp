#include "readings/effective/chop_to_full.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "formulas/linear.h"
#include "readings/update/pass_cells.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"

namespace terva {

namespace {

std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A skipped column writes no line: the cache is used only while the
// sections a column's work traces in (the pass, the store's cells, unit
// conversions) write nothing but errors.
constexpr int kColumnSections[] = {TraceUpdate, TraceReadings, TraceGeneral};

bool SectionQuiet(const ITraceSink& sink, int section) {
    for (int type = TraceStart; type <= TraceDetail4; ++type) {
        if (sink.Admits(section, type)) return false;
    }
    return !sink.Admits(section, TraceRaw);
}

// The store's and the conversions' sections, asked once a pass as the pass
// asks its own: the pass chops after every period.
bool OtherSectionsQuiet(std::uint64_t pass) {
    struct Asked {
        std::uint64_t pass = 0;
        const ITraceSink* sink = nullptr;
        bool quiet = false;
    };
    const ITraceSink& sink = Program().TraceSink();
    Asked& asked = Program().Object<Asked>();
    if (asked.pass != pass || asked.sink != &sink) {
        asked.pass = pass;
        asked.sink = &sink;
        asked.quiet = SectionQuiet(sink, TraceReadings) && SectionQuiet(sink, TraceGeneral);
    }
    return asked.quiet;
}

// What the chop traces: from the answers the pass read at its start, or
// asked now outside a pass.
struct ChopTracing {
    bool start = false, exit = false, log = false, detail = false, quiet = false;

    explicit ChopTracing(const GainState& g) {
        if (g.tracing < 0) {
            start = UpdateTracing(1);
            exit = UpdateTracing(2);
            log = UpdateTracing(3);
            detail = UpdateTracing(4);
            const ITraceSink& sink = Program().TraceSink();
            quiet = true;
            for (const int section : kColumnSections) quiet = quiet && SectionQuiet(sink, section);
            return;
        }
        auto admits = [&g](int type) { return ((g.tracing >> type) & 1) != 0; };
        start = admits(1);
        exit = admits(2);
        log = admits(3);
        detail = admits(4);
        // Types TraceStart to TraceDetail4 at once.
        constexpr int kLines = ((1 << (TraceDetail4 + 1)) - 1) & ~((1 << TraceStart) - 1);
        quiet = !admits(TraceRaw) && OtherSectionsQuiet(g.pass) && (g.tracing & kLines) == 0;
    }
};

// The key of a walk left out as a repeat: the settings from its first
// column. Made where it is asked for: most walks of a first pass find their
// last one forgotten and never compare it.
struct RepeatKeyOf {
    const ChopCache::Key& settings;
    long first;
    std::uint64_t arrangement;
    int rz1Row, pdwuRow, edwuRow;

    RepeatKeyOf(const CVCRData& store, const ChopCache::Key& chopSettings, long firstColumn)
        : settings(chopSettings),
          first(firstColumn),
          arrangement(store.ArrangementStamp()),
          rz1Row(store.RZ1Row()),
          pdwuRow(store.PDwuRow()),
          edwuRow(store.EDwuRow()) {}
    ChopRepeats::Key operator()() const {
        ChopRepeats::Key key{settings, arrangement, rz1Row, pdwuRow, edwuRow};
        // The settings alone: the cache's key is made over them in place.
        key.settings.pass = key.settings.layout = key.settings.clean = 0;
        key.settings.start = first;
        return key;
    }
};

// Whether the walk under key repeats the last one of its kind, and so is
// left out: the store and the trails are then left as the walk would leave
// them. Out of line: most walks are made, and the walk's own steps are
// inlined.
[[gnu::noinline]] bool LeftOutAsRepeat(CVCRData& store, const GainState& g, ChopRepeats& repeats, bool afterPeriod,
                                       ChopTrails* trails, const RepeatKeyOf& key, bool& forgotten) {
    const long first = key.first, last = key.settings.last;
    // The rows found now: those the cache keeps are its key's.
    auto rowsFromCells = [&] {
        for (const int row :
             {int{g.eiRow}, int{g.erRow}, int{store.RZ1Row()}, int{store.PDwuRow()}, int{store.EDwuRow()}})
            if (!store.Numbers(row).FromCells()) return false;
        return true;
    };
    // The chop once a pass repeats a walk that passed every column on its
    // trail: the trail is still the one that walk left.
    ChopTrails::Trail* kept = nullptr;
    if (!afterPeriod) {
        ChopTrails::Key trailKey = key();
        trailKey.settings.start = 0;
        kept = trails != nullptr ? trails->Find(store) : nullptr;
        if (kept == nullptr || !(kept->key == trailKey && kept->seen != 0 && kept->from == first)) return false;
    }
    if (!repeats.Repeats(store, afterPeriod, key, rowsFromCells, forgotten)) return false;
    if (kept != nullptr) {
        kept->seen = store.LatestStamp();
        // Its last read: the RZ1 before the last column it passed on an RZ1
        // (the store keeps the last value read).
        for (long col = std::min(last, static_cast<long>(kept->marks.size()) - 1); col >= first; --col) {
            if ((kept->marks[static_cast<std::size_t>(col)] & ChopTrails::kAnchor) == 0) continue;
            double rz1 = 0;
            store.Numbers(store.RZ1Row()).GetAt(store.PlaceOf(col == 1 ? 1 : col - 1), rz1);
            break;
        }
    }
    return true;
}

}  // namespace

void ApplicationAndDepletionRates(bool drip, double effectiveIrrigation, double days, double cropWaterUse,
                                  double& applicationRate, double& soilDepletionRate) {
    applicationRate = days != 0 ? effectiveIrrigation / days : 0;
    soilDepletionRate = drip ? cropWaterUse - applicationRate : cropWaterUse;
}

void ChopCache::Begin(const Key& key, const CVCRData& store) {
    afterWrite_ = 0;
    nextDue_ = 0;
    dueCount_ = 0;
    if (!(key == key_)) {
        key_ = key;
        cells_.reset();
        rows_.reset();
        // Not cleared: the first walk under a key looks at every column
        // from its start and writes each one's record whole.
        columns_.resize(static_cast<std::size_t>(key.last > 0 ? key.last + 1 : 1));
        lastKept_ = static_cast<long>(columns_.size()) - 1;
        unsettled_.clear();
        all_ = fresh_ = true;
        wrote_ = false;
        return;
    }
    std::vector<long>& changed = journal_;
    all_ = !store.ColumnsChangedSince(seen_, changed);
    if (all_) {
        unsettled_.clear();
        return;
    }
    // The journal's few columns sorted alone (a period's writes mostly come
    // in rising order); the unsettled ones were found in rising order.
    const std::size_t count = changed.size(), unsettled = unsettled_.size();
    long* const from = changed.data();
    for (std::size_t i = 1; i < count; ++i) {
        if (from[i] < from[i - 1]) {
            std::sort(changed.begin(), changed.end());
            break;
        }
    }
    if (unsettled > 1 && !std::is_sorted(unsettled_.begin(), unsettled_.end()))
        std::sort(unsettled_.begin(), unsettled_.end());
    // One rising pass puts each column once: a changed column, the one
    // after it (whose look reads it) and the unsettled ones between. The
    // room is kept from walk to walk.
    if (due_.size() < 2 * count + unsettled) due_.resize(2 * count + unsettled);
    long* const out = due_.data();
    std::size_t put = 0;
    long last = std::numeric_limits<long>::min();
    const auto add = [out, &put, &last](long c) {
        if (c > last) out[put++] = last = c;
    };
    std::size_t u = 0;
    const long* const pending = unsettled_.data();
    for (std::size_t i = 0; i < count; ++i) {
        const long c = from[i];
        for (; u < unsettled && pending[u] < c; ++u) add(pending[u]);
        add(c);
        add(c + 1);
    }
    for (; u < unsettled; ++u) add(pending[u]);
    dueCount_ = put;
    unsettled_.clear();
}

bool ChopCache::Due(long c) {
    while (nextDue_ < dueCount_ && due_[nextDue_] < c) ++nextDue_;
    if (all_ || c == afterWrite_) return true;
    if (nextDue_ < dueCount_ && due_[nextDue_] == c) return true;
    return c < 0 || c > lastKept_;
}

long ChopCache::PassBy(long c) const {
    std::size_t i = nextDue_;
    while (i < dueCount_ && due_[i] <= c) ++i;
    return i < dueCount_ && due_[i] <= key_.last ? due_[i] : key_.last + 1;
}

void ChopCache::End(const CVCRData& store) {
    seen_ = store.LatestStamp();
    fresh_ = false;
}

bool ChopCache::Skip(const CVCRData& store, long c, std::uint64_t stamp, std::uint64_t previousStamp,
                     double& rz1Start) const {
    if (fresh_ || c < 0 || c > lastKept_) return false;
    const Column& k = columns_[static_cast<std::size_t>(c)];
    if (!k.known || k.stamp != stamp || k.previousStamp != previousStamp) return false;
    // A save of the value already there marked the column changed; that
    // mark must still stand for the save to be left out.
    if (k.wrote && !(store.ColumnDirty(c) && store.FirstDirty() <= c && store.ReadingsDirty())) return false;
    if (k.positive && k.rz1Ok) rz1Start = k.rz1;
    return true;
}

void ChopCache::Remember(long c, double rz1Start, const Look& look, std::uint64_t stamp, std::uint64_t previousStamp) {
    Column& k = columns_[static_cast<std::size_t>(c)];
    // A column whose gains changed is looked at again: a drip site's chop
    // depends on the irrigation it cuts.
    k.known = !look.changed;
    k.positive = look.positive;
    k.rz1Ok = look.rz1Ok;
    k.wrote = look.wrote;
    k.stamp = stamp;
    k.previousStamp = previousStamp;
    k.rz1 = rz1Start;
    if (!k.known) unsettled_.push_back(c);
    // The look at the next column reads this one.
    if (look.wrote) afterWrite_ = c + 1;
    wrote_ = wrote_ || look.wrote;
}

void ChopCache::RememberQuiet(long c, double rz1Start, bool positive, bool rz1Ok, std::uint64_t stamp,
                              std::uint64_t previousStamp) {
    Column& k = columns_[static_cast<std::size_t>(c)];
    k.known = true;
    k.positive = positive;
    k.rz1Ok = rz1Ok;
    k.wrote = false;
    k.stamp = stamp;
    k.previousStamp = previousStamp;
    k.rz1 = rz1Start;
}

long ChopCache::Quiet(const CVCRData& store, long from) {
    const long last = key_.last;
    long lastPositive = 0;
    CVCRData::Place before = store.PlaceOf(from - 1);
    std::uint64_t previousStamp = store.StampAt(before);
    double previousDate = store.DateAt(before);
    // Held here: a record's store could be any memory to the compiler.
    Column* const columns = columns_.data();
    for (long c = from; c <= last; ++c) {
        const CVCRData::Place here = store.PlaceOf(c);
        const std::uint64_t stamp = store.StampAt(here);
        const double date = store.DateAt(here);
        Column& k = columns[c];
        k.known = true;
        k.positive = date - previousDate > 0;
        k.rz1Ok = k.wrote = false;
        k.stamp = stamp;
        k.previousStamp = previousStamp;
        if (k.positive) lastPositive = c;
        previousStamp = stamp;
        previousDate = date;
    }
    return lastPositive;
}

ChopTrails::Trail& ChopTrails::Begin(const CVCRData& store, const Key& key) {
    Trail& trail = stores_.At(store);
    if (!(trail.key == key)) {
        trail.key = key;
        trail.seen = 0;
        trail.from = 0;
        trail.marks.assign(static_cast<std::size_t>(key.settings.last > 0 ? key.settings.last + 1 : 1), 0);
    }
    return trail;
}

void ChopTrails::Forget(const CVCRData& store) { stores_.Forget(store); }

void ChopRepeats::Settled(const CVCRData& store, bool afterPeriod, const Key& key) {
    Walk& walk = walks_.At(store)[afterPeriod ? 1 : 0];
    walk.key = key;
    walk.seen = store.LatestStamp();
    walk.layout = store.LayoutStamp();
}

void ChopRepeats::Forget(const CVCRData& store, bool afterPeriod) {
    if (std::array<Walk, 2>* walks = walks_.Find(store)) (*walks)[afterPeriod ? 1 : 0].seen = 0;
}

namespace {

// One walk of the chop over the columns, and what its looks read and carry
// from column to column. Its calls at every column are inlined: the walk
// below is their one caller.
class ChopWalk {
public:
    using Rows = ChopCache::Rows;
    using Cells = CVCRData::RowNumbers::Held;
    using Held = ChopCache::Cells;

    ChopWalk(CVCRData& store, const GainState& g, const ChopTracing& tracing, const ChopCache::Key& settings,
             bool dwuFromRows, std::optional<Rows>& rows, std::optional<Held>& held, long first)
        : store_(store),
          g_(g),
          full_(settings.fullAmount),
          rainFactor_(settings.rainFactor),
          choice_(settings.choice),
          dwuFromRows_(dwuFromRows),
          traceLog_(tracing.log),
          traceDetail_(tracing.detail),
          rows_(rows),
          held_(held),
          c_(first) {}

    // Whether the rows a look reads answer their stored cells.
    bool FromCells() {
        const Rows& r = RowsRead();
        return r.irrigations.FromCells() && r.rains.FromCells() && r.rz1s.FromCells() && r.pdwus.FromCells() &&
               r.edwus.FromCells();
    }
    // The chop once a pass walks on its trail when its marks hold: while
    // the rows a look reads answer their stored cells, and no trace line is
    // wanted. Else the trail is forgotten.
    void TakeTrail(ChopTrails& trails, const ChopTracing& tracing, const ChopCache::Key& settings, long last) {
        if (!(tracing.quiet && dwuFromRows_ && store_.ArrangementStamp() != 0 && FromCells())) {
            trails.Forget(store_);
            return;
        }
        ChopTrails::Key key;
        key.settings = settings;
        key.arrangement = store_.ArrangementStamp();
        key.rz1Row = store_.RZ1Row();
        key.pdwuRow = store_.PDwuRow();
        key.edwuRow = store_.EDwuRow();
        trail_ = &trails.Begin(store_, key);
        trustedFrom_ = trail_->seen == 0 ? last + 1 : std::max(trail_->from, 1L);
        trail_->from = c_;
    }
    // From the first column to the last (or to where the cache tells that
    // the rest only pass the start on). Throws where a look fails.
    void Walk(ChopCache* cache, bool useCache, long last);
    // The first column of the run up to the last in which no column has an
    // RZ1 before it, each look's reads in place (so a look saves nothing and
    // does no more than keep the last value it read); past the last when
    // the last column is not such.
    long QuietFrom(long first, long last);
    // The reads the look at column c makes when no RZ1 is before it.
    void QuietReads(long c);
    // The looks of a walk under a cache from its first column while they
    // would save nothing: worked out from the cells read in place, with what
    // they leave (the columns' records, the last value read) made as they
    // would leave it. Stops at the first look that would save, or that reads
    // a cell not held in place or would work out a crossing of Full: the
    // walk's own steps go on from there.
    void QuietLooks(ChopCache& cache, long last);
    // The same for the chop once a pass, over the columns before those its
    // trail trusts, each with its mark.
    void QuietTrailLooks(long last);
    // Whether a look's cells can be worked out in place, untraced.
    bool QuietCells(const Held& cells) const;
    // One such look at here (before: the column before), entered with
    // rz1Start: false when it would save, or read a cell not held in place,
    // or work out a crossing of Full; else its start, what it found and
    // the last value its reads keep.
    [[gnu::always_inline]] bool QuietLook(const Held& cells, const CVCRData::Place& here, const CVCRData::Place& before,
                                          double days, double& rz1Start, ChopCache::Look& look, double& lastRead,
                                          bool& read) const;

    ChopTrails::Trail* Trail() const { return trail_; }
    // A look saved; a look was made; a column was passed by on a save of
    // the value already there.
    bool saved = false, looked = false, passedSave = false;

private:
    // Asked at every look: the test in line, the finding once. Most chops
    // of a pass look at no column.
    [[gnu::always_inline]] const Rows& RowsRead() {
        if (!rows_) {
            rows_.emplace(Rows{store_.Numbers(g_.eiRow), store_.Numbers(g_.erRow), store_.Numbers(store_.RZ1Row()),
                               store_.Numbers(store_.PDwuRow()), store_.Numbers(store_.EDwuRow())});
        }
        return *rows_;
    }
    // The rows' cells as a look reads them, found at the first look under
    // the rows: a walk adds no column, so they stay where they are.
    [[gnu::always_inline]] const Held& CellsRead() {
        if (!held_) {
            const Rows& r = RowsRead();
            held_.emplace(Held{Cells(r.irrigations), Cells(r.rains), Cells(r.rz1s), Cells(r.pdwus), Cells(r.edwus)});
        }
        return *held_;
    }
    // Asked by a look, once its cells are found.
    [[gnu::always_inline]] double DwuOf(const CVCRData::Place& at) {
        if (!dwuFromRows_) return g_.Dwu(at.column, choice_);
        double dwu = 0;
        if (choice_ == 0) {
            held_->pdwus.GetAt(at, dwu);
            if (dwu >= 0) return dwu;
            dwu = 0;
        }
        held_->edwus.GetAt(at, dwu);
        return dwu;
    }
    bool Over(double amount) const { return amount > full_ + 1; }
    template <class Text>
    static void TraceIf(bool on, int type, Text&& text) {
        if (on) UpdateProcedureTrace(type, text());
    }
    [[gnu::always_inline]] void Save(int row, double amount, ChopCache::Look& look) {
        const Variant before = store_.Cell(row, c_);
        store_.SaveGainInKeyRow(row, c_, amount);
        look.wrote = saved = true;
        if (!(store_.Cell(row, c_) == before)) {
            look.changed = true;
            if (g_.cuts != nullptr) g_.cuts->Cut(c_);
        }
    }
    // The current column's chop, at here with before the column before
    // (itself at the first); look says what it read and saved.
    [[gnu::always_inline]] void ChopColumn(const CVCRData::Place& here, const CVCRData::Place& before,
                                           ChopCache::Look& look);
    // Its irrigation's part, where the depletion line from rz1Start to
    // lineEnd may cross Full.
    [[gnu::always_inline]] void ChopIrrigation(double start, double end, double lineEnd, double irrigation, double days,
                                               double depletion, bool& error, ChopCache::Look& look);
    // Whether column col needs no look on its trail's mark: the start is
    // then what the look would have left.
    [[gnu::always_inline]] bool TrailPasses(long col, std::uint64_t stamp, std::uint64_t previousStamp,
                                            const CVCRData::Place& before);
    // The mark of a look at the current column on the trail.
    void Mark(const ChopCache::Look& look, double carryIn);

    CVCRData& store_;
    const GainState& g_;
    const double full_, rainFactor_;
    const int choice_;
    const bool dwuFromRows_, traceLog_, traceDetail_;
    std::optional<Rows>& rows_;
    std::optional<Held>& held_;
    ChopTrails::Trail* trail_ = nullptr;
    long trustedFrom_ = 0;
    // The column looked at.
    long c_;
    // Kept across columns: a column whose previous one has no RZ1 goes on
    // with the start examined before, which only the trace of its
    // irrigation's test and the trail's mark read. A walk by the cache
    // passes columns by without carrying it on.
    double rz1Start_ = 0;
    // The column a look of this walk saved into: the look at the next one
    // reads it.
    long savedColumn_ = -1;
};

inline void ChopWalk::ChopColumn(const CVCRData::Place& here, const CVCRData::Place& before, ChopCache::Look& look) {
    const long c = c_, p = before.column;
    const Held& cells = CellsRead();
    double rainChopped = -999;
    bool error = false;
    const double end = store_.DateAt(here);
    // Read again, not kept from the look before: the chop writes no date,
    // and the kept copy made the walk slower.
    const double start = c == 1 ? end - 7 : store_.DateAt(before);
    const double days = end - start;
    TraceIf(traceDetail_, 4, [&] {
        return "column=" + std::to_string(c) + " :previousColumn=" + std::to_string(p) + " :days=" + Num(days);
    });
    if (!(days > 0)) return;
    look.positive = true;
    const double crop = DwuOf(before);
    look.rz1Ok = cells.rz1s.GetAt(before, rz1Start_);
    if (!look.rz1Ok) error = true;
    double irrigation = 0;
    const bool haveIrrigation = cells.irrigations.GainAt(here, irrigation);
    double application = 0, depletion = 0;
    ApplicationAndDepletionRates(g_.drip, irrigation, days, crop, application, depletion);
    const double lineEnd = rz1Start_ - depletion * days;
    double rain = 0;
    // Without an RZ1 before it (a column its period walk has not reached
    // yet) the rain is left uncut: a start carried from further back cut
    // rain that the walk then never gave back.
    if (look.rz1Ok && cells.rains.GainAt(here, rain)) {
        if (Over(rz1Start_) && Over(lineEnd)) {
            rainChopped = 0;
        } else {
            const double beforeRain = rz1Start_ - depletion * days * rainFactor_;
            if (Over(beforeRain))
                rainChopped = 0;
            else if (Over(beforeRain + rain))
                rainChopped = full_ - beforeRain;
        }
        if (rainChopped > -99) {
            Save(g_.erRow, rainChopped, look);
            TraceIf(traceLog_, 3, [&] {
                return "HandleChopToFull():RAIN chopped:column=" + std::to_string(c) +
                       " :EffectiveRain was=" + Num(rain) + " :chopped=" + Num(rainChopped);
            });
        }
    }
    // Without an RZ1 before it the look is in error and saves no irrigation:
    // the test against the start carried on is made only for the trace.
    if (haveIrrigation && (look.rz1Ok || traceDetail_))
        ChopIrrigation(start, end, lineEnd, irrigation, days, depletion, error, look);
}

inline void ChopWalk::ChopIrrigation(double start, double end, double lineEnd, double irrigation, double days,
                                     double depletion, bool& error, ChopCache::Look& look) {
    const bool overStart = Over(rz1Start_), overEnd = Over(lineEnd);
    double irrigationChopped = -999;
    if (overStart && overEnd) {
        irrigationChopped = 0;
    } else if (!overStart && !overEnd) {
        return;
    } else {
        // Where the depletion line crosses Full splits the period. Made
        // here, not once a chop: most periods do not cross, and what a
        // crossing reads is all set below.
        CLinear line;
        line.SetX1(1, start);
        line.SetY1(1, rz1Start_);
        line.SetX2(1, end);
        line.SetY2(1, lineEnd);
        line.SetX1(2, start);
        line.SetY1(2, full_);
        line.SetX2(2, end);
        line.SetY2(2, full_);
        if (line.Calculate(1) && line.Calculate(2) && line.Intersect()) {
            const double factor = (line.X(3) - start) / (end - start);
            irrigationChopped = overEnd ? factor * days * depletion : (1 - factor) * days * depletion;
        } else {
            error = true;
            UpdateProcedureTrace(4, "HandleChopToFull():RZ1 and FULL do not intersect");
        }
    }
    if (!error && irrigationChopped > -99) {
        Save(g_.eiRow, irrigationChopped, look);
        TraceIf(traceLog_, 3, [&] {
            return "HandleChopToFull():IrrigationSave:Column=" + std::to_string(c_) +
                   " :EffectiveIrrigation was=" + Num(irrigation) + " :chopped=" + Num(irrigationChopped);
        });
    }
}

inline bool ChopWalk::TrailPasses(long col, std::uint64_t stamp, std::uint64_t previousStamp,
                                  const CVCRData::Place& before) {
    if (col < trustedFrom_ || static_cast<std::size_t>(col) >= trail_->marks.size()) return false;
    const std::uint8_t mark = trail_->marks[static_cast<std::size_t>(col)];
    if ((mark & ChopTrails::kKnown) == 0) return false;
    if (stamp > trail_->seen || previousStamp > trail_->seen || savedColumn_ == col - 1) return false;
    // A save of the value already there: its changed marks must stand.
    if ((mark & ChopTrails::kWrote) != 0) {
        if (!(store_.ColumnDirty(col) && store_.FirstDirty() <= col && store_.ReadingsDirty())) return false;
        passedSave = true;
    }
    if ((mark & ChopTrails::kAnchor) != 0) {
        double rz1 = 0;
        if (!CellsRead().rz1s.GetAt(before, rz1)) return false;
        rz1Start_ = rz1;
    }
    return true;
}

void ChopWalk::Mark(const ChopCache::Look& look, double carryIn) {
    const bool anchor = look.positive && look.rz1Ok;
    // A look without an RZ1 before it passes its start on as it entered, or
    // is not to be relied on.
    const bool passesOn = anchor || std::bit_cast<std::uint64_t>(rz1Start_) == std::bit_cast<std::uint64_t>(carryIn);
    std::uint8_t mark = 0;
    if (!look.changed && passesOn) mark |= ChopTrails::kKnown;
    if (anchor) mark |= ChopTrails::kAnchor;
    if (look.wrote) mark |= ChopTrails::kWrote;
    trail_->marks[static_cast<std::size_t>(c_)] = mark;
}

long ChopWalk::QuietFrom(long first, long last) {
    const Rows& r = RowsRead();
    long c = last;
    CVCRData::Place here = store_.PlaceOf(c);
    // The first column reads itself as the one before.
    for (const long lowest = std::max(first, 2L); c >= lowest; --c) {
        const CVCRData::Place before = store_.PlaceOf(c - 1);
        if (!(r.rz1s.BlankAt(before) && r.pdwus.ReadsInPlace(before) && r.edwus.ReadsInPlace(before) &&
              r.irrigations.ReadsInPlace(here)))
            break;
        here = before;
    }
    return c + 1;
}

void ChopWalk::QuietReads(long c) {
    const CVCRData::Place here = store_.PlaceOf(c), before = store_.PlaceOf(c - 1);
    const Held& cells = CellsRead();
    DwuOf(before);
    double irrigation = 0;
    cells.irrigations.GainAt(here, irrigation);
}

inline bool ChopWalk::QuietLook(const Held& cells, const CVCRData::Place& here, const CVCRData::Place& before,
                                double days, double& rz1Start, ChopCache::Look& look, double& lastRead,
                                bool& read) const {
    // As ChopColumn reads and decides, in its order: what it would keep is
    // handed back only when the look saves nothing.
    double rz1 = rz1Start, kept = lastRead;
    bool any = read;
    if (days > 0) {
        look.positive = true;
        const auto keep = [&](Cells::Peeked kind, double v) {
            if (kind == Cells::kNumber || kind == Cells::kUnreasonable) kept = v, any = true;
        };
        double value = 0, crop = 0;
        Cells::Peeked kind = Cells::kBlank;
        if (choice_ == 0) {
            kind = cells.pdwus.PeekAt(before.physical, value);
            if (kind == Cells::kElsewhere) return false;
            keep(kind, value);
            if (kind == Cells::kNumber) crop = value;
        }
        if (choice_ != 0 || !(crop >= 0)) {
            crop = 0;
            kind = cells.edwus.PeekAt(before.physical, value);
            if (kind == Cells::kElsewhere) return false;
            keep(kind, value);
            if (kind == Cells::kNumber) crop = value;
        }
        kind = cells.rz1s.PeekAt(before.physical, value);
        if (kind == Cells::kElsewhere) return false;
        keep(kind, value);
        look.rz1Ok = kind == Cells::kNumber;
        if (look.rz1Ok) rz1 = value;
        double irrigation = 0;
        kind = cells.irrigations.PeekGainAt(here.physical, value);
        if (kind == Cells::kElsewhere) return false;
        keep(kind, value);
        const bool haveIrrigation = kind == Cells::kNumber;
        if (haveIrrigation) irrigation = value;
        double application = 0, depletion = 0;
        ApplicationAndDepletionRates(g_.drip, irrigation, days, crop, application, depletion);
        const double lineEnd = rz1 - depletion * days;
        if (look.rz1Ok) {
            kind = cells.rains.PeekGainAt(here.physical, value);
            if (kind == Cells::kElsewhere) return false;
            keep(kind, value);
            if (kind == Cells::kNumber) {
                const double beforeRain = rz1 - depletion * days * rainFactor_;
                if ((Over(rz1) && Over(lineEnd)) || Over(beforeRain) || Over(beforeRain + value)) return false;
            }
            if (haveIrrigation && (Over(rz1) || Over(lineEnd))) return false;
        }
    }
    rz1Start = rz1;
    lastRead = kept;
    read = any;
    return true;
}

bool ChopWalk::QuietCells(const Held& cells) const {
    const auto readable = [](const Cells& row) { return row.InPlace() || row.NoRow(); };
    return dwuFromRows_ && !traceDetail_ && !traceLog_ && cells.rz1s.InPlace() && cells.edwus.InPlace() &&
           (choice_ != 0 || cells.pdwus.InPlace()) && readable(cells.irrigations) && readable(cells.rains);
}

void ChopWalk::QuietLooks(ChopCache& cache, long last) {
    if (cache.AllDue()) return;
    const Held& cells = CellsRead();
    if (!QuietCells(cells)) return;
    double rz1Start = rz1Start_, lastRead = 0;
    bool read = false, any = false;
    // The column before's place, stamp and date, from its own step.
    long prior = -1, priorPhysical = CVCRData::kNoColumn;
    std::uint64_t priorStamp = 0;
    double priorDate = 0;
    bool priorDated = false;
    long next = last + 1;
    for (const long c : cache.DueColumns()) {
        if (c < c_) continue;
        if (c > last) break;
        const long p = c == 1 ? 1 : c - 1;
        const CVCRData::Place here = store_.PlaceOf(c);
        const bool known = prior == p;
        const CVCRData::Place before = p == c ? here : known ? CVCRData::Place{p, priorPhysical} : store_.PlaceOf(p);
        if (here.physical == CVCRData::kNoColumn || before.physical == CVCRData::kNoColumn) {
            next = c;
            break;
        }
        const std::uint64_t stamp = store_.StampAt(here);
        const std::uint64_t previousStamp = p == c ? stamp : known ? priorStamp : store_.StampAt(before);
        const bool dated = known && priorDated;
        prior = c;
        priorPhysical = here.physical;
        priorStamp = stamp;
        priorDated = false;
        // No record passes a column due here by its stamps: the journal put
        // it due for a change of it, or of the column before, since the
        // last walk, which made every record; an unsettled one is unknown.
        const double end = store_.DateAt(here);
        const double start = c == 1 ? end - 7 : dated ? priorDate : store_.DateAt(before);
        priorDate = end;
        priorDated = true;
        ChopCache::Look look;
        if (!QuietLook(cells, here, before, end - start, rz1Start, look, lastRead, read)) {
            next = c;
            break;
        }
        any = true;
        cache.RememberQuiet(c, rz1Start, look.positive, look.rz1Ok, stamp, previousStamp);
    }
    if (any) looked = true;
    if (read) cells.rz1s.KeepRead(lastRead);
    rz1Start_ = rz1Start;
    c_ = next;
}

void ChopWalk::QuietTrailLooks(long last) {
    const long to = std::min(last, trustedFrom_ - 1);
    if (c_ > to) return;
    const Held& cells = CellsRead();
    if (!QuietCells(cells)) return;
    double rz1Start = rz1Start_, lastRead = 0;
    bool read = false;
    long c = c_;
    CVCRData::Place before = store_.PlaceOf(c == 1 ? 1 : c - 1);
    double startDate = store_.DateAt(before);
    // Held here: a mark's store could be any memory to the compiler, which
    // would read the trail and the store's places again after each one. The
    // trail has a mark for every column to the last.
    std::uint8_t* const marks = trail_->marks.data();
    bool any = false;
    // At column 1 the column before is itself, as it was found above.
    for (; c <= to; ++c) {
        const CVCRData::Place here = store_.PlaceOf(c);
        if (here.physical == CVCRData::kNoColumn || before.physical == CVCRData::kNoColumn) break;
        const double end = store_.DateAt(here);
        const double start = c == 1 ? end - 7 : startDate;
        ChopCache::Look look;
        if (!QuietLook(cells, here, before, end - start, rz1Start, look, lastRead, read)) break;
        any = true;
        std::uint8_t mark = ChopTrails::kKnown;
        if (look.positive && look.rz1Ok) mark |= ChopTrails::kAnchor;
        marks[c] = mark;
        before = here;
        startDate = end;
    }
    if (any) looked = true;
    if (read) cells.rz1s.KeepRead(lastRead);
    rz1Start_ = rz1Start;
    c_ = c;
}

void ChopWalk::Walk(ChopCache* cache, bool useCache, long last) {
    // The looks that save nothing first: those of the chops after every
    // period, and those of the chop once a pass that its trail trusts no
    // mark for.
    if (useCache && !cache->Fresh() && trail_ == nullptr)
        QuietLooks(*cache, last);
    else if (!useCache && trail_ != nullptr)
        QuietTrailLooks(last);
    // The place and stamp of the column before, kept from the step that had
    // it as its column: only a look's save changes a stamp.
    CVCRData::Place prior;
    long stampedColumn = 0;
    std::uint64_t stampedStamp = 0;
    const bool stamped = useCache || trail_ != nullptr;
    // The first walk of a pass over a store not passed before: most columns
    // have no RZ1 before them yet, and a look there saves nothing.
    const long quietFrom = useCache && cache->Fresh() && dwuFromRows_ ? QuietFrom(c_, last) : last + 1;
    while (c_ <= last) {
        const long c = c_, p = c == 1 ? 1 : c - 1;
        const double carryIn = rz1Start_;
        std::uint64_t stamp = 0, previousStamp = 0;
        if (c >= quietFrom) {
            looked = true;
            if (const long read = cache->Quiet(store_, c)) QuietReads(read);
            break;
        }
        if (useCache && !cache->Due(c)) {
            c_ = cache->PassBy(c);
            continue;
        }
        const CVCRData::Place here = store_.PlaceOf(c);
        const CVCRData::Place before = p == c ? here : prior.column == p ? prior : store_.PlaceOf(p);
        prior = here;
        // A trail that trusts no mark here asks for no stamp.
        if (stamped && (useCache || c >= trustedFrom_)) {
            stamp = store_.StampAt(here);
            previousStamp = stampedColumn == p ? stampedStamp : store_.StampAt(before);
            stampedColumn = c;
            stampedStamp = stamp;
            if (useCache && cache->Skip(store_, c, stamp, previousStamp, rz1Start_)) {
                ++c_;
                continue;
            }
            if (trail_ != nullptr && TrailPasses(c, stamp, previousStamp, before)) {
                ++c_;
                continue;
            }
        }
        ChopCache::Look look;
        ChopColumn(here, before, look);
        looked = true;
        if (look.wrote) {
            savedColumn_ = c;
            if (stamped) {
                stampedStamp = stamp = store_.StampAt(here);
                previousStamp = store_.StampAt(before);
            }
        }
        if (useCache) cache->Remember(c, rz1Start_, look, stamp, previousStamp);
        if (trail_ != nullptr && static_cast<std::size_t>(c) < trail_->marks.size()) Mark(look, carryIn);
        ++c_;
    }
}

// What a look's outcome depends on besides the cells: the cache's and the
// trails' records are both made under it.
ChopCache::Key ChopSettings(CVCRData& store, const GainState& g, const CUpdateSettings& updateSettings, double full,
                            int choice) {
    double rainFactor = 1, irrigationFactor = 1;
    GetGainPositions(g.drip, g.columnType, rainFactor, irrigationFactor);
    // Made whole at once: a key cleared first and then filled costs a call
    // after every period as much again.
    return ChopCache::Key{.store = &store,
                          .full = store.ColumnStamp(-2),
                          .refill = store.ColumnStamp(-1),
                          .pwp = store.ColumnStamp(0),
                          .last = store.RecordCount(),
                          .fullAmount = full,
                          .rainFactor = rainFactor,
                          .irrigationFactor = irrigationFactor,
                          .choice = choice,
                          .erRow = g.erRow,
                          .eiRow = g.eiRow,
                          .displayMode = updateSettings.DisplayMode(),
                          .drip = g.drip};
}

}  // namespace

bool HandleChopToFull(CVCRData& store, const GainState& g, ChopCache* cache, ChopTrails* trails, ChopRepeats* repeats) {
    const ChopTracing tracing(g);
    double full = 0;
    const bool fullOK = store.GetRZ1(-2, full);
    if (tracing.start) UpdateProcedureTrace(1, "HandleChopToFull():Full=" + Num(full));
    // Asked once a call: nothing in it changes the settings.
    const CUpdateSettings* updateSettings = g.inKeyRows ? &UpdateSettings() : nullptr;
    if (updateSettings == nullptr || !updateSettings->ChopToFull() || !fullOK) {
        if (tracing.exit) UpdateProcedureTrace(2, "/HandleChopToFull()");
        return true;
    }
    const long c = g.startColumn < 1 ? 1 : g.startColumn;
    const int choice = updateSettings->EffectiveDWU(0);
    // The site's scheduling water use (choice 2) comes from a formula whose
    // date may move during the pass: not remembered.
    const bool useCache = cache != nullptr && choice != 2 && tracing.quiet;
    ChopCache::Key settings = ChopSettings(store, g, *updateSettings, full, choice);
    const long last = settings.last;
    // The pass's water use of choices 0 and 1 read here, as it reads it:
    // the chop asks at every column it looks at.
    const bool dwuFromRows = g.dwuReadsRows && (choice == 0 || choice == 1);
    // A walk whose looks read only cells and trace nothing is left out when
    // it repeats the last one; the pass rewrites the values already there.
    const bool afterPeriod = cache != nullptr;
    const bool repeatable = repeats != nullptr && tracing.quiet && dwuFromRows && store.ArrangementStamp() != 0;
    // A walk of another kind may forget or change what the last one left.
    if (repeats != nullptr && !repeatable) repeats->Forget(store, afterPeriod);
    const RepeatKeyOf repeatKey(store, settings, c);
    // Most walks of a first pass find their last one forgotten already.
    bool forgotten = false;
    if (repeatable && LeftOutAsRepeat(store, g, *repeats, afterPeriod, trails, repeatKey, forgotten)) return true;
    if (useCache) {
        // The trails, made under the settings alone, are not used with a
        // cache: its key is made in place.
        ChopCache::Key& key = settings;
        key.pass = g.pass;
        key.layout = store.LayoutStamp();
        key.clean = store.CleanStamp();
        key.start = c;
        cache->Begin(key, store);
    }
    // The rows a look reads and their cells, found at the first look. The
    // cache keeps them for the walks under its key; a walk without it, at
    // most once a pass, finds its own (made here only then: the room for
    // them is cleared as it is made).
    struct OwnReads {
        std::optional<ChopCache::Rows> rows;
        std::optional<ChopCache::Cells> cells;
    };
    const std::unique_ptr<OwnReads> own = useCache ? nullptr : std::make_unique<OwnReads>();
    ChopWalk walk(store, g, tracing, settings, dwuFromRows, useCache ? cache->KeptRows() : own->rows,
                  useCache ? cache->KeptCells() : own->cells, c);
    // The chops after every period have their cache instead of a trail.
    if (trails != nullptr && cache == nullptr) walk.TakeTrail(*trails, tracing, settings, last);
    ChopTrails::Trail* const trail = walk.Trail();
    try {
        walk.Walk(cache, useCache, last);
        if (useCache) cache->End(store);
        if (trail != nullptr) trail->seen = store.LatestStamp();
        if (repeatable) {
            const bool settled =
                afterPeriod ? useCache && !cache->Wrote() : trail != nullptr && !walk.looked && !walk.passedSave;
            if (!walk.saved && settled && walk.FromCells())
                repeats->Settled(store, afterPeriod, repeatKey());
            else if (!forgotten)
                repeats->Forget(store, afterPeriod);
        }
    } catch (const std::exception&) {
        if (useCache) cache->Forget();
        if (trail != nullptr) trails->Forget(store);
        if (repeatable) repeats->Forget(store, afterPeriod);
        UpdateErrorReport("HandleChopToFull()");
        return false;
    }
    if (tracing.exit) UpdateProcedureTrace(2, "/HandleChopToFull()");
    return true;
}

}  // namespace terva

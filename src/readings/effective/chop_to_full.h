#pragma once
// Gains kept in keydata rows have no date of their own: each is placed in
// the interval before its column, and the effective rain and irrigation are
// cut to what the soil could hold below the Full amount along a straight
// depletion line.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "readings/effective/gain_state.h"
#include "readings/effective/per_store.h"
#include "readings/update/pass_cells.h"
#include "readings/update/update_engine.h"
#include "readings/vcr_data.h"

namespace terva {

// application = irrigation / days; depletion = crop use - application on a
// drip site, else the crop use.
void ApplicationAndDepletionRates(bool drip, double effectiveIrrigation, double days, double cropWaterUse,
                                  double& applicationRate, double& soilDepletionRate);

// What the chop found at each column the last time it looked, within one
// pass. The pass chops again after every period, while only the period's
// columns changed: a column the chop left as it was, whose cells and those
// of the column before are unchanged since, would be left as it is again.
// The walk visits only the columns that changed since the last one (with
// the column after each) and those whose last look changed a gain; it
// passes by the rest, so a pass over a long site stays linear. The start a
// column is entered with is not kept: a look without an RZ1 before it saves
// nothing, whatever start it carries on, and one with it starts from that
// RZ1. Any change of the Full record, the layout, the pass, the first
// column, a taken-back changed mark or the chop's settings forgets
// everything.
// The calls a walk makes at every column are inline: the walk beside them
// in chop_to_full.cpp is their one caller.
class ChopCache {
public:
    struct Key {
        const CVCRData* store = nullptr;
        std::uint64_t pass = 0, layout = 0, full = 0, refill = 0, pwp = 0, clean = 0;
        long start = 0, last = 0;
        double fullAmount = 0, rainFactor = 0, irrigationFactor = 0;
        int choice = 0, erRow = 0, eiRow = 0, displayMode = 0;
        bool drip = false;
        bool operator==(const Key&) const = default;
    };
    // What one look at a column found.
    struct Look {
        // The period had days, so the start's RZ1 was read; and it was there.
        bool positive = false, rz1Ok = false;
        // A gain was saved; and the saved value differs from the stored one.
        bool wrote = false, changed = false;
    };
    // The rows a look reads. They depend on the store's layout and display
    // mode, both in the key, and on its row roles, which only a layout
    // changes.
    struct Rows {
        CVCRData::RowNumbers irrigations, rains, rz1s, pdwus, edwus;
    };
    // Their cells as a look reads them: the grid moves only with the layout.
    struct Cells {
        CVCRData::RowNumbers::Held irrigations, rains, rz1s, pdwus, edwus;
    };

    // Starts a walk over key.start to key.last: forgets everything unless
    // the key is the one of the last walk, and gathers what changed since.
    void Begin(const Key& key, const CVCRData& store);
    // Whether column c must be visited (tested with Skip and looked at when
    // that fails). Columns are asked in rising order.
    [[gnu::always_inline]] inline bool Due(long c);
    // Passes by the columns from c (not due) up to the next one that is
    // due, or past the last: answers that column.
    long PassBy(long c) const;
    // True when column c needs no look; rz1Start then becomes what the look
    // would have left in it (the RZ1 before the column, when there is one).
    // stamp and previousStamp: the column's and the one's before.
    [[gnu::always_inline]] inline bool Skip(const CVCRData& store, long c, std::uint64_t stamp,
                                            std::uint64_t previousStamp, double& rz1Start) const;
    // After a look at column c (from 1 to the key's last): what it found,
    // leaving rz1Start; the column's stamp after the look and the one's
    // before.
    [[gnu::always_inline]] inline void Remember(long c, double rz1Start, const Look& look, std::uint64_t stamp,
                                                std::uint64_t previousStamp);
    // Remember for a look that saved nothing, at a column from 1 to the
    // key's last.
    void RememberQuiet(long c, double rz1Start, bool positive, bool rz1Ok, std::uint64_t stamp,
                       std::uint64_t previousStamp);
    // Ends the walk: changes from here on are the next walk's.
    void End(const CVCRData& store);
    // A walk cut short by a failure leaves nothing to rely on.
    void Forget() {
        key_ = Key{};
        fresh_ = true;
        cells_.reset();
        rows_.reset();
        wrote_ = false;
    }
    // Whether a look under this walk's key saved: a walk that passes such a
    // column by relies on its changed marks standing.
    bool Wrote() const { return wrote_; }
    // The first walk under its key: it looks at every column.
    bool Fresh() const { return fresh_; }
    // In the first walk, for the columns from `from` to the last, none with
    // an RZ1 before it: what a look at each would remember (it saves
    // nothing). Answers the last of them whose period has days, the last
    // one a look reads cells at, or 0.
    long Quiet(const CVCRData& store, long from);
    // Found at the first look of the walks under this walk's key.
    std::optional<Rows>& KeptRows() { return rows_; }
    // Found from the kept rows, with them.
    std::optional<Cells>& KeptCells() { return cells_; }
    // The columns this walk visits besides those after a look's save, in
    // rising order; all of them when the journal did not tell.
    bool AllDue() const { return all_; }
    std::span<const long> DueColumns() const { return {due_.data(), dueCount_}; }

private:
    struct Column {
        bool known = false;
        bool positive = false, rz1Ok = false, wrote = false;
        std::uint64_t stamp = 0, previousStamp = 0;
        // The RZ1 before the column, where the look found it.
        double rz1 = 0;
    };
    Key key_;
    std::optional<Rows> rows_;
    std::optional<Cells> cells_;
    std::vector<Column> columns_;
    // columns_.size() - 1, asked at every column.
    long lastKept_ = 0;
    // Every column is visited: nothing is known of what changed.
    bool all_ = true;
    // The first walk under the key: no column's record is its yet.
    bool fresh_ = true;
    bool wrote_ = false;
    // Columns due, rising: the first dueCount_; the next one to reach.
    std::vector<long> due_;
    std::size_t dueCount_ = 0, nextDue_ = 0;
    // Room for the journal's changed columns Begin reads.
    std::vector<long> journal_;
    // A look wrote into this column's previous one.
    long afterWrite_ = 0;
    // Columns whose look changed a gain in this walk.
    std::vector<long> unsettled_;
    // The store's latest stamp at the end of the last walk.
    std::uint64_t seen_ = 0;
};

// What the chop after the last probe reading found at each column of each
// store, kept from one pass to the next: it walks every column once a pass,
// while most have not changed since the pass before. One mark a column. A
// mark is trusted only while the column's and the previous column's stamps
// are not past the one the store had at the end of the walk that made it,
// and while the store's arrangement, the fixed records and the chop's
// settings are those it was made under.
class ChopTrails {
public:
    struct Key {
        // The cache's key without its pass, layout, clean stamp or start.
        ChopCache::Key settings;
        std::uint64_t arrangement = 0;
        int rz1Row = 0, pdwuRow = 0, edwuRow = 0;
        bool operator==(const Key&) const = default;
    };
    // A look found nothing to change; the start it leaves is the RZ1 of the
    // column before; it saved a value already there.
    enum Mark : std::uint8_t { kKnown = 1, kAnchor = 2, kWrote = 4 };
    struct Trail {
        Key key;
        // The store's latest stamp at the end of the walk; 0: nothing known.
        std::uint64_t seen = 0;
        // Where the last walk started: it left the columns before unwatched.
        long from = 0;
        std::vector<std::uint8_t> marks;
    };
    // The store's trail, emptied unless it was made under key.
    Trail& Begin(const CVCRData& store, const Key& key);
    // The store's trail, or nullptr.
    Trail* Find(const CVCRData& store) { return stores_.Find(store); }
    // A walk that cannot use the trail, or failed, leaves nothing to rely on.
    void Forget(const CVCRData& store);

private:
    PerStore<Trail> stores_;
};

// The last walk over each store's columns, when it saved nothing and passed
// by no column on a save of the value already there (whose changed marks may
// since have been taken back): a walk under the same settings from the same
// column, over cells none of which changed since, would save nothing again,
// and is left out. The chop once a pass is left out only after a walk that
// passed every column on its trail, as the walk left out would. Most walks of a
// pass over a settled store are such repeats: the pass writes back the
// values already there. The chops after every period and the chop once a
// pass, whose settings differ, each have their own.
class ChopRepeats {
public:
    // The trails' key, with the first column.
    using Key = ChopTrails::Key;
    // Whether the last walk of its kind over the store was made under key,
    // saved nothing, and no column of the store changed since; if so, this
    // walk is the last one. Across a
    // layout (the sort of columns in order ends every pass) the journal no
    // longer tells, nor do the rows the walk found: fromCells() asks whether
    // the rows a look reads still answer their stored cells. key() makes
    // the key, asked only when a walk of its kind is kept. forgotten: the
    // store's last walk of its kind is forgotten (a Forget now would leave
    // everything as it is).
    template <class MakeKey, class FromCells>
    bool Repeats(const CVCRData& store, bool afterPeriod, const MakeKey& key, const FromCells& fromCells,
                 bool& forgotten);
    // After a walk under key that saved nothing, its rows answering their
    // cells; else Forget.
    void Settled(const CVCRData& store, bool afterPeriod, const Key& key);
    void Forget(const CVCRData& store, bool afterPeriod);

private:
    struct Walk {
        Key key;
        // The store's latest stamp and layout at the end of the walk; seen
        // 0: none.
        std::uint64_t seen = 0, layout = 0;
    };
    PerStore<std::array<Walk, 2>> walks_;
    std::vector<long> changed_;
};

template <class MakeKey, class FromCells>
bool ChopRepeats::Repeats(const CVCRData& store, bool afterPeriod, const MakeKey& key, const FromCells& fromCells,
                          bool& forgotten) {
    std::array<Walk, 2>* walks = walks_.Find(store);
    forgotten = walks == nullptr;
    if (walks == nullptr) return false;
    Walk& walk = (*walks)[afterPeriod ? 1 : 0];
    forgotten = walk.seen == 0;
    if (walk.seen == 0 || !(walk.key == key())) return false;
    const bool repeats = walk.layout == store.LayoutStamp() && store.ColumnsChangedSince(walk.seen, changed_)
                             ? changed_.empty()
                             : store.LatestColumnStamp() <= walk.seen && fromCells();
    // Left out, the walk is one that saved nothing.
    if (repeats) {
        walk.seen = store.LatestStamp();
        walk.layout = store.LayoutStamp();
    }
    return repeats;
}

// Chops the keydata gains of the columns from gains.startColumn to the last.
// Does nothing unless the gains are in keydata rows, ChopToFull is on and
// the Full record has an RZ1. False only when a step failed. With a cache
// (the chops after every period) or trails (the chop once a pass), and no
// update trace to write, columns unchanged since their last look are
// skipped; with repeats, so is a walk that repeats the last one.
bool HandleChopToFull(CVCRData& store, const GainState& gains, ChopCache* cache = nullptr, ChopTrails* trails = nullptr,
                      ChopRepeats* repeats = nullptr);

}  // namespace terva

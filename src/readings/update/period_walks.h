#pragma once
// What the walk between two probe readings left in its store, kept from
// one pass to the next: a settled season's pass walks every period again
// only to write back the values already there. A walk is kept only when it
// changed no cell and wrote only in place, under a quiet trace; it is left
// out when none of its columns changed since and it would be made under
// the same settings, its writes' marks and stamps made as the writes would
// make them. Included by the pass alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "readings/effective/per_store.h"

namespace terva {

class CVCRData;

struct PeriodWalk {
    // The period: its probe readings' columns.
    long start = 0, end = 0;
    // The store's latest stamp when the walk ended: no column of the
    // period changed while it ran.
    std::uint64_t seen = 0;
    // Its writes (each one stamp), all in place, and the columns it wrote
    // at (bit i: start + 1 + i; a longer period is not kept).
    std::uint64_t writes = 0;
    std::uint64_t written = 0;
    // What it read besides the period's cells.
    double full = 0;
    bool chop = false, drip = false;
    int erRow = 0, eiRow = 0, rz1Row = 0, pdwuRow = 0;
    bool keyRows = false;
    int effectiveRow = 0, recordedRow = 0;
    bool SameWalk(const PeriodWalk& other) const {
        return start == other.start && end == other.end && full == other.full && chop == other.chop &&
               drip == other.drip && erRow == other.erRow && eiRow == other.eiRow && rz1Row == other.rz1Row &&
               pdwuRow == other.pdwuRow && keyRows == other.keyRows && effectiveRow == other.effectiveRow &&
               recordedRow == other.recordedRow;
    }
};

// A store's walks by their end column, made under one arrangement of its
// columns.
struct StoreWalks {
    std::uint64_t arrangement = 0;
    std::vector<PeriodWalk> walks;
    // The walk found last: a pass asks for the periods in turn.
    std::size_t hint = 0;

    PeriodWalk* Find(long end) {
        if (hint < walks.size() && walks[hint].end == end) return &walks[hint];
        if (hint + 1 < walks.size() && walks[hint + 1].end == end) return &walks[++hint];
        const auto at = std::lower_bound(walks.begin(), walks.end(), end,
                                         [](const PeriodWalk& walk, long column) { return walk.end < column; });
        if (at == walks.end() || at->end != end) return nullptr;
        hint = static_cast<std::size_t>(at - walks.begin());
        return &*at;
    }
    // Kept in the order of their end columns.
    void Keep(const PeriodWalk& walk) {
        if (PeriodWalk* held = Find(walk.end)) {
            *held = walk;
            return;
        }
        const auto at = std::lower_bound(walks.begin(), walks.end(), walk.end,
                                         [](const PeriodWalk& held, long column) { return held.end < column; });
        hint = static_cast<std::size_t>(at - walks.begin());
        walks.insert(at, walk);
    }
    void Forget(long end) {
        if (PeriodWalk* held = Find(end)) walks.erase(walks.begin() + (held - walks.data()));
        hint = 0;
    }
};

struct PeriodWalks {
    PerStore<StoreWalks> stores;
};

}  // namespace terva

#pragma once
// What the walk between two probe readings left in its store, kept from
// one pass to the next: a settled season's pass walks every period again
// only to write back the values already there. A walk is kept only when it
// changed no cell and wrote only in place, under a quiet trace; it is left
// out when none of its columns changed since and it would be made under
// the same settings, its writes' marks and stamps made as the writes would
// make them. A store's first pass under an arrangement keeps none.
// Included by the pass alone.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "readings/effective/per_store.h"

namespace terva {

class CVCRData;

// What a walk reads besides its period's cells: the same for every walk of
// a pass.
struct WalkSettings {
    double full = 0;
    bool chop = false, drip = false, keyRows = false;
    int erRow = 0, eiRow = 0, rz1Row = 0, pdwuRow = 0;
    int effectiveRow = 0, recordedRow = 0;
    bool operator==(const WalkSettings&) const = default;
};

// Small, as a pass reads every walk of its store from memory the store's
// last pass left long before.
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
};

// The deficits a pass wrote over a run of its columns, every cell read and
// written in place: the next pass's run over the same columns, with the same
// Full and rows and no column changed since, would write them again as they
// are, and only makes its marks and stamps. seen 0: nothing kept.
struct DeficitRun {
    std::uint64_t arrangement = 0, seen = 0;
    long from = 0, to = 0;
    double full = 0;
    int rz1Row = 0, deficitRow = 0;
};

// A store's walks by their end column, made under one arrangement of its
// columns and one set of settings: a change of either forgets them all.
struct StoreWalks {
    std::uint64_t arrangement = 0;
    WalkSettings settings;
    std::vector<PeriodWalk> walks;
    // The pass's deficits after its walks, and those after its last probe
    // reading.
    std::array<DeficitRun, 2> deficits;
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
    // Asks for the walks' memory at once, ahead of the pass's first look;
    // not for a long store's, which the pass's own reads would push out of
    // the caches before it comes to them.
    void Prefetch() const {
        const auto* first = reinterpret_cast<const char*>(walks.data());
        const std::size_t bytes = walks.size() * sizeof(PeriodWalk);
        if (bytes > 4096) return;
        for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(first + at, 0, 2);
    }
};

struct PeriodWalks {
    PerStore<StoreWalks> stores;
};

}  // namespace terva

#pragma once
// The root zones a probe reading's depths gave, kept from one pass to the
// next: a settled season's pass reads every reading's depths again only to
// write back the zones already there. A column's zones are kept only when
// its depth rows read their cells (as stored or through the calibrations)
// and its writes went in place, under a quiet trace; they are left out
// while the column's cells, the calibrations' answers, the store's
// arrangement, its depth rows and its zones' increments are as they were,
// their writes' marks and stamps made as the writes would make them. A
// store's first pass under an arrangement keeps none. Included by the pass
// alone.
#include <array>
#include <cstdint>
#include <vector>

#include "readings/effective/per_store.h"

namespace terva {

// What a column's zones follow from besides its cells and the calibrations.
struct ZoneFacts {
    int depths = 0, firstProbeRow = 0, serialRow = 0, rz1Row = 0;
    // Of each depth (0 to depths - 1): its share of each zone, and its
    // row's calibration and calibration depth.
    struct Depth {
        std::array<double, 3> increments{};
        std::int16_t calType = 0, calibrationDepth = 0;
        bool operator==(const Depth&) const = default;
    };
    std::array<Depth, 16> depth{};
};

// A store's kept zones, made under one arrangement of its columns, one set
// of facts and one of the calibrations' answers: by physical column (+3),
// the column's stamp after its zones were written, plus one (0: none kept).
struct StoreZones {
    std::uint64_t arrangement = 0;
    std::uint64_t calibrations = 0;
    ZoneFacts facts;
    std::vector<std::uint64_t> columns;
};

struct ProbeZones {
    PerStore<StoreZones> stores;
};

}  // namespace terva

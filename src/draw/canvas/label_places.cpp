#include "draw/canvas/label_places.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace terva {

namespace {

// Cells of 32 pixels: a label is a few cells wide and one or two high.
constexpr int kCellShift = 5;
// A box (or a question) over more cells than this is compared with every box.
constexpr std::int64_t kMostCells = 256;
constexpr std::int64_t kLowestCell = std::numeric_limits<std::int32_t>::min() >> kCellShift;
constexpr std::int64_t kHighestCell = std::numeric_limits<std::int32_t>::max() >> kCellShift;

std::int64_t CellOf(std::int64_t v) { return std::clamp(v >> kCellShift, kLowestCell, kHighestCell); }

std::uint64_t CellKey(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cy);
}

}  // namespace

void LabelPlaces::Clear() {
    boxes_.clear();
    cells_.clear();
    wide_.clear();
    bottoms_.clear();
    tops_.clear();
}

void LabelPlaces::Add(const Box& box) {
    const auto n = static_cast<std::uint32_t>(boxes_.size());
    boxes_.push_back(box);
    bottoms_.emplace(box.bottom, n);
    tops_.emplace(box.top, n);
    const std::int64_t x0 = CellOf(std::min(box.left, box.right)), x1 = CellOf(std::max(box.left, box.right));
    const std::int64_t y0 = CellOf(std::min(box.top, box.bottom)), y1 = CellOf(std::max(box.top, box.bottom));
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
        wide_.push_back(n);
        return;
    }
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy) cells_[CellKey(cx, cy)].push_back(n);
}

bool LabelPlaces::Meets(std::int64_t x, std::int64_t top, std::int64_t w, std::int64_t h) const {
    // Sharing more than a pixel each way needs more than a pixel of width
    // and of height.
    if (w <= 1 || h <= 1) return false;
    const auto meets = [&](std::uint32_t n) {
        const Box& b = boxes_[n];
        return std::min<std::int64_t>(x + w, b.right) - std::max<std::int64_t>(x, b.left) > 1 &&
               std::min<std::int64_t>(top + h, b.bottom) - std::max<std::int64_t>(top, b.top) > 1;
    };
    const std::int64_t x0 = CellOf(x), x1 = CellOf(x + w), y0 = CellOf(top), y1 = CellOf(top + h);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
        for (std::uint32_t n = 0; n < boxes_.size(); ++n)
            if (meets(n)) return true;
        return false;
    }
    if (std::any_of(wide_.begin(), wide_.end(), meets)) return true;
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            const auto cell = cells_.find(CellKey(cx, cy));
            if (cell != cells_.end() && std::any_of(cell->second.begin(), cell->second.end(), meets)) return true;
        }
    return false;
}

std::int32_t LabelPlaces::ClearTop(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t upper,
                                   std::int32_t lower) const {
    if (!Meets(x, y, w, h)) return y;
    // The places tried are each box's bottom + 1 and its top - h - 1. Four
    // walks out from y, down and up the graph along both edges' lists, meet
    // the places nearest first; a place ranks by its box's number, a bottom
    // before a top.
    using Edges = std::map<std::int32_t, std::uint32_t>;
    struct Walk {
        const Edges* edges;
        Edges::const_iterator at;
        std::int64_t shift;  // from an edge to the top it offers
        std::int64_t rank;   // 0 for a bottom, 1 for a top
        bool rising;         // tops growing: down the graph
        bool live;
        std::int64_t Top() const { return at->first + shift; }
    };
    const auto risingWalk = [&](const Edges& edges, std::int64_t shift, std::int64_t rank) {
        const auto from = edges.lower_bound(static_cast<std::int32_t>(std::clamp<std::int64_t>(
            y - shift, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
        return Walk{&edges, from, shift, rank, true, from != edges.end() && from->first + shift >= y};
    };
    const auto fallingWalk = [](const Walk& rising) {
        Walk down = rising;
        down.rising = false;
        down.live = rising.at != rising.edges->begin();
        if (down.live) --down.at;
        return down;
    };
    const std::int64_t h64 = h;
    std::array<Walk, 4> walks{risingWalk(bottoms_, 1, 0), risingWalk(tops_, -h64 - 1, 1), {}, {}};
    walks[2] = fallingWalk(walks[0]);
    walks[3] = fallingWalk(walks[1]);
    // Past the graph's foot or top no further place fits.
    const auto keepWithin = [&](Walk& walk) {
        if (walk.live && (walk.rising ? walk.Top() + h64 > lower : walk.Top() < upper)) walk.live = false;
    };
    const auto step = [&](Walk& walk) {
        if (walk.rising) {
            walk.live = ++walk.at != walk.edges->end();
        } else {
            walk.live = walk.at != walk.edges->begin();
            if (walk.live) --walk.at;
        }
        keepWithin(walk);
    };
    for (Walk& walk : walks) keepWithin(walk);
    for (;;) {
        std::int64_t distance = -1;
        for (const Walk& walk : walks)
            if (walk.live) {
                const std::int64_t d = std::abs(walk.Top() - y);
                if (distance < 0 || d < distance) distance = d;
            }
        if (distance < 0) return y;
        std::int64_t bestRank = -1, best = y;
        // At no distance the two sides are one place.
        for (int side = distance == 0 ? 1 : 0; side < 2; ++side) {
            const std::int64_t top = side == 0 ? y - distance : y + distance;
            std::int64_t rank = -1;
            for (Walk& walk : walks) {
                if (!walk.live || walk.Top() != top) continue;
                const std::int64_t r = 2 * static_cast<std::int64_t>(walk.at->second) + walk.rank;
                if (rank < 0 || r < rank) rank = r;
                step(walk);
            }
            if (rank < 0 || top < upper || top + h64 > lower || Meets(x, top, w, h)) continue;
            if (bestRank < 0 || rank < bestRank) {
                bestRank = rank;
                best = top;
            }
        }
        if (bestRank >= 0) return static_cast<std::int32_t>(best);
    }
}

}  // namespace terva

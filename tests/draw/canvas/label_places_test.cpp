#include "draw/canvas/label_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace terva {
namespace {

using Box = LabelPlaces::Box;

// The plain answer: every placed box against the label, at y and at each
// box's two places.
std::int32_t AllPairsTop(const std::vector<Box>& boxes, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::int32_t upper, std::int32_t lower) {
    const auto meets = [&](std::int32_t top) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
            return std::min(x + w, b.right) - std::max(x, b.left) > 1 &&
                   std::min(top + h, b.bottom) - std::max(top, b.top) > 1;
        });
    };
    if (!meets(y)) return y;
    std::int32_t best = y;
    int moved = -1;
    for (const Box& b : boxes)
        for (const std::int32_t top : {b.bottom + 1, b.top - h - 1}) {
            if (top < upper || top + h > lower || meets(top)) continue;
            const int by = std::abs(top - y);
            if (moved < 0 || by < moved) {
                moved = by;
                best = top;
            }
        }
    return best;
}

LabelPlaces Placed(const std::vector<Box>& boxes) {
    LabelPlaces places;
    for (const Box& b : boxes) places.Add(b);
    return places;
}

TEST(LabelPlacesTest, ALabelMovesToTheNearestFreePlaceOrStaysWhereItWasAsked) {
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        std::int32_t x, y, w, h;
        std::int32_t top;
    } cases[] = {
        {"nothing placed", {}, 10, 50, 40, 12, 50},
        {"touching by a pixel below", {{10, 38, 50, 51}}, 10, 50, 40, 12, 50},
        {"touching by a pixel at the side", {{49, 50, 90, 62}}, 10, 50, 40, 12, 50},
        {"sharing two pixels: just below the box", {{10, 38, 50, 52}}, 10, 50, 40, 12, 53},
        {"nearer above than below", {{10, 52, 50, 70}}, 10, 50, 40, 12, 39},
        {"a tie goes to the box placed first, though its place is above",
         {{200, 47, 240, 60}, {10, 45, 50, 55}, {10, 56, 50, 65}},
         10,
         50,
         40,
         12,
         34},
        {"a tie within one box: below before above", {{10, 40, 50, 72}}, 10, 50, 40, 12, 73},
        // A far box offers the place at its bottom though it is nowhere near.
        {"a place offered by a box off to the side", {{10, 40, 50, 70}, {300, 60, 340, 68}}, 10, 50, 40, 12, 69},
        {"the place below is under another box", {{10, 45, 50, 55}, {10, 56, 50, 80}}, 10, 50, 40, 12, 32},
        {"no place inside the graph: where it was asked", {{10, 0, 50, 200}}, 10, 50, 40, 12, 50},
        {"a box of a pixel's height meets nothing", {{10, 55, 50, 56}}, 10, 50, 40, 12, 50},
    };
    for (const Case& c : cases) {
        const LabelPlaces places = Placed(c.boxes);
        EXPECT_EQ(places.ClearTop(c.x, c.y, c.w, c.h, 0, 200), c.top) << c.what;
        EXPECT_EQ(AllPairsTop(c.boxes, c.x, c.y, c.w, c.h, 0, 200), c.top) << c.what << " (all pairs)";
    }
}

// Piles of labels as a graph's data labels make them, across cell edges
// and past the graph's edges: every label gets the place the plain
// comparison of all pairs gives, and the piles are placed as they grow.
// Half the piles stand on a grid of four pixels, where places tie.
TEST(LabelPlacesTest, PilesOfLabelsArePlacedAsTheAllPairsComparisonPlacesThem) {
    std::mt19937 random(168);
    for (int pile = 0; pile < 40; ++pile) {
        const int spread = pile % 4 < 2 ? 120 : 600, grid = pile % 2 == 0 ? 4 : 1;
        std::uniform_int_distribution<int> at(-40 / grid, spread / grid), wide(0, 70 / grid), high(0, 20 / grid);
        const std::int32_t upper = pile % 3 == 0 ? 0 : -30, lower = pile % 3 == 0 ? spread : spread / 2;
        std::vector<Box> boxes;
        LabelPlaces places;
        for (int n = 0; n < 300; ++n) {
            const std::int32_t x = at(random) * grid, y = at(random) * grid, w = wide(random) * grid,
                               h = high(random) * grid;
            const std::int32_t top = places.ClearTop(x, y, w, h, upper, lower);
            ASSERT_EQ(top, AllPairsTop(boxes, x, y, w, h, upper, lower))
                << "pile " << pile << " label " << n << " at " << x << "," << y << " " << w << "x" << h;
            const Box placed{x, top, x + w, top + h};
            boxes.push_back(placed);
            places.Add(placed);
        }
    }
}

// A box far wider than a label, and a label over many cells, are still
// compared.
TEST(LabelPlacesTest, BoxesOverManyCellsAreSeen) {
    const std::vector<Box> boxes{{-100000, 40, 100000, 60}, {500, 100, 520, 9000}};
    const LabelPlaces places = Placed(boxes);
    struct Case {
        std::int32_t x, y, w, h;
    } cases[] = {{30000, 50, 40, 12}, {505, 2000, 40, 12}, {-50000, 45, 90000, 30}, {0, 3000, 20000, 3000}};
    for (const Case& c : cases) {
        const std::int32_t top = places.ClearTop(c.x, c.y, c.w, c.h, 0, 20000);
        EXPECT_NE(top, c.y) << c.x << "," << c.y;
        EXPECT_EQ(top, AllPairsTop(boxes, c.x, c.y, c.w, c.h, 0, 20000)) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace terva

#pragma once
// The boxes of the labels a graph has placed among its curves, so that the
// next one can be moved off them. A graph's data labels run to thousands:
// the boxes are kept by grid cell, so a label is compared only with those
// near it, and by their top and bottom edges, so the free places are tried
// nearest first.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace terva {

class LabelPlaces {
public:
    // Device pixels, y down; right and bottom are the far edges.
    struct Box {
        std::int32_t left, top, right, bottom;
    };

    void Clear();
    void Add(const Box& box);
    std::size_t Size() const { return boxes_.size(); }

    // The top at which a w by h box at x meets no placed box (boxes that
    // share no more than a pixel are apart): y when it meets none there;
    // else the nearest of the places just below or just above a placed box
    // that meets none and keeps the box within upper to lower, the one of
    // the box placed first on a tie (below before above); else y.
    std::int32_t ClearTop(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t upper,
                          std::int32_t lower) const;

private:
    bool Meets(std::int64_t x, std::int64_t top, std::int64_t w, std::int64_t h) const;

    std::vector<Box> boxes_;
    // Box numbers by cell; a box over too many cells is kept aside and
    // compared always.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> wide_;
    // An edge's value and the first box placed with it.
    std::map<std::int32_t, std::uint32_t> bottoms_, tops_;
};

}  // namespace terva

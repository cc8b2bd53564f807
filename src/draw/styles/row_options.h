#pragma once
// The bits of a readings row's own option mask (gType). Bit 2^i stands for
// style option i, 1 to 12: the row chooser ticks them and the graph engine
// reads them, both from this table. A mask of 0 leaves the style's options.
#include <array>
#include <cstdint>

#include "draw/styles/plot_styles.h"

namespace terva {

struct RowOptionBit {
    std::int32_t bit;
    int option;
};

inline constexpr std::array<RowOptionBit, 12> kRowOptionBits = {{
    {2, 1},      // Start Label
    {4, 2},      // Legend
    {8, 3},      // Plot symbols
    {16, 4},     // Plot line
    {32, 5},     // Data labels
    {64, 6},     // Plot as: set is a bar
    {128, 7},    // Plot Delta-time
    {256, 8},    // PDWU value on RZ1
    {512, 9},    // Full
    {1024, 10},  // Refill
    {2048, 11},  // Units
    {4096, 12},  // Which axis: set is the row's own axis
}};

// Every option of the table set from its bit (1 when set, 0 when clear);
// a mask of 0 or less changes nothing.
inline void ApplyRowOptions(PlotStyle& style, std::int32_t mask) {
    if (mask <= 0) return;
    for (const RowOptionBit& b : kRowOptionBits) style.SetOption(b.option, (mask & b.bit) != 0 ? 1 : 0);
}

}  // namespace terva

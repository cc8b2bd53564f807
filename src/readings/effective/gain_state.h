#pragma once
// What the update pass knows about a site's gains and hands to the steps
// that recompute effective amounts, chop them at Full and total them.
#include <cstdint>
#include <functional>

namespace terva {

class CVCRData;

struct GainCuts;

struct GainState {
    // The site keeps its gains in keydata rows, not in gain columns.
    bool inKeyRows = false;
    bool drip = false;
    // Keydata rows of delivered/effective rain and irrigation (0 when none).
    std::int16_t drRow = 0, erRow = 0, diRow = 0, eiRow = 0;
    // The update's first column; 1 on a whole-season update.
    long startColumn = 1;
    // Type of the pass's current column (places keydata rain in time).
    std::int16_t columnType = 0;
    // The update pass that gathered these gains (0 outside a pass).
    std::uint64_t pass = 0;
    // The trace's answers for update lines of types 0-15 as the pass read
    // them at its start, a bit a type; -1: asked when needed.
    int tracing = -1;
    // Daily water use of a column by a DWU choice code; 0 when not given.
    std::function<double(long column, int choice)> dwu;
    // dwu is the pass's own, which for choices 0 and 1 reads the store's
    // PDWU and EDWU rows and writes no line: the chop reads them itself.
    bool dwuReadsRows = false;
    // Told of every gain cell the chop changes; null: nobody asks.
    GainCuts* cuts = nullptr;

    double Dwu(long column, int choice) const { return dwu ? dwu(column, choice) : 0.0; }

    // The keydata rows of the store, for a site whose option 41 is set.
    static GainState FromStore(CVCRData& store, bool keyRows, bool drip);
};

}  // namespace terva

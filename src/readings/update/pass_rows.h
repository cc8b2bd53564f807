#pragma once
// The rows the engine's walks read at every column, found once a pass.
#include "readings/update/pass_cells.h"
#include "readings/update/update_engine.h"
#include "readings/vcr_data.h"

namespace terva {

// Held only while the store's layout is the one they were found in: a
// step that appends or sorts moves every row's cells.
struct CUpdateEngine::PassRows {
    CVCRData::RowNumbers types, er, ei, rz1;
    CVCRData::GainCells gains;
    std::uint64_t layout = 0;
    static const PassRows* Current(const PassRows* held, const CVCRData& store) {
        return held && held->layout == store.LayoutStamp() ? held : nullptr;
    }
};

}  // namespace terva

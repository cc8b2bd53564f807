#pragma once
// The rows the engine's walks read at every column, found once a pass.
#include "readings/update/update_engine.h"
#include "readings/vcr_data.h"

namespace terva {

struct CUpdateEngine::PassRows {
    CVCRData::RowNumbers types, er, ei;
};

}  // namespace terva

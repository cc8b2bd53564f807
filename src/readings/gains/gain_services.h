#pragma once
// What the gain routines of the readings store need of the update pass and
// of the current site's records. The update pass and the site records
// register here at start-up; until then no root-zone amount is recomputed
// and no gain is posted.
#include <functional>

namespace terva {

class CVCRData;

struct GainServices {
    // Recomputes the root-zone amounts of a probe-like column of the store;
    // false when the column has no type or date or is not probe-like.
    std::function<bool(CVCRData& store, long column)> calculateRZ1;
    // Writes a gain for the current site (kind 0 rain, 1 irrigation,
    // 2 flood), amounts in depth, no messages, no update and save.
    std::function<bool(double date, double amount, double estimatedDWU, int kind, bool postEstimate)> postGain;
};

GainServices& GainHooks();
void ResetGainHooks();

}  // namespace terva

#pragma once
// Delivered gains entered as negative amounts get their effective amounts
// worked out again: as delivered, by a formula, or by sharing out what the
// change in RZ1 and the daily water use imply between two probe readings.
#include <cstdint>
#include <string_view>

#include "readings/effective/gain_state.h"
#include "readings/update/update_engine.h"

namespace terva {

class CVCRData;

// The kind's (0 rain, 1 irrigation) formula applied to a delivered amount;
// an empty formula gives the current effective back, a plain number is
// taken off the delivered amount, a result below 0 becomes 0. A formula that
// does not compile gives 0 (the parser reports it).
double CalculateEffectiveWithFormula(CVCRData& store, int kind, double delivered, double effective);

// The whole pass over the store's columns. False only when a step failed.
bool EffectiveGains_Calculate(CVCRData& store, const GainState& gains);

// The Use-DWU share-out of the period that ends at the probe-like column;
// true when negative delivered amounts there were shared out. crossCheck
// receives the sum of the shares.
bool Effective_CalculateUsingDWU(CVCRData& store, const GainState& gains, long column, double* crossCheck = nullptr);

}  // namespace terva

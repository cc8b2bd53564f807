#pragma once
// Gains kept in keydata rows have no date of their own: each is placed in
// the interval before its column, and the effective rain and irrigation are
// cut to what the soil could hold below the Full amount along a straight
// depletion line.
#include "readings/effective/gain_state.h"
#include "readings/update/update_engine.h"

namespace terva {

class CVCRData;

// application = irrigation / days; depletion = crop use - application on a
// drip site, else the crop use.
void ApplicationAndDepletionRates(bool drip, double effectiveIrrigation, double days, double cropWaterUse,
                                  double& applicationRate, double& soilDepletionRate);


// Chops the keydata gains of the columns from gains.startColumn to the last.
// Does nothing unless the gains are in keydata rows, ChopToFull is on and
// the Full record has an RZ1. False only when a step failed.
bool HandleChopToFull(CVCRData& store, const GainState& gains);

}  // namespace terva

/*
 * Keeps one shared step table; resetting empties it in place, so held references stay valid.
 */
#include "readings/update/update_steps.h"

namespace terva {

namespace {

UpdateSteps g_steps;

}  // namespace

UpdateSteps& UpdateStepHooks() { return g_steps; }

void ResetUpdateStepHooks() { g_steps = UpdateSteps{}; }

}  // namespace terva

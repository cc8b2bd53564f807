#pragma once
// The steps of an update pass that other parts of the readings layer and the
// layers above fill in: effective gains, the chop of keydata gains at Full,
// the gain totals, the predictions, the special-function rows and the site
// summary. Each part registers its routine here at start-up; until then a
// step does nothing, so a pass still recomputes the root zones and water use.
//
// Every step receives the running engine, whose state (store, site, gain
// rows, Full amount, current column) it reads and may change.
#include <functional>

namespace terva {

class CUpdateEngine;

struct UpdateSteps {
    // Effective amounts of the delivered gains marked for recalculation
    // (a negative delivered amount). Runs before the column work and again
    // when the special functions asked for it. False: the step failed.
    std::function<bool(CUpdateEngine&)> effectiveGains = [](CUpdateEngine&) { return true; };
    // Chops the effective gains held in keydata rows so the running RZ1
    // never ends above Full; runs at the end of every filled period when the
    // site keeps gains in keydata rows, the chop setting is on and Full is
    // known.
    std::function<void(CUpdateEngine&)> chopKeydataGainsToFull = [](CUpdateEngine&) {};
    // The season's gain totals of the site, after the column work.
    std::function<void(CUpdateEngine&)> totalGains = [](CUpdateEngine&) {};
    // The site's predictions, after the totals. The result is not used by
    // the pass; a missing prediction engine counts as done.
    std::function<bool(CUpdateEngine&)> doPredictions = [](CUpdateEngine&) { return true; };
    // The special-function rows; may ask for effective gains again through
    // the store's CalculateEffectiveRequired.
    std::function<void(CUpdateEngine&)> specialFunctions = [](CUpdateEngine&) {};
    // The site's summary fields, last step of each repetition.
    std::function<void(CUpdateEngine&)> updateSiteData = [](CUpdateEngine&) {};
};

// The program's steps; parts register by assigning a member.
UpdateSteps& UpdateStepHooks();
// Back to the do-nothing steps (tests).
void ResetUpdateStepHooks();

}  // namespace terva

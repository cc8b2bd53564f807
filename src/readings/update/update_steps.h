#pragma once
// The steps of an update pass that other parts of the readings layer and the
// layers above fill in: effective gains, the chop of keydata gains at Full,
// the gain totals, the predictions, the special-function rows and the site
// summary. Each part registers its routine here at start-up. A step left
// empty does nothing (tests run a pass so, recomputing only the root zones
// and water use); the program's start-up fills every one.
//
// Every step receives the running engine, whose state (store, site, gain
// rows, Full amount, current column) it reads and may change.
#include <functional>

namespace terva {

class CUpdateEngine;

// The gain cells the cuts at Full changed in the columns from..to, counted
// by the engine's own cuts and by the chop step: the pass fills a period
// again only when a fill of it cut something.
struct GainCuts {
    long from = 0, to = -1;
    long count = 0;

    bool Covers(long column) const { return column >= from && column <= to; }
    void Cut(long column) {
        if (Covers(column)) ++count;
    }
};

struct UpdateSteps {
    // Effective amounts of the delivered gains marked for recalculation
    // (a negative delivered amount). Runs before the column work and again
    // when the special functions asked for it. False: the step failed.
    std::function<bool(CUpdateEngine&)> effectiveGains;
    // Chops the effective gains held in keydata rows so the running RZ1
    // never ends above Full; runs at the end of every filled period when the
    // site keeps gains in keydata rows, the chop setting is on and Full is
    // known.
    std::function<void(CUpdateEngine&)> chopKeydataGainsToFull;
    // The season's gain totals of the site, after the column work.
    std::function<void(CUpdateEngine&)> totalGains;
    // The site's predictions, after the totals. The result is not used by
    // the pass; a missing prediction engine counts as done.
    std::function<bool(CUpdateEngine&)> doPredictions;
    // The special-function rows; may ask for effective gains again through
    // the store's CalculateEffectiveRequired.
    std::function<void(CUpdateEngine&)> specialFunctions;
    // The site's summary fields, last step of each repetition.
    std::function<bool(CUpdateEngine&)> updateSiteData;

    // The pass runs each step through these: an empty step does nothing and
    // succeeds.
    bool EffectiveGains(CUpdateEngine& engine) const { return !effectiveGains || effectiveGains(engine); }
    void ChopKeydataGainsToFull(CUpdateEngine& engine) const {
        if (chopKeydataGainsToFull) chopKeydataGainsToFull(engine);
    }
    void TotalGains(CUpdateEngine& engine) const {
        if (totalGains) totalGains(engine);
    }
    bool DoPredictions(CUpdateEngine& engine) const { return !doPredictions || doPredictions(engine); }
    void SpecialFunctions(CUpdateEngine& engine) const {
        if (specialFunctions) specialFunctions(engine);
    }
    bool UpdateSiteData(CUpdateEngine& engine) const { return !updateSiteData || updateSiteData(engine); }
};

// The program's steps; parts register by assigning a member.
UpdateSteps& UpdateStepHooks();
// Back to empty steps (tests).
void ResetUpdateStepHooks();

}  // namespace terva

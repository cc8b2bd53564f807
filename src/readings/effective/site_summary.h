#pragma once
// After an update the site's record in SITES gets a summary of its readings:
// current amount, last irrigation and the rain after it, the last two probe
// readings, the season's gain totals, zone labels and the latest keydata.
#include <cstdint>
#include <functional>

#include "seasons/sites/field_pairs.h"

namespace terva {

class CUpdateEngine;
class ISiteSource;

// The season's gains of the last TotalGains.
struct GainTotals {
    double deliveredIrrigation = 0, effectiveIrrigation = 0;
    double deliveredRain = 0, effectiveRain = 0;
    std::int16_t irrigations = 0, rains = 0;
    // Gains of the latest period, also handed to the formulas.
    double lastDeliveredRain = 0, lastEffectiveRain = 0;
    double lastDeliveredIrrigation = 0, lastEffectiveIrrigation = 0;
    bool operator==(const GainTotals&) const = default;
};

// Number of places of the summary; the site record writes the named ones.
inline constexpr int kSummaryPlaces = 51;

// Writes the named pairs into the current record of the sites in one update.
// Unset: each pair goes through the engine's saveField.
using SiteSummarySaver = std::function<bool(ISiteSource* sites, const FieldPairs& pairs, int count)>;
SiteSummarySaver& SiteSummarySave();

GainTotals& LastGainTotals();

// Prepares the engine, totals the gains and sets "LastDelivRain",
// "LastEffecRain", "LastDelivIrri" and "LastEffecIrri".
bool TotalGains(CUpdateEngine& engine);
// Builds the summary from the state TotalGains left and saves it.
bool UpdateSiteData(CUpdateEngine& engine);
// TotalGains, the predictions, then the summary; true when all three were.
bool PredictAndUpdateSiteData(CUpdateEngine& engine);

}  // namespace terva

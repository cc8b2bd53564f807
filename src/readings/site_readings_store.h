#pragma once
// The readings store a site set owns: its current site's readings, loaded
// and saved through the site set, with the site's predictions.
#include <memory>

#include "seasons/sites/site_readings.h"

namespace terva {

class CVCRData;

// Makes every site set own a readings store; the readings layer registers it
// at start-up.
void RegisterSiteReadingsStore();

// The store behind a site set's readings; null when the set has another kind.
CVCRData* StoreOfSiteReadings(ISiteReadings& readings);

}  // namespace terva

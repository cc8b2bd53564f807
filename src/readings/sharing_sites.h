#pragma once
// The sites that read another site's readings table (a copy that kept its
// original's table name).

#include <vector>

namespace terva {

// Updates and saves every other site of the current season that reads the
// current site's readings table, so each holds what its own update works out
// of the table as it stands; the current site stays current. Answers the
// sites updated, for the windows that list them.
std::vector<long> UpdateSitesSharingReadings();

}  // namespace terva

#pragma once
// The day a new gain or reading of the current site starts from.

namespace terva {

class CSites;

// Today, or the day of the current site's latest reading when today lies
// outside the site's season (a season of another year looked at, or the
// demonstration season); today when there is no current site or reading.
double SiteStartDay(CSites& sites, double today);

}  // namespace terva

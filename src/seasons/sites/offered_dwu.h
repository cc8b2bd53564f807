#pragma once
// The estimated DWU a site offers to a posting: what a gain or a reading
// column is given as the site's daily water use.
#include <optional>

#include "base/vb/variant.h"

namespace terva {

class CSites;

// The site's DWU formula at the post date when it has one (its own or the
// global one); else the global DWU when one was set; else the site's own
// estimate, which its last reading carried. A formula that does not answer,
// or no DWU at all, offers nothing: a 0 would be posted as the site's use.
std::optional<double> OfferedEstimatedDwu(bool hasFormula, const Variant& formulaValue, double globalDwu,
                                          double siteEstimate);

// The current site's offer at the date (0 its CrntDate).
std::optional<double> SiteOfferedDwu(CSites& sites, double date);

}  // namespace terva

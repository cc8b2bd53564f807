/*
 * Picks the water use figure to offer: SiteOfferedDwu collects the current site's inputs, and
 * OfferedEstimatedDwu chooses among them without reading the site itself.
 */
#include "seasons/sites/offered_dwu.h"

#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "seasons/sites/sites.h"

namespace terva {

std::optional<double> OfferedEstimatedDwu(bool hasFormula, const Variant& formulaValue, double globalDwu,
                                          double siteEstimate) {
    const bool answered = !formulaValue.IsNull() && !formulaValue.IsEmpty() && IsNumeric(formulaValue);
    // A formula's 0 is offered as it stands. Without an answer the global DWU is passed over:
    // global 5 and estimate 3.2 offer 3.2.
    if (hasFormula && answered) return NumberOrZero(formulaValue);
    if (!hasFormula && globalDwu > 0) return globalDwu;
    if (siteEstimate > 0) return siteEstimate;
    return std::nullopt;
}

std::optional<double> SiteOfferedDwu(CSites& sites, double date) {
    const bool hasFormula = !sites.SiteDWUFormula().empty();
    const Variant value = sites.RDWU(date);
    return OfferedEstimatedDwu(hasFormula, value, VQ().GDWU(), sites.GetFieldD("EstDWU"));
}

}  // namespace terva

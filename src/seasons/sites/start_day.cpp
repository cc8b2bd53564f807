/*
 * Tests today against the current site's season limits and falls back to today whenever reading
 * the record throws.
 */
#include "seasons/sites/start_day.h"

#include <cmath>

#include "seasons/sites/sites.h"

namespace terva {

double SiteStartDay(CSites& sites, double today) {
    try {
        if (!sites.IsCurrentRecord()) return today;
        const double start = sites.GetFieldD("SEASONSTART");
        const double end = sites.GetFieldD("SEASONEND");
        // Limits count as whole days, and one of 0 or less is open: an end of 120.5 admits 120.9
        // but not 121.
        const bool inside = (start <= 0 || today >= std::floor(start)) && (end <= 0 || today < std::floor(end) + 1);
        const double latest = sites.GetFieldD("CRNTDATE");
        return inside || latest <= 0 ? today : std::floor(latest);
    } catch (...) {
        return today;
    }
}

}  // namespace terva

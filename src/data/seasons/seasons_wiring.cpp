// What the season register hands down at start-up: the current season and
// site, for every lower layer.
#include "data/seasons/seasons.h"
#include "runtime/kernel/current_season.h"

namespace terva {

void WireSeasonsLayer() {
    BindCurrentSeason([]() -> ICurrentSeason* { return &Seasons(); });
}

}  // namespace terva

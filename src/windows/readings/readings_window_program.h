#pragma once
// The current season's sites and the current site's readings store, for the
// readings window of the running program.
#include <memory>

#include "windows/readings/readings_grid.h"

namespace terva {

std::unique_ptr<IReadingsSites> MakeProgramReadingsSites();

// Once the current site's readings table was written: every other site of
// the season reading that table is updated and saved, and its sites row
// shown again. True when any was.
bool FollowReadingsTableWritten();

}  // namespace terva

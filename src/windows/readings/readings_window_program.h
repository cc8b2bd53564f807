#pragma once
// The current season's sites and the current site's readings store, for the
// readings window of the running program.
#include <memory>

#include "windows/readings/readings_grid.h"

namespace terva {

std::unique_ptr<IReadingsSites> MakeProgramReadingsSites();

}  // namespace terva

#include "windows/readings/readings_grid.h"

namespace terva {

// The windows layer's hooks, bound at start after the lower layers'.
void WireWindowsLayer() { WireReadingsWindow(); }

}  // namespace terva

#pragma once
// The parts of the main window's load and unload sequences that need no
// window: options, the first-start upgrade, graph settings and global
// variables, codes and units, global formulas and the formula parser.
#include <string_view>

namespace terva {

// In the order of the load sequence; a failing step is reported and the
// next one still runs.
void RunStartUpSequence(std::string_view commandLine);

// The graph settings, global variables and weather scenarios are saved at
// the end of a run.
void RunShutDownSequence();

}  // namespace terva

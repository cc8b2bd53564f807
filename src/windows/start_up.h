#pragma once
// The parts of the main window's load and unload sequences that need no
// window: options, the first-start upgrade, graph settings and global
// variables, the program's printer, codes and units, global formulas and the
// formula parser, the plot styles and automatic colours.
#include <functional>
#include <string_view>

namespace terva {

// What the program's top hands the first start. installStartingSet puts the
// set of files a new user starts from into the program folder; it answers
// false when it installed nothing, and recent file 1 is then not opened at
// this start (the set's register would be made empty in its place).
// startingSetDue, asked before the start writes anything (with whether this
// is a first start), says whether the set is to be installed at this start;
// it may note that for a start cut short. Without it the set is installed at
// a first start.
struct StartUpHooks {
    std::function<bool()> installStartingSet;
    std::function<bool(bool firstStart)> startingSetDue;
};
StartUpHooks& StartUpHooksOf();

// In the order of the load sequence; a failing step is reported and the
// next one still runs.
void RunStartUpSequence(std::string_view commandLine);

// Changed plot styles, the graph settings, global variables and weather
// scenarios are saved at the end of a run, and the printer in use at the
// start is given back.
void RunShutDownSequence();

}  // namespace terva

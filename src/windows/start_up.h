#pragma once
// The first start's set of files: the main window's load sequence asks
// whether it is due before anything of the start writes to the program
// folder, and installs it before it opens recent file 1.
#include <functional>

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

// Whether the set is to be installed at this start.
bool StartingSetDueAtStart(bool firstStart);
// Installs it; false when it could not be made (nothing to install is
// not a failure).
bool InstallStartingSetAtStart();

}  // namespace terva

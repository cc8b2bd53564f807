#include "windows/start_up.h"

namespace terva {

StartUpHooks& StartUpHooksOf() {
    static StartUpHooks hooks;
    return hooks;
}

bool StartingSetDueAtStart(bool firstStart) {
    if (!StartUpHooksOf().startingSetDue) return firstStart;
    return StartUpHooksOf().startingSetDue(firstStart);
}

bool InstallStartingSetAtStart() {
    return !StartUpHooksOf().installStartingSet || StartUpHooksOf().installStartingSet();
}

}  // namespace terva

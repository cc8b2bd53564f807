#include "layouts/screens.h"
#include "schedule/schedule_window.h"

namespace terva {

// Layout changes reach the schedule window when it is loaded.
void WireScheduleLayer() {
    Screens().hooks.refreshScheduleWindow = [](int which) {
        if (ScheduleWindowLogic* window = LoadedScheduleWindow()) window->MyRefresh(which);
    };
}

}  // namespace terva

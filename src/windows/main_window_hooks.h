#pragma once
// What the main window asks of areas that are not part of the program yet:
// the sites window's layout, and the transfers and backup at start and
// exit. Each is set by its area once it is there; unset, the step does
// nothing.
#include <functional>
#include <string>

namespace terva {

struct MainWindowHooks {
    // The sites window's current layout.
    std::function<std::string()> sitesLayout;
    // Transfers at start (1) and exit (0), and the automatic backup: the
    // answer 6 yes, 7 no (nothing done), 2 cancel.
    std::function<int(int direction)> autoTransferFiles;
    std::function<int()> doAutomaticBackup;
};
MainWindowHooks& MainWindowHooksOf();

}  // namespace terva

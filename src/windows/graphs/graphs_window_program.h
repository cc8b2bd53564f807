#pragma once
// The graph window's data in the running program, and the loaded window
// that the lower layers' hooks reach.
#include <memory>

#include "windows/graphs/graphs_window.h"

namespace terva {

std::unique_ptr<IGraphsData> MakeProgramGraphsData();

// The loaded graph window's logic, null when none is loaded.
Frm_GraphsLogic*& LoadedGraphsWindow();
// Sets it (nullptr when the window goes), and with it what the menus reach.
void SetLoadedGraphsWindow(Frm_GraphsLogic* window);
// Binds the hooks that the graph window answers.
void WireGraphsWindow();

}  // namespace terva

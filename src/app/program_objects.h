#pragma once
// The program's top: it starts the one context that owns the program-wide
// objects of every layer (each made on first use through its layer's
// accessor) and wires the layers, handing each lower one what it needs from
// above.
#include <string>

#include "base/kernel/program_context.h"

namespace terva {

// Starts the program-wide objects with a program folder, wired; any earlier
// set is released first.
ProgramContext& StartProgram(const std::string& home);
// Releases them.
void EndProgram();

// The wiring of every layer, lowest first (made by the build from the list of
// layers).
void WireAllLayers();

}  // namespace terva

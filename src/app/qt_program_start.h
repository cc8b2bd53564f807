#pragma once
// The program's start in its folder, before its main window, and its end:
// one routine each, so that whatever starts the program in a process (its
// entry, or a test starting it again after a main window closed) hands the
// layers the same services.
#include <memory>
#include <string>

#include "base/kernel/message_box.h"

namespace terva {

// Makes the program-wide objects afresh and wires them (the main window's
// closing released the last set), with the boxes shown through the ui given
// (none: the context's own), the trace file, the shipped files installed,
// and the Qt side of printing, picture files and long batches. False, after
// saying so in a box, when the program folder cannot be made.
bool StartQtProgram(const std::string& home, std::unique_ptr<IMessageUi> ui);

// The printer and the picture codec hold Qt objects: they go before the
// application does.
void EndQtServices();

// Everything the start made, the trace file last.
void EndQtProgram();

}  // namespace terva

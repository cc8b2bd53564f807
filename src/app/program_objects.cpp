#include "app/program_objects.h"

namespace terva {

ProgramContext& StartProgram(const std::string& home) {
    ProgramContext& program = StartProgramContext(home);
    WireAllLayers();
    return program;
}

void EndProgram() { EndProgramContext(); }

}  // namespace terva

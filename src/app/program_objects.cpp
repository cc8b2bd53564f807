#include "app/program_objects.h"

#include "seasons/season_register_source.h"

namespace terva {

ProgramContext& StartProgram(const std::string& home) {
    ProgramContext& program = StartProgramContext(home);
    WireAllLayers();
    // The readings stores move through the program's own season register.
    BindProgramSeasonRegister();
    return program;
}

void EndProgram() { EndProgramContext(); }

}  // namespace terva

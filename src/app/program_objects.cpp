#include "app/program_objects.h"

#include "base/vb/locale_profile.h"
#include "seasons/season_register_source.h"

namespace terva {

ProgramContext& StartProgram(const std::string& home) {
    ProgramContext& program = StartProgramContext(home);
    // Dates are written with the month and day names of the user's language.
    LocaleProfile profile = Locale();
    if (TakeTimeNamesOfLocale("", profile)) SetLocale(profile);
    WireAllLayers();
    // The readings stores move through the program's own season register.
    BindProgramSeasonRegister();
    return program;
}

void EndProgram() { EndProgramContext(); }

}  // namespace terva

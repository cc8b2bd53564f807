#pragma once
// Binds the program's season register as the one the readings store moves
// through (site_source.h); the seasons layer does it at start-up.
namespace terva {

void BindProgramSeasonRegister();

}  // namespace terva

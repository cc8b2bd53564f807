#pragma once
// Binds the program's season register as the one the readings store moves
// through (site_source.h); the seasons layer does it at start-up.
#include <memory>

namespace terva {

class CSites;
class ISiteSource;

void BindProgramSeasonRegister();
// One site set as the readings store reads it; the sites outlive it.
std::unique_ptr<ISiteSource> MakeSitesSource(CSites& sites);

}  // namespace terva

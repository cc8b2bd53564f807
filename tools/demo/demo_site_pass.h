#pragma once
// The program's own update pass over one site of the generated season, and
// the site's summary fields taken from the rows it updated.
#include <string>

#include "demo/demo_generator.h"

namespace terva::demo {

// The summary fields of one site, as the site list shows them.
struct DemoSiteFields {
    double currentAmount = 0;
    double currentDate = 0;
    double previousAmount = 0;
    double previousDate = 0;
    double probeDWU = 0;
    double full = 0;
    double refill = 0;
};

// Opens ALLSEAS.MDB of the program folder on the first site it is given,
// then per site: loads the readings, runs the update pass, saves the rows
// and writes the summary fields. The trace says why a site failed.
DemoSitePass ProgramSitePass();

// The summary fields of a site as stored in the season file.
bool ReadSiteFields(const std::string& seasonFile, long site, DemoSiteFields& fields);

}  // namespace terva::demo

#pragma once
// Writes the demonstration season into the program folder of the running
// program-wide objects, with the program's own creation routines.
#include <functional>
#include <string>

#include "demo/demo_description.h"

namespace terva::demo {

// The files the set is made of, in the program folder.
inline constexpr const char* kAllSeasonsFile = "ALLSEAS.MDB";
// The ID of the one season in the register.
inline constexpr long kDemoSeasonID = 1;

struct DemoSiteSummary {
    long site = 0;
    int readings = 0;
    int refills = 0;
    int rains = 0;
};

struct DemoResult {
    std::vector<DemoSiteSummary> sites;
};

// Runs over every site once the readings are written (ProgramSitePass in
// demo_site_pass.h). Answering false stops the generation.
using DemoSitePass = std::function<bool(long siteNumber)>;

// False with a reason when any step fails; the caller removes what was made.
bool GenerateDemo(const DemoDescription& description, const DemoSitePass& pass, DemoResult& result, std::string& error);

// The names of the files GenerateDemo makes, the season file included.
std::vector<std::string> DemoFiles(const DemoDescription& description);

}  // namespace terva::demo

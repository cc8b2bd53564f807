#pragma once
// What the demonstration set adds for a new user to try beyond its files: a
// post file of the next round of readings, dated after the day the season
// stands at, in the folder new post files go to; and the global season
// dates of scheduling set to the season's own.
#include <string>

#include "demo/demo_description.h"

namespace terva::demo {

// The day and the name of the post file: three days after the story's end,
// named from its date as new post files are ("23FEB26.PST").
double DemoPostDay(const DemoDescription& d);
std::string DemoPostFilePath(const DemoDescription& d);

// Writes the post file from the season file as the set left it: for each
// site a reading of every depth, its soil water carried on from its latest
// reading by the gains since and the month's daily use, in probe counts
// through the site's calibrations. False with the reason.
bool WriteDemoPostFile(const DemoDescription& d, std::string& error);

// Sets and saves the update settings' global season start and end to the
// season's dates. False with the reason.
bool WriteDemoSeasonDates(const DemoDescription& d, std::string& error);

}  // namespace terva::demo

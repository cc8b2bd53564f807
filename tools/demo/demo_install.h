#pragma once
// The demonstration season as the program's starting set: made at the first
// start from the description built into the program.
#include <string_view>

namespace terva::demo {

// The text of tools/demo/demo_season.txt as built in.
std::string_view ShippedDemoDescription();

// Makes the whole set in the program folder with the update pass run over
// every site. Nothing when any of its files is already there (a user's own
// season, or a set once installed), and nothing left when a step fails.
// True when installed.
bool InstallDemoSeason();

// Hands InstallDemoSeason to the first start.
void RegisterDemoInstall();

}  // namespace terva::demo

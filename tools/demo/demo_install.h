#pragma once
// The demonstration season as the program's starting set: made at the first
// start from the description built into the program.
#include <string_view>

namespace terva::demo {

// The text of tools/demo/demo_season.txt as built in.
std::string_view ShippedDemoDescription();

// Stands in the program folder from before the first file of the set is made
// until the set is whole.
inline constexpr const char* kInstallMarker = "STARTSET.UNFINISHED";

// Whether the set is to be made at this start: at a first start when none of
// its files is in the program folder (the marker is then written, before
// anything else of the start writes there), and at any start while the
// marker of one cut short stands. A first start whose marker cannot be
// made, or finds something else at its name, is told why once and is still
// due: InstallDemoSeason then makes nothing, so the start opens no register.
bool StartingSetDue(bool firstStart);

// Makes the whole set in the program folder with the update pass and the
// predictions run over every site, and removes the marker. With the marker
// standing, the files of the set it finds are an unfinished install and are
// made again; without it, nothing is done when any of them is there (a
// user's own season, or a set once installed). When a step fails (a full
// disk) the files made go, the marker stays for the next start, and the user
// is told once why; the routines' own messages are held back meanwhile.
// True when installed.
bool InstallDemoSeason();

// Hands StartingSetDue and InstallDemoSeason to the start.
void RegisterDemoInstall();

}  // namespace terva::demo

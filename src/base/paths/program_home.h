#pragma once
// Where the program folder is, and the files the program ships into it.
#include <string>
#include <vector>

namespace terva {

// --home DIR, else TERVA_HOME, else $XDG_DATA_HOME/terva, else
// ~/.local/share/terva. The folder ends in "/".
std::string ResolveHome(const std::vector<std::string>& args);

// The folder of the files the program ships.
std::string ResourcesFolder();

// Copies each shipped file into the program folder when it is missing there;
// a user's file is never overwritten. Answers the number copied, -1 when the
// program folder cannot be made.
int InstallResources(const std::string& home, const std::string& resources);

}  // namespace terva

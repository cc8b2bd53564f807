#pragma once
// The owner details: the 17 lines that describe who runs this installation,
// printed by reports and naming the sender of a trace file. Kept in the
// shared settings, one line a key.
#include <array>
#include <string>
#include <vector>

#include "runtime/system/owner.h"

namespace terva {

// What each line holds, line 1 first.
const std::array<const char*, NumOwnersValue>& OwnerLineMeanings();

// The lines as stored, line 1 first.
std::vector<std::string> StoredOwnerLines();
// Writes the lines that differ from those stored; a line past the end of
// the list is left as it is. False at the first line the shared file did
// not take, which the settings have reported.
bool SaveOwnerLines(const std::vector<std::string>& lines);

}  // namespace terva

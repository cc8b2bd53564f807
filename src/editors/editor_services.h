#pragma once
// What the crops, farms and groups objects share: the current season's
// datafile, the standard list colour, the replacing file writer, and the
// registration of their routines with the layers below.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/vb/rgb_colours.h"

namespace terva {

// The back colour of every list and combo of these editors.
inline constexpr std::int32_t kListBackColour = StandardBackColour;

// The current season's datafile, where FARMS, CROPS and the group tables are
// attached: the system options' hook when set, else the register's
// DatabaseName field in the data folder, else the all-seasons file.
std::string CurrentSeasonDatabase();

// False on a register without seasons: it has no season file, and the
// register's own file holds no SITES for a season's lists to count.
bool HasCurrentSeason();

// Hands the groups, farms and crops objects' routines to the database
// checks and the system options window. The program calls it once at
// start-up; until then those layers use their own defaults.
void RegisterEditorHooks();

// The windows of these editors, filled by the windows side when each window
// exists: groups (3), farms (4) and crops (5), each opened on a record ID.
// The database layer's EditFarmGroupCrop reaches them through here, so each
// window registers alone and an unset one does nothing.
struct EditorWindowOpeners {
    std::function<void(long id)> group;
    std::function<void(long id)> farm;
    std::function<void(long id)> crop;
};
EditorWindowOpeners& EditorOpeners();

}  // namespace terva

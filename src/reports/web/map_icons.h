#pragma once
// The map icons a KML of the web build names, for a local root that has none
// of its own.
#include <string_view>

namespace terva::map_icons {

// The PNG bytes of "gauge.png" (a site) and "office.png" (a grower).
std::string_view Gauge();
std::string_view Office();
// The bytes of the icon of that file name; empty for any other name.
std::string_view ByName(std::string_view name);

}  // namespace terva::map_icons

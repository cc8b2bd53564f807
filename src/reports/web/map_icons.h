#pragma once
// The icons a KML of the web build names and the link icons of its pages,
// for a local root that has none of its own.
#include <string_view>

namespace terva::map_icons {

// The PNG bytes of "gauge.png" (a site) and "office.png" (a grower).
std::string_view Gauge();
std::string_view Office();
// The link icons beside the feed and map links: "feed-icon16x16.png" and
// "logo_ge.gif".
extern const char* const kFeedIconName;
extern const char* const kEarthLogoName;
std::string_view FeedIcon();
std::string_view EarthLogo();
// The bytes of the icon of that file name; empty for any other name.
std::string_view ByName(std::string_view name);

}  // namespace terva::map_icons

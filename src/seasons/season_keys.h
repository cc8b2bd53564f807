#pragma once
// The settings of the sites list and the season editor, each named once.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

// --- Sites list (the register's filter and order, the sites window's layout) ---
inline constexpr SettingKey SitesSort{"Sites", "Sort", "Farm, Site"};
inline constexpr SettingKey SitesWhichSites{"Sites", "WhichSites", "0"};
inline constexpr SettingKey SitesWhereID{"Sites", "WhereID", "0"};
inline constexpr SettingKey SitesScreenLayoutName{"Sites", "ScreenLayoutName", "SitesFull"};

// --- Season editor --------------------------------------------------------------
inline constexpr SettingKey EditSeasonSourceDatabaseName{"EditSeason", "SourceDatabaseName", "Sample.MDB"};
inline constexpr SettingKey EditSeasonSetLastSeason{"EditSeason", "SetLastSeason", "1"};
inline constexpr SettingKey EditSeasonCopySeason{"EditSeason", "CopySeason", "0"};
inline constexpr SettingKey EditSeasonAdjustDates{"EditSeason", "AdjustDates", "1"};
// Its default, today as "d mmm", is known only at run time.
inline constexpr SettingKey EditSeasonStartDate{"EditSeason", "StartDate", ""};
inline constexpr SettingKey EditSeasonEmpty{"EditSeason", "Empty", "1"};
// The site editor's template season file, whose template site new sites copy.
inline constexpr SettingKey SeasonTemplateMDB{"General", "SeasonTemplateMDB", "SAMPLE.MDB"};

}  // namespace terva::keys

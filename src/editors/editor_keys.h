#pragma once
// The settings the editors own, each named once. The crops' and the groups'
// database files are with the options: the database layer names them too.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

// --- Groups window ----------------------------------------------------------
inline constexpr SettingKey GroupsShowLHS{"Groups", "ShowLHS", "1"};
inline constexpr SettingKey GroupsShowRHS{"Groups", "ShowRHS", "1"};
inline constexpr SettingKey GroupsIncludeSites0{"Groups", "IncludeSites0", "1"};
inline constexpr SettingKey GroupsIncludeSites1{"Groups", "IncludeSites1", "0"};
// The lists' colours: RGB(192, 255, 255) for the sites in the group,
// RGB(255, 192, 192) for the others.
inline constexpr SettingKey GroupsColour0{"Groups", "Colour0", "16777152"};
inline constexpr SettingKey GroupsColour1{"Groups", "Colour1", "12632319"};
// The posting window's "To Do" automatic group, which the groups follow.
inline constexpr SettingKey PostCreateGroup2{"PostReadings", "CreateGroup2", "1"};

// --- Site editor ------------------------------------------------------------
inline constexpr SettingKey EditSiteWarnings{"EditSite", "Warnings", "1"};
inline constexpr SettingKey EditSiteTop{"EditSite", "Top", "0"};
inline constexpr SettingKey EditSiteBottom{"EditSite", "Bottom", "200"};
// The template season file is named with the season editor's settings
// (seasons/season_keys.h): a new season's copy leaves that file out.
inline constexpr SettingKey SiteTemplate{"General", "SiteTemplate", "998"};
inline constexpr SettingKey SiteCreate{"General", "SiteCreate", "1"};

// --- Crops window -----------------------------------------------------------
inline constexpr SettingKey CropsTop{"Crops", "Top", "0"};
inline constexpr SettingKey CropsBottom{"Crops", "Bottom", "120"};
inline constexpr SettingKey CropsDatabaseVersion{"Crops", "DatabaseVersion", "1"};

// --- Comments window ----------------------------------------------------------
inline constexpr SettingKey CommentsOnTop{"COMMENTS", "OnTop", "0"};

}  // namespace terva::keys

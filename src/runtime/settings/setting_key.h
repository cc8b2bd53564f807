#pragma once
// A setting named once: its section, key and the value it has until stored.
// Each layer lists the settings it owns in keys tables (this one for the
// runtime's own, options/option_keys.h for the options); every reader and
// writer of a setting, windows included, goes through its entry, so a
// section, key or default can never drift apart between two places.
#include <string>
#include <string_view>

#include "base/vb/variant.h"
#include "runtime/settings/settings.h"

namespace terva {

struct SettingKey {
    std::string_view section;
    std::string_view key;
    std::string_view defaultValue;
};

inline Variant GetLocalSetting(const SettingKey& s) {
    return GetLocalSetting(s.section, s.key, Variant(s.defaultValue));
}
inline double GetLocalSettingNumber(const SettingKey& s) {
    return GetLocalSettingNumber(s.section, s.key, Variant(s.defaultValue));
}
inline std::int16_t GetLocalSettingFlag(const SettingKey& s) {
    return GetLocalSettingFlag(s.section, s.key, Variant(s.defaultValue));
}
// For a setting whose default is known only at run time.
inline Variant GetLocalSetting(const SettingKey& s, const Variant& runtimeDefault) {
    return GetLocalSetting(s.section, s.key, runtimeDefault);
}
inline bool SaveLocalSetting(const SettingKey& s, const Variant& value) {
    return SaveLocalSetting(s.section, s.key, value);
}
// A combo box's history: the text under the key, its items under the key
// and their number.
inline void Combo_LoadSetting(IListControl& combo, const SettingKey& s, int count) {
    Combo_LoadSetting(combo, s.section, s.key, Variant(s.defaultValue), count);
}
inline void Combo_LoadSetting(IListControl& combo, const SettingKey& s, const Variant& runtimeDefault, int count) {
    Combo_LoadSetting(combo, s.section, s.key, runtimeDefault, count);
}
inline void Combo_SaveSetting(IListControl& combo, const SettingKey& s, int count) {
    Combo_SaveSetting(combo, s.section, s.key, count);
}
inline std::string GetLocalSettingDateText(const SettingKey& s, const std::string& runtimeDefault) {
    return GetLocalSettingDateText(s.section, s.key, runtimeDefault);
}
inline bool SaveLocalSettingDateText(const SettingKey& s, std::string_view text) {
    return SaveLocalSettingDateText(s.section, s.key, text);
}
inline std::string GetSharedSetting(const SettingKey& s) {
    return GetSharedSetting(s.section, s.key, Variant(s.defaultValue));
}
inline std::string GetSharedSetting(const SettingKey& s, const Variant& runtimeDefault) {
    return GetSharedSetting(s.section, s.key, runtimeDefault);
}
inline bool SaveSharedSetting(const SettingKey& s, const Variant& value) {
    return SaveSharedSetting(s.section, s.key, value);
}

namespace keys {

// Written at every start and by the graph options, so that the upgrade of
// a new version runs once.
inline constexpr SettingKey VersionNumber{"General", "VersionNumber", ""};
// The units' texts (label, places, factor) are kept under their format
// code's name in this section.
inline constexpr std::string_view UnitsSection = "UNITS";
// Web pages: the change log's number and whether pages go into a folder
// per year.
inline constexpr SettingKey WebChangeLogName{"web", "ChangeLogName", "1"};
inline constexpr SettingKey WebYearFolder{"web", "YearFolder", "0"};

}  // namespace keys

}  // namespace terva

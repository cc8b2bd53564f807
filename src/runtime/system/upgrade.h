#pragma once
// The first start of this version: the definition and data files of a
// version-2 installation are carried into the folders of version 3.
#include <string>
#include <string_view>

namespace terva {

// The version-2 settings file, looked for in the program folder.
std::string Version2SettingsFile();

// One file name from the version-2 settings file, resolved against the
// program folder; the default name when the file or key is missing.
std::string ReadVersion2Setting(std::string_view as_Section, std::string_view as_Key, std::string_view as_Default);

// Makes Reports, Shared, Postfile and Web under the program folder and copies
// the version-2 files into them; then notes the version in the local settings
// file so that the upgrade runs once only.
void DoTerva2Upgrade();

// Runs the upgrade when the local settings file does not exist yet.
void UpgradeOnFirstStart();

}  // namespace terva

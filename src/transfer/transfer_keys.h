#pragma once
// The backup's settings, each named once: section "Backup" of the shared
// file, and the time of the last backup.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

inline constexpr std::string_view BackupSection = "Backup";
inline constexpr SettingKey BackupAutomatic{BackupSection, "AutomaticBackup", "2"};
inline constexpr SettingKey BackupInterval{BackupSection, "BackupInterval", "7"};
// Its default, the current season's file when there is one, else
// "DATA.MDB", is known only at run time.
inline constexpr SettingKey BackupFile{BackupSection, "BackupFile", ""};
inline constexpr SettingKey BackupRestoreFile{BackupSection, "RestoreFile", ""};
inline constexpr SettingKey BackupWebFile{BackupSection, "WebFile", ""};
// Empty or a root folder, the program folder's backup folder.
inline constexpr SettingKey BackupDirectory{BackupSection, "BackupDirectory", ""};
inline constexpr SettingKey BackupRestoreDirectory{BackupSection, "RestoreDirectory", ""};
inline constexpr SettingKey BackupCompactDatabase{BackupSection, "CompactDatabase", "1"};
inline constexpr SettingKey BackupIncludeDate{BackupSection, "IncludeDate", "1"};
inline constexpr SettingKey BackupIncludeOthers{BackupSection, "IncludeOthers", "0"};
inline constexpr SettingKey BackupIncludeOthers2{BackupSection, "IncludeOthers2", "0"};
inline constexpr SettingKey BackupIncludeOthers3{BackupSection, "IncludeOthers3", "0"};
inline constexpr SettingKey BackupDestination{BackupSection, "Destination", "0"};
inline constexpr SettingKey BackupFrom{BackupSection, "From", "0"};
inline constexpr SettingKey BackupService{BackupSection, "Service", ""};
inline constexpr SettingKey BackupRemoteFolder{BackupSection, "RemoteFolder", "backup/username"};
inline constexpr SettingKey BackupSendNotificationEmail{BackupSection, "SendNotificationEmail", "0"};
inline constexpr SettingKey BackupNotificationEmail{BackupSection, "NotificationEmail", "someone@example.com"};

// When the last backup was made (shared file, as "General Date").
inline constexpr SettingKey LastBackup{"General", "LastBackup", "1/1/1900"};

}  // namespace terva::keys

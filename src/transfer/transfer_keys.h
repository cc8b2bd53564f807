#pragma once
// The backup's and the file transfer's settings, each named once: section
// "Backup" of the shared file, the time of the last backup and section
// "Transfer" of the local file.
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

// --- File transfer (local file) --------------------------------------------------------
inline constexpr std::string_view TransferSection = "Transfer";
inline constexpr SettingKey TransferListName{TransferSection, "ListName", "example"};
inline constexpr SettingKey TransferFTPService{TransferSection, "FTPService", ""};
inline constexpr SettingKey TransferNetworkFolder{TransferSection, "NetworkFolder", ""};
inline constexpr SettingKey TransferGetAtStart{TransferSection, "GetAtStart", "0"};
inline constexpr SettingKey TransferSendAtExit{TransferSection, "SendAtExit", "0"};
inline constexpr SettingKey TransferConfirmTransfer{TransferSection, "ConfirmTransfer", "1"};
inline constexpr SettingKey TransferGetTFRFile{TransferSection, "GetTFRFile", "0"};
inline constexpr SettingKey TransferCompactDatabase{TransferSection, "CompactDatabase", "0"};
inline constexpr SettingKey TransferArchive0{TransferSection, "Archive0", "0"};
inline constexpr SettingKey TransferArchive1{TransferSection, "Archive1", "0"};
inline constexpr SettingKey TransferNotifyEmailsSend{TransferSection, "NotifyEmailsSend", "0"};
inline constexpr SettingKey TransferNotifyEmailsGet{TransferSection, "NotifyEmailsGet", "0"};
inline constexpr SettingKey TransferNotifyEmailsSendAddress{TransferSection, "NotifyEmailsSendAddress",
                                                            "someone@example.com"};
inline constexpr SettingKey TransferNotifyEmailsGetAddress{TransferSection, "NotifyEmailsGetAddress",
                                                           "someone@example.com"};

}  // namespace terva::keys

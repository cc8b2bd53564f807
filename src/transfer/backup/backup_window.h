#pragma once
// The backup window's logic: its settings (section "Backup" of the shared
// settings file), the names of the archive and of its remote copy, the
// backup run (zip the data files, copy or upload the archive, mail a
// notification), the restore run and the backup the program offers at exit.
// The window's controls are the plain fields below; the Qt window shows
// them and writes the user's edits back before it calls a handler.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls/progress.h"

namespace terva {

class CZip;

// Shared setting keys of the window.
namespace backup_keys {
inline constexpr const char* kSection = "Backup";
}

class BackupLogic {
public:
    BackupLogic();
    ~BackupLogic();

    // --- Controls -----------------------------------------------------------
    std::array<std::string, 3> txt_File;  // data file, local zip, remote zip
    std::string Txt_BackupInterval;
    int Opt_Backup = 2;  // 0 every n days, 1 every exit, 2 manual
    std::array<std::string, 2> lbl_Destination;
    int Chk_CompactDatabase = 1;
    int Chk_IncludeDate = 1;
    std::array<int, 4> Chk_IncludeOthers{};  // 1 to 3
    int Opt_Destination = 0;                 // 0 Drive, 1 Web, 2 None
    int opt_From = 0;                        // 0 Drive, 1 Web
    std::string Cmb_FTPService;
    std::vector<std::string> serviceNames;
    std::string txt_RemoteFolder;
    int Chk_SendNotificationEmail = 0;
    std::string Txt_NotificationEmail;
    int Chk_TraceStatus = 0;
    int Chk_TraceDetail = 0;
    std::string Lbl_ZipFile;
    std::string lbl_RemoteFileName;
    std::string lbl_LastBackup;
    std::string Lbl_FTPConnected;
    std::vector<std::string> Lst_Trace;
    int tab = 0;
    struct Button {
        bool enabled = true;
        std::string caption;
    };
    std::array<Button, 4> Cmd_DoIt;  // Close, Backup, Restore, Help
    bool cmd_FolderEnabled = true;
    bool Cmd_NewServiceEnabled = true;
    // The boxes that say what a run makes and where it goes: a run keeps
    // what its question named.
    bool optionsEnabled = true;
    bool Chk_SendNotificationEmailEnabled = true;
    bool Cmd_SendEmailEnabled = true;
    // The status line and its progress; the text last shown on it.
    CProgress progress;
    std::string statusText;

    // --- Fields -------------------------------------------------------------
    bool Loading = false;
    bool BackFromOtherForm = false;
    bool CancelRequested = false;
    bool AutomaticRun = false;
    std::string ActionWord;
    int RunState = 0;
    std::string RunMessage;

    // --- What the window does for the logic ---------------------------------
    // The logic changed controls: show them again.
    std::function<void()> refresh;
    // Shows the window modally (its activation runs the automatic backup);
    // hide ends the modal showing, unload also drops the window.
    std::function<void()> showModal;
    std::function<void()> hide;
    std::function<void()> unload;
    // The services editor, modally.
    std::function<void()> editServices;
    // Lets the window's events run while a transfer waits.
    std::function<void()> pumpEvents;
    // Sends one mail; false when not sent. By default the program's sender.
    std::function<bool(const std::string& to, const std::string& subject, const std::string& body)> sendMail;

    // --- Public members -----------------------------------------------------
    int DoAutomaticBackup();
    int AutomaticBackup() const;
    double LastBackup();
    void SetLastBackup(double value);
    std::string BackupInterval() const;
    std::string BackupFile() const;
    void SetBackupFile(std::string_view file);
    void Status(std::string_view text, int level);

    // --- Procedures and handlers --------------------------------------------
    void Load();
    void Activate();
    void ControlsLoad();
    void ControlsSave();
    void ControlsEnable(int doing);
    std::string LastBackupText() const;
    void Cmd_DoIt_Click(int index);
    void Cmd_NewService_Click();
    void Cmb_FTPService_Click();
    void Cmd_SendEmail_Click();
    void Chk_IncludeDate_Click();
    // A name box, the remote folder, a destination label or option changed.
    void NamesChanged();
    void QueryUnload();

    void AssembleFileNames();
    bool DoBackupData(bool message);
    void QueueOtherFiles(CZip& zip);
    bool CopyAway(const std::string& archive, const std::string& copyTarget, const std::string& remote,
                  std::string& statusText);
    void DoRestoreData();
    bool CopyFile(const std::string& source, const std::string& target);
    bool ConfigureFTP(bool connect);
    bool SendNotificationEmail();
    void AddToTrace(std::string_view text);

    // The archive's name part for a date: "dd_mmm_yyyy", English months.
    static std::string DateStamp(double when);

private:
    void Trace(std::string_view text, int lineType) const;
    void Refresh() {
        if (refresh) refresh();
    }
    double lastBackup_ = 0;
    bool traceOn_ = false;
};

// The program's one backup window logic, made on first use; released when
// the window unloads.
BackupLogic& BackupWindow();
void ReleaseBackupWindow();

}  // namespace terva

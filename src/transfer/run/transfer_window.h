#pragma once
// The transfer window's logic: the transfer list it holds, its grid of
// flags, the commands that edit and save lists and browse the remote side,
// the run that gets or sends the marked files (zipped, archived and
// unzipped as flagged), its notification mails, and the automatic transfer
// at start and exit. The window's controls are the plain fields below; the
// Qt window shows them and writes the user's edits back before a handler.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls/progress.h"
#include "transfer/lists/transfer_list.h"

namespace terva {

class CZip;
struct SettingKey;
class IListViewControl;
class IProgessHost;

// Modes of the next activation.
enum AutoTransferMode : std::int16_t {
    fiDoAuto_DoNothing = 0,
    fiDoAuto_GetAtStart = 1,
    fiDoAuto_SendAtExit = 2,
    fiDoAuto_DoListFromEvents = 3,
};

// The "Transfer" section of the local settings, through its entries
// (transfer/transfer_keys.h) or by a key's name.
void SaveTransferSetting(const SettingKey& key, std::string_view text);
std::string GetTransferSetting(const SettingKey& key);
std::int16_t GetTransferSettingInteger(const SettingKey& key);
void SaveTransferSetting(std::string_view key, std::string_view text);
std::string GetTransferSetting(std::string_view key, std::string_view fallback);

// Commands of DoCommand.
enum TransferCommand : int {
    CmdClose = 0,
    CmdCancel = 1,
    CmdAdd = 2,
    CmdRemove = 3,
    CmdGet = 4,
    CmdSend = 5,
    CmdList = 6,
    CmdSort = 7,
    CmdRemoteDelete = 8,
    CmdNewFolder = 9,
    CmdCheckFolders = 10,
    CmdHelp = 11,
    CmdSave = 12,
    CmdSaveAs = 13,
    CmdNew = 14,
    CmdDeleteList = 15,
    CmdSendList = 16,
    CmdCount = 17,
};

class TransferLogic {
public:
    TransferLogic();
    ~TransferLogic();

    // --- The list -----------------------------------------------------------
    TransferList list;

    // --- Controls -----------------------------------------------------------
    std::string Cmb_Scenario;
    std::vector<std::string> scenarioNames;
    std::string Cmb_FTPService;
    std::vector<std::string> serviceNames;
    std::string Lbl_InitialFolder;
    std::string Lbl_FTPConnected;
    std::string Lbl_LocalFilename;
    std::string Lbl_RemoteFilename;
    int Chk_GetAtStart = 0;
    int Chk_SendAtExit = 0;
    int Chk_ConfirmTransfer = 1;
    int Chk_GetTFRFile = 0;
    std::string Lbl_NetworkFolder;
    std::array<int, 2> Chk_NotifyEmail{};
    std::array<std::string, 2> Txt_NotifyEmail;
    std::array<int, 2> Chk_Archive{};
    int Chk_CompactDatabase = 0;
    std::vector<std::string> Lst_Trace;
    // Enabled state of each command button, and the two transfer captions.
    std::array<bool, CmdCount> cmdEnabled{};
    std::string getCaption;
    std::string sendCaption;
    bool serviceEnabled = true;
    // The folder and service buttons, whose windows would come up over a run.
    bool editEnabled = true;
    bool confirmEnabled = true;
    bool startExitEnabled = true;
    bool notifyEnabled = true;
    std::string statusText;
    CProgress statusBar;
    CProgress ftpProgress;
    IListViewControl* remoteList = nullptr;

    // --- Fields -------------------------------------------------------------
    bool IgnoreEvents = false;
    bool DoingSomething = false;
    bool CancelRequested = false;
    bool ManualTransfer = false;
    std::int16_t Direction = 0;
    std::int16_t DoAutoTransfer = fiDoAuto_DoNothing;
    bool BackFromOtherForm = false;
    bool FormLoaded = false;
    std::int16_t PointerColumn = 0;
    std::string DoListFile;
    std::string TransferMessage;
    std::int16_t TransferredCount = 0;
    std::string FailedFiles;
    const std::array<std::string, 2> DirectionWord{"send", "receive"};
    // Set when the list in memory was fetched from the transfer service:
    // its files may then only be fetched into the program's own folders.
    bool listFromWeb = false;

    // --- What the window does for the logic ---------------------------------
    std::function<void()> refresh;      // controls changed
    std::function<void()> gridChanged;  // the grid is to be rebuilt from the list
    std::function<void(int row)> selectRow;
    std::function<void()> showModal;
    std::function<void()> hide;
    std::function<void()> unload;
    std::function<void()> editServices;
    std::function<bool(std::string& folder)> chooseFolder;
    std::function<std::vector<std::string>()> chooseFiles;
    std::function<bool()> showTraceIfMessages;
    // Sends one mail; the text the status then shows (empty when sent).
    std::function<bool(const std::string& to, const std::string& subject, const std::string& body, std::string& shown)>
        sendMail;

    // --- Public members -----------------------------------------------------
    void Status(std::string_view text);
    std::int16_t AutoTransferFiles(std::int16_t direction);
    bool DoList(std::string_view name, std::int16_t direction);

    // --- The list file ------------------------------------------------------
    bool LoadTFRfile(const std::string& name);
    bool SaveTFRfile();
    bool SaveIfDirty();
    bool SelectTFRfileAndLoad(const std::string& name);
    void LoadTransfersListCombo();
    void AddNew(const std::string& file);
    void DeleteFile();
    void Sort();
    void SetDirty();
    std::string LocalDisplayName(int index) const;
    std::string RemoteFileName(const std::string& file, bool withInitialFolder) const;

    // --- The window ---------------------------------------------------------
    void Load();
    void Form_Activate();
    // Answers false when the closing is refused.
    bool QueryUnload(int unloadMode);
    void DoCommand(int index);
    void EnableControls();
    void LoadLocalNamesFlexGrid();
    void LoadRecord();
    void GridClick(int row);
    void ColumnAtX(int column) { PointerColumn = static_cast<std::int16_t>(column); }
    void DropFiles(const std::vector<std::string>& files);
    void ControlsLoad();
    void ControlsSave();
    void ListChooserClick();
    void ServiceChooserClick();
    // "..." beside the service chooser: the services editor, then its names.
    void EditService();
    void StartExitClick();
    void GetTFRFileClick();
    void ClearTrace() { Lst_Trace.clear(); }

    // --- The run ------------------------------------------------------------
    bool DoTransfer();
    bool CheckRemoteFolders();
    bool ConfigureFTP(const std::string& service, bool connect);
    bool GetAFile(int i);
    bool SendAFile(int i);
    bool CloseDatabaseIfMDB(const std::string& file);
    bool ReloadAllSeasons();
    void SendNotificationEmails();
    void FixAllFiles();
    void FixFile(int i);
    void CountFiles();
    void AddToTrace(std::string_view text);
    bool IsSelectedForDirection(int i) const;
    void SelectGridRow(int i);
    std::string DirectionPastWord() const { return Direction == 0 ? "sent" : "received"; }
    static std::string RemoteFolderOf(std::string_view remote);
    void Cmd_SendNotifyEmail_Click(int index);
    void Cmd_test_Click(int index);

    void FormTrace(std::string_view text, int lineType) const;
    bool FormErrorReport(std::string_view procedure);

    // The archive object, made on first use.
    CZip& Archive();

private:
    void Refresh() {
        if (refresh) refresh();
    }
    void NameList(bool isNew, std::string name);
    // "Send": the list file to the service.
    void SendListFile();
    std::unique_ptr<CZip> zip_;
};

// The program's one transfer window logic, made on first use; released
// when the window unloads.
TransferLogic& TransferWindow();
TransferLogic* ExistingTransferWindow();
void ReleaseTransferWindow();

// What the transfer layer needs from the windows above it.
struct TransferHooks {
    // The seasons window reloads its list and selects the posting season.
    std::function<void()> reloadSeasonsList;
    // Shows the transfer window modally over the main window.
    std::function<void()> showTransferWindow;
    // Shows the backup window modally over the main window.
    std::function<void()> showBackupWindow;
};
TransferHooks& TransferHooksOf();

}  // namespace terva

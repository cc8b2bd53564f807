#pragma once
// The one program-wide transfer object: the named transfer services of
// "ftpServices.ftp" (shared folder), the one connection that every transfer
// uses, the remote folder and file operations with their transfer log, and
// the status texts, traces and error reports of it all. Ftp() makes it on
// first use in the program context.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "comms/transfer/ftp_service.h"
#include "comms/transfer/remote_listing.h"
#include "comms/transfer/transfer_carrier.h"

namespace terva {

class CProgress;
class IListControl;
class IListViewControl;
class Variant;

class CFtp {
public:
    CFtp();
    ~CFtp();
    CFtp(const CFtp&) = delete;
    CFtp& operator=(const CFtp&) = delete;

    // --- The services ---
    // Fields of the current service; outside 1 to ServiceCount they read
    // and write the unused element 0.
    FTPService& Service();
    std::string ServiceName() { return Service().Name; }
    void ServiceName(std::string_view v) { Service().Name = v; }
    std::string ServiceServerName() { return Service().ServerName; }
    void ServiceServerName(std::string_view v) { Service().ServerName = v; }
    std::string ServiceUserName() { return Service().UserName; }
    void ServiceUserName(std::string_view v) { Service().UserName = v; }
    std::string ServicePassword() { return Service().Password; }
    void ServicePassword(std::string_view v) { Service().Password = v; }
    std::string ServiceEmail() { return Service().Email; }
    void ServiceEmail(std::string_view v) { Service().Email = v; }
    std::string ServiceInitialFolder() { return Service().InitialFolder; }
    void ServiceInitialFolder(std::string_view v) { Service().InitialFolder = v; }
    std::int16_t ServiceProtocol() { return Service().Protocol; }
    void ServiceProtocol(std::int16_t v) { Service().Protocol = v; }
    std::string ServicePort() { return Service().Port; }
    void ServicePort(std::string_view v) { Service().Port = v; }
    std::int16_t ServiceLoginAnonymous() { return Service().LoginAnonymous; }
    void ServiceLoginAnonymous(std::int16_t v) { Service().LoginAnonymous = v; }
    std::int16_t ServiceLowercase() { return Service().Lowercase; }
    void ServiceLowercase(std::int16_t v) { Service().Lowercase = v; }
    std::int16_t ServiceLogFilesSent() { return Service().LogFilesSent; }
    void ServiceLogFilesSent(std::int16_t v) { Service().LogFilesSent = v; }
    std::int16_t ServiceZipFiles() { return Service().ZipFiles; }
    void ServiceZipFiles(std::int16_t v) { Service().ZipFiles = v; }
    std::string ServiceNotes() { return Service().Notes; }
    void ServiceNotes(std::string_view v) { Service().Notes = v; }

    void AddNew();
    bool DeleteService();
    bool CurrentServiceOK() const { return currentService_ >= 1 && currentService_ <= serviceCount_; }
    std::int16_t CurrentService() const { return currentService_; }
    void CurrentService(std::int16_t position) { currentService_ = position; }
    bool FindCurrentService(std::string_view as_Name);
    bool ConfigureService(std::string_view as_Name, bool ab_Connect);
    std::string UploadTo();
    void LoadNames(IListControl& control);
    std::int16_t FTPServiceCount();
    std::string FTPServiceName(int ai_Service);
    bool SaveFTPServices();
    bool ServicesLoaded() const { return servicesLoaded_; }
    const std::string& ServicesFilePath() const { return servicesFilePath_; }

    // --- Flags and logs ---
    const std::string& TraceLogFile() const { return traceLogFile_; }
    const std::string& UserLogFile() const { return userLogFile_; }
    void UserLogFile(std::string_view path) { userLogFile_ = path; }
    bool UserCancel() const { return userCancel_; }
    void UserCancel(bool cancel);
    void LogFilesSent(std::int16_t flag) { logFilesSent_ = flag != 0; }
    void AutomaticTraceIfError(std::int16_t flag) { automaticTraceIfError_ = flag; }
    void SetTrace(std::int16_t status, std::int16_t detail) {
        traceStatus_ = status != 0;
        traceDetail_ = detail != 0;
    }
    void TraceStatus(std::int16_t flag) { traceStatus_ = flag != 0; }
    void TraceDetail(std::int16_t flag) { traceDetail_ = flag != 0; }
    bool TraceStatus() const { return traceStatus_; }
    bool TraceDetail() const { return traceDetail_; }
    void OverwriteFile(std::int16_t flag) { failIfExists_ = flag == 0 ? 1 : 0; }
    void TransferType(std::int16_t code) { transferTypeCode_ = code == 1 ? 1 : 2; }
    static std::string FormatFileSize(const Variant& value);

    // Unattended runs (scheduled transfers) trace their failures instead of
    // waiting on a message box.
    bool Unattended = false;

    // --- Attached displays: each optional ---
    // The connection label: connected or not, its caption and back colour.
    using ConnectedLabel = std::function<void(bool connected, std::string_view caption, std::uint32_t colour)>;
    ConnectedLabel ConnectedStatusLabel;
    // The status label: a text and its back colour.
    std::function<void(std::string_view text, std::uint32_t colour)> StatusLabel;
    // The parent window's Status method.
    std::function<void(std::string_view text)> Parent;
    // The trace list: one line added at its end.
    std::function<void(std::string_view line)> ListBoxTrace;
    // Lets the window handle its input while a transfer runs, so that its
    // Cancel stops the transfer within a second.
    std::function<void()> PumpEvents;
    // Set by a window that disabled its other commands for a log-in: its
    // events are handled then too, so its Cancel stops a log-in that waits.
    bool PumpDuringLogIn = false;
    void Progress(CProgress* progress) {
        progress_ = progress;
        progressOwner_ = nullptr;
        progressKind_ = 2;
    }
    // A window's progress and connection label, attached under the window
    // that keeps them. As it goes it detaches them, and only those still its
    // own (another window's attached since stay): the service never calls
    // into a window that is gone, however it went.
    void AttachDisplays(const void* owner, CProgress* progress, ConnectedLabel label);
    void DetachDisplays(const void* owner);
    void FileProgress() { progressKind_ = 1; }
    void ClearStatusConnections() {
        ConnectedStatusLabel = nullptr;
        Parent = nullptr;
    }
    void ForceLowerCase(bool on) { forceLowerCase_ = on; }

    // --- The connection ---
    bool FTPInitialise();
    bool Connect();
    bool Connected() const;
    void PublicDisconnect() {
        if (inProgressCall_) {
            disconnectPending_ = true;
        } else {
            Disconnect();
        }
    }
    bool ConnectIfNotConnected();
    std::string ConnectionDetails();
    std::string FixRemotePath(std::string& as_Path) const;
    static std::string FixLocalPath(std::string& as_Path);
    std::string AddRemotePathDelimiter(std::string_view as_Path) const;
    static void ParseRemoteFileName(std::string_view as_PathAndFile, std::string& as_Path, std::string& as_File);
    const std::string& zServerName() const { return zServerName_; }
    std::int16_t InternetConnectionType();
    std::string ProtocolLabel() const;
    static std::string ProtocolLabel(std::int16_t code);
    const std::string& CurrentFolder() const { return currentFolder_; }
    void LetCurrentFolder(std::string_view folder) { currentFolder_ = folder; }
    bool SetCurrentDirectory(std::string_view folder);
    std::int16_t ConnectProtocol() const { return connectProtocol_; }

    // The network state as 0 none, 1 modem, 2 LAN, 3 proxy; tests and
    // machines without a network interface set their own.
    static void SetConnectionTypeSource(std::function<std::int16_t(std::string_view server)> source);
    // The carrier of a protocol; the network carriers register theirs.
    using CarrierFactory = std::function<std::unique_ptr<ITransferCarrier>(std::int16_t protocol)>;
    static void SetCarrierFactory(CarrierFactory factory);

    // --- Remote folders and files ---
    bool CheckDirectory(std::string_view as_Path);
    bool CreateDirectory(std::string_view as_Name);
    bool RemoteFileExists(std::string_view as_Name);
    bool GetFile(std::string_view as_Remote, std::string_view as_Local, bool ab_CheckFolders = false);
    bool PutFile(std::string_view as_Local, std::string_view as_Remote, bool ab_CheckFolders = false);
    bool RenameFile(std::string_view as_Existing, std::string_view as_New);
    bool DeleteFile(std::string_view as_Name);
    // Why the last GetFile failed, in words for a message; empty after a
    // success.
    const std::string& LastTransferProblem() const { return lastTransferProblem_; }

    // --- The folder browser ---
    // The row text of the entry last clicked; empty until the first click.
    const std::string& CurrentFile() const { return currentFile_; }
    // The window's list view; a window detaches it (nullptr) when it closes.
    void ListView(IListViewControl* view) { listView_ = view; }
    IListViewControl* ListView() const { return listView_; }
    void ListViewClick();
    bool ListViewDoubleClick();
    bool GetDirectoryListView();
    bool GetDirectory(std::string_view filter);
    // The entries of the last listing: the first EntryCount are valid.
    const std::vector<RemoteEntry>& Entries() const { return entries_; }
    std::int16_t EntryCount() const { return entryCount_; }
    std::int16_t FileCount() const { return fileCount_; }

    // --- Status and errors ---
    static std::string GetECode(long code, std::string_view lastResponse = {});
    static std::string ChilkatConnectFailText(long reason);
    static std::string StripNull(std::string_view text);
    static std::string RateMessage(std::string_view prefix, double start, double bytes);
    void StartSessionProgress(std::int16_t files);
    void EndSessionProgress();

private:
    bool LoadftpServices();
    void GrowServices(int count);
    bool RemoteDirectoryExists(std::string_view as_Name);
    std::string RemotePath(std::string_view as_Name);
    void LogToSendFile(std::string_view local, std::string_view remote, std::string_view direction);
    void Disconnect();
    void ShowConnectedState(bool connected);
    void BeginActivity();
    void EndActivity();
    bool FolderNameRefused(std::string_view name, std::string_view what);
    bool AcceptNewHostKey(const std::string& fingerprint);
    bool ChangeCurrentFolder(std::string_view as_Text, std::string_view as_Kind);
    void Sort();
    void AppendEntry(RemoteEntry entry);
    bool ListRemote(const std::string& folder, const std::string& filter);
    bool ListDrive(const std::string& folder, const std::string& filter);
    bool DownloadHTTP(const std::string& as_RemoteFile, const std::string& as_localFile);
    bool downloadOpenWeather(const std::string& as_RemoteFile, const std::string& as_localFile);

    void ShowStatus(std::string_view text, int level);
    void LogStatus(std::string_view text);
    void LogDetail(std::string_view text);
    void TraceToFile(std::string_view text);
    void TraceCftp(std::string_view text, int lineType) const;
    void SwitchTraceOnError(std::string_view reason);
    void CarrierError(std::string_view context);
    void FtpAPIerror(std::string_view context);
    bool FtpClassError(std::string_view context);
    // A message box once per kind of failure (key) in a piece of work.
    void ShowOnce(std::string_view key, std::string_view message);
    void StartTransfer();
    void EndTransfer();
    void DoRateCalculations();

    // Services.
    std::vector<FTPService> services_;
    std::int16_t serviceCount_ = 0;
    std::int16_t currentService_ = 0;
    bool servicesLoaded_ = false;
    std::string servicesFilePath_;
    // Lines of the file that did not read as services, written back as they
    // were so that a save loses nothing.
    std::vector<std::string> unreadLines_;

    // Connection.
    std::int16_t connectProtocol_ = 0;
    std::string zServerName_;
    std::string connectUser_;
    std::string connectPassword_;
    std::string connectEmail_;
    bool connectAnonymous_ = false;
    std::string connectFolder_;
    std::string connectPort_;
    bool forceLowerCase_ = false;
    std::int16_t connectZipFiles_ = 0;
    bool logFilesSent_ = false;
    bool userCancel_ = false;
    // A cancel that came while the carrier was inside its progress call:
    // the connection is closed once the carrier has returned.
    bool inProgressCall_ = false;
    bool disconnectPending_ = false;
    double lastPump_ = 0;
    // What a window's handler threw inside the progress call: it cannot pass
    // through the library, so the transfer stops and it is reported after.
    std::exception_ptr pumpFailure_;
    bool ReportPumpFailure(std::string_view context);
    void DisconnectIfCancelled();
    std::string currentFolder_;
    int transferState_ = 0;
    std::int16_t failIfExists_ = 0;
    std::int16_t transferTypeCode_ = 2;
    std::unique_ptr<ITransferCarrier> carrier_;
    bool connected_ = false;
    // Why the last Connect failed (the log-in refused, no answer ...).
    std::string connectProblem_;
    std::string lastTransferProblem_;

    // The folder browser.
    std::string currentFile_;
    std::string listingFilter_;
    std::vector<RemoteEntry> entries_ = std::vector<RemoteEntry>(10);
    std::int16_t entryCount_ = 0;
    std::int16_t fileCount_ = 0;
    IListViewControl* listView_ = nullptr;
    bool doubleClickGuard_ = false;

    // Transfers and reporting.
    std::string traceLogFile_;
    std::string userLogFile_;
    bool traceStatus_ = false;
    bool traceDetail_ = false;
    std::int16_t automaticTraceIfError_ = 0;
    CProgress* progress_ = nullptr;
    const void* progressOwner_ = nullptr;
    int progressKind_ = 0;
    double expectedSize_ = 0;
    std::string transferFile_;
    double transferStart_ = 0;
    double transferBytes_ = 0;
    double lastProgressTime_ = 0;
    double sessionStart_ = 0;
    double filesToSend_ = 0;
    std::int16_t sessionFilesSent_ = 0;
    std::int16_t sessionFilesReceived_ = 0;
    // Messages already shown in this piece of work: one box per kind.
    std::set<std::string> shownMessages_;
};

// The program-wide transfer object, made on first use.
CFtp& Ftp();
// The same when it was made and is not yet released; null otherwise (a
// window that goes at the program's end asks this one).
CFtp* ExistingFtp();
// After the services editor: the services' names as it left them, and the
// one a window's chooser names then, its own while it stands, else the one
// the editor left current (its own renamed or removed, or none chosen yet).
std::string ServiceAfterEditor(CFtp& ftp, const std::string& chosen, std::vector<std::string>& names);

}  // namespace terva

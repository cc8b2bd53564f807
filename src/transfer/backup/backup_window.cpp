#include "transfer/backup/backup_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/dates/date_helpers.h"
#include "base/kernel/current_season.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/text/typed_number.h"
#include "base/vb/application.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "comms/messages/send_email.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "editors/crops/frm_crops.h"
#include "editors/editor_services.h"
#include "editors/groups/frm_groups.h"
#include "intake/intake_keys.h"
#include "intake/posting/post_file_names.h"
#include "intake/posting/posting_options.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "options/web_keys.h"
#include "platform/db/db_check.h"
#include "platform/ini/safe_file.h"
#include "platform/zip/zip_archive.h"
#include "readings/calibrations_window.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"
#include "transfer/run/transfer_window.h"
#include "transfer/transfer_keys.h"
#include "transfer/window_logic.h"
#include "transfer/zip/czip.h"

namespace terva {

namespace {

constexpr const char* kTag = "FBackup";
constexpr const char* kCrLf = "\r\n";

// The words of the window's boxes and status.
constexpr std::int32_t kDownloadUnwritableText = 46059;
constexpr std::int32_t kNotAWholeZipText = 46060;
constexpr std::int32_t kNoMessageToSendText = 46061;
constexpr std::int32_t kSelectFtpServiceText = 46062;
constexpr std::int32_t kGrowersNeedSftpText = 46063;
constexpr std::int32_t kNoArchiveMadeText = 46064;
constexpr std::int32_t kNoBackupMadeText = 46065;
constexpr std::int32_t kNotAWholeDatabaseText = 46066;
constexpr std::int32_t kTheEarlierText = 46067;
constexpr std::int32_t kEarlierNotKeptText = 46068;
constexpr std::int32_t kEmailNotSentText = 46069;
constexpr std::int32_t kEnterRemoteFileText = 46070;
constexpr std::int32_t kUnzipFileText = 46071;
// The run's statuses and its question's lines, around the names they show.
constexpr std::int32_t kCopyToStatus = 46072;
constexpr std::int32_t kCopiedToStatus = 46073;
constexpr std::int32_t kDownloadStatus = 46074;
constexpr std::int32_t kFilesText = 46075;
constexpr std::int32_t kZipFileText = 46076;
constexpr std::int32_t kCopyToText = 46077;
constexpr std::int32_t kFtpToText = 46078;
constexpr std::int32_t kFilesZippedStatus = 46079;
constexpr std::int32_t kCopiedStatus = 46080;
constexpr std::int32_t kUploadedStatus = 46081;
constexpr std::int32_t kEmailSentStatus = 46082;
constexpr std::int32_t kNotCompactedStatus = 46083;
constexpr std::int32_t kGetText = 46084;
constexpr std::int32_t kToText = 46085;
constexpr std::int32_t kZipProgress = 46086;

std::string Shared(const SettingKey& key) { return GetSharedSetting(key); }
void SaveShared(const SettingKey& key, const std::string& value) { SaveSharedSetting(key, Variant(value)); }
void SaveShared(const SettingKey& key, int value) { SaveSharedSetting(key, Variant(std::to_string(value))); }

int OptionIndex(const std::string& text, int count, int fallback) {
    const int v = static_cast<int>(NumberOrZero(text));
    return (v >= 0 && v < count && IsNumericText(text)) ? v : fallback;
}

int CheckValue(const std::string& text) { return IsNonZero(Variant(text)) ? 1 : 0; }

// A register without seasons has no season file: its own file, or no name
// at all, backed up in its place would stand for a season's backup.
bool NoSeasonToBackUp(const std::string& dataFile) {
    if (HasCurrentSeason()) return false;
    if (Trim(dataFile).empty()) return true;
    const std::string registerFile = Seasons().DatabaseName();
    if (registerFile.empty()) return false;
    std::error_code ec;
    return std::filesystem::equivalent(NativePath(AppFullPath(dataFile)), NativePath(AppFullPath(registerFile)), ec);
}

// The remote folder's separator rule: none after an empty folder or one
// that ends in "\", ":\" or "/".
std::string RemoteFolderWithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "\\";
}

std::string Notify(std::string_view to, std::string_view subject, std::string_view body) {
    CSendEmail mail;
    mail.EmailTo = to;
    mail.EmailSubject = subject;
    mail.EmailBody = body;
    return mail.Send() ? std::string() : (mail.ErrorMessage().empty() ? "not sent" : mail.ErrorMessage());
}

// The old default folder "\\" stood for the current drive's root, which is
// no place to put backups on this system.
bool IsRootFolder(const std::string& folder) {
    return folder.empty() || folder.find_first_not_of("\\/") == std::string::npos;
}

void SyncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Where archives are copied and downloads go until the user picks a folder.
std::string DefaultBackupFolder() { return WithTrailingSlash(App().Path()) + "Backup"; }

std::string FolderSetting(const SettingKey& key) {
    const std::string folder = Shared(key);
    return IsRootFolder(folder) ? DefaultBackupFolder() : folder;
}

// A second backup on one day has the first one's name: the earlier file is
// kept beside it under the first free "<name>_<n>.zip". It is linked, not
// moved, so that until the new file replaces the name whole the name still
// holds the earlier one. False, with why, when it cannot be kept: it is then
// not replaced either.
bool KeepEarlierBeside(const std::string& path, std::string& keptAs, std::string& why) {
    keptAs.clear();
    const std::string native = NativePath(path);
    // A link at the name is no earlier backup: the write refuses it, and a
    // kept link beside it would be left behind.
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return true;
    const std::string ext = FileExtensionUpper(native).empty() ? "" : native.substr(native.rfind('.'));
    const std::string stem = native.substr(0, native.size() - ext.size());
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = stem + "_" + std::to_string(n) + ext;
        // A hard link never replaces a file of that name.
        if (::link(native.c_str(), candidate.c_str()) == 0) {
            SyncFolderOf(candidate);
            keptAs = candidate;
            return true;
        }
        if (errno != EEXIST) {
            why = ini::WriteErrorText(errno);
            return false;
        }
    }
    why = "no free name beside it";
    return false;
}

bool ServiceIsPlainFtp(const std::string& service) {
    return Ftp().FindCurrentService(service) && Ftp().ServiceProtocol() == ProtocolFtp;
}

// Fetches an archive to a temporary beside the local name and puts it in
// place only once it reads as a whole archive, so an earlier file of that
// name survives a broken or cut-off download.
bool DownloadArchive(const std::string& remote, const std::string& local) {
    const std::string native = NativePath(local);
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(native).parent_path(), made);
    ini::RemoveStaleTemporaries(native);
    std::string temp;
    // A backup holds the logins: for its owner alone, as the backup wrote it.
    const int held = ini::CreateTemporaryFor(native, temp, 0600);
    if (held < 0) {
        MyMsgBox(local + " " + GetLanguageText(kDownloadUnwritableText) + " " + ini::WriteErrorText(errno),
                 vbExclamation);
        return false;
    }
    bool ok = Ftp().GetFile(remote, temp, false);
    if (ok) {
        zip::ZipReader check;
        ok = check.Open(temp);
        if (!ok) MyMsgBox(GetLanguageText(kNotAWholeZipText) + " " + check.LastError(), vbExclamation);
    }
    if (ok && ::rename(temp.c_str(), native.c_str()) != 0) {
        MyMsgBox(local + " " + GetLanguageText(kDownloadUnwritableText) + " " + ini::WriteErrorText(errno),
                 vbExclamation);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    ::close(held);
    return ok;
}

}  // namespace

BackupLogic::BackupLogic() {
    sendMail = [](const std::string& to, const std::string& subject, const std::string& body) {
        return Notify(to, subject, body).empty();
    };
}

// However the window went, the transfer object keeps nothing of it.
BackupLogic::~BackupLogic() {
    if (CFtp* ftp = ExistingFtp()) ftp->DetachDisplays(this);
}

void BackupLogic::Trace(std::string_view text, int lineType) const {
    if (traceOn_) ProcedureTraceL(TraceWeb, kTag, lineType, text);
}

std::string BackupLogic::DateStamp(double when) {
    std::string day = std::to_string(Day(when));
    if (day.size() < 2) day = "0" + day;
    return day + "_" + MonthName(Month(when), true) + "_" + std::to_string(Year(when));
}

// ------------------------------------------------------------ public members

int BackupLogic::AutomaticBackup() const { return static_cast<int>(NumberOrZero(Shared(keys::BackupAutomatic))); }

double BackupLogic::LastBackup() {
    lastBackup_ = DateTimeValue(Variant(GetSharedSetting(keys::LastBackup)));
    return lastBackup_;
}

void BackupLogic::SetLastBackup(double value) {
    lastBackup_ = value;
    SaveSharedSetting(keys::LastBackup, Variant(FormatDateTime(value, "General Date")));
}

std::string BackupLogic::BackupInterval() const { return Shared(keys::BackupInterval); }
// Until one is chosen, the current season's data file: the file a backup
// is for. A register without seasons offers none (its own file is no
// season's), and a name left empty is none chosen; with no register open,
// the default name.
std::string BackupLogic::BackupFile() const {
    const std::string stored = GetSharedSetting(keys::BackupFile);
    if (!Trim(stored).empty()) return stored;
    if (!HasCurrentSeason()) return Seasons().DatabaseName().empty() ? std::string("DATA.MDB") : std::string();
    const std::string season = CurrentSeasonDatabase();
    return FileCheck(NativePath(season)) == 0 ? season : std::string("DATA.MDB");
}
void BackupLogic::SetBackupFile(std::string_view file) { SaveShared(keys::BackupFile, std::string(file)); }

void BackupLogic::Status(std::string_view text, int level) {
    statusText = text;
    progress.StatusMessage(text, static_cast<std::int16_t>(level));
    Refresh();
}

// ------------------------------------------------------------ the window

void BackupLogic::Load() {
    Guarded("FBackup:Load", [&] {
        traceOn_ = true;
        TraceEvent("General", "Load()");
        Trace("Load()", TraceStart);
        tab = 0;
        serviceNames.clear();
        for (int i = 1; i <= Ftp().FTPServiceCount(); ++i) serviceNames.push_back(Ftp().FTPServiceName(i));
        Trace("/Load()", TraceExit);
        TraceEvent("General", "/Load()");
    });
}

void BackupLogic::Activate() {
    Guarded("FBackup:Activate", [&] {
        TraceEvent("General", "Activate()");
        Trace(std::string("Activate():BackFromOtherForm=") + TrueFalse(BackFromOtherForm), TraceStart);
        if (BackFromOtherForm) {
            BackFromOtherForm = false;
        } else {
            CancelRequested = false;
            ControlsLoad();
            AssembleFileNames();
            if (AutomaticRun) {
                ControlsEnable(1);
                const bool ok = DoBackupData(false);
                if (ok) {
                    Trace("DoBackupData():ok:DoAutomaticBackup=True, so Vb.Unload form", TraceLog);
                    AutomaticRun = false;
                    if (unload) unload();
                    return;
                }
                Trace("DoBackupData():fail, so leave form open", TraceLog);
                ControlsEnable(0);
                AutomaticRun = false;
            } else {
                ControlsEnable(0);
            }
        }
        Trace("/Activate()", TraceExit);
        TraceEvent("General", "/Activate()");
        Refresh();
    });
}

void BackupLogic::ControlsLoad() {
    try {
        Loading = true;
        txt_File[0] = BackupFile();
        txt_File[1] = Shared(keys::BackupRestoreFile);
        txt_File[2] = Shared(keys::BackupWebFile);
        Txt_BackupInterval = BackupInterval();
        Opt_Backup = OptionIndex(Shared(keys::BackupAutomatic), 3, 2);
        lbl_Destination[0] = FolderSetting(keys::BackupDirectory);
        lbl_Destination[1] = FolderSetting(keys::BackupRestoreDirectory);
        LastBackup();
        lbl_LastBackup = LastBackupText();
        Chk_CompactDatabase = CheckValue(Shared(keys::BackupCompactDatabase));
        Chk_IncludeDate = CheckValue(Shared(keys::BackupIncludeDate));
        Chk_IncludeOthers[1] = CheckValue(Shared(keys::BackupIncludeOthers));
        Chk_IncludeOthers[2] = CheckValue(Shared(keys::BackupIncludeOthers2));
        Chk_IncludeOthers[3] = CheckValue(Shared(keys::BackupIncludeOthers3));
        Opt_Destination = OptionIndex(Shared(keys::BackupDestination), 3, 0);
        opt_From = OptionIndex(Shared(keys::BackupFrom), 2, 0);
        Cmb_FTPService = Shared(keys::BackupService);
        txt_RemoteFolder = Shared(keys::BackupRemoteFolder);
        Chk_SendNotificationEmail =
            static_cast<int>(NumberOrZero(Shared(keys::BackupSendNotificationEmail))) != 0 ? 1 : 0;
        Txt_NotificationEmail = Shared(keys::BackupNotificationEmail);
        Loading = false;
    } catch (...) {
        // Loading stays set: the names are not assembled from half-loaded boxes.
        ErrorReport("FBackup:ControlsLoad");
    }
    Refresh();
}

void BackupLogic::ControlsSave() {
    Guarded("FBackup:ControlsSave", [&] {
        SaveShared(keys::BackupAutomatic, Opt_Backup);
        SaveShared(keys::BackupFile, txt_File[0]);
        SaveShared(keys::BackupRestoreFile, txt_File[1]);
        SaveShared(keys::BackupWebFile, txt_File[2]);
        SaveShared(keys::BackupInterval, Txt_BackupInterval);
        SaveShared(keys::BackupDirectory, lbl_Destination[0]);
        SaveShared(keys::BackupRestoreDirectory, lbl_Destination[1]);
        SaveShared(keys::BackupCompactDatabase, Chk_CompactDatabase);
        SaveShared(keys::BackupIncludeDate, Chk_IncludeDate);
        SaveShared(keys::BackupIncludeOthers, Chk_IncludeOthers[1]);
        SaveShared(keys::BackupIncludeOthers2, Chk_IncludeOthers[2]);
        SaveShared(keys::BackupIncludeOthers3, Chk_IncludeOthers[3]);
        SaveShared(keys::BackupDestination, Opt_Destination);
        SaveShared(keys::BackupFrom, opt_From);
        SaveShared(keys::BackupService, Cmb_FTPService);
        SaveShared(keys::BackupRemoteFolder, txt_RemoteFolder);
        SaveShared(keys::BackupSendNotificationEmail, Chk_SendNotificationEmail);
        SaveShared(keys::BackupNotificationEmail, Txt_NotificationEmail);
    });
}

std::string BackupLogic::LastBackupText() const {
    if (lastBackup_ < 100) return GetLanguageText(46020);
    return FormatDateTime(lastBackup_, "dd mmm yyyy HH:MM");
}

void BackupLogic::ControlsEnable(int doing) {
    Guarded("FBackup:ControlsEnable", [&] {
        RunState = doing;
        Cmd_DoIt[0].enabled = doing == 0;
        Cmd_DoIt[1].enabled = doing == 0 || doing == 1;
        Cmd_DoIt[1].caption = GetLanguageText(doing == 1 ? 108 : 46004);
        Cmd_DoIt[2].enabled = doing == 0 || doing == 2;
        Cmd_DoIt[2].caption = GetLanguageText(doing == 2 ? 108 : 46003);
        cmd_FolderEnabled = doing == 0;
        Cmd_NewServiceEnabled = doing == 0;
        optionsEnabled = doing == 0;
        const bool smtp = !GetSharedSetting(keys::WebSMTPServer).empty();
        Chk_SendNotificationEmailEnabled = smtp;
        Cmd_SendEmailEnabled = smtp && doing == 0;
        Refresh();
    });
}

void BackupLogic::Cmd_DoIt_Click(int index) {
    Guarded("FBackup:ZipFunction:" + std::to_string(index), [&] {
        Trace("Cmd_Doit_Click():index=" + std::to_string(index), TraceStart);
        ControlsSave();
        const bool cancelling = (index == 1 && RunState == 1) || (index == 2 && RunState == 2);
        if (!cancelling) CancelRequested = false;
        switch (index) {
            case 0:
                Ftp().PublicDisconnect();
                ControlsSave();
                if (hide) hide();
                break;
            case 1:
            case 2:
                if (cancelling) {
                    Ftp().UserCancel(true);
                    CancelRequested = true;
                } else if (!RunHold::MayStart(this, "Backup")) {
                    // Another window's run lets events through: none starts inside it.
                } else if (index == 1) {
                    const RunHold hold(this, "Backup", {});
                    ControlsEnable(1);
                    if (DoBackupData(true)) ControlsSave();
                    ControlsEnable(0);
                } else {
                    const RunHold hold(this, "Backup", {});
                    ControlsEnable(2);
                    DoRestoreData();
                    ControlsEnable(0);
                }
                break;
            case 3: ShowHelp("Backup"); break;
            default: break;
        }
        Trace("/Cmd_Doit_Click()", TraceExit);
    });
}

void BackupLogic::Cmd_NewService_Click() {
    Guarded("FBackup:FTPService", [&] {
        BackFromOtherForm = true;
        if (editServices) editServices();
        // This window is not shown again as the editor closes: the mark is
        // spent here, or the next opening would load nothing.
        BackFromOtherForm = false;
        Cmb_FTPService = ServiceAfterEditor(Ftp(), Cmb_FTPService, serviceNames);
        if (!Cmb_FTPService.empty()) ConfigureFTP(false);
        Refresh();
    });
}

void BackupLogic::Cmb_FTPService_Click() {
    // A run goes on with the service it connected to.
    if (Loading || RunState != 0) return;
    Guarded("FBackup:Cmb_FTPService_Click", [&] {
        if (!Cmb_FTPService.empty()) Ftp().ConfigureService(Cmb_FTPService, false);
    });
}

void BackupLogic::Cmd_SendEmail_Click() {
    Guarded("FBackup:SendEmail", [&] {
        if (RunMessage.empty()) {
            MyMsgBox(GetLanguageText(kNoMessageToSendText));
            return;
        }
        ControlsEnable(3);
        SendNotificationEmail();
        ControlsEnable(0);
    });
}

void BackupLogic::Chk_IncludeDate_Click() {
    if (!Loading && RunState == 0) AssembleFileNames();
}

void BackupLogic::NamesChanged() {
    if (RunState == 0) AssembleFileNames();
}

void BackupLogic::QueryUnload() {
    TraceEvent("General", "QueryUnload()");
    Guarded("FBackup:QueryUnload", [&] {
        Ftp().ClearStatusConnections();
        Ftp().PublicDisconnect();
    });
    TraceEvent("General", "/QueryUnload()");
    traceOn_ = false;
}

// ------------------------------------------------------------ the runs

void BackupLogic::AssembleFileNames() {
    if (Loading) return;
    Guarded("FBackup:AssembleFileNames", [&] {
        if (Opt_Destination == 0 && lbl_Destination[0].empty()) {
            MyMsgBox(GetLanguageText(46042), vbInformation);
            return;
        }
        if (Opt_Destination == 1 && Cmb_FTPService.empty()) {
            MyMsgBox(GetLanguageText(kSelectFtpServiceText), vbInformation);
            return;
        }
        Loading = true;
        std::string drive, folder, name, ext;
        SplitFileName(txt_File[0], drive, folder, name, ext);
        // No data file named is no archive to name.
        std::string zip;
        if (!name.empty()) {
            zip = name;
            if (Chk_IncludeDate != 0) zip += "_" + DateStamp(Now());
            zip += ".zip";
        }
        Lbl_ZipFile = zip.empty() ? std::string() : drive + folder + zip;
        // No service chosen (a copy to a drive) is no remote name, and no
        // box saying so at every keystroke.
        std::string remote;
        if (!zip.empty() && !Cmb_FTPService.empty() && Ftp().ConfigureService(Cmb_FTPService, false)) {
            remote = RemoteFolderWithSlash(txt_RemoteFolder) + zip;
            Ftp().FixRemotePath(remote);
        }
        lbl_RemoteFileName = remote;
        Loading = false;
        Refresh();
    });
    Loading = false;
}

// The files that go along with the season, as the boxes ask.
void BackupLogic::QueueOtherFiles(CZip& zip) {
    // The files that go along when there are any: an unset name or an
    // empty post folder is no missing file.
    auto addIfThere = [&zip](const std::string& file, std::int16_t recurse) {
        if (!file.empty() && FileCheck(NativePath(AppFullPath(file))) == 0) zip.AddFilesToZip(file, recurse);
    };
    if (Chk_IncludeOthers[1] == 1) {
        addIfThere(GOptions().RecentFiles(1), 0);
        addIfThere(Crops().DatabaseName(), 0);
        addIfThere(CalibrationsLogic::DatabaseName(), 0);
        addIfThere(Groups().DatabaseName(), 0);
        // The farms file is the current season's: read it afresh, when a
        // register is open at all.
        if (!CurrentSeason().DatabaseName().empty()) Seasons().RefreshSeasons();
        addIfThere(SystemOptions().FarmFile(1), 0);
    }
    const std::string program = App().Path();
    if (Chk_IncludeOthers[2] == 1) {
        const std::string all =
            AppFullPath(GetLocalSetting(keys::PostFileFolder, Variant(DefaultPostFileFolder())).ToText());
        std::string posts = PostFileFolder(all, GetLocalSetting(keys::CurrentPostFolder, Variant(all)).ToText());
        // A current folder named as the folder of all post files is that folder.
        if (FileCheck(NativePath(WithTrailingSlash(posts))) != 2) posts = all;
        if (posts != program) addIfThere(WithTrailingSlash(posts) + "*.ps*", 1);
    }
    if (Chk_IncludeOthers[3] == 1) {
        const std::string reports = SystemOptions().FullReportsPath();
        if (reports != program) addIfThere(WithTrailingSlash(reports) + "*.*", 0);
        const std::string shared = SystemOptions().FullSharedPath();
        if (shared != program) addIfThere(WithTrailingSlash(shared) + "*.*", 0);
    }
}

// The archive copied to the chosen folder or sent to the web folder; false
// when it did not get there.
bool BackupLogic::CopyAway(const std::string& archive, const std::string& copyTarget, const std::string& remote,
                           std::string& statusText) {
    bool ok = true;
    if (Opt_Destination == 0) {
        if (IsRootFolder(lbl_Destination[0])) {
            // The stored default "\" is no folder chosen, not the root.
            MyMsgBox(GetLanguageText(46042), vbInformation);
            ok = false;
        } else if (!CopyFile(archive, copyTarget)) {
            ok = false;
        } else {
            txt_File[1] = copyTarget;
            AddToTrace("copy to: " + copyTarget);
            statusText += "," + GetLanguageText(kCopiedStatus);
        }
    } else if (Opt_Destination == 1) {
        if (Chk_IncludeOthers[1] == 1 && ServiceIsPlainFtp(Cmb_FTPService)) {
            // The growers' file holds people's names and addresses.
            MyMsgBox(GetLanguageText(kGrowersNeedSftpText), vbExclamation);
            AddToTrace("ERROR:send: plain FTP refused for " + archive);
            ok = false;
        } else if (!ConfigureFTP(true)) {
            // Not sent is not a backup copied away.
            AddToTrace("ERROR:send: no connection to " + Cmb_FTPService);
            ok = false;
        } else {
            ActionWord = "ftp";
            RunMessage = archive + " -> [" + Ftp().ConnectionDetails() + "]" + remote;
            Status(ActionWord + " " + RunMessage + "...", 1);
            if (!Ftp().PutFile(archive, remote, true)) {
                RunMessage = "NotSent:" + RunMessage;
                AddToTrace("ERROR:send:" + RunMessage);
                ok = false;
            } else {
                txt_File[2] = remote;
                AddToTrace("send: [" + Ftp().ConnectionDetails() + "]" + remote);
                statusText += "," + GetLanguageText(kUploadedStatus);
                Trace(RunMessage, TraceLog);
            }
        }
    } else {
        txt_File[1] = archive;
        Trace("--do not copy", TraceLog);
    }
    return ok;
}

bool BackupLogic::DoBackupData(bool message) {
    bool result = false;
    bool ok = true;
    Trace(std::string("DoBackupData():message=") + TrueFalse(message), TraceStart);
    CMousePointer pointer;
    try {
        pointer.MousePointer(vbHourglass);
        ControlsEnable(1);
        tab = 0;
        if (NoSeasonToBackUp(txt_File[0])) {
            MyMsgBox(GetLanguageText(46045), vbInformation);
            AddToTrace("ERROR:zip: no season to back up");
            Status("", 0);
            Status(GetLanguageText(kNoArchiveMadeText), 2);
            Trace("/DoBackupData():ok=False", TraceExit);
            Refresh();
            return false;
        }
        AssembleFileNames();
        const std::string remote = lbl_RemoteFileName;
        // Beside the data file, whose name without a folder is the program
        // folder's: not wherever the program was started from.
        const std::string archive = Lbl_ZipFile.empty() ? std::string() : AppFullPath(Lbl_ZipFile);
        const std::string copyTarget = WithTrailingSlash(lbl_Destination[0]) + FileNameOfPath(archive);
        const std::string dataFile = txt_File[0];
        std::string question;
        if (Chk_CompactDatabase != 0 && EqualNoCase(FileExtensionUpper(dataFile), "MDB")) {
            question = GetLanguageText(46043) + ", ";
        }
        question += GetLanguageText(46044) + kCrLf + kCrLf + GetLanguageText(116) + ": " + dataFile;

        CZip zip;
        zip.AddFilesToZip(dataFile, 0);
        if (zip.FilesToZipCount() == 0) {
            // The wrapper has said why; a backup without its season is none.
            AddToTrace("ERROR:zip: " + dataFile + " not found");
            Status("", 0);
            Trace("/DoBackupData():ok=False", TraceExit);
            Refresh();
            return false;
        }
        // An archive of what is no season database would be no backup, and
        // would stand in for the last good one.
        if (std::string why; !db::DatabasePassesQuickCheck(NativePath(AppFullPath(dataFile)), why)) {
            MyMsgBox(GetLanguageText(kNoBackupMadeText) + " " + dataFile + " " +
                         GetLanguageText(kNotAWholeDatabaseText) + " (" + why + ")",
                     vbExclamation);
            AddToTrace("ERROR:zip: " + dataFile + ": " + why);
            Status("", 0);
            Status(GetLanguageText(kNoArchiveMadeText), 2);
            Trace("/DoBackupData():ok=False", TraceExit);
            Refresh();
            return false;
        }
        QueueOtherFiles(zip);
        const int queued = zip.FilesToZipCount();
        const std::string files = GetLanguageText(kFilesText);
        question += "+" + std::to_string(queued) + " " + files + kCrLf + GetLanguageText(kZipFileText) + " " + archive;
        if (Opt_Destination == 0) question += kCrLf + GetLanguageText(kCopyToText) + " " + copyTarget;
        if (Opt_Destination == 1) question += kCrLf + GetLanguageText(kFtpToText) + " " + Cmb_FTPService;
        const auto zippedText = [](int count) {
            return std::to_string(count) + " " + GetLanguageText(kFilesZippedStatus) + " ";
        };
        std::string statusText = zippedText(queued);

        if (queued == 0) {
            // The wrapper has said which file is missing; an empty archive
            // is no backup.
            AddToTrace("ERROR:zip: nothing to zip");
            Status("", 0);
            Trace("/DoBackupData():ok=False", TraceExit);
            Refresh();
            return false;
        }
        if (message && !AskYesNo(question)) {
            Trace("/DoBackupData():ok=False", TraceExit);
            Status("", 0);
            return false;
        }
        Trace("--zip:ipFile=" + archive + ":count=" + std::to_string(queued), TraceDetail1);
        RunMessage = dataFile + " -> " + archive;
        progress.ProgressStatus(GetLanguageText(kZipProgress) + " " + std::to_string(queued) + " " + files, 1, 1,
                                queued);
        Refresh();

        std::string kept, why;
        if (!KeepEarlierBeside(archive, kept, why)) {
            MyMsgBox(GetLanguageText(kTheEarlierText) + " " + archive + " " + GetLanguageText(kEarlierNotKeptText) +
                         " " + why,
                     vbExclamation);
            AddToTrace("ERROR:zip: " + archive + " kept as it is: " + why);
            Status("", 0);
            Trace("/DoBackupData():ok=False", TraceExit);
            Refresh();
            return false;
        }
        if (!kept.empty()) AddToTrace("earlier backup kept as: " + kept);
        zip.CompactMDB(static_cast<std::int16_t>(Chk_CompactDatabase));
        zip.OwnerOnly();
        zip.DataPath(SystemOptions().FullDataPath());
        zip.ZipFileName(archive);
        const bool zipped = zip.Add(1);
        // Said once, in the run's list and its status; the archive goes on.
        for (const std::string& left : zip.NotCompacted()) AddToTrace("not compacted: " + left);
        if (!zipped) {
            // The wrapper has shown the one box.
            AddToTrace("ERROR:zip: " + archive + zip.ErrorMessage());
            statusText = GetLanguageText(kNoArchiveMadeText);
            ok = false;
        } else {
            // The queue counts a folder's pattern once; the archive each file.
            statusText = zippedText(zip.FilesInZipCount());
            RunMessage += kCrLf + std::to_string(zip.FilesInZipCount()) + " file(s) in: " + archive;
            AddToTrace("Zipped ok: " + std::to_string(zip.FilesInZipCount()) + " file(s) in: " + archive);
            SetLastBackup(Now());
            lbl_LastBackup = FormatDateTime(lastBackup_, "hh:nn  d mmm yyyy");
            if (!zip.NotCompacted().empty()) statusText += "," + GetLanguageText(kNotCompactedStatus) + " ";
        }
        progress.Clear();
        if (pumpEvents) pumpEvents();
        if (!CancelRequested && ok) ok = CopyAway(archive, copyTarget, remote, statusText);
        if (!CancelRequested && Chk_SendNotificationEmail == 1 && ok) {
            if (SendNotificationEmail()) statusText += "," + GetLanguageText(kEmailSentStatus);
        }
        result = ok && !CancelRequested;
        Status("", 0);
        Status(statusText, 2);
        Trace(std::string("/DoBackupData():ok=") + TrueFalse(ok), TraceExit);
    } catch (...) {
        ErrorReport("FBackup:DoBackupData" + txt_File[0]);
        result = false;
    }
    Refresh();
    return result;
}

bool BackupLogic::CopyFile(const std::string& source, const std::string& target) {
    try {
        Status(GetLanguageText(kCopyToStatus) + " " + target, 1);
        std::string kept, why;
        if (!KeepEarlierBeside(target, kept, why)) {
            Raise(vberr::PathFileAccess, "the earlier " + target + " cannot be kept beside the new copy: " + why);
        }
        if (!kept.empty()) AddToTrace("earlier copy kept as: " + kept);
        // The default folder is made at its first use.
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(NativePath(target)).parent_path(), made);
        // A copy that fails halfway leaves no file of that name half written.
        const auto r = ini::ReplaceFileWithCopy(NativePath(source), NativePath(target));
        if (!r) Raise(vberr::PathFileAccess, target + " cannot be written: " + ini::WriteErrorText(r.error));
        Status(GetLanguageText(kCopiedToStatus) + " " + target, 2);
        Trace("--CopyFile():file= " + source + " :to= " + target, TraceLog);
        return true;
    } catch (...) {
        ErrorReport("FBackup:CopyFile: " + source + " to: " + target);
        return false;
    }
}

bool BackupLogic::ConfigureFTP(bool connect) {
    return Guarded("FBackup:ConfigureFTP", false, [&] {
        Ftp().SetTrace(static_cast<std::int16_t>(Chk_TraceStatus), static_cast<std::int16_t>(Chk_TraceDetail));
        Ftp().AttachDisplays(this, &progress, [this](bool, std::string_view caption, std::uint32_t) {
            Lbl_FTPConnected = caption;
            Refresh();
        });
        return Ftp().ConfigureService(Cmb_FTPService, connect);
    });
}

bool BackupLogic::SendNotificationEmail() {
    return Guarded("FBackup:SendNotificationEmail", false, [&] {
        const std::string when = FormatDateTime(Now(), "d mmm yyyy HH:MM");
        const std::string by = GOptions().NotifyName();
        const std::string subject = "Backup on: " + when + " by: " + by;
        const std::string body = "Date: " + when + kCrLf + "By: " + by + kCrLf + "Backup: " + RunMessage;
        if (sendMail(Txt_NotificationEmail, subject, body)) {
            AddToTrace("email: " + Txt_NotificationEmail);
            return true;
        }
        MyMsgBox(GetLanguageText(kEmailNotSentText), vbExclamation);
        AddToTrace("ERROR:email: " + Txt_NotificationEmail);
        return false;
    });
}

void BackupLogic::AddToTrace(std::string_view text) {
    Lst_Trace.push_back(FormatDateTime(Now(), "HH:MM:SS") + ":" + std::string(text));
    Trace("AddToTrace():" + std::string(text), TraceLog);
    Refresh();
}

void BackupLogic::DoRestoreData() {
    Trace("DoRestoreData()", TraceStart);
    auto finish = [&] {
        Status("", 0);
        ControlsEnable(0);
        Trace("/DoRestoreData()", TraceExit);
    };
    try {
        const std::string folder = lbl_Destination[1];
        std::string local;
        std::string question;
        std::string remote;
        if (opt_From == 0) {
            if (txt_File[1].empty()) {
                MyMsgBox(GetLanguageText(46046), vbInformation);
                return;
            }
            local = DataFullPath(txt_File[1]);
            question = GetLanguageText(46047) + ": " + local + kCrLf + " => " + folder;
        } else {
            remote = txt_File[2];
            if (remote.empty()) {
                MyMsgBox(GetLanguageText(kEnterRemoteFileText), vbInformation);
                return;
            }
            if (!Ftp().ConfigureService(Cmb_FTPService, false)) return;
            // The transfer object reads every remote name below the
            // service's initial folder already, as the upload wrote it:
            // putting the folder in front would name it twice.
            std::string path, file;
            CFtp::ParseRemoteFileName(remote, path, file);
            // Only the archive's own name: a remote path never picks a
            // local folder.
            local = WithTrailingSlash(folder) + FileNameOfPath(file);
            question = GetLanguageText(kGetText) + " " + remote + kCrLf + GetLanguageText(kToText) + " " + local +
                       kCrLf + GetLanguageText(46047) + ": " + local;
        }
        if (MyMsgBox(question, vbOKCancel + vbQuestion) != vbOK) {
            finish();
            return;
        }
        if (opt_From == 1 && IsRootFolder(folder)) {
            MyMsgBox(GetLanguageText(46042), vbInformation);
            finish();
            return;
        }
        if (opt_From == 1 && ConfigureFTP(true)) {
            ActionWord = "Download";
            Status(GetLanguageText(kDownloadStatus) + " " + remote + "...", 1);
            if (!DownloadArchive(remote, local)) {
                finish();
                return;
            }
        }
        Status("", 0);
        progress.Clear();
        MyMsgBox(GetLanguageText(kUnzipFileText) + " " + local);
        finish();
    } catch (...) {
        ControlsEnable(0);
        ErrorReport("FBackup:DoRestoreData");
    }
}

int BackupLogic::DoAutomaticBackup() {
    int answer = vbNo;
    AutomaticRun = false;
    try {
        if (AutomaticBackup() == 2) return vbNo;
        const double last = LastBackup();
        const std::string interval = BackupInterval();
        // Read as the box shows it: "1,5" typed under a decimal comma, or
        // "1.5" kept under another language, is a day and a half.
        if (!IsNumericText(interval) && !IsPointNumberText(interval))
            Raise(vberr::TypeMismatch, "BackupInterval '" + interval + "' is not a number");
        if (Now() <= last + TypedNumberOrZero(interval) && AutomaticBackup() != 1) return vbNo;
        // Nothing to back up is no backup due.
        if (NoSeasonToBackUp(BackupFile())) return vbNo;
        answer = MyMsgBox(GetLanguageText(46040) + ": " + BackupFile() + kCrLf + kCrLf + GetLanguageText(46041) + ": " +
                              LastBackupText(),
                          vbYesNoCancel + vbQuestion);
        if (answer == vbYes) {
            AutomaticRun = true;
            if (showModal) {
                showModal();
            } else if (TransferHooksOf().showBackupWindow) {
                TransferHooksOf().showBackupWindow();
            } else {
                // Without a window the backup runs where it was asked for.
                Load();
                Activate();
            }
            AutomaticRun = false;
        }
    } catch (...) {
        ErrorReport("FBackup:DoAutomaticBackup");
        AutomaticRun = false;
        return vbNo;
    }
    return answer;
}

// ------------------------------------------------------------ the instance

BackupLogic& BackupWindow() { return window_logic::Instance<BackupLogic>(); }

void ReleaseBackupWindow() { window_logic::Release<BackupLogic>(); }

}  // namespace terva

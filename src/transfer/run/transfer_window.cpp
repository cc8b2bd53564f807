/*
 * Keeps a named list of files in step with a file-transfer service: it loads and saves the list,
 * fetches or sends the flagged files, and reports the outcome in a box, a trace list and a mail.
 * Button presses enter through DoCommand, the runs at start-up, exit or on request through
 * AutoTransferFiles and DoList, which end in Form_Activate; both ways meet in DoTransfer.
 * Direction (1 get, 0 send) must be set before a run, DoingSomething locks the controls while one
 * lasts, and CancelRequested stops it between files. On activation the service names and list
 * names are read first, because restoring the settings and choosing a list look them up. A fetched
 * database replaces the working one after it has passed the checks made on a temporary copy.
 */
#include "transfer/run/transfer_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/application.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "comms/messages/send_email.h"
#include "comms/transfer/cftp.h"
#include "db/quillon.h"
#include "options/graph_options.h"
#include "options/web_keys.h"
#include "platform/db/connection.h"
#include "platform/db/db_check.h"
#include "platform/ini/safe_file.h"
#include "platform/zip/zip_archive.h"
#include "readings/seasonfiles/season_files.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"
#include "transfer/transfer_keys.h"
#include "transfer/window_logic.h"
#include "transfer/zip/czip.h"

namespace terva {

namespace {

constexpr const char* kTag = "FTransfer";
// Opens each entry of TransferMessage and FailedFiles, rather than closing it, so the first entry
// also starts on a line of its own after the mail's subject or the box's count.
constexpr const char* kCrLf = "\r\n";
// The words of the window's boxes.
constexpr std::int32_t kLoadedFromWebText = 46546;
constexpr std::int32_t kFileText = 46547;
constexpr std::int32_t kAlreadyExistsText = 46548;
constexpr std::int32_t kFolderCheckErrorsText = 46549;
constexpr std::int32_t kNoNotificationText = 46550;
constexpr std::int32_t kListNamePrompt = 46568;
constexpr std::int32_t kSaveListTitle = 46569;
constexpr std::int32_t kNewListTitle = 46570;
constexpr std::int32_t kRemoteFolderNamePrompt = 46571;
constexpr std::int32_t kListWordText = 46572;
// The test buttons' question and status.
constexpr std::int32_t kTestCloseText = 46573;
constexpr std::int32_t kTestFileText = 46574;
constexpr std::int32_t kTestClosedText = 46575;
// The files a run could not move, by count and direction (send, receive).
constexpr std::int32_t kFileNotText[2] = {46551, 46553};
constexpr std::int32_t kFilesNotText[2] = {46552, 46554};
// The question before a run at start-up or exit: the direction, then the count.
constexpr std::int32_t kDirectionText[2] = {46555, 46556};
constexpr std::int32_t kFilesQuestionText = 46557;
// The run's statuses, around the files and folders they name, and the Get
// and Send buttons' counts.
constexpr std::int32_t kNoInternetStatus = 46558;
constexpr std::int32_t kSendStatus = 46559;
constexpr std::int32_t kGetStatus = 46560;
constexpr std::int32_t kUnzipStatus = 46561;
constexpr std::int32_t kCheckingStatus = 46562;
constexpr std::int32_t kSendingEmailStatus = 46563;
constexpr std::int32_t kGetCaption = 46564;
constexpr std::int32_t kSendCaption = 46565;
constexpr std::int32_t kFileWord = 46566;
constexpr std::int32_t kFilesWord = 46567;

// "3 files", "1 file", "0 file": the count and its word.
std::string FileCount(int count) {
    return std::to_string(count) + " " + GetLanguageText(count >= 2 ? kFilesWord : kFileWord);
}
// A list file is a few hundred lines; this is far beyond any real one.
constexpr std::size_t kListFileCap = 16u << 20;

// Lies the path below the folder (letter case and separators aside)?
bool Below(const std::string& path, const std::string& folder) {
    // An empty folder contains nothing; without this test an unset network folder could let a path
    // through in GetAFile. A path that RelativePath hands back unchanged counts as outside, and so
    // does one with ".." anywhere in the result, even within a name such as "a..b".
    if (folder.empty()) return false;
    const std::string rel = RelativePath(path, folder);
    return rel != path && rel.find("..") == std::string::npos;
}

// May the database at temp take the place of the working file? Only a
// whole SQLite file with tables, and one with a SITES table where the
// working file is a season file: a torn file, a page of text or an empty
// file would leave the season unopenable.
bool MayReplaceDatabase(const std::string& temp, const std::string& working, std::string& why) {
    // The reasons are worded to follow "it" or to stand after "but", since GetCheckedDatabase
    // joins them to its own text: "the file arrived but it holds no tables; the working file is
    // kept".
    if (const std::string notOne = db::NotADatabaseReason(temp); !notOne.empty()) {
        why = "it " + notOne;
        return false;
    }
    // The user knows the file by its own name, not by the temporary's.
    const auto named = [&](std::string text) {
        // The search goes on from the start of the inserted name, not from its end. It comes to a
        // stop as long as the working file's bare name does not itself begin with the temporary's
        // path.
        for (std::size_t at = text.find(temp); at != std::string::npos; at = text.find(temp, at)) {
            text.replace(at, temp.size(), FileNameOfPath(working));
        }
        return text;
    };
    if (!db::DatabaseIsWhole(temp, why)) {
        why = named(why);
        return false;
    }
    const auto hasSites = [](const std::vector<std::string>& tables) {
        return std::any_of(tables.begin(), tables.end(), [](const std::string& t) { return EqualNoCase(t, "SITES"); });
    };
    std::vector<std::string> tables;
    if (!db::DatabaseTables(temp, tables, why)) {
        why = named(why);
        return false;
    }
    if (tables.empty()) {
        why = "it holds no tables";
        return false;
    }
    // The working file is opened just when the newcomer has no SITES table. A newcomer with one
    // passes at once; one without passes too when the working file is absent, unreadable or has no
    // SITES table either, so a first download and databases of other kinds are not refused.
    std::vector<std::string> old;
    std::string unread;
    // A working file that cannot be read is no reason to keep it.
    if (!hasSites(tables) && db::DatabaseTables(working, old, unread) && hasSites(old)) {
        why = "it holds no SITES table, so it is no season file";
        return false;
    }
    return true;
}

// Fetches a database to a temporary beside it and puts it in place only
// when SQLite finds it whole, so a cut-off download never replaces the
// working file.
bool GetCheckedDatabase(const std::string& remote, const std::string& local, std::string& why) {
    // The steps depend on their order: create a temporary, download into it, check it, give it the
    // old file's mode, rename it over the working file. Up to the rename the working file is
    // untouched, so a failure at an earlier step leaves it as it was. On false, why holds a text
    // fit for the user.
    const std::string native = NativePath(local);
    ini::RemoveStaleTemporaries(native);
    std::string temp;
    // The descriptor stays open until the end of the function, while the download writes to the
    // same file by its path. Every way out after this point has to pass the close below, so an
    // early return added here would leak it.
    const int held = ini::CreateTemporaryFor(native, temp, 0644);
    if (held < 0) {
        why = local + " cannot be written: " + ini::WriteErrorText(errno);
        return false;
    }
    bool ok = Ftp().GetFile(remote, temp, false);
    if (!ok) {
        why = Ftp().LastTransferProblem().empty() ? "the download failed" : Ftp().LastTransferProblem();
    } else if (!MayReplaceDatabase(temp, native, why)) {
        why = "the file arrived but " + why + "; the working file is kept";
        ok = false;
    }
    if (ok) {
        // A rename brings the temporary's own mode along, so the mode of the file being replaced
        // is copied first. The mask drops the file type and keeps the permission and special bits:
        // 0100640 becomes 0640. When no working file exists yet, the temporary keeps the mode it
        // was created with.
        struct stat st {};
        if (::lstat(native.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);
        if (::rename(temp.c_str(), native.c_str()) != 0) {
            why = local + " cannot be written: " + ini::WriteErrorText(errno);
            ok = false;
        } else {
            // The rename changes an entry of the folder, not the file's content, so it is the
            // folder that is synced, and this has to come after the rename.
            ini::SyncFolderOf(native);
        }
    }
    // After a successful rename the temporary's name no longer exists, so there is something to
    // remove just on failure, be it the download, the check or the rename that failed.
    if (!ok) ::unlink(temp.c_str());
    ::close(held);
    return ok;
}

// An empty result means the mail went out, any other text that it did not. The text for the user
// comes back in shown in both cases, so a caller can display it without looking at the result.
std::string SendMailNow(const std::string& to, const std::string& subject, const std::string& body,
                        std::string& shown) {
    CSendEmail mail;
    mail.EmailTo = to;
    mail.EmailSubject = subject;
    mail.EmailBody = body;
    const bool sent = mail.Send();
    shown = mail.EmailMessage();
    return sent ? std::string() : "not sent";
}

}  // namespace

// ------------------------------------------------------------ settings

void SaveTransferSetting(std::string_view key, std::string_view text) {
    SaveLocalSetting(keys::TransferSection, key, Variant(std::string(text)));
}
void SaveTransferSetting(const SettingKey& key, std::string_view text) {
    SaveLocalSetting(key, Variant(std::string(text)));
}

std::string GetTransferSetting(std::string_view key, std::string_view fallback) {
    return GetLocalSetting(keys::TransferSection, key, Variant(std::string(fallback))).ToText();
}
std::string GetTransferSetting(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

std::int16_t GetTransferSettingInteger(const SettingKey& key) {
    double v = NumberOrZero(GetTransferSetting(key));
    if (v > INT16_MAX) v = INT16_MAX;
    if (v < INT16_MIN) v = INT16_MIN;
    return static_cast<std::int16_t>(v < 0 ? v - 0.5 : v + 0.5);
}

// ------------------------------------------------------------ basics

TransferLogic::TransferLogic() {
    // Mail goes through a function member, so it can be replaced without touching
    // SendNotificationEmails. Its contract is true for sent, the reverse of SendMailNow's empty
    // text, hence the empty() test.
    sendMail = [](const std::string& to, const std::string& subject, const std::string& body, std::string& shown) {
        return SendMailNow(to, subject, body, shown).empty();
    };
    cmdEnabled.fill(true);
}

// The window may go without its close step (its list unnamed, the program
// ending): the transfer object keeps nothing of it.
TransferLogic::~TransferLogic() {
    // ConfigureFTP hands the transfer object a pointer to ftpProgress and a callback that captures
    // this window; both would dangle once the window is gone. The existing object is asked for and
    // may be null, as a window that never reached a service has nothing to detach.
    if (CFtp* ftp = ExistingFtp()) ftp->DetachDisplays(this);
}

// Silent until Load has set FormLoaded, so a list loaded before the window has opened leaves none
// of these trace lines. Steps that must leave a mark regardless use TraceEvent or AddToTrace.
void TransferLogic::FormTrace(std::string_view text, int lineType) const {
    if (FormLoaded) ProcedureTraceL(TraceWeb, kTag, lineType, text);
}

// Meant for catch blocks. An exception may have jumped over the line that ends an IgnoreEvents
// stretch, and with the mark left on, the choosers and check boxes would stop answering; so it is
// cleared here before the error is reported.
bool TransferLogic::FormErrorReport(std::string_view procedure) {
    IgnoreEvents = false;
    return ErrorReport("FTransfer:" + std::string(procedure));
}

// The archive object is made at the first zipped file and then reused by later ones, so whatever
// is set on it for one file is still there for the next. GetAFile and SendAFile therefore set its
// file name anew each time.
CZip& TransferLogic::Archive() {
    if (!zip_) zip_ = std::make_unique<CZip>();
    return *zip_;
}

void TransferLogic::Status(std::string_view text) {
    FormTrace("Status():" + std::string(text), TraceDetail1);
    statusText = text;
    statusBar.StatusMessage(text);
    Refresh();
}

void TransferLogic::AddToTrace(std::string_view text) {
    Lst_Trace.push_back(FormatDateTime(Now(), "HH:MM:SS") + ": " + std::string(text));
    Refresh();
}

// ------------------------------------------------------------ the list file

bool TransferLogic::LoadTFRfile(const std::string& name) {
    // Fetches the list file first when the setting asks for it, then reads and parses the local
    // copy, and changes the list in memory after all of that has succeeded. An empty name gives
    // false without a box; a missing file or a failed download shows one. Raised errors end in the
    // catch below, where they are reported and turned into false.
    FormTrace("LoadTFRfile():START:ListName=" + name, TraceDetail1);
    try {
        if (name.empty()) return false;
        const std::string path = TransferListPath(name);
        bool fetched = false;
        // With fetching switched on, no internet connection or a service that cannot be configured
        // still leads to the local copy, and fetched stays false. A download that was tried and
        // failed gives up instead. A successful one is written straight to the list's own path,
        // which the code below then reads.
        if (GetTransferSettingInteger(keys::TransferGetTFRFile) != 0) {
            if (Ftp().InternetConnectionType() == 0) {
                if (FormLoaded) Status(GetLanguageText(kNoInternetStatus) + " " + path);
            } else if (ConfigureFTP(GetTransferSetting(keys::TransferFTPService), true)) {
                if (!Ftp().GetFile(name + ".tfr", path, false)) {
                    const std::string text = "LoadTFRFile:Could not get: " + path + " from web: " + name + ".tfr";
                    FormTrace(text, TraceError);
                    MyMsgBox(text);
                    return false;
                }
                fetched = true;
            }
        }
        if (!FileExistsAPI(path)) {
            const std::string text = "Load Transfer file: " + path + " does not exist";
            FormTrace(text, TraceError);
            MyMsgBox(text);
            return false;
        }
        std::string bytes, why;
        const auto read = whole_file::ReadRegularFile(NativePath(path), kListFileCap, bytes, why);
        if (read != whole_file::ReadStatus::Ok) Raise(vberr::PathFileAccess, path + ": " + why);
        std::vector<TransferRecord> records;
        // Parsing works on a copy that starts with the list's present service, so records ahead of
        // the first service line, or a file with none, have that service to fall back on. Using a
        // copy also keeps ListService unchanged when the parse fails halfway.
        std::string service = list.ListService;
        if (!ParseTransferList(whole_file::DecodeFileText(bytes), service, records, why)) {
            Raise(vberr::TypeMismatch, path + ", " + why);
        }
        // The list counts and indexes its records in 16 bits: 32767 files are accepted, 32768 are
        // refused before Replace is reached.
        if (records.size() > static_cast<std::size_t>(INT16_MAX)) Raise(vberr::Overflow, path + ": too many files");
        // Only now, with the whole file read, does the list in memory change.
        list.ListService = service;
        list.Replace(std::move(records));
        // Remembered for GetAFile, which holds a list that came from the service to the program
        // and network folders. Each successful load sets it again, so a later load from disk lifts
        // that limit.
        listFromWeb = fetched;
        FixAllFiles();
        list.TFRFileDirty = false;
        list.ListName = name;
        list.ListPath = path;
        FormTrace("/LoadTFRfile()", TraceDetail1);
        return true;
    } catch (...) {
        FormErrorReport("LoadTFRfile");
        return false;
    }
}

// Writes the service chosen in the window into the service line, not the one the list was loaded
// with, so saving moves the list to the chosen service. The dirty mark is cleared after the file
// has been replaced; on failure it stays, and the next SaveIfDirty tries again.
bool TransferLogic::SaveTFRfile() {
    FormTrace("SaveTFRfile():file=" + list.ListPath, TraceDetail1);
    try {
        if (list.ListPath.empty()) Raise(vberr::BadFileName, "The list has no file name");
        std::string why;
        if (!whole_file::ReplaceTextFile(NativePath(list.ListPath), FormatTransferList(Cmb_FTPService, list.Records()),
                                         why)) {
            Raise(vberr::PathFileAccess, why);
        }
        list.TFRFileDirty = false;
        FormTrace("/SaveTFRfile()", TraceDetail1);
        EnableControls();
        return true;
    } catch (...) {
        FormErrorReport("SaveTFRfile: " + list.ListPath);
        return false;
    }
}

// True also when there was nothing to save. Callers treat false as a stop, because going on would
// drop flags and rows that exist in memory alone.
bool TransferLogic::SaveIfDirty() {
    if (!list.TFRFileDirty) return true;
    FormTrace("TFRFileDirty, so save", TraceDetail1);
    return SaveTFRfile();
}

// The name must match an entry of scenarioNames exactly, letter case included, so
// LoadTransfersListCombo has to run first. A name that is not there gives false without a box,
// which lets Form_Activate start quietly in a folder with no list. Events are ignored while the
// chooser is set, or ListChooserClick could load the same list a second time.
bool TransferLogic::SelectTFRfileAndLoad(const std::string& name) {
    try {
        IgnoreEvents = true;
        bool found = false;
        for (const std::string& n : scenarioNames) {
            if (n == name) found = true;
        }
        if (found) Cmb_Scenario = name;
        IgnoreEvents = false;
        if (!found) return false;
        return LoadTFRfile(name);
    } catch (...) {
        FormErrorReport("SelectTFRfileAndLoad: " + name);
        return false;
    }
}

void TransferLogic::LoadTransfersListCombo() {
    FormTrace("LoadTransfersListCombo()", TraceDetail1);
    Guarded("FTransfer:LoadTransfersListCombo", [&] {
        IgnoreEvents = true;
        scenarioNames.clear();
        // The "x" stands for no real file: a path in the shared folder is built just to take its
        // folder part, which is then searched for list files.
        const std::string shared = SharedFullPath("x");
        for (const std::string& f : zip::MatchingFiles(NativePath(FolderOfPath(shared)), "*.tfr", false)) {
            scenarioNames.push_back(FileNameWithoutExtension(FileNameOfPath(f)));
        }
        IgnoreEvents = false;
    });
    // Repeated outside the guarded block, since an error while the folder is read skips the reset
    // inside it. LoadRecord and ControlsLoad do the same for the same reason.
    IgnoreEvents = false;
    FormTrace("/LoadTransfersListCombo()", TraceDetail1);
}

void TransferLogic::SetDirty() {
    list.TFRFileDirty = true;
    cmdEnabled[CmdSave] = true;
    Refresh();
}

// Names are compared exactly, so two spellings that differ in letter case make two rows. A
// repeated file becomes the current record and leaves the list unmarked, so it causes no save. A
// new file gets the service chosen in the window. Sizes, dates and the grid are not brought up to
// date here; callers follow with FixAllFiles and LoadLocalNamesFlexGrid once all files are in.
void TransferLogic::AddNew(const std::string& file) {
    Guarded("FTransfer:AddNew", [&] {
        // A file the list already names keeps its one row and its flags:
        // added again, it would be fetched or sent twice.
        for (std::int16_t i = 1; i <= list.FileCount(); ++i) {
            if (list.Record(i).FileName == file) {
                list.CurrentRecord = i;
                return;
            }
        }
        if (list.FileCount() == INT16_MAX) Raise(vberr::Overflow, "The list is full");
        list.AddNew(file, Cmb_FTPService);
        SetDirty();
    });
}

// Acts on CurrentRecord, which the caller must have checked to be at least 1. The file on disk is
// left alone: what goes is the list's row, and that becomes lasting with the next save.
void TransferLogic::DeleteFile() {
    Guarded("FTransfer:DeleteFile", [&] {
        list.DeleteCurrent();
        SetDirty();
    });
}

void TransferLogic::Sort() {
    Guarded("FTransfer:Sort", [&] {
        list.Sort();
        SetDirty();
    });
}

// Rows outside the list give an empty text; Record would throw for an index beyond its slots, and
// could show a spare slot for one between FileCount and Capacity.
std::string TransferLogic::LocalDisplayName(int index) const {
    if (index < 1 || index > list.FileCount()) return {};
    return TransferDisplayName(list.Record(index).FileName, Lbl_NetworkFolder);
}

// The transfers and the folder check here ask for the name without the initial folder. The full
// name, with that folder in front, goes to the label and to the trace lines about failed files.
std::string TransferLogic::RemoteFileName(const std::string& file, bool withInitialFolder) const {
    return TransferRemoteName(file, Lbl_NetworkFolder, withInitialFolder ? Lbl_InitialFolder : std::string());
}

// ------------------------------------------------------------ the window

void TransferLogic::Load() {
    Guarded("FTransfer:Load", [&] {
        TraceEvent("Transfer", "Load()");
        // Has to come before the first FormTrace, which writes nothing until this is set.
        FormLoaded = true;
        FormTrace("Form_Load()", TraceDetail1);
        statusBar.Min(0);
        statusBar.Max(100);
        ftpProgress.Min(0);
        ftpProgress.Max(100);
        FormTrace("/Form_Load()", TraceDetail1);
        TraceEvent("Transfer", "/Load()");
    });
}

// Brings the stored settings into the window's fields, with events ignored so that filling a box
// does not count as the user changing it. It needs serviceNames to be filled already. The
// connection is not opened here: ConfigureService is called with connect off, to learn the
// service's initial folder for the remote names.
void TransferLogic::ControlsLoad() {
    Guarded("FTransfer:ControlsLoad", [&] {
        IgnoreEvents = true;
        Chk_NotifyEmail[0] = GetTransferSettingInteger(keys::TransferNotifyEmailsSend) != 0;
        Chk_NotifyEmail[1] = GetTransferSettingInteger(keys::TransferNotifyEmailsGet) != 0;
        Txt_NotifyEmail[0] = GetTransferSetting(keys::TransferNotifyEmailsSendAddress);
        Txt_NotifyEmail[1] = GetTransferSetting(keys::TransferNotifyEmailsGetAddress);
        // The two indexes do not mean send and get as in the notify boxes above. DoTransfer reads
        // 0 for ordinary files and 1 for databases, in both cases asking whether to keep a copy
        // before a download replaces the file.
        Chk_Archive[0] = GetTransferSettingInteger(keys::TransferArchive0) != 0;
        Chk_Archive[1] = GetTransferSettingInteger(keys::TransferArchive1) != 0;
        Chk_CompactDatabase = GetTransferSettingInteger(keys::TransferCompactDatabase) != 0;
        list.ListName = GetTransferSetting(keys::TransferListName);
        Lbl_NetworkFolder = GetTransferSetting(keys::TransferNetworkFolder);
        Chk_GetAtStart = GetTransferSettingInteger(keys::TransferGetAtStart);
        Chk_SendAtExit = GetTransferSettingInteger(keys::TransferSendAtExit);
        Chk_ConfirmTransfer = GetTransferSettingInteger(keys::TransferConfirmTransfer);
        Chk_GetTFRFile = GetTransferSettingInteger(keys::TransferGetTFRFile);
        const std::string service = GetTransferSetting(keys::TransferFTPService);
        if (!service.empty()) {
            // A stored service is taken up if it is still among the known ones. Otherwise the
            // chooser keeps what it had, which may be nothing, and then no service is configured.
            for (const std::string& s : serviceNames) {
                if (s == service) Cmb_FTPService = service;
            }
            if (!Cmb_FTPService.empty() && Ftp().ConfigureService(Cmb_FTPService, false)) {
                Lbl_InitialFolder = Ftp().ServiceInitialFolder();
            }
        }
        IgnoreEvents = false;
    });
    IgnoreEvents = false;
    Refresh();
}

void TransferLogic::ControlsSave() {
    Guarded("FTransfer:ControlsSave", [&] {
        SaveTransferSetting(keys::TransferNotifyEmailsSend, std::to_string(Chk_NotifyEmail[0]));
        SaveTransferSetting(keys::TransferNotifyEmailsGet, std::to_string(Chk_NotifyEmail[1]));
        SaveTransferSetting(keys::TransferNotifyEmailsSendAddress, Txt_NotifyEmail[0]);
        SaveTransferSetting(keys::TransferNotifyEmailsGetAddress, Txt_NotifyEmail[1]);
        SaveTransferSetting(keys::TransferArchive0, std::to_string(Chk_Archive[0]));
        SaveTransferSetting(keys::TransferArchive1, std::to_string(Chk_Archive[1]));
        SaveTransferSetting(keys::TransferCompactDatabase, std::to_string(Chk_CompactDatabase));
        // A list run through DoList is borrowed for that run. Storing its name would make it the
        // user's own list at the next opening and in the runs at start-up and exit.
        if (DoAutoTransfer != fiDoAuto_DoListFromEvents) SaveTransferSetting(keys::TransferListName, list.ListName);
        SaveTransferSetting(keys::TransferNetworkFolder, Lbl_NetworkFolder);
        SaveTransferSetting(keys::TransferGetAtStart, std::to_string(Chk_GetAtStart));
        SaveTransferSetting(keys::TransferSendAtExit, std::to_string(Chk_SendAtExit));
        SaveTransferSetting(keys::TransferConfirmTransfer, std::to_string(Chk_ConfirmTransfer));
        SaveTransferSetting(keys::TransferGetTFRFile, std::to_string(Chk_GetTFRFile));
        SaveTransferSetting(keys::TransferFTPService, Cmb_FTPService);
    });
}

// Works out every button from the present state, so it is called after each change of
// DoingSomething, the current record, the counts or the chosen list. The counts must be fresh, as
// they decide whether Get and Send can be pressed and what their captions say; CountFiles
// therefore goes first.
void TransferLogic::EnableControls() {
    Guarded("FTransfer:EnableControls", [&] {
        const bool idle = !DoingSomething;
        for (int c : {CmdClose, CmdAdd, CmdList, CmdRemoteDelete, CmdNewFolder, CmdCheckFolders, CmdSave, CmdNew}) {
            cmdEnabled[static_cast<std::size_t>(c)] = idle;
        }
        startExitEnabled = idle;
        editEnabled = idle;
        cmdEnabled[CmdRemove] = idle && list.CurrentRecord >= 1;
        cmdEnabled[CmdSort] = idle && list.FileCount() > 0;
        cmdEnabled[CmdSaveAs] = idle && !Cmb_Scenario.empty();
        cmdEnabled[CmdGet] = idle && list.GetCount > 0;
        getCaption = "<" + GetLanguageText(kGetCaption) + " " + FileCount(list.GetCount) + "<";
        cmdEnabled[CmdSend] = idle && list.SendCount > 0;
        sendCaption = ">" + GetLanguageText(kSendCaption) + " " + FileCount(list.SendCount) + ">";
        // Sending the list file needs a name that has a file in the shared folder, so the chosen
        // name is looked up among those found there. Saving under another name asks merely that
        // some name is chosen.
        bool chosen = false;
        for (const std::string& n : scenarioNames) {
            if (n == Cmb_Scenario) chosen = true;
        }
        cmdEnabled[CmdSendList] = idle && chosen;
        cmdEnabled[CmdCancel] = !idle;
        cmdEnabled[CmdHelp] = true;
        // Stays on during a run, as Help does. DoCommand allows for both: when such a command
        // ends, it leaves the run's busy state in place.
        cmdEnabled[CmdDeleteList] = true;
        serviceEnabled = idle;
        // The question before a transfer belongs to the automatic runs, so its box means nothing
        // while neither the start-up nor the exit run is ticked.
        confirmEnabled = idle && (Chk_GetAtStart != 0 || Chk_SendAtExit != 0);
        notifyEnabled = !GetSharedSetting(keys::WebSMTPServer).empty();
        Refresh();
    });
}

// Starts the grid afresh after rows were added, removed, sorted or loaded. The current record goes
// back to 0, meaning none, because the old index may now name another file or no file; the two
// name labels are emptied to match. Callers that do not end through DoCommand call EnableControls
// themselves.
void TransferLogic::LoadLocalNamesFlexGrid() {
    Guarded("FTransfer:LoadLocalNamesFlexGrid", [&] {
        FormTrace("LoadLocalNamesFlexGrid()", TraceDetail1);
        FormTrace("Start assemble record:FileCount=" + std::to_string(list.FileCount()), TraceDetail1);
        list.CurrentRecord = 0;
        Lbl_LocalFilename.clear();
        Lbl_RemoteFilename.clear();
        CountFiles();
        if (gridChanged) gridChanged();
        Refresh();
    });
}

void TransferLogic::LoadRecord() {
    Guarded("FTransfer:LoadRecord", [&] {
        if (!list.IsCurrentRecord()) return;
        IgnoreEvents = true;
        Lbl_LocalFilename = list.Record(list.CurrentRecord).FileName;
        Lbl_RemoteFilename = RemoteFileName(Lbl_LocalFilename, true);
        IgnoreEvents = false;
    });
    IgnoreEvents = false;
}

// A click in columns 1 to 3 flips the get, send or zip flag of that row; a click elsewhere just
// selects it. Row 0 makes no record current, so no flag changes. The recount must come before
// EnableControls: ticking Send on the first file takes SendCount from 0 to 1, and that is what
// enables the Send button.
void TransferLogic::GridClick(int row) {
    Guarded("FTransfer:GridClick", [&] {
        list.CurrentRecord = static_cast<std::int16_t>(row);
        if (list.IsCurrentRecord() && PointerColumn >= 1 && PointerColumn <= 3) {
            TransferRecord& r = list.Record(row);
            std::int16_t& flag = PointerColumn == 1 ? r.GetFlag : PointerColumn == 2 ? r.SendFlag : r.ZipFlag;
            flag = ToggleFlag(flag);
            SetDirty();
            if (gridChanged) gridChanged();
        }
        if (selectRow) selectRow(row);
        LoadRecord();
        CountFiles();
        EnableControls();
    });
}

// Refused while a run is on, since the run walks the same records by index and dropped files would
// join the list under it. Sizes are looked up once for the whole drop, after the last file has
// been added.
void TransferLogic::DropFiles(const std::vector<std::string>& files) {
    if (DoingSomething) return;
    Guarded("FTransfer:OLEDragDrop", [&] {
        for (const std::string& f : files) AddNew(f);
        FixAllFiles();
        LoadLocalNamesFlexGrid();
        EnableControls();
    });
}

void TransferLogic::ListChooserClick() {
    if (IgnoreEvents) return;
    // The order guards the old list: it is saved first, and if that fails the new one is not
    // loaded and the unsaved rows stay. The grid is refilled after a successful load alone.
    if (SaveIfDirty() && LoadTFRfile(Cmb_Scenario)) LoadLocalNamesFlexGrid();
    EnableControls();
}

void TransferLogic::ServiceChooserClick() {
    // A run goes on with the service it connected to.
    if (IgnoreEvents || DoingSomething) return;
    ConfigureFTP(Cmb_FTPService, false);
}

void TransferLogic::EditService() {
    Guarded("FTransfer:EditService", [&] {
        BackFromOtherForm = true;
        if (editServices) editServices();
        // This window is not shown again as the editor closes: the mark is
        // spent here, or the next opening would reload nothing.
        BackFromOtherForm = false;
        // An empty answer leaves no service to work with. The initial folder is then emptied as
        // well, or the remote names shown would still be built under the folder of the former
        // service.
        Cmb_FTPService = ServiceAfterEditor(Ftp(), Cmb_FTPService, serviceNames);
        if (Cmb_FTPService.empty())
            Lbl_InitialFolder.clear();
        else
            ConfigureFTP(Cmb_FTPService, false);
        FixAllFiles();
        LoadRecord();
    });
}

void TransferLogic::StartExitClick() {
    if (!IgnoreEvents) EnableControls();
}

void TransferLogic::GetTFRFileClick() {
    if (IgnoreEvents) return;
    // Stored before the load, because LoadTFRfile looks at the stored setting and not at the check
    // box. In the other order a first tick would read the local file.
    SaveTransferSetting(keys::TransferGetTFRFile, std::to_string(Chk_GetTFRFile));
    if (Chk_GetTFRFile != 0 && LoadTFRfile(list.ListName)) {
        LoadLocalNamesFlexGrid();
        MyMsgBox(list.ListPath + " " + GetLanguageText(kLoadedFromWebText));
    }
}

// Serves both "New" and "Save as". Blanks become underscores, so "my list" is kept as
// "my_list.tfr", and an empty name, as from a question left unanswered, does nothing. A new list
// empties the one in memory and writes that; a copy writes the present records to the new path,
// leaves the old file in place and goes on under the new name.
void TransferLogic::NameList(bool isNew, std::string name) {
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    if (name.empty()) return;
    const std::string path = SharedFullPath(name) + ".tfr";
    if (isNew && FileExistsAPI(path)) {
        MyMsgBox(GetLanguageText(kFileText) + " " + path + " " + GetLanguageText(kAlreadyExistsText));
        return;
    }
    // The list shown goes to its own file first: a new one would drop what
    // was marked and not yet saved.
    if (isNew && !SaveIfDirty()) return;
    list.ListName = name;
    list.ListPath = path;
    if (isNew) list.Clear();
    SaveTFRfile();
    LoadTransfersListCombo();
    // The chooser names the list the grid shows, which "Send" sends.
    Cmb_Scenario = name;
    LoadLocalNamesFlexGrid();
}

// Sets DoingSomething and leaves it set: DoCommand, which calls it, clears the mark when the
// command ends. The remote name has no folder in front, and LoadTFRfile asks for the list by the
// same bare form when it fetches one.
void TransferLogic::SendListFile() {
    FormTrace("send", TraceDetail1);
    // The file sent is the list as the grid shows it.
    if (!SaveIfDirty()) return;
    if (!ConfigureFTP(Cmb_FTPService, true)) return;
    DoingSomething = true;
    EnableControls();
    const std::string remote = Cmb_Scenario + ".tfr";
    const std::string local = SharedFullPath(remote);
    Status(GetLanguageText(kSendStatus) + " " + local);
    AddToTrace("send: " + local + " -> " + remote);
    Ftp().PutFile(local, remote, true);
    Ftp().GetDirectoryListView();
    Status("");
}

// Runs one button's command between a common start and end. The start takes the run hold where the
// service is involved, forgets an old cancel and stores the options, so that code reading the
// settings sees what the window shows. The end clears the busy marks and enables the controls
// again. A case that breaks early still passes through the end, so use break and not return inside
// the switch unless the busy state is meant to stay.
void TransferLogic::DoCommand(int index) {
    FormTrace("DoCommand():which=" + std::to_string(index), TraceDetail1);
    // The commands that go to the service let events through while they
    // wait on it: none starts inside another window's run.
    std::optional<RunHold> hold;
    if (index == CmdGet || index == CmdSend || index == CmdList || index == CmdRemoteDelete || index == CmdNewFolder ||
        index == CmdCheckFolders || index == CmdSendList) {
        // The hold lives in a local variable and so is given back on every way out, exceptions
        // included. The function passed with it is the means to cancel the service's work from
        // outside. If the hold is not granted, nothing has been changed yet, neither settings nor
        // marks.
        hold.emplace(this, "Transfer", [] { Ftp().UserCancel(true); });
        if (!*hold) return;
    }
    const bool cancelWhileBusy = index == CmdCancel && DoingSomething;
    // "Help" and the list's "Delete" stay pressable during a run: their end
    // is not the run's, which keeps the window busy until it ends itself.
    const bool duringRun = DoingSomething;
    // A request left from an earlier command would end the next run before its first file. The
    // Cancel press that is making the request right now is excepted.
    if (!cancelWhileBusy) CancelRequested = false;
    ControlsSave();
    try {
        switch (index) {
            case CmdClose:
                FormTrace("do Close: call ftp.Disconnect", TraceDetail1);
                // A list that cannot be saved keeps the window open, still connected, with the
                // unsaved rows in view.
                if (!SaveIfDirty()) break;
                Ftp().PublicDisconnect();
                ReloadAllSeasons();
                ControlsSave();
                FormTrace("call Me.Hide()", TraceDetail1);
                // The trace window shown over this one hands back no showing
                // to spend a mark on: the next opening loads afresh.
                if (showTraceIfMessages) showTraceIfMessages();
                if (hide) hide();
                break;
            case CmdCancel:
                FormTrace("Cancel", TraceDetail1);
                // During a run Cancel does two things: it tells the transfer object to break off
                // the file on its way, and it marks the request that DoTransfer looks at before
                // the next file. With nothing running it simply hides the window.
                if (DoingSomething) {
                    Ftp().UserCancel(true);
                    CancelRequested = true;
                    // The running command ends the work; the window stays busy until then.
                    return;
                }
                if (hide) hide();
                break;
            case CmdAdd: {
                FormTrace("AddNew", TraceDetail1);
                const std::vector<std::string> files = chooseFiles ? chooseFiles() : std::vector<std::string>();
                if (files.empty()) break;
                for (const std::string& f : files) AddNew(f);
                FixAllFiles();
                LoadLocalNamesFlexGrid();
                break;
            }
            case CmdRemove:
                FormTrace("Remove", TraceDetail1);
                if (list.CurrentRecord < 1) break;
                DeleteFile();
                LoadLocalNamesFlexGrid();
                break;
            case CmdGet:
                ManualTransfer = true;
                Direction = 1;
                DoTransfer();
                break;
            case CmdSend:
                ManualTransfer = true;
                // The remote folders are checked before anything is sent, and one that fails the
                // check stops the whole send. Getting needs no such step. ManualTransfer makes
                // DoTransfer refresh the remote list and the seasons afterwards.
                if (!CheckRemoteFolders()) break;
                Direction = 0;
                DoTransfer();
                break;
            case CmdList:
                FormTrace("do RemoteList", TraceDetail1);
                if (!ConfigureFTP(Cmb_FTPService, true)) break;
                // Marked busy after the connection is made and before the listing starts, so that
                // Cancel can be pressed while the service is answering. The end of DoCommand lifts
                // the mark.
                DoingSomething = true;
                EnableControls();
                Ftp().GetDirectoryListView();
                break;
            case CmdSort:
                FormTrace("do LocalSort", TraceDetail1);
                Sort();
                if (!SaveIfDirty()) break;
                LoadLocalNamesFlexGrid();
                break;
            case CmdRemoteDelete: {
                const std::string name = Ftp().CurrentFile();
                FormTrace("RemoteDelete:" + name, TraceDetail1);
                if (!AskAreYouSure(name)) break;
                if (!ConfigureFTP(Cmb_FTPService, true)) break;
                DoingSomething = true;
                EnableControls();
                Ftp().DeleteFile(name);
                Ftp().GetDirectoryListView();
                AddToTrace("delete: " + name);
                break;
            }
            case CmdNewFolder: {
                const std::string name = InputBox(GetLanguageText(kRemoteFolderNamePrompt));
                FormTrace("RemoteNewFolder:" + name, TraceDetail1);
                if (name.empty()) break;
                if (!ConfigureFTP(Cmb_FTPService, true)) break;
                DoingSomething = true;
                EnableControls();
                Ftp().CreateDirectory(name);
                Ftp().GetDirectoryListView();
                AddToTrace("new folder: " + name);
                break;
            }
            case CmdCheckFolders:
                CheckRemoteFolders();
                Ftp().GetDirectoryListView();
                break;
            case CmdHelp: ShowHelp("Transfer"); break;
            case CmdSave: SaveTFRfile(); break;
            case CmdSaveAs:
                NameList(false, InputBox(GetLanguageText(kListNamePrompt), GetLanguageText(kSaveListTitle),
                                         list.ListName + "_Copy"));
                break;
            case CmdNew:
                NameList(true, InputBox(GetLanguageText(kListNamePrompt), GetLanguageText(kNewListTitle), ""));
                break;
            case CmdDeleteList:
                if (!AskAreYouSure(GetLanguageText(kListWordText) + " " + list.ListName)) break;
                if (!list.ListPath.empty()) ::unlink(NativePath(list.ListPath).c_str());
                list.ListName.clear();
                list.ListPath.clear();
                LoadTransfersListCombo();
                if (gridChanged) gridChanged();
                break;
            case CmdSendList: SendListFile(); break;
            default: break;
        }
    } catch (...) {
        FormErrorReport("DoCommand");
        return;
    }
    if (!duringRun) {
        IgnoreEvents = false;
        DoingSomething = false;
        ManualTransfer = false;
    }
    EnableControls();
    FormTrace("/DoCommand():which=" + std::to_string(index), TraceDetail1);
}

// False asks for the window to stay open, and that is the answer when the list could not be saved.
// Unload mode 0 also shows the trace window and reloads the seasons; other modes skip both.
bool TransferLogic::QueryUnload(int unloadMode) {
    TraceEvent("Transfer", "QueryUnload()");
    // The options ticked or typed since the last command, as "&Close" keeps them.
    ControlsSave();
    bool allow = true;
    try {
        Ftp().ClearStatusConnections();
        Ftp().PublicDisconnect();
        if (!SaveIfDirty()) {
            FormTrace("TFR dirty, but save fail, so set ai_cancel=1", TraceDetail1);
            allow = false;
        }
        if (unloadMode == 0) {
            if (showTraceIfMessages) showTraceIfMessages();
            ReloadAllSeasons();
        }
    } catch (...) {
        FormErrorReport("QueryUnload");
    }
    TraceEvent("Transfer", "/QueryUnload()");
    return allow;
}

// Runs as the window is shown. Coming back from another form spends the mark and changes nothing
// else. Otherwise names, settings and list are loaded anew, and when DoAutoTransfer is set the run
// starts straight away. With no automatic run, or after one that failed, the window stays open for
// the user.
void TransferLogic::Form_Activate() {
    try {
        TraceEvent("Transfer", "Activate()");
        FormTrace(
            "Activate():BackFromOtherForm=" + TrueFalse(BackFromOtherForm) + ":Direction=" + std::to_string(Direction),
            TraceDetail1);
        if (BackFromOtherForm) {
            BackFromOtherForm = false;
        } else {
            FormTrace("--call MyFTP.LoadNames()", TraceDetail1);
            // The order of the next steps matters: ControlsLoad accepts a service that is in
            // serviceNames, and SelectTFRfileAndLoad accepts a list that is in scenarioNames, so
            // both must be filled by then.
            serviceNames.clear();
            for (int i = 1; i <= Ftp().FTPServiceCount(); ++i) serviceNames.push_back(Ftp().FTPServiceName(i));
            FormTrace("--call LoadTransfersListCombo()", TraceDetail1);
            LoadTransfersListCombo();
            ControlsLoad();
            const std::string listName = GetTransferSetting(keys::TransferListName);
            switch (DoAutoTransfer) {
                case fiDoAuto_DoNothing:
                    FormTrace("--DoAutoTransfer = fiDoAuto_DoNothing", TraceDetail1);
                    FormTrace("--call SelectTFRfileAndLoad()", TraceDetail1);
                    // A folder with no transfer list yet is the usual start, no fault.
                    if (!SelectTFRfileAndLoad(listName)) FormTrace("--no transfer list loaded: " + listName, TraceLog);
                    break;
                case fiDoAuto_GetAtStart:
                case fiDoAuto_SendAtExit:
                    FormTrace("--DoAutoTransfer=" + std::to_string(DoAutoTransfer) +
                                  "(start or Exit). Data already loaded:GetCount=" + std::to_string(list.GetCount) +
                                  ":SendCount=" + std::to_string(list.SendCount),
                              TraceDetail1);
                    // If the list does not load, the automatic run is called off. Otherwise it
                    // would go ahead with whatever records the memory still held from before.
                    if (!SelectTFRfileAndLoad(listName)) DoAutoTransfer = fiDoAuto_DoNothing;
                    break;
                default:
                    FormTrace("--DoAutoTransfer = fiDoAuto_DoListFromEvents", TraceDetail1);
                    if (!SelectTFRfileAndLoad(DoListFile)) DoAutoTransfer = fiDoAuto_DoNothing;
                    break;
            }
            LoadLocalNamesFlexGrid();
            FormTrace("--loaded LocalListBox:GetCount=" + std::to_string(list.GetCount) +
                          ":SendCount=" + std::to_string(list.SendCount),
                      TraceDetail1);
            if (DoAutoTransfer == fiDoAuto_DoNothing) {
                DoingSomething = false;
            } else {
                // Kept aside so that the branch after the run goes by the mode the run began with,
                // whatever happens to the member while the run lets events through.
                const std::int16_t mode = DoAutoTransfer;
                // True means that the service was reached and the run came to its end, even if
                // some files failed; those were already reported in DoTransfer's box. An exit run
                // then unloads the window, while a start-up or requested run hides it. False keeps
                // the window open with its trace list.
                if (DoTransfer()) {
                    FormTrace("--finished DoTransfer():DoAutoTransfer=" + std::to_string(mode), TraceDetail1);
                    if (mode == fiDoAuto_SendAtExit) {
                        FormTrace("----called at EXIT, so call unload form", TraceDetail1);
                        DoAutoTransfer = fiDoAuto_DoNothing;
                        if (unload) unload();
                        return;
                    }
                    FormTrace("----called at STARTUP, so hide form", TraceDetail1);
                    DoingSomething = false;
                    DoAutoTransfer = fiDoAuto_DoNothing;
                    if (hide) hide();
                    return;
                }
                DoingSomething = false;
                DoAutoTransfer = fiDoAuto_DoNothing;
                FormTrace("--transfer error: set DoingSomething=False and fi_DoAutoTransfer=0 and stay on form",
                          TraceDetail1);
            }
            EnableControls();
        }
        FormTrace("/Activate()", TraceExit);
        TraceEvent("Transfer", "/Activate()");
    } catch (...) {
        FormErrorReport("Activate");
    }
}

// ------------------------------------------------------------ the automatic transfer

std::int16_t TransferLogic::AutoTransferFiles(std::int16_t direction) {
    std::int16_t answer = vbNo;
    try {
        DoAutoTransfer = fiDoAuto_DoNothing;
        Direction = direction;
        if (direction == 1 && GetTransferSettingInteger(keys::TransferGetAtStart) == 0) return vbNo;
        if (direction == 0 && GetTransferSettingInteger(keys::TransferSendAtExit) == 0) return vbNo;
        if (!LoadTFRfile(GetTransferSetting(keys::TransferListName))) {
            // The name is forgotten so that a list that is gone does not bring up the same box at
            // every start and exit.
            SaveTransferSetting(keys::TransferListName, "");
            return vbNo;
        }
        std::int16_t count = 0;
        int buttons = vbQuestion;
        std::int16_t mode = 0;
        if (direction == 1) {
            count = list.GetCount;
            buttons += vbYesNo;
            mode = fiDoAuto_GetAtStart;
        } else {
            count = list.SendCount;
            buttons += vbYesNoCancel;
            mode = fiDoAuto_SendAtExit;
        }
        if (count == 0) return vbNo;
        // Set before the window is shown, since Form_Activate reads it to learn that a run is
        // wanted and of which kind. It is put back to "do nothing" on every way out, or the next
        // ordinary opening would start a run.
        DoAutoTransfer = mode;
        const std::string question = GetLanguageText(kDirectionText[direction == 1 ? 1 : 0]) + " " +
                                     std::to_string(count) + " " + GetLanguageText(kFilesQuestionText);
        answer = GetTransferSettingInteger(keys::TransferConfirmTransfer) != 0
                     ? static_cast<std::int16_t>(MyMsgBox(question, buttons))
                     : static_cast<std::int16_t>(vbYes);
        if (answer != vbYes) {
            DoAutoTransfer = fiDoAuto_DoNothing;
            return answer;
        }
        // The window is shown by the first means there is: this object's own function, then the
        // program-wide hook. With neither, the activation step is called directly, so the run
        // takes place without a window.
        if (showModal) {
            showModal();
        } else if (TransferHooksOf().showTransferWindow) {
            TransferHooksOf().showTransferWindow();
        } else {
            Form_Activate();
        }
        DoAutoTransfer = fiDoAuto_DoNothing;
        return vbYes;
    } catch (...) {
        FormErrorReport("AutoTransferFiles");
        DoAutoTransfer = fiDoAuto_DoNothing;
        return vbNo;
    }
}

// Runs a named list without asking and without making it the user's own. An empty name has nothing
// to run and counts as success. The result reports an exception or a cancel; files that failed one
// by one do not make it false.
bool TransferLogic::DoList(std::string_view name, std::int16_t direction) {
    if (name.empty()) return true;
    bool failed = false;
    try {
        DoListFile = name;
        DoAutoTransfer = fiDoAuto_DoListFromEvents;
        Direction = direction;
        if (showModal) {
            showModal();
        } else if (TransferHooksOf().showTransferWindow) {
            TransferHooksOf().showTransferWindow();
        } else {
            Form_Activate();
        }
    } catch (...) {
        failed = true;
    }
    DoAutoTransfer = fiDoAuto_DoNothing;
    return !failed && !CancelRequested;
}

// ------------------------------------------------------------ the run

bool TransferLogic::IsSelectedForDirection(int i) const {
    // An index outside the list, or a direction other than 0 and 1, selects nothing, so a run with
    // a wrong direction moves no file.
    if (i < 1 || i > list.FileCount()) return false;
    if (Direction == 0) return list.Record(i).SendFlag != 0;
    if (Direction == 1) return list.Record(i).GetFlag != 0;
    return false;
}

void TransferLogic::SelectGridRow(int i) {
    if (i >= 1 && i <= list.FileCount() && selectRow) selectRow(i);
}

// "data/2020/a.mdb" gives "data/2020". A name without a slash gives an empty text, which
// CheckRemoteFolders takes as no folder to check.
std::string TransferLogic::RemoteFolderOf(std::string_view remote) {
    const std::size_t slash = remote.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(remote.substr(0, slash));
}

// Connects this window's displays to the shared transfer object and then sets up the service,
// opening the connection if asked. The displays come first so that the progress and the caption of
// the connecting itself already reach this window. The initial folder is taken over on success; a
// failure leaves the old one, and an error inside counts as false.
bool TransferLogic::ConfigureFTP(const std::string& service, bool connect) {
    return Guarded("FTransfer:ConfigureFTP", false, [&] {
        FormTrace("ConfigureFTP():service=" + service + ":connect=" + TrueFalse(connect), TraceStart);
        Ftp().AttachDisplays(this, &ftpProgress, [this](bool, std::string_view caption, std::uint32_t) {
            Lbl_FTPConnected = caption;
            Refresh();
        });
        Ftp().ListView(remoteList);
        bool ok = false;
        if (Ftp().ConfigureService(service, connect)) {
            Lbl_InitialFolder = Ftp().ServiceInitialFolder();
            FormTrace("connected:InitialFolder=" + Lbl_InitialFolder, TraceLog);
            ok = true;
        }
        FormTrace("ConfigureFTP()", TraceExit);
        Refresh();
        return ok;
    });
}

// Moves every flagged file in the present direction, one after another; a file that fails is
// counted and the run goes on with the next. Notification mails and the box of failed files come
// at the end. The result tells whether the service was reached, not whether all files came
// through, and an exception gives false.
bool TransferLogic::DoTransfer() {
    bool result = false;
    CMousePointer pointer;
    try {
        pointer.MousePointer(vbHourglass);
        FormTrace("DoTransfer():START:" + DirectionWord[Direction == 0 ? 0 : 1], TraceStart);
        DoingSomething = true;
        EnableControls();
        statusBar.Min(0);
        if (Direction == 0) {
            FormTrace("--Send:sendcount=" + std::to_string(list.SendCount), TraceDetail1);
            statusBar.Max(list.SendCount);
        } else {
            FormTrace("--Get:getcount=" + std::to_string(list.GetCount), TraceDetail1);
            statusBar.Max(list.GetCount);
        }
        // Emptied here and not at the end of a run: the text and count remain for the button that
        // sends the notification again, and each run still reports nothing but its own files.
        TransferMessage.clear();
        FailedFiles.clear();
        TransferredCount = 0;
        int failed = 0;
        FormTrace("--call ConfigureFTP():service=" + Cmb_FTPService, TraceDetail1);
        // A run that cannot reach the service has not transferred anything:
        // that is no success.
        bool connected = ConfigureFTP(Cmb_FTPService, true);
        if (connected) {
            FormTrace("--call MyFTP.GetDirectoryListView", TraceDetail1);
            if (remoteList) Ftp().GetDirectoryListView();
            for (int i = 1; i <= list.FileCount(); ++i) {
                if (!IsSelectedForDirection(i)) continue;
                // Looked at between files. The file on its way when Cancel is pressed is broken
                // off by the transfer object, comes back as failed, and the loop stops here at the
                // next flagged one. Files not reached are not counted as failed.
                if (CancelRequested) break;
                SelectGridRow(i);
                TransferRecord& r = list.Record(i);
                if (Direction == 0) {
                    if (!SendAFile(i)) {
                        ++failed;
                        TraceLine(r.FileName + "*NOT* SENT to [" + Ftp().ConnectionDetails() + "] " +
                                  RemoteFileName(r.FileName, true));
                    }
                } else {
                    // Decides whether to keep a copy of the file that is about to be replaced. A
                    // database is copied after it has been closed; if it cannot be closed no copy
                    // is made, and GetAFile tries the closing again before it downloads anything.
                    bool copy = false;
                    if (IsMDBFile(r.FileName)) {
                        if (CloseDatabase(r.FileName)) copy = Chk_Archive[1] != 0;
                    } else {
                        copy = Chk_Archive[0] != 0;
                    }
                    if (copy) {
                        FormTrace("----call MFileStuff.FileArchive():file=" + r.FileName, TraceDetail1);
                        // No copy, no download: a copy that was asked for and failed ends the
                        // whole loop, so this file and those after it stay as they are.
                        if (!FileArchive(r.FileName, "")) break;
                    }
                    if (!GetAFile(i)) {
                        ++failed;
                        TraceLine(r.FileName + "*NOT* received from [" + Ftp().ConnectionDetails() + "] " +
                                  RemoteFileName(r.FileName, true));
                    }
                }
                statusBar.Increment();
            }
        }
        statusBar.Clear();
        ftpProgress.Clear();
        if (Direction == 1) {
            FormTrace("--call MyDWUS.Clear()", TraceDetail1);
            DWUs().Clear();
        }
        // Goes ahead of the box below, which waits for the user, so that a run nobody is watching
        // still sends its mails.
        SendNotificationEmails();
        if (failed > 0) {
            const int way = Direction == 0 ? 0 : 1;
            MyMsgBox(std::to_string(failed) + " " +
                         GetLanguageText(failed >= 2 ? kFilesNotText[way] : kFileNotText[way]) + FailedFiles,
                     vbExclamation);
        }
        // After a run from the buttons the window stays in use, so the remote list and the seasons
        // are brought up to date at once. Databases were closed for the transfer, and
        // ReloadAllSeasons attaches the seasons again.
        if (ManualTransfer) {
            if (remoteList) Ftp().GetDirectoryListView();
            ReloadAllSeasons();
        }
        DoingSomething = false;
        result = connected;
        FormTrace("/DoTransfer()", TraceExit);
    } catch (...) {
        FormErrorReport("DoTransfer");
    }
    return result;
}

// Fetches one file, through an archive if its zip flag is set. A database must be closed first, as
// it is about to be replaced. TransferredCount goes up once the file is in its final place, so an
// archive that arrived but could not be unpacked counts as failed.
bool TransferLogic::GetAFile(int i) {
    try {
        const TransferRecord& r = list.Record(i);
        std::string local = r.FileName;
        std::string remote = RemoteFileName(local, false);
        const bool zipped = r.ZipFlag != 0;
        if (!CloseDatabaseIfMDB(local)) return false;
        // Records one failure in all three places: the mail text, the box's list and the trace. It
        // captures local by reference, so after the switch to the archive's name below it reports
        // that name. It returns false so that callers can return its result directly.
        auto fail = [&](const std::string& description, const std::string& why) {
            TransferMessage += kCrLf + std::string("***NOT*** ") + DirectionPastWord() + ": " + description;
            FailedFiles += kCrLf + local + (why.empty() ? std::string() : ": " + why);
            AddToTrace("ERROR: get: " + description + (why.empty() ? std::string() : " (" + why + ")"));
            return false;
        };
        const std::string folder = DriveAndFolder(local);
        const std::string full = AppFullPath(local);
        // A list fetched from the service may only fill the program's own
        // folders: it must not name any file of the user's to replace.
        if (listFromWeb && !Below(full, App().Path()) && !Below(full, Lbl_NetworkFolder)) {
            return fail("[" + Ftp().ConnectionDetails() + "] " + remote + " -> " + r.FileName,
                        "outside the program and network folders");
        }
        // Both sides change to the archive's name: "a.mdb" is fetched as "a.zip". The folder to
        // unpack into and the full path were taken above, from the listed name.
        if (zipped) {
            local = FileNameWithoutExtension(local) + ".zip";
            remote = FileNameWithoutExtension(remote) + ".zip";
        }
        const std::string description = "[" + Ftp().ConnectionDetails() + "] " + remote + " -> " + r.FileName;
        statusBar.Status(GetLanguageText(kGetStatus) + " " + local, i);
        std::string why;
        // A plain database goes through the temporary and its checks. Other files, and archives,
        // are written directly to their local name; a database inside an archive is checked later,
        // as it is unpacked.
        const bool got = (!zipped && IsMDBFile(local)) ? GetCheckedDatabase(remote, local, why)
                                                       : Ftp().GetFile(remote, local, false);
        if (!got && why.empty()) why = Ftp().LastTransferProblem();
        if (!got) return fail(description, why);
        AddToTrace("get: " + remote + " -> " + local);
        if (!zipped) {
            TransferMessage += kCrLf + description;
            ++TransferredCount;
            return true;
        }
        CZip& zip = Archive();
        zip.ZipFileName(local);
        zip.ExtractDirectory(folder);
        statusBar.Status(GetLanguageText(kUnzipStatus) + " " + local, i);
        // Only the listed file comes out of the archive, and a database only
        // when it may replace the working one; anything else the archive
        // holds stays in it.
        const std::string target = AppFullPath(r.FileName);
        // Left empty for other files, which means no check. For a database it judges the unpacked
        // temporary by the same rules as a direct download. It holds target by reference and must
        // not be used after this call has returned.
        CZip::EntryCheck check;
        if (IsMDBFile(target)) {
            check = [&target](const std::string& temp, std::string& reason) {
                const bool fits = MayReplaceDatabase(temp, NativePath(target), reason);
                if (!fits) reason = FileNameOfPath(target) + " in the archive is refused: " + reason;
                return fits;
            };
        }
        std::string unzipWhy;
        if (!zip.ExtractFile(FileNameOfPath(target), target, check, unzipWhy)) {
            // Arrived but not in place is not transferred.
            AddToTrace("ERROR: unzip: " + local + " (" + unzipWhy + ")");
            TransferMessage += kCrLf + std::string("***NOT*** ") + DirectionPastWord() + ": " + description +
                               " (unzip: " + unzipWhy + ")";
            FailedFiles += kCrLf + local + ": " + unzipWhy + "; " + FileNameOfPath(target) + " is kept as it was";
            return false;
        }
        TransferMessage += kCrLf + description;
        ++TransferredCount;
        AddToTrace("unzip: " + local);
        Status("");
        return true;
    } catch (...) {
        FormErrorReport("GetAFile");
        return false;
    }
}

// Sends one file, packed first if its zip flag is set. Closing, packing and sending each need the
// step before; the first that fails sets reason, and the common end below writes it to the mail
// text and the trace. If the failure came before the sending, description is still empty there and
// reason alone names the file.
bool TransferLogic::SendAFile(int i) {
    try {
        const TransferRecord& r = list.Record(i);
        std::string local = r.FileName;
        // Keeps the listed name, since local becomes the archive's name when the file is packed,
        // and the archive is filled from the source.
        const std::string source = local;
        std::string remote = RemoteFileName(local, false);
        const bool zipped = r.ZipFlag != 0;
        std::string reason;
        std::string description;
        bool ready = true;
        if (!CloseDatabaseIfMDB(local)) {
            reason = "CloseDatabase():" + local;
            ready = false;
        }
        if (ready && zipped) {
            local = FileNameWithoutExtension(local) + ".zip";
            remote = FileNameWithoutExtension(remote) + ".zip";
            CZip& zip = Archive();
            zip.CompactMDB(static_cast<std::int16_t>(Chk_CompactDatabase != 0 ? 1 : 0));
            zip.ZipFileName(local);
            zip.AddFilesToZip(source, 0);
            statusBar.Status(GetLanguageText(46044) + ": " + local, i + 1);
            // By name alone: the receiver unpacks into the file's own folder
            // and so replaces the file, whatever folders the sender keeps it in.
            ready = zip.Add(0);
            // Names the files that were packed without being compacted. It is a note and no
            // failure: as long as ready is true the archive is still sent.
            for (const std::string& left : zip.NotCompacted()) AddToTrace("not compacted: " + left);
            if (ready) {
                AddToTrace("zip: " + source);
            } else {
                reason = "Zip/compact(" + source + ")";
            }
        }
        if (ready) {
            description = local + " -> [" + Ftp().ConnectionDetails() + "] " + remote;
            statusBar.Status(description, i);
            if (Ftp().PutFile(local, remote, true)) {
                TransferMessage += kCrLf + description;
                ++TransferredCount;
                AddToTrace("send: " + local + " -> " + remote);
                return true;
            }
            reason = "PutFile('" + local + "'):fail";
        }
        TransferMessage += kCrLf + std::string("*NOT* sent: ") + description + "[ERROR:" + reason + "]";
        FailedFiles += kCrLf + local;
        AddToTrace("ERROR:" + reason + ":file=" + local);
        return false;
    } catch (...) {
        FormErrorReport("SendAFile()");
        return false;
    }
}

// True means the file may be moved, and a file that is no database needs nothing closed for that.
// With false, GetAFile and SendAFile leave the file alone, so no database that is still open is
// replaced or sent.
bool TransferLogic::CloseDatabaseIfMDB(const std::string& file) {
    try {
        if (!IsMDBFile(file)) return true;
        FormTrace("CloseDatabaseIfMDB():file=" + file, TraceDetail1);
        AddToTrace("close: " + file);
        CheckLockFile(file, "frm_Transfer.CloseDatabaseIfMDB()");
        return CloseDatabase(file);
    } catch (...) {
        FormErrorReport("CloseDatabaseIFMDB()" + file);
        return false;
    }
}

// Collects the distinct remote folders of all listed files, flagged for sending or not, and asks
// the service about each one. "data/a.mdb", "DATA/b.mdb" and "c.txt" give one folder, "data":
// letter case is ignored and a file without a folder needs no check. False means that a folder
// failed or an exception came up. If the service cannot be reached no folder is asked about and
// the result is true; a send that follows meets the failed connection itself.
bool TransferLogic::CheckRemoteFolders() {
    bool errors = false;
    try {
        FormTrace("CheckRemoteFolders()", TraceStart);
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        std::vector<std::string> folders;
        for (int i = 1; i <= list.FileCount(); ++i) {
            const std::string folder = RemoteFolderOf(RemoteFileName(list.Record(i).FileName, false));
            if (folder.empty()) continue;
            bool seen = false;
            for (const std::string& f : folders) {
                if (EqualNoCase(f, folder)) seen = true;
            }
            if (!seen) folders.push_back(folder);
        }
        DoingSomething = true;
        EnableControls();
        std::string errorText;
        FormTrace("call ConfigureFTP('" + Cmb_FTPService + "')", TraceDetail1);
        if (ConfigureFTP(Cmb_FTPService, true)) {
            statusBar.Min(0);
            statusBar.Max(static_cast<std::int32_t>(folders.size()));
            for (std::size_t k = 0; k < folders.size(); ++k) {
                statusBar.Status(GetLanguageText(kCheckingStatus) + " " + folders[k], static_cast<std::int32_t>(k + 1));
                FormTrace("checking folder(" + std::to_string(k + 1) + ")=" + folders[k], TraceDetail1);
                if (Ftp().CheckDirectory(folders[k])) {
                    AddToTrace("------checked folder: " + folders[k]);
                } else {
                    errors = true;
                    errorText += kCrLf + folders[k];
                    AddToTrace("------error with check folder: " + folders[k]);
                }
            }
        }
        statusBar.Clear();
        // Cleared here rather than left to DoCommand, because the controls are enabled again
        // before the box is shown. When a send follows, DoTransfer sets the mark anew.
        DoingSomething = false;
        EnableControls();
        if (errors) MyMsgBox(GetLanguageText(kFolderCheckErrorsText) + " " + errorText);
        FormTrace("/CheckRemoteFolders():error=" + TrueFalse(errors), TraceExit);
    } catch (...) {
        FormErrorReport("CheckRemoteFolders");
        return false;
    }
    return !errors;
}

// Attaches the season databases again after transfers have closed or replaced them. The list of
// seasons is refreshed first, and the site check and the reloading of the season window's list
// follow if that worked. Errors are reported here and the result is true in any case, so callers
// need not look at it.
bool TransferLogic::ReloadAllSeasons() {
    try {
        FormTrace("ReloadAllSeasons()", TraceStart);
        if (Seasons().RefreshSeasons()) {
            FormTrace("--call CheckAllSiteMDB()", TraceDetail1);
            Seasons().CheckAllSiteMDB(nullptr, 2, 1);
            AddToTrace("Re-attach " + std::to_string(Seasons().Count()) + " seasons");
            FormTrace("--call frm_seasons.ReLoadListBoxAndSetToPostSeason()", TraceDetail1);
            if (TransferHooksOf().reloadSeasonsList) TransferHooksOf().reloadSeasonsList();
        }
        FormTrace("/ReloadAllSeasons()", TraceExit);
    } catch (...) {
        FormErrorReport("ReloadAllSeasons");
    }
    return true;
}

void TransferLogic::SendNotificationEmails() {
    try {
        FormTrace("SendNotificationEmails()", TraceStart);
        const int d = Direction == 0 ? 0 : 1;
        // The text holds an entry for failed files too, so a run in which nothing arrived still
        // sends its mail; an empty text means no file got as far as an entry.
        if (!TransferMessage.empty() && Chk_NotifyEmail[static_cast<std::size_t>(d)] != 0) {
            Status(GetLanguageText(kSendingEmailStatus));
            const std::string subject = std::to_string(TransferredCount) + " file" + PluralS(TransferredCount) + " " +
                                        DirectionPastWord() + " on: " + FormatDateTime(Now(), "d mmm yyyy HH:MM") +
                                        " by: " + GOptions().NotifyName();
            const std::string to = Txt_NotifyEmail[static_cast<std::size_t>(d)];
            std::string shown;
            // The body repeats the subject as its first line, followed by one line per file.
            // TransferredCount leaves out failures: with two files sent and one failed, the
            // subject counts 2 and the body lists three entries. The status afterwards shows the
            // mail's own message, sent or not.
            if (sendMail(to, subject, subject + TransferMessage, shown)) {
                AddToTrace("email sent: " + to + " :Subject=" + subject);
            }
            Status(shown);
        }
        FormTrace("/SendNotificationEmails()", TraceExit);
    } catch (...) {
        FormErrorReport("SendNotificationEmails");
    }
}

// Sends the last run's report once more. The index becomes the direction, which picks the notify
// box and the address; the mail still depends on that box being ticked, and the wording follows
// the index rather than the direction of the run that wrote the text.
void TransferLogic::Cmd_SendNotifyEmail_Click(int index) {
    // The run reads the direction file by file.
    if (DoingSomething) return;
    Guarded("FTransfer:SendNotifyEmail_Click", [&] {
        if (TransferMessage.empty()) {
            MyMsgBox(GetLanguageText(kNoNotificationText));
            return;
        }
        Direction = static_cast<std::int16_t>(index);
        SendNotificationEmails();
    });
}

void TransferLogic::Cmd_test_Click(int index) {
    if (DoingSomething) return;
    Guarded("FTransfer:TestCloseMDB:i=" + std::to_string(index), [&] {
        if (index == 2) {
            ReloadAllSeasons();
            return;
        }
        const std::string file = index == 0 ? GOptions().RecentFiles(1) : Seasons().Sites().DatabaseName().ToText();
        if (AskYesNo(GetLanguageText(kTestCloseText) + " " + file) && CloseDatabaseIfMDB(file))
            Status(GetLanguageText(kTestFileText) + " " + file + " " + GetLanguageText(kTestClosedText));
    });
}

void TransferLogic::FixAllFiles() {
    Guarded("FTransfer:FixAllFiles", [&] {
        for (int i = 1; i <= list.FileCount(); ++i) FixFile(i);
        CountFiles();
    });
}

// Brings a record's size and date up to date from the disk. A size of -1 stands for a file that is
// missing or no regular file, as opposed to 0 for an empty one; such a record keeps the date text
// it had. The list is not marked as changed, because neither value is stored in the list file.
void TransferLogic::FixFile(int i) {
    TransferRecord& r = list.Record(i);
    r.FileSize = -1;
    struct stat st {};
    if (::stat(NativePath(r.FileName).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        r.FileSize = static_cast<double>(st.st_size);
        r.DateText = FormatDateTime(FileModifiedDate(r.FileName), "d mmm yyyy HH:MM");
    }
    r.SizeText = CFtp::FormatFileSize(Variant(r.FileSize));
}

// The counts are derived from the flags and not kept in step by themselves, so this must run after
// each change of a flag or of the rows. They decide whether Get and Send are enabled, and give the
// range of the run's progress bar.
void TransferLogic::CountFiles() {
    FormTrace("CountFiles():START:FileCount=" + std::to_string(list.FileCount()) + ":GetCount=0:SendCount=0",
              TraceDetail1);
    list.CountFiles();
    FormTrace("/CountFiles():EXIT:GetCount=" + std::to_string(list.GetCount) +
                  " :SendCount=" + std::to_string(list.SendCount),
              TraceDetail1);
}

// ------------------------------------------------------------ the instance

TransferLogic& TransferWindow() { return window_logic::Instance<TransferLogic>(); }

TransferLogic* ExistingTransferWindow() { return window_logic::Existing<TransferLogic>(); }

void ReleaseTransferWindow() { window_logic::Release<TransferLogic>(); }

// The hooks belong to the program object, not to the window, so they can be set before a window
// exists and outlast it. Each one may be unset and is tested before it is called.
TransferHooks& TransferHooksOf() { return Program().Object<TransferHooks>(); }

}  // namespace terva

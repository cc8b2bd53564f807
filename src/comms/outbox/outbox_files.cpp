// The file queue: adding, sizing, the upload run through the transfer
// object, the remote folder check and the site's standard files.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/vb/vb_format.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/http_client.h"
#include "options/system_options.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMasterList = "rivaduduru.zoz";
const char* const kBuiltInList[] = {"terva.css", "terva.js", "logo_ge.gif", "feed-icon16x16.png"};

std::string Slashed(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// The file's last change as a day number in local time.
// A file's modification time as a local date serial.
double ModifiedSerial(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    const std::time_t asUtc = timegm(&local);
    return static_cast<double>(asUtc) / 86400.0 + 25569.0;
}

// The button's tool-tip, when the language file gives it one.
std::string AddCssQuestion() {
    std::string caption;
    std::string help;
    if (!GetLanguageTextAndHelp(59007, caption, help)) return {};
    return help;
}

}  // namespace

bool LeavesWebRoot(std::string_view name) {
    const std::string s = Slashed(name);
    if (s.empty() || s.front() == '/' || s.find(':') != std::string::npos) return true;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t end = std::min(s.find('/', start), s.size());
        const std::string_view part(s.data() + start, end - start);
        if (part == "..") return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> ReadMasterList(std::string_view text, std::vector<std::string>* refused) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('<') != std::string::npos) continue;
        if (LeavesWebRoot(line)) {
            if (refused) refused->push_back(line);
            continue;
        }
        names.push_back(line);
    }
    return names;
}

std::string InternetOutbox::SizeText(double bytes) {
    if (bytes == 0) return {};
    return Format(bytes, "#,###,###");
}

std::string InternetOutbox::FailedText(int failed) {
    return failed > 0 ? " (" + std::to_string(failed) + " failed)" : std::string();
}

std::string InternetOutbox::FolderOf(std::string_view name) {
    const std::size_t at = name.rfind('/');
    return at == std::string_view::npos ? std::string() : std::string(name.substr(0, at));
}

std::string InternetOutbox::LocalFullPath(std::string_view name) const {
    if (IsFullPath(name)) return Slashed(name);
    return Slashed(WithTrailingSlash(localDataRoot) + std::string(name));
}

std::string InternetOutbox::RemotePath(std::string_view name) const {
    std::string root = webDataRoot.empty() ? std::string() : WithTrailingSlash(webDataRoot);
    return Slashed(root + std::string(name));
}

void InternetOutbox::AddFile(std::string_view name) {
    try {
        // The line is made only when it is written: producers queue
        // hundreds of files at once.
        if (loaded_ && TraceAdmits(TraceWeb, TraceDetail1)) Trace("AddFile():file=" + std::string(name), TraceDetail1);
        const std::string row = Slashed(name);
        for (const OutboxFileRow& r : files_)
            if (r.name == row) return;
        OutboxFileRow added;
        added.name = row;
        FixFileSize(added);
        files_.push_back(std::move(added));
        Changed();
    } catch (...) {
        ErrorIn("AddFile");
    }
}

void InternetOutbox::FixFileSize(OutboxFileRow& row) const {
    const fs::path path(NativePath(LocalFullPath(row.name)));
    // The file's kind, size and time from one look at it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const auto size = static_cast<double>(st.st_size);
        row.size = SizeText(size);
        row.date = FormatDateTime(ModifiedSerial(st.st_mtime), "d mmm yyyy HH:MM");
        row.bytes = Format(size, "0000000000000");
    } else {
        row.size = "<= not exist";
    }
}

void InternetOutbox::FixFilesSizes() {
    try {
        for (OutboxFileRow& row : files_) FixFileSize(row);
    } catch (...) {
        ErrorIn("FixFilesSizes");
    }
}

void InternetOutbox::CalculateTotalBytes() {
    try {
        // The destination is read while idle, from the service's own data:
        // during a run the connection is the run's.
        if (commandState_ == Idle) {
            destination_.clear();
            CFtp& ftp = Transfer();
            if (FTPServiceReady() && ftp.FTPServiceCount() > 0 && ftp.FindCurrentService(settings.ftpService))
                destination_ = ftp.UploadTo();
        }
        if (refresh) refresh();
    } catch (...) {
        ErrorIn("CalculateTotalBytes");
    }
}

std::string InternetOutbox::TotalLine() const {
    double total = 0;
    for (const OutboxFileRow& row : files_) {
        if (row.bytes != "-") total += std::atof(row.bytes.c_str());
    }
    const std::string root = webDataRoot.empty() ? std::string() : Slashed(WithTrailingSlash(webDataRoot));
    return std::to_string(files_.size()) + " files (" + (total > 0 ? SizeText(total) : "0") +
           " b) ready for uploading to: " + destination_ + " " + root;
}

bool InternetOutbox::ConfigureFTP(bool connect) {
    try {
        CFtp& ftp = Transfer();
        if (!ftp.ConfigureService(settings.ftpService, connect)) return false;
        ftp.SetTrace(settings.TraceStatus, settings.TraceDetail);
        return true;
    } catch (...) {
        return ErrorIn("ConfigureFTP");
    }
}

void InternetOutbox::Connect(bool connect) {
    try {
        CMousePointer busy;
        if (connect) {
            ConfigureFTP(true);
        } else {
            Transfer().PublicDisconnect();
        }
        commandState_ = Idle;
        Changed();
    } catch (...) {
        ErrorIn("DoFTP");
    }
}

void InternetOutbox::ServiceChosen() {
    if (loading_ || commandState_ != Idle) return;
    ConfigureFTP(false);
    CalculateTotalBytes();
    Changed();
}

void InternetOutbox::EditServices() {
    if (commandState_ != Idle) return;
    try {
        backFromOtherForm_ = true;
        if (showFtpServices) showFtpServices();
        // The names are read again: a box that named no service, or one the
        // editor removed or renamed, takes the service the editor left current.
        CFtp& ftp = Transfer();
        const int count = ftp.FTPServiceCount();
        bool known = false;
        for (int i = 1; i <= count && !known; ++i) known = ftp.FTPServiceName(i) == settings.ftpService;
        if (!known && count > 0)
            settings.ftpService = ftp.FTPServiceName(ftp.CurrentServiceOK() ? ftp.CurrentService() : 1);
        ConfigureFTP(false);
        CalculateTotalBytes();
        Changed();
    } catch (...) {
        ErrorIn("ftpService");
    }
}

bool InternetOutbox::DoFileCommand(int command) {
    try {
        Trace("DoFileCommand():command=" + std::to_string(command), TraceStart);
        runFailed_ = false;
        std::optional<RunHold> hold;
        switch (command) {
            case 0:
            case 1:
                if (commandState_ == SendingAllFiles || commandState_ == SendingSelectedFiles) {
                    CancelSending();
                } else if (HoldSending(hold)) {
                    SendFiles(command);
                }
                break;
            case 2: {
                const int n = SelectedCount(files_);
                if (ConfirmIfRequired("Remove " + std::to_string(n) + " files(s)")) RemoveSelected(files_);
                CalculateTotalBytes();
                break;
            }
            case 3:
                if (Ask(AddCssQuestion())) {
                    if (!cssFile.empty()) AddFile(RelativeFileReference(cssFile, localDataRoot));
                    AddFile("terva.js");
                    FixFilesSizes();
                }
                break;
            case 4: AddFilesDialog(); break;
            case 5:
                if (commandState_ == CheckingFolders) {
                    CancelSending();
                } else if (HoldSending(hold) && ConfigureFTP(true)) {
                    CheckRemoteFolders();
                }
                break;
            case 6:
                // Not under a run: it fetches over the one connection, and
                // the run's state stays the window's until the run ends.
                if (commandState_ != Idle) {
                    Trace("/DoFileCommand()", TraceExit);
                    return true;
                }
                if (HoldSending(hold) && Ask("Check that .css, .js, icons.png are on server") && ConfigureFTP(true))
                    CheckSpecialRemoteFiles(true);
                break;
            default: break;
        }
        CalculateTotalBytes();
        commandState_ = Idle;
        Changed();
        Trace("/DoFileCommand()", TraceExit);
        return !stopRequested_ && !runFailed_;
    } catch (...) {
        return ErrorIn("FileCommand" + std::to_string(command));
    }
}

// The upload run; a stop left by an earlier run is cleared first, so an empty
// queue answers true.
bool InternetOutbox::SendFiles(int command) {
    stopRequested_ = false;
    Trace("DoFileCommand()command=" + std::to_string(command), TraceDetail1);
    if (!FTPServiceReady()) {
        // Nothing can go: an automatic run must not close over the rows.
        if (automatic_ && !files_.empty()) {
            runFailed_ = true;
            Message("No FTP service chosen: files not sent");
        }
        return true;
    }
    int count = 0;
    if (command == 0) {
        count = static_cast<int>(files_.size());
        commandState_ = SendingAllFiles;
    } else {
        count = SelectedCount(files_);
        commandState_ = SendingSelectedFiles;
    }
    if (count < 1) return true;
    CMousePointer busy;
    Trace("call ConfigureFTP(true)", TraceDetail1);
    // A service that cannot be reached sends nothing: the run fell short.
    runFailed_ = true;
    if (!ConfigureFTP(true)) return false;
    Trace("ConfiguredFTP():ok, so call CheckRemoteFolders()", TraceDetail1);
    if (!CheckRemoteFolders()) return false;
    runFailed_ = false;
    Trace("CheckRemoteFolders():ok, so send " + std::to_string(count) + " file(s)", TraceDetail1);
    stopRequested_ = false;
    Transfer().UserCancel(false);
    EnableControls();
    if (refresh) refresh();
    filesSent_ = 0;
    int failed = 0;
    std::size_t i = 0;
    while (i < files_.size()) {
        if (command == 0) {
            for (auto& r : files_) r.selected = false;
            files_[i].selected = true;
            if (pumpEvents) pumpEvents();
            if (stopRequested_) break;
        } else if (!files_[i].selected) {
            ++i;
            continue;
        }
        if (SendFileAndDelete(static_cast<int>(i) + 1)) {
            ++filesSent_;
        } else {
            if (i < files_.size()) files_[i].selected = false;
            ++i;
            ++failed;
        }
        if (stopRequested_) break;
        if (pumpEvents) pumpEvents();
    }
    Status(std::to_string(filesSent_) + " files(s) sent..." + FailedText(failed), failed == 0 ? 2 : 3);
    Trace(std::to_string(filesSent_) + " files(s) sent:" + FailedText(failed), TraceLog);
    // Rows left behind make the run short of everything: the automatic run
    // then keeps the window, and the rows, open.
    runFailed_ = failed > 0;
    return !runFailed_;
}

bool InternetOutbox::SendFileAndDelete(int row) {
    try {
        Trace("SendFileAndDelete():index=" + std::to_string(row), TraceStart);
        const std::size_t i = static_cast<std::size_t>(row - 1);
        if (i >= files_.size()) return false;
        const std::string name = files_[i].name;
        if (IsFullPath(name)) {
            Trace("/SendFileAndDelete()", TraceExit);
            return false;
        }
        if (LeavesWebRoot(name)) {
            Status("Not sent, outside the web folder: " + name, 4);
            Trace("/SendFileAndDelete()", TraceExit);
            return false;
        }
        const std::string local = LocalFullPath(name);
        const std::string remote = RemotePath(name);
        if (!FileExistsAPI(local)) {
            if (Message("Cannot find file: " + local, vbOKCancel) == vbCancel) stopRequested_ = true;
            Trace("/SendFileAndDelete()", TraceExit);
            return false;
        }
        Trace("SendFileAndDelete:local=" + local + " :remote=" + remote, TraceDetail1);
        if (!Transfer().PutFile(local, remote, false)) {
            stopRequested_ = true;
            Trace("/SendFileAndDelete()", TraceExit);
            return false;
        }
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
        CalculateTotalBytes();
        Trace("Sent:file=" + local + ":remote=" + remote, TraceLog);
        Trace("/SendFileAndDelete()", TraceExit);
        return true;
    } catch (...) {
        return ErrorIn("SendFileAndDelete");
    }
}

bool InternetOutbox::CheckRemoteFolders() {
    try {
        std::vector<std::string> folders;
        auto add = [&](const std::string& folder) {
            for (const std::string& f : folders)
                if (EqualNoCase(f, folder)) return;
            folders.push_back(folder);
        };
        if (!webDataRoot.empty()) add(Slashed(webDataRoot));
        for (const OutboxFileRow& row : files_) {
            // Names that are never sent make no folders either.
            if (IsFullPath(row.name) || LeavesWebRoot(row.name)) continue;
            const std::string folder = FolderOf(row.name);
            const std::string path =
                Slashed((webDataRoot.empty() ? std::string() : WithTrailingSlash(webDataRoot)) + folder);
            if (!path.empty()) add(path);
        }
        CMousePointer busy;
        const std::int16_t before = commandState_;
        commandState_ = CheckingFolders;
        stopRequested_ = false;
        EnableControls();
        if (refresh) refresh();
        if (ConfigureFTP(true)) {
            for (std::size_t k = 0; k < folders.size(); ++k) {
                Trace("check folder: " + folders[k], TraceDetail2);
                Transfer().CheckDirectory(folders[k]);
                if (stopRequested_) break;
                if (pumpEvents) pumpEvents();
            }
        }
        commandState_ = before;
        EnableControls();
        if (stopRequested_) return false;
        Status("finished checking...", 2);
        return true;
    } catch (...) {
        return ErrorIn("CheckRemoteFolders");
    }
}

bool InternetOutbox::Download(const std::string& url, const std::string& local, std::string& error) {
    const HttpReply reply = HttpGet(url, TransferHttpOptions());
    if (!reply.ok) {
        error = reply.error.empty() ? "status " + std::to_string(reply.status) : reply.error;
        return false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(NativePath(local)).parent_path(), ec);
    const ini::ReplaceResult written = ini::ReplaceFileContents(NativePath(local), reply.body);
    if (!written) {
        error = local + " cannot be written: " + ini::WriteErrorText(written.error);
        return false;
    }
    return true;
}

bool InternetOutbox::CheckSpecialRemoteFiles(bool showSummary) {
    try {
        Trace("CheckSpecialRemoteFiles():message=" + TrueFalse(showSummary), TraceStart);
        CMousePointer busy;
        const std::string base = WebPath(SystemOptions().AppURL());
        const std::string folder = WithTrailingSlash(localDataRoot);
        const std::string listFile = folder + kMasterList;
        const std::string listUrl = base + kMasterList;
        Trace("get master list using HTTP:local='" + listFile + "' :RemoteURL='" + listUrl, TraceDetail1);
        std::string error;
        if (!Download(listUrl, listFile, error)) {
            Message("File: " + listUrl + " not found\r\n" + error);
            return false;
        }
        std::vector<std::string> names;
        std::vector<std::string> refused;
        std::string problems;
        if (!FileExistsAPI(listFile)) {
            Trace("file=" + listFile + " does not exist - used hardcoded", TraceDetail1);
            names.assign(std::begin(kBuiltInList), std::end(kBuiltInList));
        } else {
            names = ReadMasterList(FileContents(listFile), &refused);
        }
        for (const std::string& name : refused) {
            problems += "\r\nrefused, outside the web folder: '" + name + "'";
            Trace("refused:" + name, TraceError);
        }
        Trace("FileCount=" + std::to_string(names.size()), TraceDetail1);
        for (const std::string& name : names) {
            std::string why;
            if (Download(base + name, folder + name, why)) {
                Trace("downloaded " + base + name, TraceDetail2);
            } else {
                Trace(base + name + " " + why, TraceError);
                problems += "\r\n" + base + name;
            }
        }
        const std::string css = RelativeFileReference(cssFile, localDataRoot);
        if (!cssFile.empty() && css != "terva.css") {
            if (LeavesWebRoot(css)) {
                problems += "\r\nrefused, outside the web folder: '" + css + "'";
            } else {
                names.push_back(css);
            }
        }
        int added = 0;
        for (const std::string& name : names) {
            if (FileExistsAPI(folder + name)) {
                AddFile(name);
                ++added;
            } else {
                problems += "\r\n" + folder + name + " not exists";
            }
        }
        FixFilesSizes();
        if (showSummary) {
            std::string summary = added == 0 ? " and all ok" : std::to_string(added) + " files added ready for upload";
            if (!problems.empty()) summary += "\r\n" + problems;
            Message(summary);
        }
        Trace("/CheckSpecialRemoteFiles()", TraceExit);
        return true;
    } catch (...) {
        return ErrorIn("CheckSpecialRemoteFiles");
    }
}

void InternetOutbox::AddFilesDialog() {
    try {
        std::string chosen;
        std::string title;
        std::int32_t flags = 0x280200;
        const char* filter =
            "Web files(htm,gif,png,php)|*.htm*;*.gif;*.png;*.php|HTML files(*.htm)|*.htm|Gif files(*.gif)|*.gif|"
            "php files(*.php)|*.php|All files (*.*)|*.*";
        if (!CommonDialogWindow().GetOpenFileName(chosen, title, flags, "Web files", filter, 1, localDataRoot, ""))
            return;
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (start <= chosen.size()) {
            const std::size_t end = std::min(chosen.find('\0', start), chosen.size());
            if (end > start) parts.emplace_back(chosen.substr(start, end - start));
            start = end + 1;
        }
        std::vector<std::string> files;
        if (parts.size() == 1) {
            files = parts;
        } else {
            for (std::size_t k = 1; k < parts.size(); ++k) files.push_back(parts[0] + "/" + parts[k]);
        }
        for (const std::string& file : files) AddFile(RelativeFileReference(file, localDataRoot));
        FixFilesSizes();
        CalculateTotalBytes();
    } catch (...) {
        ErrorIn("AddFilesDialog");
    }
}

}  // namespace terva

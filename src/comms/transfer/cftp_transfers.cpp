// Remote folders and file transfers, and the transfer log.
#include <filesystem>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/vb/date_words.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "comms/transfer/cftp.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// The transfers' statuses, around the names they show.
constexpr std::int32_t kRefusedStatus = 63336;
// These numbers are ids for GetLanguageText, so the wording follows the user's language. This one
// and kRefusedStatus stand on either side of the refused name.
constexpr std::int32_t kLeavesFolderStatus = 63337;
constexpr std::int32_t kCreatedStatus = 63338;
constexpr std::int32_t kNotCreatedStatus = 63339;
constexpr std::int32_t kNotOnServerStatus = 63340;
constexpr std::int32_t kGetStatus = 63341;
constexpr std::int32_t kReceivedStatus = 63342;
constexpr std::int32_t kFailedDownloadStatus = 63343;
constexpr std::int32_t kSendStatus = 63344;
constexpr std::int32_t kCancelledStatus = 63345;
constexpr std::int32_t kSentStatus = 63346;
constexpr std::int32_t kRenamedStatus = 63347;
constexpr std::int32_t kNotRenamedStatus = 63348;
constexpr std::int32_t kDeletedStatus = 63349;
constexpr std::int32_t kNotDeletedStatus = 63350;
// The folder walk's and the connection's lines in the transfer list.
constexpr std::int32_t kCreatingInitialLine = 63363;
constexpr std::int32_t kCreatingLevelLine = 63364;
constexpr std::int32_t kCouldNotConnectLine = 63365;

}  // namespace

// Defined in cftp_status.cpp and repeated here by hand; if the parameter types change there, this
// line must change too or the program no longer links.
bool AppendLogLine(const std::string& path, std::string_view line, bool& created);

namespace {

// Looks for a step that is exactly "..", splitting at both kinds of slash. "a/../b" splits into
// "a", ".." and "b" and gives true, while "a..b" is one step and gives false.
bool HasParentStep(std::string_view name) {
    std::size_t start = 0;
    // Equality is allowed because a name ending in a slash leaves start at its size; substr
    // accepts that position and gives an empty last step, after which start passes the size and
    // the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// Tells the protocols whose files go through carrier_ from the web ones, which GetFile downloads
// by DownloadHTTP or downloadOpenWeather.
bool TransfersFiles(std::int16_t protocol) {
    return protocol == ProtocolFtp || protocol == ProtocolSftp || protocol == ProtocolWinInet ||
           protocol == ProtocolFolder;
}

}  // namespace

// True means refused, and the user has then been told already, so callers just give up. Names for
// other protocols pass unexamined, as does a folder service's name without a ".." step.
bool CFtp::FolderNameRefused(std::string_view name, std::string_view what) {
    // A folder service's names stay inside its folder.
    if (connectProtocol_ != ProtocolFolder || !HasParentStep(name)) return false;
    ShowStatus(GetLanguageText(kRefusedStatus) + " " + std::string(name) + " " + GetLanguageText(kLeavesFolderStatus),
               4);
    TraceCftp(std::string(what) + ":refused name " + std::string(name), 11);
    return true;
}

// Places a name under the current folder; an empty name means that folder itself. For a folder
// service zServerName_ is the base path: with "/srv/data", current folder "/in" and name "a.csv",
// the parts join to "/srv/data/in/a.csv" before FixLocalPath.
std::string CFtp::RemotePath(std::string_view as_Name) {
    if (connectProtocol_ == ProtocolFolder) {
        // An empty current folder stands for the root of the service, so the joined path still has
        // a slash after the base.
        const std::string folder = currentFolder_.empty() ? "/" : currentFolder_;
        std::string path =
            as_Name.empty() ? zServerName_ + folder : zServerName_ + WithTrailingSlash(folder) + std::string(as_Name);
        return FixLocalPath(path);
    }
    if (as_Name.empty()) return FixRemotePath(currentFolder_);
    // The name is added after FixRemotePath has run, so that call works on the folder alone and
    // the name goes on as the caller gave it.
    std::string folder = WithTrailingSlash(currentFolder_);
    return FixRemotePath(folder) + std::string(as_Name);
}

// Does not connect by itself, so callers do that first. False also covers a protocol without
// folders, no carrier and an exception, so it does not prove that the folder is missing.
bool CFtp::RemoteDirectoryExists(std::string_view as_Name) {
    try {
        const std::string path = RemotePath(as_Name);
        LogDetail("RemoteDirectoryExists: " + std::string(as_Name) + " [" + path + "]");
        if (!TransfersFiles(connectProtocol_) || !carrier_) {
            TraceCftp("unknown protocol=" + std::to_string(connectProtocol_) + ":exists=False", 11);
            return false;
        }
        return carrier_->DirectoryExists(path);
    } catch (...) {
        FtpClassError("RemoteDirectoryExists");
        return false;
    }
}

// Makes sure that the folder part of a remote name exists, creating missing levels from the top
// down. PutFile passes the full name of the file, so the last part may be a file name and is
// dropped. An empty path needs no folder and succeeds at once.
bool CFtp::CheckDirectory(std::string_view as_Path) {
    TraceCftp("CheckDirectory(" + std::string(as_Path) + ")", 1);
    bool result = false;
    try {
        if (!ConnectIfNotConnected()) return false;
        if (as_Path.empty()) {
            TraceCftp("Len()=0, so ok", 4);
            result = true;
        } else if (!FolderNameRefused(as_Path, "CheckDirectory")) {
            std::string p(as_Path);
            FixRemotePath(p);
            std::string folder;
            std::string file;
            ParseRemoteFileName(p, folder, file);
            // Without this step the walk below would create a folder bearing the name of the file
            // to be sent.
            if (!file.empty()) p = folder;
            // Asking for the whole folder first saves a query per level in the usual case where it
            // is already there.
            if (RemoteDirectoryExists(p)) {
                result = true;
            } else {
                bool go = true;
                // The levels below are relative to the current folder, so that one has to exist
                // before them. The empty name stands for it in both calls, and if it cannot be
                // created the walk is skipped and the result stays false.
                if (!connectFolder_.empty() && !RemoteDirectoryExists("")) {
                    LogStatus(GetLanguageText(kCreatingInitialLine) + " " + connectFolder_);
                    go = CreateDirectory("");
                }
                if (go) {
                    std::string level;
                    std::size_t start = 0;
                    // Each round adds one part to level. For "in/2024/may" the levels are "in",
                    // "in/2024" and "in/2024/may", so a parent is there before its child is
                    // created.
                    for (int i = 0;; ++i) {
                        const std::size_t slash = p.find('/', start);
                        const std::string part =
                            p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                        level = i == 0 ? part : level + "/" + part;
                        // A leading slash makes the first part empty: "/in" gives "" and then
                        // "/in". The empty level has nothing to create, and skipping it keeps
                        // CreateDirectory from being called with the name that means the current
                        // folder.
                        if (level.empty()) {
                            TraceCftp("Len()=0,no folder, so return true", 4);
                            result = true;
                        } else if (level.find(':') != std::string::npos) {
                            result = true;
                        } else if (RemoteDirectoryExists(level)) {
                            LogDetail(" folder exists: " + level);
                            result = true;
                        } else {
                            LogStatus(GetLanguageText(kCreatingLevelLine) + " " + level);
                            result = CreateDirectory(level);
                            // Deeper levels would lack their parent, so the walk stops here with
                            // the result false.
                            if (!result) break;
                        }
                        if (slash == std::string::npos) break;
                        start = slash + 1;
                    }
                }
            }
        }
    } catch (...) {
        FtpClassError("CheckDirectory: " + std::string(as_Path));
    }
    TraceCftp("/CheckDirectory=" + TrueFalse(result), 2);
    return result;
}

// Creates one level and does not add missing parents; CheckDirectory calls it level by level. An
// empty name creates the current folder. A failure shows in the status line, and without WinINet
// its details go to the trace file with no message box.
bool CFtp::CreateDirectory(std::string_view as_Name) {
    bool ok = false;
    std::string path;
    try {
        if (!ConnectIfNotConnected()) return false;
        if (FolderNameRefused(as_Name, "CreateDirectory")) return false;
        path = RemotePath(as_Name);
        if (TransfersFiles(connectProtocol_) && carrier_) {
            ok = carrier_->CreateDirectory(path);
            if (!ok) {
                // WinINet failures carry a numeric code that FtpAPIerror translates, and for a
                // lost connection it also disconnects. The other carriers supply a text.
                if (connectProtocol_ == ProtocolWinInet) {
                    FtpAPIerror("ftpCreateDirectory():" + path);
                } else {
                    TraceToFile("CreateDirectory:CreateRemoteDir(" + path + ")\r\n" + carrier_->LastErrorText());
                }
            }
        }
        if (ok) {
            ShowStatus(GetLanguageText(kCreatedStatus) + " " + std::string(as_Name), 2);
            TraceLine("CreatedDirectory:" + ConnectionDetails() + " :directory=" + path);
        } else {
            ShowStatus(GetLanguageText(kNotCreatedStatus) + " " + std::string(as_Name), 4);
        }
    } catch (...) {
        FtpClassError("CreateDirectory:" + std::string(as_Name) + " [" + path + "]");
    }
    return ok;
}

// Expects a connection made earlier. False may also mean a refused name, no carrier or an
// exception, so it should not be read as proof that the file is absent.
bool CFtp::RemoteFileExists(std::string_view as_Name) {
    try {
        if (FolderNameRefused(as_Name, "RemoteFileExists")) return false;
        const std::string path = RemotePath(as_Name);
        LogDetail("RemoteFileExists: " + std::string(as_Name) + " [" + path + "]");
        if (!TransfersFiles(connectProtocol_) || !carrier_) return false;
        // An empty file is a file.
        const bool exists = carrier_->FileExists(path);
        TraceCftp("file=" + path + (exists ? " exists" : " does not exist"), 4);
        return exists;
    } catch (...) {
        FtpClassError("RemoteFileExists");
        return false;
    }
}

// Fetches one file and returns true when it arrived. The steps are to connect, resolve the name,
// find the size, transfer, choose the reason for a failure and show the outcome. Once past the
// check for a running progress call, lastTransferProblem_ holds the reason for a failure;
// exceptions are reported here and also end in false.
bool CFtp::GetFile(std::string_view as_Remote, std::string_view as_Local, bool) {
    bool received = false;
    std::string remote;
    std::string local(as_Local);
    // A get from an event handled inside another transfer's progress call
    // would share its session: refused before it changes anything.
    if (inProgressCall_) return false;
    try {
        // Left over from an earlier transfer, these values would be taken for a Cancel or a
        // failure of this one. The empty lastTransferProblem_ is also what the code below tests to
        // see whether a reason has been found yet.
        userCancel_ = false;
        pumpFailure_ = nullptr;
        lastTransferProblem_.clear();
        if (!ConnectIfNotConnected()) {
            LogStatus(GetLanguageText(kCouldNotConnectLine));
            lastTransferProblem_ = "cancelled";
            return false;
        }
        if (FolderNameRefused(as_Remote, "GetFile")) {
            transferState_ = 0;
            lastTransferProblem_ = "the remote name is refused";
            return false;
        }
        remote = RemotePath(as_Remote);
        FixLocalPath(local);
        transferFile_ = remote;
        // For these protocols no size is asked for: found starts out true and the download itself
        // shows whether the address works.
        const bool web = connectProtocol_ == ProtocolHttp || connectProtocol_ == ProtocolIrrimax ||
                         connectProtocol_ == ProtocolOpenWeather;
        bool found = web;
        // Without a session nothing can be looked up: that is no missing
        // file, and the user is told why (a refused log-in, most often).
        const bool session = connectProtocol_ == ProtocolFolder || (carrier_ && connected_);
        if (TransfersFiles(connectProtocol_) && !session) {
            lastTransferProblem_ =
                "not connected to " + zServerName_ + (connectProblem_.empty() ? std::string() : ": " + connectProblem_);
            // Keyed on the reason without the file name, so a batch that meets the same refused
            // log-in opens one box, while the message still names the first file.
            ShowOnce(lastTransferProblem_, remote + " cannot be fetched: " + lastTransferProblem_);
        } else if (TransfersFiles(connectProtocol_) && carrier_) {
            // One call answers both questions: the result says whether the file exists, and
            // expectedSize_ receives its size for the progress and the rate.
            found = carrier_->FileSize(remote, expectedSize_);
        }
        // An empty reason here means that the server was really asked. With no session the reason
        // is already set, and the file is not called missing.
        if (!found && lastTransferProblem_.empty()) {
            lastTransferProblem_ = "it does not exist on the server";
            ShowStatus(remote + " " + GetLanguageText(kNotOnServerStatus), 3);
        } else if (found) {
            LogDetail("GetFile():remote= " + remote + " :size= " + Format(expectedSize_, ""));
            // Set before the transfer begins and cleared after EndTransfer, because the direction
            // arrow in the rate line depends on it.
            transferState_ = 3;
            if (progress_) progress_->Status(GetLanguageText(kGetStatus) + " " + remote, -1);
            StartTransfer();
            if (connectProtocol_ == ProtocolOpenWeather) {
                received = downloadOpenWeather(remote, local);
            } else if (web) {
                received = DownloadHTTP(remote, local);
            } else {
                received = carrier_->Get(remote, local);
                // Set before EndTransfer, which divides this count by the elapsed time; left at
                // zero, a finished download would show 0 bytes/sec.
                if (received) transferBytes_ = expectedSize_;
            }
            // Runs whether or not the file arrived, so an exception from an event handler is
            // reported in both cases. It comes before the choice below because a handler's failure
            // takes precedence over userCancel_.
            const bool handlerFailed = ReportPumpFailure("GetFile():remote=" + remote);
            if (!received && !web && handlerFailed) {
                // Reported with what the handler threw: no Cancel of the user's.
            } else if (!received && !web && userCancel_) {
                // Noted as the reason but not passed to CarrierError, so a Cancel opens no error
                // box.
                lastTransferProblem_ = "cancelled";
            } else if (!received && !web) {
                lastTransferProblem_ = carrier_->LastErrorText();
                CarrierError("GetFile()DownloadFileByName:remote=" + remote + " :Local:" + local);
            }
            EndTransfer();
            // Follows EndTransfer, so the rate line is shown before a cancelled session is closed.
            DisconnectIfCancelled();
            transferState_ = 0;
        }
        if (received) {
            ShowStatus(GetLanguageText(kReceivedStatus) + " " + local, 2);
            LogDetail("GetFile:Protocol=" + std::to_string(connectProtocol_) + ":RemoteFile=" + remote +
                      " :LocalFile=" + std::string(as_Local));
            LogToSendFile(local, remote, "get");
            ++sessionFilesReceived_;
        } else {
            // Gives the final status line a reason when the download ended without naming one,
            // which can happen with the web protocols as their failures skip the branches above.
            if (lastTransferProblem_.empty()) lastTransferProblem_ = "the download failed";
            // A missing file has said so already.
            const bool missing = !found && lastTransferProblem_ == "it does not exist on the server";
            ShowStatus(remote + " " + GetLanguageText(kFailedDownloadStatus) +
                           (missing ? std::string() : ": " + lastTransferProblem_),
                       4);
        }
    } catch (...) {
        // Replaces any reason set before the exception, so the caller does not read one from an
        // earlier step.
        lastTransferProblem_ = "unexpected error";
        FtpClassError("GetFile()");
        received = false;
    }
    transferState_ = 0;
    return received;
}

// Sends one file and returns true when the carrier accepted it. With ab_CheckFolders the remote
// folders are created first, and a failure there ends the call before the local file is looked at.
// As in GetFile, a call made during another transfer's progress event is refused.
bool CFtp::PutFile(std::string_view as_Local, std::string_view as_Remote, bool ab_CheckFolders) {
    TraceCftp("PutFile(" + std::string(as_Local) + "," + std::string(as_Remote) + ")", 1);
    bool sent = false;
    // Kept outside the try so that the catch can report how far the call got: it starts empty,
    // then holds both paths and finally the size.
    std::string context;
    if (inProgressCall_) return false;
    try {
        userCancel_ = false;
        // Cleared so that ReportPumpFailure below finds just what a handler threw during this
        // transfer.
        pumpFailure_ = nullptr;
        if (!ConnectIfNotConnected()) return false;
        if (FolderNameRefused(as_Remote, "PutFile")) return false;
        if (ab_CheckFolders && !CheckDirectory(as_Remote)) return false;
        std::string local(as_Local);
        FixLocalPath(local);
        const std::string remote = RemotePath(as_Remote);
        context = "PutFile:" + local + "=>" + std::string(as_Remote) + " [" + remote + "]";
        LogDetail(context);
        TraceCftp("connected ok:remotefile==" + std::string(as_Remote), 4);
        std::error_code ec;
        const auto size = std::filesystem::file_size(NativePath(local), ec);
        // Raised instead of returned, so the catch below reports it like other errors. It happens
        // before StartTransfer, so no timing or progress has begun for a file that cannot be read.
        if (ec) Raise(vberr::FileNotFound, local + " cannot be read: " + ec.message());
        expectedSize_ = static_cast<double>(size);
        transferFile_ = local;
        context += ":size=" + Format(expectedSize_, "");
        LogDetail(context);
        StartTransfer();
        if (progress_) progress_->Status(GetLanguageText(kSendStatus) + " " + std::string(as_Remote), -1);
        transferState_ = 5;
        TraceCftp("StartSend:" + context, 4);
        if (TransfersFiles(connectProtocol_) && carrier_) {
            sent = carrier_->Put(local, remote);
            // Must come before the tests that follow, since its result separates a handler's
            // exception from a Cancel. It is called after a successful send as well, so a stored
            // exception is still reported.
            const bool handlerFailed = ReportPumpFailure("PutFile:" + local + "=>" + remote);
            if (sent) {
                // The whole size counts as sent, for the rate that EndTransfer shows.
                transferBytes_ = expectedSize_;
            } else if (handlerFailed) {
                // Reported with what the handler threw: no Cancel of the user's.
            } else if (userCancel_) {
                // The user's own Cancel is no failure to report.
                ShowStatus(GetLanguageText(kCancelledStatus) + " " + std::string(as_Remote), 3);
            } else if (connectProtocol_ == ProtocolWinInet) {
                FtpAPIerror("PutFile():" + context);
            } else {
                CarrierError("PutFile:" + local + "=>" + remote);
            }
        }
        EndTransfer();
        // Also acts on a lost connection, because FtpAPIerror sets userCancel_ in that case.
        DisconnectIfCancelled();
        if (sent) {
            ShowStatus(GetLanguageText(kSentStatus) + " " + std::string(as_Remote), 2);
            // Logged and counted after success alone, so neither the log nor sessionFilesSent_
            // includes failed attempts.
            LogToSendFile(local, remote, "send");
            ++sessionFilesSent_;
        } else {
            LogDetail("PutFile()error:ret:0");
        }
    } catch (...) {
        FtpClassError("PutFile():" + context);
        sent = false;
    }
    return sent;
}

// Both names are resolved against the current folder, so a new name with a folder part points to a
// place below it. Either name being refused stops the call before the carrier is asked.
bool CFtp::RenameFile(std::string_view as_Existing, std::string_view as_New) {
    bool ok = false;
    std::string context;
    try {
        if (!ConnectIfNotConnected()) return false;
        if (FolderNameRefused(as_Existing, "RenameFile") || FolderNameRefused(as_New, "RenameFile")) return false;
        const std::string from = RemotePath(as_Existing);
        const std::string to = RemotePath(as_New);
        // Filled once both paths are known; an exception before this point leaves it empty, and
        // the catch then reports the plain method name.
        context = "RenameFile:" + std::string(as_Existing) + "[" + from + "]->" + std::string(as_New) + "[" + to + "]";
        if (TransfersFiles(connectProtocol_) && carrier_) {
            ok = carrier_->Rename(from, to);
            if (!ok) {
                if (connectProtocol_ == ProtocolWinInet) {
                    FtpAPIerror(context);
                } else {
                    CarrierError("RenameRemoteFile():" + from);
                }
            }
        }
        if (ok) {
            ShowStatus(GetLanguageText(kRenamedStatus) + std::string(as_Existing) + "->" + std::string(as_New), 2);
        } else {
            ShowStatus(GetLanguageText(kNotRenamedStatus) + std::string(as_Existing) + "->" + std::string(as_New), 4);
        }
    } catch (...) {
        FtpClassError(context.empty() ? std::string("RenameFile") : context);
        ok = false;
    }
    return ok;
}

// Returns true when the carrier reports the deletion done. Without a carrier, or with a web
// protocol, nothing is attempted and the status says that the file was not deleted.
bool CFtp::DeleteFile(std::string_view as_Name) {
    bool ok = false;
    std::string context;
    try {
        if (!ConnectIfNotConnected()) return false;
        if (FolderNameRefused(as_Name, "DeleteFile")) return false;
        const std::string path = RemotePath(as_Name);
        context = "DeleteFile: " + std::string(as_Name) + " [" + path + "]";
        if (TransfersFiles(connectProtocol_) && carrier_) {
            // The whole path goes to every carrier, so a name with a folder
            // part means the same everywhere; SFTP deletes files too.
            ok = carrier_->Delete(path);
            if (!ok) {
                // The same split as in CreateDirectory, except that the other carriers' failures
                // go through CarrierError here and can open a message box.
                if (connectProtocol_ == ProtocolWinInet) {
                    FtpAPIerror(context);
                } else {
                    CarrierError("DeleteRemoteFile():" + context);
                }
            }
        }
        if (ok) {
            ShowStatus(GetLanguageText(kDeletedStatus) + " " + std::string(as_Name), 2);
        } else {
            ShowStatus(GetLanguageText(kNotDeletedStatus) + " " + std::string(as_Name), 3);
        }
        TraceCftp(ProtocolLabel() + ":delete file=" + std::string(as_Name) + ":ok=" + TrueFalse(ok), 3);
    } catch (...) {
        FtpClassError(context.empty() ? std::string("DeleteFile") : context);
        ok = false;
    }
    return ok;
}

// Adds one line to the user's own log of transferred files, with the time, local file, direction,
// server and remote file. It is called after a transfer has succeeded, and its failures are
// handled here, so they do not change that transfer's result.
void CFtp::LogToSendFile(std::string_view local, std::string_view remote, std::string_view direction) {
    if (!logFilesSent_) return;
    try {
        // Shared with computers of other languages: English months.
        const std::string line = FormatDateTimeInEnglish(Program().Now(), "d mmm yyyy HH:NN:SS") + ", " +
                                 std::string(local) + ", " + std::string(direction) + ", " + zServerName_ + ", " +
                                 std::string(remote);
        bool created = false;
        std::error_code ec;
        // The overload with ec reports a failed lookup as false instead of throwing. A new file
        // gets the column titles first; if they cannot be written, the entry is dropped too, so
        // the log does not begin with a line that lacks them.
        if (!std::filesystem::exists(NativePath(userLogFile_), ec)) {
            if (!AppendLogLine(NativePath(userLogFile_), "Date/Time,LocalFile,Direction,Server,RemoteFile", created))
                return;
        }
        AppendLogLine(NativePath(userLogFile_), line, created);
    } catch (...) {
        FtpClassError("LogToSendFile():" + userLogFile_);
    }
}

// Reports a WinINet failure from the carrier's last code and response. Without a carrier the code
// is 0 and the text becomes "Error 0 - details not available".
void CFtp::FtpAPIerror(std::string_view context) {
    SwitchTraceOnError("");
    // Code and response are fetched before the Disconnect below, so that closing the session
    // cannot affect what is reported.
    const long code = carrier_ ? carrier_->LastErrorCode() : 0;
    const std::string text = GetECode(code, carrier_ ? carrier_->LastResponse() : std::string());
    // By the table in GetECode these are a timeout, a terminated connection and a reset one; for
    // other codes the session stays open.
    if (code == 12002 || code == 12030 || code == 12031) {
        // A lost connection: the rest of the batch stops at its checks.
        Disconnect();
        userCancel_ = true;
        EndActivity();
    }
    ShowStatus(text, 4);
    const std::string message = std::string(context) + "\r\n" + text;
    TraceToFile(message);
    TraceCftp("FtpAPIError:" + message, 11);
    // Keyed on the translated text, so several files hit by the same error open one box, whose
    // message names the first of them.
    ShowOnce(text, message);
}

}  // namespace terva

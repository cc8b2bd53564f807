// The connection: preparing, opening, testing and closing it, and the
// remote-path routines.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/vb/vb_number.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/folder_carrier.h"
#include "comms/transfer/http_client.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"

namespace terva {

namespace {

// The connection's statuses, around the server they name.
constexpr std::int32_t kCannotConnectStatus = 63351;
constexpr std::int32_t kConnectingStatus = 63352;
constexpr std::int32_t kConnectedStatus = 63353;
// The connection's lines in the transfer list.
constexpr std::int32_t kUserNameLine = 63358;
constexpr std::int32_t kPasswordLine = 63359;
constexpr std::int32_t kUnencryptedLine = 63360;
constexpr std::int32_t kUnencryptedEndLine = 63361;
constexpr std::int32_t kDisconnectLine = 63362;

// The static is built on first use, so a setter may run before this file's other objects exist. It
// starts empty, and InternetConnectionType tests for that before calling it.
std::function<std::int16_t(std::string_view)>& ConnectionTypeSource() {
    static std::function<std::int16_t(std::string_view)> source;
    return source;
}

// Empty until SetCarrierFactory is called. Connect tests it and, finding none, reports that the
// protocol has no carrier.
CFtp::CarrierFactory& Factory() {
    static CFtp::CarrierFactory factory;
    return factory;
}

bool LoopbackHost(std::string_view server) {
    return EqualNoCase(server, "localhost") || server == "::1" || server.rfind("127.", 0) == 0;
}

}  // namespace

// The source is shared by the whole program, not kept per connection. Passing an empty function
// brings back the built-in test in InternetConnectionType.
void CFtp::SetConnectionTypeSource(std::function<std::int16_t(std::string_view)> source) {
    ConnectionTypeSource() = std::move(source);
}

// A new factory takes effect at the next Connect; a carrier that is already open stays as it is.
void CFtp::SetCarrierFactory(CarrierFactory factory) { Factory() = std::move(factory); }

// The number follows the label so that an unlisted code can still be told apart in a log: 42 gives
// "Unknown Protocol [42]".
std::string CFtp::ProtocolLabel(std::int16_t code) {
    const char* label = "Unknown Protocol";
    switch (code) {
        case ProtocolFtp: label = "Chilkat ftp"; break;
        case ProtocolSftp: label = "Chilkat sftp"; break;
        case ProtocolWinInet: label = "wininet.dll"; break;
        case ProtocolFolder: label = "Drive/GoogleDrive/DropBox"; break;
        case ProtocolHttp: label = "HTTP"; break;
        case ProtocolIrrimax: label = "Irrimax"; break;
        case ProtocolOpenWeather: label = "OpenWeather"; break;
        default: break;
    }
    return std::string(label) + " [" + std::to_string(code) + "]";
}

std::string CFtp::ProtocolLabel() const { return ProtocolLabel(connectProtocol_); }

// Answers 0 for no connection and otherwise the kind of link, numbered as in the names below. An
// exception also answers 0, which FTPInitialise then reports as a missing network.
std::int16_t CFtp::InternetConnectionType() {
    try {
        std::int16_t type = 0;
        // An installed source decides alone, so the loopback test below is not applied to its
        // answer.
        if (ConnectionTypeSource()) {
            type = ConnectionTypeSource()(zServerName_);
        } else {
            std::string state;
            // A server on this machine needs no network beyond loopback.
            type = (LoopbackHost(zServerName_) || InternetConnected(state)) ? 2 : 0;
        }
        static const char* names[] = {"Not connected", "Modem", "LAN", "Proxy"};
        // The range test guards the index into names, because an installed source may return any
        // 16-bit value. Such a value is traced as "?" and still returned.
        TraceCftp("InternetConnectionType:type=" + std::string(type >= 0 && type <= 3 ? names[type] : "?"), 3);
        return type;
    } catch (...) {
        FtpClassError("InternetConnectionType");
        return 0;
    }
}

// Checks the connection fields and resets the per-session state; ConfigureService fills those
// fields first. The tests run in order and the first failure gives the reason, so a missing server
// is reported before a missing password. False means the reason was shown as a status.
bool CFtp::FTPInitialise() {
    try {
        // The program folder.
        traceLogFile_ = Program().Home() + "ftp.log";
        userLogFile_ = ChangeLogName(0);
        sessionStart_ = Program().Now();
        // The first reason the service cannot be used, shown: a List or a
        // transfer that stops here would otherwise say nothing at all.
        std::string why;
        // A folder service needs neither network nor log-in, so only its path is tested.
        if (connectProtocol_ == ProtocolFolder) {
            if (zServerName_.empty()) why = "no drive or folder is given";
        } else {
            if (zServerName_.empty()) {
                why = "no server is given";
            } else if (InternetConnectionType() == 0) {
                why = "this computer has no network connection";
            } else if (connectAnonymous_) {
                // Connect sends this address as the password of an anonymous FTP log-in, so it may
                // not be empty.
                if (connectEmail_.empty()) why = "an anonymous log-in needs an e-mail address";
            } else if (connectPassword_.empty() || connectUser_.empty()) {
                why = "the log-in needs a user name and a password";
            }
        }
        // The resets below run even when a check failed, so no listing of the previous service
        // stays behind.
        const bool ok = why.empty();
        // No session: the base address holds the whole path.
        if (connectProtocol_ >= ProtocolHttp && connectProtocol_ <= ProtocolOpenWeather) currentFolder_.clear();
        transferTypeCode_ = 2;
        failIfExists_ = 0;
        // Ten blank entries are only room to write into; entryCount_, not the size of the vector,
        // tells how many are filled.
        entries_.assign(10, RemoteEntry{});
        entryCount_ = 0;
        if (!ok) {
            const std::string where = zServerName_.empty() ? "the service " + Service().Name : zServerName_;
            ShowStatus(GetLanguageText(kCannotConnectStatus) + " " + where + " - " + why, 3);
        }
        return ok;
    } catch (...) {
        FtpClassError("FTPInitialise");
        return false;
    }
}

// Builds the carrier for the chosen protocol, logs in and sets the starting folder. The fields
// must be ready, as ConfigureService leaves them. An exception anywhere in the log-in counts as a
// failed connection and ends in the same status message.
bool CFtp::Connect() {
    bool connected = false;
    // Never from a window's event handled while a transfer runs.
    if (inProgressCall_) return false;
    try {
        CMousePointer pointer;
        pointer.MousePointer(11);
        // Copies, so that the anonymous log-in below does not overwrite the stored user and
        // password.
        std::string user = connectUser_;
        std::string password = connectPassword_;
        const bool ftp = connectProtocol_ == ProtocolFtp || connectProtocol_ == ProtocolWinInet;
        if (connectAnonymous_ && ftp) {
            user = "anonymous";
            password = connectEmail_;
        }
        if (progress_) progress_->Status(GetLanguageText(kConnectingStatus) + " " + zServerName_, -1);
        // Never the password itself, nor its length.
        LogStatus(GetLanguageText(kUserNameLine) + " " + user);
        LogStatus(GetLanguageText(kPasswordLine) + " ***");
        // This sets transferState_ to 15, by which the progress callback recognises a log-in. Both
        // the normal path and the catch call EndActivity to clear it again.
        BeginActivity();
        // The old carrier goes before anything can fail, so a failed attempt never leaves the
        // earlier session in use.
        carrier_.reset();
        connectProblem_.clear();
        // A connection asked for is new work: an earlier Cancel would stop
        // its log-in in the progress call.
        userCancel_ = false;
        disconnectPending_ = false;
        if (connectProtocol_ == ProtocolFolder) {
            carrier_ = MakeFolderCarrier();
            connected = true;
        } else if (connectProtocol_ == ProtocolFtp || connectProtocol_ == ProtocolWinInet ||
                   connectProtocol_ == ProtocolSftp) {
            if (Factory()) carrier_ = Factory()(connectProtocol_);
            if (!carrier_) {
                connectProblem_ = "there is no carrier for " + ProtocolLabel();
                TraceCftp("Connect():no carrier for " + ProtocolLabel(), 11);
            } else {
                CarrierLogin login;
                login.server = zServerName_;
                // Val reads the leading number of the text and floor drops a fraction: "2222"
                // gives 2222, while "" (0) and "70000" fall back to 22 for SFTP or 21 otherwise.
                // The range is tested before the cast because converting a double that does not
                // fit an int is undefined.
                const double port = std::floor(Val(connectPort_));
                const int fallback = connectProtocol_ == ProtocolSftp ? 22 : 21;
                login.port = port >= 1 && port <= 65535 ? static_cast<int>(port) : fallback;
                login.user = user;
                login.password = password;
                login.timeoutSeconds = TransferHttpOptions().timeoutSeconds;
                login.knownHostsFile = NativePath(Program().Home() + "known_hosts");
                // The carrier's question about an unknown key goes to AcceptNewHostKey; false
                // refuses the server. The lambda holds this object's address, so the object must
                // outlive the log-in.
                login.acceptNewHostKey = [this](const std::string& fingerprint) {
                    return AcceptNewHostKey(fingerprint);
                };
                // Plain FTP sends the user name and password unencrypted, so the transfer list
                // says so for both FTP protocols. SFTP is encrypted and gets no such line.
                if (ftp)
                    LogStatus(GetLanguageText(kUnencryptedLine) + " " + zServerName_ + " " +
                              GetLanguageText(kUnencryptedEndLine));
                // Set before the log-in so that it serves the log-in as well as the later
                // transfers of this carrier. It moves the progress bar, lets the window handle its
                // events and returns false once the user has cancelled.
                carrier_->progress = [this](int percent) {
                    if (progressKind_ == 2 && progress_) progress_->Value(percent);
                    // The window's input a few times a second: its Cancel
                    // ends the transfer here.
                    const double now =
                        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
                    // While a file moves, the window's other commands are
                    // disabled; a log-in to a server that does not answer
                    // waits the whole timeout, and a window that disabled
                    // them for it lets its Cancel through then too.
                    const bool moving = transferState_ == 3 || transferState_ == 5;
                    // Events are handled during a log-in only when PumpDuringLogIn was switched
                    // on; otherwise the window waits for the log-in to end.
                    const bool heldLogIn = transferState_ == 15 && PumpDuringLogIn;
                    // At least 0.05 seconds must pass between two pumps, so at most about twenty
                    // run in a second. The inProgressCall_ test stops an event handler that leads
                    // back here from pumping a second time inside the first.
                    if (PumpEvents && (moving || heldLogIn) && !inProgressCall_ && now - lastPump_ >= 0.05) {
                        lastPump_ = now;
                        // While this is set, Connect, ConfigureService and ConnectIfNotConnected
                        // refuse to start, and UserCancel puts off its disconnect. It must be
                        // cleared on both the normal and the failing path, which is why the catch
                        // below swallows the exception.
                        inProgressCall_ = true;
                        // Nothing may be thrown through the library's C code:
                        // a failing handler ends the transfer instead.
                        try {
                            PumpEvents();
                        } catch (...) {
                            // Only the first failure is kept, as later ones may just follow from
                            // it. Setting userCancel_ makes this call return false.
                            if (!pumpFailure_) pumpFailure_ = std::current_exception();
                            userCancel_ = true;
                        }
                        inProgressCall_ = false;
                    }
                    return !userCancel_;
                };
                connected = carrier_->Connect(login);
                if (!connected) {
                    connectProblem_ = carrier_->ConnectFailReason() == 301
                                          ? "the log-in was refused: " + carrier_->LastErrorText()
                                          : carrier_->LastErrorText();
                    if (connectProtocol_ == ProtocolWinInet) {
                        FtpAPIerror("Connect():InternetConnect=0");
                    } else {
                        CarrierError("Connect()");
                    }
                }
            }
        }
        // The state is cleared before the result is shown, so the status below no longer belongs
        // to a running log-in.
        EndActivity();
    } catch (...) {
        EndActivity();
        FtpClassError("Connect()");
        connected = false;
    }
    // Set after the try block, where a failure of any kind has already turned the local flag to
    // false.
    connected_ = connected;
    if (!connected) {
        // The reason goes with the server: the box of the error report may
        // be closed, the status stays.
        ShowStatus(GetLanguageText(kCannotConnectStatus) + " " + zServerName_ +
                       (connectProblem_.empty() ? "" : " - " + connectProblem_),
                   3);
        return false;
    }
    // currentFolder_ always starts with "/" from here on: "" gives "/", "data/in" gives "/data/in"
    // and "/data" stays. The server is not asked whether the folder exists.
    if (connectFolder_.empty()) {
        currentFolder_ = "/";
    } else if (connectFolder_[0] == '/') {
        currentFolder_ = connectFolder_;
    } else {
        currentFolder_ = "/" + connectFolder_;
    }
    ShowStatus(GetLanguageText(kConnectedStatus) + " " + zServerName_, 2);
    ShowConnectedState(true);
    return true;
}

// Returns true only when the user answers Yes to the fingerprint shown. The answer goes back to
// the carrier through the log-in callback.
bool CFtp::AcceptNewHostKey(const std::string& fingerprint) {
    const std::string question = "The server " + zServerName_ + " is not known on this computer.\r\n" +
                                 "Its key fingerprint is " + fingerprint + ".\r\n" +
                                 "Connect only when this is the fingerprint its owner gave you. Trust it?";
    // In an unattended run nobody could answer the box and it would hold the run up, so the key is
    // refused and traced.
    if (Unattended) {
        TraceCftp("Connect():unknown host key " + fingerprint + " refused in an unattended run", 11);
        return false;
    }
    const bool trusted = MyMsgBox(question, vbYesNo | vbQuestion) == vbYes;
    TraceCftp("Connect():host key " + fingerprint + (trusted ? " trusted" : " refused"), 3);
    return trusted;
}

// A folder has no session and counts as connected even before Connect. The other protocols need
// both our flag and the carrier's own answer, since a server may drop the link by itself; the null
// test must come before that call.
bool CFtp::Connected() const {
    if (connectProtocol_ == ProtocolFolder) return true;
    return connected_ && carrier_ && carrier_->Connected();
}

// Closes the session but keeps the carrier object, which the next Connect replaces. It may be
// called without a carrier; the log line and the label are then still updated.
void CFtp::Disconnect() {
    try {
        if (carrier_) carrier_->Disconnect();
        connected_ = false;
        LogStatus(GetLanguageText(kDisconnectLine));
        ShowConnectedState(false);
    } catch (...) {
        FtpClassError("Disconnect");
    }
}

// Carries out the disconnect that UserCancel put off during a progress call. The flag is cleared
// first, so it happens once.
void CFtp::DisconnectIfCancelled() {
    if (!disconnectPending_) return;
    disconnectPending_ = false;
    Disconnect();
}

// Opens no session itself: after any postponed disconnect, the answer comes from userCancel_
// alone. The label is set to match that answer.
bool CFtp::ConnectIfNotConnected() {
    TraceCftp("ConnectIfNotConnected()", 1);
    // A second transfer from an event handled inside the first one's
    // progress call would share its session: refused.
    if (inProgressCall_) return false;
    DisconnectIfCancelled();
    const bool ok = !userCancel_;
    ShowConnectedState(ok);
    return ok;
}

namespace {

// A window's connection label, with the window it belongs to.
struct OwnedLabel {
    // Used only as an identity to compare with, never followed, so it does no harm if the window
    // is already gone.
    const void* owner;
    CFtp::ConnectedLabel show;
    void operator()(bool connected, std::string_view caption, std::uint32_t colour) const {
        show(connected, caption, colour);
    }
};

}  // namespace

// The label is wrapped together with its owner because a bare std::function could not tell later
// whose it is. A second window that attaches takes both displays over from the first.
void CFtp::AttachDisplays(const void* owner, CProgress* progress, ConnectedLabel label) {
    Progress(progress);
    progressOwner_ = owner;
    ConnectedStatusLabel = OwnedLabel{owner, std::move(label)};
}

void CFtp::DetachDisplays(const void* owner) {
    // Only the present owner may clear the display. If window A attaches, then B, and A closes
    // afterwards, B keeps its progress bar and label.
    if (progressOwner_ == owner) {
        progress_ = nullptr;
        progressOwner_ = nullptr;
    }
    // target gives null when the function is empty or holds something other than an OwnedLabel, so
    // a label that was set directly is left alone.
    const auto* label = ConnectedStatusLabel.target<OwnedLabel>();
    if (label != nullptr && label->owner == owner) ConnectedStatusLabel = nullptr;
}

void CFtp::ShowConnectedState(bool connected) {
    if (!ConnectedStatusLabel) return;
    if (connected) {
        // Colours are packed with red in the lowest byte: 153, 255, 204 is a light green, and 255,
        // 204, 204 below a light red.
        ConnectedStatusLabel(true, ConnectionDetails(), 153u | (255u << 8) | (204u << 16));
    } else {
        ConnectedStatusLabel(false, "disconnected", 255u | (204u << 8) | (204u << 16));
    }
}

void CFtp::BeginActivity() {
    if (progressKind_ == 2 && progress_) {
        progress_->Min(0);
        progress_->Max(10);
    }
    transferState_ = 15;
}

// State 0 is none of the states in which the progress callback pumps events, so the window's input
// is no longer handled from there.
void CFtp::EndActivity() {
    if (progressKind_ == 2 && progress_) progress_->Min(0);
    transferState_ = 0;
}

// The path fixers change the string they are given, so they work on this local copy and the server
// and folder fields stay untouched. Server "srv" with folder "data\in" gives "srv data/in".
std::string CFtp::ConnectionDetails() {
    std::string details = zServerName_;
    if (!connectFolder_.empty()) details += " " + connectFolder_;
    return connectProtocol_ == ProtocolFolder ? FixLocalPath(details) : FixRemotePath(details);
}

// Changes the caller's string in place and also returns a copy of it. Lower case is applied only
// for services that ask for it.
std::string CFtp::FixRemotePath(std::string& as_Path) const {
    if (forceLowerCase_) {
        // The lambda takes an unsigned char because tolower is undefined for the negative values a
        // plain char can have.
        std::transform(as_Path.begin(), as_Path.end(), as_Path.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    std::replace(as_Path.begin(), as_Path.end(), '\\', '/');
    return as_Path;
}

std::string CFtp::FixLocalPath(std::string& as_Path) {
    // Local names are opened through NativePath, which takes either
    // separator; "/" is this system's own.
    std::replace(as_Path.begin(), as_Path.end(), '\\', '/');
    return as_Path;
}

std::string CFtp::AddRemotePathDelimiter(std::string_view as_Path) const {
    std::string path = WithTrailingSlash(as_Path);
    // A path that ends in "\" gets no second mark, as FixRemotePath turns that one into "/". An
    // empty path is not made into the root.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return FixRemotePath(path);
}

// Splits at the last "/", but only if there is a dot somewhere: "/data/a.csv" gives "/data" and
// "a.csv", while "/data/in" is taken as a folder with no file. "a.csv" gives an empty path.
void CFtp::ParseRemoteFileName(std::string_view as_PathAndFile, std::string& as_Path, std::string& as_File) {
    const std::size_t slash = as_PathAndFile.rfind('/');
    const std::size_t dot = as_PathAndFile.rfind('.');
    if (dot == std::string_view::npos) {
        as_Path = std::string(as_PathAndFile);
        as_File.clear();
    } else if (slash == std::string_view::npos) {
        as_Path.clear();
        as_File = std::string(as_PathAndFile);
    } else if (slash == 0) {
        // The only slash is the first character, so cutting before it would leave an empty path
        // instead of the root: "/a.csv" gives "/" and "a.csv".
        as_Path = "/";
        as_File = std::string(as_PathAndFile.substr(1));
    } else {
        as_Path = std::string(as_PathAndFile.substr(0, slash));
        as_File = std::string(as_PathAndFile.substr(slash + 1));
    }
    // Drops a server name in front of the path, as in the form UploadTo builds: "srv:/data"
    // becomes "/data".
    const std::size_t colon = as_Path.find(':');
    if (colon != std::string::npos) as_Path.erase(0, colon + 1);
}

// Changes nothing on the server. For the two FTP protocols the answer tells whether the folder
// exists; SFTP and folder services answer true without looking, and the protocols without a
// session answer false.
bool CFtp::SetCurrentDirectory(std::string_view folder) {
    try {
        switch (connectProtocol_) {
            case ProtocolSftp:
            case ProtocolFolder: return true;
            case ProtocolFtp:
            case ProtocolWinInet:
                // Every remote path is sent whole, so the server's working
                // folder need not change.
                return carrier_ && carrier_->DirectoryExists(std::string(folder));
            default: return false;
        }
    } catch (...) {
        FtpClassError("SetCurrentDirectory");
        return false;
    }
}

}  // namespace terva

// Status texts, the transfer trace "ftp.log", error reports and transfer
// timing.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "comms/transfer/cftp.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/progress.h"
#include "runtime/files/whole_files.h"
#include "runtime/system/owner.h"

namespace terva {

namespace {

// Turns the events of a transfer into status lines, trace entries, message boxes and timings.
// Texts go to the callbacks StatusLabel, Parent and ListBoxTrace and, when tracing is on, through
// TraceToFile to the log file. Errors come in through CarrierError or FtpClassError, which may
// first switch both trace flags on and then report. StartTransfer notes the start time, and
// EndTransfer works out the rate from it and from transferBytes_, so the byte count has to be set
// between the two. StartSessionProgress and EndSessionProgress do likewise for a run of files.
std::string Stamp(double when) { return Format(Variant::Date(when), "d mmm yyyy HH:NN:SS"); }

}  // namespace

// Appends one line (CR LF) to a log file; never through a link, never
// blocking on a FIFO. False when the line could not be written.
bool AppendLogLine(const std::string& path, std::string_view line, bool& created);

// Reports through created whether the file was absent beforehand, judged by whether it could be
// opened for reading. The flag is cleared first, so it has a defined value on each return, and it
// can be true together with a false result when the file then fails to open for writing.
bool AppendLogLine(const std::string& path, std::string_view line, bool& created) {
    created = false;
    // This test precedes the probe because opening a FIFO just to look at it could already block.
    // An empty path counts as having no log file.
    if (path.empty() || ini::RefusedWriteTarget(path) != 0) return false;
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe) {
        std::fclose(probe);
    } else {
        created = true;
    }
    // Binary mode keeps the CR LF as written; in text mode Windows would put another CR before the
    // LF.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return false;
    out << whole_file::EncodeFileText(line) << "\r\n";
    // A short line may sit in the stream's buffer, so a failed write, such as on a full disk, may
    // not show in the stream state until after the flush.
    out.flush();
    return static_cast<bool>(out);
}

void CFtp::TraceCftp(std::string_view text, int lineType) const { ProcedureTraceL(7, "Cftp", lineType, text); }

// Writes without looking at traceStatus_ or traceDetail_. LogStatus, LogDetail and ShowStatus test
// the flags themselves, while the error paths call this directly and so leave a line even with
// tracing off. Two separate try blocks let the program trace receive the text when the log file
// fails.
void CFtp::TraceToFile(std::string_view text) {
    try {
        bool created = false;
        AppendLogLine(traceLogFile_, Stamp(Program().Now()) + ":Server=" + zServerName_ + " : " + std::string(text),
                      created);
    } catch (...) {
        // The trace file never stops a transfer.
    }
    try {
        TraceCftp(text, 3);
    } catch (...) {
        // The trace never stops a transfer.
    }
}

// Has no catch of its own, unlike LogDetail, so an exception from ListBoxTrace reaches the caller.
void CFtp::LogStatus(std::string_view text) {
    if (!traceStatus_) return;
    if (ListBoxTrace) ListBoxTrace(text);
    TraceToFile(text);
}

void CFtp::LogDetail(std::string_view text) {
    if (!traceDetail_) return;
    try {
        if (ListBoxTrace) ListBoxTrace(text);
        TraceToFile(text);
    } catch (...) {
        // SwitchTraceOnError, which this leads to, writes through TraceToFile and not through
        // LogDetail, so that step does not call the failing ListBoxTrace again.
        FtpClassError("LogDetail:" + std::string(text));
    }
}

// Reads traceStatus_ at the time of the call, so an error handler that wants its status in the log
// calls SwitchTraceOnError first, as CarrierError and FtpAPIerror do.
void CFtp::ShowStatus(std::string_view text, int level) {
    TraceCftp("ShowStatus():START:m=" + std::string(text) + ":level=" + std::to_string(level), 4);
    // Level 0 has a fixed colour here; the other levels take theirs from StatusColour.
    if (StatusLabel) StatusLabel(text, level == 0 ? static_cast<std::uint32_t>(0xF0FBFF) : StatusColour(level));
    if (Parent) Parent(text);
    if (progressKind_ == 2 && progress_) progress_->StatusMessage(text, static_cast<std::int16_t>(level));
    if (traceStatus_) TraceToFile(text);
}

// Turns on whichever trace flags are off, so that what follows an error is logged;
// automaticTraceIfError_ at 0 disables this. The reason is written when both flags were off. With
// just one off, the line names that switch alone, and with both on the note stays empty and
// nothing is written.
void CFtp::SwitchTraceOnError(std::string_view reason) {
    if (automaticTraceIfError_ == 0) return;
    std::string note;
    if (!traceStatus_ && !traceDetail_) {
        // One line of "ftp.log", whatever the reason holds.
        std::string flat(reason);
        // The reason can span lines, since CarrierError puts CR LF into its text. Each of the two
        // characters becomes a space, so one line end leaves two spaces.
        for (char& c : flat) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        note = "Automatic switch trace on because: " + flat;
    }
    if (!traceStatus_) {
        note += " Switch TraceStatus ON";
        traceStatus_ = true;
    }
    if (!traceDetail_) {
        note += " Switch TraceDetails ON";
        traceDetail_ = true;
    }
    if (!note.empty()) TraceToFile(note);
}

// The insert both tests and registers the key: second is false for a key already held. In
// unattended runs the insert is skipped, so no key is remembered. Key and message are separate so
// that a caller can key on the failure and still name the file in the message.
void CFtp::ShowOnce(std::string_view key, std::string_view message) {
    // One box per kind of failure in a piece of work; unattended runs only
    // trace, as nobody is there to close a box.
    if (Unattended || !shownMessages_.insert(std::string(key)).second) {
        TraceLine("Cftp:" + std::string(message));
        return;
    }
    MyMsgBox(message, vbExclamation);
}

// Reports a failure of the carrier with its own error text. Without a carrier the text stays empty
// and the context alone is reported.
void CFtp::CarrierError(std::string_view context) {
    std::string errorText;
    if (carrier_) {
        const int reason = carrier_->ConnectFailReason();
        if (reason > 0) {
            // Reason 2, for example, gives "Connect():fail reason=2=DNS lookup failed" on a line
            // ahead of the carrier's text; a reason of 0 or less adds no line.
            errorText =
                "Connect():fail reason=" + std::to_string(reason) + "=" + ChilkatConnectFailText(reason) + "\r\n";
        }
        errorText += carrier_->LastErrorText();
    }
    // Comes before ShowStatus, which would otherwise still find traceStatus_ off and leave the
    // status out of the log.
    SwitchTraceOnError("ChilkatError:" + std::string(context) + ":" + errorText);
    ShowStatus("Error: " + std::string(context), 3);
    TraceToFile(std::string(context) + "\r\n" + errorText);
    TraceCftp("Error:" + std::string(context) + ":" + errorText, 11);
    // Keyed on the error text without the context, so ten files failing for the same reason open
    // one box and not ten.
    ShowOnce(errorText, std::string(context) + "\r\n" + errorText);
}

// Meant to be called while an exception is being handled, as the catch blocks here do. Unattended
// runs get a trace line and false; otherwise the result is that of ErrorReport.
bool CFtp::FtpClassError(std::string_view context) {
    // Taken before any other work, so that nothing done while reporting can change which error is
    // described.
    const ErrorInfo error = CurrentError();
    SwitchTraceOnError("FtpClassError:" + error.description + ":" + std::string(context));
    if (Unattended) {
        TraceLine("Error=" + error.description + " [" + std::to_string(error.number) +
                  "]: Cftp:" + std::string(context));
        return false;
    }
    return ErrorReport("Cftp:" + std::string(context));
}

// Reports an exception that was stored in pumpFailure_ during a transfer. True means there was
// one, which the callers use to keep it apart from a Cancel by the user.
bool CFtp::ReportPumpFailure(std::string_view context) {
    if (!pumpFailure_) return false;
    // Emptying the member while taking the value means a second call finds nothing, so one failure
    // is reported once.
    const std::exception_ptr failure = std::exchange(pumpFailure_, nullptr);
    lastTransferProblem_ = "unexpected error";
    try {
        // Throwing it again makes it the current exception, which gives FtpClassError the same
        // setting it has in an ordinary catch block.
        std::rethrow_exception(failure);
    } catch (...) {
        FtpClassError(context);
    }
    return true;
}

// Gives the text for a WinINet error code; an unlisted code still yields a text with its number,
// such as "Error 12999 - details not available".
std::string CFtp::GetECode(long code, std::string_view lastResponse) {
    static const std::map<long, const char*> texts = {
        {12001, "No more handles could be generated at this time"},
        {12002, "The request has timed out."},
        {12004, "An internal error has occurred"},
        {12005, "URL is invalid"},
        {12006, "URL scheme could not be recognized or is not supported"},
        {12007, "Server name could not be resolved"},
        {12008, "Requested protocol could not be located."},
        {12009, "A request to InternetQueryOption or InternetSetOption specified an invalid option value."},
        {12010,
         "Length of an option supplied to InternetQueryOption or InternetSetOption is incorrect for the type "
         "of option specified."},
        {12011, "The request option can not be set, only queried. "},
        {12012, "The Win32 Internet support is being shutdown or unloaded."},
        {12013,
         "Request to connect and login to an FTP server could notbe completed because the supplied user name "
         "is incorrect."},
        {12014,
         "Request to connect and login to an FTP server could not be completed because the supplied password "
         "is incorrect. "},
        {12015, "Request to connect to and login to an FTP server failed."},
        {12016, "Requested operation is invalid. "},
        {12017,
         "Operation was canceled, usually because the handle on which the request was operating was closed "
         "before the operation completed."},
        {12018, "Type of handle supplied is incorrect for this operation"},
        {12019, "Requested operation can not be carried out because the handle supplied is not in the correct state."},
        {12020, "Request can not be made via a proxy"},
        {12021, "A required registry value could not be located"},
        {12022, "A required registry value was located but is an incorrect type or has an invalid value."},
        {12023, "Direct network access cannot be made at this time"},
        {12024, "An asynchronous request could not be made because a zero context value was supplied."},
        {12025, "An asynchronous request could not be made because a callback function has not been set."},
        {12026, "Required operation could not be completed because one or more requests are pending"},
        {12027, "Format of the request is invalid"},
        {12028, "Requested item could not be located"},
        {12029, "Attempt to connect to server failed"},
        {12030, "Connection with server has been terminated"},
        {12031, "Connection with server has been reset"},
        {12036, "Request failed because handle already exists"},
        {12157, "SECURITY_CHANNEL_ERROR"},
        {12158, "UNABLE_TO_CACHE_FILE"},
        {12159, "TCPIP_NOT_INSTALLED"},
        {12163, "INTERNET_DISCONNECTED/Working Offline"},
        {12164, "INTERNET_SERVER_UNREACHABLE"},
        {12165, "INTERNET_PROXY_SERVER_UNREACHABLE"},
        {12166, "BAD_AUTO_PROXY_SCRIPT"},
        {12167, "UNABLE_TO_DOWNLOAD_SCRIPT"},
        {12169, "EC_INVALID_CERT"},
        {12170, "SEC_CERT_REVOKED"},
        {12171, "FAILED_DUE TO SECURITY CHECK"},
        {12172, "NOT_INITIALIZED"},
        {12173, "NEED_MSN_SSPI_PKG"},
        {12174, "LOGIN_FAILURE_DISPLAY_ENTITY_BODY"},
    };
    // This code means that the server sent its own explanation, so that reply is used in place of
    // a table entry, with a fixed text if it is empty.
    if (code == 12003) {
        const std::string reply = StripNull(lastResponse);
        return reply.empty() ? "Extended error returned from server" : reply;
    }
    const auto it = texts.find(code);
    if (it != texts.end()) return it->second;
    return "Error " + std::to_string(code) + " - details not available";
}

std::string CFtp::ChilkatConnectFailText(long reason) {
    switch (reason) {
        case 1: return "empty hostname";
        case 2: return "DNS lookup failed";
        case 3: return "DNS timeout";
        case 4: return "Aborted by application.";
        case 5: return "Internal failure.";
        case 6: return "Connect Timed Out";
        case 7: return "Connect Rejected (or failed for some other reason)";
        case 100: return "Internal schannel error";
        case 101: return "Failed to create credentials";
        case 102: return "Failed to send initial message to proxy";
        case 103: return "Handshake failed.";
        case 104: return "Failed to obtain remote certificate.";
        case 300: return "asynch op in progress";
        case 301: return "login failure.";
        default: return "Unknown (" + std::to_string(reason);
    }
}

// Cuts at the first NUL, as a reply copied from a fixed buffer may carry leftovers behind it. Text
// without a NUL comes back whole.
std::string CFtp::StripNull(std::string_view text) {
    const std::size_t at = text.find('\0');
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

// Builds the elapsed time and the average rate. With 150000 bytes in 75 seconds the result is the
// prefix and "01:15 [2,000 bytes/sec]"; 90061 seconds show as "25:01:01".
std::string CFtp::RateMessage(std::string_view prefix, double start, double bytes) {
    // Times are in days, so 86400 turns the difference into seconds, and the factor of 1000 rounds
    // it to milliseconds.
    const double seconds = std::round((Program().Now() - start) * 86400.0 * 1000.0) / 1000.0;
    // A transfer too short to measure, or a clock set back meanwhile, gives zero or less; the test
    // avoids dividing by it and shows a rate of 0.
    const double rate = seconds > 0 ? bytes / seconds : 0;
    // The whole elapsed time: a transfer of more than a day still counts
    // its hours on.
    const long long whole = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    char elapsed[48];
    if (seconds > 3600) {
        std::snprintf(elapsed, sizeof elapsed, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(elapsed, sizeof elapsed, "%02lld:%02lld", whole / 60 % 60, whole % 60);
    }
    return std::string(prefix) + elapsed + " [" + Format(rate, "#,##0") + " bytes/sec]";
}

// Sets the byte count to zero and the clock to now, so the rate shown by EndTransfer belongs to
// this transfer alone. The progress display is set to run from 0 to 100.
void CFtp::StartTransfer() {
    transferBytes_ = 0;
    transferStart_ = Program().Now();
    lastProgressTime_ = transferStart_;
    LogDetail("Start transfer " + Stamp(transferStart_));
    if (progressKind_ == 2 && progress_) {
        progress_->Min(0);
        progress_->Max(100);
    }
}

// Needs transferBytes_ and transferState_ still set: the first gives the rate and the second the
// direction of the arrow.
void CFtp::EndTransfer() {
    DoRateCalculations();
    if (progressKind_ == 2 && progress_) progress_->Status("", 0);
}

void CFtp::DoRateCalculations() {
    try {
        // State 3 is set by GetFile, so a download shows "<= "; other states, such as the 5 of
        // PutFile, show "=> ".
        const std::string arrow = transferState_ == 3 ? "<= " : "=> ";
        ShowStatus(arrow + transferFile_ + " - " + RateMessage("", transferStart_, transferBytes_), 1);
        lastProgressTime_ = Program().Now();
    } catch (...) {
        FtpClassError("DoRateCalculations");
    }
}

// Sets both counters to zero; GetFile and PutFile add one for each file that succeeds.
void CFtp::StartSessionProgress(std::int16_t files) {
    sessionFilesSent_ = 0;
    sessionFilesReceived_ = 0;
    sessionStart_ = Program().Now();
    filesToSend_ = files;
    LogDetail("Start Session: " + Format(Variant::Date(sessionStart_), "c"));
}

// Reads the counters without clearing them, so they keep their values until the next
// StartSessionProgress.
void CFtp::EndSessionProgress() {
    const double seconds = (Program().Now() - sessionStart_) * 86400.0;
    LogDetail("End Session: " + Stamp(Program().Now()));
    LogDetail("Time taken secs: " + Format(seconds, ""));
    LogDetail("Files sent: " + std::to_string(sessionFilesSent_));
    LogDetail("Files received: " + std::to_string(sessionFilesReceived_));
}

}  // namespace terva

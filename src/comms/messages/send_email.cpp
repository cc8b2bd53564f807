/*
 * Carries one message from the settings to the user's mail program or an SMTP server. Send drives
 * it: it loads the settings unless the mode is 1, splits the recipients, writes the traces, takes
 * the road of the mode, and leaves the outcome in the status label and the e-mail message. The
 * steps pass data through the object's fields, so the SMTP road needs AssembleEmails to have run,
 * and a road that fails leaves its reason in fs_ErrorMessage for Send to report. SendTrace only
 * prepares attachments and then goes through Send in mode 1.
 */
#include "comms/messages/send_email.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/vb/application.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "comms/messages/smtp_client.h"
#include "comms/outbox/web_settings.h"
#include "comms/transfer/http_client.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/system/shell.h"
#include "runtime/units/text_conversions.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr std::int32_t kMailErrorText = 59135;
constexpr std::int32_t kMailSendingStatus = 59136;
constexpr std::int32_t kMailSendToStatus = 59137;

constexpr std::string_view kTag = "CSendEmail";
constexpr std::string_view kPasswordMask = "********";

// A static inside the function is built at the first call, so an opener can be set however early
// the program does it. It is empty until then, and SendUsingDefault tests for that.
MailOpener& Opener() {
    static MailOpener opener;
    return opener;
}

// Ports run from 1 to 65535 and anything outside becomes 0, so "587" gives 587 while "70000" and
// "-1" give 0.
std::int32_t PortOf(std::string_view text) {
    const double value = NumberOrZero(std::string(text));
    return value > 0 && value <= 65535 ? static_cast<std::int32_t>(value) : 0;
}

// A body on the log's one line: a box's text breaks its lines with LF alone,
// a pasted one may with CR.
std::string OnLogLine(std::string_view text) {
    // CR LF pairs are handled before single characters, so that a pair becomes one bar and not
    // two: "a", CR LF, "b" reads "a|b".
    std::string line = CRLFToBar(text);
    std::replace(line.begin(), line.end(), '\r', '|');
    std::replace(line.begin(), line.end(), '\n', '|');
    return line;
}

// A settings file as it may leave the computer: the two stored passwords and
// the two service keys blanked (an SMS gateway's API key alone may send).
std::string WithoutPasswords(const std::string& text) {
    // Works line by line and keeps the key with its '=', so "SMTPPassword=abc" becomes
    // "SMTPPassword=" and the reader still sees that the entry exists. Keys are compared in lower
    // case, without blanks before the '='.
    std::string out;
    for (const auto& line : Split(text, '\n')) {
        std::string key = line.substr(0, line.find('='));
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The test for '=' keeps a bare line without a value unchanged; there would be nothing to
        // cut it at.
        if (line.find('=') != std::string::npos &&
            (key == "smtppassword" || key == "smspassword" || key == "smsapi_id" || key == "openweatherkey")) {
            out += line.substr(0, line.find('=') + 1);
            // Splitting at LF leaves the CR at the end of the line, and it was cut off with the
            // value. Putting it back keeps the file's line ends alike.
            if (!line.empty() && line.back() == '\r') out += '\r';
        } else {
            out += line;
        }
        out += '\n';
    }
    // The loop ends every piece with LF, the last one included, so one is taken off again and the
    // copy has as many line breaks as the source.
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace

// Setting an empty opener brings xdg-open back.
void SetMailOpener(MailOpener opener) { Opener() = std::move(opener); }

// Works on bytes, so a UTF-8 letter of two bytes becomes two groups: "é" gives "%C3%A9", and a
// blank gives "%20".
std::string PercentEncoded(std::string_view text, std::string_view keep) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Unsigned, so that the shift below gives an index from 0 to 15; a negative char would
        // index outside the digits.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || keep.find(ch) != std::string_view::npos;
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// Subject and body are encoded without exceptions, so an '&' or '?' typed by the user cannot end
// its field early: "Q&A" travels as "Q%26A".
std::string MailToAddress(std::string_view to, std::string_view subject, std::string_view body) {
    std::string address = "mailto:" + PercentEncoded(to, ",@");
    address += "?subject=" + PercentEncoded(subject);
    address += "&body=" + PercentEncoded(body);
    return address;
}

// Pieces are returned as typed, with their quotes and blanks. The text "x,,y" gives three pieces
// with an empty one in the middle, and "\"Club, North\" <x>,y" gives two.
std::vector<std::string> SplitRecipients(std::string_view to) {
    std::vector<std::string> pieces;
    // Without this an empty list would count as one empty recipient, because the last piece is
    // added unconditionally.
    if (to.empty()) return pieces;
    std::string piece;
    bool quoted = false;
    for (char c : to) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(piece);
    return pieces;
}

// Index 0 is not used, so 21 places hold 20 recipients; AssembleEmails makes room for more.
CSendEmail::CSendEmail() : fs_RecipientNames(21), fs_RecipientAddresses(21) {}

// The result also becomes part of DebugEmail's file name, so a new name must be fit for one.
std::string CSendEmail::SendModeName() const {
    switch (SendMode) {
        case 1: return "UseDefault";
        case 2: return "Outlook";
        case 3: return "CDO";
        case 4: return "Chilkat";
        case -1: return "NotInitialised";
        default: return "SendMode=" + std::to_string(SendMode);
    }
}

void CSendEmail::SetSMTPPort(std::string_view as_Port) { SMTPPort = PortOf(as_Port); }

// Replaces the list rather than adding to it. The comma is the separator, so a path must not
// contain one.
void CSendEmail::AttachFile(std::string_view as_Files) {
    if (as_Files.empty()) return;
    fs_Attachments = Split(as_Files, ',');
}

void CSendEmail::Trace(int ai_LineType, std::string_view as_Text) {
    ProcedureTraceL(TraceWeb, kTag, ai_LineType, as_Text);
}

// The flag is raised first, so that TraceD writes from here on. The settings themselves are logged
// only when TraceEmail is on.
void CSendEmail::Fail(std::string_view as_Procedure) {
    fb_TraceAfterError = true;
    TraceSMTPSettings();
    ErrorReport(std::string(kTag) + ":" + std::string(as_Procedure), true, true);
}

// FormatBody runs this at its start, so a changed setting counts from the next page on.
bool CSendEmail::Initialise() {
    fi_HTMLStyle = 0;
    fi_UseCSSFile = IsNonZero(Variant(GetSharedSetting(keys::WebUseCSSFile)));
    return true;
}

// Silent until something has failed; SendSmtp and Fail raise the flag.
void CSendEmail::TraceD(std::string_view as_Text) {
    if (fb_TraceAfterError) LogMessage(as_Text);
}

// Opens and closes the file for every line, so what has been logged is already written if a later
// step ends the program. If the file cannot be opened the line is dropped and the send goes on.
void CSendEmail::LogMessage(std::string_view as_Text) {
    fs_TraceFilename = WithTrailingSlash(App().Path()) + std::string(kSmtpTraceFile);
    int file = 0;
    if (!OpenFile(fs_TraceFilename, file, OpenAppend)) return;
    PrintLine(file, FormatDateTime(Now(), "dd mmm yyyy hh:nn:ss") + ": " + std::string(as_Text));
    CloseFileNumber(file);
}

// Kind 0 passes -1 instead of a colour. Send uses 2 for a mail that went and 3 for one that did
// not. Without a label the text still goes to the trace.
void CSendEmail::Status(std::string_view as_Text, int ai_Kind) {
    Trace(TraceDetail1, "Status():as_m=" + std::string(as_Text) + " :al_error=" + std::to_string(ai_Kind));
    if (StatusLabel) {
        SetLabelStatus(*StatusLabel, as_Text, ai_Kind ? static_cast<std::int32_t>(StatusColour(ai_Kind)) : -1);
    }
    TraceD("[Status]" + std::string(as_Text));
}

// Overwrites the sender, server, login, mode and HTML fields with the stored ones, so values a
// caller put there before are lost. Recipients, subject, body and attachments are left alone.
bool CSendEmail::LoadSettings() {
    Trace(TraceStart, "LoadSettings()");
    try {
        const std::string mode = GetSharedSetting(keys::WebSMTPSendMode);
        // Checked before any field is set, so a bad mode leaves the object as it was. The raise
        // lands in the catch below and turns into false.
        if (!IsNumeric(Variant(mode))) Raise(vberr::TypeMismatch, "SMTPSendMode '" + mode + "' is not a number");
        SendMode = static_cast<std::int16_t>(NumberOrZero(mode));
        EmailFrom = GetSharedSetting(keys::WebEmailFrom);
        ReplyTo = GetSharedSetting(keys::WebReplyTo);
        SMTPServer = GetSharedSetting(keys::WebSMTPServer);
        SetAuthenticationRequired(IsNonZero(Variant(GetSharedSetting(keys::WebSMTPAuthentication))));
        UserID = GetSharedSetting(keys::WebSMTPUserID);
        Password = StoredPassword(keys::WebSMTPPassword);
        EmailHTML = IsNonZero(Variant(GetSharedSetting(keys::WebEmailHTML)));
        UseSSL = static_cast<std::int16_t>(NumberOrZero(GetSharedSetting(keys::WebUseSSL)));
        SetSMTPPort(GetSharedSetting(keys::WebSMTPPort));
        KeepCopies = IsNonZero(Variant(GetSharedSetting(keys::WebKeepCopies)));
    } catch (...) {
        Fail("LoadSettings()");
        return false;
    }
    Trace(TraceExit, "/LoadSettings()");
    return true;
}

// Fills the two recipient lists in step, from index 1. "Club <x>" gives the name "Club " and the
// address "x"; "<x>" or a bare "x" gives an address without a name.
bool CSendEmail::AssembleEmails() {
    Trace(TraceStart, "AssembleEmails()");
    const auto pieces = SplitRecipients(EmailTo);
    fi_RecipientCount = static_cast<std::int16_t>(pieces.size());
    // The lists grow but do not shrink, so after a shorter send the places past fi_RecipientCount
    // may still hold old recipients. Readers must stop at the count. The extra place is the unused
    // index 0: 21 recipients need 22.
    if (pieces.size() + 1 > fs_RecipientNames.size()) {
        fs_RecipientNames.assign(pieces.size() + 1, {});
        fs_RecipientAddresses.assign(pieces.size() + 1, {});
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        const auto open = piece.find('<');
        std::string name;
        std::string address = piece;
        // A '<' at the very start has no name before it, hence the test for more than 0.
        if (open != std::string::npos && open > 0) {
            name = piece.substr(0, open);
            address = piece.substr(open);
        }
        std::erase(address, '<');
        std::erase(address, '>');
        fs_RecipientNames[i + 1] = name;
        fs_RecipientAddresses[i + 1] = address;
    }
    Trace(TraceExit, "/AssembleEmails()");
    return true;
}

// A "mailto:" address made here has no field for files, so the note names them for the user to
// attach by hand: "Attach file(s): a.txt,b.txt".
std::string CSendEmail::AttachmentNote() const {
    std::string note = "Attach file(s): ";
    for (std::size_t i = 0; i < fs_Attachments.size(); ++i) note += (i ? "," : "") + fs_Attachments[i];
    return note + "\r\n";
}

// Passes EmailTo on as one text and does not use the split recipients. True means that the mail
// program was started; whether the user then sends the mail is not known here.
bool CSendEmail::SendUsingDefault() {
    Trace(TraceStart, "SendUsingDefault()");
    // The note is put in front of the body for this message only, so that a
    // second send does not carry two notes.
    const std::string body = fs_Attachments.empty() ? EmailBody : AttachmentNote() + EmailBody;
    const std::string address = MailToAddress(EmailTo, EmailSubject, body);
    Trace(TraceDetail1, "call open:" + address);
    bool opened = false;
    // An installed opener takes precedence, and its failure is final: xdg-open is not tried after
    // it.
    if (Opener()) {
        opened = Opener()(address);
    } else {
        opened = MyShell3({"xdg-open", address});
    }
    if (!opened) {
        fs_ErrorMessage = "The mail program cannot be started";
        if (!CallerTellsFailure) MyMsgBox(GetLanguageText(kMailErrorText));
    }
    Trace(TraceExit, "/SendUsingDefault()");
    return opened;
}

bool CSendEmail::SendUsingOutlook() {
    Trace(TraceStart, "SendUsingOutlook()");
    fs_ErrorMessage = "Outlook is not available on this computer: choose another send mode";
    Trace(TraceExit, "/SendUsingOutlook()");
    return false;
}

// The common road of modes 3 and 4. The name given serves the traces only; ab_Formatted decides
// whether the body goes through FormatBody or is sent as typed.
bool CSendEmail::SendSmtp(std::string_view as_Road, bool ab_Formatted) {
    const std::string name(as_Road);
    Trace(TraceStart, name + "()");
    bool sent = false;
    try {
        SmtpMessage message;
        message.from = EmailFrom;
        message.replyTo = ReplyTo;
        message.subject = EmailSubject;
        message.html = EmailHTML != 0;
        message.body = ab_Formatted ? FormatBody() : EmailBody;
        message.attachments = fs_Attachments;
        // Starts at 1 like the lists, and depends on AssembleEmails having set the count for the
        // present EmailTo.
        for (int i = 1; i <= fi_RecipientCount; ++i)
            message.to.push_back({fs_RecipientNames[i], fs_RecipientAddresses[i]});
        SmtpOptions options;
        options.server = SMTPServer;
        options.port = SMTPPort;
        options.useSSL = UseSSL;
        options.authenticate = AuthenticationRequired != 0;
        options.user = UserID;
        options.password = Password;
        // The certificate file and the time limit are those of the web transfers, so mail has no
        // settings of its own for them.
        const HttpOptions http = TransferHttpOptions();
        options.caFile = http.caFile;
        options.timeoutSeconds = http.timeoutSeconds;
        Trace(TraceDetail1, "call SendEmail()SMTPPort=" + std::to_string(SMTPPort) + " :SmtpSsl=" +
                                std::to_string(UseSSL == 2) + " :StartTls=" + std::to_string(UseSSL == 1));
        Status(GetLanguageText(kMailSendingStatus), 0);
        const SmtpResult result = SmtpSend(options, message);
        TraceD(name + ":AfterConfigure:SMTPPort=" + std::to_string(SMTPPort) + ":UseSSL=" + std::to_string(UseSSL));
        if (result.sent) {
            sent = true;
        } else {
            fs_ErrorMessage = result.reason;
            const std::string line = "CSendEmail:ChilkatError:" + name + "()\r\n" + result.reason;
            TraceLine(line);
            // Must come before the TraceD call below, which writes nothing while the flag is down.
            fb_TraceAfterError = true;
            TraceSMTPSettings();
            TraceD(line);
        }
    } catch (...) {
        Fail(name + "()");
    }
    Trace(TraceExit, "/" + name + "()");
    return sent;
}

// In plain text this road sends EmailBody untouched, while SendChilkat always goes through
// FormatBody and so gets its variables expanded.
bool CSendEmail::SendCDO() { return SendSmtp("SendCDO", EmailHTML != 0); }

bool CSendEmail::SendChilkat() { return SendSmtp("SendChilkat", true); }

bool CSendEmail::Send() {
    bool sent = false;
    try {
        Trace(TraceStart, "Send():" + SendModeName() + " :fi_SendMode=" + std::to_string(SendMode));
        UserCancel = false;
        // A reason belongs to the send that failed; an old one would be
        // shown and logged with a later failure.
        fs_ErrorMessage.clear();
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        bool loaded = true;
        // Mode 1 needs no server. Skipping the load also keeps the mode and the plain text that
        // SendTrace has set. In any other mode the stored mode replaces the caller's, so an object
        // still at its default of 4 takes the mail program's road when the settings say 1.
        if (SendMode != 1) loaded = LoadSettings();
        Trace(TraceDetail1, "SMTPServer=" + SMTPServer + " :SMTPPort=" + std::to_string(SMTPPort) +
                                " :Authentication=" + std::to_string(AuthenticationRequired) +
                                " :UseSSL=" + std::to_string(UseSSL));
        // Has to precede both the settings trace, which lists the recipients, and the SMTP road,
        // which sends to them.
        AssembleEmails();
        Trace(TraceDetail1, "KeepCopies=" + std::to_string(KeepCopies) + " :EmailHTML=" + std::to_string(EmailHTML) +
                                " :Recipients=" + std::to_string(fi_RecipientCount) +
                                " :Attachments=" + std::to_string(fs_Attachments.size()));
        TraceSMTPSettings();
        // The result is ignored, so a debug page that cannot be written does not hold up the mail.
        DebugEmail();
        if (!loaded) {
            if (fs_ErrorMessage.empty()) fs_ErrorMessage = "the send mode in the settings is not a number";
        } else {
            switch (SendMode) {
                case 1: sent = SendUsingDefault(); break;
                case 2: sent = SendUsingOutlook(); break;
                case 3: sent = SendCDO(); break;
                case 4: sent = SendChilkat(); break;
                // Mode 0 sends nothing; it shows a status text and then ends as a failure with "no
                // send mode 0".
                case 0: Status(GetLanguageText(kMailSendToStatus) + " ", 0); break;
                default: break;
            }
            if (!sent && fs_ErrorMessage.empty() && (SendMode < 1 || SendMode > 4))
                fs_ErrorMessage = "no send mode " + std::to_string(SendMode);
        }
        if (sent) {
            fs_EmailMessage = "email sent";
            // A log that cannot be written does not change the result, since the mail has already
            // gone.
            if (KeepCopies) LogEmail();
            Status(fs_EmailMessage, 2);
        } else {
            fs_EmailMessage = "email not sent:reason=" + fs_ErrorMessage;
            Status(fs_EmailMessage, 3);
        }
        Trace(TraceExit, "/Send()");
    } catch (...) {
        Fail("Send()");
        fs_EmailMessage = "email not sent:reason=" + fs_ErrorMessage;
        return false;
    }
    return sent;
}

// Adds one line for each mail. Commas in the recipients become semicolons, so a list such as "x,y"
// stays in one column, and the body is put on a single line.
bool CSendEmail::LogEmail() {
    Trace(TraceStart, "LogEmail()");
    const std::string file = ChangeLogName(1);
    int number = 0;
    try {
        // Asked before opening, because opening for append creates the file and the column titles
        // would then never be written.
        const bool existed = FileExistsAPI(file);
        if (!OpenFile(file, number, OpenAppend)) return false;
        if (!existed) PrintLine(number, "Date/Time, To, Subject, Body");
        // The log is shared: English months whatever the language, so every
        // line of a month's log reads the same way.
        PrintLine(number, FormatDateTimeInEnglish(Now(), "dd mmm yyyy hh:nn") + ", " + CommaToSemicolon(EmailTo) +
                              ", " + EmailSubject + ", " + OnLogLine(EmailBody));
        CloseFileNumber(number);
    } catch (...) {
        CloseFileNumber(number);
        Fail("LogEmail():file=" + file);
        return false;
    }
    Trace(TraceExit, "/LogEmail()");
    return true;
}

void CSendEmail::TraceSMTPSettings() {
    if (!TraceEmail) return;
    LogMessage("SMTPServer: " + SMTPServer);
    LogMessage("SMTPPort: " + std::to_string(SMTPPort));
    LogMessage("UseSSL: " + std::to_string(UseSSL));
    LogMessage("UserID: " + UserID);
    // The mask has a fixed length, so the log tells whether a password is set but not how long it
    // is.
    LogMessage("Password: " + std::string(Password.empty() ? "" : kPasswordMask));
    LogMessage(std::string("AuthenticationRequired: ") + TrueFalse(AuthenticationRequired));
    LogMessage("UserTo: " + EmailTo);
    for (int i = 1; i <= fi_RecipientCount && i < static_cast<int>(fs_RecipientNames.size()); ++i)
        LogMessage("RCPT: " + fs_RecipientNames[i] + " / " + fs_RecipientAddresses[i]);
    LogMessage("From: " + EmailFrom);
    LogMessage("ReplyTo: " + ReplyTo);
    LogMessage("Subject: " + EmailSubject);
    LogMessage("Body: " + EmailBody);
    for (const auto& file : fs_Attachments) LogMessage("Attach:" + file);
}

// The file name carries the mode and the three flags, for example "email_Chilkat_0_0_0.htm", so
// each combination has its own page and a repeat overwrites it.
bool CSendEmail::DebugEmail() {
    if (!TraceEmail) return false;
    const std::string name = WithTrailingSlash(App().Path()) + "email_" + SendModeName() + "_" +
                             std::to_string(EmailHTML) + "_" + std::to_string(fi_UseCSSFile) + "_" +
                             std::to_string(fi_HTMLStyle) + ".htm";
    int number = 0;
    try {
        const std::string body = FormatBody();
        if (!OpenFile(name, number, OpenOverwrite)) return false;
        PrintLine(number, body);
        CloseFileNumber(number);
    } catch (...) {
        CloseFileNumber(number);
        Fail("DebugEmail()");
        return false;
    }
    return true;
}

// Sends either the one file given or the trace file with both settings copies. SendMode and
// EmailHTML stay changed on the object afterwards.
bool CSendEmail::SendTrace(std::string_view, std::string_view as_File, std::int16_t) {
    try {
        if (!as_File.empty()) {
            AttachFile(AppFullPath(as_File));
        } else {
            // The settings files go out as copies without their secrets.
            const std::string folder = WithTrailingSlash(App().Path()) + "support";
            CreateLocalDirectoriesIfNotExist(folder);
            std::string files = SystemOptions().TraceFile();
            // The two arrays belong together by index. The copies' names are fixed, so a new
            // support mail replaces the copies of the last one.
            const std::string sources[] = {GOptions().LocalINIFile(), GOptions().SharedINIFile()};
            const std::string names[] = {"local_settings.ini", "shared_settings.ini"};
            for (int i = 0; i < 2; ++i) {
                const std::string copy = WithTrailingSlash(folder) + names[i];
                int number = 0;
                // A copy that cannot be created is left out of the list, and the other files still
                // go.
                if (!OpenFile(copy, number, OpenOverwrite)) continue;
                PrintLine(number, WithoutPasswords(FileContents(sources[i])));
                CloseFileNumber(number);
                files += "," + copy;
            }
            AttachFile(files);
        }
        // Set before Send, which loads no settings in mode 1 and so leaves both values in force.
        // The files then reach the user by name, in the note put in front of the body.
        SendMode = 1;
        EmailHTML = 0;
        return Send();
    } catch (...) {
        Fail("SendTrace()");
        return false;
    }
}

}  // namespace terva

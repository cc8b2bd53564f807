#pragma once
// One e-mail at a time, by the send mode of the settings: 1 the user's own
// mail program through a "mailto:" address, 2 Outlook (not on this system),
// 3 and 4 straight to the SMTP server. The HTML body is laid out here and
// styled from the web site's style sheet.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class IForm;
class ITextControl;

// Opens an address in the desktop's handler for it; true when started. The
// windows install one (Qt's desktop services); by default xdg-open is
// started with the address as its one argument.
using MailOpener = std::function<bool(const std::string& address)>;
void SetMailOpener(MailOpener opener);

// "mailto:" + the recipients + "?subject=...&body=...", every part
// percent-encoded (UTF-8) except letters, digits and "-._~" ("," and "@"
// stay in the recipients).
std::string MailToAddress(std::string_view to, std::string_view subject, std::string_view body);

// "%XX" for every byte but letters, digits, "-._~" and the kept characters.
std::string PercentEncoded(std::string_view text, std::string_view keep = {});

// The recipients of a "," list; a "," inside a quoted name does not split.
std::vector<std::string> SplitRecipients(std::string_view to);

// The SMTP trace of the program folder, as written and as viewed: the names
// of this system's files keep their letter case.
inline constexpr std::string_view kSmtpTraceFile = "traceSMTP.txt";

// One rule of the HTML body's style table.
struct EmailStyle {
    std::string StyleName;
    std::string DefaultProperties;
    std::string Style;
};

// The style sheet reader, apart from the sender so that it can be fed any
// text. Comparisons ignore case.
struct CssSheet {
    // The cleaned text: comments, CR LF pairs and tabs removed.
    std::string contents;
    // The same in lower case, for the selectors' search.
    std::string lowered;
    std::string loadedFile;
};
// Removes every "/* ... */"; an unterminated "/*" drops the rest of the text.
void CSSStripComments(std::string& as_Text);
// Cleans a sheet's text as it is loaded.
std::string CSSClean(std::string_view text);
// The rule's properties for the selector, with the missing defaults
// appended; the defaults alone when the sheet has no such rule.
std::string CSSGetStyle(std::string_view contents, std::string_view as_StyleName,
                        std::string_view as_DefaultProperties);
void CSSAppendMissingProperties(std::string& as_Properties, std::string_view as_Defaults);

class CSendEmail {
public:
    CSendEmail();

    std::string SendModeName() const;

    IForm* Parent = nullptr;
    ITextControl* StatusLabel = nullptr;

    // The message.
    std::int16_t SendMode = 4;
    std::string EmailTo;
    std::string EmailSubject;
    std::string EmailBody;
    std::int16_t EmailHTML = 0;
    std::string EmailFrom;
    std::string ReplyTo;
    // The server.
    std::string SMTPServer;
    std::int32_t SMTPPort = 0;
    std::int16_t UseSSL = 0;
    std::int16_t AuthenticationRequired = 0;
    std::string UserID;
    std::string Password;  // in clear, in memory only
    std::int16_t KeepCopies = 0;
    std::int16_t TraceEmail = 0;
    bool UserCancel = false;
    // The caller shows EmailMessage of a failed send itself, so the mail
    // program's own failure box would tell the user twice.
    bool CallerTellsFailure = false;

    // The port's text: its value when above 0, else 0 ("[auto]").
    void SetSMTPPort(std::string_view as_Port);
    // Paths joined by ","; an empty text keeps the files set before.
    void AttachFile(std::string_view as_Files);
    void SetAuthenticationRequired(std::int16_t ai_On) { AuthenticationRequired = ai_On ? -1 : 0; }
    const std::vector<std::string>& Attachments() const { return fs_Attachments; }

    const std::string& ErrorMessage() const { return fs_ErrorMessage; }
    const std::string& EmailMessage() const { return fs_EmailMessage; }
    const std::string& TraceFilename() const { return fs_TraceFilename; }

    // Sends by the send mode; true when the road reports it sent.
    bool Send();
    // Mails the trace file and copies of both settings files (passwords
    // blanked) through the user's mail program, or the one file given.
    bool SendTrace(std::string_view, std::string_view as_File, std::int16_t);
    bool Initialise();
    void TraceD(std::string_view as_Text);

    // The body to send: the page in HTML mode, else the expanded body.
    std::string FormatBody();
    std::string FormatHeaderFooter(std::string_view as_Text, std::string_view as_LeftStyle,
                                   std::string_view as_CentreStyle, std::string_view as_RightStyle);
    // The style sheet.
    bool CSSUseFile(std::string_view as_File);
    bool CSSLoadFile(std::string_view as_File);
    std::string CSSGetStyle(std::string_view as_StyleName, std::string_view as_DefaultProperties);

    // The recipients found by the last Send, from index 1.
    std::int16_t RecipientCount() const { return fi_RecipientCount; }
    const std::vector<std::string>& RecipientNames() const { return fs_RecipientNames; }
    const std::vector<std::string>& RecipientAddresses() const { return fs_RecipientAddresses; }
    const std::array<EmailStyle, 11>& Styles() const { return fs_Styles; }
    std::int16_t UseCSSFileFlag() const { return fi_UseCSSFile; }
    void SetUseCSSFile(std::int16_t on) { fi_UseCSSFile = on; }
    const CssSheet& Sheet() const { return fs_Sheet; }

    // The steps of Send, open for the window's test button and the tests.
    bool LoadSettings();
    bool AssembleEmails();
    bool SendUsingDefault();
    bool SendUsingOutlook();
    bool SendCDO();
    bool SendChilkat();
    bool LogEmail();
    bool DebugEmail();
    void TraceSMTPSettings();

private:
    bool SendSmtp(std::string_view as_Road, bool ab_Formatted);
    void Status(std::string_view as_Text, int ai_Kind);
    void LogMessage(std::string_view as_Text);
    void Trace(int ai_LineType, std::string_view as_Text);
    void Fail(std::string_view as_Procedure);
    std::string AttachmentNote() const;

    std::vector<std::string> fs_Attachments;
    std::int16_t fi_RecipientCount = 0;
    std::vector<std::string> fs_RecipientNames;
    std::vector<std::string> fs_RecipientAddresses;
    std::int16_t fi_UseCSSFile = 0;
    std::int16_t fi_HTMLStyle = 0;
    bool fb_TraceAfterError = false;
    std::string fs_ErrorMessage;
    std::string fs_EmailMessage;
    std::string fs_TraceFilename;
    std::array<EmailStyle, 11> fs_Styles;
    CssSheet fs_Sheet;
};

}  // namespace terva

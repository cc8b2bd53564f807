#pragma once
// The web, e-mail and SMS settings: section "Web" (most keys in the shared
// file, ten per-computer keys in the local file) and the "Export" keys of the
// web pages. Nothing is cached: senders and getters read the files each time,
// so a value saved here takes effect at the next send.
#include <cstdint>
#include <string>

#include "runtime/settings/setting_key.h"

namespace terva {

namespace keys {

inline constexpr SettingKey WebFtpService{"Web", "ftpService", ""};
inline constexpr SettingKey WebFtpLogFiles{"Web", "ftpLogFiles", "1"};
inline constexpr SettingKey WebSMTPSendMode{"Web", "SMTPSendMode", "4"};
inline constexpr SettingKey WebEmailFrom{"Web", "EmailFrom", ""};
inline constexpr SettingKey WebReplyTo{"Web", "ReplyTo", ""};
inline constexpr SettingKey WebSMTPServer{"Web", "SMTPServer", ""};
inline constexpr SettingKey WebSMTPAuthentication{"Web", "SMTPAuthentication", "0"};
inline constexpr SettingKey WebSMTPUserID{"Web", "SMTPUserID", ""};
inline constexpr SettingKey WebSMTPPassword{"Web", "SMTPPassword", ""};
inline constexpr SettingKey WebEmailHTML{"Web", "EmailHTML", "1"};
inline constexpr SettingKey WebUseCSSFile{"Web", "UseCSSFile", "0"};
inline constexpr SettingKey WebUseSSL{"Web", "UseSSL", "0"};
inline constexpr SettingKey WebSMTPPort{"Web", "SMTPPort", "25"};
inline constexpr SettingKey WebKeepCopies{"Web", "KeepCopies", "1"};
inline constexpr SettingKey WebCountryPrefix{"Web", "CountryPrefix", "04"};
// The window's default; the SMS sender's own is kSmsInternationalPrefix.
inline constexpr SettingKey WebInternationalPrefix{"Web", "InternationalPrefix", "+614"};
inline constexpr std::string_view kSmsInternationalPrefix = "614";
inline constexpr SettingKey WebSMSProvider{"Web", "SMSProvider", "0"};
inline constexpr SettingKey WebSMSUserID{"Web", "SMSUserID", ""};
inline constexpr SettingKey WebSMSPassword{"Web", "SMSPassword", ""};
inline constexpr SettingKey WebSMSAPI_ID{"Web", "SMSAPI_ID", ""};
inline constexpr SettingKey WebSMSSendNumber{"Web", "SMSSendNumber", ""};
inline constexpr SettingKey WebKeepSMSCopies{"Web", "KeepSMSCopies", "1"};
inline constexpr SettingKey WebSMSTrace{"Web", "SMSTrace", "0"};
// Local file.
inline constexpr SettingKey WebConfirmWithUser{"Web", "ConfirmWithUser", "0"};
inline constexpr SettingKey WebTraceStatus{"Web", "TraceStatus", "0"};
inline constexpr SettingKey WebTraceDetail{"Web", "TraceDetail", "0"};
inline constexpr SettingKey WebAutomaticTrace{"Web", "AutomaticTrace", "1"};
inline constexpr SettingKey WebChangeToEmail{"Web", "ChangeToEmail", ""};
inline constexpr SettingKey WebChangeToSMS{"Web", "ChangeToSMS", ""};
inline constexpr SettingKey WebChangeTo{"Web", "ChangeTo", "0"};
inline constexpr SettingKey WebChangeSMSTo{"Web", "ChangeSMSTo", "0"};
inline constexpr SettingKey WebTestEmail{"Web", "TestEmail", ""};
inline constexpr SettingKey WebTestSMS{"Web", "TestSMS", ""};

// Section "Export", shared file.
inline constexpr SettingKey ExportWebAddress{"Export", "WebAddress", "https://www.example.com/"};
inline constexpr SettingKey ExportWebDataRoot{"Export", "WebDataRoot", "web"};
inline constexpr SettingKey ExportEmailHeader{"Export", "EmailHeader", "%OWNER1%"};
inline constexpr SettingKey ExportEmailFooter{"Export", "EmailFooter", "%OWNER2%|%OWNER3%"};
// "LocalDataRoot" and "CSSFile" default to places in the shared folder.
inline constexpr std::string_view ExportSection = "Export";

// Where each SMS gateway is reached, as "host" or "host:port" (local file,
// so a test or a proxy can point one computer elsewhere).
inline constexpr SettingKey WebHostClickatell{"Web", "SMSHostClickatell", "platform.clickatell.com"};
inline constexpr SettingKey WebHostMessageNet{"Web", "SMSHostMessageNet", "www.messagenet.com.au"};
inline constexpr SettingKey WebHostTraiTel{"Web", "SMSHostTraiTel", "sms.traitel.com"};
inline constexpr SettingKey WebHostTwilio{"Web", "SMSHostTwilio", "api.twilio.com"};
inline constexpr SettingKey WebHostRouteMobile{"Web", "SMSHostRouteMobile", "api.rmlconnect.net"};
inline constexpr SettingKey WebHostMaker{"Web", "SMSHostMaker", "www.veldamo.example"};

}  // namespace keys

// What the Internet window shows of the "Web" keys. Lists and option groups
// hold the chosen item's number: -1 (lists) or 0 (option groups) when the
// stored value matches no choice.
struct WebSettings {
    std::string ftpService;
    std::int16_t ftpLogFiles = 0;
    std::int16_t SMTPSendMode = 0;
    std::string EmailFrom;
    std::string ReplyTo;
    std::string SMTPServer;
    std::int16_t SMTPAuthentication = 0;
    std::string SMTPUserID;
    std::string SMTPPassword;  // in clear
    std::int16_t EmailHTML = 0;
    std::int16_t UseCSSFile = 0;
    std::int16_t UseSSL = -1;
    std::string SMTPPort;
    std::int16_t KeepCopies = 0;
    std::string CountryPrefix;
    std::string InternationalPrefix;
    std::int16_t SMSProvider = -1;
    std::string SMSUserID;
    std::string SMSPassword;  // in clear
    std::string SMSAPI_ID;
    std::string SMSSendNumber;
    std::int16_t KeepSMSCopies = 0;
    std::int16_t SMSTrace = 0;
    std::int16_t ChangeLogName = 0;
    std::int16_t YearFolder = 0;
    // Local file.
    std::int16_t ConfirmWithUser = 0;
    std::int16_t TraceStatus = 0;
    std::int16_t TraceDetail = 0;
    std::int16_t AutomaticTrace = 0;
    std::string ChangeToEmail;
    std::string ChangeToSMS;
    std::int16_t ChangeTo = 0;
    std::int16_t ChangeSMSTo = 0;
    std::string TestEmail;
    std::string TestSMS;
};

// The SMS gateway codes the window's list offers (0 to 4).
inline constexpr std::int16_t kOfferedSmsProviders = 4;

// Reads every key with its default, passwords unscrambled. A failure is
// reported ("FInternet:ControlsLoad") and leaves the keys after it unread.
bool ControlsLoad(WebSettings& settings);
// Writes every key, passwords scrambled, so that after the first save all
// keys exist in both files. Warns when an SMTP password would cross the
// network in clear (authentication without TLS); the save goes on.
bool ControlsSave(const WebSettings& settings);
// The warning of ControlsSave; "" when the settings are safe.
std::string PasswordInClearWarning(const WebSettings& settings);

// The stored passwords, in clear.
std::string StoredPassword(const SettingKey& key);
std::string ScrambledPassword(std::string_view password);

// "Export" getters, read at every call.
std::string GetWebAddress();
std::string GetWebDataRoot();
std::string GetLocalDataRoot();
std::string GetCSSFile();

// The style sheet: 2 its web address + "?ver=" + the version digits, 3 the
// local path, any other the file name alone.
std::string CSSReference(std::int16_t ai_Format);
std::string CSSReference(std::int16_t ai_Format, double ad_Version);
// The version number's digits: 20005.0017 gives "200050017".
std::string VersionDigits(double ad_Version);

}  // namespace terva

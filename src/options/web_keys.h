#pragma once
// The web, e-mail and SMS settings, each named once: section "Web" (most keys
// in the shared file, ten per-computer keys in the local file) and the
// "Export" keys of the web pages. Kept below the windows that read a few of
// them (the farms, schedule, backup and comments windows, the report
// designer), not only the outbox that edits them.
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

// Local file, read by the transfer carriers alone: the authorities that
// check a server's certificate (empty, the system's), a transfer's time
// limit in seconds, and the OpenWeather service's address, place and key
// (the key scrambled).
inline constexpr SettingKey WebHTTPCAFile{"Web", "HTTPCAFile", ""};
inline constexpr SettingKey WebTransferTimeout{"Web", "TransferTimeout", "30"};
inline constexpr SettingKey WebOpenWeatherURL{"Web", "OpenWeatherURL", ""};
inline constexpr SettingKey WebOpenWeatherLatitude{"Web", "OpenWeatherLatitude", ""};
inline constexpr SettingKey WebOpenWeatherLongitude{"Web", "OpenWeatherLongitude", ""};
inline constexpr SettingKey WebOpenWeatherKey{"Web", "OpenWeatherKey", ""};

// Section "Export", shared file.
inline constexpr SettingKey ExportWebAddress{"Export", "WebAddress", "https://www.example.com/"};
inline constexpr SettingKey ExportWebDataRoot{"Export", "WebDataRoot", "web"};
inline constexpr SettingKey ExportEmailHeader{"Export", "EmailHeader", "%OWNER1%"};
inline constexpr SettingKey ExportEmailFooter{"Export", "EmailFooter", "%OWNER2%|%OWNER3%"};
// Unset, the pages are built in the folder "web" of the shared folder and
// styled by its "terva.css": defaults known only at run time, which
// GetLocalDataRoot and GetCSSFile give.
inline constexpr SettingKey ExportLocalDataRoot{"Export", "LocalDataRoot", ""};
inline constexpr SettingKey ExportCSSFile{"Export", "CSSFile", ""};
// Whether the graph reports' and the gauges' file names carry the date.
inline constexpr SettingKey ExportFileDateSuffix{"Export", "FileDateSuffix", "0"};
inline constexpr SettingKey ExportFileDateSuffix1{"Export", "FileDateSuffix1", "0"};

// Where each SMS gateway is reached, as "host" or "host:port" (local file,
// so a test or a proxy can point one computer elsewhere).
inline constexpr SettingKey WebHostClickatell{"Web", "SMSHostClickatell", "platform.clickatell.com"};
inline constexpr SettingKey WebHostMessageNet{"Web", "SMSHostMessageNet", "www.messagenet.com.au"};
inline constexpr SettingKey WebHostTraiTel{"Web", "SMSHostTraiTel", "sms.traitel.com"};
inline constexpr SettingKey WebHostTwilio{"Web", "SMSHostTwilio", "api.twilio.com"};
inline constexpr SettingKey WebHostRouteMobile{"Web", "SMSHostRouteMobile", "api.rmlconnect.net"};
inline constexpr SettingKey WebHostMaker{"Web", "SMSHostMaker", "www.veldamo.example"};

}  // namespace keys

// The "Export" getters, read at every call.
std::string GetWebAddress();
std::string GetWebDataRoot();
std::string GetLocalDataRoot();
std::string GetCSSFile();

}  // namespace terva

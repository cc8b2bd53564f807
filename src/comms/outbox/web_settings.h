#pragma once
// The web, e-mail and SMS settings: section "Web" (most keys in the shared
// file, ten per-computer keys in the local file) and the "Export" keys of the
// web pages. Nothing is cached: senders and getters read the files each time,
// so a value saved here takes effect at the next send.
#include <cstdint>
#include <string>

#include "options/web_keys.h"

namespace terva {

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

// The style sheet: 2 its web address + "?ver=" + the version digits, 3 the
// local path, any other the file name alone.
std::string CSSReference(std::int16_t ai_Format);
std::string CSSReference(std::int16_t ai_Format, double ad_Version);
// The version number's digits: 20005.0017 gives "200050017".
std::string VersionDigits(double ad_Version);

}  // namespace terva

#include "comms/outbox/web_settings.h"

#include <cstdio>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/encrypt.h"
#include "base/text/line_parsing.h"
#include "base/vb/application.h"
#include "runtime/controls/list_routines.h"

namespace terva {

namespace {

std::int16_t SharedFlag(const SettingKey& key) { return IsNonZero(Variant(GetSharedSetting(key))); }
std::int16_t SharedNumber(const SettingKey& key) {
    return static_cast<std::int16_t>(NumberOrZero(GetSharedSetting(key)));
}
std::int16_t LocalNumber(const SettingKey& key) { return static_cast<std::int16_t>(GetLocalSettingNumber(key)); }
std::string LocalText(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

// A list or option group keeps a stored number only when it is one of its
// choices.
std::int16_t Choice(std::int16_t value, std::int16_t first, std::int16_t last, std::int16_t none) {
    return value >= first && value <= last ? value : none;
}

bool SaveNumber(const SettingKey& key, std::int16_t value) {
    return SaveSharedSetting(key, Variant(std::to_string(value)));
}
bool SaveLocalNumber(const SettingKey& key, std::int16_t value) {
    return SaveLocalSetting(key, Variant(std::to_string(value)));
}

}  // namespace

std::string StoredPassword(const SettingKey& key) {
    return CEncrypt().Encrypt(GetSharedSetting(key), kWebPasswordSeed);
}

std::string ScrambledPassword(std::string_view password) { return CEncrypt().Encrypt(password, kWebPasswordSeed); }

bool ControlsLoad(WebSettings& s) {
    return Guarded("FInternet:ControlsLoad", [&] {
        s.ftpService = GetSharedSetting(keys::WebFtpService);
        s.ftpLogFiles = SharedFlag(keys::WebFtpLogFiles);
        s.SMTPSendMode = Choice(SharedNumber(keys::WebSMTPSendMode), 1, 4, 0);
        s.EmailFrom = GetSharedSetting(keys::WebEmailFrom);
        s.ReplyTo = GetSharedSetting(keys::WebReplyTo);
        s.SMTPServer = GetSharedSetting(keys::WebSMTPServer);
        s.SMTPAuthentication = SharedFlag(keys::WebSMTPAuthentication);
        s.SMTPUserID = GetSharedSetting(keys::WebSMTPUserID);
        s.SMTPPassword = StoredPassword(keys::WebSMTPPassword);
        s.EmailHTML = SharedFlag(keys::WebEmailHTML);
        s.UseCSSFile = SharedFlag(keys::WebUseCSSFile);
        s.UseSSL = Choice(SharedNumber(keys::WebUseSSL), 0, 2, -1);
        s.SMTPPort = GetSharedSetting(keys::WebSMTPPort);
        s.KeepCopies = SharedFlag(keys::WebKeepCopies);
        s.CountryPrefix = GetSharedSetting(keys::WebCountryPrefix);
        s.InternationalPrefix = GetSharedSetting(keys::WebInternationalPrefix);
        s.SMSProvider = Choice(SharedNumber(keys::WebSMSProvider), 0, kOfferedSmsProviders, -1);
        s.SMSUserID = GetSharedSetting(keys::WebSMSUserID);
        s.SMSPassword = StoredPassword(keys::WebSMSPassword);
        s.SMSAPI_ID = GetSharedSetting(keys::WebSMSAPI_ID);
        s.SMSSendNumber = GetSharedSetting(keys::WebSMSSendNumber);
        s.KeepSMSCopies = SharedFlag(keys::WebKeepSMSCopies);
        s.SMSTrace = SharedFlag(keys::WebSMSTrace);
        s.ChangeLogName = Choice(SharedNumber(keys::WebChangeLogName), 0, 2, 0);
        s.YearFolder = SharedNumber(keys::WebYearFolder);
        s.ConfirmWithUser = IsNonZero(GetLocalSetting(keys::WebConfirmWithUser));
        s.TraceStatus = LocalNumber(keys::WebTraceStatus);
        s.TraceDetail = LocalNumber(keys::WebTraceDetail);
        s.AutomaticTrace = LocalNumber(keys::WebAutomaticTrace);
        s.ChangeToEmail = LocalText(keys::WebChangeToEmail);
        s.ChangeToSMS = LocalText(keys::WebChangeToSMS);
        s.ChangeTo = LocalNumber(keys::WebChangeTo);
        s.ChangeSMSTo = LocalNumber(keys::WebChangeSMSTo);
        s.TestEmail = LocalText(keys::WebTestEmail);
        s.TestSMS = LocalText(keys::WebTestSMS);
    });
}

std::string PasswordInClearWarning(const WebSettings& s) {
    const bool smtpRoad = s.SMTPSendMode == 3 || s.SMTPSendMode == 4;
    if (!smtpRoad || s.SMTPAuthentication == 0 || s.UseSSL > 0 || s.SMTPPassword.empty()) return {};
    return "The SMTP password will cross the network unencrypted. Choose \"Explicit\" or \"Implicit\" under "
           "\"Secure:\" unless the server is on this computer.";
}

bool ControlsSave(const WebSettings& s) {
    const bool saved = Guarded("FInternet:ControlsSave()", [&] {
        SettingsWriteBatch batch;
        SaveSharedSetting(keys::WebFtpService, Variant(s.ftpService));
        SaveNumber(keys::WebFtpLogFiles, s.ftpLogFiles);
        SaveNumber(keys::WebSMTPSendMode, s.SMTPSendMode);
        SaveNumber(keys::WebKeepCopies, s.KeepCopies);
        SaveSharedSetting(keys::WebEmailFrom, Variant(s.EmailFrom));
        SaveSharedSetting(keys::WebReplyTo, Variant(s.ReplyTo));
        SaveSharedSetting(keys::WebSMTPServer, Variant(s.SMTPServer));
        SaveNumber(keys::WebSMTPAuthentication, s.SMTPAuthentication);
        SaveSharedSetting(keys::WebSMTPUserID, Variant(s.SMTPUserID));
        SaveSharedSetting(keys::WebSMTPPassword, Variant(ScrambledPassword(s.SMTPPassword)));
        SaveNumber(keys::WebEmailHTML, s.EmailHTML);
        SaveNumber(keys::WebUseCSSFile, s.UseCSSFile);
        SaveNumber(keys::WebUseSSL, s.UseSSL);
        SaveSharedSetting(keys::WebSMTPPort, Variant(s.SMTPPort));
        SaveNumber(keys::WebSMSProvider, s.SMSProvider);
        SaveSharedSetting(keys::WebCountryPrefix, Variant(s.CountryPrefix));
        SaveSharedSetting(keys::WebInternationalPrefix, Variant(s.InternationalPrefix));
        SaveNumber(keys::WebKeepSMSCopies, s.KeepSMSCopies);
        SaveSharedSetting(keys::WebSMSUserID, Variant(s.SMSUserID));
        SaveSharedSetting(keys::WebSMSPassword, Variant(ScrambledPassword(s.SMSPassword)));
        SaveSharedSetting(keys::WebSMSAPI_ID, Variant(s.SMSAPI_ID));
        SaveSharedSetting(keys::WebSMSSendNumber, Variant(s.SMSSendNumber));
        SaveNumber(keys::WebSMSTrace, s.SMSTrace);
        SaveNumber(keys::WebChangeLogName, s.ChangeLogName);
        SaveNumber(keys::WebYearFolder, s.YearFolder);
        SaveLocalNumber(keys::WebTraceStatus, s.TraceStatus);
        SaveLocalNumber(keys::WebTraceDetail, s.TraceDetail);
        SaveLocalNumber(keys::WebAutomaticTrace, s.AutomaticTrace);
        SaveLocalNumber(keys::WebConfirmWithUser, s.ConfirmWithUser);
        SaveLocalSetting(keys::WebChangeToEmail, Variant(s.ChangeToEmail));
        SaveLocalSetting(keys::WebChangeToSMS, Variant(s.ChangeToSMS));
        SaveLocalNumber(keys::WebChangeTo, s.ChangeTo);
        SaveLocalNumber(keys::WebChangeSMSTo, s.ChangeSMSTo);
        SaveLocalSetting(keys::WebTestEmail, Variant(s.TestEmail));
        SaveLocalSetting(keys::WebTestSMS, Variant(s.TestSMS));
    });
    const std::string warning = PasswordInClearWarning(s);
    if (saved && !warning.empty()) MyMsgBox(warning, vbExclamation);
    return saved;
}

std::string VersionDigits(double ad_Version) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", ad_Version);
    std::string digits = text;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
    std::erase(digits, '.');
    return digits;
}

std::string CSSReference(std::int16_t ai_Format) { return CSSReference(ai_Format, App().VersionNumber()); }

std::string CSSReference(std::int16_t ai_Format, double ad_Version) {
    const std::string address = GetWebAddress();
    const std::string root = GetWebDataRoot();
    GetLocalDataRoot();
    const std::string cssFile = GetCSSFile();
    std::string drive, folder, name, extension;
    SplitFileName(cssFile, drive, folder, name, extension);
    if (ai_Format == 2) {
        // A mail is read far from the site: an address typed without its
        // scheme would be taken as a path inside the mail and never load.
        const std::string site = address.find("://") == std::string::npos ? "https://" + address : address;
        return ToForwardSlashes(WithTrailingSlash(site) + WithTrailingSlash(root) + name + "." + extension) +
               "?ver=" + VersionDigits(ad_Version);
    }
    if (ai_Format == 3) return cssFile;
    return name + "." + extension;
}

}  // namespace terva

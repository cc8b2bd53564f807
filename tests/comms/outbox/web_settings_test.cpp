/*
 * Checks that the settings window and the mail and SMS senders read the same stored values alike.
 * ControlsLoad fills a WebSettings from the settings files and ControlsSave writes it back, after
 * which the tests compare the stored text with what CSendEmail and CSMS load for themselves. Some
 * tests store odd values first through SaveSharedSetting to see how a load and a save change them.
 * The last test leaves the window out and builds style sheet references from the Export settings
 * alone.
 */
#include "comms/outbox/web_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/text/encrypt.h"
#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class WebSettingsTest : public test::ProgramTest {
protected:
    // Runs before each test body, so the folder exists by the first load or save.
    void SetUp() override { std::filesystem::create_directories(program.Home() + "Shared"); }
};

// Keys that a save must put in the shared file. A key added to the save is covered only once it is
// listed here or in kLocalKeys.
const char* const kSharedKeys[] = {
    "ftpService",         "ftpLogFiles", "SMTPSendMode",  "EmailFrom",           "ReplyTo",     "SMTPServer",
    "SMTPAuthentication", "SMTPUserID",  "SMTPPassword",  "EmailHTML",           "UseCSSFile",  "UseSSL",
    "SMTPPort",           "KeepCopies",  "CountryPrefix", "InternationalPrefix", "SMSProvider", "SMSUserID",
    "SMSPassword",        "SMSAPI_ID",   "SMSSendNumber", "KeepSMSCopies",       "SMSTrace",    "ChangeLogName",
    "YearFolder"};
// Looked up in the local file alone, so a key saved to the shared file by mistake counts as
// absent.
const char* const kLocalKeys[] = {"ConfirmWithUser", "TraceStatus", "TraceDetail", "AutomaticTrace", "ChangeToEmail",
                                  "ChangeToSMS",     "ChangeTo",    "ChangeSMSTo", "TestEmail",      "TestSMS"};

TEST_F(WebSettingsTest, FreshFilesGiveTheDefaultsToTheWindowAndTheSenders) {
    WebSettings s;
    ASSERT_TRUE(ControlsLoad(s));
    EXPECT_EQ(s.SMTPSendMode, 4);
    EXPECT_EQ(s.SMTPPort, "25");
    EXPECT_EQ(s.UseSSL, 0);
    EXPECT_EQ(s.EmailHTML, 1);
    EXPECT_EQ(s.KeepCopies, 1);
    EXPECT_EQ(s.KeepSMSCopies, 1);
    EXPECT_EQ(s.ftpLogFiles, 1);
    EXPECT_EQ(s.ChangeLogName, 1);
    EXPECT_EQ(s.YearFolder, 0);
    EXPECT_EQ(s.AutomaticTrace, 1);
    EXPECT_EQ(s.CountryPrefix, "04");
    EXPECT_EQ(s.InternationalPrefix, "+614");

    CSendEmail mail;
    // Starts from a value other than the default, so that the 4 below can only come from the load.
    mail.SendMode = 2;
    ASSERT_TRUE(mail.LoadSettings());
    EXPECT_EQ(mail.SendMode, 4);
    EXPECT_EQ(mail.SMTPPort, 25);
    EXPECT_EQ(mail.UseSSL, 0);
    EXPECT_NE(mail.EmailHTML, 0);
    EXPECT_NE(mail.KeepCopies, 0);

    CSMS sms;
    ASSERT_TRUE(sms.LoadSettings());
    // With nothing stored, the sender's own default has no plus sign, while the window's is
    // "+614".
    EXPECT_EQ(sms.InternationalPrefix, "614");
    EXPECT_TRUE(sms.KeepSMSCopies);
}

TEST_F(WebSettingsTest, ASaveWritesEveryKeyWithThePasswordsScrambled) {
    WebSettings s;
    ASSERT_TRUE(ControlsLoad(s));
    s.SMTPPassword = "Secret-42";
    s.SMSPassword = "p@ss word_1";
    s.SMTPPort = "[auto]";
    s.UseSSL = 2;
    s.TestSMS = "0498 765 432";
    ASSERT_TRUE(ControlsSave(s));

    // The marker is a default that no setting holds, so getting it back means the key is not in
    // that file, whereas a key stored with another value passes.
    for (const char* key : kSharedKeys)
        EXPECT_NE(ReadINI("Web", key, Variant("<absent>"), GOptions().SharedINIFile()).ToText(), "<absent>") << key;
    for (const char* key : kLocalKeys)
        EXPECT_NE(ReadINI("Web", key, Variant("<absent>"), GOptions().LocalINIFile()).ToText(), "<absent>") << key;
    // Searches the raw file text, so the plain password may not turn up under any key. The next
    // check pins the exact scrambled form, which depends on kWebPasswordSeed.
    const std::string shared = test::ReadFile(GOptions().SharedINIFile());
    EXPECT_EQ(shared.find("Secret-42"), std::string::npos);
    EXPECT_EQ(GetSharedSetting("Web", "SMTPPassword", Variant("")), CEncrypt().Encrypt("Secret-42", kWebPasswordSeed));
    EXPECT_EQ(GetSharedSetting("Web", "SMTPPort", Variant("")), "[auto]");

    // A second object, so the values compared come from the files and not from the one just saved.
    WebSettings back;
    ASSERT_TRUE(ControlsLoad(back));
    EXPECT_EQ(back.SMTPPassword, "Secret-42");
    EXPECT_EQ(back.SMSPassword, "p@ss word_1");
    EXPECT_EQ(back.TestSMS, "0498 765 432");
    EXPECT_EQ(back.InternationalPrefix, "+614");

    CSendEmail mail;
    ASSERT_TRUE(mail.LoadSettings());
    EXPECT_EQ(mail.Password, "Secret-42");
    // "[auto]" is kept as text for the window, but the sender's port is a number and becomes 0.
    EXPECT_EQ(mail.SMTPPort, 0);
    EXPECT_EQ(mail.UseSSL, 2);
    CSMS sms;
    ASSERT_TRUE(sms.LoadSettings());
    EXPECT_EQ(sms.Password, "p@ss word_1");
    // The save stored the window's "+614", so the sender now loads that instead of its own "614".
    EXPECT_EQ(sms.InternationalPrefix, "+614");
}

// A load maps an unknown choice to a fixed value and the next save stores it, so the earlier text
// is lost: UseSSL "7" loads as -1 and is written as "-1". The send mode falls back to 0 instead,
// so "9" becomes "0".
TEST_F(WebSettingsTest, StoredValuesThatMatchNoChoiceAreSavedAsNone) {
    SaveSharedSetting("Web", "UseSSL", Variant("7"));
    SaveSharedSetting("Web", "SMSProvider", Variant("10"));
    SaveSharedSetting("Web", "SMTPSendMode", Variant("9"));
    WebSettings s;
    ASSERT_TRUE(ControlsLoad(s));
    EXPECT_EQ(s.UseSSL, -1);
    EXPECT_EQ(s.SMSProvider, -1);
    EXPECT_EQ(s.SMTPSendMode, 0);
    ASSERT_TRUE(ControlsSave(s));
    EXPECT_EQ(GetSharedSetting("Web", "UseSSL", Variant("")), "-1");
    EXPECT_EQ(GetSharedSetting("Web", "SMSProvider", Variant("")), "-1");
    EXPECT_EQ(GetSharedSetting("Web", "SMTPSendMode", Variant("")), "0");
}

TEST_F(WebSettingsTest, AnSmtpPasswordWithoutTlsIsWarnedOnSave) {
    WebSettings s;
    ASSERT_TRUE(ControlsLoad(s));
    // UseSSL is still at its default of 0 here, which together with a password and authentication
    // brings the warning.
    s.SMTPAuthentication = 1;
    s.SMTPPassword = "pw";
    ASSERT_TRUE(ControlsSave(s));
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find("unencrypted"), std::string::npos);
    EXPECT_EQ(GetSharedSetting("Web", "SMTPAuthentication", Variant("")), "1");  // saved all the same

    // Shown messages pile up in the list, so the first warning must go before the second save can
    // be seen to give none.
    program.Messages().shown.clear();
    s.UseSSL = 1;
    ASSERT_TRUE(ControlsSave(s));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(WebSettingsTest, StyleSheetReferenceByFormat) {
    SaveSharedSetting("Export", "WebAddress", Variant("https://growers.test"));
    SaveSharedSetting("Export", "WebDataRoot", Variant("pages\\north"));
    SaveSharedSetting("Export", "CSSFile", Variant("/srv/site/style.css"));
    const double version = 20005.0017;
    // Format 2 joins address, folder and file name, turning the backslash into a slash, and adds
    // the version without its decimal point: 20005.0017 gives 200050017. Format 1 gives the bare
    // file name and format 3 the stored path.
    EXPECT_EQ(CSSReference(2, version), "https://growers.test/pages/north/style.css?ver=200050017");
    EXPECT_EQ(CSSReference(1, version), "style.css");
    EXPECT_EQ(CSSReference(3, version), "/srv/site/style.css");
    SaveSharedSetting("Export", "WebDataRoot", Variant(""));
    // An empty folder must not leave a double slash behind.
    EXPECT_EQ(CSSReference(2, version), "https://growers.test/style.css?ver=200050017");
    // An address typed without its scheme still gives a link a mail can load.
    SaveSharedSetting("Export", "WebAddress", Variant("www.example.com"));
    EXPECT_EQ(CSSReference(2, version), "https://www.example.com/style.css?ver=200050017");
    // The digits are not padded to four decimals: 30001.0230 is the same double as 30001.023.
    EXPECT_EQ(VersionDigits(30001.0230), "30001023");
}

}  // namespace
}  // namespace terva

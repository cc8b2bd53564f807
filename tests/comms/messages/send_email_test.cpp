/*
 * Checks how CSendEmail sends a mail and what it leaves behind: the recipients, the mailto
 * address, the MIME text, the log, the traces and the failure messages. Send mode 1 hands a mailto
 * address to an opener, which the fixture replaces with one that records the address and gives a
 * chosen answer, so no mail program starts. The default mode 4 goes to an SMTP server, and here it
 * is taken only as far as its failures. Settings are saved before Send, which reads them. The free
 * functions for MIME text, dates and addresses are tested without a sender.
 */
#include "comms/messages/send_email.h"
#include "comms/messages/smtp_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class SendEmailTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        // The opener is global and holds a pointer to this fixture, so TearDown must clear it;
        // otherwise a later send would call into a destroyed object.
        SetMailOpener([this](const std::string& address) {
            opened.push_back(address);
            return answer;
        });
    }
    void TearDown() override { SetMailOpener(nullptr); }

    std::vector<std::string> opened;
    // What the recorded opener returns; false plays a mail program that could not be started.
    bool answer = true;
};

TEST(MailToAddressTest, EncodesEverythingButTheRecipientSeparators) {
    // The & between subject and body separates fields, so one inside the subject must become %26,
    // or the rest of the subject would be read as another field.
    EXPECT_EQ(MailToAddress("help@veldamo.example,b@x.example", "[TERVA3] trace & more", "a=b\r\nc/d?"),
              "mailto:help@veldamo.example,b@x.example?subject=%5BTERVA3%5D%20trace%20%26%20more"
              "&body=a%3Db%0D%0Ac%2Fd%3F");
    // UTF-8 bytes one by one.
    EXPECT_EQ(MailToAddress("a@b.example", "caf\xC3\xA9", ""), "mailto:a@b.example?subject=caf%C3%A9&body=");
}

// An HTML mail carries the text a reader sees beside the page, first, as
// mail programs expect of alternatives.
TEST(SmtpMimeTextTest, AnHtmlMailCarriesItsTextBesideIt) {
    SmtpMessage m;
    m.from = "me@farm.test";
    m.to = {{"", "jo@farm.test"}};
    m.subject = "Schedule";
    m.html = true;
    m.body =
        "<html><head><title>T</title><style>p {color:red}</style></head><body>"
        "<p>Irrigate &amp; check</p>\r\n<table><tr><td>Block 1</td><td>24 Feb</td></tr></table>Line 1<br>Line 2"
        "</body></html>";
    // Title and style text are left out, entities are decoded, and the cells of a row are set two
    // spaces apart. Paragraphs, rows and <br> end a line.
    EXPECT_EQ(PlainTextOfHtml(m.body), "Irrigate & check\r\nBlock 1  24 Feb\r\n\r\nLine 1\r\nLine 2\r\n");
    // Date and boundary are passed in, which keeps the result the same on each run. The inner
    // boundary is the given one with "_alt" added.
    const std::string text = SmtpMimeText(m, "Mon, 23 Feb 2026 09:00:00 +0000", "b0");
    const std::size_t alternative = text.find("Content-Type: multipart/alternative; boundary=\"b0_alt\"");
    const std::size_t plain = text.find("--b0_alt\r\nContent-Type: text/plain; charset=UTF-8");
    const std::size_t html = text.find("--b0_alt\r\nContent-Type: text/html; charset=UTF-8");
    // These stop the test when a part is missing, since the order checks below mean nothing for a
    // position of npos.
    ASSERT_NE(alternative, std::string::npos) << text;
    ASSERT_NE(plain, std::string::npos) << text;
    ASSERT_NE(html, std::string::npos) << text;
    EXPECT_LT(alternative, plain);
    EXPECT_LT(plain, html);
    // The two dashes at the end close the group of alternatives.
    EXPECT_NE(text.find("--b0_alt--\r\n"), std::string::npos);
    // A plain mail stays one part.
    m.html = false;
    m.body = "Line 1";
    EXPECT_EQ(SmtpMimeText(m, "d", "b1").find("multipart"), std::string::npos);
}

// A text reader gets each link's address after its words, once.
TEST(SmtpMimeTextTest, TheTextPartGivesEachLinksAddress) {
    // The address may be in double quotes, single quotes or none, and its entities are decoded. It
    // is not repeated when the words are the address already, mailto: is cut off, and an anchor
    // without href leaves just its words.
    const std::pair<const char*, const char*> cases[] = {
        {"<a href=\"https://s.test/w/a.htm\">Web</a>", "Web <https://s.test/w/a.htm>\r\n"},
        {"<A HREF='https://m.test/maps?q=x&amp;t=h'>Google Map</A>", "Google Map <https://m.test/maps?q=x&t=h>\r\n"},
        {"<a title=\"t\" href=https://s.test/k.kml >Earth</a>", "Earth <https://s.test/k.kml>\r\n"},
        {"<a href=\"https://s.test/\">https://s.test/</a>", "https://s.test/\r\n"},
        {"<a href=\"mailto:jo@farm.test\">jo</a>", "jo <jo@farm.test>\r\n"},
        {"<a name=\"site3\">Block</a>", "Block\r\n"},
    };
    for (const auto& [html, text] : cases) EXPECT_EQ(PlainTextOfHtml(html), text) << html;
}

// The Date header keeps English names under the user's language, which the
// program takes for the C library's dates.
TEST(SmtpDateTest, EnglishNamesInUtcUnderAnotherLanguage) {
    // Copied into a string, because the pointer from setlocale may not outlive the next call.
    const std::string old = std::setlocale(LC_TIME, nullptr);
    // A setlocale that fails changes nothing, so skipping here needs no restore.
    if (!std::setlocale(LC_TIME, "fr_FR.UTF-8")) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    struct Case {
        std::time_t when;
        const char* text;
    };
    // The second case needs zeros before day, hour, minute and second. The last is one second
    // before the new year in UTC, so a shift to a zone east of it would change the year.
    const Case cases[] = {{1768478400, "Thu, 15 Jan 2026 12:00:00 +0000"},
                          {1770015845, "Mon, 02 Feb 2026 07:04:05 +0000"},
                          {1798761599, "Thu, 31 Dec 2026 23:59:59 +0000"}};
    // EXPECT rather than ASSERT, so that a mismatch still reaches the line that puts the language
    // back.
    for (const Case& c : cases) EXPECT_EQ(SmtpDate(c.when), c.text);
    std::setlocale(LC_TIME, old.c_str());
}

TEST(SendModeNameTest, NamesEveryMode) {
    // A mode without a name gives its number, as 7 does.
    const std::pair<std::int16_t, const char*> cases[] = {{1, "UseDefault"}, {2, "Outlook"},         {3, "CDO"},
                                                          {4, "Chilkat"},    {-1, "NotInitialised"}, {7, "SendMode=7"}};
    CSendEmail mail;
    EXPECT_EQ(mail.SendMode, 4);
    for (const auto& [mode, name] : cases) {
        mail.SendMode = mode;
        EXPECT_EQ(mail.SendModeName(), name);
    }
}

TEST_F(SendEmailTest, RecipientsAreSplitIntoNamesAndAddresses) {
    CSendEmail mail;
    mail.EmailTo = "Jo Park <jo@farm.test>, ops@farm.test ,<ann@farm.test>,\"Park, Jo\" <jp@farm.test>,";
    ASSERT_TRUE(mail.AssembleEmails());
    ASSERT_EQ(mail.RecipientCount(), 5);
    // Recipients count from 1, so slot 0 is a filler.
    const std::vector<std::string> names = {"", "Jo Park ", "", "", "\"Park, Jo\" ", ""};
    const std::vector<std::string> addresses = {"", "jo@farm.test", " ops@farm.test ", "ann@farm.test", "jp@farm.test",
                                                ""};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(mail.RecipientNames()[i], names[i]) << i;
        EXPECT_EQ(mail.RecipientAddresses()[i], addresses[i]) << i;
    }

    std::string many;
    for (int i = 0; i < 25; ++i) many += (i ? "," : "") + std::string("r") + std::to_string(i) + "@farm.test";
    mail.EmailTo = many;
    mail.AssembleEmails();
    // 25 recipients and the unused slot 0.
    EXPECT_EQ(mail.RecipientNames().size(), 26U);
    mail.EmailTo = "a@farm.test";
    mail.AssembleEmails();
    // The lists do not shrink for a shorter mail. Loops must stop at RecipientCount, which is 1
    // here, since the slots behind it are left from longer lists.
    EXPECT_EQ(mail.RecipientNames().size(), 26U);
    EXPECT_EQ(mail.RecipientCount(), 1);
}

TEST_F(SendEmailTest, TheMailProgramGetsTheFilesNamedBeforeTheBodyOncePerSend) {
    CSendEmail mail;
    mail.SendMode = 1;
    mail.EmailTo = "help@veldamo.example";
    mail.EmailSubject = "s";
    mail.EmailBody = "Trace file attached";
    mail.AttachFile("/h/TRACE.TXT,/h/TERVA2.INI");
    mail.AttachFile("");  // keeps the files
    // The address names the files in the body text. Sending twice proves that this line is not
    // written into the mail's own body, where the second send would add it again.
    ASSERT_TRUE(mail.Send());
    ASSERT_TRUE(mail.Send());
    const std::string expected =
        MailToAddress("help@veldamo.example", "s", "Attach file(s): /h/TRACE.TXT,/h/TERVA2.INI\r\nTrace file attached");
    EXPECT_EQ(opened, (std::vector<std::string>{expected, expected}));
    EXPECT_EQ(mail.EmailMessage(), "email sent");
}

// Without a desktop opener the address goes to xdg-open as one argument.
TEST_F(SendEmailTest, WithoutADesktopOpenerXdgOpenGetsTheAddress) {
    // Clears the recording opener from SetUp; otherwise the address would never reach the script
    // below.
    SetMailOpener(nullptr);
    const std::string bin = program.Home() + "bin/";
    std::filesystem::create_directories(bin);
    const std::string record = program.Home() + "opened.txt";
    {
        // The block closes the script before it is run, as Linux refuses to execute a file that is
        // still open for writing.
        std::ofstream script(bin + "xdg-open");
        // The script writes to a temporary name and renames it, so once the record exists it is
        // complete and the wait below cannot read half of it.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".tmp' && mv '" << record << ".tmp' '" << record
               << "'\n";
    }
    std::filesystem::permissions(bin + "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes to the front of PATH, without its final slash, so this script is found
    // before an installed xdg-open.
    setenv("PATH", (bin.substr(0, bin.size() - 1) + ":" + path).c_str(), 1);
    CSendEmail mail;
    mail.SendMode = 1;
    mail.EmailTo = "jo@farm.test";
    mail.EmailSubject = "Dam & pump";
    mail.EmailBody = "x";
    const bool sent = mail.Send();
    // PATH is put back before the ASSERT, which would leave the test early on a failure.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(sent);
    // The script may still be running when Send returns; this waits up to 100 times 50 ms, or 5
    // seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The script records just its first argument. A shell splitting the address at its & would
    // leave it cut short.
    EXPECT_EQ(test::ReadFile(record), MailToAddress("jo@farm.test", "Dam & pump", "x"));
}

TEST_F(SendEmailTest, FailuresEndAsNotSentWithTheirOwnReason) {
    // The opener would succeed in all four cases, so the failure has to come from the stored mode.
    struct {
        const char* storedMode;
        bool opens;
        const char* reason;
    } cases[] = {
        {"2", true, "Outlook is not available"},
        {"0", true, "no send mode 0"},
        {"9", true, "no send mode 9"},
        {"abc", true, "not a number"},
    };
    CSendEmail mail;  // one sender for all: a reason never carries over
    mail.EmailTo = "a@b.example";
    for (const auto& c : cases) {
        // Saved anew for each case on the same sender, so Send must read the mode again each time.
        SaveSharedSetting("Web", "SMTPSendMode", Variant(c.storedMode));
        answer = c.opens;
        EXPECT_FALSE(mail.Send()) << c.storedMode;
        EXPECT_EQ(mail.EmailMessage().rfind("email not sent:reason=", 0), 0U) << c.storedMode;
        EXPECT_NE(mail.EmailMessage().find(c.reason), std::string::npos) << mail.EmailMessage();
    }
    // None of the refused modes may reach the opener.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(program.Shown("CSendEmail:LoadSettings()"));

    // Now the opener itself reports the failure, and the user gets a box.
    mail.SendMode = 1;
    answer = false;
    EXPECT_FALSE(mail.Send());
    EXPECT_TRUE(program.Shown("Error sending email"));
}

// The mail program's failure is told in the words of the language file.
TEST_F(SendEmailTest, TheFailureBoxReadsTheLanguageFile) {
    // A heading line comes first, then number, a field and the text, parted by tildes. The reload
    // makes the program read the new file.
    program.WriteFile("ENG.LNG", "header~\r\n59135~0~Erreur d'envoi du courriel\r\n");
    ReLoadLanguage({});
    SaveSharedSetting("Web", "SMTPSendMode", Variant("1"));
    CSendEmail mail;
    mail.EmailTo = "a@b.example";
    mail.SendMode = 1;
    answer = false;
    EXPECT_FALSE(mail.Send());
    EXPECT_TRUE(program.Shown("Erreur d'envoi du courriel"));
}

// A body typed in the outbox's box breaks its lines with LF alone: the log
// took those breaks as they were and split the mail over several lines.
TEST_F(SendEmailTest, TheLogKeepsEachSentMailOnOneLine) {
    SaveSharedSetting("Web", "ChangeLogName", Variant("0"));
    program.SetNow(46000.5);
    for (const char* body : {"Line 1\r\nLine 2", "Line 1\nLine 2", "Line 1\rLine 2"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(body)));
        // A fresh log for each kind of line break, so the heading is expected exactly once.
        std::filesystem::remove(ChangeLogName(1));
        CSendEmail mail;
        mail.SendMode = 1;
        mail.KeepCopies = -1;
        mail.EmailTo = "Jo Park <jo@farm.test>,ops@farm.test";
        mail.EmailSubject = "Dam, north";
        mail.EmailBody = body;
        ASSERT_TRUE(mail.Send());
        // The second send must add its line without a second heading.
        ASSERT_TRUE(mail.Send());
        // Day 46000 is 9 December 2025 and the half is noon. The comma between the recipients
        // turns into a semicolon, but the one in the subject stays, so an entry cannot be split at
        // its commas.
        const std::string line =
            "09 Dec 2025 12:00, Jo Park <jo@farm.test>;ops@farm.test, Dam, north, Line 1|Line 2\r\n";
        EXPECT_EQ(test::ReadFile(ChangeLogName(1)), "Date/Time, To, Subject, Body\r\n" + line + line);
    }
}

TEST_F(SendEmailTest, TheSmtpTraceListsTheSettingsWithoutThePassword) {
    CSendEmail mail;
    mail.SendMode = 1;
    mail.TraceEmail = -1;
    mail.Password = "Secret-42";
    mail.EmailTo = "a@b.example";
    mail.AttachFile("/a.txt,/b.txt,/c.txt");
    ASSERT_TRUE(mail.Send());
    const std::string trace = test::ReadFile(mail.TraceFilename());
    EXPECT_EQ(mail.TraceFilename(), program.Home() + "traceSMTP.txt");
    // The value must be absent altogether, and the masked line checked next shows that the
    // password setting was listed.
    EXPECT_EQ(trace.find("Secret-42"), std::string::npos);
    EXPECT_NE(trace.find("Password: ****"), std::string::npos);
    std::size_t attaches = 0;
    // Counts the Attach lines by searching on from just behind the last match: one for each name
    // in the comma list.
    for (auto at = trace.find("Attach:"); at != std::string::npos; at = trace.find("Attach:", at + 1)) ++attaches;
    EXPECT_EQ(attaches, 3U);
    // The copy of the body.
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "email_UseDefault_0_0_0.htm"));
}

// The gateway's API key (all a Clickatell account needs to send) and the
// weather service's key went to support as they were stored.
TEST_F(SendEmailTest, SupportMailCarriesTheSettingsWithoutPasswords) {
    SaveSharedSetting("Web", "SMTPPassword", Variant("oHgwQQkVa"));
    SaveSharedSetting("Web", "SMSPassword", Variant("T@Fw r0Otad"));
    SaveSharedSetting("Web", "SMSAPI_ID", Variant("k3yClick8"));
    SaveLocalSetting("Web", "OpenWeatherKey", Variant("Zq7weatherKey"));
    // An ordinary setting: finding it later shows that the copy holds the real settings and was
    // not just emptied.
    SaveLocalSetting("Web", "TestEmail", Variant("me@farm.test"));
    CSendEmail mail;
    mail.EmailTo = "help@veldamo.example";
    mail.EmailBody = "See files";
    ASSERT_TRUE(mail.SendTrace("", "", 0));
    // The order is the trace file, the copy of the local settings, then the copy of the shared
    // ones; the reads below rely on these positions.
    ASSERT_EQ(mail.Attachments().size(), 3U);
    EXPECT_EQ(mail.Attachments()[0], SystemOptions().TraceFile());
    const std::string local = test::ReadFile(mail.Attachments()[1]);
    const std::string shared = test::ReadFile(mail.Attachments()[2]);
    EXPECT_NE(local.find("me@farm.test"), std::string::npos);
    // Names stay and values go, so support can still see which settings exist.
    EXPECT_NE(shared.find("SMTPPassword="), std::string::npos);
    EXPECT_EQ(shared.find("oHgwQQkVa"), std::string::npos);
    EXPECT_EQ(shared.find("T@Fw r0Otad"), std::string::npos);
    EXPECT_NE(shared.find("SMSAPI_ID="), std::string::npos);
    EXPECT_EQ(shared.find("k3yClick8"), std::string::npos);
    EXPECT_NE(local.find("OpenWeatherKey="), std::string::npos);
    EXPECT_EQ(local.find("Zq7weatherKey"), std::string::npos);
    // The originals keep their passwords.
    EXPECT_NE(test::ReadFile(GOptions().SharedINIFile()).find("oHgwQQkVa"), std::string::npos);
    ASSERT_EQ(opened.size(), 1U);
    // The trace went out through the mail program, and the sender is left in that mode.
    EXPECT_EQ(mail.SendMode, 1);
}

TEST_F(SendEmailTest, AHeaderBreakIsRefusedBeforeAnyConnection) {
    SaveSharedSetting("Web", "SMTPServer", Variant("127.0.0.1:9"));
    SaveSharedSetting("Web", "EmailFrom", Variant("me@farm.test"));
    CSendEmail mail;
    mail.EmailTo = "jo@farm.test";
    mail.EmailSubject = "Dam\r\nBcc: x@evil.test";
    EXPECT_FALSE(mail.Send());
    // The exact reason matters: had the sender tried the server first, the message would tell of
    // the connection and not of the subject.
    EXPECT_EQ(mail.EmailMessage(), "email not sent:reason=the subject holds a line break");
}

TEST_F(SendEmailTest, AnUnreachableServerEndsAsNotSentAndStartsTheSmtpTrace) {
    SaveSharedSetting("Web", "SMTPServer", Variant("127.0.0.1"));
    SaveSharedSetting("Web", "SMTPPort", Variant("1"));  // nothing listens there
    SaveSharedSetting("Web", "EmailFrom", Variant("me@farm.test"));
    SaveLocalSetting("Web", "TransferTimeout", Variant("2"));
    CSendEmail mail;
    mail.EmailTo = "jo@farm.test";
    // A steady clock, so a change of the system time cannot upset the measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mail.Send());
    // The timeout is set to 2 seconds; the limit of 5 leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(mail.EmailMessage().rfind("email not sent:reason=", 0), 0U);
    // Something must follow the fixed words. The text itself is not compared, as it depends on how
    // the connection fails.
    EXPECT_GT(mail.EmailMessage().size(), std::string("email not sent:reason=").size());
    // From the first failure on, status lines are copied to the SMTP trace.
    EXPECT_NE(test::ReadFile(program.Home() + "traceSMTP.txt").find("[Status]email not sent"), std::string::npos);
    // The sender shows no box: each caller tells the user once, with the
    // reason (the backup and the test button have boxes of their own).
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva

// E-mails and SMS messages against real servers on 127.0.0.1 (aiosmtpd and
// the HTTP stub), started by tests/peers/peers.sh; TERVA_PEERS_DIR names the
// folder with their ports, users and passwords.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "comms/outbox/web_settings.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"
#include "support/peers.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::MailCount;
using test::PeersDir;
using test::PeerWord;

// Needs the running servers and skips without them. Their mail folder and posts log may already
// hold entries, so the mail tests count relative to what was there before a send.
class PeerMessagesTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once, and the test body is then not run, so nothing below may
        // be needed by a skipped test.
        if (PeersDir().empty()) GTEST_SKIP() << "the servers run under ctest (fixture transfer_peers)";
        fs::create_directories(program.Home() + "Shared");
        program.SetNow(46000.5);
        test::UsePeerMailSettings();
        SaveSharedSetting("Web", "ChangeLogName", Variant("0"));
        SaveSharedSetting("Web", "EmailFrom", Variant("me@farm.test"));
        SaveSharedSetting("Web", "ReplyTo", Variant("office@farm.test"));
    }
    // The index picks a port from the smtp/port list: 0 is the server without STARTTLS, 1 offers
    // STARTTLS and 2 speaks TLS from the start. The tests pair UseSSL "1" with STARTTLS and "2"
    // with implicit TLS.
    void Server(int portIndex, const char* useSSL) {
        SaveSharedSetting("Web", "SMTPPort", Variant(PeerWord("smtp/port", portIndex)));
        SaveSharedSetting("Web", "UseSSL", Variant(useSSL));
    }
    // Mails are numbered from 1 in order of arrival, so the count after a send is also the number
    // of the newest mail.
    static std::string NewestMail(std::size_t number) {
        return test::ReadFile(PeersDir() + "smtp/mail/" + std::to_string(number) + ".eml");
    }
};

TEST_F(PeerMessagesTest, MailGoesOutOverStartTlsAndImplicitTls) {
    const std::pair<int, const char*> servers[] = {{1, "1"}, {2, "2"}};
    for (const auto& [port, useSSL] : servers) {
        Server(port, useSSL);
        // Taken before the send: if 4 mails are there, the new one must raise the count to 5 and
        // is read as 5.eml.
        const std::size_t before = MailCount();
        CSendEmail mail;
        mail.EmailTo = "Jo Park <jo@farm.test>,ops@farm.test";
        mail.EmailSubject = "Dam level";
        mail.EmailBody = "Line 1\r\nLine 2";
        ASSERT_TRUE(mail.Send()) << mail.EmailMessage();
        EXPECT_EQ(mail.EmailMessage(), "email sent");
        ASSERT_EQ(MailCount(), before + 1);
        const std::string eml = NewestMail(before + 1);
        // The list of recipients shows up twice: as one envelope line per bare address, and in the
        // To header with the names kept.
        for (const char* part : {"X-Envelope-Rcpt: jo@farm.test", "X-Envelope-Rcpt: ops@farm.test",
                                 "From: me@farm.test", "Reply-To: office@farm.test", "Subject: Dam level",
                                 "To: Jo Park <jo@farm.test>,", "Content-Type: text/html", "Line 1<br>Line 2"})
            EXPECT_NE(eml.find(part), std::string::npos) << part << "\n" << eml;
    }
    // The log starts with its heading. In an entry the comma between recipients becomes a
    // semicolon and the line break a bar, which keeps a mail on one line.
    const std::string log = test::ReadFile(ChangeLogName(1));
    EXPECT_EQ(log.rfind("Date/Time, To, Subject, Body\r\n", 0), 0U);
    EXPECT_NE(log.find(", Jo Park <jo@farm.test>;ops@farm.test, Dam level, Line 1|Line 2\r\n"), std::string::npos);
}

TEST_F(PeerMessagesTest, MailIsRefusedBeforeItReachesAnUntrustedOrPlainServer) {
    // The first case gives the STARTTLS server a CA file that did not issue its certificate. The
    // second asks for TLS where none is offered, and must stop rather than go on in the clear. In
    // the third the line break would let the subject add a Bcc header.
    struct {
        const char* what;
        int port;
        const char* useSSL;
        const char* caFile;
        const char* subject;
    } cases[] = {
        {"rogue certificate", 1, "1", "smtp/rogue_ca.pem", "Dam"},
        {"no STARTTLS offered", 0, "1", "http/ca.pem", "Dam"},
        {"header injection", 1, "1", "http/ca.pem", "Dam\r\nBcc: x@evil.test"},
    };
    for (const auto& c : cases) {
        Server(c.port, c.useSSL);
        SaveLocalSetting("Web", "HTTPCAFile", Variant(PeersDir() + c.caFile));
        const std::size_t before = MailCount();
        CSendEmail mail;
        mail.EmailTo = "jo@farm.test";
        mail.EmailSubject = c.subject;
        EXPECT_FALSE(mail.Send()) << c.what;
        // Finding the text at position 0 makes this a test of the prefix; the next check wants a
        // reason behind it.
        EXPECT_EQ(mail.EmailMessage().rfind("email not sent:reason=", 0), 0U) << c.what;
        EXPECT_GT(mail.EmailMessage().size(), std::string("email not sent:reason=").size()) << c.what;
        // The count on the server's side shows that no mail arrived, whatever the sender reports.
        EXPECT_EQ(MailCount(), before) << c.what;
        // The reason is shown to users, so it must not hold the password.
        EXPECT_EQ(mail.EmailMessage().find(PeerWord("smtp/password")), std::string::npos);
    }
}

TEST_F(PeerMessagesTest, SmsGoesThroughTheGatewayAsOneFormValue) {
    // Both gateways are pointed at the local HTTP stub, so no message leaves the machine.
    SaveLocalSetting("Web", "SMSHostClickatell", Variant("127.0.0.1:" + PeerWord("http/port", 1)));
    SaveLocalSetting("Web", "SMSHostTwilio", Variant("127.0.0.1:" + PeerWord("http/port", 1)));
    CSMS sms;
    sms.SMSProvider = CSMS::Clickatell;
    sms.UserID = "AC1";
    sms.Password = "pw-secret";
    sms.API_ID = "key-secret";
    sms.KeepSMSCopies = true;
    sms.TraceCommands = true;
    // The text holds &, = and #, which have meanings of their own in a form. Sent unescaped it
    // would break into several fields; the stub's log must show it as a single content value.
    ASSERT_TRUE(sms.SendSMS("61498765432", "a&b=c#d"));
    EXPECT_EQ(sms.UserMessage(), "sms sent");
    EXPECT_EQ(sms.MessageIds(), "id-61498765432");
    const std::string posts = test::ReadFile(PeersDir() + "http/posts.log");
    EXPECT_NE(posts.find(R"("content": ["a&b=c#d"])"), std::string::npos) << posts;
    EXPECT_NE(posts.find(R"("to": ["61498765432"])"), std::string::npos);

    // Here the reply is reported as status code 200 and still counts as not sent. The same object
    // sends again below, so a failure must not stick.
    EXPECT_FALSE(sms.SendSMS("61498765200", "x"));
    EXPECT_EQ(sms.ErrorText(), "Error:Status code=200");
    EXPECT_EQ(sms.UserMessage(), "sms not sent");

    sms.SMSProvider = CSMS::Twilio;
    EXPECT_TRUE(sms.SendSMS("61498765432", "x"));  // with the account

    const std::string traffic = test::ReadFile(program.Home() + "httpSessionLog.txt");
    // The request path proves that the traffic was traced; without it the two checks for missing
    // secrets would pass on an empty file.
    EXPECT_NE(traffic.find("/messages/http/send"), std::string::npos);
    EXPECT_EQ(traffic.find("pw-secret"), std::string::npos);
    EXPECT_EQ(traffic.find("key-secret"), std::string::npos);
    const std::string log = test::ReadFile(ChangeLogName(2));
    // The message id closes the entry, after the text and its line break.
    EXPECT_NE(log.find(",61498765432,a&b=c#d\r\n,id-61498765432\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace terva

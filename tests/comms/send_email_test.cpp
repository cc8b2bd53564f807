/*
 * Checks how a mail becomes a mailto address and reaches the mail program. The fixture installs an
 * opener that records each address and returns a preset answer, so Send can be tested for its
 * address, its result and its messages without starting a program.
 */
#include "comms/send_email.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_program.h"

namespace terva {
namespace {

class SendEmailTest : public test::ProgramTest {
protected:
    void SetUp() override {
        SetMailOpener([this](const std::string& address) {
            opened.push_back(address);
            return answer;
        });
    }
    // The opener captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { SetMailOpener(nullptr); }

    std::vector<std::string> opened;
    // What the opener returns; false plays a mail program that does not start.
    bool answer = true;
};

TEST(MailToAddressTest, EncodesEverythingButTheRecipientSeparators) {
    EXPECT_EQ(MailToAddress("help@veldamo.example,b@x.example", "[TERVA3] trace & more", "a=b\r\nc/d?"),
              "mailto:help@veldamo.example,b@x.example?subject=%5BTERVA3%5D%20trace%20%26%20more"
              "&body=a%3Db%0D%0Ac%2Fd%3F");
    // UTF-8 bytes one by one.
    EXPECT_EQ(MailToAddress("a@b.example", "caf\xC3\xA9", ""), "mailto:a@b.example?subject=caf%C3%A9&body=");
}

TEST_F(SendEmailTest, MailProgramGetsTheMailWithTheFilesNamed) {
    CSendEmail mail;
    mail.EmailTo = "help@veldamo.example";
    mail.EmailSubject = "s";
    mail.EmailBody = "Trace file attached";
    mail.AttachFile = "/h/TRACE.TXT,/h/TERVA2.INI";
    // The commas in AttachFile separate files, and each file gets its own line in the body.
    EXPECT_EQ(mail.BodyWithAttachments(), "Trace file attached\r\n\r\nPlease attach:\r\n/h/TRACE.TXT\r\n/h/TERVA2.INI");
    ASSERT_TRUE(mail.Send());
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], MailToAddress(mail.EmailTo, "s", mail.BodyWithAttachments()));
}

TEST_F(SendEmailTest, FailuresAreReportedAndAnswerFalse) {
    // The opener would succeed in the first two rows, so their failures must come from the mode
    // and the empty recipient.
    struct {
        std::int16_t mode;
        const char* to;
        bool opens;
        const char* reported;
    } cases[] = {
        {2, "a@b.example", true, "Send mode 2 is not available"},
        {1, "", true, "The e-mail has no recipient"},
        {1, "a@b.example", false, "The mail program cannot be started"},
    };
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        answer = c.opens;
        CSendEmail mail;
        mail.SendMode = c.mode;
        mail.EmailTo = c.to;
        EXPECT_FALSE(mail.Send());
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        EXPECT_NE(program.Messages().shown[0].text.find(c.reported), std::string::npos);
        // The report must also name the method that failed.
        EXPECT_NE(program.Messages().shown[0].text.find("CSendEmail:Send"), std::string::npos);
    }
}

}  // namespace
}  // namespace terva

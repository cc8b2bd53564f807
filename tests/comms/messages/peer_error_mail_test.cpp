// The report writer's error e-mail against the SMTP servers of the peers
// (aiosmtpd on 127.0.0.1, started by tests/peers/peers.sh): the mail
// settings' server, STARTTLS whenever it is offered.
#include <gtest/gtest.h>

#include "comms/messages/error_mail.h"
#include "comms/outbox/web_settings.h"
#include "runtime/settings/settings.h"
#include "support/peers.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::Mails;
using test::PeerWord;

class PeerErrorMailTest : public test::PeerMailTest {
protected:
    void SetUp() override {
        PeerMailTest::SetUp();
        if (IsSkipped()) return;
        // No TLS asked for in the settings.
        SaveSharedSetting("Web", "UseSSL", Variant("0"));
    }
};

TEST_F(PeerErrorMailTest, GoesOverStartTlsWhenOfferedAndPlainWhenNot) {
    // The STARTTLS server takes nothing before TLS; the plain one offers none.
    for (int port : {1, 0}) {
        SCOPED_TRACE(port);
        SaveSharedSetting("Web", "SMTPPort", Variant(PeerWord("smtp/port", port)));
        const std::size_t before = Mails().size();
        ErrorEmail mail{"help@farm.test", "help@farm.test", "[TERVA3] test:Overflow", "test:Overflow"};
        std::string reason;
        ASSERT_TRUE(SendErrorEmailBySmtp(mail, reason)) << reason;
        const auto mails = Mails();
        ASSERT_EQ(mails.size(), before + 1);
        bool found = false;
        for (const std::string& eml : mails) {
            if (eml.find("Subject: [TERVA3] test:Overflow") == std::string::npos) continue;
            found = eml.find("X-Envelope-From: help@farm.test") != std::string::npos &&
                    eml.find("X-Envelope-Rcpt: help@farm.test") != std::string::npos;
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(PeerErrorMailTest, NoServerInTheSettingsSendsNothing) {
    SaveSharedSetting("Web", "SMTPServer", Variant(""));
    ErrorEmail mail{"help@farm.test", "help@farm.test", "s", "b"};
    std::string reason;
    EXPECT_FALSE(SendErrorEmailBySmtp(mail, reason));
    EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace terva

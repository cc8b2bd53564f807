/*
 * Checks how CSMS fixes numbers, cleans texts and sends through its gateways, with a fake
 * transport standing where the network would be. A test sets reply, calls SendSMS, then reads what
 * came out: the recorded requests, the user message, the error text, the message boxes and the
 * change log file. One CSMS object serves all sends of a test, so provider, login and reply stay
 * as the last step left them, and a test that changes them for one case has to restore them before
 * the next. The last test takes the fake transport away and lets a send run against a real
 * loopback socket.
 */
#include "comms/messages/sms.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

class SmsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        SaveSharedSetting("Web", "ChangeLogName", Variant("0"));
        sms.SMSProvider = CSMS::Clickatell;
        sms.UserID = "farm";
        sms.Password = "pw-secret";
        sms.API_ID = "key-secret";
        // A number that starts with the first prefix has that start replaced by the second:
        // 0498765432 loses 04, gains 614 and becomes 61498765432.
        sms.CountryPrefix = "04";
        sms.InternationalPrefix = "614";
        sms.KeepSMSCopies = true;
        // The lambda captures nothing and gets the fixture back through self, the second argument
        // of SetTransport. It reads reply at the moment of the call, so a test can change the
        // answer between sends without setting the transport again.
        sms.SetTransport(
            [](const GatewayRequest& request, void* self) {
                auto* test = static_cast<SmsTest*>(self);
                test->requests.push_back(request);
                return test->reply;
            },
            this);
    }
    CSMS sms;
    std::vector<GatewayRequest> requests;
    // The default answer is one that counts as sent for Clickatell: status 202 and a message whose
    // accepted is true. The other providers are tested with answers of their own.
    GatewayReply reply{true, 202, R"({"messages":[{"apiMessageId":"m1","accepted":true,"to":"x","error":null}]})", ""};
};

// CheckNumber rewrites its argument even when it then rejects it, so the fixed text is compared in
// both outcomes. Spaces and brackets go, a leading plus stays, and only a number starting with 04
// gets the new prefix. The length limit shows in the short cases: 0498 7654 becomes 614987654,
// nine digits, and fails, as does 123456789, while the ten digits of 1234567890 pass.
TEST_F(SmsTest, NumbersAreFixedAndChecked) {
    struct {
        const char* number;
        const char* fixed;
        bool valid;
    } cases[] = {
        {"0498 765 432", "61498765432", true},     {"(04) 9876 5432", "61498765432", true},
        {"+61 498 765 432", "+61498765432", true}, {"0498 7654", "614987654", false},
        {"123456789", "123456789", false},         {"1234567890", "1234567890", true},
    };
    for (const auto& c : cases) {
        // Boxes pile up in shown, so they are dropped before each case; a box left from an earlier
        // number must not answer for this one.
        program.Messages().shown.clear();
        std::string number = c.number;
        EXPECT_EQ(sms.CheckNumber(number), c.valid) << c.number;
        EXPECT_EQ(number, c.fixed);
        // The box quotes the number as fixed, not as typed. Comparing with !c.valid checks both
        // directions: a bad number must show the box and a good one must not.
        EXPECT_EQ(program.Shown("Number '" + std::string(c.fixed) + "'  is not valid"), !c.valid) << c.number;
    }
}

TEST_F(SmsTest, TextsAreCleanedAndCut) {
    const std::string twoHundred(200, 'x');
    // A tab turns into two spaces, CR LF into a single LF, and an accented letter is dropped while
    // the euro sign stays. The cut is at 150 characters: 200 are shortened to 150, and exactly 150
    // pass unchanged. The "5" stands in a literal of its own because a hex escape takes in all hex
    // digits that follow it, so \xAC5 would be read as one escape.
    const std::pair<std::string, std::string> cases[] = {
        {"Dam\tfull\r\nOK", "Dam  full\nOK"},
        {"caf\xC3\xA9 \xE2\x82\xAC"
         "5",
         "caf \xE2\x82\xAC"
         "5"},
        {twoHundred, std::string(150, 'x')},
        {std::string(150, 'y'), std::string(150, 'y')},
        {"caf\xE9", "caf"},  // a Windows-1252 text
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(sms.FixSMSMessage(text), expected) << text;
}

// Row number and item data must agree, because the item data is what identifies a provider: row 1
// is Clickatell, and 1 is also the provider number the set-up fault cases use for it.
TEST_F(SmsTest, TheProviderListAndNames) {
    test::FakeListControl list;
    sms.LoadNames(list);
    ASSERT_EQ(list.ListCount(), 5);
    const char* names[] = {"[none]", "Clickatell", "MessageNet", "TraiTel", "Twilio"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.List(i), names[i]);
        EXPECT_EQ(list.ItemData(i), i);
    }
    EXPECT_EQ(CSMS::SMSProviderName(5), "Unknown SMS Service 5");
    EXPECT_EQ(CSMS::SMSProviderName(10), "'");
}

TEST_F(SmsTest, AnAcceptedMessageIsSentAndLogged) {
    // The clock is a day count with the time of day as its fraction: day 46000 is 9 December 2025
    // and .5 is noon, which gives the 09 Dec 2025 12:00 of the log row below.
    program.SetNow(46000.5);
    ASSERT_TRUE(sms.SendSMS("0498 765 432", "Pump on"));
    EXPECT_EQ(sms.UserMessage(), "sms sent");
    EXPECT_EQ(sms.UserMessageLevel(), 2);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].url, "https://platform.clickatell.com/messages/http/send");
    // The form is compared as an ordered list, so the order of the fields matters as well as their
    // values. The number goes out fixed, not as it was typed.
    const std::vector<std::pair<std::string, std::string>> form = {
        {"Accept", "application/json"}, {"apiKey", "key-secret"}, {"to", "61498765432"}, {"content", "Pump on"}};
    EXPECT_EQ(requests[0].form, form);
    // A send leaves two rows after the heading: the first with time, number and text, the second
    // with an empty first cell and the gateway's message id. The empty cell is why that row starts
    // with a comma.
    EXPECT_EQ(test::ReadFile(ChangeLogName(2)),
              "Date/Time,Number,Message\r\n09 Dec 2025 12:00,61498765432,Pump on\r\n,m1\r\n");
}

TEST_F(SmsTest, GatewayRefusalsAreNotSentAndNotCarriedToTheNextSend) {
    // Four ways to be refused by this gateway: readable JSON under a status other than 202, a body
    // that is not JSON, an error for the whole request with no messages, and an error on the one
    // message. The last two take the gateway's own words as the error text.
    struct {
        long status;
        const char* body;
        const char* error;
    } cases[] = {
        {200, "{}", "Error:Status code=200"},
        {202, "{oops", "Error:Failed to read JSON:"},
        {202, R"({"messages":[],"error":"bad key"})", "bad key"},
        {202, R"({"messages":[{"accepted":false,"error":"no credit"}]})", "no credit"},
    };
    for (const auto& c : cases) {
        reply = {true, c.status, c.body, ""};
        EXPECT_FALSE(sms.SendSMS("0498765432", "x"));
        // rfind with position 0 is a starts-with test. Only the start is compared, which leaves
        // room for the parser's own wording after "Failed to read JSON:".
        EXPECT_EQ(sms.ErrorText().rfind(c.error, 0), 0U) << sms.ErrorText();
        EXPECT_EQ(sms.UserMessage(), "sms not sent");
    }
    // One accepted message is enough for the send to count as sent, though the error of the
    // refused one is still kept. The text "TRUE" is taken for accepted just like the JSON value
    // true.
    reply = {true, 202, R"({"messages":[{"apiMessageId":"m2","accepted":"TRUE"},{"accepted":false,"error":"e"}]})", ""};
    EXPECT_TRUE(sms.SendSMS("0498765432", "x"));
    EXPECT_EQ(sms.MessageIds(), "m2");
    EXPECT_EQ(sms.ErrorText(), "e");
    // The send before this one left the error "e" and the id m2. A new send has to start with both
    // empty, or the old error would show up beside m3 and in the log row of this message.
    reply = {true, 202, R"({"messages":[{"apiMessageId":"m3","accepted":true}]})", ""};
    EXPECT_TRUE(sms.SendSMS("0498765432", "x"));
    EXPECT_EQ(sms.ErrorText(), "");
    EXPECT_EQ(sms.MessageIds(), "m3");
    const std::string log = test::ReadFile(ChangeLogName(2));
    EXPECT_NE(log.find(",61498765432,x\r\n,m3\r\n"), std::string::npos);  // not ",ERROR:" + an old text
}

// These faults end SendSMS early: a box explains the fault, but no request is made, no log file is
// created and the user message stays empty, not even "sms not sent".
TEST_F(SmsTest, SetUpFaultsStopBeforeAnyGateway) {
    struct {
        std::int16_t provider;
        const char* user;
        const char* number;
        const char* shown;
    } cases[] = {
        {0, "farm", "0498765432", "Select an SMS Service"},
        {1, "", "0498765432",
         "Register with: Clickatell - http://www.clickatell.com and enter Username, Password and API_ID"},
        {1, "farm", "0498 7654", "Number is not correct: 0498 7654 [614987654]"},
    };
    for (const auto& c : cases) {
        sms.SMSProvider = c.provider;
        sms.UserID = c.user;
        EXPECT_FALSE(sms.SendSMS(c.number, "x"));
        EXPECT_TRUE(program.Shown(c.shown)) << c.shown;
        EXPECT_EQ(sms.UserMessage(), "");
    }
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(std::filesystem::exists(ChangeLogName(2)));

    // An unknown provider number gets past the early checks: the send ends as "sms not sent" and
    // leaves a log file. It therefore runs after the check that no log exists, which it would
    // break.
    sms.SMSProvider = -1;
    sms.UserID = "farm";
    EXPECT_FALSE(sms.SendSMS("0498765432", "x"));
    EXPECT_TRUE(program.Shown("Unknown SMS service (-1)"));
    EXPECT_EQ(sms.UserMessage(), "sms not sent");
    EXPECT_TRUE(std::filesystem::exists(ChangeLogName(2)));
}

// A send's boxes and statuses are in the words of the language file, around
// the numbers and names they show.
TEST_F(SmsTest, TheBoxesAndStatusesReadTheLanguageFile) {
    // Each line is number~0~text. Some messages are built from two entries with the variable part
    // between them: 59125 and 59126 stand on either side of the quoted number, 59128 and 59129
    // around the provider's name and address, and 59133 and 59134 come before the number and the
    // error.
    program.WriteFile("ENG.LNG",
                      "header~\r\n59125~0~Numero\r\n59126~0~invalide\r\n59127~0~Choisir un service\r\n"
                      "59128~0~Inscrivez-vous chez\r\n59129~0~avec nom, mot de passe et API_ID\r\n"
                      "59130~0~Numero incorrect :\r\n59131~0~sms parti\r\n59132~0~sms non parti\r\n"
                      "59133~0~Envoi a :\r\n59134~0~Erreur :\r\n");
    const test::SaysCase cases[] = {
        {"no service",
         [&] {
             sms.SMSProvider = 0;
             sms.SendSMS("0498765432", "x");
             // Put back at once, since the cases share one CSMS object; left at 0, each later case
             // would stop at the missing service. The next case restores UserID for the same
             // reason.
             sms.SMSProvider = CSMS::Clickatell;
         },
         "Choisir un service"},
        {"no login",
         [&] {
             sms.UserID = "";
             sms.SendSMS("0498765432", "x");
             sms.UserID = "farm";
         },
         "Inscrivez-vous chez Clickatell - http://www.clickatell.com avec nom, mot de passe et API_ID"},
        {"a short number", [&] { sms.SendSMS("0498 7654", "x"); }, "Numero incorrect : 0498 7654 [614987654]"},
        {"refused by the gateway",
         [&] {
             reply = {true, 202, R"({"messages":[],"error":"bad key"})", ""};
             sms.SendSMS("0498765432", "x");
         },
         "Envoi a :61498765432\r\nErreur :bad key"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
    std::string number = "0498 7654";
    program.Messages().shown.clear();
    sms.CheckNumber(number);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Numero '614987654'  invalide");
    // This status belongs to the refused send, the last of the cases above; the short number
    // checked since then has only shown a box.
    EXPECT_EQ(sms.UserMessage(), "sms non parti");
    reply = {true, 202, R"({"messages":[{"apiMessageId":"m1","accepted":true}]})", ""};
    EXPECT_TRUE(sms.SendSMS("0498765432", "x"));
    EXPECT_EQ(sms.UserMessage(), "sms parti");
}

// The text a&to=1 b has characters with a meaning of their own in an address. Encoded, & becomes
// %26, = becomes %3D and the space %20; left as they are, &to=1 would read as a second "to" field
// beside the real number. These three providers take status 200 with a plain body as sent, unlike
// Clickatell.
TEST_F(SmsTest, NumbersAndTextsAreEncodedIntoGatewayAddresses) {
    reply = {true, 200, "OK", ""};
    struct {
        std::int16_t provider;
        const char* expected;
    } cases[] = {
        {CSMS::MessageNet,
         "http://www.messagenet.com.au/userservices/sendmsg.asp?username=farm&password=pw-secret"
         "&device=61498765432&network=tgsm&message=a%26to%3D1%20b"},
        {CSMS::TraiTel,
         "http://sms.traitel.com/smsgateway.pl?user=farm&pass=pw-secret&to=61498765432"
         "&message=a%26to%3D1%20b"},
        {CSMS::Maker,
         "https://www.veldamo.example/sendmsg.php?api_id=key-secret&user=farm&password=pw-secret"
         "&to=61498765432&text=a%26to%3D1%20b"},
    };
    for (const auto& c : cases) {
        // Cleared for each provider, so that requests[0] is the request of this one and the count
        // of 1 shows that nothing was sent twice.
        requests.clear();
        sms.SMSProvider = c.provider;
        EXPECT_TRUE(sms.SendSMS("0498765432", "a&to=1 b"));
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].url, c.expected);
    }
    requests.clear();
    sms.SMSProvider = CSMS::Twilio;
    // For this provider 201 counts as sent, even with an empty JSON object as the body, and 401 as
    // refused.
    reply = {true, 201, "{}", ""};
    EXPECT_TRUE(sms.SendSMS("0498765432", "x"));
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].user, "farm");  // Twilio's request carries its account
    EXPECT_EQ(requests[0].password, "pw-secret");
    reply = {true, 401, "{}", ""};
    EXPECT_FALSE(sms.SendSMS("0498765432", "x"));
}

// Secrets have to be masked in both directions. Clickatell's key goes out in the form and comes
// back in the echo field; MessageNet's password goes out in the address and comes back as the
// whole body. Looking for apiKey=*** and password=*** first proves that the traffic was logged, so
// the missing secrets are not just the result of an empty log.
TEST_F(SmsTest, TheTrafficLogMasksSecrets) {
    sms.TraceCommands = true;
    reply = {true, 202, R"({"messages":[{"apiMessageId":"m1","accepted":true}],"echo":"key-secret"})", ""};
    ASSERT_TRUE(sms.SendSMS("0498765432", "x"));
    sms.SMSProvider = CSMS::MessageNet;
    reply = {true, 200, "pw-secret", ""};
    ASSERT_TRUE(sms.SendSMS("0498765432", "x"));
    const std::string log = test::ReadFile(program.Home() + "httpSessionLog.txt");
    EXPECT_NE(log.find("apiKey=***"), std::string::npos);
    EXPECT_NE(log.find("password=***"), std::string::npos);
    EXPECT_EQ(log.find("key-secret"), std::string::npos);
    EXPECT_EQ(log.find("pw-secret"), std::string::npos);
}

// A gateway that takes the connection and never answers.
TEST_F(SmsTest, AGatewayThatNeverAnswersGivesUpWithinTheTimeOut) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the empty braces, which lets the system choose a free one; getsockname
    // below reads back which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept. The system completes the connection from the listen queue by itself,
    // so the send gets connected and then waits for an answer that never comes.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The time-out is set to 1 and the check below allows 5 seconds, which leaves slack for a slow
    // machine but still fails on a send that hangs.
    SaveLocalSetting("Web", "TransferTimeout", Variant("1"));
    // The host setting points the Clickatell send at the listener. The port comes from the socket
    // in network byte order and has to be turned round before it is printed.
    SaveLocalSetting("Web", "SMSHostClickatell", Variant("127.0.0.1:" + std::to_string(ntohs(address.sin_port))));
    // Without the fake transport the send makes a real connection.
    sms.SetTransport(nullptr, nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sms.SendSMS("0498765432", "x"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // One box, and it says why.
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    const std::string& shown = program.Messages().shown[0].text;
    EXPECT_EQ(shown.rfind("Send SMS to:", 0), 0U) << shown;
    const std::size_t reason = shown.find("\r\nError:");
    ASSERT_NE(reason, std::string::npos) << shown;
    // The label alone is not enough, a reason has to follow it. After "Send SMS to:" and the
    // eleven digits the label starts at 23 and is 8 characters long, so the box must be longer
    // than 31.
    EXPECT_GT(shown.size(), reason + std::string("\r\nError:").size()) << shown;
    close(listener);
}

}  // namespace
}  // namespace terva

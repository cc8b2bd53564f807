/*
 * Checks the text messages and mails a site sends to its grower, and the refusals shown when a
 * number, an address or an SMS service is missing. Fake senders write what they are given into one
 * record owned by the fixture, a string per call with "|" between the parts. A test plugs in the
 * senders, fills in farm 8 and then sends from the current site.
 */
#include <gtest/gtest.h>

#include "seasons/sites/site_values_fixture.h"

namespace terva {
namespace {

using test::SiteValuesTest;

struct Sent {
    std::vector<std::string> sms;
    std::vector<std::string> mail;
};

class FakeSms : public ISiteSmsSender {
public:
    explicit FakeSms(Sent& sent) : sent_(sent) {}
    bool SendSMS(std::string_view number, std::string_view message) override {
        sent_.sms.push_back(std::string(number) + "|" + std::string(message));
        return true;
    }

private:
    // Held by reference because a sender is made on demand and handed over, while the record must
    // outlive it for the checks.
    Sent& sent_;
};

class FakeMail : public ISiteEmailSender {
public:
    explicit FakeMail(Sent& sent) : sent_(sent) {}
    bool Send(std::string_view to, std::string_view subject, std::string_view body) override {
        sent_.mail.push_back(std::string(to) + "|" + std::string(subject) + "|" + std::string(body));
        return true;
    }

private:
    Sent& sent_;
};

class SiteAlertsTest : public SiteValuesTest {
protected:
    // The farm is changed by direct SQL, so the sites are loaded again and site 2 is made current
    // once more.
    void Farm(const std::string& name, const std::string& mobile, const std::string& email) {
        Run(all, "UPDATE FARMS SET FarmName=" + SQLText(Variant(name)) + ", Mobile=" + SQLText(Variant(mobile)) +
                     ", Email=" + SQLText(Variant(email)) + " WHERE ID=8");
        Sites().SetDatabaseName(Variant(""));
        ASSERT_TRUE(Sites().RefreshSites());
        ASSERT_TRUE(Sites().FindRID(2, false));
    }
    void Senders() {
        SiteHooks().makeSmsSender = [this] { return std::make_unique<FakeSms>(sent); };
        SiteHooks().makeEmailSender = [this] { return std::make_unique<FakeMail>(sent); };
    }
    Sent sent;
};

TEST_F(SiteAlertsTest, TheGrowerGetsTheSiteInTheTextAndSubject) {
    Senders();
    Farm("Ridge", "0412 000 111", "ridge@example.com");
    EXPECT_TRUE(Sites().SendEmail("Irrigate 20 mm"));
    EXPECT_TRUE(Sites().SendSMS("irrigate 20 mm"));
    // An empty message is not refused; it goes out as "Row 3:" alone.
    EXPECT_TRUE(Sites().SendSMS(""));
    EXPECT_EQ(sent.mail, std::vector<std::string>{"ridge@example.com|Ridge:Row 3:Recommendation|Irrigate 20 mm"});
    EXPECT_EQ(sent.sms, (std::vector<std::string>{"0412 000 111|Row 3:irrigate 20 mm", "0412 000 111|Row 3:"}));
}

TEST_F(SiteAlertsTest, LineBreaksInNamesStayOutOfTheSubject) {
    Senders();
    // CR and LF each become a blank, hence two blanks after Ridge. Left in, they would end the
    // subject's header line; the body keeps its own.
    Farm("Ridge\r\nBcc: x@example.com", "1", "ridge@example.com");
    EXPECT_TRUE(Sites().SendEmail("body\r\nline two"));
    EXPECT_EQ(sent.mail, std::vector<std::string>{
                             "ridge@example.com|Ridge  Bcc: x@example.com:Row 3:Recommendation|body\r\nline two"});
}

TEST_F(SiteAlertsTest, MissingNumbersAddressesAndSenders) {
    Senders();
    // A number made of blanks counts as missing.
    Farm("Ridge", "   ", "");
    EXPECT_FALSE(Sites().SendSMS("x"));
    EXPECT_TRUE(Shown("No mobile number for: Ridge"));
    EXPECT_FALSE(Sites().SendEmail("x"));
    EXPECT_TRUE(Shown("No email address for: Ridge"));
    EXPECT_TRUE(sent.sms.empty() && sent.mail.empty());

    ASSERT_TRUE(Sites().FindRID(3, false));  // no grower
    // Cleared so that the next check cannot be met by the earlier box about Ridge.
    program.Messages().shown.clear();
    EXPECT_FALSE(Sites().SendEmail("x"));
    EXPECT_TRUE(Shown("No email address for: "));

    SiteHooks().makeSmsSender = nullptr;
    // This also returns to site 2 and gives its farm a number, so the missing service is the
    // reason left to refuse.
    Farm("Ridge", "0412", "");
    EXPECT_FALSE(Sites().SendSMS("x"));
    EXPECT_TRUE(Shown("Select an SMS Service"));
}

// The refusals are in the words of the language file, around the grower.
TEST_F(SiteAlertsTest, TheRefusalsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n25014~0~Pas de mobile pour :\r\n25015~0~Choisissez un service SMS\r\n"
                      "25016~0~Pas d'adresse pour :\r\n");
    Senders();
    Farm("Ridge", "", "");
    // The order matters: the last case gives the farm a number, after which the first would no
    // longer be refused for lacking one.
    const test::SaysCase cases[] = {
        {"no mobile", [&] { Sites().SendSMS("x"); }, "Pas de mobile pour : Ridge"},
        {"no address", [&] { Sites().SendEmail("x"); }, "Pas d'adresse pour : Ridge"},
        {"no SMS service",
         [&] {
             SiteHooks().makeSmsSender = nullptr;
             Farm("Ridge", "0412", "");
             Sites().SendSMS("x");
         },
         "Choisissez un service SMS"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

}  // namespace
}  // namespace terva

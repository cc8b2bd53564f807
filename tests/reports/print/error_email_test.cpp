// The error e-mail: the error in hand to the contact address, through the
// mail sender the comms layer registers.
#include "base/kernel/errors.h"
#include "reports/page_writer.h"
#include "reports/reports_fixture.h"
#include "runtime/settings/settings.h"

namespace terva::test {
namespace {

class ErrorEmailTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        SaveLocalSetting("GENERAL", "ContactEmail", Variant("help@farm.test"));
        saved = ReportsHooksOf().sendErrorEmail;
        ReportsHooksOf().sendErrorEmail = [this](const ErrorEmail& mail, std::string& reason) {
            sent.push_back(mail);
            reason = refusal;
            return refusal.empty();
        };
    }
    void TearDown() override {
        ReportsHooksOf().sendErrorEmail = saved;
        ReportsTest::TearDown();
    }
    std::function<bool(const ErrorEmail&, std::string&)> saved;
    std::vector<ErrorEmail> sent;
    std::string refusal;
};

TEST_F(ErrorEmailTest, TheErrorInHandGoesToTheContactAddress) {
    try {
        Raise(vberr::DivisionByZero, "Division by zero");
    } catch (...) {
        writer.SendErrorEmail("test");
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].from, "help@farm.test");
    EXPECT_EQ(sent[0].to, "help@farm.test");
    EXPECT_EQ(sent[0].subject, "[TERVA3] test:Division by zero");
    EXPECT_EQ(sent[0].body, "test:Division by zero");
    EXPECT_TRUE(program.Messages().shown.empty()) << Shown();
}

TEST_F(ErrorEmailTest, WithoutAnErrorTheTextEndsWithItsColon) {
    writer.SendErrorEmail("test");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].subject, "[TERVA3] test:");
    EXPECT_EQ(sent[0].body, "test:");
}

TEST_F(ErrorEmailTest, AMailThatDidNotGoIsReportedWithItsReason) {
    refusal = "connection refused";
    writer.SendErrorEmail("test");
    EXPECT_NE(Shown().find("connection refused"), std::string::npos) << Shown();
    EXPECT_NE(Shown().find("SendErrorEmail: test"), std::string::npos) << Shown();
}

TEST_F(ErrorEmailTest, NoContactAddressSendsNothing) {
    SaveLocalSetting("GENERAL", "ContactEmail", Variant(""));
    writer.SendErrorEmail("test");
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(Shown().find("No contact e-mail address"), std::string::npos) << Shown();
}

}  // namespace
}  // namespace terva::test

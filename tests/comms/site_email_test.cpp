/*
 * Checks what the site list passes on when it sends a recommendation by email or SMS. SetUp swaps
 * the mail opener for a recorder, stores a farm and a season site tied to it, and selects that
 * site, since both tests send from the current selection.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "comms/messages/send_email.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

class SiteEmailTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        // The recorder captures this fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        SetMailOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        std::filesystem::create_directories(program.Home() + "Shared");
        SaveSharedSetting("Web", "SMTPSendMode", Variant("1"));
        Run(all, "UPDATE FARMS SET FarmName='Ridge', Email='ridge@example.com', Mobile='0498765432' WHERE ID=8");
        AddSeason(1, "One", "S1.MDB");
        // The last 8 is the farm ID updated above, which is how Ridge's address reaches site 2.
        SeasonFile("S1.MDB", {{2, "Row 3", 8}});
        ASSERT_TRUE(Open(1));
        ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
    }
    void TearDown() override {
        SetMailOpener(nullptr);
        SeasonsTest::TearDown();
    }
    std::vector<std::string> opened;
};

TEST_F(SiteEmailTest, ARecommendationGoesToTheGrowersMailProgram) {
    EXPECT_TRUE(Seasons().Sites().SendEmail("Irrigate 20 mm"));
    EXPECT_EQ(opened, std::vector<std::string>{
                          MailToAddress("ridge@example.com", "Ridge:Row 3:Recommendation", "Irrigate 20 mm")});
}

TEST_F(SiteEmailTest, AnSmsGoesToTheGatewaySenderWhichAsksForTheAccount) {
    SaveSharedSetting("Web", "SMSProvider", Variant("1"));
    // SetUp stores no gateway account, so the send fails and asks for one.
    EXPECT_FALSE(Seasons().Sites().SendSMS("Irrigate 20 mm"));
    EXPECT_TRUE(program.Shown("Register with: Clickatell"));
}

}  // namespace
}  // namespace terva

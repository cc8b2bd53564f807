#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/send_email.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

class SiteEmailTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        SetMailOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        Run(all, "UPDATE FARMS SET FarmName='Ridge', Email='ridge@example.com' WHERE ID=8");
        AddSeason(1, "One", "S1.MDB");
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
    EXPECT_EQ(opened, std::vector<std::string>{MailToAddress("ridge@example.com", "Ridge:Row 3:Recommendation",
                                                             "Irrigate 20 mm")});
}

}  // namespace
}  // namespace terva

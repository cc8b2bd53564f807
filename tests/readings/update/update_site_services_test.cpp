// The pass reaches the site record through the services the readings layer
// wires in: they must follow the season's current site.
#include <gtest/gtest.h>

#include "readings/update/update_engine.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

class UpdateSiteServicesTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        const std::string season = SeasonFile("S1.MDB", {{10, "North", 8}, {11, "South", 8}});
        Run(season, "UPDATE SITES SET MethodID=2, SITEGDWU='2.5*2' WHERE SITE=10");
        Run(season, "UPDATE SITES SET MethodID=1 WHERE SITE=11");
        AddSeason(1, "Season 2023", season);
        ASSERT_TRUE(Open(1));
    }
    UpdateSiteServices& site() { return UpdateEngine().SiteServices(); }
};

TEST_F(UpdateSiteServicesTest, FollowTheCurrentSite) {
    struct Case {
        long site;
        int mode;
        double rdwu;
    };
    // Site 11 has no scheduling formula: no water use rather than a failure.
    for (const Case& c : {Case{10, 2, 5.0}, Case{11, 1, 0.0}, Case{10, 2, 5.0}}) {
        ASSERT_TRUE(Seasons().Sites().FindRID(c.site, false));
        EXPECT_EQ(site().irrigationMode(), c.mode) << c.site;
        EXPECT_DOUBLE_EQ(site().rdwu(), c.rdwu) << c.site;
    }
}

TEST_F(UpdateSiteServicesTest, SavedFieldsLandOnTheCurrentSiteOnly) {
    ASSERT_TRUE(Seasons().Sites().FindRID(11, false));
    site().saveField("UPPER", Variant(std::string("FULL")));
    site().saveField("FACTOR2", Variant(std::string("1")));
    // Read back from the file, not from the record in memory.
    ASSERT_TRUE(Seasons().RefreshSites());
    ASSERT_TRUE(Seasons().Sites().FindRID(11, false));
    EXPECT_EQ(Seasons().Sites().GetFieldS("UPPER"), "FULL");
    EXPECT_EQ(Seasons().Sites().GetFieldS("FACTOR2"), "1");
    ASSERT_TRUE(Seasons().Sites().FindRID(10, false));
    EXPECT_EQ(Seasons().Sites().GetFieldS("UPPER"), "");
}

}  // namespace
}  // namespace terva

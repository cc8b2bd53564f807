// The readings a site set owns: the current site's readings, loaded through
// the site set and following it from site to site.
#include <gtest/gtest.h>

#include "seasons/seasons_fixture.h"
#include "seasons/sites/sites.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"

namespace terva {
void WireReadingsLayer();
}

namespace terva::test {
namespace {

class SiteReadingsStoreTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        WireReadingsLayer();
        InitialiseUnits();
        AddSeason(1, "One", "S1.MDB");
        season = SeasonFile("S1.MDB", {{2, "Block A", 8}, {3, "Block B", 8}});
        Run(season, "UPDATE SITES SET DEPTHS = '20~40~~', ZONES = '0-50~~'");
        for (const char* table : {"R2", "R3"}) ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", season));
        Run(season, "INSERT INTO R2 (TYPE, DATE, R1, R2) VALUES (1, 45000, 100, 110), (1, 45007, 90, 105)");
        Run(season, "INSERT INTO R3 (TYPE, DATE, R1, R2) VALUES (1, 45003, 70, 80)");
        ASSERT_TRUE(Open(1));
    }
    CSites& Sites() { return Seasons().Sites(); }
    std::string season;
};

TEST_F(SiteReadingsStoreTest, FollowsTheCurrentSite) {
    ISiteReadings& readings = Sites().Readings();
    ASSERT_NE(StoreOfSiteReadings(readings), nullptr);

    ASSERT_TRUE(Sites().FindRID(2, false));
    ASSERT_TRUE(readings.RefreshReadings(0));
    EXPECT_TRUE(readings.Loaded());
    EXPECT_EQ(readings.RecordCount(), 2);
    double r1 = 0;
    ASSERT_TRUE(readings.GetValueRC(StoreOfSiteReadings(readings)->RowNumber("R1"), 2, r1));
    EXPECT_DOUBLE_EQ(r1, 90);

    ASSERT_TRUE(Sites().FindRID(3, false));
    ASSERT_TRUE(readings.RefreshReadings(0));
    EXPECT_EQ(readings.RecordCount(), 1);
    EXPECT_EQ(StoreOfSiteReadings(readings)->SiteID(), 3);
}

TEST_F(SiteReadingsStoreTest, AppendedRecordIsSavedToTheSitesTable) {
    ASSERT_TRUE(Sites().FindRID(3, false));
    ISiteReadings& readings = Sites().Readings();
    ASSERT_TRUE(readings.RefreshReadings(0));
    // A pair without a name is skipped, not written.
    const FieldPairs pairs = {{Variant("TYPE"), Variant(1)},
                              {Variant("DATE"), Variant::Date(45010)},
                              {Variant(""), Variant(5)},
                              {Variant("R1"), Variant(66.0)}};
    ASSERT_TRUE(readings.AppendRecord(pairs, static_cast<int>(pairs.size())));
    EXPECT_EQ(readings.RecordCount(), 2);
    ASSERT_TRUE(readings.SaveReadings());
    EXPECT_EQ(DCount(season, "ID", "R3", "R1 = 66"), 1);
}

}  // namespace
}  // namespace terva::test

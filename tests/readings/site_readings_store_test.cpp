// The readings a site set owns: the current site's readings, loaded through
// the site set and following it from site to site.
#include <gtest/gtest.h>

#include "readings/site_readings_store.h"
#include "readings/two_sites_season.h"
#include "readings/vcr_data.h"

namespace terva::test {
namespace {

using SiteReadingsStoreTest = TwoSitesSeasonTest;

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

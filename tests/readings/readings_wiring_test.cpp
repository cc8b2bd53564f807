// What the readings layer's wiring connects, seen through the program's own
// objects: a store's Clear reaches the season files, and the zone shading
// and axes read the current site and the season start.
#include <gtest/gtest.h>

#include <filesystem>

#include "draw/axes/graph_site.h"
#include "draw/canvas/fill_poly.h"
#include "options/graph_options.h"
#include "readings/seasonfiles/season_files_fixture.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"

namespace terva::test {
namespace {

TEST_F(SeasonFilesTest, ClearingAStoreReadsTheSeasonFilesAgain) {
    Write("wheat.et", "0\r\n1,2,3\r\n");
    const int index = DWUs().Initialise("wheat.et:2", 0);
    const double date = DateSerial(2023, 5, 1);
    ASSERT_DOUBLE_EQ(DWUs().Value(index, date), 3);
    Write("wheat.et", "0\r\n1,5,6\r\n");
    DWUs().Initialise("wheat.et:2", 0);
    EXPECT_DOUBLE_EQ(DWUs().Value(index, date), 3) << "read once, kept";
    CVCRData store;
    store.Clear();
    DWUs().Initialise("wheat.et:2", 0);
    EXPECT_DOUBLE_EQ(DWUs().Value(index, date), 6);
}

TEST_F(SeasonFilesTest, ZoneShadingAndAxesReadTheCurrentSiteAndTheSeasonStart) {
    // Site 10: a permanent crop, Full 200, Refill 120, PWP 60; site 11: an
    // annual crop, Full 150, PWP 50, no band: its limit is the band's 0.
    struct Case {
        long site;
        double amount;
        int colour;
    };
    const Case cases[] = {{10, 100, 11}, {10, 210, 9}, {10, 180, 10}, {11, 100, 10}, {11, 40, 13}};
    CFillPoly shading;
    for (const Case& c : cases) {
        ASSERT_TRUE(Seasons().Sites().FindRID(c.site, false));
        EXPECT_EQ(shading.CurrentColour(c.amount), GOptions().Colour(c.colour)) << c.site << " at " << c.amount;
    }
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    UpdateSettings().SetSeasonStartDate(DateSerial(2023, 7, 1));
    ASSERT_NE(draw::GraphSite(), nullptr);
    EXPECT_DOUBLE_EQ(draw::GraphSite()->SeasonStartDate(), DateSerial(2023, 7, 1));
    EXPECT_FLOAT_EQ(draw::GraphSite()->GetFieldN("PWP"), 50);
}

}  // namespace
}  // namespace terva::test

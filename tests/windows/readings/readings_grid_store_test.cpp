// The grid's view of a real readings store: which typed texts read, and the
// rows the grid finds by role.
#include <gtest/gtest.h>

#include "columns_fixture.h"
#include "readings/vcr_data.h"
#include "windows/readings/readings_grid_store.h"

namespace terva {
namespace {

class GridStoreTest : public test::ColumnsTest {};

// One plain message for a text that does not read, and no box from the
// reading itself: the caller shows the message once.
TEST_F(GridStoreTest, RefusesTextsThatDoNotReadAsTheCellsValue) {
    Add(season, 1, 1, test::kApril2, 1200, 1300);
    CVCRData* vcr = CurrentSiteStore(Seasons());
    ASSERT_TRUE(vcr && vcr->RefreshReadings());
    ASSERT_EQ(vcr->RecordCount(), 1);
    auto store = MakeGridStore(*vcr);
    const int date = store->RoleRow(IReadingsGridStore::kDate);
    const int depth = vcr->FirstProbeRow();
    const int rain = vcr->RowNumber("K1");
    ASSERT_GT(date, 0);
    ASSERT_GT(depth, 0);
    ASSERT_GT(rain, 0);
    const std::string cell = store->CellName(depth, 1);
    EXPECT_EQ(cell, "20 cm on 2/Apr/24 0:00");
    const std::string positive = " is not a number of 0 or more: a depth takes a count or a soil water";
    // A decimal comma is told as such, wherever it is typed.
    const std::string comma =
        " is not a number: a number takes a point as its decimal mark, and a comma only between thousands";
    struct Case {
        int row;
        long column;
        const char* text;
        bool reads;
        std::string message;
    };
    const Case cases[] = {
        {date, 1, "31/31/2024", false, "Date+Time Error with: 31/31/2024"},
        {date, 1, "31/02/2027 09:00", false, "Date+Time Error with: 31/02/2027 09:00"},
        {date, 1, "3/4/2024 10:30", true, ""},
        {date, 1, "", true, ""},
        {depth, 1, "abc", false, cell + ": abc" + positive},
        {depth, 1, "-12", false, cell + ": -12" + positive},
        {depth, 1, "22,5", false, cell + ": 22,5" + comma},
        {depth, 1, "0,250", false, cell + ": 0,250" + comma},
        {depth, 1, "10:30", false, cell + ": 10:30" + positive},
        {depth, 1, "1234.5", true, ""},
        {depth, 1, "2,400", true, ""},
        {depth, 1, "  0 ", true, ""},
        {depth, 1, "", true, ""},
        {depth, -1, "-3", false, "20 cm of Refill: -3" + positive},
        {rain, 1, "abc", false, "Not a number: abc"},
        {rain, 1, "22,5", false, store->CellName(rain, 1) + ": 22,5" + comma},
        {rain, 1, "-12", true, ""},
        {rain, 1, "-1:30", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message;
        EXPECT_EQ(store->TextReads(c.row, c.column, c.text, message), c.reads);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    // Nothing was stored by asking.
    EXPECT_FALSE(vcr->ReadingsDirty());
}

// A rain between two probe readings whose counts are not typed yet has no
// root zone to show: its cells stay blank, with no deficit from Full. With
// the first reading's counts typed it runs on from that reading, as after a
// last reading, while the second shows no root zone; with both, the update
// splits the period between them.
TEST_F(GridStoreTest, ARainBetweenReadingsWithoutCountsShowsNoRootZone) {
    // Full at 30 % in both depths.
    Run(season, "UPDATE R1 SET R1 = 30, R2 = 30 WHERE TYPE = -6");
    Add(season, 1, 1, test::kApril2);
    Add(season, 1, 3, test::kApril2 + 4);
    Add(season, 1, 1, test::kApril2 + 7);
    CVCRData* vcr = CurrentSiteStore(Seasons());
    ASSERT_TRUE(vcr && vcr->RefreshReadings());
    auto store = MakeGridStore(*vcr);
    const int rz1 = store->RoleRow(IReadingsGridStore::kRZ1);
    const int deficit = vcr->DeficitRow();
    const int depth = vcr->FirstProbeRow();
    ASSERT_GT(rz1, 0);
    ASSERT_GT(deficit, 0);
    const auto typeCounts = [&](long column, const char* text) {
        for (int d = 0; d < 2; ++d) store->SetText(depth + d, column, text);
    };
    ASSERT_TRUE(store->Update(true));
    EXPECT_EQ(store->Text(rz1, 2), "");
    EXPECT_EQ(store->Text(deficit, 2), "");
    EXPECT_EQ(store->Text(rz1, 3), "");
    typeCounts(1, "25");
    ASSERT_TRUE(store->Update(true));
    EXPECT_NE(store->Text(rz1, 2), "");
    EXPECT_NE(store->Text(deficit, 2), "");
    EXPECT_EQ(store->Text(rz1, 3), "");
    EXPECT_EQ(store->Text(deficit, 3), "");
    typeCounts(3, "20");
    ASSERT_TRUE(store->Update(true));
    double first = 0, rain = 0, second = 0, full = 0, shortfall = 0;
    ASSERT_TRUE(vcr->GetValueRC(rz1, 1, first));
    ASSERT_TRUE(vcr->GetValueRC(rz1, 2, rain));
    ASSERT_TRUE(vcr->GetValueRC(rz1, 3, second));
    ASSERT_TRUE(vcr->GetValueRC(rz1, -2, full));
    ASSERT_TRUE(vcr->GetValueRC(deficit, 2, shortfall));
    // Four of the seven days' even use since the first reading.
    EXPECT_NEAR(rain, first - (first - second) * 4 / 7, 1e-6);
    EXPECT_NEAR(shortfall, full - rain, 1e-6);
    EXPECT_NE(store->Text(rz1, 2), "");
    EXPECT_NE(store->Text(deficit, 2), "");
}

}  // namespace
}  // namespace terva

// The grid's view of a real readings store: which typed texts read, and the
// rows the grid finds by role.
#include <gtest/gtest.h>

#include "columns_fixture.h"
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
        {depth, 1, "22,5", false, cell + ": 22,5" + positive},
        {depth, 1, "10:30", false, cell + ": 10:30" + positive},
        {depth, 1, "1234.5", true, ""},
        {depth, 1, "2,400", true, ""},
        {depth, 1, "  0 ", true, ""},
        {depth, 1, "", true, ""},
        {depth, -1, "-3", false, "20 cm of Refill: -3" + positive},
        {rain, 1, "abc", false, "Not a number: abc"},
        {rain, 1, "22,5", false, "Not a number: 22,5"},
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

}  // namespace
}  // namespace terva

// The grid's view of a real readings store: which typed texts read, and the
// rows the grid finds by role.
#include <gtest/gtest.h>

#include "columns_fixture.h"
#include "windows/readings/readings_grid_store.h"

namespace terva {
namespace {

class GridStoreTest : public test::ColumnsTest {};

TEST_F(GridStoreTest, RefusesTextsThatDoNotReadAsTheCellsValue) {
    Add(season, 1, 1, test::kApril2, 1200, 1300);
    CVCRData* vcr = CurrentSiteStore(Seasons());
    ASSERT_TRUE(vcr && vcr->RefreshReadings());
    ASSERT_EQ(vcr->RecordCount(), 1);
    auto store = MakeGridStore(*vcr);
    const int date = store->RoleRow(IReadingsGridStore::kDate);
    const int depth = vcr->FirstProbeRow();
    ASSERT_GT(date, 0);
    ASSERT_GT(depth, 0);
    struct Case {
        int row;
        const char* text;
        bool reads;
        const char* message;
    };
    const Case cases[] = {
        {date, "31/31/2024", false, "Date+Time Error with: 31/31/2024"},
        {date, "3/4/2024 10:30", true, ""},
        {date, "", true, ""},
        {depth, "abc", false, "Not a number: abc"},
        {depth, "1234.5", true, ""},
        {depth, "  -12 ", true, ""},
        {depth, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message;
        EXPECT_EQ(store->TextReads(c.row, 1, c.text, message), c.reads);
        EXPECT_EQ(message, c.message);
    }
    // Nothing was stored by asking.
    EXPECT_FALSE(vcr->ReadingsDirty());
}

}  // namespace
}  // namespace terva

// The depth graph's nearest point and one row's gauge range.
#include <gtest/gtest.h>

#include "formulas/evaluate.h"
#include "readings/vcr_graph_points.h"
#include "readings_fixture.h"

namespace terva {
namespace {

// Ten pixels a unit across, one a centimetre down.
class LinearCanvas : public IScaleCoordinates {
public:
    void ScaleCoordinates(double x, double y, std::int32_t& outX, std::int32_t& outY) const override {
        // A reading of 30 lands at x 300, while the depth in centimetres is used directly as y.
        outX = static_cast<std::int32_t>(x * 10);
        outY = static_cast<std::int32_t>(y);
    }
};

class GraphPointsTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        // Depths 20, 40 and 60; two probe columns with no values yet.
        Exec("INSERT INTO R10 (TYPE, DATE) VALUES (1, 45000), (1, 45005)");
        Load();
        const int first = store.FirstProbeRow();
        // Starts below the fixed columns, which have negative numbers, and runs to the last
        // record. Only the three points set next are then left to be found.
        for (long c = -3; c <= store.RecordCount(); ++c)
            for (int r = first; r <= store.LastProbeRow(); ++r) store.SetCell(r, c, Variant::Null());
        store.SetCell(first, 1, Variant(30));       // (300, 20)
        store.SetCell(first + 1, 2, Variant(31));   // (310, 40)
        store.SetCell(first + 2, -2, Variant(50));  // Full record: (500, 60)
    }
    LinearCanvas canvas;
};

TEST_F(GraphPointsTest, NearDepthPointFindsThePointWithinFivePixels) {
    struct Case {
        std::int32_t x, y;
        bool found;
        long column;
        std::int16_t depth;
    };
    // The depth returned is the index of the depth row, not centimetres: the point at depth 40
    // gives 2. For (498, 61) the distance to (500, 60) is the root of 4 + 1, about 2.24 pixels, so
    // it is found.
    const Case cases[] = {
        {300, 20, true, 1, 1},                            // on the point
        {303, 23, true, 1, 1},                            // 4.24 pixels
        {303, 24, false, 0, 0},                           // exactly 5 is too far
        {310, 42, true, 2, 2},   {498, 61, true, -2, 3},  // the fixed records are points too
        {100, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Set before each search so the last check can show that the search leaves the current
        // column as it was.
        store.SetCurrentColumn(2);
        // 77 is no valid answer here, so finding it afterwards proves that a miss leaves both
        // outputs untouched.
        long column = 77;
        std::int16_t depth = 77;
        EXPECT_EQ(NearDepthPoint(store, canvas, c.x, c.y, column, depth), c.found) << c.x << "," << c.y;
        EXPECT_EQ(column, c.found ? c.column : 77) << c.x << "," << c.y;
        EXPECT_EQ(depth, c.found ? c.depth : 77) << c.x << "," << c.y;
        EXPECT_EQ(store.CurrentColumn(), 2);
    }
}

TEST_F(GraphPointsTest, GetMaxMinValuesGivesTheRowBetweenRefillAndFull) {
    const int rz1 = store.RZ1Row();
    const std::string name = store.FieldName(rz1);
    store.SetCell(rz1, -2, Variant(100));
    store.SetCell(rz1, -1, Variant(60));
    store.SetCell(rz1, 1, Variant(80));
    // The value comes from the current column, so column 1 must be chosen before the call.
    store.SetCurrentColumn(1);
    std::array<double, 4> v{};
    std::int16_t format = -1;
    ASSERT_TRUE(GetMaxMinValues(store, name, v, format));
    // The order is value, Refill, Full, then the fraction of the range: (80 - 60) / (100 - 60) =
    // 0.5.
    EXPECT_EQ(v, (std::array<double, 4>{80, 60, 100, 0.5}));
    EXPECT_EQ(format, store.GraphField(rz1).fi_Format);

    // No range: Full and Refill equal.
    store.SetCell(rz1, -1, Variant(100));
    // With both limits at 100 the range is zero, so the fraction stays 0 and the result is false.
    EXPECT_FALSE(GetMaxMinValues(store, name, v, format));
    EXPECT_EQ(v[3], 0);

    // Neither a row nor a delivered-irrigation formula.
    v = {1, 2, 3, 4};
    // The array was filled with 1 to 4 beforehand, so the zeros show that a failed call clears old
    // values.
    EXPECT_FALSE(GetMaxMinValues(store, "NOSUCHROW", v, format));
    EXPECT_EQ(v, (std::array<double, 4>{0, 0, 0, 0}));
}

TEST_F(GraphPointsTest, DeliveredIrrigationSourceIsAFormulaAgainstTheSitesAllocation) {
    VQ().SetScope(scope::Dictionary);
    VQ().AssignValue("DelivIrriSoFar", 150);
    store.SetCurrentColumn(1);
    struct Case {
        const char* source;
        const char* allocation;
        bool ranged;
        std::array<double, 4> values;
    } cases[] = {
        {"DelivIrriSoFar", "600", true, {150, 0, 600, 0.25}},
        {"delivirrisofar * 2", "600", true, {300, 0, 600, 0.5}},  // read as capitals
        {"DelivIrriSoFar", "", false, {150, 0, 0, 0}},            // no allocation: no range
    };
    // The allocation is the upper limit and 0 the lower: 150 / 600 = 0.25, and doubled 300 / 600 =
    // 0.5. Without an allocation the call returns false but still gives the value 150.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        sites.Set(10, "ALLOCATIONVOL", c.allocation);
        std::array<double, 4> v{};
        std::int16_t format = -1;
        EXPECT_EQ(GetMaxMinValues(store, c.source, v, format), c.ranged);
        EXPECT_EQ(v, c.values);
        EXPECT_EQ(format, -1);  // no row, no format
    }
}

}  // namespace
}  // namespace terva

/*
 * Drives MDragDrop without a window: its four callbacks write into members of the fixture, which
 * the tests then compare. DDInitialise(true) empties the table and opens it for AddInfoPoint, and
 * DDInitialise(false) closes it while keeping its zones for the mouse. Positions go in through
 * MouseMove, MouseUp or NearSomething, and the answer comes back as a return value, a tip, a
 * pointer shape or a redraw reason.
 */
#include "windows/graphs/hot_spots_table.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace terva {
namespace {

class HotSpotsTest : public test::ProgramTest {
protected:
    HotSpotsTest() {
        table.setToolTip = [this](const std::string& text) { tip = text; };
        table.setPointer = [this](int shape) { pointer = shape; };
        table.setStatus = [this](const std::string& text) { status = text; };
        table.redraw = [this](const std::string& reason) { redraws.push_back(reason); };
        table.InitialiseObjects();
        table.DDInitialise(true);
    }
    MDragDrop table;
    // Starts as a word so that clearing it to empty text shows; pointer starts at -1 likewise, as
    // the tests expect 0 or 14.
    std::string tip, status = "busy";
    int pointer = -1;
    std::vector<std::string> redraws;
};

TEST_F(HotSpotsTest, RegistrationOrdersCornersAndWorksOutTheShape) {
    struct Case {
        std::int32_t x1, y1, x2, y2;
        std::int16_t hint, size;
        HotSpot stored;
    };
    // A second corner of 0,0 collapses onto the first in the 9,4 rows, while 50,60 to 20,30 is
    // sorted to 20,30 to 50,60. A size of 0 is stored as 5 and a size of 2 as 10.
    const Case cases[] = {
        {50, 60, 20, 30, 0, 0, {"t", 1, 2, 5, 20, 30, 50, 60}}, {9, 4, 0, 0, -1, 0, {"t", 1, 1, 5, 9, 4, 9, 4}},
        {9, 4, 0, 0, -1, 2, {"t", 1, 1, 10, 9, 4, 9, 4}},       {5, 0, 0, 0, -1, -3, {"t", 1, 3, 5, 5, 0, 0, 0}},
        {10, 20, 30, 40, 5, 0, {"t", 1, 7, 5, 10, 20, 30, 40}}, {10, 20, 30, 40, 4, 0, {"t", 1, 1, 5, 10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        // Empties the table again, so that each case is number 1.
        table.DDInitialise(true);
        table.AddInfoPoint("t", c.x1, c.y1, c.x2, c.y2, c.hint, c.size);
        ASSERT_EQ(table.NumPoints(), 1);
        const HotSpot& p = table.Point(1);
        EXPECT_EQ(
            std::tie(p.LineStyle, p.HotZoneSize, p.X1, p.Y1, p.X2, p.Y2),
            std::tie(c.stored.LineStyle, c.stored.HotZoneSize, c.stored.X1, c.stored.Y1, c.stored.X2, c.stored.Y2))
            << c.x1 << "," << c.y1 << " hint " << c.hint;
    }
}

TEST_F(HotSpotsTest, NothingRegistersOutsideADrawingOrWithoutText) {
    table.AddInfoPoint("", 1, 1, 0, 0, 1, 0);
    table.DDInitialise(false);
    table.AddInfoPoint("late", 1, 1, 0, 0, 1, 0);
    EXPECT_EQ(table.NumPoints(), 0);
}

TEST_F(HotSpotsTest, HoverShowsTheTextOfTheLastZoneUnderThePointer) {
    table.AddInfoPoint("RZ1 120", 200, 150, 0, 0, -1, 0);
    table.AddInfoPoint("Full 140", 190, 140, 230, 160, 5, 0);
    table.DDInitialise(false);
    struct Case {
        double x, y;
        const char* tip;
        int pointer;
    };
    // The second zone spans 190 to 230 by 140 to 160 and catches 5 further out, so x counts from
    // 185 to 235. At 195,150 both zones match and the later one wins; 165.5 rounds to 166, past
    // the edge at 165.
    const Case cases[] = {{195, 150, "Full 140", 14}, {184.5, 150, "", 0},        {185, 150, "Full 140", 14},
                          {200, 165.5, "", 0},        {205, 150, "Full 140", 14}, {236, 150, "", 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(table.MouseMove(0, 0, c.x, c.y));
        EXPECT_EQ(tip, c.tip) << c.x << "," << c.y;
        EXPECT_EQ(pointer, c.pointer) << c.x << "," << c.y;
    }
}

TEST_F(HotSpotsTest, APointIsNearWithinItsCatchDistanceAndHalvesGoToEven) {
    table.AddInfoPoint("p", 200, 150, 0, 0, -1, 0);
    EXPECT_TRUE(table.NearSomething(195, 150));
    EXPECT_FALSE(table.NearSomething(194, 150));
    table.DDInitialise(true);
    table.AddInfoPoint("q", 26, 10, 0, 0, -1, 0);
    // 20.5 rounds to 20, which is 6 away from 26; rounding halves up would give 21 and a hit.
    EXPECT_FALSE(table.NearSomething(20.5, 10));
    EXPECT_TRUE(table.NearSomething(21.5, 10));
}

TEST_F(HotSpotsTest, TheTableGrowsByAHundredAndKeepsItsSize) {
    // 201 zones need a third block of a hundred, hence 300.
    for (int i = 1; i <= 201; ++i) table.AddInfoPoint("p" + std::to_string(i), i, i, 0, 0, 1, 0);
    EXPECT_EQ(table.UpperBound(), 300);
    EXPECT_EQ(table.Point(1).Text, "p1");
    EXPECT_EQ(table.Point(201).Text, "p201");
    table.DDInitialise(true);
    EXPECT_EQ(table.NumPoints(), 0);
    EXPECT_EQ(table.UpperBound(), 300);
    // More zones than a 16-bit count holds are all kept and found.
    for (int i = 1; i <= 40000; ++i) table.AddInfoPoint("z", i, 10, 0, 0, 1, 0);
    EXPECT_EQ(table.NumPoints(), 40000);
    EXPECT_TRUE(table.NearSomething(39999, 10));
    // Zone 39999 is exactly under the pointer and zone 40000 is 1 away; the later one is reported.
    EXPECT_EQ(table.NearInfo(), 40000);
}

TEST_F(HotSpotsTest, ALeftReleaseAwayFromZonesRedraws) {
    table.AddInfoPoint("p", 200, 150, 0, 0, -1, 0);
    table.DDInitialise(false);
    table.MouseDown(1, 1, 10, 10);
    EXPECT_TRUE(table.MouseUp(1, 1, 10, 10));
    EXPECT_EQ(redraws, std::vector<std::string>{"MDragDrop"});
    EXPECT_EQ(status, "");
    table.MouseMove(1, 1, 200, 150);
    EXPECT_FALSE(table.MouseUp(1, 1, 200, 150));
    // Button 4 asks for no redraw though 10,10 is clear of the zone.
    EXPECT_FALSE(table.MouseUp(4, 0, 10, 10));
    EXPECT_EQ(redraws.size(), 1u);
}

TEST_F(HotSpotsTest, GrabHandlesEmptyTheStatusOnlyWhileCollecting) {
    table.DDInitialise(false);
    table.PlotGrabHandles(false);
    EXPECT_EQ(status, "busy");
    table.DDInitialise(true);
    table.PlotGrabHandles(false);
    EXPECT_EQ(status, "");
}

}  // namespace
}  // namespace terva

#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "formulas/linear.h"
#include "support/test_program.h"

namespace terva {
namespace {

class LinearTest : public test::ProgramTest {
protected:
    void Points(int w, double x1, double y1, double x2, double y2) {
        line.SetX1(w, x1);
        line.SetY1(w, y1);
        line.SetX2(w, x2);
        line.SetY2(w, y2);
    }
    CLinear line;
};

TEST_F(LinearTest, OrdinaryVerticalAndHorizontalLines) {
    Points(1, 0, 0, 2, 4);
    EXPECT_TRUE(line.Calculate(1));
    EXPECT_EQ(line.Slope(1), 2);
    EXPECT_EQ(line.Intercept(1), 0);
    EXPECT_EQ(line.YValue(1, 3), 6);
    EXPECT_EQ(line.XValue(1, 5), 2.5);

    Points(1, 1, 1, 1, 5);
    EXPECT_FALSE(line.Calculate(1));
    EXPECT_EQ(line.Slope(1), 2);  // left as it was
    EXPECT_EQ(line.Intercept(1), 0);
    // Two points with the same x allow no interpolation, and -99 says so.
    EXPECT_EQ(line.Interpolate(1, 1, 1, 5, 3), -99);

    Points(2, 0, 3, 4, 3);
    EXPECT_TRUE(line.Calculate(2));
    // A level line at 3 never reaches y = 7, which gives 9999.
    EXPECT_EQ(line.XValue(2, 7), 9999);
    EXPECT_EQ(line.Interpolate(0, 10, 10, 20, 2.5), 12.5);
}

TEST_F(LinearTest, IntersectionsAndSectors) {
    line.SetX1(1, 0);
    line.SetY1(1, 0);
    line.SetSlope(1, 1);
    Points(2, 0, 2, 2, 0);
    EXPECT_TRUE(line.Intersect());
    // y = x meets y = 2 - x at (1, 1); the caller need not run Calculate first.
    EXPECT_EQ(line.X(3), 1);
    EXPECT_EQ(line.Y(3), 1);
    EXPECT_TRUE(line.IntersectSector(2));
    Points(2, 2, 0, 3, -1);  // the same line, outside this segment
    EXPECT_FALSE(line.IntersectSector(2));
    // Parallel lines: line 3 keeps its point.
    Points(2, 0, 5, 1, 6);
    EXPECT_FALSE(line.Intersect());
    EXPECT_EQ(line.X(3), 1);
    // A vertical line does not intersect.
    Points(2, 4, 0, 4, 9);
    EXPECT_FALSE(line.Intersect());
    // The given slope stays: new points on line 1 keep slope 1.
    Points(1, 0, 5, 10, 5);
    EXPECT_TRUE(line.Calculate(1));
    EXPECT_EQ(line.Slope(1), 1);
    EXPECT_EQ(line.Intercept(1), 5);
}

TEST_F(LinearTest, NearLine) {
    program.TraceEverything();
    Points(1, 0, 0, 10, 0);
    ASSERT_TRUE(line.Calculate(1));
    EXPECT_TRUE(line.NearLine(1, 5, 0.5, 1));
    EXPECT_TRUE(line.NearLine(1, 10.5, 0.5, 1));
    EXPECT_FALSE(line.NearLine(1, 5, 1.5, 1));
    // Being level with the line is not enough: x = 12 is 2 past the end at 10, while 10.5 above is
    // only 0.5 past it.
    EXPECT_FALSE(line.NearLine(1, 12, 0, 1));
    EXPECT_TRUE(program.Traced("CLinear", "x=10.5:y=0.5:distance= 0.5"));
}

TEST_F(LinearTest, BadLineNumbersAndOverflow) {
    EXPECT_THROW(line.SetX1(4, 1), VbError);
    EXPECT_THROW(line.Calculate(-1), VbError);
    // These two show the error in a message box and return false, where SetX1 and Calculate let
    // the VbError out.
    EXPECT_FALSE(line.IntersectSector(7));
    EXPECT_FALSE(line.NearLine(9, 0, 0, 1));
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(program.Messages().shown[0].text.rfind("Subscript out of range\r\nCLinear:IntersectSector\r\n", 0), 0u);
    // The slope would be 1e300 / 1e-300, beyond the range of a double, and must throw instead of
    // becoming infinite.
    Points(1, 0, 0, 1e-300, 1e300);
    EXPECT_THROW(line.Calculate(1), VbError);
}

}  // namespace
}  // namespace terva

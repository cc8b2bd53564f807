/*
 * Checks how a canvas converts between graph values, fractions of the page area and pixels. Two
 * straight lines are chained for an axis, one from value to fraction and one from fraction to
 * pixel; axis 1 runs across and axis 2 down. A typical test binds a surface, sets margins and
 * graph edges and then runs a matrix calculation, because new edges take effect only through that
 * calculation. Many expected pixels rest on 254 dpi, where one centimetre is 100 pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/canvas/canvas_fixture.h"

namespace terva {
namespace {

using test::ErrorOf;

class CanvasGeometryTest : public test::CanvasTest {
protected:
    // A page of 540 pixels with 20-pixel margins left and right: the page
    // area is 500 pixels from pixel 20; graph x 0..50 at 0.1..0.9.
    void PageOf500() {
        // Surface and margins come before InitialisePort(), and the calculation comes last so that
        // it picks up the edges. A margin of 0.2 cm is 0.2 / 2.54 * 254 = 20 pixels.
        canvas.SetCanvas(&narrow);
        canvas.Margins(0.2F, 0.2F, 0.2F, 0.2F);
        ASSERT_TRUE(canvas.InitialisePort());
        canvas.SetGraphLeftP(1, 0);
        canvas.SetGraphRightP(1, 50);
        canvas.SetGraphLeftPCNT(1, 0.1);
        canvas.SetGraphRightPCNT(1, 0.9);
        // The "left" edge of axis 2 is the top one: 100 sits at 0.1 of the 400-pixel page height,
        // pixel 20 + 40 = 60, and 0 sits at 0.9, pixel 20 + 360 = 380.
        canvas.SetGraphLeftP(2, 100);
        canvas.SetGraphRightP(2, 0);
        canvas.SetGraphLeftPCNT(2, 0.1);
        canvas.SetGraphRightPCNT(2, 0.9);
        canvas.CalculateXYTransposeMatrices();
    }
    draw::RecordingSurface narrow{"picNarrow", 540, 440, 254};
};

// No surface is bound and no matrix calculated at this point, so an early question must get 0
// rather than an error.
TEST_F(CanvasGeometryTest, FreshCanvasAnswersZero) {
    EXPECT_EQ(canvas.DeviceX(12.5), 0);
    EXPECT_EQ(canvas.DeviceY(-7), 0);
    EXPECT_EQ(canvas.ProblemX(300), 0);
    EXPECT_EQ(canvas.Percent2DeviceX(0.5), 0);
    EXPECT_EQ(canvas.LengthX(10), 0);
    EXPECT_EQ(canvas.TickProblem(10, 1), 0);
    EXPECT_EQ(canvas.TextProblemY(10), 0);
    EXPECT_EQ(canvas.Name(), "Canvas Destination: 0");
}

TEST_F(CanvasGeometryTest, ProblemPercentAndDeviceMeetThroughTwoSingleLines) {
    PageOf500();
    // Pixel 70 is 20 + 0.1 * 500 and pixel 470 is 20 + 0.9 * 500, so 50 units cover 400 pixels, 8
    // to the unit. The view port reaches 50 pixels further on each side, which is 50 / 8 = 6.25
    // units.
    EXPECT_EQ(canvas.DeviceX(0), 70);
    EXPECT_EQ(canvas.DeviceX(50), 470);
    EXPECT_EQ(canvas.GraphLeftD(1), 70);
    EXPECT_EQ(canvas.GraphRightD(1), 470);
    EXPECT_NEAR(canvas.ViewPortLeftProblem(1), -6.25, 1e-5);
    EXPECT_NEAR(canvas.ViewPortRightProblem(1), 56.25, 1e-5);
    EXPECT_NEAR(canvas.ViewPortWidthProblem(1), 62.5, 1e-5);
    // y runs down: 100 at the top edge.
    EXPECT_EQ(canvas.DeviceY(100), 60);
    EXPECT_EQ(canvas.DeviceY(0), 380);
    EXPECT_EQ(canvas.SmallestGraphDimensionDev(), 320);
    EXPECT_NEAR(canvas.ProblemX(270), 25, 1e-5);
    EXPECT_NEAR(canvas.Problem2Percent(25, 1), 0.5, 1e-6);
    EXPECT_NEAR(canvas.Percent2ProblemX(0.5F), 25, 1e-5);

    // In percent mode the same call takes a fraction of the page area: 0.5 gives 20 + 250 = 270.
    // Switching modes needs no new calculation in either direction.
    canvas.SetScaleModePercent();
    EXPECT_EQ(canvas.DeviceX(0.5), 270);
    EXPECT_EQ(canvas.DeviceY(0), 20);
    // The problem matrix is untouched by the current mapping.
    EXPECT_NEAR(canvas.ProblemX(canvas.DeviceX(0.5)), 25, 1e-5);
    canvas.SetScaleModeProblem();
    EXPECT_EQ(canvas.DeviceX(50), 470);
}

TEST_F(CanvasGeometryTest, EqualEdgesMapEveryValueToPixelOne) {
    PageOf500();
    canvas.SetGraphRightP(1, 0);
    // Edges 0 and 0 leave no span to divide by, so the calculation falls back to a constant pixel
    // 1, and the way back to graph values answers 0.
    canvas.CalculateTransposeMatrices(1);
    for (double x : {-1000.0, 0.0, 25.0, 1e6}) EXPECT_EQ(canvas.DeviceX(x), 1) << x;
    EXPECT_EQ(canvas.ViewPortLeftProblem(1), 0);
    EXPECT_EQ(canvas.ViewPortRightProblem(1), 0);
    EXPECT_EQ(canvas.Percent2ProblemX(0.7F), 0);
}

TEST_F(CanvasGeometryTest, DeviceValuesRoundHalfToEvenAndClamp) {
    Identity();
    const double inf = std::numeric_limits<double>::infinity();
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Results stop at 30000 on both
    // sides, also for 5e9, which a 32-bit integer cannot hold, and for the infinities. NaN gives
    // 0.
    struct Case {
        double problem;
        std::int32_t device;
    } cases[] = {{2.5, 2},       {3.5, 4},       {12.5, 12},       {13.5, 14},   {-2.5, -2},
                 {30000, 30000}, {40000, 30000}, {-31000, -30000}, {5e9, 30000}, {-1e12, -30000},
                 {inf, 30000},   {-inf, -30000}, {std::nan(""), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(canvas.DeviceX(c.problem), c.device) << c.problem;
        EXPECT_EQ(canvas.DeviceY(c.problem), c.device) << c.problem;
    }
}

TEST_F(CanvasGeometryTest, SecondMyScaleKeepsTheFirstForRestore) {
    Identity();
    canvas.MyScale(100, 100, 200, 300, 0, 0, 1, 1);
    EXPECT_EQ(canvas.DeviceX(0.5), 150);
    EXPECT_EQ(canvas.DeviceY(0.5), 200);
    // The second rectangle is measured in units of the first scale: 0..1 there is pixel 100..200,
    // so 10 on the new scale lands on 200. One restore returns to the first scale, not to the
    // identity mapping.
    canvas.MyScale(0, 0, 1, 1, 0, 0, 10, 10);
    EXPECT_EQ(canvas.DeviceX(10), 200);
    canvas.MyScaleRestore();
    EXPECT_EQ(canvas.DeviceX(0.5), 150);
    EXPECT_EQ(canvas.DeviceY(1), 300);
    // The problem matrix answers in the graph's own terms meanwhile.
    EXPECT_NEAR(canvas.ProblemX(150), 150, 1e-4);
}

TEST_F(CanvasGeometryTest, RelativePositionTakesABandFromTheBottom) {
    struct Case {
        std::int16_t axis;
        double max, min, top, bottom;
    } cases[] = {{2, 100, 50, 0.1, 0.5}, {1, 50, 0, 0.5, 0.9}, {2, 100, 0, 0.1, 0.9}};
    // The edges are reset for each case because the call overwrites them. For 100 and 50, the band
    // 0.1..0.9 is 0.8 high, so the top is 0.9 - 0.8 * 1 = 0.1 and the bottom 0.9 - 0.8 * 0.5 =
    // 0.5. The case with axis 1 moves the edges of axis 2 as well.
    for (const Case& c : cases) {
        canvas.SetGraphLeftPCNT(2, 0.1);
        canvas.SetGraphRightPCNT(2, 0.9);
        canvas.CalculateRelativePosition(c.axis, c.max, c.min);
        EXPECT_NEAR(canvas.GraphLeftPCNT(2), c.top, 1e-12) << c.max << "," << c.min;
        EXPECT_NEAR(canvas.GraphRightPCNT(2), c.bottom, 1e-12) << c.max << "," << c.min;
    }
}

TEST_F(CanvasGeometryTest, ViewPortSetsMarginsFromTheRectangle) {
    draw::RecordingSurface a4("picA4", 2100, 2970, 254);
    canvas.SetCanvas(&a4);
    ASSERT_TRUE(canvas.InitialisePort());
    // The rectangle is in centimetres from the top left corner: 20 cm is pixel 2000, which leaves
    // a right margin of 1 cm on this 21 cm wide page.
    canvas.ViewPort(1, 2, 20, 27);
    EXPECT_EQ(a4.Dev().ScaleMode(), draw::ScalePixels);
    canvas.CalculateXYTransposeMatrices();
    EXPECT_EQ(canvas.Percent2DeviceX(0), 100);
    EXPECT_EQ(canvas.Percent2DeviceX(1), 2000);
    EXPECT_EQ(canvas.Percent2DeviceY(0), 200);
    EXPECT_EQ(canvas.Percent2DeviceY(1), 2700);
}

TEST_F(CanvasGeometryTest, GraphOptionsMarginsComeFromTheOptions) {
    // The options hold margins as text in centimetres, in the order left, right, top, bottom.
    GOptions().SetMargin(0, "1");
    GOptions().SetMargin(1, "2");
    GOptions().SetMargin(2, "0.5");
    GOptions().SetMargin(3, "1.5");
    canvas.SetCanvas(&picture);
    canvas.SetGraphOptionsMargins();
    ASSERT_TRUE(canvas.InitialisePort());
    canvas.CalculateXYTransposeMatrices();
    EXPECT_EQ(canvas.Percent2DeviceX(0), 100);
    EXPECT_EQ(canvas.Percent2DeviceX(1), 1024 - 200);
    EXPECT_EQ(canvas.Percent2DeviceY(0), 50);
    EXPECT_EQ(canvas.Percent2DeviceY(1), 1024 - 150);
}

TEST_F(CanvasGeometryTest, LengthsKeepOrDropTheSignOfTheScale) {
    // Graph x reversed: 256 at the left edge, 0 at the right: scale -4.
    canvas.SetCanvas(&picture);
    canvas.Margins(0, 0, 0, 0);
    ASSERT_TRUE(canvas.InitialisePort());
    canvas.SetGraphLeftP(1, 256);
    canvas.SetGraphRightP(1, 0);
    canvas.SetGraphRightPCNT(1, 1);
    canvas.CalculateTransposeMatrices(1);
    // ProblemLengthX() and LengthX() use only the size of the scale: -20 / 4 = -5 and -10 * 4 =
    // -40. The tick conversions keep its sign: 10 * -4 = -40 and -40 / -4 = 10.
    EXPECT_EQ(canvas.ProblemLengthX(-20), -5);
    EXPECT_EQ(canvas.TextProblemX(-20), 5);
    EXPECT_EQ(canvas.LengthX(-10), -40);
    EXPECT_EQ(canvas.TickDevice(10, 1), -40);
    EXPECT_EQ(canvas.TickProblem(-40, 1), 10);
}

TEST_F(CanvasGeometryTest, AxisOutOfRange) {
    Identity();
    // The edge accessors raise the error for axis 0 and 3. The conversions accept a wider range:
    // -1 and 5 are refused, while 0, 3 and 4 answer 0.
    EXPECT_EQ(ErrorOf([&] { (void)canvas.GraphLeftP(3); }), 9);
    EXPECT_EQ(ErrorOf([&] { canvas.SetGraphRightPCNT(0, 1); }), 9);
    EXPECT_EQ(ErrorOf([&] { (void)canvas.TickProblem(10, 5); }), 9);
    EXPECT_EQ(ErrorOf([&] { (void)canvas.Problem2Percent(1, -1); }), 9);
    EXPECT_EQ(canvas.TickProblem(10, 3), 0);
    EXPECT_EQ(canvas.TickDevice(10, 0), 0);
    EXPECT_EQ(canvas.Problem2Percent(10, 4), 0);
    // A bad axis changes nothing and only traces.
    canvas.CalculateTransposeMatrices(3);
    EXPECT_TRUE(Reported("CalculateTransposeMatrices"));
    EXPECT_EQ(canvas.DeviceX(100), 100);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(CanvasGeometryTest, LineWidthsAndSymbolSizeFollowTheCalculation) {
    GOptions().SetLineWidth(0, 1);
    GOptions().SetLineWidth(3, 3);
    // The symbol size becomes pixels when the matrices are calculated, so it is set before
    // Identity() here, and each later change is followed by a calculation.
    canvas.SetSymbolSize(Variant(4.0));
    Identity();
    // 254 dpi: 1 point is 3.53 pixels, 3 points 10.58.
    canvas.UseDrawWidth(0);
    EXPECT_EQ(canvas.DrawWidth(), 4);
    canvas.UseDrawWidth(3);
    EXPECT_EQ(canvas.DrawWidth(), 11);
    // 4 % of the 1024 pixels would be 41, a symbol of 4.1 mm: symbols stop at 4 mm.
    EXPECT_EQ(canvas.SymbolSizeD(), 40);
    // A refused index must leave the pen as it was, at 11 pixels.
    EXPECT_EQ(ErrorOf([&] { canvas.UseDrawWidth(4); }), 9);
    EXPECT_EQ(canvas.DrawWidth(), 11);
    // Text that is not a number counts as size 0 and raises no error; Null below does the same.
    canvas.SetSymbolSize(Variant("abc"));
    canvas.CalculateXYTransposeMatrices();
    EXPECT_EQ(canvas.SymbolSizeD(), 0);
    canvas.SetSymbolSize(Variant::Null());
    canvas.CalculateXYTransposeMatrices();
    EXPECT_EQ(canvas.SymbolSizeD(), 0);
}

}  // namespace
}  // namespace terva

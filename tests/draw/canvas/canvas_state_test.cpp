/*
 * Checks the pen, fill and colour state of a canvas and two ways of putting it back.
 * SaveGraphicState() and RestoreGraphicState() work as a stack ten entries deep and have to be
 * paired, while UseBorder() and RestoreCurrent() remember a single pen. Settings pass through the
 * canvas to a device, which the tests also read directly to see what arrived.
 */
#include <gtest/gtest.h>

#include "draw/canvas/canvas_fixture.h"

namespace terva {
namespace {

class CanvasStateTest : public test::CanvasTest {};

TEST_F(CanvasStateTest, PointsToPixels) {
    draw::RecordingSurface screen("picScreen", 100, 100, 96);
    canvas.SetCanvas(&screen);
    // Pixels are points * dpi / 72: 3 * 96 / 72 = 4. Zero, negative and very thin widths, such as
    // 0.25 points or 0.33 pixels, are raised to 1.
    struct Case {
        float points;
        std::int16_t pixels;
    } onScreen[] = {{3, 4}, {0, 1}, {0.25F, 1}, {-2, 1}};
    for (const Case& c : onScreen) {
        canvas.SetDrawWidthPoints(c.points);
        EXPECT_EQ(canvas.DrawWidth(), c.pixels) << c.points;
    }
    canvas.SetCanvasPrinter();
    // These widths fit 600 dpi: 8.33 rounds down to 8 and 16.67 up to 17, so twice the points need
    // not be twice the pixels.
    struct Case onPrinter[] = {{1, 8}, {2, 17}};
    for (const Case& c : onPrinter) {
        canvas.SetDrawWidthPoints(c.points);
        EXPECT_EQ(canvas.DrawWidth(), c.pixels) << c.points;
    }
}

TEST_F(CanvasStateTest, StylesAndColours) {
    Identity();
    struct Case {
        // SetDrawStyle() accepts 0 to 6 and turns the values outside into 0.
        std::int16_t given, kept;
    } styles[] = {{7, 0}, {-1, 0}, {6, 6}, {3, 3}};
    for (const Case& c : styles) {
        canvas.SetDrawStyle(c.given);
        EXPECT_EQ(canvas.DrawStyle(), c.kept) << c.given;
    }
    // SetPen() skips the checks of the single setters: style 9 is kept, and a negative colour is
    // an error instead of a random pick.
    canvas.SetPen(9, 0, 0x00FF00);
    EXPECT_EQ(canvas.DrawStyle(), 9);
    EXPECT_EQ(Log().ForeColor(), 0x00FF00);
    EXPECT_EQ(test::ErrorOf([&] { canvas.SetPen(0, 1, -1); }), draw::InvalidPropertyValue);

    canvas.SetFillStyle(5);
    // A negative fill style is ignored, so the 5 stays; it does not fall back to 0 as a draw style
    // does.
    canvas.SetFillStyle(-1);
    EXPECT_EQ(Log().FillStyle(), 5);

    // A negative colour picks a fixed colour: the nearest of r x 8.
    struct Pick {
        double r;
        draw::Rgb colour;
    } picks[] = {{0.0, 0x000000}, {0.0625, 0x000000}, {0.13, 0x800000},
                 {0.5, 0x000080}, {0.9, 0xC0C0C0},    {0.99, 0x808080}};
    // The source is replaced by a constant to make the pick repeatable. 0.0625 * 8 = 0.5 rounds to
    // the even 0, 0.13 * 8 = 1.04 to 1, and 0.99 * 8 = 7.92 to 8, so nine colours can come up, not
    // eight.
    for (const Pick& p : picks) {
        canvas.SetRandomSource([r = p.r] { return r; });
        canvas.SetForeColor(-1);
        EXPECT_EQ(canvas.ForeColor(), p.colour) << p.r;
        canvas.SetFillColor(-5);
        EXPECT_EQ(Log().FillColor(), p.colour) << p.r;
    }
}

TEST_F(CanvasStateTest, TenSavesAndTenRestoresGiveEveryValueBack) {
    Identity();
    auto level = [](int i) { return static_cast<draw::Rgb>(0x010101 * i); };
    for (int i = 0; i < 10; ++i) {
        canvas.SetForeColor(level(i));
        // The offset of 20 keeps fill colours apart from pen colours, so a restore that mixed up
        // the two would show.
        canvas.SetFillColor(level(i + 20));
        canvas.SetFillStyle(static_cast<std::int16_t>(i % 8));
        canvas.SetDrawWidth(static_cast<std::int16_t>(i + 1));
        // This goes straight to the device, so the save has to pick up the style from there.
        Log().SetDrawStyle(static_cast<std::int16_t>(i % 7));
        canvas.SaveGraphicState();
    }
    canvas.SetForeColor(0xFFFFFF);
    canvas.SetDrawWidth(50);
    for (int i = 9; i >= 0; --i) {
        canvas.RestoreGraphicState();
        EXPECT_EQ(canvas.ForeColor(), level(i)) << i;
        EXPECT_EQ(Log().FillColor(), level(i + 20)) << i;
        EXPECT_EQ(Log().FillStyle(), i % 8) << i;
        EXPECT_EQ(canvas.DrawWidth(), i + 1) << i;
        EXPECT_EQ(Log().DrawStyle(), i % 7) << i;
    }
    EXPECT_FALSE(Reported("RestoreGraphicState"));
}

TEST_F(CanvasStateTest, UnpairedSavesAndRestoresAreReportedAndHarmless) {
    Identity();
    canvas.SetForeColor(0x00FF00);
    canvas.SetDrawWidth(2);
    // Ten saves fill the stack. The eleventh is counted and traced but stores nothing.
    for (int i = 0; i < 11; ++i) canvas.SaveGraphicState();
    EXPECT_TRUE(program.Traced("CCanvas", ":Assert:SaveStatePointer:11"));
    canvas.SetForeColor(0x0000FF);
    canvas.SetDrawWidth(7);
    // The eleventh restore pairs with the save that stored nothing.
    canvas.RestoreGraphicState();
    EXPECT_TRUE(Reported("RestoreGraphicState"));
    EXPECT_EQ(canvas.ForeColor(), 0x0000FF);
    // The remaining ten restores empty the stack, ending with the values set before the first
    // save.
    for (int i = 0; i < 10; ++i) canvas.RestoreGraphicState();
    EXPECT_EQ(canvas.ForeColor(), 0x00FF00);
    EXPECT_EQ(canvas.DrawWidth(), 2);
    // One more: nothing to give back, nothing changes.
    program.Trace().lines.clear();
    // The trace was cleared first, because the earlier report would otherwise satisfy the next
    // check.
    canvas.RestoreGraphicState();
    EXPECT_TRUE(Reported("RestoreGraphicState"));
    EXPECT_EQ(canvas.ForeColor(), 0x00FF00);
    EXPECT_EQ(canvas.DrawWidth(), 2);
    // The stack still works afterwards.
    canvas.SaveGraphicState();
    canvas.SetForeColor(0);
    canvas.RestoreGraphicState();
    EXPECT_EQ(canvas.ForeColor(), 0x00FF00);
}

TEST_F(CanvasStateTest, BorderPenAndBack) {
    Identity();
    canvas.SetForeColor(0x111111);
    canvas.SetDrawStyle(2);
    canvas.SetDrawWidth(3);
    // Border colour -1 means no border: UseBorder() then leaves colour and width alone.
    canvas.SetBorder(-1, 5, 0);
    canvas.UseBorder();
    EXPECT_EQ(canvas.ForeColor(), 0x111111);
    EXPECT_EQ(canvas.DrawWidth(), 3);
    // At 254 dpi a border of 1 point is 3.53 pixels, rounded to 4.
    canvas.SetBorder(0x0000FF, 1, 0);
    canvas.UseBorder();
    EXPECT_EQ(canvas.ForeColor(), 0x0000FF);
    EXPECT_EQ(canvas.DrawWidth(), 4);
    // Changing the style after UseBorder() shows that RestoreCurrent() gives back the pen
    // remembered at that call, not the latest setting.
    canvas.SetDrawStyle(0);
    canvas.RestoreCurrent();
    EXPECT_EQ(canvas.ForeColor(), 0x111111);
    EXPECT_EQ(canvas.DrawWidth(), 3);
    EXPECT_EQ(canvas.DrawStyle(), 2);
}

}  // namespace
}  // namespace terva

/*
 * Checks where and in which font a canvas writes labels, how it measures text and what it draws
 * around it. A label goes from font choice through measuring and placing to TextOut calls, and a
 * label with an info text also records a zone. The set-up clears the log after opening the port,
 * so the log starts with the calls under test. Expected positions follow from the fixed character
 * sizes of the recording device.
 */
#include <gtest/gtest.h>

#include "draw/axes/text_xy.h"
#include "draw/canvas/canvas_fixture.h"

namespace terva {
namespace {

using test::InfoPoint;

// On a 96-dpi picture with base font 8 points; recorded text is 0.6 x the
// font's pixel height wide a character and 1.2 x high a line.
class CanvasTextTest : public test::CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        canvas.SetCanvas(&screen);
        canvas.Margins(0, 0, 0, 0);
        ASSERT_TRUE(canvas.InitialisePort());
        ASSERT_TRUE(canvas.OpenPort());
        // The base size is set after the port is open and is what label sizes refer to: 8 points
        // are 8 * 96 / 72 = 10.67, so 11 pixels.
        canvas.SetFontSize(8);
        canvas.SetFontCreate(2);
        screen.Recorder().ClearLog();
    }
    // The TextOut lines of the log.
    std::string TextOuts() {
        std::string out;
        for (const draw::DeviceCall& c : screen.Recorder().Calls()) {
            // The font part is cut off so that a comparison covers position and text only.
            if (c.op == "TextOut") out += "TextOut " + c.args.substr(0, c.args.find(" font=")) + "\n";
        }
        return out;
    }
    draw::RecordingSurface screen{"picScreen", 400, 300, 96};
};

TEST_F(CanvasTextTest, LabelSizeIsAPercentOfTheBaseFont) {
    canvas.SetFontCreate(0);
    struct Case {
        float size, points;
    } cases[] = {{150, 12}, {0, 8}, {-5, 8}, {50, 4}};
    // A size of 150 gives 8 * 1.5 = 12 points. Zero and negative sizes mean the base font
    // unchanged.
    for (const Case& c : cases) {
        canvas.LabelXYDev("A", 100, 100, 0, c.size, 0, false);
        EXPECT_EQ(screen.Dev().FontSize(), c.points) << c.size;
    }
    // Own fonts: Arial, character height in pixels, rotation in tenths.
    canvas.SetFontCreate(2);
    screen.Recorder().ClearLog();
    canvas.LabelXYDev("A", 100, 100, 0, 150, 90, true);
    // The label's 12 points are 12 * 96 / 72 = 16 pixels; bold shows as 700 and 90 degrees as 900.
    // The font is selected first and given back last.
    EXPECT_EQ(screen.Recorder().Calls().front().op + " " + screen.Recorder().Calls().front().args,
              "SelectFont Arial/16/700/900");
    EXPECT_EQ(screen.Recorder().Calls().back().op, "RestoreFont");
    // Mode 1: the device's font unless rotated.
    canvas.SetFontCreate(1);
    screen.Recorder().ClearLog();
    canvas.LabelXYDev("A", 100, 100, 0, 0, 0, false);
    canvas.LabelXYDev("A", 100, 100, 0, 0, 90, false);
    const std::string log = screen.Recorder().Text();
    // With both searches ending at the rotated font, the unrotated label before it has selected
    // none and used the device's own.
    EXPECT_EQ(log.find("SelectFont"), log.find("SelectFont Arial/11/400/900"));
    EXPECT_NE(log.find("SetFontSize 8"), std::string::npos);
}

TEST_F(CanvasTextTest, OrientationCodesPlaceTheText) {
    // "AB" at 8 points: 11 px font, 14 wide (2 x 7), 13 high.
    struct Case {
        std::int16_t code;
        int x, y;
    } cases[] = {{0, 93, 94}, {1, 100, 88}, {2, 100, 94}, {3, 100, 100}, {4, 93, 100}, {5, 86, 100},
                 {6, 86, 94}, {7, 86, 88},  {8, 93, 88},  {-8, 93, 85},  {12, 93, 94}};
    // Codes 1 to 8 go clockwise round the anchor from the upper right, and 0 centres. Left of it
    // the text starts at 100 - 14 = 86. Code -8 sits 3 pixels higher than 8, and the unknown 12 is
    // traced and placed like 0.
    for (const Case& c : cases) {
        screen.Recorder().ClearLog();
        canvas.LabelXYDev("AB", 100, 100, c.code, 0, 0, false);
        EXPECT_EQ(TextOuts(), "TextOut " + std::to_string(c.x) + "," + std::to_string(c.y) + " \"AB\"\n") << c.code;
    }
    EXPECT_TRUE(program.Traced("CCanvas", ":Assert:Unknown Orientate:12"));
}

TEST_F(CanvasTextTest, SeveralLinesSymbolAllowanceAndZones) {
    canvas.LabelXYDev("A\rB", 100, 100, 0, 0, 0, false, "two lines");
    EXPECT_EQ(TextOuts(), "TextOut 97,88 \"A\"\nTextOut 97,101 \"B\"\n");
    EXPECT_EQ(hotSpots.points, (std::vector<InfoPoint>{{"two lines", 100, 100, 107, 126, 5, 0}}));

    // The symbol size is a percentage of the smaller graph side: 4 % of 300 pixels is 12. The
    // graph therefore has to fill the surface and be calculated first.
    canvas.SetSymbolSize(Variant(12 * 100.0 / 300));
    canvas.SetGraphRightP(1, 400);
    canvas.SetGraphRightPCNT(1, 1);
    canvas.SetGraphRightP(2, 300);
    canvas.SetGraphRightPCNT(2, 1);
    canvas.CalculateXYTransposeMatrices();
    ASSERT_EQ(canvas.SymbolSizeD(), 12);
    canvas.SetAllowForSymbol(true);
    screen.Recorder().ClearLog();
    canvas.LabelXYDev("AB", 100, 100, 2, 0, 0, false);
    // The same label starts at 100 without the allowance; the symbol pushes it 3 pixels to the
    // right.
    EXPECT_EQ(TextOuts(), "TextOut 103,94 \"AB\"\n");

    hotSpots.points.clear();
    screen.Recorder().ClearLog();
    // An empty text draws nothing and selects no font, yet its zone is still recorded, with no
    // extent.
    canvas.LabelXYDev("", 40, 50, 0, 0, 0, false, "empty");
    EXPECT_EQ(screen.Recorder().Text(), "");
    EXPECT_EQ(hotSpots.points, (std::vector<InfoPoint>{{"empty", 40, 50, 40, 50, 5, 0}}));
}

TEST_F(CanvasTextTest, BorderDebugLinesAndPositionedText) {
    // 0.75 points at 96 dpi is exactly 1 pixel. The log writes the low byte of a colour first, so
    // 0x0000FF appears as FF0000.
    canvas.SetBorder(0x0000FF, 0.75F, 0);
    canvas.SetShowDebugLines(true);
    canvas.LabelXYDev("AB", 100, 100, 0, 0, 0, false, "", true);
    const std::string log = screen.Recorder().Text();
    // The guide box is the bare text box, 14 by 13. The border box adds 3 pixels left and right
    // and 1 above and below.
    EXPECT_NE(log.find("Rectangle 93,94-107,107 pen=solid/1/000000"), std::string::npos) << log;
    // The border box lies round the text, drawn before it.
    EXPECT_NE(log.find("Rectangle 90,93-110,108 pen=solid/1/FF0000"), std::string::npos) << log;
    EXPECT_LT(log.find("Rectangle 90,93"), log.find("TextOut"));
    EXPECT_EQ(canvas.ForeColor(), 0);
    // The guide lines last one label.
    screen.Recorder().ClearLog();
    canvas.LabelXYDev("AB", 100, 100, 0, 0, 0, false);
    EXPECT_EQ(screen.Recorder().Text().find("Rectangle"), std::string::npos);

    // An item nobody configured: the empty text at (0, 0), nothing drawn.
    screen.Recorder().ClearLog();
    CTextXY title;
    canvas.PrintTextXY(title);
    EXPECT_EQ(screen.Recorder().Text(), "");
    title.SetText("Depth");
    title.SetOrientation(4);
    // Size 100 is the whole base font, hence the same 11 pixels as a label of size 0.
    title.SetSize(100);
    title.SetRotate(90);
    canvas.PrintTextXY(title);
    EXPECT_NE(screen.Recorder().Text().find("SelectFont Arial/11/400/900"), std::string::npos);
}

TEST_F(CanvasTextTest, TextInARectangleAndMeasures) {
    // The graph covers the whole surface at one unit per pixel, so the results below read as
    // pixels.
    canvas.SetGraphRightP(1, 400);
    canvas.SetGraphRightPCNT(1, 1);
    canvas.SetGraphRightP(2, 300);
    canvas.SetGraphRightPCNT(2, 1);
    canvas.CalculateXYTransposeMatrices();
    struct Case {
        std::int16_t alignment;
        int flags;
    } cases[] = {{0, 36}, {1, 38}, {2, 37}, {3, 80}, {4, 81}, {5, 82}, {9, 80}};
    // Alignments 0 to 2 build on flags 36, and 3 to 5 on 80. The additions are not in the same
    // order: 1 adds 2 and 2 adds 1, but 4 adds 1 and 5 adds 2. The unknown 9 acts like 3. The
    // rectangle is drawn 2 pixels in at the sides and 1 at top and bottom.
    for (const Case& c : cases) {
        screen.Recorder().ClearLog();
        canvas.DrawTextXY("wrapped words", 10, 20, 110, 70, 0, false, c.alignment);
        EXPECT_NE(
            screen.Recorder().Text().find("DrawText 12,21-108,69 \"wrapped words\" flags=" + std::to_string(c.flags)),
            std::string::npos)
            << c.alignment;
    }
    // Measuring uses the font the device has at the moment, so its size is set directly: three
    // characters of 7 pixels make 21.
    screen.Dev().SetFontSize(8);
    EXPECT_EQ(canvas.TextHeightD(), 13);
    EXPECT_DOUBLE_EQ(canvas.TextHeight(), 13);
    EXPECT_DOUBLE_EQ(canvas.TextWidth("ABC"), 21);
}

}  // namespace
}  // namespace terva

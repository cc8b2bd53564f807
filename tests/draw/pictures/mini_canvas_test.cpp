// The mini canvas's page geometry, sections, guides and drawing primitives
// on the recording printer page and a recording picture.
#include "draw/image_codec.h"
#include "draw/pictures/pictures_fixture.h"

namespace terva::test {
namespace {

// --- page and sections

TEST_F(MiniCanvasTest, BeforeInitialiseThePageIsUnboundedAndSectionsStartAtZero) {
    // Until Initialise has read a paper size, the page counts as 10000 wide and high, so cells
    // laid out early do not run into an edge.
    EXPECT_EQ(canvas.NetWidth(), 10000);
    EXPECT_EQ(canvas.NetHeight(), 10000);
    EXPECT_EQ(canvas.CurrentSectionX(), 0);
    EXPECT_EQ(canvas.CurrentSectionY(), 0);
}

TEST_F(MiniCanvasTest, OnThePrinterMarginsCountFromThePaperEdge) {
    // A4 with a printable area of 20.4 x 29.1 cm, centred; the paper is
    // read in whole twips, hence the tolerance.
    canvas.SetCanvasPrinter();
    // The margins are left, top, right and bottom. An A4 sheet of 21.0 x 29.7 cm leaves 21 - 2 - 1
    // = 18 cm across and 29.7 - 1 - 2 = 26.7 cm down.
    canvas.SetMargins(2, 1, 1, 2);
    ASSERT_TRUE(canvas.Initialise());
    EXPECT_NEAR(canvas.NetWidth(), 18.0, 2e-3);
    EXPECT_NEAR(canvas.NetHeight(), 26.7, 2e-3);
    // The printer draws from the corner of its printable area, which begins 0.3 cm inside the
    // paper. The offset is taken off the margins: 2 - 0.3 = 1.7 and 1 - 0.3 = 0.7.
    EXPECT_NEAR(canvas.PageOriginX(), 1.7, 1e-3);
    EXPECT_NEAR(canvas.PageOriginY(), 0.7, 1e-3);
    EXPECT_TRUE(printer->Page().DocumentOpen()) << "the blank opens the job";
    EXPECT_EQ(printer->Page().ScaleMode(), draw::ScaleCentimetres);
    canvas.TopOfPage();
    canvas.TopOfPage();
    // Each call counts a page and puts the section back to the page origin, so the second call
    // does not add up with the first.
    EXPECT_EQ(canvas.PageNumber(), 2);
    EXPECT_NEAR(canvas.CurrentSectionX(), 1.7, 1e-3);
    EXPECT_NEAR(canvas.CurrentSectionY(), 0.7, 1e-3);
    EXPECT_EQ(canvas.IncrementCurrentSectionY(2.5F), 0);
    // The section moved down from the origin: 0.7 + 2.5 = 3.2.
    EXPECT_NEAR(canvas.CurrentSectionY(), 3.2, 1e-3);
}

TEST_F(MiniCanvasTest, OnAPictureThePageIsAWholeSheetOfThePrintersPaper) {
    canvas.SetMargins(2, 1, 1, 2);
    ASSERT_TRUE(canvas.Initialise());
    EXPECT_NEAR(canvas.NetWidth(), 18.0, 2e-3);
    EXPECT_NEAR(canvas.NetHeight(), 26.7, 2e-3);
    // A picture has no unprintable edge, so the origin is the full margin, unlike on the printer.
    EXPECT_FLOAT_EQ(canvas.PageOriginX(), 2.0F);
    EXPECT_FLOAT_EQ(canvas.PageOriginY(), 1.0F);
    // 21.0 x 29.7 cm at 100 pixels a centimetre, cleared, copy pen.
    EXPECT_EQ(Log().WidthPx(), 2100);
    EXPECT_EQ(Log().HeightPx(), 2970);
    EXPECT_EQ(Log().DrawMode(), 13);
    EXPECT_TRUE(Log().Persistent());
    EXPECT_NE(Log().Text().find("Clear FFFFFF"), std::string::npos);
    EXPECT_FALSE(printer->Page().DocumentOpen()) << "a preview starts no print job";
}

TEST_F(MiniCanvasTest, APrinterThatCannotStartAJobFailsInitialiseAndChangesNothing) {
    for (const char* op : {"StartDoc", "Print"}) {
        SCOPED_TRACE(op);
        canvas.SetCanvasPrinter();
        canvas.SetMargins(1, 1, 1, 1);
        ASSERT_TRUE(canvas.Initialise());
        canvas.TopOfPage();
        // The job has to be closed first. Only then does the next Initialise need to open one and
        // so meet the planted failure.
        printer->Page().EndDoc();
        canvas.SetForeColor(0x123456);
        canvas.SetFillStyle(0);
        printer->Page().FailOn(op, VbError(draw::PrinterJobError, "Printer not ready"));
        EXPECT_FALSE(canvas.Initialise());
        // The page number, colour and fill style were all set before the failed call. A reset done
        // before the job was known to start would lose them.
        EXPECT_EQ(canvas.PageNumber(), 1);
        EXPECT_EQ(printer->Page().ForeColor(), 0x123456);
        EXPECT_EQ(printer->Page().FillStyle(), 0);
    }
}

TEST_F(MiniCanvasTest, SectionsShiftCellsWhilePicturesDrawInTheirOwnCentimetres) {
    canvas.SetMargins(2, 1, 1, 2);
    ASSERT_TRUE(canvas.Initialise());
    canvas.TopOfPage();
    canvas.IncrementCurrentSectionY(3);
    Log().ClearLog();
    canvas.PlotLine(1, 1, 2, 2);
    // The origin is 2, 1 cm and the section was moved down by 3, so the point 1, 1 lands at 3, 5
    // cm, or 300, 500 at 100 pixels a centimetre.
    EXPECT_EQ(Drawn(), "MoveTo 300,500\nLineTo 400,600 path\nStrokePath pen=solid/1/000000/geo/256/8192\n");
    // A web picture leaves its output kind behind: absolute from then on.
    canvas.PlotBucket(0, 0, 1, 1, 0.5, 1, 0);
    Log().ClearLog();
    // The same line now lands at 100, 100: neither margins nor section are added any more.
    canvas.PlotLine(1, 1, 2, 2);
    EXPECT_EQ(Drawn(), "MoveTo 100,100\nLineTo 200,200 path\nStrokePath pen=solid/1/000000/geo/256/8192\n");
}

// --- guides

TEST_F(MiniCanvasTest, AGuideOnAPictureIsLabelledDottedAndLeavesTheForeColour) {
    canvas.SetDefaults();
    canvas.SetForeColor(0x00AA00);
    Log().ClearLog();
    // The guide runs from 2.5, 0 to 4, 0 and its label gives the starting point. Colour 255 has
    // red in the low byte, which the log prints as FF0000.
    canvas.ShowGuideLine(2.5F, 0, 4, 0, 255);
    EXPECT_EQ(Drawn(),
              "Print 250,0 \"2.5/0\" font=Arial/28/400\n"
              "Line 250,0-400,0 pen=dot/1/FF0000\n");
    // The guide draws in red, so the caller's colour must be put back, or everything drawn after
    // it would change.
    EXPECT_EQ(Log().ForeColor(), 0x00AA00);
}

TEST_F(MiniCanvasTest, MarginsOnThePrinterAreFourSolidRedLinesRoundTheNetPage) {
    canvas.SetCanvasPrinter();
    canvas.SetMargins(1, 1, 1, 1);
    ASSERT_TRUE(canvas.Initialise());
    canvas.TopOfPage();
    printer->Page().ClearLog();
    canvas.ShowMargins();
    const std::string text = printer->Page().Text();
    int lines = 0;
    // The blank after the word keeps LineTo entries out of the count. Searching on from at + 1
    // avoids finding the same entry again.
    for (std::size_t at = text.find("Line "); at != std::string::npos; at = text.find("Line ", at + 1)) ++lines;
    EXPECT_EQ(lines, 4);
    // Labels belong to guides on a picture; on paper the margins carry no text.
    EXPECT_EQ(text.find("Print"), std::string::npos);
    EXPECT_NE(text.find("pen=solid/1/FF0000"), std::string::npos);
}

// --- drawing

struct TextCase {
    std::int16_t code;
    bool box;
    const char* drawn;
};

class PlotTextTest : public MiniCanvasTest, public ::testing::WithParamInterface<TextCase> {};

// "AB" at 6 points is 26 x 25 pixels; the point is (100, 100).
TEST_P(PlotTextTest, PlacesTheTextAroundThePoint) {
    canvas.SetDefaults();
    canvas.SetFontSize(6);
    Log().ClearLog();
    canvas.PlotText("AB", 1, 1, GetParam().code, GetParam().box);
    EXPECT_EQ(Drawn(), GetParam().drawn);
}

// Code 0 centres the text: 100 - 13 = 87 and 100 - 12.5 rounds to 88. Code 6 ends it at the point,
// 100 - 26 = 74, and code 8 sets it above, 100 - 25 = 75. For -1 half the width is added, 113, and
// a quarter line taken off the height, 75 - 6.25, which gives 69.
INSTANTIATE_TEST_SUITE_P(
    Codes, PlotTextTest,
    ::testing::Values(TextCase{0, false, "TextOut 87,88 \"AB\" font=Arial/21/400 colour=000000\n"},
                      TextCase{2, false, "TextOut 100,88 \"AB\" font=Arial/21/400 colour=000000\n"},
                      // A negative code keeps half the width (and a quarter line) further off.
                      TextCase{-2, false, "TextOut 113,88 \"AB\" font=Arial/21/400 colour=000000\n"},
                      TextCase{1, false, "TextOut 100,75 \"AB\" font=Arial/21/400 colour=000000\n"},
                      TextCase{-1, false, "TextOut 113,69 \"AB\" font=Arial/21/400 colour=000000\n"},
                      TextCase{6, false, "TextOut 74,88 \"AB\" font=Arial/21/400 colour=000000\n"},
                      TextCase{8, false, "TextOut 87,75 \"AB\" font=Arial/21/400 colour=000000\n"},
                      TextCase{9, true,
                               "Rectangle 100,100-126,125 pen=solid/1/000000 brush=none\n"
                               "TextOut 100,100 \"AB\" font=Arial/21/400 colour=000000\n"}));

TEST_F(MiniCanvasTest, TextInABoxKeepsItsPaddingAndAlignment) {
    struct Case {
        float padding;
        std::int16_t hAlign, vAlign;
        const char* drawn;
    };
    // One point of space is kept even without padding (4 px), two points are 7 px.
    const Case cases[] = {
        {0, 4, 0, "DrawText 104,104-296,196 \"wrap me\" flags=81 font=Arial/28/400\n"},
        {0, 4, 1, "DrawText 104,104-296,196 \"wrap me\" flags=117 font=Arial/28/400\n"},
        {2, 1, 2, "DrawText 107,107-293,193 \"wrap me\" flags=42 font=Arial/28/400\n"},
        {2, 7, 0, "DrawText 107,107-293,193 \"wrap me\" flags=0 font=Arial/28/400\n"},
    };
    canvas.SetDefaults();
    for (const Case& c : cases) {
        Log().ClearLog();
        // The padding stays on the canvas between calls, so it is set afresh for each case.
        canvas.SetPadding(c.padding);
        // The last two numbers before the alignments are the far corner, not a size: 3, 2 cm is
        // 300, 200, less 4 pixels for the one point that is kept.
        canvas.DrawTextXY("wrap me", 1, 1, 3, 2, c.hAlign, c.vAlign);
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

TEST_F(MiniCanvasTest, TextIsMeasuredInTheDevicesFontButDrawnInArial) {
    canvas.SetDefaults();
    canvas.SetFontName("Courier New");
    canvas.SetFontBold(1);
    Log().ClearLog();
    canvas.PlotText("x", 1, 1, 9);
    // The weight 700 does carry over from the device's font although its name does not.
    EXPECT_EQ(Drawn(), "TextOut 100,100 \"x\" font=Arial/28/700 colour=000000\n");
    // Drawing in Arial must not leave Arial behind, since later texts are measured with the
    // device's font.
    EXPECT_EQ(Log().FontName(), "Courier New");
}

TEST_F(MiniCanvasTest, AWidePatternedLineIsDrawnAsCentredOnePixelStrokes) {
    canvas.SetDefaults();
    canvas.SetDrawStyle(2);
    // 4 pixels at 254 dpi.
    canvas.SetDrawWidthPoints(4 * 72 / 254.0F);
    ASSERT_EQ(canvas.DrawWidthPixels(), 4);
    // Every stroke begins with one MoveTo, so counting them counts the strokes.
    const auto strokes = [this] {
        const std::string text = Drawn();
        int n = 0;
        for (std::size_t at = text.find("MoveTo"); at != std::string::npos; at = text.find("MoveTo", at + 1)) ++n;
        return n;
    };
    Log().ClearLog();
    canvas.PlotLine(1, 1, 1, 2);
    // Four pixels are spread evenly around the line, from two before it to two after it, which
    // makes five strokes at 98 to 102.
    EXPECT_EQ(strokes(), 5);
    EXPECT_NE(Drawn().find("MoveTo 98,100"), std::string::npos);
    EXPECT_NE(Drawn().find("MoveTo 102,100"), std::string::npos);
    EXPECT_NE(Drawn().find("pen=dot/1/000000"), std::string::npos);
    Log().ClearLog();
    canvas.PlotLine(1, 1, 2, 1);
    EXPECT_EQ(strokes(), 5);
    Log().ClearLog();
    canvas.PlotLine(1, 1, 2, 2);
    // Only upright and level lines are split into parallel strokes; a slanting one stays a single
    // stroke.
    EXPECT_EQ(strokes(), 1);
}

TEST_F(MiniCanvasTest, AThinPenIsStillOnePixel) {
    draw::RecordingSurface screen("pic", 100, 100, 96);
    CMiniCanvas c;
    c.SetCanvas(&screen);
    c.SetDefaults();
    // At 96 dots an inch 0.1 point is about 0.13 of a pixel. Plain rounding would give a width of
    // 0.
    c.SetDrawWidthPoints(0.1F);
    EXPECT_EQ(c.DrawWidthPixels(), 1);
    EXPECT_EQ(screen.Dev().DrawWidth(), 1);
}

TEST_F(MiniCanvasTest, PolygonsUseTheirPointsFromOneAndRefuseMoreThanSixteenBits) {
    canvas.SetDefaults();
    Log().ClearLog();
    // The first element is never used: if it were, a corner at 900, 900 would appear in the log.
    const float xs[] = {9, 1, 2, 1};
    const float ys[] = {9, 1, 1, 2};
    canvas.PlotPolygon(xs, ys, 3);
    EXPECT_EQ(Drawn(), "Polygon 100,100 200,100 100,200 pen=solid/1/000000 brush=none\n");
    Log().ClearLog();
    // One more element than points, because the points count from one. The refusal is therefore
    // due to the count and not to arrays that are too short.
    const std::vector<float> many(32768, 1.0F);
    canvas.PlotPolygon(many, many, 32767);
    EXPECT_TRUE(Reported("PlotPolygon"));
    EXPECT_EQ(Drawn(), "");
}

TEST_F(MiniCanvasTest, ClipStopWithoutAClipDoesNothing) {
    canvas.SetDefaults();
    Log().ClearLog();
    canvas.ClipStop();
    EXPECT_EQ(Log().Text(), "");
    canvas.ClipStart(1, 1, 2, 2);
    // ClipStart takes two corners; read as a size, 2, 2 would have ended at 300, 300.
    EXPECT_EQ(Log().Clip(), (draw::RectI{100, 100, 200, 200}));
    canvas.ClipStop();
    EXPECT_FALSE(Log().Clip());
}

// --- picture files

class FakePictureCodec : public draw::IImageCodec {
public:
    // The name alone decides the outcome, so the tests need no real files. Any other name gives a
    // blank picture of 96 by 48 pixels.
    draw::Picture Decode(const std::string& path) const override {
        if (path.find("missing") != std::string::npos) Raise(53, "File not found");
        if (path.find("damaged") != std::string::npos) Raise(481, "Invalid picture");
        draw::Picture picture;
        picture.pixels.width = 96;
        picture.pixels.height = 48;
        picture.pixels.data.assign(96 * 48, 0);
        return picture;
    }
    void Encode(const draw::Pixels&, const std::string&, std::string_view, int) const override {}
};

class PictureFileTest : public MiniCanvasTest {
protected:
    void SetUp() override {
        // The base setup must run first, as the canvas and its log are used right after it.
        // Clearing the log last removes what SetDefaults drew or set.
        MiniCanvasTest::SetUp();
        draw::SetImageCodec(std::make_unique<FakePictureCodec>());
        canvas.SetDefaults();
        Log().ClearLog();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the codec is gone before the base fixture is
        // taken down.
        draw::SetImageCodec(nullptr);
        MiniCanvasTest::TearDown();
    }
};

TEST_F(PictureFileTest, APictureIsPaintedAtItsScreenSizeOrStretchedIntoTheBox) {
    canvas.PaintPictureAtXY("/pictures/logo.png", 1, 1);
    // 96 x 48 screen pixels are 2.54 x 1.27 cm.
    EXPECT_EQ(Drawn(), "PaintPicture 100,100-354,227 src=96,48\n");
    Log().ClearLog();
    // Here the last two numbers are width and height, 1 by 3 cm. The picture is stretched to fill
    // the box and its proportions are not kept.
    canvas.PaintPictureInBox("/pictures/logo.png", 1, 1, 1, 3);
    EXPECT_EQ(Drawn(), "PaintPicture 100,100-200,400 src=96,48\n");
}

TEST_F(PictureFileTest, AMissingDamagedOrClimbingFileIsReportedAndNothingPainted) {
    // The third name holds neither word the codec fails on, so the codec would decode it. Its
    // report can only come from the check of the path.
    const char* names[] = {"/pictures/missing.png", "/pictures/damaged.bmp", "/reports/../../etc/logo.png"};
    for (const char* name : names) {
        // Without clearing, a report left by the previous name would satisfy the checks for this
        // one.
        program.Trace().lines.clear();
        canvas.PaintPictureAtXY(name, 1, 1);
        EXPECT_TRUE(Reported("PaintPictureAtXY")) << name;
        canvas.PaintPictureInBox(name, 1, 1, 2, 2);
        EXPECT_TRUE(Reported("PaintPictureInBox")) << name;
    }
    EXPECT_EQ(Drawn(), "");
    EXPECT_TRUE(program.Messages().shown.empty()) << "cells are drawn in loops: traced, not shown";
}

}  // namespace
}  // namespace terva::test

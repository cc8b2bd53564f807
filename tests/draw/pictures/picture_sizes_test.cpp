// Sizes of web pictures and map icons, and the frame of a web picture.
#include "draw/pictures/pictures_fixture.h"

namespace terva::test {
namespace {

// Checks the twip sizes that web pictures and map icons get, and the frame drawn round a web
// picture. Each icon case passes a style and two size texts to SetIconSize, then compares the
// recorded picture size with the cell size handed back in centimetres. The other tests call
// SetPicSize and AddBorder directly and read the result from the recorder or the error trace.
struct IconCase {
    std::int16_t style;
    const char* width;
    const char* height;
    double twipsWide;
    double twipsHigh;
};

class IconSizeTest : public MiniCanvasTest, public ::testing::WithParamInterface<IconCase> {};

// 15 twips a pixel, 566.93 a centimetre.
TEST_P(IconSizeTest, SizesTheIconWithinThirtyTwoPixels) {
    canvas.SetCmToTwip(566.93);
    // Starting at -1 makes an output that was left unset fail the checks below.
    float cellWidth = -1;
    float cellHeight = -1;
    canvas.SetIconSize(GetParam().style, GetParam().width, GetParam().height, cellWidth, cellHeight);
    EXPECT_DOUBLE_EQ(Log().WidthTwips(), GetParam().twipsWide);
    EXPECT_DOUBLE_EQ(Log().HeightTwips(), GetParam().twipsHigh);
    EXPECT_FLOAT_EQ(cellWidth, static_cast<float>(GetParam().twipsWide / 566.93));
    EXPECT_FLOAT_EQ(cellHeight, static_cast<float>(GetParam().twipsHigh / 566.93));
}

// In the last row 0.5 cm is 283.465 twips, kept as 283, while 1.5 cm is about 850 twips and is cut
// to 480.
INSTANTIATE_TEST_SUITE_P(Sizes, IconSizeTest,
                         ::testing::Values(IconCase{0, "", "", 120, 480},      // 8 x 32 pixels
                                           IconCase{1, "", "", 120, 240},      // 8 x 16
                                           IconCase{3, "", "", 240, 240},      // 16 x 16
                                           IconCase{0, "1", "", 480, 480},     // 567 twips asked, cut to 32 pixels
                                           IconCase{0, "20", "", 300, 480},    // 20 pixels
                                           IconCase{0, "abc", "0", 120, 480},  // no numbers: no setting
                                           IconCase{2, "0.5", "1.5", 283, 480}));

TEST_F(MiniCanvasTest, AnIconSizeBeyondSixteenBitsIsReported) {
    canvas.SetCmToTwip(566.93);
    // The 8 pixels of style 0 become 160000 twips, far above the 16-bit limit of 32767.
    canvas.SetPixToTwip(20000);
    float w = 0;
    float h = 0;
    canvas.SetIconSize(0, "", "", w, h);
    EXPECT_TRUE(Reported("SetIconSize:w=:h="));
}

TEST_F(MiniCanvasTest, PictureSizeChangesOnlyTheSidesGiven) {
    canvas.SetPicSize(2, 1);
    EXPECT_NEAR(Log().WidthTwips(), 2 * 1440 / 2.54, 1e-6);
    // A zero width means "not given", so the 2 cm set before must survive.
    canvas.SetPicSize(0, 1.5F);
    EXPECT_NEAR(Log().WidthTwips(), 2 * 1440 / 2.54, 1e-6);
    EXPECT_NEAR(Log().HeightTwips(), 1.5 * 1440 / 2.54, 1e-3);
    canvas.SetCanvasPrinter();
    canvas.SetPicSize(1, 1);
    EXPECT_TRUE(Reported("SetPicSize"));
}

TEST_F(MiniCanvasTest, TheBorderIsTheOutermostPixelsAndKeepsTheScaleMode) {
    draw::RecordingSurface web("picWeb", 40, 30, 96);
    OpenMiniCanvas c;
    c.SetCanvas(&web);
    c.SetDefaults();
    // Drops what SetCanvas and SetDefaults logged.
    web.Recorder().ClearLog();
    EXPECT_EQ(c.AddBorder(), 0);
    // Both corners taken in: pixels 0 to 39 and 0 to 29.
    EXPECT_NE(web.Recorder().Text().find("LineBox 0,0-40,30 pen=solid/1/000000 brush=none"), std::string::npos);
    EXPECT_EQ(web.Recorder().ScaleMode(), draw::ScaleCentimetres);
}

}  // namespace
}  // namespace terva::test

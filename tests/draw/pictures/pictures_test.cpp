// The site pictures as call logs on a recording picture at 100 pixels a
// centimetre, and what bad data and failures leave behind.
#include <cmath>
#include <functional>
#include <limits>

#include "draw/pictures/pictures_fixture.h"

namespace terva::test {
namespace {

// Runs the bucket, gauge and profile pictures against a recording surface and compares the calls
// they leave in its log. The table cases go through one parameterised test that wants the whole
// filtered log to match, so the order of drawing counts as well as the coordinates. Later tests
// look at sizes and layout for cells, web pictures and icons, picking out single log lines. The
// last group feeds in NaN, a short style table and a refused device call, then checks that clip,
// font and fill are back for the next picture.
struct PictureCase {
    const char* name;
    std::function<void(MiniCanvasTest&, OpenMiniCanvas&)> draw;
    const char* drawn;
};

// A gauge drawn as the plain bar with its status and percentage, in a
// 2 x 1 cm cell: the bar's colour and texts show the classification.
void PlainGauge(OpenMiniCanvas& c, double full, double current, double refill, double pwp, double upper, double lower,
                std::int16_t target) {
    // The first argument is the output kind, here 0 for a cell, and must match the kind passed to
    // PlotGauge below. The second is the option's index, where index 0 holds the gauge style.
    GOptions().SetGaugeOption(0, 0, 4);
    GOptions().SetGaugeOption(0, 4, 1);
    // PlotGauge gets bare arrays, so position alone gives each amount its meaning. Two swapped
    // entries would still compile and only shift the classification.
    const double amounts[] = {full, current, refill, pwp, upper, lower};
    const std::int16_t flags[] = {0, target};
    c.PlotGauge(0, 0, 2, 1, amounts, flags, 0, 0);
}

// The bucket's water is measured up from the floor at 95 px over a depth of 90 px: 0.5 gives 95 -
// 45 = 50, and 1.2 gives 95 - 108 = -13. The gauge percentage is (current - refill) / (full -
// refill), so 110 with Full 100 and Refill 60 reads 50 / 40 = 125%, and 50 reads -25%. Colour
// values keep red in the low byte but the log prints red first, which turns the fixture's 0x00A0A0
// into A0A000.
const PictureCase kPictures[] = {
    {"bucket half full: walls at 0.75 and 1.25 cm, rim 0.05, floor 0.95, 50% in blue at 6 points",
     [](MiniCanvasTest&, OpenMiniCanvas& c) { c.PlotBucket(0, 0, 2, 1, 0.5, 0, 0); },
     "Rectangle 75,50-125,95 pen=solid/1/0000FF brush=solid/0000FF\n"
     "MoveTo 75,5\nLineTo 75,95 path\nStrokePath pen=solid/5/000000/geo/256/8192\n"
     "MoveTo 75,95\nLineTo 125,95 path\nStrokePath pen=solid/5/000000/geo/256/8192\n"
     "MoveTo 125,5\nLineTo 125,95 path\nStrokePath pen=solid/5/000000/geo/256/8192\n"
     "TextOut 80,25 \"50%\" font=Arial/21/400 colour=0000FF\n"},
    {"bucket over full: the water rises above the rim and reads 120%",
     [](MiniCanvasTest&, OpenMiniCanvas& c) { c.PlotBucket(0, 0, 2, 1, 1.2, 0, 0); },
     "Rectangle 75,-13-125,95 pen=solid/1/0000FF brush=solid/0000FF\n"
     "MoveTo 75,5\nLineTo 75,95 path\nStrokePath pen=solid/5/000000/geo/256/8192\n"
     "MoveTo 75,95\nLineTo 125,95 path\nStrokePath pen=solid/5/000000/geo/256/8192\n"
     "MoveTo 125,5\nLineTo 125,95 path\nStrokePath pen=solid/5/000000/geo/256/8192\n"
     "TextOut 74,-38 \"120%\" font=Arial/21/400 colour=0000FF\n"},
    {"gauge at Full: ok in the Full-Refill colour",
     [](MiniCanvasTest&, OpenMiniCanvas& c) { PlainGauge(c, 100, 100, 60, 30, 0, 0, 0); },
     "SetClipRect 0,0-200,100\n"
     "Rectangle 75,10-125,90 pen=solid/1/000000 brush=solid/00FF00\n"
     "TextOut 74,25 \"100%\" font=Arial/21/400 colour=000000\n"
     "TextOut 87,50 \"ok\" font=Arial/21/400 colour=000000\n"
     "RestoreState\n"},
    {"gauge above Full: >Full in colour 9",
     [](MiniCanvasTest&, OpenMiniCanvas& c) { PlainGauge(c, 100, 110, 60, 30, 0, 0, 0); },
     "SetClipRect 0,0-200,100\n"
     "Rectangle 75,10-125,90 pen=solid/1/000000 brush=solid/FF00FF\n"
     "TextOut 74,25 \"125%\" font=Arial/21/400 colour=000000\n"
     "TextOut 68,50 \">full\" font=Arial/21/400 colour=000000\n"
     "RestoreState\n"},
    {"gauge below the stress limit: <Stress in colour 11",
     [](MiniCanvasTest&, OpenMiniCanvas& c) { PlainGauge(c, 100, 50, 60, 30, 0, 0, 0); },
     "SetClipRect 0,0-200,100\n"
     "Rectangle 75,10-125,90 pen=solid/1/000000 brush=solid/FFFF00\n"
     "TextOut 74,25 \"-25%\" font=Arial/21/400 colour=000000\n"
     "TextOut 54,50 \"<stress\" font=Arial/21/400 colour=000000\n"
     "RestoreState\n"},
    {"gauge inside its targets with the target flag on: colour 14 and on target",
     [](MiniCanvasTest&, OpenMiniCanvas& c) { PlainGauge(c, 100, 80, 60, 30, 90, 70, 1); },
     "SetClipRect 0,0-200,100\n"
     "Rectangle 75,10-125,90 pen=solid/1/000000 brush=solid/A0A000\n"
     "TextOut 80,25 \"50%\" font=Arial/21/400 colour=000000\n"
     "TextOut -4,50 \"ok:but on target\" font=Arial/21/400 colour=000000\n"
     "RestoreState\n"},
    {"gauge empty with PWP 0 and the target flag off: <PWP in colour 13",
     [](MiniCanvasTest&, OpenMiniCanvas& c) { PlainGauge(c, 100, 0, 60, 0, 0, 0, 0); },
     "SetClipRect 0,0-200,100\n"
     "Rectangle 75,10-125,90 pen=solid/1/000000 brush=solid/FF0000\n"
     "TextOut 68,25 \"-150%\" font=Arial/21/400 colour=000000\n"
     "TextOut 74,50 \"<pwp\" font=Arial/21/400 colour=000000\n"
     "RestoreState\n"},
    {"profile in a 1.5 x 1 cm cell: 0.05 cm inside, clipped; the 8 units thick top zone gets a tick only",
     [](MiniCanvasTest&, OpenMiniCanvas& c) {
         GOptions().SetProfileOption(0, 4, 1);
         // The values -20 to 20 span 140 px from x = 5, so 0 falls on 75, 10 on 110 and -8 on 47.
         // Depths 0 to 60 span 90 px from y = 5, so 8 falls on 17 and 30 on 50. The amount boxes
         // are centred on the middle of their zone and are equally large for 5.5 and -12; the side
         // of the axis shows the sign.
         FakeProfile profile;
         c.PlotProfile(0, 0, 1.5F, 1.0F, profile, 0, 0);
     },
     "SetClipRect 5,5-145,95\n"
     "Polygon 75,5 75,17 47,50 75,50 75,5 pen=solid/1/FF8000 brush=solid/FF8000\n"
     "Polygon 110,5 96,17 75,50 75,50 75,5 pen=solid/1/0080FF brush=solid/0080FF\n"
     "MoveTo 75,5\nLineTo 75,17 path\nStrokePath pen=solid/4/808080/geo/256/8192\n"
     "MoveTo 75,17\nLineTo 75,50 path\nStrokePath pen=solid/4/808080/geo/256/8192\n"
     "MoveTo 75,50\nLineTo 75,95 path\nStrokePath pen=solid/4/808080/geo/256/8192\n"
     "MoveTo 110,5\nLineTo 96,17 path\nStrokePath pen=solid/4/00C000/geo/256/8192\n"
     "MoveTo 96,17\nLineTo 47,50 path\nStrokePath pen=solid/4/00C000/geo/256/8192\n"
     "MoveTo 47,50\nLineTo 61,95 path\nStrokePath pen=solid/4/00C000/geo/256/8192\n"
     // The axis at value 0, the ticks at 8 and 30; only 30 is labelled.
     "MoveTo 75,5\nLineTo 75,95 path\nStrokePath pen=solid/1/000000/geo/256/8192\n"
     "MoveTo 65,17\nLineTo 75,17 path\nStrokePath pen=solid/1/000000/geo/256/8192\n"
     "MoveTo 65,50\nLineTo 75,50 path\nStrokePath pen=solid/1/000000/geo/256/8192\n"
     "TextOut 85,38 \"30\" font=Arial/21/400 colour=000000\n"
     // No box for the thin top zone; a gain right and a loss left of the axis.
     "Rectangle 75,21-114,46 pen=solid/1/000000 brush=solid/0080FF\n"
     "TextOut 75,21 \"5.5\" font=Arial/21/400 colour=000000\n"
     "Rectangle 36,60-75,85 pen=solid/1/000000 brush=solid/FF8000\n"
     "TextOut 36,60 \"-12\" font=Arial/21/400 colour=000000\n"
     "RestoreState\n"},
    {"profile without a value range in a cell: nothing",
     [](MiniCanvasTest&, OpenMiniCanvas& c) {
         FakeProfile profile;
         // With equal ends the scale has no width to divide by. The empty log expected here also
         // rules out a clip, since Drawn keeps the clip calls.
         profile.scaleMax = profile.scaleMin;
         c.PlotProfile(0, 0, 1.5F, 1.0F, profile, 0, 0);
     },
     ""},
    {"profile without a value range on the web with a border: the frame only",
     [](MiniCanvasTest&, OpenMiniCanvas& c) {
         FakeProfile profile;
         profile.scaleMax = profile.scaleMin;
         // The size settings win over the box passed in: the picture becomes 200 px wide, not the
         // 150 px of the 1.5 cm argument.
         GOptions().SetProfileWidth(1, "2.0");
         GOptions().SetProfileHeight(1, "1.0");
         // The last two arguments are the output kind and the border flag. Sizing and frame still
         // happen although the profile itself can't be drawn.
         c.PlotProfile(0, 0, 1.5F, 1.0F, profile, 1, 1);
     },
     "ResizeTwips 200,100\n"
     "LineBox 0,0-200,100 pen=solid/1/000000 brush=none\n"},
};

class PictureLogTest : public MiniCanvasTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureLogTest, DrawsAsLogged) {
    GetParam().draw(*this, canvas);
    // Drawn leaves out pen, fill and font changes, so leftover state would not show in this
    // comparison and needs the checks that follow.
    EXPECT_EQ(Drawn(), GetParam().drawn);
    // Every picture leaves the canvas unclipped and in its defaults.
    EXPECT_FALSE(Log().Clip());
    EXPECT_EQ(Log().FillStyle(), 1);
    EXPECT_EQ(Log().ForeColor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureLogTest, ::testing::ValuesIn(kPictures));

// --- layout by output kind

TEST_F(MiniCanvasTest, WebGaugeIsSizedForItsLabelsAndValues) {
    // Kind 1 defaults: 2 cm high, a 1 cm bar, values, labels and units on.
    GOptions().SetGaugeOption(1, 0, 0);
    // Full 100 lies at y = 25 and Refill 60 at 111, about 2.15 px a unit. The targets 90 and 70
    // thus fall on 46 and 89, and the current 80 puts the marker's tip at 68.
    const double amounts[] = {100, 80, 60, 30, 90, 70};
    const std::int16_t flags[] = {0, 0};
    canvas.PlotGauge(0, 0, 1, 1, amounts, flags, 1, 1);
    // "  Refill" (8 x 13 px) on the left, the bar, "  60 " (5 x 13 px) on the right.
    EXPECT_NEAR(Log().WidthTwips(), (104 + 100 + 65) * 1440 / 254.0, 0.5);
    EXPECT_NEAR(Log().HeightTwips(), 1440 / 2.54 * 2, 0.5);
    const std::string drawn = Drawn();
    // The zone above Full, Full-Refill, the target band over the stress zone.
    EXPECT_NE(drawn.find("Rectangle 104,10-204,25 pen=solid/1/FF00FF brush=solid/FF00FF\n"
                         "Rectangle 104,25-204,111 pen=solid/1/00FF00 brush=solid/00FF00\n"
                         "Rectangle 104,46-204,89 pen=solid/1/A0A000 brush=solid/A0A000\n"
                         "Rectangle 104,111-204,190 pen=solid/1/FFFF00 brush=solid/FFFF00\n"),
              std::string::npos)
        << drawn;
    // The marker beside the bar, in the status colour.
    EXPECT_NE(drawn.find("Polygon 204,68 225,89 225,47 204,68 pen=solid/1/000000 brush=solid/00FF00"),
              std::string::npos);
    // Six characters of 13 px starting at 26 end at 104, exactly where the bar begins. The label
    // and its value share y = 98, so they read as one row.
    EXPECT_NE(drawn.find("TextOut 26,98 \"Refill\""), std::string::npos);
    EXPECT_NE(drawn.find("TextOut 204,98 \"60 \""), std::string::npos);
    // A web picture is drawn without a clip, unlike the same gauge in a cell.
    EXPECT_EQ(drawn.find("SetClipRect"), std::string::npos);
    EXPECT_NE(drawn.find("LineBox 0,0-269,200"), std::string::npos);
}

TEST_F(MiniCanvasTest, IconGaugeTakesTheIconSizeAndKeepsItsMarkerInside) {
    GOptions().SetGaugeOption(2, 0, 0);
    const double amounts[] = {100, 80, 60, 30, 0, 0};
    const std::int16_t flags[] = {0, 0};
    // The border flag in the call below is 1 as well, so the missing frame comes from the icon
    // kind and not from the argument.
    GOptions().SetGaugeOption(2, 7, 1);
    canvas.PlotGauge(0, 0, 1, 1, amounts, flags, 2, 1);
    // 8 x 32 pixels of 15 twips.
    EXPECT_DOUBLE_EQ(Log().WidthTwips(), 120);
    EXPECT_DOUBLE_EQ(Log().HeightTwips(), 480);
    const std::string drawn = Drawn();
    // The icon's 120 twips are about 21 log pixels at 254 dpi, so a text starting at x = 21 would
    // sit just right of the bar.
    EXPECT_EQ(drawn.find("TextOut 21"), std::string::npos) << "no values column on an icon";
    EXPECT_EQ(drawn.find("LineBox"), std::string::npos) << "no border on an icon";
}

TEST_F(MiniCanvasTest, PlainBarWithoutAWidthSettingIsHalfACentimetre) {
    PlainGauge(canvas, 100, 80, 60, 30, 0, 0, 0);
    EXPECT_NE(Drawn().find("Rectangle 75,10-125,90"), std::string::npos);
    // The bar stays centred in the 2 cm cell: 0.8 cm leaves 0.6 cm on either side, hence 60 to
    // 140.
    GOptions().SetGaugeWidth(0, "0.8");
    Log().ClearLog();
    PlainGauge(canvas, 100, 80, 60, 30, 0, 0, 0);
    EXPECT_NE(Drawn().find("Rectangle 60,10-140,90"), std::string::npos);
}

TEST_F(MiniCanvasTest, SizeTextsThatAreNoNumbersAreNoSetting) {
    // The text counts as unusable, which is not the same as an untouched setting. The web gauge
    // above, with its height untouched, is 2 cm high in a 1 cm box, while "abc" further down gives
    // the box's own 1.5 cm.
    GOptions().SetBucketWidth(1, "abc");
    GOptions().SetBucketHeight(1, "abc");
    canvas.PlotBucket(0, 0, 1, 1, 0.5, 1, 0);
    // The default 0.5 cm bucket in the box's 1 cm height: 0.6 x 1.05 cm.
    EXPECT_EQ(Log().WidthTwips(), 1440 / 2.54 * 0.6F);
    EXPECT_NEAR(Log().HeightTwips(), 1440 / 2.54 * 1.05, 0.5);
    GOptions().SetGaugeHeight(1, "abc");
    GOptions().SetGaugeWidth(1, "abc");
    const double amounts[] = {100, 80, 60, 30, 0, 0};
    const std::int16_t flags[] = {0, 0};
    Log().ClearLog();
    canvas.PlotGauge(0, 0, 1, 1.5F, amounts, flags, 1, 0);
    EXPECT_NEAR(Log().HeightTwips(), 1440 / 2.54 * 1.5, 0.5);
}

TEST_F(MiniCanvasTest, FuelGaugeFillsWithWaterFromRefillAndMarksTheLevelInRed) {
    // Style 1 is the fuel gauge. Its water rectangle covers the background from the marker level
    // down to the bar's end, so the background has to be drawn first.
    GOptions().SetGaugeOption(0, 0, 1);
    const double amounts[] = {100, 80, 60, 30, 0, 0};
    const std::int16_t flags[] = {0, 0};
    canvas.PlotGauge(0, 0, 2, 1, amounts, flags, 0, 0);
    // Scale Full..Refill over the bar from 10 to 90 px: 80 lands at 50,
    // and the percentage is centred on the marker line.
    EXPECT_EQ(Drawn(),
              "SetClipRect 0,0-200,100\n"
              "Rectangle 75,10-125,90 pen=solid/1/000000 brush=solid/996633\n"
              "Rectangle 75,50-125,90 pen=solid/1/000000 brush=solid/0000FF\n"
              "TextOut 80,38 \"50%\" font=Arial/21/400 colour=000000\n"
              "MoveTo 70,50\nLineTo 130,50 path\nStrokePath pen=solid/5/FF0000/geo/256/8192\n"
              "RestoreState\n");
}

// --- bad data and failures

TEST_F(MiniCanvasTest, NanAmountsDrawNothingWrongAndLeaveTheCanvasAsItWas) {
    // Comparisons with NaN are false, so range checks written as "too small" or "too large" let it
    // through. The test therefore looks at the state left behind and not at what was drawn.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double amounts[] = {nan, nan, nan, nan, nan, nan};
    const std::int16_t flags[] = {1, 1};
    // These styles take different drawing paths, and each has to give back its clip and pen.
    for (int style : {0, 1, 4}) {
        GOptions().SetGaugeOption(0, 0, style);
        canvas.PlotGauge(0, 0, 2, 1, amounts, flags, 0, 0);
    }
    canvas.PlotBucket(0, 0, 2, 1, nan, 0, 0);
    FakeProfile profile;
    // Only the second curve is spoilt; the first keeps its zeros.
    profile.values[1] = {nan, nan, nan, nan};
    profile.zoneAmounts = {nan, nan, nan, nan};
    canvas.PlotProfile(0, 0, 1.5F, 1, profile, 0, 0);
    EXPECT_FALSE(Log().Clip());
    // The canvas keeps a clipping flag of its own beside the device's clip. Both must be off, or
    // the two would disagree when the next picture is drawn.
    EXPECT_FALSE(canvas.Clipping());
    EXPECT_EQ(Log().CurrentPen(), (draw::PenSpec{0, 1, 0}));
    EXPECT_EQ(Log().CurrentFont().face, "Arial");
    EXPECT_EQ(Log().FillStyle(), 1);
}

TEST_F(MiniCanvasTest, AFailureInsideAPictureLeavesNoClipForTheNextCell) {
    // A style table without the PWP label fails the fuel gauge half-way.
    styles.colours.resize(10);
    // Ten entries still hold the Full and Refill labels at 8 and 9, but index 66 for PWP is gone.
    // The fixture binds a pointer to this table, so the canvas sees the shortened one at once.
    GOptions().SetGaugeOption(0, 0, 1);
    GOptions().SetGaugeOption(0, 2, 1);
    GOptions().SetGaugeOption(0, 4, 1);
    const double amounts[] = {100, 80, 60, 30, 0, 0};
    const std::int16_t flags[] = {0, 0};
    canvas.PlotGauge(0, 0, 2, 1, amounts, flags, 0, 0);
    // The failure ends up as an error line in the trace and does not leave PlotGauge as an
    // exception.
    EXPECT_TRUE(Reported("PlotGauge"));
    EXPECT_FALSE(Log().Clip());
    EXPECT_FALSE(canvas.Clipping());
    EXPECT_EQ(Log().FillStyle(), 1);
    // The next cell draws unclipped.
    Log().ClearLog();
    // The line runs from 5 to 6 cm, outside the 2 cm wide cell of the failed gauge.
    canvas.PlotLine(5, 0.5F, 6, 0.5F);
    EXPECT_EQ(Drawn(), "MoveTo 500,50\nLineTo 600,50 path\nStrokePath pen=solid/1/000000/geo/256/8192\n");
}

TEST_F(MiniCanvasTest, ADeviceFailureInsideATextLeavesNoFontOrClipBehind) {
    // The percentage is the last thing a bucket draws, so the failure comes after the walls, with
    // the text's font already selected.
    Log().FailOn("TextOut", VbError(5, "refused"));
    canvas.PlotBucket(0, 0, 2, 1, 0.5, 0, 0);
    EXPECT_TRUE(Reported("PlotBucket"));
    // The font in use must again be the one the device itself names.
    EXPECT_EQ(Log().CurrentFont().face, Log().FontName());
    EXPECT_FALSE(Log().Clip());

    Log().FailOn("TextOut", VbError(5, "refused"));
    FakeProfile profile;
    // The profile writes its texts between setting and restoring the clip, so this half tests the
    // clean-up of the clip, which the bucket does not set.
    canvas.PlotProfile(0, 0, 1.5F, 1, profile, 0, 0);
    EXPECT_TRUE(Reported("PlotProfile"));
    EXPECT_FALSE(Log().Clip());
    EXPECT_FALSE(canvas.Clipping());
}

TEST_F(MiniCanvasTest, ProfileOptionsAreElevenIntegers) {
    // Index 10 is the last valid one; 11 and -1 are the nearest misses on either side. They raise
    // error 9, subscript out of range, to the caller.
    canvas.SetProfileOption(10, 3);
    EXPECT_EQ(canvas.ProfileOption(10), 3);
    EXPECT_EQ(ErrorOf([&] { canvas.SetProfileOption(11, 1); }), 9);
    EXPECT_EQ(ErrorOf([&] { canvas.SetProfileOption(-1, 1); }), 9);
}

}  // namespace
}  // namespace terva::test

/*
 * Checks the drawing device that writes its calls to a text log instead of drawing. Coordinates
 * come in the current scale and are logged in whole pixels, so a test sets a scale, clears the
 * log, draws and compares the text. A printer page also opens a document at its first output and
 * logs that, while a picture ignores the document calls. Further tests cover refused values, saved
 * state, paths, injected failures and the blank image.
 */
#include "draw/recording_device.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/test_program.h"

namespace terva::draw {
namespace {

using test::ErrorOf;

TEST(RecordingDeviceTest, ScaleConversionsFollowTheToolkitUnits) {
    // At 96 dots per inch a pixel is 1,440 / 96 = 15 twips, which is what the last case converts.
    RecordingDevice dev("pic", 200, 100, 96);
    struct Case {
        float value;
        std::int16_t from, to;
        float expected;
    } cases[] = {
        {1440, ScaleTwips, ScaleInches, 1},        {1, ScaleCentimetres, ScaleTwips, 1440 / 2.54F},
        {96, ScalePixels, ScaleInches, 1},         {72, ScalePoints, ScaleInches, 1},
        {25.4F, ScaleMillimetres, ScaleInches, 1}, {15, ScaleTwips, ScalePixels, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(dev.ScaleX(c.value, c.from, c.to), c.expected, 1e-4) << c.value << " " << c.from << "->" << c.to;
        EXPECT_NEAR(dev.ScaleY(c.value, c.from, c.to), c.expected, 1e-4);
    }
    // Characters differ across and down.
    EXPECT_FLOAT_EQ(dev.ScaleX(1, ScaleCharacters, ScaleTwips), 120);
    // A character unit is twice as high as it is wide, so swapping ScaleX and ScaleY shows up
    // here, unlike in the table above.
    EXPECT_FLOAT_EQ(dev.ScaleY(1, ScaleCharacters, ScaleTwips), 240);
}

TEST(RecordingDeviceTest, UserScaleMapsOntoPixelsAndModesResetIt) {
    RecordingDevice dev("pic", 200, 100);
    EXPECT_EQ(dev.ScaleMode(), ScaleTwips);
    // Without a given resolution a pixel is 15 twips as well: 200 x 15 = 3,000.
    EXPECT_FLOAT_EQ(dev.ScaleWidth(), 3000);
    // Left 0, top 100, right 100, bottom 0 over 200 x 100 pixels. One unit is 2 pixels across and
    // 1 down, and the height is negative. The line from (50, 100) to (100, 0) therefore runs from
    // pixel 100,0 to 200,100.
    dev.SetUserScale(0, 100, 100, 0);  // y up, as graphs use it
    EXPECT_EQ(dev.ScaleMode(), ScaleUser);
    EXPECT_FLOAT_EQ(dev.ScaleTop(), 100);
    EXPECT_FLOAT_EQ(dev.ScaleHeight(), -100);
    dev.ClearLog();
    dev.Line(50, 100, 100, 0);
    EXPECT_EQ(dev.Text(), "Line 100,0-200,100 pen=solid/1/000000\n");
    // The current position stays in user units; only the log is in pixels.
    EXPECT_FLOAT_EQ(dev.CurrentX(), 100);
    EXPECT_NEAR(dev.ScaleX(50, ScaleUser, ScalePixels), 100, 1e-4);
    // Choosing a fixed mode drops the user scale, its origin included.
    dev.SetScaleMode(ScalePixels);
    EXPECT_FLOAT_EQ(dev.ScaleLeft(), 0);
    EXPECT_FLOAT_EQ(dev.ScaleWidth(), 200);
    EXPECT_FLOAT_EQ(dev.ScaleHeight(), 100);
}

// A coordinate far past any page (a base map's point 1e10 pixels away) is
// held within a band where it converts and a shape's corners still add up.
TEST(RecordingDeviceTest, CoordinatesFarPastThePageAreHeldWithinReach) {
    RecordingDevice dev("pic", 200, 100);
    dev.SetUserScale(0, 100, 100, 0);
    dev.ClearLog();
    // In pixels the end point would be about 2.1e10 across, too much for a 32-bit integer. It is
    // held at 2^28 = 268,435,456.
    dev.Line(0, 100, 1.05e10, -1.05e10);
    // The centre lies far to the left and the radius is just as large. With both held to 2^28
    // their sum is 2^29, which still fits into 32 bits, so the log must not show the overflow
    // value 2147483648.
    dev.Circle(-1.05e10f, 50, 1.05e10f, Rgb{});
    EXPECT_EQ(dev.Text().substr(0, dev.Text().find('\n')), "Line 0,0-268435456,268435456 pen=solid/1/000000");
    EXPECT_EQ(dev.Text().find("2147483648"), std::string::npos) << dev.Text();
}

TEST(RecordingDeviceTest, PrintDrawsAtTheCurrentPositionThenMovesDownOneLine) {
    RecordingDevice dev("pic", 200, 100);
    dev.SetScaleMode(ScalePixels);
    dev.SetFontSize(12);  // 16 px at 96 dpi: 10 px a character, 19 px a line
    dev.SetCurrentX(5);
    dev.SetCurrentY(7);
    dev.ClearLog();
    // The text is drawn at 5,7; then x goes back to 0, not to 5, and y moves down one line: 7 + 19
    // = 26.
    dev.Print("Hi");
    EXPECT_EQ(dev.Text(), "Print 5,7 \"Hi\" font=Arial/16/400\n");
    EXPECT_FLOAT_EQ(dev.CurrentX(), 0);
    EXPECT_FLOAT_EQ(dev.CurrentY(), 26);
    EXPECT_DOUBLE_EQ(dev.TextWidth("Hi"), 20);
    // The accented letter is two bytes in UTF-8 but counts as one character, so the width is 2 x
    // 10.
    EXPECT_EQ(dev.TextExtent("Hé"), (PointI{20, 19}));
}

TEST(RecordingDeviceTest, RefusedValuesRaiseInvalidPropertyValue) {
    struct Case {
        const char* what;
        std::function<void(RecordingDevice&)> step;
    } cases[] = {
        {"negative fore colour", [](RecordingDevice& d) { d.SetForeColor(-1); }},
        {"negative circle colour", [](RecordingDevice& d) { d.Circle(1, 1, 1, -1); }},
        {"pen colour",
         [](RecordingDevice& d) {
             d.SelectPen(PenSpec{0, 1, -1});
         }},
        {"draw width 0", [](RecordingDevice& d) { d.SetDrawWidth(0); }},
        {"draw mode 17", [](RecordingDevice& d) { d.SetDrawMode(17); }},
        {"fill style 8", [](RecordingDevice& d) { d.SetFillStyle(8); }},
        {"scale mode 8", [](RecordingDevice& d) { d.SetScaleMode(8); }},
        {"scale width 0", [](RecordingDevice& d) { d.SetScaleWidth(0); }},
    };
    for (const Case& c : cases) {
        // A fresh device for each case, so a value wrongly accepted in one cannot affect the next.
        RecordingDevice dev("pic", 20, 20);
        EXPECT_EQ(ErrorOf([&] { c.step(dev); }), InvalidPropertyValue) << c.what;
        // A refused colour must not be stored before the error is raised.
        EXPECT_EQ(dev.ForeColor(), 0) << c.what;
    }
}

TEST(RecordingDeviceTest, SavedStateBringsBackPenFontClipAndBrush) {
    RecordingDevice dev("pic", 100, 100);
    // Set before saving, so the restore has to bring back this area and not simply remove the
    // clip.
    dev.SetClipRect(0, 0, 50, 50);
    dev.SaveState();
    dev.SelectPen(PenSpec{1, 2, 0x00FF00});
    dev.SelectFont(FontSpec{20, 900, 700, "Arial"});
    dev.SetClipRect(10, 10, 20, 20);
    dev.SetFillStyle(0);
    dev.RestoreState();
    EXPECT_EQ(dev.CurrentPen(), (PenSpec{0, 1, 0}));
    EXPECT_EQ(dev.CurrentFont().escapementTenths, 0);
    EXPECT_EQ(dev.Clip(), (RectI{0, 0, 50, 50}));
    EXPECT_EQ(dev.FillStyle(), 1);
    // States are used up as they are restored: one save allows one restore, and the next raises
    // error 5.
    EXPECT_EQ(ErrorOf([&] { dev.RestoreState(); }), 5);
}

TEST(RecordingDeviceTest, PathSegmentsDrawOnlyWhenStroked) {
    RecordingDevice dev("pic", 100, 100);
    // The log writes colours as red, green, blue, while the number has red in its low byte:
    // 0x0000FF is logged as FF0000.
    dev.SelectPen(PenSpec{0, 4, 0x0000FF, true, 512, 8192});
    dev.ClearLog();
    dev.BeginPath();
    dev.MoveTo(1, 1);
    dev.LineTo(50, 1);
    dev.LineTo(50, 50);
    dev.EndPath();
    // The pen is logged here and not with the path's segments. After this, LineTo draws at once
    // again and logs its own pen.
    dev.StrokePath();
    dev.LineTo(60, 60);
    EXPECT_EQ(dev.Text(),
              "BeginPath\nMoveTo 1,1\nLineTo 50,1 path\nLineTo 50,50 path\nEndPath\n"
              "StrokePath pen=solid/4/FF0000/geo/512/8192\nLineTo 60,60 pen=solid/4/FF0000/geo/512/8192\n");
}

TEST(RecordingDeviceTest, PrinterPageOpensADocumentAtTheFirstOutputOnly) {
    RecordingDevice page = RecordingDevice::PrinterPage("Laser1");
    EXPECT_EQ(page.DpiX(), 600);
    // The twips measure the whole A4 paper, 21 cm, while the pixels below cover only the printable
    // part: 20.4 / 2.54 x 600 = 4,818.9, rounded to 4,819.
    EXPECT_NEAR(page.WidthTwips(), 21.0 * 1440 / 2.54, 0.01);
    EXPECT_EQ(page.WidthPx(), 4819);  // 20.4 cm printable
    page.SetScaleMode(ScalePixels);
    page.EndDoc();  // nothing open: nothing to end
    EXPECT_FALSE(page.DocumentOpen());
    page.ClearLog();
    // Moving puts nothing on paper, so it is logged but opens no document.
    page.MoveTo(0, 0);
    EXPECT_FALSE(page.DocumentOpen());
    page.LineTo(10, 0);
    page.LineTo(10, 10);
    page.NewPage();
    page.EndDoc();
    // EndDoc closed the first document, so this line starts a second one; the log shows StartDoc
    // twice.
    page.Line(0, 0, 1, 1);
    EXPECT_TRUE(page.DocumentOpen());
    EXPECT_EQ(page.Text(),
              "MoveTo 0,0\nStartDoc\nLineTo 10,0 pen=solid/1/000000\nLineTo 10,10 pen=solid/1/000000\nNewPage\n"
              "EndDoc\nStartDoc\nLine 0,0-1,1 pen=solid/1/000000\n");
    page.AbortDoc();
    EXPECT_FALSE(page.DocumentOpen());
}

TEST(RecordingDeviceTest, PictureHasNoDocument) {
    RecordingDevice dev("pic", 10, 10);
    dev.ClearLog();
    dev.NewPage();
    // In the default twips, 15 is one pixel, hence 1,1 in the log. NewPage and EndDoc leave no
    // trace there.
    dev.Line(0, 0, 15, 15);
    dev.EndDoc();
    EXPECT_FALSE(dev.DocumentOpen());
    EXPECT_EQ(dev.Text(), "Line 0,0-1,1 pen=solid/1/000000\n");
}

TEST(RecordingDeviceTest, InjectedFailureStrikesOnceBeforeTheCallTakesEffect) {
    RecordingDevice page = RecordingDevice::PrinterPage("Laser1");
    // The failure is tied to a step by its name in the log. LineTo meets it because the first
    // output has to start the document.
    page.FailOn("StartDoc", VbError(482, "Printer error"));
    EXPECT_EQ(ErrorOf([&] { page.LineTo(5, 5); }), 482);
    EXPECT_FALSE(page.DocumentOpen());
    // The failure is used up, so the same call now succeeds, and 0 stands for no error.
    EXPECT_EQ(ErrorOf([&] { page.LineTo(5, 5); }), 0);
    EXPECT_TRUE(page.DocumentOpen());
}

TEST(RecordingDeviceTest, ImageIsBlankInTheBackColourAndFollowsResize) {
    RecordingDevice dev("pic", 4, 3);
    dev.SetBackColor(0x123456);
    // 90 x 30 twips are 6 x 2 pixels, wider and lower than before. Pixel 5,1 is the last one and
    // lies outside the old width of 4, so it shows that the added area has the back colour too.
    dev.ResizeTwips(15 * 6, 15 * 2);
    const Pixels image = dev.Image();
    ASSERT_EQ(image.width, 6);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.At(5, 1), 0x123456);
    EXPECT_FLOAT_EQ(dev.ScaleWidth(), 90);
}

}  // namespace
}  // namespace terva::draw

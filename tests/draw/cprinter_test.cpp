/*
 * Drives CPrinter against a recording printer and a recording picture and compares the calls that
 * arrive. The same object draws on either, and what it is bound to decides which operations pass:
 * a printer takes pages and orientation but no back colour, a picture the reverse. Binding comes
 * first, since drawing members raise an error without it. Most tests clear the log after the
 * setup, so the text they compare holds only the calls under test. Failures are provoked on the
 * recorder and looked for in the messages and the trace.
 */
#include "draw/cprinter.h"

#include <gtest/gtest.h>

#include "draw/printer_fixture.h"
#include "draw/season_report_print.h"

namespace terva {
namespace {

using draw::RecordingSurface;
using test::ErrorOf;

class CPrinterTest : public test::PrinterTest {
protected:
    draw::RecordingDevice& Page() { return printer->Page(); }
    RecordingSurface picture{"picGraph", 200, 100};
    CPrinter p;
};

TEST_F(CPrinterTest, KindFollowsThePrinterName) {
    program.TraceEverything();
    struct Case {
        const char* name;
        // The last name contains both words and gives kind 2, so fax is tested ahead of pdf.
        // Letter case plays no part.
        std::int16_t kind;
    } cases[] = {{"Office-Fax", 2}, {"Terva-PDF", 3}, {"Laser1", 1}, {"FaxPdf-2", 2}};
    for (const Case& c : cases) {
        // The name has to be set before the canvas is bound, as the kind is settled at binding.
        printer->printerName = c.name;
        p.SetCanvasPrinter();
        EXPECT_EQ(p.Kind(), c.kind) << c.name;
        EXPECT_TRUE(p.IsPrinter()) << c.name;
        EXPECT_TRUE(program.Traced("Cprinter", "SetCanvas():fi_IsPrinter=" + std::to_string(c.kind)));
    }
    EXPECT_EQ(CPrinter::KindOf("my fax"), 2);
    EXPECT_EQ(CPrinter::KindOf("cute pdf"), 3);
    p.SetCanvas(&picture);
    EXPECT_EQ(p.Kind(), 0);
    EXPECT_FALSE(p.IsPrinter());
}

TEST_F(CPrinterTest, NullSurfaceKeepsTheOldBindingAndIsReported) {
    p.SetCanvas(&picture);
    p.SetCanvas(nullptr);
    EXPECT_TRUE(program.Shown("CPrinterSetCanvas"));
    // The colour set after the refused null reaches the picture, which proves the earlier binding
    // is still in use.
    p.SetForeColor(0x00FF00);
    EXPECT_EQ(picture.Dev().ForeColor(), 0x00FF00);
}

TEST_F(CPrinterTest, UnboundMembersRaise) {
    EXPECT_EQ(ErrorOf([&] { p.SetDrawWidth(2); }), 91);
}

TEST_F(CPrinterTest, PrinterHasNoBackColourNorScreenOperations) {
    p.SetCanvasPrinter();
    // Set on the page directly, past the wrapper. The 0 read next therefore shows that the wrapper
    // does not ask the printer, and the unchanged page shows that its setter does not write there.
    Page().SetBackColor(0x00FFFF);
    EXPECT_EQ(p.BackColor(), 0);
    p.SetBackColor(0x0000FF);
    EXPECT_EQ(Page().BackColor(), 0x00FFFF);
    Page().ClearLog();
    p.Refresh();
    p.ClearScreen();
    EXPECT_EQ(Page().Text(), "");
}

TEST_F(CPrinterTest, PictureForwardsBackColourAndHasNoOrientationOrPages) {
    p.SetCanvas(&picture);
    p.SetBackColor(0x0000FF);
    EXPECT_EQ(p.BackColor(), 0x0000FF);
    // The printer's own value differs from both 0 and 1, so a read or a write that leaked through
    // to it would be noticed.
    printer->orientation = 2;
    EXPECT_EQ(p.Orientation(), 0);
    p.SetOrientation(1);
    EXPECT_EQ(printer->orientation, 2);
    picture.Recorder().ClearLog();
    p.NewPage();
    p.EndDoc();
    EXPECT_EQ(picture.Recorder().Text(), "");
    EXPECT_EQ(Page().Text(), "");
}

TEST_F(CPrinterTest, PaintPictureStretchesOnlyWhenBothSizesArePositive) {
    p.SetCanvas(&picture);
    p.SetScaleMode(draw::ScalePixels);
    draw::Picture pic;
    pic.pixels = {8, 4, std::vector<draw::Rgb>(32, 0)};
    struct Case {
        double w, h;
        const char* expected;
    } cases[] = {
        {0, 30, "PaintPicture 10,20-18,24 src=8,4\n"},
        {50, -1, "PaintPicture 10,20-18,24 src=8,4\n"},
        {50, 30, "PaintPicture 10,20-60,50 src=8,4\n"},
    };
    // One size of zero or less is enough to fall back to the picture's own 8 by 4 pixels, so the
    // far corner is 10+8, 20+4. With both positive it is 10+50, 20+30.
    for (const Case& c : cases) {
        picture.Recorder().ClearLog();
        p.PaintPicture(pic, 10, 20, c.w, c.h);
        EXPECT_EQ(picture.Recorder().Text(), c.expected) << c.w << "x" << c.h;
    }
    p.PaintPicture(draw::Picture{}, 1.5, 2, 3, 4);
    EXPECT_TRUE(program.Shown("CPrinterPaintPicture:x=1.5:y=2:w=3:h=4"));
}

TEST_F(CPrinterTest, CircleUsesItsOwnColourAndLinesTheForeColour) {
    p.SetCanvas(&picture);
    p.SetScaleMode(draw::ScalePixels);
    p.SetForeColor(0x00FF00);
    picture.Recorder().ClearLog();
    // Colours keep red in the low byte while the log prints red first, so 0x0000FF appears as
    // FF0000. The line drawn afterwards is still green, so the circle's colour does not replace
    // the fore colour.
    p.CircleDev(50, 50, 10, 0x0000FF);
    p.PlotLine(0, 0, 20, 0);
    EXPECT_EQ(picture.Recorder().Text(),
              "Circle 50,50 r=10 pen=solid/1/FF0000 brush=none\nLine 0,0-20,0 pen=solid/1/00FF00\n");
}

TEST_F(CPrinterTest, EmptyFontNameKeepsTheFontAndRefreshErrorsAreIgnored) {
    p.SetCanvas(&picture);
    p.SetFontName("Courier New");
    p.SetFontName("");
    EXPECT_EQ(picture.Dev().FontName(), "Courier New");
    picture.Recorder().FailOn("Refresh", VbError(5, "gone"));
    p.Refresh();
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(CPrinterTest, NewPageFailureIsTracedAndReported) {
    program.TraceEverything();
    printer->printerName = "Terva-PDF";
    p.SetCanvasPrinter();
    // The fault is planted after binding, so the binding itself succeeds and only the page change
    // fails.
    Page().FailOn("NewPage", VbError(482, "Printer error"));
    p.NewPage();
    EXPECT_TRUE(program.Shown("CPrinterNewPage:fi_IsPrinter=3"));
    EXPECT_TRUE(program.Traced("Cprinter", "Error=482 Printer error"));
    EXPECT_TRUE(program.Traced("Cprinter", "NewPage:ending the page on a PDF printer"));
}

TEST_F(CPrinterTest, TwoPagePrintoutGivesTheGoldenCallLog) {
    printer->printerName = "Terva-PDF";
    Page().ClearLog();
    test::PrintSeasonReport(p);
    EXPECT_EQ(printer->docName, "Season report");
    EXPECT_EQ(printer->orientation, 2);
    EXPECT_EQ(printer->paperSize, 9);
    // Setting the width and colour leaves the job closed, and the first line drawn brings
    // StartDoc. The order of the log is part of the check. The font of 24 points is 200 pixels
    // high because the page has 600 dots to the inch.
    EXPECT_EQ(Page().Text(),
              "SetDrawWidth 3\n"
              "SetForeColor FF0000\n"
              "StartDoc\n"
              "Line 600,600-5400,2400 pen=solid/3/FF0000\n"
              "NewPage\n"
              "Circle 3000,1800 r=600 pen=solid/3/0000FF brush=none\n"
              "SetFontName Arial\n"
              "SetFontSize 24\n"
              "TextOut 600,3000 \"Page 2\" font=Arial/200/400 colour=FF0000\n"
              "EndDoc\n");
    EXPECT_FALSE(printer->DocumentOpen());
    // Landscape A4, printable area 6 mm smaller.
    EXPECT_EQ(Page().WidthPx(), 6874);
    // The short side of A4 less 6 mm is 204 mm, and 204 / 25.4 x 600 rounds to 4819.
    EXPECT_EQ(Page().HeightPx(), 4819);
}

}  // namespace
}  // namespace terva

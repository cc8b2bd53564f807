/*
 * Checks how a canvas is bound to a picture or the printer and taken through InitialisePort(),
 * OpenPort() and ClosePort(). The destination number and the bound surface are separate state: the
 * number decides on fonts, clearing and closing, while the surface receives the calls. Recording
 * devices log those calls, so their order is checked too. Failures differ in whether they are
 * traced or shown to the user.
 */
#include <gtest/gtest.h>

#include "draw/canvas/canvas_fixture.h"
#include "options/graph_options.h"

namespace terva {
namespace {

class CanvasPortTest : public test::CanvasTest {
protected:
    draw::RecordingDevice& Page() { return printer->Page(); }
};

TEST_F(CanvasPortTest, InitialiseToPrinterBindsSetsMarginsAndOpensTheJob) {
    program.TraceEverything();
    GOptions().SetOrientation(2);
    canvas.SetCanvas(&picture);
    ASSERT_TRUE(canvas.InitialiseToPrinter());
    EXPECT_EQ(canvas.Destination(), 1);
    EXPECT_TRUE(canvas.IsPrinter());
    EXPECT_EQ(printer->orientation, 2);
    // The first output opens the document, and here that is a single space. The orientation has to
    // be set before it, since an open job no longer lets the page turn.
    EXPECT_EQ(Page().Text(),
              "SetFillStyle 2\n"
              "StartDoc\n"
              "Print 0,0 \" \" font=Arial/69/400\n"
              "SetFillStyle 1\n");
    EXPECT_TRUE(program.Traced("CCanvas", "InitialiseToPrinter():okTrue"));
    EXPECT_TRUE(canvas.InitialisePort());
    EXPECT_TRUE(canvas.OpenPort());
    EXPECT_EQ(Page().FontName(), GOptions().PrinterFont());
    canvas.ClosePort();
    EXPECT_FALSE(Page().DocumentOpen());
}

TEST_F(CanvasPortTest, RefusedOrientationFailsTheStepAndKeepsDestination) {
    // Starting from 1 makes the request for 2 a real change. The destination is already 1 when the
    // change is refused, but the printer is not bound yet, so IsPrinter() stays false.
    printer->orientation = 1;
    GOptions().SetOrientation(2);
    Page().LineTo(1, 1);  // a job is open: the page cannot turn
    EXPECT_FALSE(canvas.InitialiseToPrinter());
    EXPECT_TRUE(Reported("InitialiseToPrinter\r\norientation=2"));
    EXPECT_EQ(canvas.Destination(), 1);
    EXPECT_FALSE(canvas.IsPrinter());
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(CanvasPortTest, PrinterThatCannotStartAJob) {
    Page().FailOn("StartDoc", VbError(draw::PrinterJobError, "Printer error"));
    EXPECT_FALSE(canvas.InitialiseToPrinter());
    EXPECT_TRUE(Reported("InitialiseToPrinter\r\nprint ' '"));

    // The printer page is still bound after the failed start, so OpenPort() sets its font there
    // and meets the second failure. This one is shown to the user and leaves no trace entry under
    // OpenPort.
    canvas.SetDestination(1);
    Page().FailOn("SetFontName", VbError(draw::PrinterJobError, "Printer error"));
    EXPECT_FALSE(canvas.OpenPort());
    EXPECT_TRUE(program.Shown("Opening printer"));
    EXPECT_FALSE(Reported("OpenPort"));
}

TEST_F(CanvasPortTest, OpenPortByDestination) {
    GOptions().SetScreenFont("Verdana");
    GOptions().SetPrinterFont("Times New Roman");
    GOptions().SetWebFont("Tahoma");
    GOptions().SetWebFontSize(11);
    struct Case {
        std::int16_t destination;
        // Destination 3, the preview, gets the printer font although it draws on a picture. Only 0
        // sets a background colour, and 2 touches nothing. For 4 the log holds the font name
        // alone, without the size of 11 set above.
        const char* log;
    } cases[] = {
        {0, "SetFontName Verdana\nSetBackColor FFFBF0\n"},
        {1, "SetFontName Times New Roman\n"},
        {2, ""},
        {3, "SetFontName Times New Roman\n"},
        {4, "SetFontName Tahoma\n"},
    };
    canvas.SetCanvas(&picture);
    for (const Case& c : cases) {
        Log().ClearLog();
        canvas.SetDestination(c.destination);
        EXPECT_TRUE(canvas.OpenPort());
        EXPECT_EQ(Log().Text(), c.log) << c.destination;
        EXPECT_EQ(canvas.Name(), "Canvas Destination: " + std::to_string(c.destination));
    }
}

TEST_F(CanvasPortTest, InitialisePortSetsDefaultsAndPixels) {
    draw::RecordingSurface box("picBox", 400, 300);
    canvas.SetCanvas(&box);
    // Without margins the page area is the whole surface, so fraction 1 must give its full width
    // and height at any resolution.
    canvas.Margins(0, 0, 0, 0);
    ASSERT_TRUE(canvas.InitialisePort());
    EXPECT_EQ(box.Dev().ScaleMode(), draw::ScalePixels);
    EXPECT_EQ(box.Dev().FillColor(), 65535);
    EXPECT_EQ(box.Dev().FillStyle(), 1);
    EXPECT_TRUE(box.Dev().FontTransparent());
    EXPECT_EQ(canvas.DrawWidth(), 1);
    canvas.CalculateXYTransposeMatrices();
    EXPECT_EQ(canvas.Percent2DeviceX(1), 400);
    EXPECT_EQ(canvas.Percent2DeviceY(1), 300);
}

TEST_F(CanvasPortTest, DestinationDecidesRefreshClearAndClose) {
    canvas.SetCanvas(&picture);
    struct Case {
        std::int16_t destination;
        const char* log;
    } cases[] = {{0, "Refresh\nClear FFFFFF\n"}, {1, ""}, {3, "Clear FFFFFF\n"}, {4, ""}};
    // All three calls run for each destination, so the log shows which of them reach the surface:
    // Refresh() for 0, ClearScreen() for 0 and 3, and ClosePort() for none while a picture is
    // bound.
    for (const Case& c : cases) {
        Log().ClearLog();
        canvas.SetDestination(c.destination);
        canvas.Refresh();
        canvas.ClearScreen();
        canvas.ClosePort();
        EXPECT_EQ(Log().Text(), c.log) << c.destination;
    }
    // A printer closes its document only for destination 1.
    canvas.SetCanvasPrinter();
    // Drawing a line opens a document, which gives ClosePort() something to leave open or to end.
    Page().LineTo(1, 1);
    canvas.SetDestination(3);
    canvas.ClosePort();
    EXPECT_TRUE(Page().DocumentOpen());
    canvas.SetDestination(1);
    canvas.ClosePort();
    EXPECT_FALSE(Page().DocumentOpen());
}

TEST_F(CanvasPortTest, BindingKeepsThePictureAcrossThePrinter) {
    canvas.SetCanvas(&picture);
    // A null surface is traced and otherwise ignored. The colour set afterwards still reaches the
    // picture, so the earlier binding has survived.
    canvas.SetCanvas(nullptr);
    EXPECT_TRUE(Reported("SetCanvas"));
    EXPECT_TRUE(program.Messages().shown.empty());
    canvas.SetForeColor(0x00FF00);
    EXPECT_EQ(picture.Dev().ForeColor(), 0x00FF00);
    canvas.SetCanvasPrinter();
    EXPECT_TRUE(canvas.IsPrinter());
    // The preview call replaces the printer binding and sets the destination by itself.
    canvas.InitialiseToPreview(&picture);
    EXPECT_EQ(canvas.Destination(), 3);
    EXPECT_FALSE(canvas.IsPrinter());
}

}  // namespace
}  // namespace terva

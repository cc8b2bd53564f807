/*
 * Draws through a schedule canvas onto recording devices and checks the calls they logged, along
 * with the table of hit objects the canvas builds as it draws. The fixture attaches a screen pane
 * and a printer page, and fi_Canvas chooses which of them receives the drawing. Settings exist
 * twice, as fields the canvas remembers and as the state of the device, and some tests check that
 * the two agree or differ. Logs accumulate, so a test clears them before the step it wants to look
 * at.
 */
#include <gtest/gtest.h>

#include "draw/recording_device.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/schedule_canvas.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

class ScheduleCanvasTest : public ProgramTest {
protected:
    // The pane is attached and chosen before the defaults are set, so that they reach it. The log
    // is cleared last, leaving only what a test itself draws.
    void SetUp() override {
        canvas.SetDevice(2, &pane);
        canvas.SetDevice(kPrinterCanvas, &printer);
        canvas.fi_Canvas = 2;
        canvas.FillDragKinds();
        canvas.SetCanvasDefaults();
        pane.ClearLog();
    }
    // The points of the last polygon drawn.
    static std::string LastPolygon(const draw::RecordingDevice& d) {
        // Searches from the newest call back and cuts off the pen, so only the points are
        // compared. With no polygon in the log the result is empty, which is how a test shows that
        // nothing was drawn.
        for (auto it = d.Calls().rbegin(); it != d.Calls().rend(); ++it) {
            if (it->op == "Polygon") return it->args.substr(0, it->args.find(" pen="));
        }
        return "";
    }
    // Both devices are declared before the canvas that points to them, so they are destroyed after
    // it.
    draw::RecordingDevice pane{"Pic_ListBox(2)", 200, 200};
    draw::RecordingDevice printer = draw::RecordingDevice::PrinterPage("Laser");
    ScheduleCanvas canvas;
};

TEST_F(ScheduleCanvasTest, SymbolsAreClosedPolygonsAroundThePoint) {
    // A symbol of size 8 reaches 4 to each side of the point: the square of kind 1 around 40,60
    // runs from 36 to 44 and from 56 to 64. The first point is repeated at the end, which closes
    // the outline.
    struct Case {
        std::int16_t kind;
        std::string points;
    } cases[] = {
        {2, "40,56 44,60 40,64 36,60 40,56"},
        {5, "37,56 45,60 37,64 37,56"},
        {3, "36,63 40,59 44,63 36,63"},
        {1, "36,56 44,56 44,64 36,64 36,56"},
    };
    for (const Case& c : cases) {
        canvas.PlotSymbolXYToXYDev(40, 60, 8, c.kind);
        EXPECT_EQ(LastPolygon(pane), c.points) << "kind " << c.kind;
    }
    // Without this the square of the last case would still be found.
    pane.ClearLog();
    canvas.PlotSymbolXYToXYDev(40, 60, 8, 7);
    EXPECT_EQ(LastPolygon(pane), "");  // an unknown kind draws nothing
}

TEST_F(ScheduleCanvasTest, TextAlignmentsGiveTheirFormatsAndInsetOnlyOffThePrinter) {
    // Alignments 0 to 2 are 32 plus 0, 2 and 1, while 3 to 5 are 80 plus 0, 1 and 2, so the second
    // half is not simply the first with another base.
    const int formats[] = {32, 34, 33, 80, 81, 82};
    for (int a = 0; a <= 5; ++a) EXPECT_EQ(DrawTextFormat(a, 0), formats[a]) << a;
    EXPECT_EQ(DrawTextFormat(4, 1), 81);  // a broken text ignores the vertical placement
    EXPECT_EQ(DrawTextFormat(0, 1), 32 | 4);

    struct Case {
        std::int16_t output;
        int canvas;
        std::string rect;
    } cases[] = {{kOutputScreen, 2, "12,20-48,30"},
                 {kOutputPreview, 2, "12,20-48,30"},
                 {kOutputWeb, 2, "12,20-48,30"},
                 {kOutputPrinter, kPrinterCanvas, "10,20-50,30"}};
    // Off the printer the text is drawn 2 pixels in from the left and right edges, 10-50 becoming
    // 12-48, while top and bottom stay. On the printer the rectangle is used as given.
    for (const Case& c : cases) {
        canvas.fi_Destination = c.output;
        canvas.fi_Canvas = static_cast<std::int16_t>(c.canvas);
        draw::RecordingDevice& d = c.canvas == 2 ? pane : printer;
        d.ClearLog();
        canvas.DrawTextXYDev("Cell", 10, 20, 50, 30, 100, 0, false, 0, 0, false);
        std::string args;
        for (const auto& call : d.Calls()) {
            if (call.op == "DrawText") args = call.args;
        }
        EXPECT_EQ(args.substr(0, args.find(' ')), c.rect) << c.output;
    }
}

TEST_F(ScheduleCanvasTest, HitObjectsTakeTheirShapeAndBreakTextAtColons) {
    // Each hit object registered from here on carries this record number, which is how a point on
    // the pane leads back to its row.
    canvas.fi_DrawRecord = 3;
    canvas.PlotLineDev(0, 10, 50, 10);  // no text: nothing registered
    EXPECT_EQ(canvas.HitObjectCount, 0);
    canvas.PlotLineDev(0, 10, 50, 10, "Full: 40 mm");
    canvas.PlotLineDev(5, 0, 5, 50, "Today");
    canvas.PlotLineDev(5, 0, 5, 50, "Width", 3, 2);
    canvas.PlotTextAtXYDev("Rain: 12 mm", 20, 40, 0, 3, "Rain: 12 mm");
    ASSERT_EQ(canvas.HitObjectCount, 4);
    // Entries are numbered from 1, so HitObjectCount is also the index of the last one.
    const auto& o = canvas.HitObjects;
    // The shape follows from the line's ends: equal y gives a horizontal one, equal x a vertical
    // one. A drag kind turns the vertical line into one that can be dragged, with its own mouse
    // pointer. In the text the colon and the space after it become a line break.
    EXPECT_EQ(o[1].Shape, kHitHorizontal);
    EXPECT_EQ(o[1].Text, "Full\r\n40 mm");
    EXPECT_EQ(o[1].Record, 3);
    EXPECT_EQ(o[1].Pane, 2);
    EXPECT_EQ(o[2].Shape, kHitVertical);
    EXPECT_EQ(o[3].DragKind, 3);
    EXPECT_EQ(o[3].Shape, kHitDragVertical);
    EXPECT_EQ(o[3].MousePointer, 9);
    EXPECT_EQ(o[4].Text, "Rain\r\n12 mm");
    EXPECT_EQ(o[4].Shape, kHitPoint);

    // The table grows past its first room and keeps what it held.
    for (int i = 0; i < 10; ++i) canvas.AddInfoPoint("p", 1, 1, 1, 0, 0, 1);
    EXPECT_EQ(canvas.HitObjectCount, 14);
    EXPECT_EQ(canvas.HitObjects[1].Text, "Full\r\n40 mm");
    // 14 objects numbered from 1 need at least 15 places.
    EXPECT_GE(canvas.HitObjects.size(), 15u);
}

// Kind 31 is not among the kinds set up by FillDragKinds. The error has to end inside the call,
// and the count must not move, or a later hit could land on a half-filled entry.
TEST_F(ScheduleCanvasTest, AnUnknownDragKindIsReportedNotStored) {
    program.Messages().answers = {vbOK};
    canvas.errorReport = [](std::string_view) { return false; };
    canvas.AddDragObject("drag", 31, 1, 0, 0, 1, 1);
    EXPECT_EQ(canvas.HitObjectCount, 0);
}

// The line must go through a path stroked with a geometric pen that carries the end cap, 512 here,
// and the former pen must be put back afterwards.
TEST_F(ScheduleCanvasTest, FlatCappedPensDrawThroughAPath) {
    canvas.fl_PenEndCap = 512;
    canvas.PlotLineDev(0, 5, 100, 5);
    const std::string log = pane.Text();
    EXPECT_NE(log.find("BeginPath"), std::string::npos);
    EXPECT_NE(log.find("StrokePath pen=solid/1/000000/geo/512/0"), std::string::npos) << log;
    EXPECT_NE(log.find("RestorePen"), std::string::npos);
}

// The marker sets the device's fill directly, to red (255) and style 0, without touching the
// remembered fields. After a marker the fields therefore no longer tell what the device will fill
// with.
TEST_F(ScheduleCanvasTest, MarkerKeepsTheRememberedSettingsButLeavesTheDeviceRed) {
    canvas.SetFillColor(0x00FF00);
    canvas.SetFillStyle(1);
    canvas.PlotMarker(30, 30);
    EXPECT_EQ(canvas.fl_FillColor, 0x00FF00);
    EXPECT_EQ(canvas.fi_FillStyle, 1);
    EXPECT_EQ(pane.FillColor(), 255);
    EXPECT_EQ(pane.FillStyle(), 0);
}

TEST_F(ScheduleCanvasTest, SettersIgnoreBadWidthsAndReachEveryPaneOutsideTheRange) {
    canvas.SetDrawWidth(3);
    canvas.SetDrawWidth(0);
    canvas.SetDrawWidth(-2);
    EXPECT_EQ(canvas.fi_DrawWidth, 3);
    draw::RecordingDevice other("Pic_ListBox(5)", 50, 50);
    canvas.SetDevice(5, &other);
    // No device has the number 9, and with a number outside the range a setter goes to every
    // attached pane, here 2 and 5.
    canvas.fi_Canvas = 9;
    canvas.SetForeColor(0x123456);
    EXPECT_EQ(pane.ForeColor(), 0x123456);
    EXPECT_EQ(other.ForeColor(), 0x123456);
    canvas.fi_Canvas = 2;
    // A width in points that comes to less than a pixel is raised to 1, so a thin line never
    // vanishes.
    canvas.SetDrawWidthPoints(0.1F);
    EXPECT_EQ(canvas.fi_DrawWidth, 1);
}

TEST_F(ScheduleCanvasTest, PageXBeyondThePrintableAreaAsksForATile) {
    canvas.fi_Canvas = kPrinterCanvas;
    printer.SetScaleMode(draw::ScalePixels);
    // A limit far out lets the next line measure x = 10 without asking for a tile. That result
    // then becomes the limit itself: a position exactly on it still fits, and 10.01 is the first
    // beyond. OutputX sets TileRequired as a side effect.
    canvas.PageRightPx = 100000;
    canvas.PageRightPx = canvas.OutputX(10);
    EXPECT_FALSE(canvas.TileRequired);
    const std::int32_t beyond = canvas.OutputX(10.01F);
    EXPECT_GT(beyond, canvas.PageRightPx);
    EXPECT_TRUE(canvas.TileRequired);
}

// Labels kept apart in a room beside a bar, written at once (the screen) or
// held for patches of paper (a page): one reaching past the room moves in,
// one then on it is left out, and a held one's patch stops at the bar
// beside it. Every patch comes before any text, so none cuts into a label
// a pixel beside it.
TEST_F(ScheduleCanvasTest, LabelsKeptApartAreWrittenAtOnceOrOnPatchesLaidFirst) {
    // The font comes first, since the widths and heights measured next depend on it and all
    // positions below are built from them.
    ASSERT_TRUE(canvas.CreateFont(100, 0, false));
    const std::int32_t w = pane.TextExtent("88 mm").x, h = pane.TextExtent("88 mm").y;
    const std::int32_t one = pane.TextExtent("1").x;
    const draw::RectI room{20, 20, 160, 20 + 3 * h}, bar{60, 20, 70, 20 + 3 * h};
    // Two labels and the pixel between them must fit right of the bar, or the last row would fail
    // for lack of room and not for a fault in the placing.
    ASSERT_LE(76 + 2 * w, 160) << "room enough right of the bar";
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "a page" : "the screen");
        pane.ClearLog();
        {
            // Labels are kept apart only while this object lives. The braces end it before the
            // last check of the loop, which needs ordinary placing again.
            const LabelsApart apart(canvas, room);
            canvas.AddLabelObstacle(bar);
            if (held) canvas.HoldLabels();
            EXPECT_TRUE(canvas.PlotTextAtXYDev("88 mm", 158, 20 + h, 0, 3));   // moves in to 160 - w
            EXPECT_FALSE(canvas.PlotTextAtXYDev("88 mm", 150, 20 + h, 0, 3));  // then on the first
            EXPECT_FALSE(canvas.PlotTextAtXYDev("1", 62, 20, 0, 3));           // on the bar
            EXPECT_TRUE(canvas.PlotTextAtXYDev("1", 59 - one, 20, 0, 3));      // a pixel off it
            EXPECT_TRUE(canvas.PlotTextAtXYDev("88 mm", 75, 20 + 2 * h, 0, 3));
            EXPECT_TRUE(canvas.PlotTextAtXYDev("88 mm", 76 + w, 20 + 2 * h, 0, 3));  // a pixel beside it
            // One line for both runs: on the screen text must already be in the log, on a page
            // none may be.
            EXPECT_EQ(pane.Text().find("TextOut") == std::string::npos, held) << "held texts wait";
            if (held) canvas.DrawHeldLabels();
        }
        std::vector<std::string> written;
        std::vector<draw::RectI> patches;
        // Starting at the number of calls makes any text found smaller, so the minimum works from
        // the first one on.
        std::size_t lastPatch = 0, firstText = pane.Calls().size();
        for (std::size_t i = 0; i < pane.Calls().size(); ++i) {
            const auto& call = pane.Calls()[i];
            if (call.op == "TextOut") {
                written.push_back(call.args.substr(0, call.args.find(" font=")));
                firstText = std::min(firstText, i);
            }
            draw::RectI r{};
            if (call.op == "Rectangle" &&
                std::sscanf(call.args.c_str(), "%d,%d-%d,%d", &r.left, &r.top, &r.right, &r.bottom) == 4) {
                patches.push_back(r);
                lastPatch = i;
            }
        }
        EXPECT_EQ(written, (std::vector<std::string>{
                               std::to_string(160 - w) + "," + std::to_string(20 + h) + " \"88 mm\"",
                               std::to_string(59 - one) + ",20 \"1\"",
                               "75," + std::to_string(20 + 2 * h) + " \"88 mm\"",
                               std::to_string(76 + w) + "," + std::to_string(20 + 2 * h) + " \"88 mm\"",
                           }));
        // One patch for each label written and none for those left out; the screen needs no
        // patches at all.
        ASSERT_EQ(patches.size(), held ? written.size() : 0U);
        if (held) {
            EXPECT_LT(lastPatch, firstText) << pane.Text();
            // The "1"'s patch runs up to the bar and no patch onto it.
            EXPECT_EQ(patches[1].right, bar.left);
            EXPECT_LT(patches[1].left, 59 - one);
            for (const draw::RectI& p : patches)
                EXPECT_TRUE(p.right <= bar.left || p.left >= bar.right) << p.left << "-" << p.right;
        }
        // Kept apart no longer: a text reaching past the room is written where it is.
        pane.ClearLog();
        EXPECT_TRUE(canvas.PlotTextAtXYDev("88 mm", 158, 20, 0, 3));
        EXPECT_NE(pane.Text().find("158,20 \"88 mm\""), std::string::npos);
    }
}

TEST_F(ScheduleCanvasTest, VolumesNotAboveZeroShowADash) {
    // The canvas fixture does not load the units, so this test has to do it before it formats
    // anything.
    LoadFormatCodes();
    InitialiseUnits();
    EXPECT_EQ(FormatVolume(-2.5, false), "-");
    EXPECT_EQ(FormatVolume(0, true), "-");
    EXPECT_NE(FormatVolume(12, false), "-");
    // Converting to the user's unit and back must return the same rate, whatever unit is set.
    EXPECT_NEAR(ConvertRate(RateToUser(37.5)), 37.5, 1e-9);
}

}  // namespace
}  // namespace terva::test

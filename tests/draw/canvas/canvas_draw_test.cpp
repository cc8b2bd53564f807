/*
 * Draws on a canvas bound to a recording picture and compares the device calls it logs, in order,
 * with the expected text. Identity() opens the port, makes problem units equal to pixels and
 * clears the log, so it comes before any drawing whose text is compared. Colours are passed with
 * red in the low byte but logged red first: 0x123456 appears as 563412. Drawing calls given a text
 * also leave a hot spot, which is checked apart from the log.
 */
#include <gtest/gtest.h>

#include "draw/canvas/canvas_fixture.h"

namespace terva {
namespace {

using test::InfoPoint;

class CanvasDrawTest : public test::CanvasTest {};

TEST_F(CanvasDrawTest, ClipToGraphAndOff) {
    program.TraceEverything();
    Identity(10, 30, 210, 130);
    EXPECT_FALSE(canvas.ClipStatus());
    // The clip lies one pixel inside the left and right edges and one pixel outside the top and
    // bottom: 10..210 by 30..130 becomes 11..209 by 29..131.
    canvas.DoClipping2(3, "test");
    EXPECT_TRUE(canvas.ClipStatus());
    // Clipping again while a clip is on sends the rectangle a second time; the trace checks at the
    // end look for the note of this.
    canvas.DoClipping2(3, "test");
    canvas.DoClipping2(0, "test");
    EXPECT_FALSE(canvas.ClipStatus());
    canvas.DoClipping2(1, "test");
    EXPECT_EQ(Log().Text(),
              "SetClipRect 11,29-209,131\n"
              "SetClipRect 11,29-209,131\n"
              "ClearClip\n");
    struct Case {
        int x, y;
        bool in;
    } cases[] = {{11, 29, true}, {209, 131, true}, {10, 50, false}, {100, 132, false}, {210, 100, false}};
    // The clip's own edges count as inside, so 209,131 is in and 210,100 is out. InClipDev still
    // measures against the last rectangle although the device's clip was cleared, while InClip
    // accepts even a far-off point.
    for (const Case& c : cases) EXPECT_EQ(canvas.InClipDev(c.x, c.y), c.in) << c.x << "," << c.y;
    EXPECT_TRUE(canvas.InClip(-1e6, 1e6));
    EXPECT_TRUE(program.Traced("CCanvas", "---but fh_ClipRegion=1"));
    EXPECT_TRUE(program.Traced("CCanvas", "fh_ClipRegion=2, so called DeleteObject():ll_ret=1"));
}

// With y running from 300 to 20, one pixel is still taken from the first edge and added to the
// second, giving 299 and 21, and the two are then put in order. The clip therefore ends up inside
// the graph at top and bottom, unlike the upright case.
TEST_F(CanvasDrawTest, ReversedGraphEdgesGiveAnOrderedClip) {
    Identity(50, 300, 450, 20);
    canvas.DoClipping2(3, "test");
    EXPECT_EQ(Log().Text(), "SetClipRect 51,21-449,299\n");
}

// A wide patterned line is made of one-pixel strokes side by side, spread across its direction: in
// x for an upright line, in y for a level one. They start half the width, rounded down, before the
// line: width 3 at x 40 gives 39 to 41, and width 4 at x 20 gives 18 to 21, one more on the low
// side.
TEST_F(CanvasDrawTest, WidePatternedLinesAreParallelStrokes) {
    Identity();
    canvas.SetDrawStyle(1);
    canvas.SetDrawWidth(3);
    canvas.LineXYToXYDev(40, 10, 40, 60);
    canvas.LineXYToXYDev(10, 50, 110, 50);
    canvas.SetDrawWidth(4);
    canvas.LineXYToXYDev(20, 0, 20, 9);
    EXPECT_EQ(Log().Text(),
              "SetDrawStyle 1\n"
              "MoveTo 39,10\nLineTo 39,60 pen=dash/1/000000\n"
              "MoveTo 40,10\nLineTo 40,60 pen=dash/1/000000\n"
              "MoveTo 41,10\nLineTo 41,60 pen=dash/1/000000\n"
              "MoveTo 10,49\nLineTo 110,49 pen=dash/1/000000\n"
              "MoveTo 10,50\nLineTo 110,50 pen=dash/1/000000\n"
              "MoveTo 10,51\nLineTo 110,51 pen=dash/1/000000\n"
              "MoveTo 18,0\nLineTo 18,9 pen=dash/1/000000\n"
              "MoveTo 19,0\nLineTo 19,9 pen=dash/1/000000\n"
              "MoveTo 20,0\nLineTo 20,9 pen=dash/1/000000\n"
              "MoveTo 21,0\nLineTo 21,9 pen=dash/1/000000\n");
    // A patterned box wider than a pixel is not drawn at all.
    Log().ClearLog();
    canvas.PlotBoxDev(0, 0, 10, 10, "box", 0);
    EXPECT_EQ(Log().Text(), "");
    EXPECT_TRUE(hotSpots.points.empty());
    // Solid and wide: one stroke.
    canvas.SetDrawStyle(0);
    canvas.SetDrawWidth(5);
    // The style was set before the width but is logged after it, so the style's setter alone does
    // not send it to the device.
    canvas.LineXyToXy(0, 0, 100, 100, "slope", 2);
    EXPECT_EQ(Log().Text(), "SetDrawWidth 5\nSetDrawStyle 0\nMoveTo 0,0\nLineTo 100,100 pen=solid/5/000000\n");
    EXPECT_EQ(hotSpots.points, (std::vector<InfoPoint>{{"slope", 0, 0, 100, 100, -1, 2}}));
}

TEST_F(CanvasDrawTest, ArrowHeadAndCrossKeepTheState) {
    Identity();
    // The head is a closed triangle with its tip on the end point, its base 10 pixels back and 3
    // pixels to either side. Afterwards the colours and fill style are put back and the pen
    // returns to the start of the arrow.
    canvas.ArrowXyToXy(false, 0, 0, 100, 0);
    EXPECT_EQ(Log().Text(),
              "MoveTo 0,0\n"
              "LineTo 100,0 pen=solid/1/000000\n"
              "SetFillColor 000000\n"
              "SetFillStyle 0\n"
              "Polygon 100,0 90,-3 90,3 100,0 pen=solid/1/000000 brush=solid/000000\n"
              "SetForeColor 000000\n"
              "SetFillColor FFFF00\n"
              "SetFillStyle 1\n"
              "MoveTo 0,0\n");
    Log().ClearLog();
    // With both ends equal there is no direction to point a head in, so just the stroke and the
    // move back are logged.
    canvas.ArrowXyToXyDev(true, 5, 5, 5, 5);
    EXPECT_EQ(Log().Text(), "MoveTo 5,5\nLineTo 5,5 pen=solid/1/000000\nMoveTo 5,5\n");

    // These settings differ from the defaults, so a cross that put back defaults instead of the
    // caller's state would fail the checks below.
    canvas.SetForeColor(0x123456);
    canvas.SetFillColor(0x00FF00);
    canvas.SetFillStyle(0);
    canvas.SetDrawWidth(3);
    Log().ClearLog();
    // Size 2 reaches 2 pixels to each side of the centre, 98 to 102. The cross is drawn with a
    // one-pixel pen although the width is 3, and the width still reads 3 afterwards.
    canvas.CrossAtXYDev(100, 100, 0x0000FF, 2, "cross", 0);
    EXPECT_EQ(Log().Text(),
              "SetForeColor FF0000\n"
              "MoveTo 98,100\nLineTo 102,100 pen=solid/1/FF0000\n"
              "MoveTo 100,98\nLineTo 100,102 pen=solid/1/FF0000\n"
              "SetForeColor 563412\n"
              "SetFillColor 00FF00\n"
              "SetFillStyle 0\n");
    EXPECT_EQ(canvas.ForeColor(), 0x123456);
    EXPECT_EQ(canvas.DrawWidth(), 3);
    EXPECT_EQ(Log().FillColor(), 0x00FF00);
    EXPECT_EQ(hotSpots.points, (std::vector<InfoPoint>{{"cross", 100, 100, 0, 0, 1, 0}}));
}

TEST_F(CanvasDrawTest, SymbolsAndTheirZones) {
    // The size is a percentage of the picture's 1024 pixels: 1.171875 percent is 12 pixels, which
    // the canvas reports once the port is open.
    canvas.SetSymbolSize(Variant(12 * 100.0 / 1024));
    Identity();
    // For size 12, the triangle's tip lies 8 pixels from the point and its base 4 pixels behind,
    // so that the centre of its area is on the point. The diamond reaches 6 pixels each way and
    // the square 5. Number -1 draws the open square too, and 8 and 12 are filled with the pen's
    // colour.
    ASSERT_EQ(canvas.SymbolSizeD(), 12);
    struct Case {
        std::int16_t symbol;
        const char* polygon;
    } cases[] = {
        {1, "Polygon 96,94 96,106 108,100 pen=solid/1/000000 brush=none"},
        {5, "Polygon 100,94 94,100 100,106 106,100 pen=solid/1/000000 brush=none"},
        {0, "Polygon 95,95 95,105 105,105 105,95 pen=solid/1/000000 brush=none"},
        {6, "Polygon 95,95 95,105 105,105 105,95 pen=solid/1/000000 brush=none"},
        {-1, "Polygon 95,95 95,105 105,105 105,95 pen=solid/1/000000 brush=none"},
        {8, "Polygon 92,100 104,106 104,94 pen=solid/1/000000 brush=solid/000000"},
        {12, "Polygon 95,95 95,105 105,105 105,95 pen=solid/1/000000 brush=solid/000000"},
    };
    for (const Case& c : cases) {
        Log().ClearLog();
        canvas.PlotSymbolXY(c.symbol, 100, 100);
        const std::string log = Log().Text();
        EXPECT_NE(log.find(std::string(c.polygon) + "\n"), std::string::npos) << c.symbol << "\n" << log;
        // The pen must end on the point itself, not on a corner of the symbol, and the fill must
        // be transparent again even after a filled symbol.
        EXPECT_NE(log.find("MoveTo 100,100\n"), std::string::npos) << c.symbol;
        EXPECT_EQ(Log().FillStyle(), 1) << c.symbol;
    }
    EXPECT_TRUE(hotSpots.points.empty());
    canvas.PlotSymbolXYDev(1, 50, 60, "reading", 2);
    EXPECT_EQ(hotSpots.points, (std::vector<InfoPoint>{{"reading", 50, 60, 0, 0, -1, 2}}));
}

TEST_F(CanvasDrawTest, Polygons) {
    program.TraceEverything();
    Identity();
    // Points are added to those already held, so each outline starts by setting the count to 0.
    // Two points enclose nothing and are not drawn.
    canvas.SetPolygonCount(0);
    canvas.PutInPolygon(0, 0);
    canvas.PutInPolygon(10, 0);
    canvas.PlotPolygon();
    EXPECT_EQ(Log().Text(), "");
    EXPECT_TRUE(program.Traced("CCanvas", "--no plot because PolygonCount=2"));

    canvas.SetPolygonCount(0);
    canvas.PutInPolygonDev(0, 0);
    canvas.PutInPolygonDev(10, 0);
    canvas.PutInPolygonDev(10, 10);
    canvas.PlotPolygon();
    EXPECT_EQ(Log().Text(), "Polygon 0,0 10,0 10,10 0,0 pen=solid/1/000000 brush=none\n");
    // Closing the outline adds the first point again at the end, so three points count as four
    // afterwards.
    EXPECT_EQ(canvas.PolygonCount(), 4);

    // A long shading outline is drawn whole, closed.
    for (int n : {49, 50, 800}) {
        Log().ClearLog();
        canvas.SetPolygonCount(0);
        // Each point has its own x and the y switches between 0 and 5, so a lost, repeated or
        // swapped point changes the logged text.
        for (int i = 0; i < n; ++i) canvas.PutInPolygonDev(i, i % 2 == 0 ? 0 : 5);
        canvas.PlotPolygon();
        std::string expected = "Polygon";
        for (int i = 0; i < n; ++i) expected += " " + std::to_string(i) + (i % 2 == 0 ? ",0" : ",5");
        EXPECT_EQ(Log().Text(), expected + " 0,0 pen=solid/1/000000 brush=none\n") << n;
    }
    EXPECT_FALSE(Reported("PlotPolygon"));
}

TEST_F(CanvasDrawTest, BoxCircleAndHighlight) {
    canvas.SetSymbolSize(Variant(10 * 100.0 / 1024));
    Identity();
    canvas.PlotBox(10, 20, 30, 40, "zone", 1);
    canvas.PlotBox(1, 2, 3, 4);
    EXPECT_EQ(Log().Text(),
              "Rectangle 10,20-30,40 pen=solid/1/000000 brush=none\n"
              "Rectangle 1,2-3,4 pen=solid/1/000000 brush=none\n");
    // The box without a text is drawn but leaves no hot spot.
    EXPECT_EQ(hotSpots.points, (std::vector<InfoPoint>{{"zone", 10, 20, 30, 40, 5, 1}}));

    canvas.SetDrawStyle(3);
    canvas.SetForeColor(0x00FF00);
    Log().ClearLog();
    // A 10-pixel symbol gets a filled circle of radius 7, 93 to 107 around 100. The colour set
    // before is put back, but the line style is not: it was 3 and reads 0 afterwards, so a caller
    // needing a pattern sets it again.
    canvas.HighlightPoint(100, 100);
    EXPECT_EQ(Log().Text(),
              "SetFillStyle 1\n"
              "SetFillStyle 0\n"
              "SetDrawMode 13\n"
              "SetFillColor FF0000\n"
              "SetForeColor FF0000\n"
              "Ellipse 93,93-107,107 pen=solid/1/FF0000 brush=solid/FF0000\n"
              "SetForeColor 00FF00\n"
              "SetFillColor FFFF00\n"
              "SetFillStyle 1\n");
    EXPECT_EQ(canvas.DrawStyle(), 0);
    EXPECT_EQ(canvas.DrawWidth(), 1);
}

TEST_F(CanvasDrawTest, ProblemPointsThatAreNotNumbersDrawNothing) {
    Identity();
    const double nan = std::nan("");
    // The other end of this line is a good point and it has a text, yet neither a stroke nor a hot
    // spot may come of it.
    canvas.LineXyToXy(0, 0, nan, 5, "tip");
    canvas.PlotSymbolXY(1, nan, 5);
    canvas.PlotBox(nan, 0, 1, 1);
    canvas.LabelXY("x", 1, nan, 0, 0, 0, false);
    canvas.SetPolygonCount(0);
    canvas.PutInPolygon(nan, 1);
    EXPECT_EQ(Log().Text(), "");
    EXPECT_EQ(canvas.PolygonCount(), 0);
    EXPECT_TRUE(hotSpots.points.empty());
    // A far-off point draws towards its side of the page.
    canvas.LineXyToXy(0, 0, 5e9, -5e9);
    // 5e9 does not fit a 32-bit pixel number, so each coordinate is held at 30000 with its sign
    // kept.
    EXPECT_EQ(Log().Text(), "MoveTo 0,0\nLineTo 30000,-30000 pen=solid/1/000000\n");
}

TEST_F(CanvasDrawTest, GoToAndMarginGuides) {
    Identity(10, 30, 210, 130);
    canvas.DoClipping2(3, "test");
    // The answer tells whether the point lies in the clip, here 11..209 by 29..131; the pen moves
    // there either way.
    EXPECT_FALSE(canvas.GoToXY(5, 5));
    EXPECT_EQ(canvas.CurrentXDev(), 5);
    EXPECT_TRUE(canvas.GoToXY(100, 100));

    draw::RecordingSurface a4("picA4", 2100, 2970, 254);
    CCanvas page;
    page.SetCanvas(&a4);
    // At 100 pixels a centimetre the margins are left, top, right and bottom: guides at x 100 and
    // 2100 - 100 = 2000, and at y 200 and 2970 - 270 = 2700.
    page.Margins(1, 2, 1, 2.7F);
    ASSERT_TRUE(page.InitialisePort());
    a4.Recorder().ClearLog();
    page.PlotMargins();
    EXPECT_EQ(a4.Recorder().Text(),
              "SetScaleMode 7\n"
              "SetForeColor 000000\n"
              "SetDrawWidth 1\n"
              "SetDrawStyle 2\n"
              "Line 100,0-100,2970 pen=dot/1/000000\n"
              "Line 2000,0-2000,2970 pen=dot/1/000000\n"
              "Line 0,200-2100,200 pen=dot/1/000000\n"
              "Line 0,2700-2100,2700 pen=dot/1/000000\n"
              "SetScaleMode 3\n");
}

// A label among the curves keeps a patch of white under it only where a
// rule of the axes would run through it; curves and far rules leave it bare.
TEST_F(CanvasDrawTest, AGraphLabelStandsOnPaperOnlyWhereARuleRunsThroughIt) {
    Identity();
    // Only RuleXyToXy leaves something for later labels to avoid; the line drawn next stands for a
    // curve and is not remembered as a rule.
    canvas.RuleXyToXy(100, 0, 100, 400, "");
    canvas.LineXyToXy(0, 300, 400, 300);
    struct Case {
        const char* what;
        double x, y;
        bool patched;
    } cases[] = {
        {"across the rule", 100, 50, true},
        {"its ink a few pixels short of the rule", 62, 50, true},
        {"well clear of the rule", 150, 50, false},
        {"on a curve only", 40, 300, false},
    };
    for (const Case& c : cases) {
        Log().ClearLog();
        canvas.LabelXYInGraph("Full", c.x, c.y, 0, 100, 0, false);
        const std::string log = Log().Text();
        const std::size_t patch = log.find("brush=solid/FFFFFF"), text = log.find("TextOut");
        ASSERT_NE(text, std::string::npos) << c.what;
        // The patch has to come before the text, since painted later it would cover the letters.
        EXPECT_EQ(patch != std::string::npos && patch < text, c.patched) << c.what << "\n" << log;
    }
    // Another graph's axes start afresh: the rule is no longer there.
    canvas.ForgetRules();
    Log().ClearLog();
    canvas.LabelXYInGraph("Full", 100, 50, 0, 100, 0, false);
    EXPECT_EQ(Log().Text().find("brush=solid/FFFFFF"), std::string::npos);
    // An axis label is no label among the curves.
    canvas.RuleXyToXy(100, 0, 100, 400, "");
    Log().ClearLog();
    canvas.LabelXY("Full", 100, 50, 0, 100, 0, false);
    EXPECT_EQ(Log().Text().find("brush=solid/FFFFFF"), std::string::npos);
}

// The text line of a label's drawing and whether a patch went down before it.
struct LabelDrawn {
    // Empty when the log holds no text line.
    std::string textOut;
    bool patched;
};

LabelDrawn ReadLabel(const std::string& log) {
    const std::size_t text = log.find("TextOut"), patch = log.find("brush=solid/FFFFFF");
    if (text == std::string::npos) return {"", false};
    // The whole line is kept, so comparing two of them compares where the text was put as well as
    // its words.
    return {log.substr(text, log.find('\n', text) - text), patch != std::string::npos && patch < text};
}

// Rules and labels belong to the picture they were drawn in: the next
// picture, begun either way, neither patches over an old rule nor moves
// its label away from an old label.
TEST_F(CanvasDrawTest, ANewPictureForgetsTheRulesAndLabelsOfTheLastOne) {
    // The label drawn alone in a fresh picture is the measure for the cases below.
    Identity();
    canvas.LabelXYInGraph("Full", 100, 50, 0, 100, 0, false);
    const LabelDrawn alone = ReadLabel(Log().Text());
    ASSERT_FALSE(alone.textOut.empty());
    ASSERT_FALSE(alone.patched);
    struct Case {
        const char* how;
        // An ASSERT in such a function leaves only that function, so the loop goes on after a
        // failed start of the port.
        void (*begin)(CCanvas&);
    } cases[] = {
        {"port initialised", [](CCanvas& c) { ASSERT_TRUE(c.InitialisePort()); }},
        {"screen cleared", [](CCanvas& c) { c.ClearScreen(); }},
    };
    for (const Case& c : cases) {
        // A rule and a label on the very spot of the next label: a rule kept too long would bring
        // a patch, and a label kept too long would shift the text.
        canvas.RuleXyToXy(100, 0, 100, 400, "");
        canvas.LabelXYInGraph("Full", 100, 50, 0, 100, 0, false);
        c.begin(canvas);
        Log().ClearLog();
        canvas.LabelXYInGraph("Full", 100, 50, 0, 100, 0, false);
        const LabelDrawn again = ReadLabel(Log().Text());
        EXPECT_EQ(again.textOut, alone.textOut) << c.how;
        EXPECT_FALSE(again.patched) << c.how;
    }
}

// However many rules the pictures before drew, a rule of this picture
// still gets its label a patch.
TEST_F(CanvasDrawTest, ARuleIsSeenAfterManyEarlierPictures) {
    Identity();
    for (int picture = 0; picture < 5; ++picture) {
        // These rules lie between x 900 and 1000, far from the label at 100, so only the rule
        // drawn after the loop can cause the patch.
        for (int i = 0; i < 1000; ++i) canvas.RuleXyToXy(900, i % 1000, 1000, i % 1000, "");
        ASSERT_TRUE(canvas.InitialisePort());
    }
    canvas.RuleXyToXy(100, 0, 100, 400, "");
    Log().ClearLog();
    canvas.LabelXYInGraph("Full", 100, 50, 0, 100, 0, false);
    EXPECT_TRUE(ReadLabel(Log().Text()).patched) << Log().Text();
}

}  // namespace
}  // namespace terva

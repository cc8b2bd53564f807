// The crop's critical dates marked on the time graph.
#include "base/vb/vb_format.h"
#include "graph_fixture.h"

namespace terva {
namespace {

using test::Occurrences;

// Checks what PlotCriticalDates puts on the time graph by reading the recording picture's log, the
// hot spot list and the trace. SetUp plots the whole graph once and then empties the log and the
// hot spots, so a test sees just the output of its own calls. The tests set style 76 through
// Style, store dates in site 10, plot, and compare the log with positions taken from the canvas or
// with an earlier log. The log is shared, so a helper that draws must run before the plot under
// test.
class CriticalDatesTest : public test::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        FiveReadings();
        AllRowsStyle(22);
        sites.Set(10, "PDateText", "Planting");
        sites.Set(10, "Date1Text", "Flowering");
        Bind();
        // Index 1 is the time graph, whose x axis runs from 44999 to 45006 by the fixture's TGRAPH
        // setting; the dates in the tests are chosen against that range.
        Graph().SetCurrentGraphIndex(1);
        ASSERT_TRUE(store.PlotGraph());
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
    }

    CCanvas& C() { return Graph().C(); }

    // PlotCriticalDates takes its options from style 76. Here StartLabel turns on the name,
    // DataLabels the day, and EndLabel moves the triangle and labels from the bottom edge to the
    // top one.
    void Style(bool line, bool symbols, bool name, bool date, bool top) {
        PlotStyle& s = PlotStyles().Style(76);
        s.PlotLines = line;
        s.PlotSymbols = symbols;
        s.StartLabel = name;
        s.DataLabels = date;
        s.EndLabel = top;
    }

    // Where the log's text output of the text starts ("x,y"); empty when none.
    static std::string TextAt(const std::string& log, const std::string& text) {
        // The quotes are part of the search, so a longer text that merely contains this one does
        // not match.
        const std::size_t at = log.find(" \"" + text + "\"");
        if (at == std::string::npos) return {};
        // Steps back to the output that owns the text; 8 is the length of "TextOut " with its
        // space. A log line of TextOut 866,734 "Planting" gives 866,734.
        const std::size_t line = log.rfind("TextOut ", at) + 8;
        return log.substr(line, at - line);
    }

    // Where the canvas puts the text for that device point and orientation.
    std::string ExpectedAt(const std::string& text, std::int32_t x, std::int32_t y, std::int16_t orientation) {
        // The canvas draws the text for real, so whatever the orientation does to the position is
        // not repeated in the test. Both clears wipe the whole log.
        picture.Recorder().ClearLog();
        C().LabelXYDev(text, x, y, orientation, 100, 0, false);
        const std::string at = TextAt(Log(), text);
        picture.Recorder().ClearLog();
        return at;
    }
};

// Where the mark, its triangle and its two labels go, by the style's options.
TEST_F(CriticalDatesTest, PlacementByTheStyleOptions) {
    const double date = 45002;
    sites.Set(10, "PDATE", "45002");
    const std::int32_t x = C().DeviceX(date);
    // The left end of axis 2 is the top edge, at pixel 80, and its right end the bottom edge, at
    // 720.
    const std::int32_t top = C().GraphLeftD(2), bottom = C().GraphRightD(2);
    const std::int32_t h = C().TextHeightD();
    const std::string day = Format(date, "d mmm");
    const struct {
        const char* what;
        bool symbols, name, date, top;
        // The triangle's tip stands on edge and its base lies depth pixels outside the plot area,
        // negative being upwards: 720 + 14 = 734 or 80 - 14 = 66. With both labels on, the name is
        // one text height above the day at either edge. A 0 belongs to a label that is off and is
        // not read.
        std::int32_t edge, depth, nameY, dateY;
        std::int16_t orientation;
    } cases[] = {
        {"bottom, both labels", true, true, true, false, bottom, 14, bottom + 14, bottom + 14 + h, -4},
        {"top, both labels", true, true, true, true, top, -14, top - 14 - h, top - 14, -8},
        {"bottom, name only", true, true, false, false, bottom, 14, bottom + 14, 0, -4},
        {"top, day only", true, false, true, true, top, -14, 0, top - 14, -8},
        {"no triangle", false, true, true, false, bottom, 0, bottom, bottom + h, -4},
    };
    for (const auto& c : cases) {
        Style(true, c.symbols, c.name, c.date, c.top);
        const std::string nameAt = c.name ? ExpectedAt("Planting", x, c.nameY, c.orientation) : "";
        const std::string dayAt = c.date ? ExpectedAt(day, x, c.dateY, c.orientation) : "";
        picture.Recorder().ClearLog();
        hotSpots.points.clear();
        Graph().PlotCriticalDates();
        const std::string log = Log();
        EXPECT_NE(log.find("MoveTo " + std::to_string(x) + "," + std::to_string(top) + "\nLineTo " + std::to_string(x) +
                           "," + std::to_string(bottom)),
                  std::string::npos)
            << c.what << "\n"
            << log;
        const std::string triangle = "Polygon " + std::to_string(x) + "," + std::to_string(c.edge) + " " +
                                     std::to_string(x - 7) + "," + std::to_string(c.edge + c.depth) + " " +
                                     std::to_string(x + 7) + "," + std::to_string(c.edge + c.depth);
        EXPECT_EQ(Occurrences(log, triangle), c.symbols ? 1 : 0) << c.what << "\n" << log;
        // Counting all polygons as well shows that no second triangle is drawn elsewhere.
        EXPECT_EQ(Occurrences(log, "Polygon"), c.symbols ? 1 : 0) << c.what;
        // A label that is off has an empty expected position, and TextAt is empty for a missing
        // text, so the same comparison proves it was not drawn.
        EXPECT_EQ(TextAt(log, "Planting"), nameAt) << c.what << "\n" << log;
        EXPECT_EQ(TextAt(log, day), dayAt) << c.what << "\n" << log;
        ASSERT_EQ(hotSpots.points.size(), 1u) << c.what;
        EXPECT_EQ(hotSpots.points[0].text, "Planting = " + Format(date, "d mmm yyyy"));
        EXPECT_EQ(hotSpots.points[0].x, x);
        // The spot sits halfway along the triangle: 720 + 7 = 727 at the bottom, 80 - 7 = 73 at
        // the top, and the edge itself without a triangle.
        EXPECT_EQ(hotSpots.points[0].y, c.edge + c.depth / 2) << c.what;
    }
    // Without the line option, no line across.
    Style(false, true, true, true, false);
    picture.Recorder().ClearLog();
    Graph().PlotCriticalDates();
    EXPECT_EQ(Occurrences(Log(), "LineTo " + std::to_string(x) + "," + std::to_string(bottom)), 0) << Log();
}

// The plot area's edges count as inside; the season's start and end, and a
// date the site does not have, are never drawn.
TEST_F(CriticalDatesTest, WhichDatesAreDrawn) {
    Style(true, true, true, true, false);
    // One pixel in days: 7 days over 480 pixels is about 0.0146. The six decimals written to DATE1
    // keep its rounding far below that.
    const double pixel = C().TickProblem(1, 1);
    ASSERT_GT(pixel, 0);
    // Both season dates lie well inside the axis, so their position cannot be what keeps them off
    // the graph.
    sites.Set(10, "SEASONSTART", "45002");
    sites.Set(10, "SEASONEND", "45003");
    sites.Set(10, "PDATE", "44999");
    sites.Set(10, "DATE1", Format(44999 - pixel, "0.000000"));
    sites.Set(10, "DATE2", "45006");
    sites.Set(10, "Date2Text", "Harvest");
    ASSERT_EQ(C().DeviceX(44999), C().GraphLeftD(1));
    ASSERT_EQ(C().DeviceX(45006), C().GraphRightD(1));
    ASSERT_EQ(C().DeviceX(44999 - pixel), C().GraphLeftD(1) - 1);
    // The trace line of each date is read below; the quiet run keeps none.
    program.TraceEverything();
    Graph().PlotCriticalDates();
    std::vector<std::string> names;
    for (const auto& h : hotSpots.points) names.push_back(h.text.substr(0, h.text.find(" = ")));
    EXPECT_EQ(names, (std::vector<std::string>{"Planting", "Harvest"}));
    // On the page: a line across and a triangle at each edge's date only.
    const std::string log = Log();
    const std::int32_t top = C().GraphLeftD(2), bottom = C().GraphRightD(2);
    const auto across = [&](std::int32_t x) {
        return "MoveTo " + std::to_string(x) + "," + std::to_string(top) + "\nLineTo " + std::to_string(x) + "," +
               std::to_string(bottom);
    };
    EXPECT_EQ(Occurrences(log, across(C().GraphLeftD(1))), 1) << log;
    EXPECT_EQ(Occurrences(log, across(C().GraphRightD(1))), 1) << log;
    // Totals over the whole log: DATE1, one pixel outside, and the season dates add neither a line
    // nor a triangle.
    EXPECT_EQ(Occurrences(log, "LineTo "), 2) << log;
    EXPECT_EQ(Occurrences(log, "Polygon"), 2) << log;
    // Each number must leave a trace line, drawn or not; 1 and 3 are the two edge dates.
    for (int which = 0; which <= 8; ++which) {
        const bool drawn = which == 1 || which == 3;
        EXPECT_TRUE(program.Traced(
            "CVQGraph", "/PlotCriticalDate():which=" + std::to_string(which) + ":plot=" + (drawn ? "True" : "False")))
            << which;
    }
}

// A device that fails under a triangle: one report, the drawing state back,
// and the next plot draws as a clean one.
TEST_F(CriticalDatesTest, AFailureMidLayerLeavesNothingBehind) {
    Style(true, true, true, true, false);
    sites.Set(10, "PDATE", "45001");
    sites.Set(10, "DATE1", "45003");
    // Values the plot has to put back, even when it is cut short by the failure.
    C().SetForeColor(0x123456);
    C().SetDrawWidth(3);
    // This first plot's log is dropped, so the reference comes from a repeated plot, as the final
    // one is.
    Graph().PlotCriticalDates();
    picture.Recorder().ClearLog();
    Graph().PlotCriticalDates();
    const std::string clean = Log();
    picture.Recorder().ClearLog();
    // Marks the end of the trace so far, so that only errors from the failing plot are counted.
    const std::size_t traced = program.Trace().lines.size();
    picture.Recorder().FailOn("Polygon", VbError(5, "refused"));
    Graph().PlotCriticalDates();
    EXPECT_EQ(ErrorLines(traced), 1u);
    EXPECT_EQ(C().ForeColor(), 0x123456);
    EXPECT_EQ(C().DrawWidth(), 3);
    picture.Recorder().ClearLog();
    Graph().PlotCriticalDates();
    EXPECT_EQ(Log(), clean);
}

}  // namespace
}  // namespace terva

// Series styles: automatic colours and symbols, a row's own options and
// scale, depth profile labels and the legend.
#include "base/vb/locale_profile.h"
#include "base/vb/vb_number.h"
#include "draw/styles/row_options.h"
#include "graph_fixture.h"
#include "support/decimal_comma.h"

namespace terva {
namespace {

class GraphStylesTest : public test::GraphTest {};

TEST_F(GraphStylesTest, ChangeColourSkipsThePenOnScreenAndWhiteOnPaper) {
    CVQGraph& g = Graph();
    Bind();
    g.SetCurrentGraphIndex(1);
    struct Case {
        std::int16_t destination;
        int pen;    // entry the pen holds, 0 none
        int white;  // entry made white, 0 none
        int from, expected;
    } cases[] = {
        {0, 8, 0, 7, 9},                         // the next entry is the pen: one more
        {0, 3, 0, 7, 8},                         // another pen: the next entry
        {1, 0, 11, 10, 12},                      // paper skips white
        {4, 0, 11, 10, 12},                      // so do pictures
        {0, 11, 11, 10, 12}, {0, 13, 0, 12, 1},  // 13 is the pen, so past the end to 1
        {0, 0, 0, 13, 1},
    };
    for (const Case& c : cases) {
        SetDefaultAutoColours();
        if (c.white) AutoColour()[static_cast<std::size_t>(c.white)] = 0xFFFFFF;
        g.C().SetDestination(c.destination);
        g.C().SetForeColor(c.pen ? AutoColour()[static_cast<std::size_t>(c.pen)] : 0x123456);
        g.Graph(1).CurrentColour = c.from;
        const draw::Rgb colour = g.ChangeColour();
        EXPECT_EQ(g.Graph(1).CurrentColour, c.expected) << c.destination << " from " << c.from;
        EXPECT_EQ(colour, AutoColour()[static_cast<std::size_t>(c.expected)]) << c.destination << " from " << c.from;
    }
}

TEST_F(GraphStylesTest, ChangeSymbolWrapsAfterTwelve) {
    CVQGraph& g = Graph();
    g.Graph(0).CurrentSymbol = 11;
    EXPECT_EQ(g.ChangeSymbol(), 12);
    EXPECT_EQ(g.ChangeSymbol(), 1);
}

// Bit 2^i of a row's mask stands for style option i, as the row chooser
// shows them.
TEST(RowOptionsTest, EachBitSetsItsOptionAndClearsTheOthers) {
    struct Case {
        std::int32_t mask;
        std::vector<int> on;
    } cases[] = {
        {8, {3}},   // symbols only: data labels stay off
        {32, {5}},  // data labels, not "Plot as"
        {2 + 4 + 16, {1, 2, 4}},
        {64, {6}},
        {4096 | 1024, {10, 12}},
    };
    for (const Case& c : cases) {
        PlotStyle s;
        for (int n = 1; n <= 12; ++n) s.SetOption(n, n == 6 ? 2 : 1);
        ApplyRowOptions(s, c.mask);
        for (int n = 1; n <= 12; ++n) {
            const bool expected = std::find(c.on.begin(), c.on.end(), n) != c.on.end();
            EXPECT_EQ(s.Option(n) != 0, expected) << "mask " << c.mask << " option " << n;
        }
        EXPECT_EQ(s.Option(13), 0) << "options beyond the table are left";
    }
    PlotStyle s;
    s.SetOption(5, 1);
    ApplyRowOptions(s, 0);
    EXPECT_EQ(s.Option(5), 1);
}

TEST_F(GraphStylesTest, RowOverridesWorkOnACopyOfTheStyle) {
    FiveReadings();
    CVQGraph& g = Graph();
    Bind();
    const std::int16_t r1 = store.RowNumber("R1");
    PlotStyles().Style(20).StartLabel = 1;
    PlotStyles().Style(20).DataLabels = 1;
    PlotStyles().Style(20).WhichAxis = 0;
    store.GraphField(r1).SetStyleNumber(Variant(20));

    store.GraphField(r1).gType = Variant();
    g.SetYStyleAndOverWrite(r1);
    EXPECT_EQ(g.YStyle().StartLabel, 1) << "an empty mask keeps the style's options";
    EXPECT_EQ(g.YStyle().DataLabels, 1);

    store.GraphField(r1).gType = Variant(8.0);
    g.SetYStyleAndOverWrite(r1);
    EXPECT_EQ(g.YStyle().PlotSymbols, 1);
    EXPECT_EQ(g.YStyle().StartLabel, 0);
    EXPECT_EQ(g.YStyle().DataLabels, 0);
    EXPECT_EQ(PlotStyles().Style(20).StartLabel, 1) << "the table is not changed";

    store.GraphField(r1).gType = Variant();
    store.GraphField(r1).ScaleMin = Variant(std::string("40"));
    g.SetYStyleAndOverWrite(r1);
    EXPECT_EQ(g.YStyle().WhichAxis, 1) << "a row with its own scale end gets its own axis";
    EXPECT_EQ(g.YStyle().ScaleMin, "40");
    EXPECT_EQ(PlotStyles().Style(20).WhichAxis, 0);
}

// A row's own scale end reaches the axis as the number the user typed,
// under a decimal comma as under a point: the graph's formula reader takes
// a point only.
TEST_F(GraphStylesTest, ARowsScaleEndKeepsItsDecimalsUnderEitherMark) {
    FiveReadings();
    CVQGraph& g = Graph();
    Bind();
    const std::int16_t r1 = store.RowNumber("R1");
    const LocaleProfile english = Locale();
    struct Case {
        char decimal;
        Variant stored;
        const char* expected;
    } cases[] = {
        {'.', Variant(std::string("32.5")), "32.5"},
        {',', Variant(std::string("32.5")), "32.5"},  // as the chooser stores it
        {',', Variant(std::string("32,5")), "32.5"},  // typed before ends kept a point
        {',', Variant(32.5), "32.5"},                 // read back as a number
        {'.', Variant(std::string("-4")), "-4"},
        {',', Variant(std::string("FULL")), "0"},  // not a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.decimal) + " " + c.stored.ToText());
        SetLocale(c.decimal == ',' ? test::DecimalComma(english) : english);
        store.GraphField(r1).ScaleMax = c.stored;
        g.SetYStyleAndOverWrite(r1);
        EXPECT_EQ(g.YStyle().ScaleMax, c.expected);
        EXPECT_DOUBLE_EQ(VQ().EvaluateCoordinate(Variant(g.YStyle().ScaleMax)), Val(c.expected));
    }
    SetLocale(english);
}

TEST_F(GraphStylesTest, AutomaticColourAndSymbolComeFromTheGraph) {
    CVQGraph& g = Graph();
    Bind();
    g.SetCurrentGraphIndex(1);
    PlotStyle& s = PlotStyles().Style(30);
    s.Colour = -1;
    s.Symbol = 0;
    g.Graph(1).CurrentColour = 4;
    g.Graph(1).CurrentSymbol = 5;
    g.C().SetForeColor(0x123456);
    g.UseAndSetYStyle(30);
    EXPECT_EQ(g.Colour(), AutoColour()[5]);
    EXPECT_EQ(g.C().ForeColor(), AutoColour()[5]);
    EXPECT_EQ(g.Symbol(), 6);
    EXPECT_EQ(g.Graph(1).CurrentSymbol, 6);
}

TEST_F(GraphStylesTest, ProfilesOfOneDayAreLabelledWithTheShortFormat) {
    Exec("INSERT INTO R10 (TYPE, DATE, R1) VALUES (1, 45000.25, 10), (1, 45000.5, 11), (1, 45003.25, 12)");
    Load();
    CVQGraph& g = Graph();
    Bind();
    GOptions().SetDateFormat(4, "hh:nn");
    GOptions().SetDateFormat(5, "d mmm");
    std::vector<std::string> labels;
    for (int column = 1; column <= 3; ++column) {
        store.SetCurrentColumn(column);
        g.InitialiseDepthField(7);
        labels.push_back(g.Label());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"15 Mar", "12:00", "18 Mar"}));
}

TEST_F(GraphStylesTest, LegendEntriesClimbAndStartANewColumnNearTheTop) {
    CVQGraph& g = Graph();
    Bind();
    g.SetCurrentGraphIndex(1);
    g.SetCurrentGraph(1);
    PlotStyles().Style(40).Legend = 1;
    g.UseAndSetYStyle(40);
    GraphRecord& r = g.Graph(1);
    r.LegendX0 = r.LegendX = 0.6;
    r.LegendY0 = r.LegendY = 0.09;
    g.C().SetScaleModePercent();
    const double h = g.C().TextHeight();
    const double w = g.C().TextWidth("X");
    g.C().SetScaleModeProblem();
    g.PlotLegend("First");
    EXPECT_DOUBLE_EQ(r.LegendX, 0.6);
    EXPECT_NEAR(r.LegendY, 0.09 - h, 1e-9);
    // Entries stack up until one comes above 0.05 of the page.
    int entries = 1;
    while (r.LegendX == 0.6 && entries < 100) {
        g.PlotLegend("Second entry");
        ++entries;
    }
    ASSERT_LT(entries, 100);
    EXPECT_DOUBLE_EQ(r.LegendY, 0.09);
    EXPECT_NEAR(r.LegendX, 0.6 + w * (12 + 3), 1e-9);
    EXPECT_NE(Log().find("First"), std::string::npos);

    // No legend while the user steps through the graph.
    const auto count = r.LegendCount;
    g.SetGraphUserMode(true);
    g.PlotLegend("Hidden");
    EXPECT_EQ(r.LegendCount, count);
}

TEST_F(GraphStylesTest, ALongLegendStaysOnThePageWithoutColumnsOverlapping) {
    // Started at its place, or near or at the page's right edge: entries of
    // mixed lengths, more than one column holds but fewer than the page holds, each wholly on the page and
    // clear of the texts of the other columns.
    for (const double start : {0.6, 0.9, 0.99}) {
        SCOPED_TRACE(start);
        CVQGraph& g = Graph();
        Bind();
        g.SetCurrentGraphIndex(1);
        g.SetCurrentGraph(1);
        PlotStyles().Style(40).Legend = 1;
        g.UseAndSetYStyle(40);
        GraphRecord& r = g.Graph(1);
        r.LegendX0 = r.LegendX = start;
        r.LegendY0 = r.LegendY = 0.12;
        r.LegendColumnLetters = 0;
        r.LegendLeftmost = start;
        r.LegendLeftward = false;
        picture.Recorder().ClearLog();
        for (int i = 0; i < 16; ++i) g.PlotLegend(i % 4 == 0 ? "A longer entry" : "Short");
        g.C().SetScaleModePercent();
        struct Box {
            int left, right, top;
        };
        std::vector<Box> boxes;
        for (const auto& call : picture.Recorder().Calls()) {
            if (call.op != "TextOut") continue;
            int x = 0, y = 0;
            ASSERT_EQ(std::sscanf(call.args.c_str(), "%d,%d", &x, &y), 2) << call.args;
            const auto open = call.args.find('"');
            const std::string text = call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1);
            boxes.push_back({x, x + static_cast<int>(g.C().TextWidth(text) * picture.WidthPx()), y});
        }
        g.C().SetScaleModeProblem();
        ASSERT_EQ(boxes.size(), 16u);
        for (const Box& b : boxes) {
            EXPECT_GE(b.left, 0);
            EXPECT_LE(b.right, picture.WidthPx());
            // Texts on one line belong to different columns and do not meet.
            for (const Box& o : boxes)
                if (&o != &b && o.top == b.top) {
                    EXPECT_TRUE(o.right <= b.left || b.right <= o.left) << b.left;
                }
        }
    }
}

// A key entry begun across the plot area's top or bottom line: the entry's
// box keeps the frame whole, so the entry moves up to end above the line
// rather than have the line run through its text.
TEST_F(GraphStylesTest, AKeyEntryAcrossTheFramesLineEndsAboveIt) {
    FiveReadings();
    for (const bool topLine : {true, false}) {
        SCOPED_TRACE(topLine ? "top line" : "bottom line");
        CVQGraph& g = Graph();
        Bind();
        g.SetCurrentGraphIndex(1);
        ASSERT_TRUE(store.PlotGraph());
        g.SetCurrentGraph(1);
        PlotStyles().Style(40).Legend = 1;
        g.UseAndSetYStyle(40);
        CCanvas& c = g.C();
        const std::int32_t line =
            topLine ? std::min(c.GraphLeftD(2), c.GraphRightD(2)) : std::max(c.GraphLeftD(2), c.GraphRightD(2));
        c.SetScaleModePercent();
        const double h = c.TextHeight();
        const double span = c.DeviceY(1.0) - c.DeviceY(0.0);
        ASSERT_GT(span, 0);
        // Halfway across the line, over the middle of the plot area.
        const double across = (line - c.DeviceY(0.0)) / span;
        const double middle =
            ((c.GraphLeftD(1) + c.GraphRightD(1)) / 2.0 - c.DeviceX(0.0)) / (c.DeviceX(1.0) - c.DeviceX(0.0));
        const std::int32_t hD = c.DeviceY(h) - c.DeviceY(0.0);
        c.SetScaleModeProblem();
        GraphRecord& r = g.Graph(1);
        r.LegendX0 = r.LegendX = middle;
        r.LegendY0 = r.LegendY = across + h / 2;
        r.LegendColumnLetters = 0;
        r.LegendLeftmost = middle;
        r.LegendLeftward = false;
        picture.Recorder().ClearLog();
        g.PlotLegend("Across");
        int textY = -1;
        for (const auto& call : picture.Recorder().Calls()) {
            if (call.op != "TextOut" || call.args.find("\"Across\"") == std::string::npos) continue;
            int x = 0;
            ASSERT_EQ(std::sscanf(call.args.c_str(), "%d,%d", &x, &textY), 2) << call.args;
        }
        ASSERT_GE(textY, 0) << Log();
        // Wholly above the line's pixels, and moved up by less than a line.
        EXPECT_LE(textY + hD, line) << "the line at " << line << " runs through the text at " << textY;
        EXPECT_GT(textY, line - 2 * hD);
    }
}

TEST_F(GraphStylesTest, ReportLegendTakesItsColourText) {
    CVQGraph& g = Graph();
    Bind();
    g.SetCurrentGraph(1);
    PlotStyles().Style(41).Colour = 0x00FF00;
    g.Graph(1).LegendX = 0.5;
    g.Graph(1).LegendY = 0.5;
    g.PlotLegend_gop("Rain", 41, "-1");
    EXPECT_EQ(g.Colour(), 0x00FF00);
    g.PlotLegend_gop("Rain", 41, "255");
    EXPECT_EQ(g.Colour(), 255);
    EXPECT_TRUE(g.LegendOn());
}

}  // namespace
}  // namespace terva

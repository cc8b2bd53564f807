/*
 * Tests how chart axes choose their steps, formats, ticks and labels, and where these land on the
 * picture. The first tests work on a lone CAxis; the later ones plot a whole CAxes set through a
 * canvas onto a recording surface, then read strokes and texts back from the log of its device
 * calls. Canvas and axes each hold the scale, so the fixture's Graph gives both the same numbers
 * and clears the log before a test plots. The date grids are reached through AxisGrids(), so a
 * setting made there by a test is what Plot then uses.
 */
#include "draw/axes/axes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/axes/axis_grids.h"
#include "draw/axes/graph_site.h"
#include "draw/canvas/canvas_fixture.h"

namespace terva {
namespace {

// The power is the whole power of ten at or below the step's size, and it decides the format: step
// 0.05 has power -2 and two decimals, step 50 has power 1 and a thousands separator. Neighbouring
// rows pin the switch points: a span of 12 still steps by 1, a span of 13 already by 2. A range
// that runs downwards gets a negative step.
TEST(AxisStepTest, StepsAndFormatsBySpan) {
    struct Case {
        double left, right;
        std::int16_t power;
        double delta;
        const char* format;
    } cases[] = {
        {0, 0.1, -2, 0.01, "#,##0.00"},
        {0, 0.5, -2, 0.05, "#,##0.00"},
        {0, 1, -1, 0.1, "#,##0.0"},
        {0, 5, -1, 0.5, "#,##0.0"},
        {0, 12, 0, 1, "0"},
        {0, 13, 0, 2, "0"},
        {0, 25, 0, 5, "0"},
        {0, 60, 1, 10, "#,##0"},
        {0, 365, 1, 50, "#,##0"},
        {0, 1000, 2, 100, "#,##0"},
        {365, 0, 1, -50, "#,##0"},
        {100, 0, 1, -10, "#,##0"},
    };
    for (const Case& c : cases) {
        CAxis a;
        a.SetLeftProblem(c.left);
        a.SetRightProblem(c.right);
        a.CalculateDxSx();
        EXPECT_EQ(a.PowerOfTen(), c.power) << c.left << ".." << c.right;
        EXPECT_NEAR(a.Delta(), c.delta, 1e-12) << c.left << ".." << c.right;
        EXPECT_EQ(a.AxisFormat(), c.format) << c.left << ".." << c.right;
    }
    // A zero range keeps the step; a date axis always gets its date format.
    CAxis a;
    a.SetLeftProblem(5);
    a.SetRightProblem(5);
    a.CalculateDxSx();
    EXPECT_EQ(a.Delta(), 0);
    a.SetIsDate(true);
    // The range is now 5 to 30, so a step can be worked out. As a number axis a span of 25 has
    // format "0" in the table above; the date flag must win over that.
    a.SetRightProblem(30);
    a.CalculateDxSx();
    EXPECT_EQ(a.AxisFormat(), "d mmm yyyy");
    EXPECT_EQ(a.Name(), "Axis AxisNumber:0");
    EXPECT_EQ(a.Title(), "");
}

// The first round value is looked for outwards from the left end, against the direction of the
// axis: 3 on a rising axis gives 0, and 97 on a falling one gives 100. It can therefore lie
// outside the range. An end that is already round, such as 100, stays.
TEST(AxisStepTest, FirstTickAndRanges) {
    struct Case {
        double left, right, first;
    } cases[] = {{3, 47, 0}, {100, 0, 100}, {97, 3, 100}};
    for (const Case& c : cases) {
        CAxis a;
        a.SetLeftProblem(c.left);
        a.SetRightProblem(c.right);
        a.CalculateDxSx();
        EXPECT_EQ(a.NextRoundValue(c.left), c.first) << c.left << ".." << c.right;
    }
    CAxis a;
    // The range tests must work on a falling axis too, where left is the larger number. The closed
    // range includes the end 10, the open one does not.
    a.SetLeftProblem(10);
    a.SetRightProblem(0);
    EXPECT_TRUE(a.InClosedRange(10));
    EXPECT_FALSE(a.InOpenRange(10));
    EXPECT_TRUE(a.InOpenRange(5));
    EXPECT_FALSE(a.InClosedRange(-0.1));
}

// A time graph on an 800 x 500 picture: x from 10 % to 90 %, y from 10 %
// to 85 % of the page.
class AxesTest : public test::CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // The tests index the styles directly, up to entry 25, so the list has to be long enough
        // before any of them runs.
        styles.colours.resize(30);
        styles.colours[25].colour = 0x808080;
        canvas.SetCanvas(&screen);
        canvas.Margins(0, 0, 0, 0);
        // The port has to be open before the axes get the canvas. A failed assertion here ends
        // SetUp, and the test body is then not run.
        ASSERT_TRUE(canvas.InitialisePort());
        ASSERT_TRUE(canvas.OpenPort());
        axes.SetC(&canvas);
        axes.SetGraphType(1);
        axes.InitialiseAxes();
        axes.MainAxesConfigure(1);
    }
    void Graph(double x1, double x2, bool date) {
        canvas.SetGraphLeftPCNT(1, 0.1);
        canvas.SetGraphRightPCNT(1, 0.9);
        canvas.SetGraphLeftPCNT(2, 0.1);
        canvas.SetGraphRightPCNT(2, 0.85);
        canvas.SetGraphLeftP(1, x1);
        canvas.SetGraphRightP(1, x2);
        canvas.SetGraphLeftP(2, 100);
        // The value axis falls from 100 to 0 because device y grows downwards: 100 lies at 10 % of
        // the height, near the top, and 0 at 85 %.
        canvas.SetGraphRightP(2, 0);
        canvas.CalculateXYTransposeMatrices();
        axes.Axis(1).SetLeftProblem(x1);
        axes.Axis(1).SetRightProblem(x2);
        axes.Axis(1).SetIsDate(date);
        axes.Axis(2).SetLeftProblem(100);
        axes.Axis(2).SetRightProblem(0);
        // Cleared last, so that the log holds just what the test itself draws afterwards.
        screen.Recorder().ClearLog();
    }
    // x of the strokes drawn in a colour (log text of the colour).
    std::set<int> StrokesIn(const std::string& colour) {
        // A stroke counts when a LineTo in the colour directly follows a MoveTo, hence the start
        // at 1. The MoveTo's arguments begin with x, and stoi stops at the comma. Being a set, it
        // merges strokes that share an x.
        std::set<int> xs;
        const auto& calls = screen.Recorder().Calls();
        for (std::size_t i = 1; i < calls.size(); ++i) {
            if (calls[i].op == "LineTo" && calls[i].args.find("/" + colour) != std::string::npos &&
                calls[i - 1].op == "MoveTo") {
                xs.insert(std::stoi(calls[i - 1].args));
            }
        }
        return xs;
    }
    // The quotes stay around each text, so a search for "50" with its quotes cannot match inside
    // "350".
    std::string Texts() {
        std::string texts;
        for (const draw::DeviceCall& c : screen.Recorder().Calls()) {
            if (c.op == "TextOut") texts += c.args.substr(c.args.find('"')) + " ";
        }
        return texts;
    }
    draw::RecordingSurface screen{"picGraph", 800, 500, 96};
    CAxes axes;
};

TEST_F(AxesTest, DateAxisOfAMonthTicksTheMondays) {
    const double first = DateSerial(2004, 3, 1);
    Graph(first, DateSerial(2004, 3, 31), true);
    AxisGrids().FindPeriod(30);
    EXPECT_EQ(AxisGrids().CurrentPeriod(), 4);
    axes.Plot();
    // The sets must be equal, so an extra stroke in this colour fails as well. 1 March 2004 is
    // itself a Monday, but it is the left end of the axis and gets neither tick nor label.
    std::set<int> mondays;
    for (int d : {8, 15, 22, 29}) mondays.insert(canvas.DeviceX(DateSerial(2004, 3, d)));
    EXPECT_EQ(StrokesIn("008000"), mondays);
    const std::string texts = Texts();
    for (const char* label : {"\"wb:8 Mar\"", "\"wb:15 Mar\"", "\"wb:22 Mar\"", "\"wb:29 Mar\""}) {
        EXPECT_NE(texts.find(label), std::string::npos) << label << "\n" << texts;
    }
    EXPECT_EQ(texts.find("wb:1 Mar"), std::string::npos);
    // Day labels in the middle of each day, the month's name, the range as title.
    EXPECT_NE(texts.find("\"15\""), std::string::npos);
    EXPECT_NE(texts.find("\"Mar\""), std::string::npos);
    EXPECT_NE(texts.find(" - "), std::string::npos);
    EXPECT_EQ(axes.Count(), 2);
    // With no extra axes yet, the next one would stand at the right end of the time axis; the
    // position is given in x units, here a date.
    EXPECT_EQ(axes.NextAxisPosition(), DateSerial(2004, 3, 31));
}

TEST_F(AxesTest, ValueAxisLabelsAndStep) {
    Graph(0, 365, false);
    axes.Plot();
    EXPECT_EQ(axes.Axis(1).Delta(), 50);
    EXPECT_EQ(axes.Axis(2).Delta(), -10);
    const std::string texts = Texts();
    for (const char* label : {"\"0\"", "\"350\"", "\"100\"", "\"50\""}) {
        EXPECT_NE(texts.find(label), std::string::npos) << label << "\n" << texts;
    }
    // Steps of 50 from 0 reach 350; the next, 400, lies beyond the right end of 365 and must not
    // be labelled.
    EXPECT_EQ(texts.find("\"400\""), std::string::npos);
    EXPECT_GT(axes.Axis(2).MaxLabelWidth(), 0);
}

TEST_F(AxesTest, ExtraAxesAreSharedOrMade) {
    Graph(0, 365, false);
    styles.colours[5].axisTitle = "Rain";
    styles.colours[6].axisTitle = "Temp";
    styles.colours[7].options[17] = 1;
    axes.Plot();
    const double right = axes.NextAxisPosition();
    axes.ExtraAxisSet(50, 0, 3, 5);
    // The same scale and the same style entry 5 find axis 3 again, although the third argument
    // differs.
    axes.ExtraAxisSet(50, 0, 4, 5);
    EXPECT_EQ(axes.Count(), 3);
    EXPECT_EQ(axes.Current(), 3);
    EXPECT_EQ(axes.Axis(3).Title(), "Rain");
    const double afterRain = axes.NextAxisPosition();
    EXPECT_GT(afterRain, right);

    // A line's own scale: close enough to an existing axis shares it.
    axes.ExtraAxisSet(0.05, 100.08, 6, -99);
    EXPECT_EQ(axes.Count(), 4);
    // Axis 4 runs from 0.05 to 100.08. The ends asked for here are 0.05 and 0.08 away from it,
    // which is near enough to share.
    axes.ExtraAxisSet(0, 100, 6, -99);
    EXPECT_EQ(axes.Count(), 4);
    EXPECT_EQ(axes.Current(), 4);
    // 100.2 is 0.12 away from 100.08, too far to share, so a fifth axis is made.
    axes.ExtraAxisSet(0, 100.2, 6, -99);
    EXPECT_EQ(axes.Count(), 5);
    // With -99 as the last argument the style is the third argument negated, and the title comes
    // from style entry 6.
    EXPECT_EQ(axes.Axis(5).AxisStyle(), -6);
    EXPECT_EQ(axes.Axis(5).Title(), "Temp");

    // A hidden axis gives its scale but draws nothing and takes no room.
    const double before = axes.NextAxisPosition();
    screen.Recorder().ClearLog();
    axes.ExtraAxisSet(10, 0, 3, 7);
    EXPECT_EQ(axes.Count(), 6);
    EXPECT_EQ(axes.NextAxisPosition(), before);
    EXPECT_EQ(screen.Recorder().Text(), "");
    // The hidden axis is now the current one, so its left value 10 falls where the main axis has
    // 100.
    EXPECT_EQ(canvas.DeviceY(10), canvas.GraphLeftD(2));

    // Back to the main axis; the next drawing starts again from two axes.
    axes.SetCurrent(2);
    // The canvas has one y scale at a time, that of the current axis. Drawing against the main
    // axis after an extra one needs this switch back.
    EXPECT_EQ(canvas.DeviceY(100), canvas.GraphLeftD(2));
    axes.Plot();
    EXPECT_EQ(axes.Count(), 2);
    axes.ExtraAxisSet(0, 1, 3, 5);
    EXPECT_EQ(axes.Count(), 3);
    // Number 3 is used again after the new Plot. The left end must be the new 0, not the 50 of the
    // earlier axis 3.
    EXPECT_EQ(axes.Axis(3).LeftProblem(), 0);
}

// The limits are percentages of the graph's height, held as text. From 0 to 50 the axis fills the
// lower half: its 0 stays on the main axis's bottom and its 10 lands halfway up, give or take a
// pixel of rounding.
TEST_F(AxesTest, BandedAxisTakesItsShareOfTheHeight) {
    Graph(0, 365, false);
    styles.colours[5].relativeMax = "50";
    styles.colours[5].relativeMin = "0";
    axes.Plot();
    const std::int32_t top = canvas.DeviceY(100);
    const std::int32_t bottom = canvas.DeviceY(0);
    axes.ExtraAxisSet(10, 0, 3, 5);
    EXPECT_EQ(canvas.DeviceY(0), bottom);
    EXPECT_NEAR(canvas.DeviceY(10), (top + bottom) / 2.0, 1);
    // Using it again does not narrow the band further.
    axes.SetCurrent(2);
    // Were the band taken from the already narrowed height, the value 10 would drop to a quarter
    // of the way up.
    axes.SetCurrent(3);
    EXPECT_NEAR(canvas.DeviceY(10), (top + bottom) / 2.0, 1);
    axes.SetCurrent(2);
    EXPECT_EQ(canvas.DeviceY(100), top);
}

// A tick's length is measured along the other direction, in that direction's units. Type 3 crosses
// the whole graph: 100 for the time axis, 365 for a value axis. Type 0 has no length.
TEST_F(AxesTest, TickLengths) {
    Graph(0, 365, false);
    EXPECT_EQ(axes.TickLengthP(1, 3), 100);
    EXPECT_EQ(axes.TickLengthP(3, 3), 365);
    EXPECT_EQ(axes.TickLengthP(2, 0), 0);
    EXPECT_GT(axes.TickLengthP(1, 2), axes.TickLengthP(1, 1));
    // The x range is now 0 to 0, so ticks of axis 2 have nothing to run along. The answer is 0
    // with one trace line, not an error.
    axes.Axis(1).SetRightProblem(0);
    program.Trace().lines.clear();
    EXPECT_EQ(axes.TickLengthP(2, 3), 0);
    EXPECT_TRUE(program.Trace().lines.size() == 1 &&
                program.Trace().lines[0].find("CAxes:OtherLength=0 Axis:2 TickType:3") != std::string::npos);
    // An axis number out of range raises error 9, as does any number on a set that was never
    // initialised.
    EXPECT_EQ(test::ErrorOf([&] { (void)axes.Axis(9); }), 9);
    CAxes fresh;
    EXPECT_EQ(test::ErrorOf([&] { (void)fresh.Axis(1); }), 9);
}

// Stands in for the site behind the graph; just the season start and PDATE carry a value, and the
// rest answer 0.
class SeasonSite : public draw::IGraphSite {
public:
    float GetFieldN(std::string_view field) override { return field == "PDATE" ? pdate : 0.0F; }
    double GetFieldD(std::string_view) override { return 0; }
    std::int16_t CropType(std::int16_t) override { return 0; }
    double SeasonStartDate() override { return seasonStart; }
    double seasonStart = 0;
    float pdate = 0;
};

// Adjust 2 numbers the weeks from the season start, rounded to the nearest and counted from 1: 4
// March is 3/7 of a week on and stays in week 1, 5 March is 4/7 on and becomes week 2. Adjust 1
// numbers days: with origin 0, 1 February is day 32 of the year; with origin 2, 3 February is day
// 3, PDATE being day 1.
TEST_F(AxesTest, WeekLabelsByDateDayOrWeekNumber) {
    SeasonSite site;
    site.seasonStart = DateSerial(2004, 3, 1);
    site.pdate = static_cast<float>(DateSerial(2004, 2, 1));
    draw::BindGraphSite([&] { return &site; });
    Graph(DateSerial(2004, 3, 1), DateSerial(2004, 3, 31), true);
    CAxis& x = axes.Axis(1);
    x.InitialiseGrids();
    CAxisGrids& grids = AxisGrids();
    grids.SetCurrentGrid(grids.CurrentPeriod(), 3);
    struct Case {
        std::int16_t adjust, origin;
        double date;
        const char* text;
    } cases[] = {
        {0, 0, DateSerial(2004, 3, 8), "wb:8 Mar"}, {2, 1, DateSerial(2004, 3, 1), "wb:1"},
        {2, 1, DateSerial(2004, 3, 4), "wb:1"},     {2, 1, DateSerial(2004, 3, 5), "wb:2"},
        {2, 1, DateSerial(2004, 3, 8), "wb:2"},     {1, 0, DateSerial(2004, 2, 1), "wb:32"},
        {1, 2, DateSerial(2004, 2, 3), "wb:3"},     {1, 9, DateSerial(2004, 2, 3), "wb:1"},
    };
    for (const Case& c : cases) {
        grids.SetAdjustDate(c.adjust);
        grids.SetAdjustOrigin(c.origin);
        EXPECT_EQ(x.GridTickText(3, c.date), c.text) << c.adjust << "/" << c.origin;
    }
    // Only week labels carry the prefix.
    grids.SetCurrentGrid(grids.CurrentPeriod(), 4);
    EXPECT_EQ(x.GridTickText(4, DateSerial(2004, 3, 8)), "Mar");
    // The bound function refers to the local site, so it has to be unbound before the test
    // returns.
    draw::BindGraphSite({});
}

// Labels drawn with a prefix, left to right: x and text.
std::vector<std::pair<int, std::string>> LabelsWith(const draw::RecordingDevice& device, const std::string& prefix) {
    // The opening quote is part of the search, so the prefix must start the text. Sorting by x
    // makes neighbours in the list neighbours on the picture, whatever the drawing order.
    std::vector<std::pair<int, std::string>> labels;
    for (const draw::DeviceCall& c : device.Calls()) {
        const std::size_t quote = c.args.find("\"" + prefix);
        if (c.op != "TextOut" || quote == std::string::npos) continue;
        const std::size_t end = c.args.find('"', quote + 1);
        labels.emplace_back(std::stoi(c.args), c.args.substr(quote + 1, end - quote - 1));
    }
    std::sort(labels.begin(), labels.end());
    return labels;
}

TEST_F(AxesTest, WeekLabelsThinOutWhenTheyWouldTouchButEveryTickStays) {
    struct Case {
        double first, last;
        std::size_t everyNth;
    } cases[] = {
        {DateSerial(2004, 3, 1), DateSerial(2004, 3, 31), 1},
        {DateSerial(2025, 9, 1), DateSerial(2026, 4, 30), 0},
    };
    for (const Case& c : cases) {
        Graph(c.first, c.last, true);
        axes.Plot();
        const auto labels = LabelsWith(screen.Recorder(), "wb:");
        const std::set<int> ticks = StrokesIn("008000");
        ASSERT_GE(labels.size(), 2U) << screen.Recorder().Text();
        for (std::size_t i = 1; i < labels.size(); ++i) {
            // A label may end exactly where the next begins; one pixel more fails.
            EXPECT_LE(labels[i - 1].first + screen.Dev().TextWidth(labels[i - 1].second), labels[i].first)
                << labels[i - 1].second << " runs into " << labels[i].second;
        }
        if (c.everyNth == 1) {
            EXPECT_EQ(labels.size(), ticks.size());
        } else {
            // A season's weeks: every tick stays, the labels stand a power of
            // two ticks apart.
            ASSERT_GE(ticks.size(), 30U);
            // The mean distance between ticks in pixels, about 18.6 here: 640 pixels for 241 days.
            // Label distances divided by it give whole weeks.
            const double week = (*ticks.rbegin() - *ticks.begin()) / static_cast<double>(ticks.size() - 1);
            const auto stride = static_cast<int>(std::lround((labels[1].first - labels[0].first) / week));
            EXPECT_GE(stride, 2);
            // A power of two shares no bit with the number below it: 4 & 3 is 0, but 6 & 5 is 4.
            EXPECT_EQ(stride & (stride - 1), 0) << stride;
            for (std::size_t i = 1; i < labels.size(); ++i) {
                EXPECT_NEAR(labels[i].first - labels[i - 1].first, stride * week, 2) << labels[i].second;
            }
        }
    }
}

// Each text drawn, as the box it covers on the picture.
struct TextBox {
    std::string text;
    double left, top, right, bottom;
};

// The logged x and y are taken as the top left corner of the text, and the device's own
// measurements give the other two edges.
std::vector<TextBox> TextBoxes(draw::RecordingSurface& surface) {
    std::vector<TextBox> boxes;
    for (const draw::DeviceCall& c : surface.Recorder().Calls()) {
        if (c.op != "TextOut") continue;
        const std::size_t comma = c.args.find(',');
        const std::size_t quote = c.args.find('"');
        const std::string text = c.args.substr(quote + 1, c.args.find('"', quote + 1) - quote - 1);
        const double x = std::stoi(c.args);
        const double y = std::stoi(c.args.substr(comma + 1));
        boxes.push_back({text, x, y, x + surface.Dev().TextWidth(text), y + surface.Dev().TextHeight(text)});
    }
    return boxes;
}

// However narrow the graph, no two texts of the axes are drawn over each
// other: the date labels thin out or step aside by their measured width.
TEST_F(AxesTest, NoTwoLabelsOverlapAtAnyWidth) {
    // The spans run from 7 days over 30, 80 and 241 to about two years, so that labels from single
    // days to long stretches are tried at each width.
    struct Span {
        double first, last;
    } spans[] = {
        {DateSerial(2004, 3, 1), DateSerial(2004, 3, 8)},   {DateSerial(2004, 3, 1), DateSerial(2004, 3, 31)},
        {DateSerial(2004, 2, 20), DateSerial(2004, 5, 10)}, {DateSerial(2025, 9, 1), DateSerial(2026, 4, 30)},
        {DateSerial(2024, 7, 1), DateSerial(2026, 6, 30)},
    };
    for (const int width : {300, 480, 1200}) {
        draw::RecordingSurface surface{"picGraph", width, 300, 96};
        canvas.SetCanvas(&surface);
        ASSERT_TRUE(canvas.InitialisePort());
        ASSERT_TRUE(canvas.OpenPort());
        for (const Span& span : spans) {
            Graph(span.first, span.last, true);
            // Graph clears the log of the fixture's screen, not of this surface, so without this
            // line the texts of the previous span would be compared as well.
            surface.Recorder().ClearLog();
            axes.Plot();
            const std::vector<TextBox> boxes = TextBoxes(surface);
            // With fewer texts the pair check below could pass without having compared anything.
            ASSERT_GE(boxes.size(), 3U) << width << "\n" << surface.Recorder().Text();
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    const TextBox& a = boxes[i];
                    const TextBox& b = boxes[j];
                    // Strict comparisons let boxes share an edge: one from 10 to 40 and one from
                    // 40 to 70 do not overlap.
                    const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                    EXPECT_FALSE(overlap)
                        << width << " px, " << Format(Variant::Date(span.first), "d mmm yyyy") << " to "
                        << Format(Variant::Date(span.last), "d mmm yyyy") << ": \"" << a.text << "\" at " << a.left
                        << "," << a.top << " runs into \"" << b.text << "\" at " << b.left << "," << b.top;
                }
            }
        }
    }
}

TEST_F(AxesTest, GridsThatCouldNeverEndStopAtTheirFirstTick) {
    Graph(DateSerial(2004, 3, 1), DateSerial(2004, 3, 31), true);
    CAxisGrids& grids = AxisGrids();
    grids.SetCurrentGrid(4, 2);
    // A step of -1 leads away from the right end, so a loop that waits to pass that end would
    // never finish.
    grids.SetIncrement(-1);
    axes.Plot();
    std::set<int> days = StrokesIn("000000");
    // One day tick at most (the first midnight after the start), no hang.
    EXPECT_EQ(days.count(canvas.DeviceX(DateSerial(2004, 3, 3))), 0U);
    // The tick of 2 March must still be there: the grid stops after its first tick, it is not left
    // out.
    EXPECT_EQ(days.count(canvas.DeviceX(DateSerial(2004, 3, 2))), 1U);
}

}  // namespace
}  // namespace terva

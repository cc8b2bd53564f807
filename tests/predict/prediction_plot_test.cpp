/*
 * Draws whole prediction charts with PlotPedict from a ChartView and fake chart data, then checks
 * what came out. Results are read from three places: the calls recorded by the picture, the
 * chart's table of tips, and the status texts. A test changes view, data or the ticked options,
 * calls Plot and looks at that one drawing, since Plot first empties the log and the statuses.
 * Expected positions mostly come from the chart's own XToPixel and YToPixel, which follow the
 * range of the latest plot and so must be asked after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/recording_device.h"
#include "draw/styles/plot_style_table.h"
#include "draw/styles/plot_styles.h"
#include "predict/chart_fakes.h"
#include "predict/predictions/prediction_chart.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// Red is in the lowest byte of a colour, so the bytes are written from low to high to give RRGGBB:
// 255 becomes FF0000. Six digits and the closing zero fit in the eight characters.
std::string Hex(draw::Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return text;
}

// A 14-day chart on 400 x 300 pixels; the latest reading on 15 Feb 2026.
class PlotTest : public ProgramTest {
protected:
    PlotTest() {
        InitialiseUnits();
        // The chart finds its styles through this binding, so a test can change them in
        // PlotStyles(); the destructor takes the binding away again.
        draw::BindPlotStyleTable([]() -> draw::IPlotStyleTable* { return &PlotStyles(); });
        chart.SetPicture(&picture);
        chart.optionTicked = [this](int i) { return ticked[static_cast<std::size_t>(i)]; };
        chart.status = [this](std::string_view text) { statuses.emplace_back(text); };
        view.currentDate = kDay;
        view.currentRZ1 = 80;
        // With these limits and the reading of 80, amounts spread from Lower's 60 to Full's 120
        // before other data is added.
        view.full = 120;
        view.refill = 70;
        view.upper = 110;
        view.lower = 60;
        view.period = 14;
        view.sliderMin = 10;
        view.sliderMax = 100;
        view.sliderValue = 10;
        view.today = kDay + 0.5;
    }
    ~PlotTest() override { draw::BindPlotStyleTable({}); }
    void Plot() {
        picture.Recorder().ClearLog();
        statuses.clear();
        chart.PlotPedict(view);
    }
    // The records whose tip starts with the text.
    std::vector<ChartObject> Tips(std::string_view start) const {
        // Copies, so they stay valid after the next Plot. The match is on the start of the text:
        // "gain 1" would also find a gain 10.
        std::vector<ChartObject> found;
        for (int i = 1; i <= chart.ObjectCount; ++i) {
            const ChartObject& o = chart.Objects[static_cast<std::size_t>(i)];
            if (o.Text.rfind(start, 0) == 0) found.push_back(o);
        }
        return found;
    }
    int Exact(std::string_view text) const {
        int n = 0;
        for (int i = 1; i <= chart.ObjectCount; ++i)
            if (chart.Objects[static_cast<std::size_t>(i)].Text == text) ++n;
        return n;
    }
    // Points into the chart's table, so the result should not be kept over another Plot; null when
    // no tip has exactly this text.
    const ChartObject* Find(std::string_view text) const {
        for (int i = 1; i <= chart.ObjectCount; ++i)
            if (chart.Objects[static_cast<std::size_t>(i)].Text == text)
                return &chart.Objects[static_cast<std::size_t>(i)];
        return nullptr;
    }
    bool Logged(std::string_view text) { return picture.Recorder().Text().find(text) != std::string::npos; }
    // An irrigation on days 3 to 4 that lifts the amount from 70 to top, with the steps before it
    // falling from 72 to 70. Called twice it puts two gains on the same days, which differ in top
    // alone.
    void AddIrrigation(double top) {
        FakeGain g;
        g.type = GainIrrigation;
        g.start = kDay + 3;
        g.end = kDay + 4;
        g.schedule = kDay + 3;
        g.predict = kDay + 3;
        g.low = 70;
        g.top = top;
        g.steps = {{kDay + 2, 72}, {kDay + 3, 70}};
        data.gains.push_back(g);
    }
    // The returned reference is good until the next gain is added, as that may move the vector's
    // contents.
    FakeGain& AddDrip(double start, double target, double amount) {
        FakeGain g;
        g.type = GainDrip;
        g.start = start;
        g.dripTarget = target;
        g.dripAmount = amount;
        g.dripTargetAmount = 90;
        data.gains.push_back(g);
        return data.gains.back();
    }

    static constexpr double kDay = 46068;  // 15 Feb 2026
    draw::RecordingSurface picture{"Pic_Predict", 400, 300};
    FakeChartData data;
    PredictionChart chart{data};
    ChartView view;
    std::array<bool, 12> ticked{};
    std::vector<std::string> statuses;
};

TEST_F(PlotTest, NothingSpreadsTheRangeSoItFallsBackAroundFullAndRefill) {
    // All five amounts are equal and the prediction is not ok, so the range is 0 and a tenth of it
    // would give no margin. The chart takes Full + 10 and Refill - 10 instead, 80 and 60.
    view.full = view.refill = view.upper = view.lower = view.currentRZ1 = 70;
    data.ok = false;
    Plot();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "ld_RangeY = 0"), statuses.end());
    EXPECT_EQ(statuses.back(), "ld_RangeY = 0");
    EXPECT_DOUBLE_EQ(chart.YMin, 60);
    EXPECT_DOUBLE_EQ(chart.YMax, 80);
    EXPECT_DOUBLE_EQ(chart.XMin, kDay - 1);
    // The dates run from one day before the reading to one day after the period: 14 + 1 = 15.
    EXPECT_DOUBLE_EQ(chart.XMax, kDay + 15);
}

TEST_F(PlotTest, ANegativeBottomIsRaisedToZeroBeforeTheMargin) {
    // The -20 is raised to 0, so the range is 0 to 100 and a tenth of it is added at both ends:
    // 110 and -10. Taking the margin first would give other limits.
    data.extras[1] = {{kDay, -20}, {kDay + 5, 40}};
    view.full = view.upper = 100;
    view.currentRZ1 = 50;
    Plot();
    EXPECT_DOUBLE_EQ(chart.YMax, 110);
    EXPECT_DOUBLE_EQ(chart.YMin, -10);
}

TEST_F(PlotTest, AnAmountTooHighIsToldInTheStatusLineNotInABox) {
    view.full = 20000;
    // Plotted twice, to show that a repeated drawing brings up no message box either.
    Plot();
    Plot();
    EXPECT_TRUE(program.Messages().shown.empty());
    ASSERT_FALSE(statuses.empty());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Y Max= 20000 - too high"), statuses.end());
    // The range falls back to Full + 10 and Refill - 10, without the margin of a tenth.
    EXPECT_DOUBLE_EQ(chart.YMax, 20010);
    EXPECT_DOUBLE_EQ(chart.YMin, 60);
}

TEST_F(PlotTest, NextIrrigationStopsTheGainsAtTheFirstIrrigation) {
    AddIrrigation(150);
    AddIrrigation(300);
    data.next = 1;
    Plot();
    // The top of the second irrigation must not widen the range while that gain is left out: 150 +
    // 9 = 159. Once it is shown, the top becomes 300 + 24 = 324.
    EXPECT_DOUBLE_EQ(chart.YMax, 150 + 0.1 * (150 - 60));
    EXPECT_EQ(Tips("gain 1").size(), 2u);  // the box and the date line
    EXPECT_TRUE(Tips("gain 2").empty());
    view.showUntil = 1;
    Plot();
    EXPECT_DOUBLE_EQ(chart.YMax, 300 + 0.1 * (300 - 60));
    EXPECT_FALSE(Tips("gain 2").empty());
}

TEST_F(PlotTest, TheDateAxisTicksDailyOrWeeklyWithTheirDatesInTheTips) {
    struct Case {
        double period;
        std::string firstText;
        double step;
    };
    // Up to two weeks the ticks are daily, with the month added on the shortest chart; at 60 days
    // there is one tick a week, marked wb.
    const Case cases[] = {
        {14, "15", 1},
        {5, "15 Feb", 1},
        {60, "wb 15", 7},
    };
    ticked[1] = true;
    for (const Case& c : cases) {
        view.period = c.period;
        Plot();
        // A tip is the label followed directly by the full date, hence "1515 Feb 2026 00:00" for
        // the label 15.
        const auto first = Tips(c.firstText + "15 Feb 2026 00:00");
        ASSERT_EQ(first.size(), 1u) << c.period;
        // The text stands in the middle of its day or week: half a day, or three and a half days,
        // after the tick.
        EXPECT_EQ(first[0].X1, chart.XToPixel(kDay + c.step / 2)) << c.period;
        EXPECT_EQ(first[0].Y1, chart.YToPixel(chart.YMin)) << c.period;
        const std::string secondDay = FormatDateTime(kDay + c.step, "d mmm yyyy HH:NN");
        EXPECT_EQ(
            Tips((c.step == 7 ? "wb " : "") + FormatDateTime(kDay + c.step, c.period == 5 ? "d mmm" : "d") + secondDay)
                .size(),
            1u)
            << c.period;
    }
}

// The chart's status, tips and week texts are in the words of the language
// file, around the dates and amounts they show.
TEST_F(PlotTest, TheStatusTipsAndWeeksReadTheLanguageFile) {
    // Written before the plot, so that the chart finds these words when it draws.
    program.WriteFile("ENG.LNG",
                      "header~\r\n34232~0~Y maxi=\r\n34233~0~- trop haut\r\n34234~0~sem\r\n34235~0~Tracer\r\n"
                      "34236~0~Aujourd'hui:\r\n34239~0~Plein =\r\n34240~0~Recharge =\r\n34242~0~Date actuelle\r\n"
                      "34247~0~echelle\r\n");
    // Style 85 gives the crop factor a scale of its own, which this test needs for the crop
    // factor's scale tip.
    PlotStyles().Style(85).ScaleMax = "2";
    PlotStyles().Style(85).ScaleMin = "0";
    data.extras[4] = {{kDay, 1}, {kDay + 5, 2}};
    ticked[1] = ticked[5] = ticked[9] = true;
    // Long enough for weekly ticks, so that the word for a week appears.
    view.period = 60;
    Plot();
    EXPECT_EQ(statuses.front(), "Tracer");
    for (const char* tip : {"Aujourd'hui\n15 Feb", "Plein = 120", "Recharge = 70", "Date actuelle",
                            "CropFactor echelle", "sem 1515 Feb 2026 00:00"}) {
        EXPECT_FALSE(Tips(tip).empty()) << tip;
    }
    EXPECT_TRUE(Tips("Today").empty());
    // The two words of this message stand on either side of the number, so both entries of the
    // language file are checked at once.
    view.full = 20000;
    Plot();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Y maxi= 20000 - trop haut"), statuses.end());
}

// What a user reads under the chart: every date text whole inside the
// picture, none running into the next.
TEST_F(PlotTest, TheDateTextsStayWholeInsideTheChartAndApart) {
    struct Case {
        double dayOffset;
        double period;
        std::string edgeText;  // the last day's text, half of whose day is on the chart
    };
    // A period of 14 ends 15 days after the reading. From noon on 15 Feb that is noon on 2 Mar,
    // the middle of the last day, so its text 2 sits on the edge; from midnight the chart ends
    // where that day begins.
    const Case cases[] = {
        {0.5, 14, "2"},  // the last day's middle on the right edge
        {0.0, 14, ""},   // the last tick on the edge itself: its day is not on the chart
        {0.5, 50, ""},   // eight pixels a day: narrower than a date
        {0.5, 70, ""},   // weekly
    };
    ticked[1] = true;
    const double width = picture.Dev().ScaleWidth();
    for (const Case& c : cases) {
        view.currentDate = kDay + c.dayOffset;
        view.period = c.period;
        Plot();
        std::vector<std::pair<double, std::string>> texts;
        for (const draw::DeviceCall& call : picture.Recorder().Calls()) {
            if (call.op != "Print") continue;
            // The arguments begin with x and hold the text in quotes; stod stops after x.
            const std::size_t open = call.args.find('"');
            texts.emplace_back(std::stod(call.args),
                               call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1));
        }
        ASSERT_GE(texts.size(), 3U) << c.period;
        // True from the start where no edge text is asked for.
        bool edge = c.edgeText.empty();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& [left, text] = texts[i];
            const double right = left + picture.Dev().TextWidth(text);
            EXPECT_GE(left, 0) << text << " cut at the left, period " << c.period;
            EXPECT_LE(right, width) << text << " cut at the right, period " << c.period;
            if (i > 0) {
                // Strictly less, so neighbouring dates may not even touch. The calls are compared
                // in the order they were drawn, which also requires the texts to run from left to
                // right.
                EXPECT_LT(texts[i - 1].first + picture.Dev().TextWidth(texts[i - 1].second), left)
                    << texts[i - 1].second << " runs into " << text << ", period " << c.period;
            }
            if (text == c.edgeText) edge = true;
        }
        EXPECT_TRUE(edge) << c.edgeText << " left out, period " << c.period;
        // Every day keeps its tip, the thinned ones too.
        if (c.period <= 60) {
            EXPECT_EQ(Tips("1616 Feb 2026 00:00").size(), 1U) << c.period;
        }
    }
}

TEST_F(PlotTest, StepLabelsCloserThanTheirWidthAreThinnedOut) {
    FakeGain g;
    g.type = GainIrrigation;
    g.start = g.end = g.schedule = g.predict = kDay + 5;
    g.low = 70;
    g.top = 150;
    // Ten steps in two days: 5.6 pixels apart on this chart.
    for (int s = 0; s <= 10; ++s) g.steps.emplace_back(kDay + 0.2 * s, 80 - s);
    data.gains.push_back(g);
    ticked[0] = ticked[4] = true;
    Plot();
    std::vector<std::pair<int, std::string>> dwu, amounts;
    for (const draw::DeviceCall& c : picture.Recorder().Calls()) {
        if (c.op != "Print") continue;
        const std::size_t open = c.args.find('"');
        const std::string text = c.args.substr(open + 1, c.args.find('"', open + 1) - open - 1);
        // A step's water use prints as 5 and its amount as an a followed by a digit, which sorts
        // the two rows of labels; each row is thinned and checked by itself.
        if (text == "5") dwu.emplace_back(std::stoi(c.args), text);
        if (text.size() > 1 && text[0] == 'a' && std::isdigit(static_cast<unsigned char>(text[1])))
            amounts.emplace_back(std::stoi(c.args), text);
    }
    for (const auto* labels : {&dwu, &amounts}) {
        ASSERT_GE(labels->size(), 2U);
        // At least two labels must remain, so that there are neighbours to compare, but fewer than
        // the ten steps.
        EXPECT_LT(labels->size(), 10U) << "some labels left out";
        for (std::size_t i = 1; i < labels->size(); ++i) {
            const auto& [x0, t0] = (*labels)[i - 1];
            EXPECT_LE(x0 + picture.Dev().TextWidth(t0), (*labels)[i].first) << t0 << " touches " << (*labels)[i].second;
        }
    }
    // Every step keeps its line and its tip.
    EXPECT_EQ(Tips("step 1.").size(), 10U);
}

// The steps leading to an irrigation label their water use right of each
// point: none of those labels lies under the irrigation's box.
TEST_F(PlotTest, NoStepLabelLiesUnderTheIrrigationBox) {
    // The last point, on day 4, lies on the left edge of the box set up below, so a label to its
    // right would fall inside.
    data.gains[0].steps = {{kDay, 90}, {kDay + 2, 84}, {kDay + 4, 78}};
    AddIrrigation(150);
    data.gains[1].start = kDay + 4;
    data.gains[1].end = kDay + 5;
    ticked[0] = true;
    Plot();
    const long boxLeft = chart.XToPixel(kDay + 4), boxRight = chart.XToPixel(kDay + 5);
    int labels = 0;
    for (const draw::DeviceCall& c : picture.Recorder().Calls()) {
        if (c.op != "Print" || c.args.find("\"5\"") == std::string::npos) continue;
        ++labels;
        const int left = std::stoi(c.args);
        const int right = left + static_cast<int>(picture.Dev().TextWidth("5"));
        // A label may end exactly on the left edge of the box, but one that starts on the right
        // edge counts as inside.
        EXPECT_FALSE(right > boxLeft && left <= boxRight)
            << "a label at " << left << " in the box " << boxLeft << "-" << boxRight;
    }
    EXPECT_GE(labels, 1) << "the step before the box keeps its label";
}

TEST_F(PlotTest, TheCurrentBarTurnsLowWaterOnlyBelowTheStressLine) {
    struct Case {
        double rz1;
        bool annual;
        int colour;
    };
    // The stress line is Refill (70) normally and Lower (60) for an annual crop. An amount on the
    // line is not yet low: 69 gets colour 6 and 70 gets colour 5, while 65 is still colour 5 when
    // annual.
    const Case cases[] = {{69, false, 6}, {70, false, 5}, {65, true, 5}, {59, true, 6}};
    for (const Case& c : cases) {
        view.currentRZ1 = c.rz1;
        view.annual = c.annual;
        Plot();
        const auto bar = Tips("Current=");
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_TRUE(Logged("brush=solid/" + Hex(OptionColour(c.colour))))
            << c.rz1 << (c.annual ? " annual" : "") << "\n"
            << picture.Recorder().Text();
        const int other = c.colour == 6 ? 5 : 6;
        // The absence of the other colour proves something only if it differs from the expected
        // one and from colour 4.
        if (OptionColour(other) != OptionColour(c.colour) && OptionColour(other) != OptionColour(4)) {
            EXPECT_FALSE(Logged("brush=solid/" + Hex(OptionColour(other)))) << c.rz1;
        }
    }
}

// Left of the bars stand the available water of Upper (below its amount),
// of the current reading (beside it) and of Lower (above it). Amounts closer
// than a line of text keep the three texts apart, in the order of their
// amounts and near each; amounts far apart leave each where it stands.
TEST_F(PlotTest, TheAvailableWaterTextsNeverLieOverOneAnother) {
    // Ending each text in % lets the loop below pick these three out of all the printed texts.
    view.available = [](double amount) { return NumberText(amount) + "%"; };
    ticked[4] = true;
    struct Case {
        double upper, current, lower;
    };
    const Case cases[] = {
        {110, 80, 60},     // far apart
        {110, 109.5, 60},  // just under Upper
        {110, 110, 60},    // on Upper
        {110, 111, 60},    // just over Upper
        {110, 60.5, 60},   // just over Lower
        {110, 60, 60},     // on Lower
        {110, 59, 60},     // under Lower
        {62, 61, 60},      // all three within a line
        {61, 80, 60},      // Upper and Lower within a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NumberText(c.upper) + "/" + NumberText(c.current) + "/" + NumberText(c.lower));
        view.upper = c.upper;
        view.currentRZ1 = c.current;
        view.lower = c.lower;
        Plot();
        struct Drawn {
            std::string text;
            double top, bottom;
        };
        std::vector<Drawn> drawn;
        for (const draw::DeviceCall& call : picture.Recorder().Calls()) {
            if (call.op != "Print") continue;
            const std::size_t open = call.args.find('"');
            const std::string text = call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1);
            if (text.empty() || text.back() != '%') continue;
            // y follows the first comma, and stod stops after it.
            const double top = std::stod(call.args.substr(call.args.find(',') + 1));
            drawn.push_back({text, top, top + picture.Dev().TextHeight(text)});
        }
        ASSERT_EQ(drawn.size(), 3U);
        // Sorted from the top of the picture down, to match the amounts sorted from high to low,
        // since a higher amount lies higher up. Equal amounts give equal texts, so their order
        // makes no difference.
        std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.top < b.top; });
        std::vector<double> amounts = {c.upper, c.current, c.lower};
        std::sort(amounts.begin(), amounts.end(), std::greater<>());
        const double line = picture.Dev().TextHeight("0%");
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].text, NumberText(amounts[i]) + "%") << "out of the order of the amounts";
            if (i > 0) {
                EXPECT_LE(drawn[i - 1].bottom, drawn[i].top) << drawn[i - 1].text << " over " << drawn[i].text;
            }
            const double middle = (drawn[i].top + drawn[i].bottom) / 2;
            // A text may be moved to make room, but its middle must stay within two lines of its
            // amount.
            EXPECT_LE(std::fabs(middle - static_cast<double>(chart.YToPixel(amounts[i]))), 2 * line)
                << drawn[i].text << " far from its amount";
        }
        // With room enough nothing moves: Upper's text hangs from its amount and Lower's stands on
        // its own.
        if (c.current == 80 && c.upper == 110) {
            EXPECT_DOUBLE_EQ(drawn[0].top, static_cast<double>(chart.YToPixel(110))) << "Upper's text moved";
            EXPECT_DOUBLE_EQ(drawn[2].bottom, static_cast<double>(chart.YToPixel(60))) << "Lower's text moved";
        }
    }
}

// Upper, Lower and the reading crowded near the top or the bottom edge: the
// stack of their available water would run off the chart; a maximum
// application rate far over the drip blocks would print its text above it.
// Every text stays whole inside the chart's height, the three apart.
TEST_F(PlotTest, TextsNearTheTopOrBottomEdgeStayInsideTheChart) {
    view.available = [](double amount) { return NumberText(amount) + "%"; };
    for (int option : {1, 3, 4, 7}) ticked[static_cast<std::size_t>(option)] = true;
    struct Case {
        double upper, current, lower, maxRate;
    };
    const Case cases[] = {
        {122, 120.5, 121, 0},  // both limits just over the reading, at the top
        {71, 71.2, 70.5, 0},   // both just under it, at the bottom
        {110, 80, 60, 400},    // the rate ten times the largest drip block
    };
    const double height = picture.Dev().ScaleHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(NumberText(c.upper) + "/" + NumberText(c.current) + "/" + NumberText(c.lower));
        view.upper = c.upper;
        view.currentRZ1 = c.current;
        view.lower = c.lower;
        // The rate belongs to drip, so both switches are on in the case that has a rate and off in
        // the others.
        data.drip = data.showMaxRate = c.maxRate > 0;
        data.maxRate = c.maxRate;
        Plot();
        std::vector<std::pair<double, double>> available;
        bool rate = false;
        for (const draw::DeviceCall& call : picture.Recorder().Calls()) {
            if (call.op != "Print") continue;
            const std::size_t open = call.args.find('"');
            const std::string text = call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1);
            const double top = std::stod(call.args.substr(call.args.find(',') + 1));
            const double bottom = top + picture.Dev().TextHeight(text);
            EXPECT_GE(top, 0) << text << " cut at the top";
            EXPECT_LE(bottom, height) << text << " cut at the bottom";
            if (!text.empty() && text.back() == '%') available.emplace_back(top, bottom);
            // Noted so that the check below can tell a text moved inside the chart from one simply
            // left out.
            rate = rate || text == "MAR";
        }
        EXPECT_EQ(rate, c.maxRate > 0);
        ASSERT_EQ(available.size(), 3U);
        std::sort(available.begin(), available.end());
        // Pairs sort by their top, so each text has to end before the next one begins; touching is
        // allowed.
        for (std::size_t i = 1; i < available.size(); ++i) EXPECT_LE(available[i - 1].second, available[i].first);
    }
}

TEST_F(PlotTest, WithoutRefillTheBarsAndCurrentDateStandOnTheBottomEdge) {
    // A Refill of 0 counts as not set, and the date mark then starts from the bottom of the range
    // instead of from amount 0.
    view.refill = 0;
    Plot();
    const auto date = Tips("Current date");
    ASSERT_EQ(date.size(), 1u);
    EXPECT_EQ(date[0].Y1, chart.YToPixel(chart.YMin));
    view.refill = 70;
    Plot();
    // With Refill set again the mark starts from it.
    EXPECT_EQ(Tips("Current date")[0].Y1, chart.YToPixel(70));
}

TEST_F(PlotTest, TodayIsARedLineWithItsDateInTheTip) {
    ticked[5] = true;
    Plot();
    const auto today = Tips("Today\n");
    ASSERT_EQ(today.size(), 1u);
    // today is noon on 15 Feb; the tip gives the date without the time.
    EXPECT_EQ(today[0].Text, "Today\n15 Feb");
    EXPECT_EQ(today[0].Shape, ShapeVertical);
    // Red as Hex() would write it.
    EXPECT_TRUE(Logged("FF0000")) << picture.Recorder().Text();
    ticked[5] = false;
    Plot();
    EXPECT_TRUE(Tips("Today\n").empty());
}

TEST_F(PlotTest, ASeriesPastTheRightEdgeEndsThereWithItsName) {
    // 10 to 40 between day 10 and day 20: at the right edge (day 15) it is 25.
    data.extras[0] = {{kDay + 10, 110}, {kDay + 20, 110}};
    // The right edge is day 15, halfway between the two points, so the line is cut at 60 + (80 -
    // 60) x 5 / 10 = 70.
    data.extras[1] = {{kDay + 10, 60}, {kDay + 20, 80}};
    Plot();
    // Asserted first, because Find() gives null for a missing tip and its result is used directly.
    ASSERT_EQ(Exact("Lower"), 1);
    EXPECT_EQ(Find("Lower")->X1, chart.XToPixel(chart.XMax));
    EXPECT_EQ(Find("Lower")->Y1, chart.YToPixel(70));
    EXPECT_EQ(Exact("Lower point 2"), 1);  // the point past the edge is the last drawn
    // This series ends on day 4, well inside the chart, so it is not cut.
    data.extras[1] = {{kDay + 2, 60}, {kDay + 4, 62}};
    Plot();
    EXPECT_EQ(Exact("Lower"), 0);  // inside the chart the name has no tip
    EXPECT_EQ(Exact("Lower point 2"), 1);
}

TEST_F(PlotTest, TheCropFactorHasItsOwnScaleAndAxis) {
    PlotStyles().Style(85).ScaleMax = "2";
    PlotStyles().Style(85).ScaleMin = "0";
    data.extras[4] = {{kDay, 1}, {kDay + 5, 2}};
    ticked[9] = true;
    Plot();
    const auto top = Tips("CropFactor point 2");
    ASSERT_EQ(top.size(), 1u);
    // On the scale of 0 to 2 the value 2 is the very top, pixel 0; on the scale of the amounts it
    // would lie far down.
    EXPECT_EQ(top[0].Y1, 0);
    const auto axis = Tips("CropFactor axis");
    ASSERT_FALSE(axis.empty());
    // The axis stands inside the chart, a fiftieth of the width from the right edge.
    EXPECT_EQ(axis[0].X1, chart.XToPixel(chart.XMax - 0.02 * (chart.XMax - chart.XMin)));
    // The scale is the chart's own again after the series.
    EXPECT_EQ(chart.YToPixel(chart.YMax), 0);
    // Layers drawn later and the mouse both use this mapping, so a crop factor scale left in place
    // would misplace them.
    EXPECT_EQ(chart.YToPixel(chart.YMin), 300);
}

TEST_F(PlotTest, DripBlocksFollowOneAnotherAndGoWithTheDripBoxButTheirTargetsStay) {
    data.drip = true;
    data.showMaxRate = true;
    data.maxRate = 20;
    // Needed to show both blocks, as in the test of the next irrigation above.
    view.showUntil = 1;
    AddDrip(kDay, kDay + 7, 20);
    AddDrip(kDay + 7, kDay + 14, 30);
    ticked[7] = true;
    Plot();
    const auto first = Tips("gain 1");
    const auto second = Tips("gain 2");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Each block starts on its own date, the second one where the first reaches its target on day
    // 7.
    EXPECT_EQ(first[0].X1, chart.XToPixel(kDay));
    EXPECT_EQ(second[0].X1, chart.XToPixel(kDay + 7));
    EXPECT_EQ(Tips("target").size(), 2u);
    EXPECT_EQ(Tips("max rate").size(), 1u);
    // Option 7 hides the blocks and the maximum rate, but not the two targets.
    ticked[7] = false;
    Plot();
    EXPECT_TRUE(Tips("gain 1").empty());
    EXPECT_TRUE(Tips("max rate").empty());
    EXPECT_EQ(Tips("target").size(), 2u);
}

TEST_F(PlotTest, TheNextIrrigationIsHatchedAndItsDateLineDragsInDragMode) {
    AddIrrigation(150);
    data.next = 1;
    // 2 is the drag mode; without it no drag record is added.
    chart.AllowEdit = 2;
    Plot();
    EXPECT_TRUE(Logged("brush=diagcross/")) << picture.Recorder().Text();
    int drags = 0;
    for (int i = 1; i <= chart.ObjectCount; ++i)
        if (chart.Objects[static_cast<std::size_t>(i)].Doing == ChartChangeDate) ++drags;
    // One drag record for the date, tied to gain 1 through DragGain, so a drag has a single
    // irrigation to move.
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(chart.DragGain, 1);
}

TEST_F(PlotTest, APredictionNotOkKeepsTheFixedLayersAndTellsWhy) {
    AddIrrigation(150);
    // Full and Refill come from view and can still be drawn; gains and steps depend on the
    // prediction and are left out. The reason is the last status, so it is what remains to be
    // read.
    data.ok = false;
    data.message = "No readings";
    Plot();
    EXPECT_EQ(statuses.back(), "No readings");
    EXPECT_FALSE(Tips("Full = ").empty());
    EXPECT_FALSE(Tips("Refill = ").empty());
    EXPECT_TRUE(Tips("gain").empty());
    EXPECT_TRUE(Tips("step").empty());
}

TEST_F(PlotTest, TheNewestObjectIsFoundFirstAndVerticalLinesAlongTheirHeight) {
    // Set by hand, without a Plot: four pixels a day and one per unit of amount. The lines from
    // amount 100 to 200 then run from pixel 200 up to pixel 100.
    chart.SetRanges(kDay, kDay + 100, 0, 300);
    chart.ClearObjects();
    chart.l_AddInfoPoint("under", 1, kDay + 10, 100, kDay + 10, 200, -99);
    chart.AllowEdit = 2;
    // Lies exactly over the first line, so at y 150 both fit and the answer 2 shows that the newer
    // record wins.
    chart.AddDragObject("over", ChartChangeDate, kDay + 10, 100, kDay + 10, 200);
    const long x = chart.XToPixel(kDay + 10);
    struct Case {
        long x, y;
        int found;
    };
    // NearSomething gives a record's number, or 0 for none. With a tolerance of 4 and a strict
    // bound, 3 pixels beside the line or past an end still hit (97 and 203), while 4 miss (96 and
    // 204).
    const Case cases[] = {
        {x, 150, 2},     {x + 3, 150, 2},  // within the drag's tolerance of 4
        {x + 4, 150, 0},                   // the bound is strict
        {x, 97, 2},                        // the upper end plus tolerance
        {x, 96, 0},      {x, 203, 2},     {x, 204, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(chart.NearSomething(c.x, c.y), c.found) << c.x - x << "," << c.y;
    // After clearing, the old records still in the table must not be found.
    chart.ClearObjects();
    EXPECT_EQ(chart.NearSomething(x, 150), 0);
}

}  // namespace
}  // namespace terva::test

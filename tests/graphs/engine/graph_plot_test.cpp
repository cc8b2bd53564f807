// Plotting whole graphs on the recording picture: the time graph's series,
// the depth graph's profiles, overlays, and input that must not stop a plot.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "graph_fixture.h"
#include "runtime/units/value_formats.h"

namespace terva {
namespace {

using test::Occurrences;

class GraphPlotTest : public test::GraphTest {
protected:
    // Rows R1 to R3 in a labelled line style, every other row in a style
    // that draws nothing and has no legend.
    void SeriesStyles() {
        PlotStyle& quiet = PlotStyles().Style(22);
        quiet.Label = "";
        PlotStyle& line = PlotStyles().Style(21);
        line.PlotLines = 1;
        line.PlotSymbols = 1;
        line.StartLabel = 1;
        line.EndLabel = 1;
        line.Legend = 1;
        AllRowsStyle(22);
        for (const char* name : {"R1", "R2", "R3"}) store.GraphField(store.RowNumber(name)).SetStyleNumber(Variant(21));
    }

    bool PlotTime() {
        Graph().SetCurrentGraphIndex(1);
        return store.PlotGraph();
    }
    bool PlotDepth() {
        Graph().SetCurrentGraphIndex(0);
        return store.PlotGraph();
    }

    std::vector<std::string> HotSpotTexts(const std::string& prefix) {
        std::vector<std::string> texts;
        for (const auto& p : hotSpots.points)
            if (p.text.rfind(prefix, 0) == 0) texts.push_back(p.text);
        return texts;
    }
};

TEST_F(GraphPlotTest, TimeGraphDrawsEachChosenRowWithItsLabelsLegendAndHotSpots) {
    FiveReadings();
    SeriesStyles();
    Bind();
    ASSERT_TRUE(PlotTime());
    const std::string log = Log();
    for (const char* name : {"R1", "R2", "R3"}) {
        const std::string label = store.GraphField(store.RowNumber(name)).label();
        // Start label, end label and the legend entry.
        EXPECT_EQ(Occurrences(log, "\"" + label + "\""), 3) << name << "\n" << log;
        // One hot spot per reading, each naming its date.
        const auto texts = HotSpotTexts(label + " = ");
        ASSERT_EQ(texts.size(), 5u) << name;
        EXPECT_NE(texts.front().find(" at "), std::string::npos);
    }
    // Every segment carries the water use of its period.
    EXPECT_GE(std::count_if(hotSpots.points.begin(), hotSpots.points.end(),
                            [](const test::HotSpot& p) { return p.text.find("\r\n") != std::string::npos; }),
              12);
    EXPECT_EQ(Graph().Graph(1).LegendCount, 3);
}

TEST_F(GraphPlotTest, AWaterUseHotSpotNamesItsOwnRowsPeriod) {
    FiveReadings();
    SeriesStyles();
    // R2 has no reading in column 3: its segment runs from column 2 to 4.
    store.SetCell(store.RowNumber("R2"), 3, Variant());
    Bind();
    ASSERT_TRUE(PlotTime());
    const double d2 = store.ColumnDate(2), d3 = store.ColumnDate(3), d4 = store.ColumnDate(4);
    auto ending = [&](const std::string& period) {
        return std::count_if(hotSpots.points.begin(), hotSpots.points.end(), [&](const test::HotSpot& p) {
            return p.text.size() > period.size() &&
                   p.text.compare(p.text.size() - period.size(), period.size(), period) == 0;
        });
    };
    // R1, R3 and the other rows span columns 3 to 4; R2 alone 2 to 4.
    EXPECT_GE(ending("\r\n" + FormatPeriod(d3, d4)), 2);
    EXPECT_EQ(ending("\r\n" + FormatPeriod(d2, d4)), 1);
}

// The whole drawing of a three-row time graph and its hot spots, pinned.
// TERVA_UPDATE_GOLDEN=1 writes the files anew, to be looked over.
TEST_F(GraphPlotTest, TimeGraphCallLogAndHotSpotsAreGolden) {
    FiveReadings();
    SeriesStyles();
    // The first row's style shades the limits of that row.
    PlotStyles().Style(22).ShadeLimits = 1;
    for (int c = -2; c <= -1; ++c)
        for (const char* name : {"TYPE", "R1", "R2", "R3"})
            store.SetCell(store.RowNumber(name), c, Variant(c == -2 ? 280.0 : 90.0));
    PlotStyles().Style(21).PlotMaximum = 1;
    Bind();
    ASSERT_TRUE(PlotTime());
    std::string spots;
    for (const auto& p : hotSpots.points)
        spots += p.text + " @" + std::to_string(p.x) + "," + std::to_string(p.y) + "\n";
    const std::string folder = std::string(TERVA_TEST_DATA_DIR) + "/graphs/";
    const std::pair<std::string, std::string> files[] = {{"time_graph.log", Log()},
                                                         {"time_graph_hot_spots.txt", spots}};
    for (const auto& [name, text] : files) {
        if (std::getenv("TERVA_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(folder);
            std::ofstream(folder + name, std::ios::binary) << text;
        }
        EXPECT_EQ(text, test::ReadFile(folder + name)) << name;
    }
}

TEST_F(GraphPlotTest, TheLastGraphRowIsPlotted) {
    FiveReadings();
    SeriesStyles();
    const std::int16_t last = store.GraphFieldCount();
    PlotStyles().Style(23).Legend = 1;
    store.GraphField(last).SetStyleNumber(Variant(23));
    store.GraphField(last).Alias = "Last row";
    Bind();
    ASSERT_TRUE(PlotTime());
    // Its legend entry.
    EXPECT_EQ(test::Occurrences(Log(), "\"Last row\""), 1) << Log();
}

// The first line where two logs part, with the one after it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "";
    const std::size_t line = a.rfind('\n', i) == std::string::npos ? 0 : a.rfind('\n', i) + 1;
    return a.substr(line, 160) + "\n  versus\n" + b.substr(line, 160);
}

// A replot with nothing changed draws from the store's memory: with the
// readings table gone from the file, it draws the same and reports nothing.
TEST_F(GraphPlotTest, AReplotWithNothingChangedRunsNoQuery) {
    FiveReadings();
    SeriesStyles();
    Bind();
    picture.Recorder().ClearLog();
    ASSERT_TRUE(PlotTime());
    const std::string first = Log();
    Exec("ALTER TABLE R10 RENAME TO R10_AWAY");
    picture.Recorder().ClearLog();
    const std::size_t traced = program.Trace().lines.size();
    ASSERT_TRUE(PlotTime());
    EXPECT_EQ(FirstDifference(Log(), first), "");
    for (std::size_t i = traced; i < program.Trace().lines.size(); ++i)
        EXPECT_EQ(program.Trace().lines[i].find("Error"), std::string::npos) << program.Trace().lines[i];
    Exec("ALTER TABLE R10_AWAY RENAME TO R10");
}

TEST_F(GraphPlotTest, NoReadingsStillLaysOutAndDrawsTheAxes) {
    Load();
    SeriesStyles();
    Bind();
    EXPECT_TRUE(PlotTime());
    const std::string log = Log();
    EXPECT_GT(Occurrences(log, "LineTo"), 4) << log;
    EXPECT_TRUE(hotSpots.points.empty());
}

TEST_F(GraphPlotTest, AnAssociatedOverlayDrawsNoAxesNoShadingAndNoPredictions) {
    FiveReadings();
    SeriesStyles();
    Bind();
    ASSERT_TRUE(PlotTime());
    picture.Recorder().ClearLog();
    hotSpots.points.clear();
    sites.Set(10, "TGRAPH", "Other~1000~900~1~2~");
    store.SetSeasonSite("2024 Site 10");
    GOptions().SetPlottingAssociated(true);
    const std::size_t traced = program.Trace().lines.size();
    ASSERT_TRUE(PlotTime());
    GOptions().SetPlottingAssociated(false);
    // The setting is not read again: the x range is the first plot's.
    EXPECT_DOUBLE_EQ(Graph().Graph(1).Axes->Axis(1).LeftBaseProblem(), 44999);
    const auto texts = HotSpotTexts(store.GraphField(store.RowNumber("R1")).label() + " [2024 Site 10] = ");
    EXPECT_EQ(texts.size(), 5u);
    EXPECT_EQ(Occurrences(Log(), "[2024 Site 10]\""), 9) << "start and end labels and legend of each series";
    for (std::size_t i = traced; i < program.Trace().lines.size(); ++i) {
        EXPECT_EQ(program.Trace().lines[i].find("call PlotPredictions()"), std::string::npos);
        EXPECT_EQ(program.Trace().lines[i].find("call .Axes.Plot()"), std::string::npos);
        EXPECT_EQ(program.Trace().lines[i].find("/PlotLimitShadingIfRequired()"), std::string::npos);
    }
}

TEST_F(GraphPlotTest, DepthGraphNoneDrawsOnlyTheFixedProfiles) {
    FiveReadings();
    SeriesStyles();
    Bind();
    for (int c = -2; c <= 0; ++c)
        for (int r = store.FirstProbeRow(); r <= store.LastProbeRow(); ++r) store.SetCell(r, c, Variant(40.0 + c));
    Option(28, 3);
    Option(20, 1);
    Option(21, 1);
    Option(19, 0);
    ASSERT_TRUE(PlotDepth());
    // Full and Refill: three depths each, no reading profile.
    EXPECT_EQ(HotSpotTexts("VSW (").size(), 0u);
    EXPECT_EQ(hotSpots.points.size(), 6u);

    Option(28, 0);
    hotSpots.points.clear();
    ASSERT_TRUE(PlotDepth());
    EXPECT_EQ(HotSpotTexts("VSW (").size(), 15u) << "all five reading profiles";
}

TEST_F(GraphPlotTest, DepthStartLabelStandsAtTheTopTurnedAndNoneInInteractiveMode) {
    FiveReadings();
    Bind();
    PlotStyle& s = PlotStyles().Style(7);
    s.PlotLines = 1;
    s.StartLabel = 1;
    Option(28, 0);
    ASSERT_TRUE(PlotDepth());
    const std::string log = Log();
    // The date of each profile, turned a quarter.
    EXPECT_NE(log.find("\"15 Mar\" font=Arial/11/400/900"), std::string::npos) << log;

    picture.Recorder().ClearLog();
    Graph().SetGraphUserMode(true);
    ASSERT_TRUE(PlotDepth());
    EXPECT_EQ(Log().find("\"15 Mar\""), std::string::npos);
}

TEST_F(GraphPlotTest, LatestDrawsTheEarliestLatestThenTheOnesBetweenThenTheLast) {
    FiveReadings();
    Bind();
    for (int style : {73, 7, 15}) {
        PlotStyles().Style(style).PlotLines = 1;
        PlotStyles().Style(style).Legend = 1;
        PlotStyles().Style(style).Label = "S" + std::to_string(style);
    }
    Option(28, 2);
    Option(29, 3);
    ASSERT_TRUE(PlotDepth());
    EXPECT_EQ(Graph().Graph(0).LegendCount, 3);
    EXPECT_EQ(HotSpotTexts("VSW (").size(), 9u);
}

TEST_F(GraphPlotTest, LatestWithoutAProbeColumnEnds) {
    AddReadings({2, 3, 2});
    Load();
    Bind();
    Option(28, 2);
    Option(29, 3);
    EXPECT_TRUE(PlotDepth());
}

// Bad input draws what it can and reports at most once.
TEST_F(GraphPlotTest, BadInputNeitherHangsNorStopsThePlot) {
    FiveReadings();
    SeriesStyles();
    Bind();
    struct Case {
        const char* what;
        std::function<void()> set;
        std::size_t rowSpots;
        std::size_t maxMessages;
    } cases[] = {
        {"unknown x row", [&] { sites.Set(10, "TGRAPH", "T~300~0~44999~45006~NOSUCH"); }, 0, 0},
        {"style outside the table", [&] { store.GraphField(store.RowNumber("R2")).SetStyleNumber(Variant(1999)); }, 10,
         1},
    };
    for (const Case& c : cases) {
        sites.Set(10, "TGRAPH", "Soil water~300~0~44999~45006~");
        SeriesStyles();
        c.set();
        hotSpots.points.clear();
        program.Messages().shown.clear();
        const std::size_t traced = program.Trace().lines.size();
        PlotTime();
        std::size_t spots = 0;
        for (const char* name : {"R1", "R2", "R3"})
            spots += HotSpotTexts(store.GraphField(store.RowNumber(name)).label() + " = ").size();
        EXPECT_LE(spots, c.rowSpots) << c.what;
        EXPECT_GE(spots + 1, c.rowSpots) << c.what;
        std::size_t errors = 0;
        for (std::size_t i = traced; i < program.Trace().lines.size(); ++i)
            if (program.Trace().lines[i].find("CVQGraph:") != std::string::npos &&
                program.Trace().lines[i].find("Error") != std::string::npos)
                ++errors;
        EXPECT_LE(errors, c.maxMessages) << c.what;
        EXPECT_FALSE(Graph().C().ClipStatus()) << c.what;
    }
}

// Shading polygons are filled; the symbols of the series are not.
int FilledPolygons(const std::string& log) {
    int n = 0;
    std::size_t at = 0;
    while ((at = log.find("Polygon ", at)) != std::string::npos) {
        const std::size_t end = log.find('\n', at);
        if (log.substr(at, end - at).find("brush=none") == std::string::npos) ++n;
        at = end;
    }
    return n;
}

// The segments drawn in the series' blue (the log shows colours red first).
int SeriesSegments(const std::string& log) {
    int n = 0;
    std::size_t at = 0;
    while ((at = log.find("LineTo ", at)) != std::string::npos) {
        const std::size_t end = log.find('\n', at);
        if (log.compare(end - 7, 7, "/FF0000") == 0) ++n;
        at = end;
    }
    return n;
}

TEST_F(GraphPlotTest, PrinterShadingOffLeavesOutTheShadingOnThePrinterOnly) {
    FiveReadings();
    // The first graph row's style shades; R1 to R3 are lines.
    PlotStyles().Style(22).ShadeLimits = 1;
    SeriesStyles();
    for (int c = -2; c <= -1; ++c)
        for (const char* name : {"TYPE", "R1", "R2", "R3"})
            store.SetCell(store.RowNumber(name), c, Variant(c == -2 ? 280.0 : 90.0));
    GOptions().SetPrinterShading(0, 1);
    Bind();
    ASSERT_TRUE(PlotTime());
    // Above Full, between Full and Refill, below Refill.
    EXPECT_EQ(FilledPolygons(Log()), 3) << "the screen is shaded all the same";
    const int screenSegments = SeriesSegments(Log());
    EXPECT_GE(screenSegments, 12);

    auto keeper = std::make_unique<MemoryPrinterKeeper>();
    keeper->printers = {{"Laser1", "Generic PCL", "CUPS"}};
    keeper->printerName = "Laser1";
    MemoryPrinterKeeper& printer = *keeper;
    SetPrinterKeeper(std::move(keeper));
    CCanvas& c = Graph().C();
    c.SetCanvasPrinter();
    c.SetDestination(1);
    ASSERT_TRUE(c.InitialisePort());
    // The page holds what the picture holds but the shading.
    ASSERT_TRUE(PlotTime());
    EXPECT_EQ(FilledPolygons(printer.page.Text()), 0) << printer.page.Text();
    EXPECT_EQ(SeriesSegments(printer.page.Text()), screenSegments) << printer.page.Text();
    printer.page.ClearLog();
    GOptions().SetPrinterShading(0, 0);
    picture.Recorder().ClearLog();
    ASSERT_TRUE(PlotTime());
    // On the page, not on the picture drawn before.
    EXPECT_EQ(FilledPolygons(printer.page.Text()), 3) << printer.page.Text();
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(SeriesSegments(printer.page.Text()), screenSegments);
    ReleaseProgramPrinter();
    SetPrinterKeeper(nullptr);
}

}  // namespace
}  // namespace terva

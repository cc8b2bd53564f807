// The marks of the reading the user is on, on the recording picture.
#include "graph_fixture.h"

namespace terva {
namespace {

using test::Occurrences;

// The time marker's pen: dotted, light green; the current profile's pen
// (the log shows colours red first).
constexpr const char* kMarkerPen = "pen=dot/";
constexpr draw::Rgb kCurrentColour = 0x123456;
// Red is the low byte of the colour, so 0x123456 is logged as 563412. The fixture gives its other
// styles 0x0000FF, which keeps this pen distinct in the log.
constexpr const char* kCurrentPen = "/563412";

// Tests the marks through two witnesses: the pens in the log and each graph's CurrentMarked flag.
// DoCurrentProfile draws the marks and sets the flags, ClearCurrentProfile takes them back, and
// FlashCurrentProfile switches them over. Graph 0 is the depth graph with the profile, graph 1 the
// time graph with the dotted marker.
class CurrentProfileTest : public test::GraphTest {
protected:
    // Both graphs plotted in the graph mode, the user on the third reading.
    void Plotted(int graphMode, bool interactive) {
        FiveReadings();
        // A failed ASSERT in this helper ends only the helper; the calling test runs on.
        ASSERT_TRUE(store.LoadReadingsData(0));
        AllRowsStyle(21);
        PlotStyles().Style(23).PlotLines = 1;
        PlotStyles().Style(23).StartLabel = 1;
        PlotStyles().Style(23).Colour = kCurrentColour;
        GOptions().SetGraphMode(graphMode);
        GOptions().SetShadePrevious(0);
        GOptions().SetErasePrevious(1);
        Bind();
        Graph().SetGraphUserMode(interactive);
        // The order leaves graph 1 as the current graph, which the graph mode test relies on.
        for (std::int16_t which : {0, 1}) {
            Graph().SetCurrentGraphIndex(which);
            ASSERT_TRUE(store.PlotGraph());
        }
        // The column is chosen after both plots and the log cleared last, so the log starts empty
        // for the marks of the third reading.
        store.SetCurrentColumn(3);
        picture.Recorder().ClearLog();
    }
};

TEST_F(CurrentProfileTest, EachGraphModeMarksItsOwnGraphs) {
    struct Case {
        int mode;
        bool depth, time;
    };
    // The mode numbers run opposite to the graph indexes: mode 0 marks graph 1, mode 1 marks graph
    // 0, and mode 2 marks both.
    for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true}}) {
        SCOPED_TRACE(c.mode);
        Plotted(c.mode, true);
        Graph().DoCurrentProfile();
        const std::string log = Log();
        EXPECT_EQ(Graph().Graph(0).CurrentMarked, c.depth);
        EXPECT_EQ(Graph().Graph(1).CurrentMarked, c.time);
        EXPECT_EQ(Occurrences(log, kCurrentPen) > 0, c.depth) << log;
        EXPECT_EQ(Occurrences(log, kMarkerPen) > 0, c.time) << log;
        // The graph in force is the one before.
        EXPECT_EQ(Graph().CurrentGraph(), 1);
        Graph().ClearCurrentProfile();
        EXPECT_FALSE(Graph().Graph(0).CurrentMarked);
        EXPECT_FALSE(Graph().Graph(1).CurrentMarked);
        // Plotted adds five readings on each call, so the table is emptied before the next case.
        Exec("DELETE FROM R10");
    }
}

// On an irrigation column the depth graph marks nothing: its depth rows
// hold amounts, not soil water; the time graph still marks its date.
TEST_F(CurrentProfileTest, AnIrrigationColumnDrawsNoProfileButItsTimeMarker) {
    // Type 2 in third place makes column 3 the irrigation; Plotted cannot be used because it loads
    // probe readings only.
    AddReadings({1, 1, 2, 1, 1});
    Load();
    ASSERT_TRUE(store.LoadReadingsData(0));
    AllRowsStyle(21);
    PlotStyles().Style(23).PlotLines = 1;
    PlotStyles().Style(23).Colour = kCurrentColour;
    GOptions().SetGraphMode(2);
    GOptions().SetShadePrevious(0);
    GOptions().SetErasePrevious(1);
    Bind();
    Graph().SetGraphUserMode(true);
    for (std::int16_t which : {0, 1}) {
        Graph().SetCurrentGraphIndex(which);
        ASSERT_TRUE(store.PlotGraph());
    }
    store.SetCurrentColumn(3);
    ASSERT_EQ(store.ColumnType(), 2);
    picture.Recorder().ClearLog();
    Graph().DoCurrentProfile();
    std::string log = Log();
    EXPECT_EQ(Occurrences(log, kCurrentPen), 0) << log;
    EXPECT_GT(Occurrences(log, kMarkerPen), 0) << log;
    EXPECT_FALSE(Graph().Graph(0).CurrentMarked);
    EXPECT_TRUE(Graph().Graph(1).CurrentMarked);
    // Flashing it draws no profile either; the probe reading next to it does.
    picture.Recorder().ClearLog();
    Graph().FlashCurrentProfile();
    EXPECT_EQ(Occurrences(Log(), kCurrentPen), 0) << Log();
    // Leaves both graphs unmarked before the column changes, so the flag checked at the end can
    // only come from column 4, a probe reading.
    Graph().ClearCurrentProfile();
    store.SetCurrentColumn(4);
    picture.Recorder().ClearLog();
    Graph().DoCurrentProfile();
    log = Log();
    EXPECT_GT(Occurrences(log, kCurrentPen), 0) << log;
    EXPECT_TRUE(Graph().Graph(0).CurrentMarked);
}

// Draw mode 10 is the Windows not-xor pen: drawing the same line a second time restores the pixels
// beneath, which lets a mark be removed without a new plot. Mode 13 is the plain copy pen, which
// simply covers what is there.
TEST_F(CurrentProfileTest, OnlyTheInteractiveScreenUsesTheNotXorPen) {
    struct Case {
        const char* what;
        bool interactive;
        std::int16_t destination;
        bool notXor;
    };
    // The preview case keeps interactive mode on, so it shows that the destination alone is enough
    // to rule out the not-xor pen.
    const Case cases[] = {
        {"interactive screen", true, 0, true},
        {"screen outside interactive mode", false, 0, false},
        {"preview", true, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plotted(2, c.interactive);
        // Set after Plotted, which plots on the screen, destination 0; it is set back below so
        // that the next case starts there too.
        Graph().C().SetDestination(c.destination);
        Graph().PlotJustCurrentProfile(23);
        const std::string log = Log();
        EXPECT_EQ(Occurrences(log, "SetDrawMode 10") > 0, c.notXor) << log;
        EXPECT_EQ(Occurrences(log, "SetDrawMode 13") > 0, !c.notXor) << log;
        // Makes sure that something was drawn in the chosen mode, not just that the mode was set.
        EXPECT_GT(Occurrences(log, "LineTo"), 0) << log;
        Graph().C().SetDestination(0);
        Exec("DELETE FROM R10");
    }
}

TEST_F(CurrentProfileTest, OffTheScreenNothingIsMarkedAndTheFlagsAreKept) {
    Plotted(2, true);
    Graph().DoCurrentProfile();
    picture.Recorder().ClearLog();
    Graph().C().SetDestination(1);
    // Clearing comes first, while both marks are set: if it dropped the flags off the screen, the
    // marks still on the screen would no longer be recorded.
    Graph().ClearCurrentProfile();
    Graph().DoCurrentProfile();
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(Graph().Graph(0).CurrentMarked);
    EXPECT_TRUE(Graph().Graph(1).CurrentMarked);
}

TEST_F(CurrentProfileTest, ClearingWithNothingMarkedDrawsNothing) {
    Plotted(2, true);
    // Having nothing to clear counts as success.
    EXPECT_TRUE(Graph().ClearCurrentProfile());
    EXPECT_EQ(Log(), "");
}

TEST_F(CurrentProfileTest, FlashingTwiceKeepsTheFlags) {
    Plotted(2, true);
    Graph().DoCurrentProfile();
    // The first flash takes the marks away and the second brings them back, so an even number of
    // flashes ends where it began.
    Graph().FlashCurrentProfile();
    EXPECT_FALSE(Graph().Graph(0).CurrentMarked);
    EXPECT_FALSE(Graph().Graph(1).CurrentMarked);
    Graph().FlashCurrentProfile();
    EXPECT_TRUE(Graph().Graph(0).CurrentMarked);
    EXPECT_TRUE(Graph().Graph(1).CurrentMarked);
}

TEST_F(CurrentProfileTest, APannedTimeMarkerSpansTheConfiguredRange) {
    Plotted(0, true);
    const CAxis& y = Graph().Graph(1).Axes->Axis(2);
    // The base ends are the configured range, 300 at the top and 0 at the bottom, which panning
    // leaves alone. Half of it is 150, or 320 of the 640 pixels, so one end of the marker moves to
    // mid-graph and the other 320 pixels outside.
    const double top = y.LeftBaseProblem(), bottom = y.RightBaseProblem();
    // Panned down by half the range.
    GOptions().SetYoffset(1, (top - bottom) / 2);
    Graph().DoCurrentProfile();
    // ScaleCoordinates works on the graph in force, so the time graph is selected before the
    // expected ends are worked out.
    Graph().SetCurrentGraph(1);
    double x = 0;
    ASSERT_TRUE(store.GetUserValue(Graph().XRow(), x));
    std::int32_t dx = 0, dTop = 0, dBottom = 0;
    Graph().C().ScaleCoordinates(x, top, dx, dTop);
    Graph().C().ScaleCoordinates(x, bottom, dx, dBottom);
    // Put back only after both ends are scaled, since they have to be worked out with the pan in
    // force. GraphTest::SetUp does not set this offset.
    GOptions().SetYoffset(1, 0);
    // The plot area runs from 80 to 720: the panned ends lie outside it.
    EXPECT_TRUE(dTop < 80 || dTop > 720 || dBottom < 80 || dBottom > 720) << dTop << " " << dBottom;
    const std::string log = Log();
    // The pen is part of the expected text, so a solid line between the same ends would not pass.
    const std::string line = "MoveTo " + std::to_string(dx) + "," + std::to_string(dTop) + "\nLineTo " +
                             std::to_string(dx) + "," + std::to_string(dBottom) + " pen=dot/";
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
}  // namespace terva

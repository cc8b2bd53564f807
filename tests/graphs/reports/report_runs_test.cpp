// Report runs over a loop of sites: separate pages, overlaid, tiles, the
// preview and the manual steps.
#include "draw/canvas/canvas.h"
#include "draw/printer_keeper.h"
#include "graphs/reports/report_run_fixture.h"

namespace terva::test {
namespace {

// A loop of n sites; each move records whether the first overlaid site was
// drawn before the site it moves to.
class FakeLoop : public IReportLoop {
public:
    bool Create(std::int16_t, std::int16_t, long) override { return true; }
    // Move(-1) stands for "no such site": it returns false and leaves the position and the record
    // as they are. A step past the last of 2 sites thus stays at index 1, and an empty loop stays
    // at -1.
    bool MoveFirst() override { return Move(count > 0 ? 0 : -1); }
    bool MoveNext() override { return Move(at + 1 < count ? at + 1 : -1); }
    bool MovePrevious() override { return Move(at > 0 ? at - 1 : -1); }
    bool MoveLast() override { return Move(count - 1); }
    void End() override { ++ends; }
    void ButtonEnable(std::vector<bool>& enabled) override { enabled.assign(6, true); }

    bool Move(int to) {
        if (to < 0) return false;
        at = to;
        // Recorded on arrival, before the report of the new site is drawn, so an entry tells what
        // had been drawn up to then.
        doneFirst.push_back(GReports().OverlaidDoneFirst);
        return true;
    }
    int count = 0;
    int at = -1;
    int ends = 0;
    std::vector<bool> doneFirst;
};

class ReportRuns : public ReportRunTest {
protected:
    void SetUp() override {
        ReportRunTest::SetUp();
        SetPrinterKeeper(nullptr);
        SetReportLoop(&loop);
        // The page holds a single text, so counting "printed" counts how often the report was
        // drawn.
        WriteReports(Report(1, "Page", {{21, "printed"}}));
        CGraphReports& r = GReports();
        // These are settings of the shared reports object, so they are given afresh here rather
        // than taken from what an earlier test left. Destination 1 is the printer; tests below use
        // 3 for the preview and 0 for the screen.
        r.Report = "Page";
        r.Overlaid = false;
        r.HorizontalTiles = 1;
        r.VerticalTiles = 1;
        r.Destination = 1;
    }
    void TearDown() override {
        SetReportLoop(nullptr);
        SetPrinterKeeper(nullptr);
        ReportRunTest::TearDown();
    }
    // Casting to a reference throws when the current keeper is of another type, so a wrong keeper
    // fails the test at once.
    MemoryPrinterKeeper& Keeper() { return dynamic_cast<MemoryPrinterKeeper&>(PrinterKeeper()); }
    int PrinterCalls(std::string_view op) {
        int n = 0;
        for (const auto& call : Keeper().Page().Calls()) n += call.op == op ? 1 : 0;
        return n;
    }
    int Printed() {
        int n = 0;
        for (const auto& call : Keeper().Page().Calls())
            n += call.args.find("\"printed\"") != std::string::npos ? 1 : 0;
        return n;
    }
    void ToPrinter() {
        GReports().Initialise();
        ASSERT_TRUE(Graph().C().InitialiseToPrinter());
    }

    FakeLoop loop;
};

// One printer run: the sites in the loop, the tiles across, and the prints and pages expected from
// them.
struct RunCase {
    const char* name;
    int sites;
    float across;
    bool overlaid;
    int prints;
    int pages;
};

class RunsToThePrinter : public ReportRuns, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunsToThePrinter, PrintEachSiteAndPassOnItsPages) {
    const RunCase& c = GetParam();
    loop.count = c.sites;
    GReports().HorizontalTiles = c.across;
    GReports().Overlaid = c.overlaid;
    ToPrinter();
    GReports().PrintGraphs();
    EXPECT_EQ(Printed(), c.prints);
    // The first page needs no NewPage call, so the number of pages is one more than the calls.
    EXPECT_EQ(PrinterCalls("NewPage") + 1, c.pages);
    EXPECT_EQ(PrinterCalls("EndDoc"), 1);
    EXPECT_FALSE(Keeper().DocumentOpen());
    EXPECT_EQ(loop.ends, 3);
}

// Separate runs print each site once per pass, on a page of its own: 2 sites with 2 tiles make 4
// prints on 4 pages, and 1.5 tiles count as 2 passes. Overlaid, 3 sites share one page. An empty
// loop prints nothing but still closes a document of one blank page.
INSTANTIATE_TEST_SUITE_P(Table, RunsToThePrinter,
                         ::testing::Values(RunCase{"ThreeSitesSeparate", 3, 1, false, 3, 3},
                                           RunCase{"TwoSitesTwoTilesAcross", 2, 2, false, 4, 4},
                                           RunCase{"HalfATileIsAWholePass", 1, 1.5F, false, 2, 2},
                                           RunCase{"ThreeSitesOverlaid", 3, 1, true, 3, 1},
                                           RunCase{"AnEmptyLoopEndsTheBlankDocument", 0, 1, false, 0, 1}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(ReportRuns, OverlaidSitesKnowWhetherTheFirstWasDrawn) {
    loop.count = 3;
    GReports().Overlaid = true;
    ToPrinter();
    GReports().PrintGraphs();
    // The flag is false on the move to the first site and true from the second on, and the run
    // clears it at the end, so the next run starts fresh.
    EXPECT_EQ(loop.doneFirst, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(GReports().OverlaidDoneFirst);
}

TEST_F(ReportRuns, ThePreviewGetsEveryPrintOnOneCanvasWithoutPages) {
    loop.count = 2;
    GReports().HorizontalTiles = 2;
    GReports().Destination = 3;
    GReports().Initialise();
    picture.Recorder().ClearLog();
    GReports().PrintGraphs();
    // 2 sites with 2 passes each make 4 prints, and they go to the picture, not to the printer's
    // page.
    EXPECT_EQ(Texts(), std::vector<std::string>(4, "printed"));
    EXPECT_TRUE(CallsOf("NewPage").empty());
}

TEST_F(ReportRuns, TheScreenDestinationDrawsNothingAndEndsTheLoop) {
    loop.count = 2;
    GReports().Destination = 0;
    picture.Recorder().ClearLog();
    GReports().PrintGraphs();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(loop.ends, 1);
}

TEST_F(ReportRuns, GlobalScaleStoresAnyNonZeroAsTrue) {
    GReports().SetGlobalScale(5);
    EXPECT_TRUE(GReports().GlobalScale());
    // The setting reaches the options in Initialise, not when it is stored. With the global scale
    // on, the time scale mode becomes 0; with it off, the depth scale mode becomes 1.
    GReports().Initialise();
    EXPECT_EQ(GOptions().TimeScaleMode(), 0);
    GReports().SetGlobalScale(0);
    GReports().Initialise();
    EXPECT_EQ(GOptions().DepthScaleMode(), 1);
}

TEST_F(ReportRuns, SteppingByHandWalksPassesThenSites) {
    CGraphReports& r = GReports();
    loop.count = 2;
    r.HorizontalTiles = 2;
    r.Initialise();
    r.MoveFirst();
    std::vector<std::pair<int, int>> seen{{loop.at, r.CurrentPassX()}};
    while (r.MoveNext()) seen.push_back({loop.at, r.CurrentPassX()});
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));
    // After the last pass of the last site the passes are back at the first.
    EXPECT_EQ(r.CurrentPassX(), 1);
    // The return value is false although the position did change: the pass is now the last one.
    // The step back then stays within site 1, going from pass 2 to pass 1.
    EXPECT_FALSE(r.MoveLast());
    EXPECT_EQ(r.CurrentPassX(), 2);
    EXPECT_TRUE(r.MovePrevious());
    EXPECT_EQ(r.CurrentPassX(), 1);
    EXPECT_EQ(loop.at, 1);
}

TEST_F(ReportRuns, TilePassesRoundUpAndZeroStillMakesOne) {
    CGraphReports& r = GReports();
    // 1.5 rounds up to 2, but 1.001 stays at 1, so a tiny excess does not cost another page. Zero
    // tiles give a total of 0 passes.
    const std::vector<std::tuple<float, float, int, int>> cases{
        {1.5F, 1, 2, 1}, {2, 3, 2, 3}, {1.001F, 1, 1, 1}, {0, 0, 0, 0}};
    for (const auto& [across, down, x, y] : cases) {
        r.HorizontalTiles = across;
        r.VerticalTiles = down;
        r.Initialise();
        EXPECT_EQ(r.TotalPassX(), x) << across;
        EXPECT_EQ(r.TotalPassY(), y) << down;
    }
    // The tile settings are still the zeros of the last case, and the report is nevertheless drawn
    // once.
    loop.count = 1;
    r.Destination = 3;
    picture.Recorder().ClearLog();
    r.PrintGraphs();
    EXPECT_EQ(Texts().size(), 1u);
}

}  // namespace
}  // namespace terva::test

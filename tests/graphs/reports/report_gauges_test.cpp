// The soil-water gauge and the bucket of report items, on the recording
// picture.
#include "graphs/reports/report_gauges.h"
#include "graphs/reports/report_run_fixture.h"

namespace terva::test {
namespace {

class Gauges : public ReportRunTest {
protected:
    void SetUp() override {
        ReportRunTest::SetUp();
        // Full 200, refill 150, PWP 80, current 170, upper 190 and lower 160. The tests below
        // change one or two of these at a time.
        Amounts(200, 150, 80, 170, 190, 160);
        // Zones, name labels and the percentage; no pointer.
        for (const auto& [w, v] : std::vector<std::pair<int, int>>{{0, 0}, {4, 1}, {6, 1}, {7, 0}, {8, 0}})
            GOptions().SetGaugeOption(3, w, v);
        Graph().C().SetScaleModePercent();
        // Whatever the setup drew is dropped, so the tests count their own drawing.
        picture.Recorder().ClearLog();
    }
    // Six numbers of one type in a row: a swapped pair still compiles, so keep to the order full,
    // refill, pwp, current, upper, lower.
    void Amounts(double full, double refill, double pwp, double current, double upper, double lower) {
        sites.Set(10, "FULL", std::to_string(full));
        sites.Set(10, "REFILL", std::to_string(refill));
        sites.Set(10, "PWP", std::to_string(pwp));
        sites.Set(10, "CRNTAMT", std::to_string(current));
        sites.Set(10, "UPPERAMT", std::to_string(upper));
        sites.Set(10, "LOWERAMT", std::to_string(lower));
    }
    void Draw() {
        ReportGauge g;
        g.x1 = 0.2;
        g.y1 = 0.2;
        g.x2 = 0.4;
        g.y2 = 0.8;
        g.size = 10;
        PlotReportGauge(Graph(), g);
    }
    bool Drawn(const std::string& text) {
        const std::vector<std::string> texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Width in pixels of the rectangle filled in the current bar's colour.
    int BarWidth() {
        // The bar is found by its fill colour, and the first match counts. The call's text starts
        // with "left,top-right,bottom", so the width is right minus left; -1 means that no such
        // bar was drawn.
        const std::string hex = HexOf(GOptions().Colour(5));
        for (const auto& args : CallsOf("Rectangle")) {
            if (args.find("brush=solid/" + hex) == std::string::npos) continue;
            int l = 0, t = 0, r = 0, b = 0;
            if (std::sscanf(args.c_str(), "%d,%d-%d,%d", &l, &t, &r, &b) == 4) return r - l;
        }
        return -1;
    }
};

TEST_F(Gauges, AnUpperTargetAtFullHasNoLineOfItsOwn) {
    Draw();
    EXPECT_TRUE(Drawn("Upper"));
    picture.Recorder().ClearLog();
    // 200.05 is not exactly Full but close enough to share its line, so the Upper label goes while
    // Full stays.
    Amounts(200, 150, 80, 170, 200.05, 160);
    Draw();
    EXPECT_FALSE(Drawn("Upper"));
    EXPECT_TRUE(Drawn("Full"));
    EXPECT_TRUE(Drawn("Current"));
}

TEST_F(Gauges, TheCurrentBarAboveFullIsThreeQuartersWide) {
    Draw();
    const int whole = BarWidth();
    // Without this check a bar that was not found, -1, would be used as the measure for the second
    // one.
    ASSERT_GT(whole, 0);
    picture.Recorder().ClearLog();
    Amounts(200, 150, 80, 220, 190, 160);
    Draw();
    EXPECT_NEAR(BarWidth(), 0.75 * whole, 1);
}

TEST_F(Gauges, ThePercentageRunsFromTheStressLevelToFull) {
    // A permanent crop: stress is Refill.
    for (const auto& [current, label] :
         std::vector<std::pair<double, std::string>>{{150, "0%"}, {175, "50%"}, {200, "100%"}, {210, "120%"}}) {
        // Labels of the case before would otherwise still be found. The figure is (current - 150)
        // / (200 - 150): 175 gives 25 / 50, or 50%, and 210 gives 60 / 50, or 120%, so it is not
        // capped at Full.
        picture.Recorder().ClearLog();
        Amounts(200, 150, 80, current, 190, 160);
        Draw();
        EXPECT_TRUE(Drawn(label)) << current;
    }
}

TEST_F(Gauges, ASiteWithoutFullGetsAnEmptyFrameOnly) {
    Amounts(0, 150, 80, 170, 190, 160);
    Draw();
    EXPECT_TRUE(Texts().empty());
    // The one rectangle is the frame; with Full at 0 there is no scale to place bars or labels on.
    EXPECT_EQ(CallsOf("Rectangle").size(), 1u);
}

TEST_F(Gauges, ABucketWithoutARangeSaysSoInRed) {
    ReportGauge g;
    g.x1 = 0.5;
    g.y1 = 0.2;
    g.x2 = 0.6;
    g.y2 = 0.4;
    g.source = "NOSUCHROW";
    g.title = "Bucket";
    PlotReportBucket(Graph(), g);
    const std::vector<std::string> texts = Texts();
    // Stops here if nothing was written, as the next line reads the first TextOut call.
    ASSERT_EQ(texts, std::vector<std::string>{"No max/min for: NOSUCHROW"});
    EXPECT_NE(CallsOf("TextOut")[0].find("colour=FF0000"), std::string::npos);
}

}  // namespace
}  // namespace terva::test

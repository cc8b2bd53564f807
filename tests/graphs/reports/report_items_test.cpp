// Report items on a recording picture: texts, values, pictures, pens, graph
// settings, gauges, intersections and coordinates.
#include <filesystem>

#include "draw/canvas/canvas.h"
#include "draw/image_codec.h"
#include "formulas/evaluate.h"
#include "graphs/reports/report_run_fixture.h"
#include "readings/extra/readings_extra.h"

namespace terva::test {
namespace {

// Every existing file is a 37 x 21 picture.
class FakeCodec : public draw::IImageCodec {
public:
    // The file's content is never looked at, so a test can write a one-letter file and still get a
    // picture. A path that does not exist raises FileNotFound, which puts a missing picture on the
    // error path.
    draw::Picture Decode(const std::string& path) const override {
        if (!std::filesystem::exists(path)) Raise(vberr::FileNotFound);
        draw::Picture p;
        p.pixels.width = 37;
        p.pixels.height = 21;
        p.pixels.data.assign(37 * 21, 0xFF);
        return p;
    }
    void Encode(const draw::Pixels&, const std::string&, std::string_view, int) const override {}
};

// Adds a picture codec to the run fixture, so that picture items need no real image files. The
// codec goes in after the base SetUp and comes out before the base TearDown.
class ReportItems : public ReportRunTest {
protected:
    void SetUp() override {
        ReportRunTest::SetUp();
        draw::SetImageCodec(std::make_unique<FakeCodec>());
    }
    void TearDown() override {
        draw::SetImageCodec(nullptr);
        ReportRunTest::TearDown();
    }
    // Runs a report of these items; the log holds only what the items drew.
    void Run(const std::vector<Line>& items) {
        // Writing replaces the main file, so each Run knows just its own items. The canvas, the
        // site fake and the recorded gauges are not reset between two Runs of a test; several
        // tests below rely on a pen or colour left by the Run before. The ASSERT leaves this
        // helper only, and the test body goes on after it.
        WriteReports(Report(1, "R", items));
        picture.Recorder().ClearLog();
        ASSERT_TRUE(GReports().PublicProcessReport("R"));
    }
    std::vector<std::string> TextColours() {
        std::vector<std::string> colours;
        // The six characters after "colour=" are the RRGGBB digits that HexOf writes. DrawText
        // calls are not read here although Texts() includes them, so the two lists match by index
        // only when the texts went out through TextOut.
        for (const auto& args : CallsOf("TextOut")) colours.push_back(args.substr(args.find("colour=") + 7, 6));
        return colours;
    }
};

TEST_F(ReportItems, ABarInATextBreaksTheLine) {
    Run({{21, "a|b"}});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ReportItems, ATextWithoutX1DrawsNothing) {
    // The empty third value is X1. It has to be given, because Line fills in "10" when it is left
    // out.
    Run({{21, "hidden", ""}});
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ReportItems, NegativeValuesAreRedOnlyWhenAsked) {
    GOptions().SetColour(12, 0x0000FF);
    Line red{22, "-0.5"};
    // The fourth letter, H in place of G, is the sole difference between the red item and the
    // plain one. Both have the value -0.5 and the colour Green, so a change of colour can come
    // from that letter alone.
    red.options = "GGGHGGGGGGGG";
    red.colour = "Green";
    red.format = "0.0";
    Line positive = red;
    positive.source = "0.5";
    Line plain = red;
    plain.options = "GGGGGGGGGGGG";
    Run({red, positive, plain});
    ASSERT_EQ(Texts(), (std::vector<std::string>{"-0.5", "0.5", "-0.5"}));
    const std::vector<std::string> colours = TextColours();
    EXPECT_EQ(colours[0], HexOf(GOptions().Colour(12)));
    EXPECT_NE(colours[1], HexOf(GOptions().Colour(12)));
    // The positive value has the H as well but keeps the item's own colour, the same one as the
    // negative value without the H.
    EXPECT_EQ(colours[1], colours[2]);
}

TEST_F(ReportItems, APictureKeepsItsSizeUnlessItsRectangleHasOne) {
    program.WriteFile("Reports/logo.png", "x");
    // The first rectangle runs from X 10 to X 10, so it has no width and the picture keeps its 37
    // x 21 pixels, although Y runs from 10 to 20. The second is 20 percent wide and sets the size
    // itself.
    Run({{24, "logo.png", "10", "10", "10", "20"}, {24, "logo.png", "10", "10", "30", "20"}});
    const std::vector<std::string> paints = CallsOf("PaintPicture");
    ASSERT_EQ(paints.size(), 2u);
    int l = 0, t = 0, r = 0, b = 0;
    // The recorder writes the rectangle as left,top-right,bottom. The dash in the pattern is the
    // separator, not a sign.
    ASSERT_EQ(std::sscanf(paints[0].c_str(), "%d,%d-%d,%d", &l, &t, &r, &b), 4);
    EXPECT_EQ(r - l, 37);
    EXPECT_EQ(b - t, 21);
    ASSERT_EQ(std::sscanf(paints[1].c_str(), "%d,%d-%d,%d", &l, &t, &r, &b), 4) << paints[1];
    EXPECT_NE(r - l, 37) << paints[1];
}

TEST_F(ReportItems, APictureThatCannotBeReadShowsItsName) {
    // Missing, and outside the reports and shared folders.
    program.WriteFile("outside.png", "x");
    // outside.png does exist and the fake codec would decode it, so it is the path that keeps it
    // from being painted, both as a relative step up and as a full path.
    Run({{24, "missing.png"}, {24, "../outside.png"}, {24, program.Home() + "outside.png"}});
    EXPECT_TRUE(CallsOf("PaintPicture").empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"missing.png", "../outside.png", program.Home() + "outside.png"}));
}

TEST_F(ReportItems, PenWidthStaysOnlyForTheLineWidthItem) {
    CCanvas& canvas = Graph().C();
    Run({{62, "3"}});
    const std::int16_t width = canvas.DrawWidth();
    EXPECT_GT(width, 1);
    // An item 62 without a value leaves the width as it was, and the line after it does not put
    // back a thinner pen. The canvas is the same one as in the first Run, so the width set there
    // is still in force.
    Run({{62, ""}, {30, "", "10", "10", "20", "20"}});
    EXPECT_EQ(canvas.DrawWidth(), width);
    Line thick{30, "", "10", "10", "20", "20"};
    // A line item with a font size other than the default 10 must also leave the canvas width as
    // it found it.
    thick.fontSize = "8";
    Run({thick});
    EXPECT_EQ(canvas.DrawWidth(), width);
}

TEST_F(ReportItems, ColourOfAnItemHoldsForThatItemOnly) {
    CCanvas& canvas = Graph().C();
    // A start value that the items do not name, so that a colour put back can be told from one
    // merely left alone at a default.
    canvas.SetForeColor(0x123456);
    Line coloured{99, ""};
    coloured.colour = "Red";
    Run({coloured});
    EXPECT_EQ(canvas.ForeColor(), 0x123456);
    // Item 60 takes the colour from its source field rather than from its colour field, and the
    // colour stays on the canvas after the run.
    Run({{60, "Red"}});
    EXPECT_NE(canvas.ForeColor(), 0x123456);
}

TEST_F(ReportItems, GaugesGetTheirRectangleTitleAndKind) {
    Line gauge{36, "RZ1", "10", "20", "30", "40", "Gauge %SiteName%"};
    Line bucket = gauge;
    // Align 1 turns an item 36 from a gauge into a bucket, while item 52 is a bucket with the
    // default align of 0.
    bucket.align = "1";
    Line untitled = gauge;
    // The word "alias" in the alias field gives an empty title instead of being shown.
    untitled.alias = "alias";
    Run({gauge, bucket, {52, "RZ2", "10", "20", "30", "40"}, {41, "", "10", "20", "30", "40"}, untitled});
    ASSERT_EQ(drawings.calls.size(), 5u);
    EXPECT_EQ(drawings.calls[0].kind, "gauge");
    // Coordinates reach the drawings as fractions of the page: X1 "10" arrives as 0.1 and Y2 "40"
    // as 0.4.
    EXPECT_DOUBLE_EQ(drawings.calls[0].gauge.x1, 0.1);
    EXPECT_DOUBLE_EQ(drawings.calls[0].gauge.y2, 0.4);
    EXPECT_EQ(drawings.calls[0].gauge.title.rfind("Gauge ", 0), 0u);
    EXPECT_EQ(drawings.calls[1].kind, "bucket");
    EXPECT_EQ(drawings.calls[2].kind, "bucket");
    EXPECT_EQ(drawings.calls[2].gauge.source, "RZ2");
    EXPECT_EQ(drawings.calls[3].kind, "profile");
    EXPECT_EQ(drawings.calls[4].gauge.title, "");
}

// The graph's own drawings: extra lines of one formula in any letter case
// are one row, and a profile gauge with one latest profile says so.
TEST_F(ReportItems, ExtraLinesAndProfileGaugesReachTheGraph) {
    // With the recorder taken out, nothing lands in drawings.calls. The results are read from the
    // readings store and from the texts on the picture instead.
    SetReportGraphDrawings(nullptr);
    Option(29, 1);
    auto* extras = dynamic_cast<CReadingsExtra*>(store.Extra());
    ASSERT_NE(extras, nullptr);
    const int before = extras->NumExtras();
    Run({{54, "R1 + 5"}, {54, "r1 + 5"}, {41, "", "10", "20", "30", "40", "Change"}});
    // The formulas differ only in the case of the R, so two items add one row.
    EXPECT_EQ(extras->NumExtras(), before + 1);
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "NumLatest = 1"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Change"), texts.end());
}

TEST_F(ReportItems, GraphScaleRewritesThePartsOfTheCurrentGraph) {
    site.tgraph = "Soil water~300~0~44999~45006~x~dropped";
    site.dgraph = "Profile~0~500~0~80~dropped";
    // Item 9 picks the graph, "1" for the time graph and "0" for the depth graph, and item 14 then
    // rewrites the scale text of that graph. With empty coordinates the values stay, but parts
    // past the sixth of the time text and past the fifth of the depth text are lost.
    Run({{9, "1"}, {14, "", "", "", "", ""}, {9, "0"}, {14, "", "", "", "", ""}});
    EXPECT_EQ(site.tgraph, "Soil water~300~0~44999~45006~x");
    EXPECT_EQ(site.dgraph, "Profile~0~500~0~80");
    // X1 replaces the fourth part and Y2 the second: 44999 becomes 45001 and 300 becomes 250,
    // while the empty Y1 and X2 leave 0 and 45006 alone.
    Run({{9, "1"}, {14, "", "45001", "", "", "250"}});
    EXPECT_EQ(site.tgraph, "Soil water~250~0~45001~45006~x");
}

TEST_F(ReportItems, AShortScaleTextIsAnErrorAndStaysUnchanged) {
    site.tgraph = "Soil water~300";
    // The text has two parts where a time scale has six. The item shows one error box, yet the
    // report as a whole still returns true, or the ASSERT in Run would fail.
    Run({{9, "1"}, {14, "", "45001"}});
    EXPECT_EQ(site.tgraph, "Soil water~300");
    EXPECT_EQ(BoxesHolding("ProcessItem()"), 1);
}

TEST_F(ReportItems, SettingsReachTheSiteAndTheGraph) {
    // The fake site starts with mode and units at -1 and plots at 0, so the values checked below
    // must come from items 50, 51 and 56. Item 13 goes to the graph, not to the site.
    Run({{50, "3"}, {51, "2"}, {13, "7"}, {56, ""}});
    EXPECT_EQ(site.mode, 3);
    EXPECT_EQ(site.units, 2);
    EXPECT_EQ(site.plots, 1);
    EXPECT_EQ(Graph().CurrentSymbolSize(), 7);
}

// The items to run and the point expected in IntersectX and IntersectY. A pair of lines without a
// meeting point is expected as -10 and 0.
struct IntersectCase {
    const char* name;
    std::vector<Line> items;
    double x, y;
};

class Intersections : public ReportItems, public ::testing::WithParamInterface<IntersectCase> {};

TEST_P(Intersections, SetTheIntersectionVariables) {
    Run(GetParam().items);
    EXPECT_NEAR(VQ().FindVariable("IntersectX"), GetParam().x, 1e-9);
    EXPECT_NEAR(VQ().FindVariable("IntersectY"), GetParam().y, 1e-9);
}

Line Intersect(const std::string& source, const std::string& alias, const std::string& x1, const std::string& y1,
               const std::string& x2, const std::string& y2) {
    // The alias comes second in the parameters but last in Line, so the order changes here.
    // Swapping two of these strings would still compile.
    return {59, source, x1, y1, x2, y2, alias};
}

// For RATE, X2 is the fall per day from the point X1, Y1: from 90 down to 70 at 4 a day takes 5
// days, which gives 45005, and from 80 to 60 at 5 a day takes 4, which gives 45004. Source 3 sets
// line one just as source 1 does, and the kind is read in any letter case. The parallel lines both
// rise 1 per unit and lie 5 apart.
INSTANTIATE_TEST_SUITE_P(
    Table, Intersections,
    ::testing::Values(
        IntersectCase{
            "RateMeetsALevel",
            {Intersect("1", "RATE", "45000", "90", "4", ""), Intersect("2", "POINTS", "45000", "70", "45010", "70")},
            45005,
            70},
        IntersectCase{
            "SourceThreeIsLineOne",
            {Intersect("3", "rate", "45000", "80", "5", ""), Intersect("2", "Points", "45000", "60", "45010", "60")},
            45004,
            60},
        IntersectCase{"ParallelLinesDoNotMeet",
                      {Intersect("1", "POINTS", "0", "0", "10", "10"), Intersect("2", "POINTS", "0", "5", "10", "15")},
                      -10,
                      0},
        IntersectCase{"AnUnknownRowHasNoPoint", {Intersect("1", "NoSuchRow", "0", "0", "10", "10")}, -10, 0}),
    [](const ::testing::TestParamInfo<IntersectCase>& info) { return std::string(info.param.name); });

TEST_F(ReportItems, NumbersArePercentsOfThePageAndFormulasDataUnits) {
    CGraphReports& reports = GReports();
    // An empty report is enough, but a run has to come first: the test after this one shows that
    // the conversions give other results without it.
    Run({});
    CCanvas& canvas = Graph().C();
    EXPECT_DOUBLE_EQ(reports.EvaluatePercentCoordinate("40", 1), 0.4);
    EXPECT_DOUBLE_EQ(reports.EvaluatePercentCoordinate("", 2), 0);
    EXPECT_DOUBLE_EQ(reports.EvaluatePercentCoordinate("-25", 2), canvas.Problem2Percent(-25, 2));
    // A plain number is divided by 100 even when it is far above 100, so a date is not taken as a
    // data unit here.
    EXPECT_DOUBLE_EQ(reports.EvaluatePercentCoordinate("45003", 1), 450.03);
}

TEST_F(ReportItems, BeforeAnyRunTheConversionsAreSwapped) {
    CCanvas& canvas = Graph().C();
    // The same two texts as above take each other's path: "40" becomes 0.4 and then goes through
    // the data conversion, while "-25" comes back untouched.
    EXPECT_DOUBLE_EQ(GReports().EvaluatePercentCoordinate("40", 1), canvas.Problem2Percent(0.4, 1));
    EXPECT_DOUBLE_EQ(GReports().EvaluatePercentCoordinate("-25", 1), -25);
}

TEST_F(ReportItems, HighlightingOutlinesOnlyWithStyleOne) {
    WriteReports(Report(1, "R", {{21, "pick me", "10", "10", "40", "20"}}));
    ASSERT_TRUE(GReports().LoadReports());
    picture.Recorder().ClearLog();
    // The last argument is the style. The same item is drawn with style 2 and then with style 1,
    // and the outline shows as extra calls in the log, so call counts are compared rather than
    // texts.
    GReports().HighLightItem(1, 2);
    EXPECT_EQ(Texts(), std::vector<std::string>{"pick me"});
    const std::size_t plain = picture.Recorder().Calls().size();
    picture.Recorder().ClearLog();
    GReports().HighLightItem(1, 1);
    EXPECT_GT(picture.Recorder().Calls().size(), plain);
}

}  // namespace
}  // namespace terva::test

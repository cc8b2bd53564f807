// The quick report on a picture, coordinates 0 to 100 across and down.
#include <cmath>

#include "draw/recording_device.h"
#include "formulas/evaluate.h"
#include "formulas/formula_fakes.h"
#include "graphs/reports/report_run_fixture.h"

namespace terva::test {
namespace {

class QuickReport : public ReportRunTest {
protected:
    void Draw(const std::vector<Line>& items) {
        WriteReports(Report(1, "Summary", items));
        box.ClearLog();
        GReports().ProcessQuickReport(box, "Summary");
    }
    std::vector<std::string> Args(std::string_view op) const {
        std::vector<std::string> found;
        for (const auto& call : box.Calls()) {
            if (call.op == op) found.push_back(call.args);
        }
        return found;
    }
    static int X(const std::string& args) { return std::atoi(args.c_str()); }

    draw::RecordingDevice box{"summary", 400, 200};
};

TEST_F(QuickReport, ATextWithoutARectangleIsPlacedByItsAlignment) {
    Line start{21, "Refill date", "50", "30"};
    start.align = "1";
    Line centre = start;
    centre.align = "2";
    Line end = start;
    end.align = "0";
    Draw({start, centre, end});
    const std::vector<std::string> prints = Args("Print");
    ASSERT_EQ(prints.size(), 3u);
    const int p1 = X(prints[0]), p2 = X(prints[1]), p0 = X(prints[2]);
    EXPECT_EQ(p1, 200);
    EXPECT_LT(p0, p2);
    EXPECT_LT(p2, p1);
    // Centred by half the width rounded to whole units (4 pixels each).
    const long width = std::lround(box.TextWidth("Refill date"));
    EXPECT_NEAR(p1 - p0, 4 * box.TextWidth("Refill date"), 1);
    EXPECT_EQ(p1 - p2, 4 * (width / 2));
}

TEST_F(QuickReport, ATextInARectangleIsWrappedFromTheLeft) {
    Line text{21, "wrapped words", "10", "20", "60", "40"};
    text.align = "2";
    Draw({text});
    const std::vector<std::string> texts = Args("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("flags=80"), std::string::npos);
    EXPECT_EQ(GReports().Items[1].Align, 2);
}

TEST_F(QuickReport, PicturesFormulasAndGaugesDrawNothing) {
    program.WriteFile("Reports/logo.png", "x");
    Draw({{24, "logo.png", "10", "10", "50", "50"}, {25, "1+1"}, {36, "", "10", "10", "50", "50"}});
    for (const char* op : {"Print", "DrawText", "PaintPicture", "Line", "LineBox", "TextOut"}) {
        EXPECT_TRUE(Args(op).empty()) << op;
    }
}

// A variable text shows the variable's text; an empty one shows nothing (a
// site without a grower once read "FarmName"); a name that is no variable is
// its own caption.
TEST_F(QuickReport, AVariableTextShowsItsTextAndNothingWhenItIsEmpty) {
    VQ().AssignText("GROWER", "Kowhai Orchard");
    VQ().AssignText("NOGROWER", "");
    const struct {
        const char* source;
        const char* shown;  // nullptr: nothing drawn
    } cases[] = {
        {"GROWER", "Kowhai Orchard"},
        {"NOGROWER", nullptr},
        {"Grower unknown", "Grower unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Draw({{20, c.source, "50", "30"}});
        const std::vector<std::string> prints = Args("Print");
        if (!c.shown) {
            EXPECT_TRUE(prints.empty()) << prints.front();
            continue;
        }
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_NE(prints[0].find(std::string("\"") + c.shown + "\""), std::string::npos) << prints[0];
    }
}

// A value whose variable is empty is missing and shows as such; a real 0
// and a formula keep their figures.
TEST_F(QuickReport, AValueWhoseVariableIsEmptyShowsAsMissing) {
    VQ().AssignText("SOILWATER", "41.25");
    VQ().AssignText("DRY", "0");
    VQ().AssignText("NEVERREAD", "");
    const struct {
        const char* source;
        const char* shown;
    } cases[] = {
        {"SOILWATER", "41.3"},
        {"DRY", "0.0"},
        {"NEVERREAD", "-"},
        {"2+3", "5.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Line value{22, c.source, "50", "30"};
        value.format = "0.0";
        Draw({value});
        const std::vector<std::string> prints = Args("Print");
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_NE(prints[0].find(std::string("\"") + c.shown + "\""), std::string::npos) << prints[0];
    }
}

// A figure worked out from a site field without a value (a site not read
// yet) is missing too: "To fill" read its whole Full amount, or 0.
TEST_F(QuickReport, AFormulaOnASiteFieldWithoutAValueShowsAsMissing) {
    test::FakeFields record;
    record.Add("FULL", Variant(169.5));
    record.Add("CRNTAMT", Variant(166.25));
    FormulaSources sources = VQ().Sources();
    const FormulaSources saved = sources;
    sources.site = &record;
    VQ().SetSources(sources);
    const struct {
        Variant current;
        const char* shown;
    } cases[] = {{Variant(166.25), "3.3"}, {Variant::Null(), "-"}, {Variant(std::string()), "-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        record[2] = c.current;
        Line value{22, "FULL-CRNTAMT", "50", "30"};
        value.format = "0.0";
        Draw({value});
        const std::vector<std::string> prints = Args("Print");
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_NE(prints[0].find(std::string("\"") + c.shown + "\""), std::string::npos) << prints[0];
    }
    VQ().SetSources(saved);
}

TEST_F(QuickReport, LinesAndBoxesAreBlack) {
    Draw({{30, "", "0", "0", "100", "100"}, {31, "", "10", "10", "20", "20"}});
    ASSERT_EQ(Args("Line").size(), 1u);
    ASSERT_EQ(Args("LineBox").size(), 1u);
    EXPECT_NE(Args("Line")[0].find("pen=solid/1/000000"), std::string::npos) << Args("Line")[0];
}

TEST_F(QuickReport, ACoordinateThatIsNoNumberStopsTheReportWithAMessage) {
    Draw({{21, "first", "10", "10"}, {21, "bad", "abc", "10"}, {21, "never", "10", "50"}});
    EXPECT_EQ(Args("Print").size(), 1u);
    EXPECT_EQ(BoxesHolding("ProcessQuickReport: Summary"), 1);
}

}  // namespace
}  // namespace terva::test

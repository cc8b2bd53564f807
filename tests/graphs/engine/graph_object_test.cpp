// The graph object: its records, the row iterator, the point readers and the
// layout of a graph from the site's setting.
#include <cmath>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "graph_fixture.h"
#include "layouts/field_lists.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"

namespace terva {
namespace {

class GraphObjectTest : public test::GraphTest {};

TEST_F(GraphObjectTest, EveryStoreHasItsGraphAndInitialiseKeepsTheCurrentGraph) {
    CVQGraph& g = Graph();
    EXPECT_EQ(g.Readings(), &store);
    g.SetCurrentGraphIndex(1);
    g.Graph(0).CurrentColour = 9;
    g.Graph(1).CurrentSymbol = 7;
    g.C().SetCanvas(&picture);
    EXPECT_TRUE(g.InitialiseGraphs());
    EXPECT_EQ(g.CurrentGraph(), 1);
    for (std::int16_t i = 0; i <= 1; ++i) {
        EXPECT_EQ(g.Graph(i).GraphType, i);
        EXPECT_EQ(g.Graph(i).CurrentColour, 1);
        EXPECT_EQ(g.Graph(i).CurrentSymbol, 1);
        EXPECT_EQ(g.Graph(i).Axes->GraphType(), i);
    }
}

TEST_F(GraphObjectTest, AllRowsRunsFromTheFirstRowToTheLast) {
    FiveReadings();
    CVQGraph& g = Graph();
    store.GraphListPointer = 1;
    std::vector<std::int16_t> rows;
    std::string name;
    while (g.NextGraphRow(name)) {
        rows.push_back(g.Row());
        EXPECT_EQ(name, store.GraphField(g.Row()).Name);
        EXPECT_EQ(store.Row(), g.Row());
        ASSERT_LE(rows.size(), 200u);
    }
    ASSERT_EQ(static_cast<int>(rows.size()), store.GraphFieldCount());
    EXPECT_EQ(rows.front(), 1);
    // The last graph row is plotted too.
    EXPECT_EQ(rows.back(), store.GraphFieldCount());
}

TEST_F(GraphObjectTest, SelectedRowsAndFieldListRows) {
    FiveReadings();
    CVQGraph& g = Graph();
    std::string name;

    Option(10, 1);
    GOptions().SetSelectedRows("R2~RZ1");
    GOptions().SetSelectedRows();
    store.GraphListPointer = 1;
    std::vector<std::string> names;
    while (g.NextGraphRow(name)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"R2", "RZ1"}));

    // A list item for a row this site lacks is passed over; items of
    // another list are not read.
    std::string items = "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n";
    for (const char* item : {"5,\"R1\"", "5,\"R9\"", "6,\"R2\"", "5,\"R3\""})
        items += std::string(item) + ",0,\"\",\"\",0\r\n";
    ReadFieldListItems(items);
    Option(10, 2);
    GOptions().SetListID(5);
    store.GraphListPointer = 1;
    names.clear();
    while (g.NextGraphRow(name)) {
        names.push_back(name);
        EXPECT_EQ(store.Row(), store.RowNumber(name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R3"}));
    EXPECT_EQ(store.GraphListPointer, 5);
}

TEST_F(GraphObjectTest, TimeReadingsSkipColumnsWithoutAValue) {
    FiveReadings();
    CVQGraph& g = Graph();
    Bind();
    g.SetCurrentGraphIndex(1);
    ASSERT_TRUE(g.SetGraphScale());
    const std::int16_t r1 = store.RowNumber("R1");
    store.SetCell(r1, 3, Variant::Null());
    std::string name;
    Option(10, 1);
    GOptions().SetSelectedRows("R1");
    GOptions().SetSelectedRows();
    store.GraphListPointer = 1;
    ASSERT_TRUE(g.NextGraphRow(name));
    std::vector<double> xs;
    store.MoveFirst();
    for (double x = 0, y = 0; !store.Quit(); store.MoveNext())
        if (g.NextTimeReading(x, y)) xs.push_back(x);
    EXPECT_EQ(xs, (std::vector<double>{45000, 45001, 45003, 45004}));
}

// The site's setting lays each graph out; the ranges are published for
// report formulas.
TEST_F(GraphObjectTest, SiteSettingGivesTitleRangesAndXRow) {
    FiveReadings();
    CVQGraph& g = Graph();
    Bind();
    program.SetNow(46000);
    struct Case {
        std::int16_t graph;
        const char* setting;
        const char* title;
        double xLeft, xRight, yTop, yBottom;
        const char* xRow;
        bool dateAxis;
    } cases[] = {
        {0, "Moisture~5~45~0~120", "Moisture", 5, 45, 0, 120, "", false},
        {1, "Soil water~300~100~TODAY-60~TODAY+10~", "Soil water", 45940, 46010, 300, 100, "DATE", true},
        {1, "By root zone~300~100~0~250~ RZ1 ", "By root zone", 0, 250, 300, 100, "RZ1", false},
        {1, "Short", "Short", 0, 0, 0, 0, "DATE", true},
        // A site without a setting of its own: the scales "Reset" gives.
        {0, "", "", 10, 40, 0, 120, "", false},
        {0, "~~~~", "", 10, 40, 0, 120, "", false},
        // CRNTDATE-100 to CRNTDATE+10: this site has no current date, so
        // the days before today.
        {1, "", "", 45900, 46010, 400, 100, "DATE", true},
    };
    for (const Case& c : cases) {
        sites.Set(10, c.graph == 0 ? "DGRAPH" : "TGRAPH", c.setting);
        g.SetCurrentGraphIndex(c.graph);
        ASSERT_TRUE(g.SetGraphScale()) << c.setting;
        const GraphRecord& r = g.Graph(c.graph);
        EXPECT_EQ(r.Title->Text(), c.title) << c.setting;
        EXPECT_EQ(r.XRowName, c.xRow) << c.setting;
        EXPECT_DOUBLE_EQ(r.Axes->Axis(1).LeftBaseProblem(), c.xLeft) << c.setting;
        EXPECT_DOUBLE_EQ(r.Axes->Axis(1).RightBaseProblem(), c.xRight) << c.setting;
        EXPECT_DOUBLE_EQ(r.Axes->Axis(2).LeftBaseProblem(), c.yTop) << c.setting;
        EXPECT_DOUBLE_EQ(r.Axes->Axis(2).RightBaseProblem(), c.yBottom) << c.setting;
        EXPECT_EQ(g.AxisIsDate(1), c.dateAxis) << c.setting;
        EXPECT_FALSE(g.AxisIsDate(2)) << c.setting;
        const std::string code = c.graph == 0 ? "D" : "T";
        EXPECT_DOUBLE_EQ(VQ().FindVariable(code + "XMIN"), c.xLeft) << c.setting;
        EXPECT_DOUBLE_EQ(VQ().FindVariable(code + "XMAX"), c.xRight) << c.setting;
        EXPECT_DOUBLE_EQ(VQ().FindVariable(code + "YMAX"), c.yTop) << c.setting;
        EXPECT_DOUBLE_EQ(VQ().FindVariable(code + "YMIN"), c.yBottom) << c.setting;
        if (c.graph == 1) {
            EXPECT_EQ(g.XRow(), store.RowNumber(c.xRow)) << c.setting;
        }
    }
}

// The ranges went to the formulas through a text in the user's form, read
// back with a point: under a decimal comma 45.25 was published as 45.
TEST_F(GraphObjectTest, RangesWithFractionsArePublishedWholeUnderADecimalComma) {
    FiveReadings();
    CVQGraph& g = Graph();
    Bind();
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    SetLocale(test::DecimalComma(before, ' '));
    sites.Set(10, "DGRAPH", "Moisture~5.5~45.25~0.75~120.5");
    g.SetCurrentGraphIndex(0);
    ASSERT_TRUE(g.SetGraphScale());
    const GraphRecord& r = g.Graph(0);
    EXPECT_DOUBLE_EQ(r.Axes->Axis(1).LeftBaseProblem(), 5.5);
    EXPECT_DOUBLE_EQ(VQ().FindVariable("DXMIN"), 5.5);
    EXPECT_DOUBLE_EQ(VQ().FindVariable("DXMAX"), 45.25);
    EXPECT_DOUBLE_EQ(VQ().FindVariable("DYMAX"), 0.75);
    EXPECT_DOUBLE_EQ(VQ().FindVariable("DYMIN"), 120.5);
}

// A season file's time scale written under French, German or English (as
// older versions wrote it, in the user's month names) draws the same days
// under each of them.
TEST_F(GraphObjectTest, TimeScaleDatesOfAnyLanguageDrawTheSameDays) {
    FiveReadings();
    CVQGraph& g = Graph();
    Bind();
    const double from = DateSerial(2025, 9, 1), to = DateSerial(2026, 2, 20);
    for (const test::Language& writer : test::Languages()) {
        SetLocale(writer.profile);
        const std::string setting = "Soil water~300~100~" + Format(Variant::Date(from), "d mmm yyyy") + "~" +
                                    Format(Variant::Date(to), "d mmmm yyyy") + "~DATE";
        for (const test::Language& reader : test::Languages()) {
            SCOPED_TRACE(std::string(writer.name) + " then " + reader.name + ": " + setting);
            SetLocale(reader.profile);
            sites.Set(10, "TGRAPH", setting);
            g.SetCurrentGraphIndex(1);
            ASSERT_TRUE(g.SetGraphScale());
            EXPECT_DOUBLE_EQ(g.Graph(1).Axes->Axis(1).LeftBaseProblem(), from);
            EXPECT_DOUBLE_EQ(g.Graph(1).Axes->Axis(1).RightBaseProblem(), to);
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(GraphObjectTest, LayoutTakesThePanOffsetAndThePagePosition) {
    FiveReadings();
    CVQGraph& g = Graph();
    Bind();
    sites.Set(10, "DGRAPH", "P~0~50~0~100");
    g.SetCurrentGraphIndex(0);
    ASSERT_TRUE(g.SetGraphScale());
    GOptions().SetXoffset(0, 5);
    ASSERT_TRUE(g.GR_Calculate(2));
    GOptions().SetXoffset(0, 0);
    EXPECT_DOUBLE_EQ(g.LeftProblem(1), -5);
    EXPECT_DOUBLE_EQ(g.RightProblem(1), 45);
    EXPECT_DOUBLE_EQ(g.Graph(0).GraphLeft[1], 0.05);
    EXPECT_DOUBLE_EQ(g.Graph(0).GraphRight[2], 0.90);
    EXPECT_DOUBLE_EQ(g.C().GraphLeftP(1), -5);
    // Spinning moves one end by whole steps of the axis.
    g.CalculateDeltas();
    const double step = g.Graph(0).Axes->Axis(1).Delta();
    ASSERT_GT(step, 0);
    g.DoIncrement(1, true, -1);
    EXPECT_DOUBLE_EQ(g.LeftProblem(1), -5 - step);
    EXPECT_DOUBLE_EQ(g.RightProblem(1), 45);
}

// The formulas' view of the fixture's current site, as the program's
// current site record gives it to them.
class FormulaSite : public ISiteRecord {
public:
    explicit FormulaSite(test::FakeSites& sites) : sites_(sites) {}
    bool GetFieldNumber(std::string_view name, int& ordinal) override {
        for (const auto& [field, value] : sites_.sites[sites_.current]) {
            if (EqualNoCase(field, name)) {
                names_.push_back(field);
                ordinal = static_cast<int>(names_.size()) - 1;
                return true;
            }
        }
        return false;
    }
    Variant GetFieldByNumber(int ordinal) override {
        const std::string text = sites_.Raw(names_.at(static_cast<std::size_t>(ordinal)));
        return text.empty() ? Variant() : Variant(std::atof(text.c_str()));
    }
    double StressAMT(double) override { return 0; }
    double TargetAMT(double) override { return 0; }
    double PredictedRZ1(double) override { return 0; }

private:
    test::FakeSites& sites_;
    std::vector<std::string> names_;
};

// A site without a reading (a copied season, or new sites) has no CRNTDATE
// for the "CRNTDATE-100" scale to work from: the axis stands at today, kept
// within the site's season, never at the days around 30 Dec 1899.
TEST_F(GraphObjectTest, TimeScaleOfASiteWithoutAReadingStandsWithinItsSeason) {
    Load();
    ASSERT_EQ(store.RecordCount(), 0);
    CVQGraph& g = Graph();
    Bind();
    program.SetNow(46000.4);
    FormulaSite record(sites);
    FormulaSources sources = VQ().Sources();
    sources.site = &record;
    VQ().SetSources(sources);
    struct Case {
        const char* what;
        const char* current;
        const char* start;
        const char* end;
        double xLeft, xRight;
    } cases[] = {
        {"no season dates", "", "", "", 45900, 46010},
        {"a copied season yet to start", "", "46100", "46300", 46000, 46110},
        {"a season already ended", "", "45500", "45800", 45700, 45810},
        {"today within the season", "", "45950", "46200", 45900, 46010},
        {"a reading date of 0", "0", "46100", "", 46000, 46110},
        {"the site's reading", "45990", "46100", "", 45890, 46000},
    };
    for (const Case& c : cases) {
        sites.Set(10, "CRNTDATE", c.current);
        sites.Set(10, "SEASONSTART", c.start);
        sites.Set(10, "SEASONEND", c.end);
        sites.Set(10, "TGRAPH", "Soil water~400~100~CRNTDATE-100~CRNTDATE+10~");
        g.SetCurrentGraphIndex(1);
        ASSERT_TRUE(g.SetGraphScale()) << c.what;
        const CAxis& x = g.Graph(1).Axes->Axis(1);
        EXPECT_DOUBLE_EQ(x.LeftBaseProblem(), c.xLeft) << c.what;
        EXPECT_DOUBLE_EQ(x.RightBaseProblem(), c.xRight) << c.what;
        EXPECT_DOUBLE_EQ(VQ().FindVariable("TXMIN"), c.xLeft) << c.what;
        // Other formulas read the site as it is.
        EXPECT_EQ(VQ().Sources().site, &record) << c.what;
        VQ().SetScope(scope::Site);
        EXPECT_DOUBLE_EQ(VQ().Evaluate("CRNTDATE+1", false), std::atof(c.current) + 1) << c.what;
    }
    sources.site = nullptr;
    VQ().SetSources(sources);
}

// The site's reading date counts as a reading whatever form the user's
// dates are written in, not only a form that starts with the day.
TEST_F(GraphObjectTest, TimeScaleOfASiteWithAReadingFollowsItInEveryDateForm) {
    Load();
    CVQGraph& g = Graph();
    Bind();
    program.SetNow(46000.4);
    FormulaSite record(sites);
    FormulaSources sources = VQ().Sources();
    sources.site = &record;
    VQ().SetSources(sources);
    sites.dateFields = {"CRNTDATE"};
    sites.Set(10, "CRNTDATE", "45990");
    sites.Set(10, "TGRAPH", "Soil water~400~100~CRNTDATE-100~CRNTDATE+10~");
    const LocaleProfile before = Locale();
    for (const char* form : {"dd/mm/yyyy", "mmm d yyyy", "yyyy-mm-dd", "dddd, d mmmm yyyy"}) {
        LocaleProfile profile = before;
        profile.shortDate = form;
        SetLocale(profile);
        g.SetCurrentGraphIndex(1);
        ASSERT_TRUE(g.SetGraphScale()) << form;
        EXPECT_DOUBLE_EQ(g.Graph(1).Axes->Axis(1).LeftBaseProblem(), 45890)
            << form << ": " << sites.GetFieldS("CRNTDATE");
        EXPECT_DOUBLE_EQ(g.Graph(1).Axes->Axis(1).RightBaseProblem(), 46000) << form;
    }
    SetLocale(before);
    sources.site = nullptr;
    VQ().SetSources(sources);
}

TEST_F(GraphObjectTest, AssignCoordinateTakesDatesAndNumbersAndSkipsEmpty) {
    CVQGraph& g = Graph();
    VQ().SetScope(49);
    g.AssignCoordinate("TLEFT", "12.5");
    EXPECT_DOUBLE_EQ(VQ().FindVariable("TLEFT"), 12.5);
    g.AssignCoordinate("TLEFT", "");
    EXPECT_DOUBLE_EQ(VQ().FindVariable("TLEFT"), 12.5);
    g.AssignCoordinate("TLEFT", "1 Jan 2026");
    EXPECT_DOUBLE_EQ(VQ().FindVariable("TLEFT"), DateSerial(2026, 1, 1));
}

}  // namespace
}  // namespace terva

// The row record: style numbers, formats and how a row's values are obtained.
#include "readings/graph_line.h"

#include <gtest/gtest.h>

#include "draw/styles/plot_styles.h"
#include "options/graph_options.h"
#include "readings/readings_services.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Pins the style count at 60 through a hook, so the style cases have a known upper limit without a
// style file being read. The hooks are reached through a shared function, so TearDown resets them
// to keep the count out of later tests.
class GraphLineTest : public test::ProgramTest {
protected:
    void SetUp() override {
        LoadFormatCodes();
        InitialiseUnits();
        ReadingsHooks().plotStyleCount = [] { return 60; };
    }
    void TearDown() override { ResetReadingsHooks(); }
};

TEST_F(GraphLineTest, StyleNumbersOutsideTheStyleTableBecomeOne) {
    struct Case {
        Variant value;
        int style;
    } cases[] = {
        {Variant::Null(), 1}, {Variant(0), 1},   {Variant(-4), 1},    {Variant("abc"), 1},
        {Variant(61), 1},     {Variant(60), 60}, {Variant(42.4), 42}, {Variant("7"), 7},
    };
    // Each record is given style 9 first, so a result of 1 shows that a bad value replaces the old
    // style instead of being ignored. 42.4 is stored as 42.
    for (const auto& c : cases) {
        CGraphLine line;
        line.SetStyleNumber(Variant(9));
        line.SetStyleNumber(c.value);
        EXPECT_EQ(line.StyleNumber(), c.style) << c.value.ToText();
    }
}

// Sets no style count hook, so the limit has to come from the style table itself.
class RowStylesTest : public test::ProgramTest {};

TEST_F(RowStylesTest, RowStylesAreHeldToTheStyleTableOnceItIsRead) {
    CGraphLine line;
    line.SetStyleNumber(Variant(500));
    EXPECT_EQ(line.StyleNumber(), 500);  // no table yet: kept
    // One header line and a single row numbered 60: once it is read, 61 falls back to 1 while 60
    // is kept.
    program.WriteFile("Shared/VQGSTYLE.TXT", "header\r\n60,Key 16,Key 16,1,0,1,1,0,0,0,GGG,0,0.0,10,0,,100,0\r\n");
    GOptions().Initialise();
    PlotStyles().Initialise();
    line.SetStyleNumber(Variant(61));
    EXPECT_EQ(line.StyleNumber(), 1);
    line.SetStyleNumber(Variant(60));
    EXPECT_EQ(line.StyleNumber(), 60);
}

TEST_F(GraphLineTest, NewRecordDefaults) {
    CGraphLine line;
    EXPECT_TRUE(line.ScaleMax.IsNull());
    EXPECT_TRUE(line.ScaleMin.IsNull());
    EXPECT_TRUE(line.SoilType.IsNull());
    EXPECT_EQ(line.StyleNumber(), 1);
    EXPECT_EQ(line.CalType, 0);
    EXPECT_FALSE(line.Selected());
}

TEST_F(GraphLineTest, InitialiseFieldSetsHowValuesAreObtained) {
    struct Case {
        std::string name, formula;
        int dataType, userFormula;
    } cases[] = {
        {"K1", "RAIN+IRR", 0, 1}, {"Upper", "", 3, 0}, {"COMMENT3", "", 4, 0},
        {"12.5", "", 1, 0},       {"RZ1*2", "", 2, 0}, {"SITEGDWU", "ab", 3, 0},
    };
    // Formula text alone doesn't make a row a user formula: K1 with RAIN+IRR becomes one, but
    // SITEGDWU with "ab" keeps data type 3.
    for (const auto& c : cases) {
        CGraphLine line;
        line.Name = c.name;
        line.SetFormula(c.formula);
        line.InitialiseField(0);
        EXPECT_EQ(line.DataType, c.dataType) << c.name;
        EXPECT_EQ(line.IsUserFormula(), c.userFormula) << c.name;
        EXPECT_EQ(line.fi_SoilType, 1) << c.name;
    }
}

TEST_F(GraphLineTest, FormatsFollowTheirCodes) {
    CGraphLine line;
    line.SetVOMAFormat("");
    EXPECT_EQ(line.MSFormat(), "");
    EXPECT_EQ(line.fi_Format, 0);
    line.SetVOMAFormat("2");
    EXPECT_EQ(line.MSFormat(), "#,##0.00");
    line.SetgVOMAFormat("AMT");
    const std::string before = line.gFormat().ToText();
    EXPECT_NE(line.fi_gFormat, 0);
    line.SetgUnits(1);  // alone it changes nothing
    EXPECT_EQ(line.gFormat().ToText(), before);
    // The units take effect only when the format code is set again, so SetgUnits has to come
    // before SetgVOMAFormat.
    line.SetgVOMAFormat("AMT");
    EXPECT_NE(line.gFormat().ToText(), before);
}

}  // namespace
}  // namespace terva

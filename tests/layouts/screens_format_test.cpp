// The text and colours of a layout column's cells.
#include <gtest/gtest.h>

#include <string>

#include "formulas/evaluate.h"
#include "layouts/layouts_fixture.h"
#include "options/graph_options.h"
#include "runtime/units/units_fakes.h"

namespace terva {
namespace {

using test::LayoutsTest;

class CellTest : public LayoutsTest {
protected:
    void SetUp() override {
        LayoutsTest::SetUp();
        VQ().SetScope(scope::Dictionary);
        VQ().AssignValue("A", 4);
        VQ().AssignText("GROWER", "Smith");
        VQ().AssignText("EMPTY", "");
        WriteLayouts("cells.spt",
                     " 1 ,0,REPORTTITLE,Cells, 0 \r\n"
                     " 1 ,1,Value,A, 1 ,2\r\n"                     // 1: two places
                     " 1 ,2,Value,A, 1 ,AMT,Right,HG\r\n"          // 2: units, shown
                     " 1 ,3,Value,A, 1 ,AMT,Right,GG\r\n"          // 3: units, not shown
                     " 1 ,4,Text,%GROWER%|farm, 1 \r\n"            // 4: expanded text
                     " 1 ,5,VariableFormula,%A%+1, 1 \r\n"         // 5: expanded formula
                     " 1 ,6,VariableFormula,%EMPTY%, 1 \r\n"       // 6: expands to nothing
                     " 1 ,7,23,A, 1 \r\n"                          // 7: no cell text
                     " 1 ,8,Value,A, 1 ,,Right,GH\r\n"             // 8: negative in red
                     " 1 ,9,Value,A, 1 ,d mmm yyyy,Right,GH\r\n"   // 9: a date, in red when past
                     " 1 ,10,Value,SCHEDULEAMT, 1 ,,Right,GH\r\n"  // 10: set by hand
                     " 1 ,11,Value,ScheduleDate, 1 \r\n"           // 11: set by hand
                     " 1 ,12,VariableText,GROWER, 1 \r\n");        // 12: a text variable
        ASSERT_TRUE(Screens().Initialise("Cells"));
    }
    CScreens& Column(int j) {
        Screens().SetCurrentItem(static_cast<std::int16_t>(j));
        return Screens();
    }
};

TEST_F(CellTest, ValuesFormatByTheColumnsFormat) {
    // The number pattern holds commas, so that column's line used "~".
    WriteLayouts("pattern.spt", " 1 ~0~REPORTTITLE~Pattern~ 0 \r\n 1 ~1~Value~A~ 1 ~#,##0.00\r\n");
    Screens().ReLoadReports();
    ASSERT_TRUE(Screens().Initialise("Pattern"));
    CScreens& s = Column(1);
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1234.5, "1,234.50"}, {-32001, "-"}, {-32000, "-32,000.00"}, {1E10, "-"}, {9999999999, "9,999,999,999.00"}};
    for (const Case& c : cases) EXPECT_EQ(s.FormatValue(c.value), c.text) << c.value;
}

TEST_F(CellTest, UnitColumnsShowTheLabelOnlyWhenAsked) {
    EXPECT_EQ(Column(2).FormatValue(12.4), "12 mm");
    EXPECT_EQ(Column(3).FormatValue(12.4), "12");
    EXPECT_TRUE(Screens().Scaled());
}

TEST_F(CellTest, OutputTextByOperationCode) {
    struct Case {
        int column;
        const char* text;
        double value;  // what the value holds afterwards (it starts at -1)
    };
    const Case cases[] = {
        {4, "Smith\rfarm", -1}, {5, "5", 5}, {6, "-", -1}, {7, "-", -1}, {12, "Smith", -1}, {8, "4", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        double value = -1;
        EXPECT_EQ(Column(c.column).OutputText(value), c.text);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(CellTest, SpecialColoursForNegativeValuesPastDatesAndValuesSetByHand) {
    program.SetNow(45000.5);
    int hand = 0;
    Screens().hooks.currentSiteOption = [&](int n) { return n == 52 || n == 51 ? hand : 0; };
    const std::int32_t negative = GOptions().Colour(12);
    const std::int32_t byHand = GOptions().Colour(17);
    const std::int32_t white = 0xFFFFFF;
    struct Case {
        const char* name;
        int column;
        double value;
        int hand;
        bool chosen;
        std::int32_t fore;
        std::int32_t back;
    };
    const Case cases[] = {
        {"negative in red", 8, -0.5, 0, true, white, negative},
        {"zero is not negative", 8, 0, 0, false, 1, 2},
        {"option off", 1, -0.5, 0, false, 1, 2},
        {"yesterday", 9, 44999.5, 0, true, white, negative},
        {"tomorrow", 9, 45001.5, 0, false, 1, 2},
        {"amount by hand, also negative", 10, -1, 1, true, 0, byHand},
        {"amount not by hand", 10, 3, 0, false, 1, 2},
        {"date by hand", 11, 45001, 1, true, 0, byHand},
        {"date not by hand", 11, 45001, 0, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hand = c.hand;
        std::int32_t fore = 1;
        std::int32_t back = 2;
        EXPECT_EQ(Column(c.column).UseSpecialFormat(c.value, fore, back), c.chosen);
        EXPECT_EQ(fore, c.fore);
        EXPECT_EQ(back, c.back);
    }
}

// A column formatted by a name of the format list shows the value as that
// name formats it, by its code, not the name's letters as a pattern; none of
// the names is a date, so "Negative in red" colours a negative value and
// leaves a positive one, however far before now it would lie as a date.
TEST_F(CellTest, NamedFormatsShowByTheirCodeAndNoneIsADate) {
    test::FakeSite site;
    SetSiteIrrigation(&site);
    program.SetNow(45000.5);
    WriteLayouts("named.spt",
                 " 1 ,0,REPORTTITLE,Named, 0 \r\n"
                 " 1 ,1,Value,A, 1 ,LONGTIME,Right,GH\r\n"
                 " 1 ,2,Value,A, 1 ,RZ,Right,GH\r\n"
                 " 1 ,3,Value,A, 1 ,IRR,Right,HH\r\n"
                 " 1 ,4,Value,A, 1 ,IRRDEPTH,Right,HH\r\n"
                 " 1 ,5,Value,A, 1 ,IRRVOLUME,Right,GH\r\n"
                 " 1 ,6,Value,A, 1 ,irrtime,Right,GH\r\n");
    Screens().ReLoadReports();
    ASSERT_TRUE(Screens().Initialise("Named"));
    struct Case {
        int column;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1, 1.5, "36:00"}, {1, -0.5, "-12:00"}, {2, 45.5, "45.50"}, {3, 12, "120 Kl"},
        {4, 12, "12 mm"},  {5, 12, "120"},      {6, 12, "01:30"},   {6, -12, "-01:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        CScreens& s = Column(c.column);
        EXPECT_EQ(s.FormatValue(c.value), c.text) << c.value;
        EXPECT_FALSE(s.IsDate());
        std::int32_t fore = 1;
        std::int32_t back = 2;
        EXPECT_EQ(s.UseSpecialFormat(c.value, fore, back), c.value < 0);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    SetSiteIrrigation(nullptr);
}

}  // namespace
}  // namespace terva

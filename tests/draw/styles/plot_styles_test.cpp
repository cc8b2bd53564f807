// The style table's own operations: look-ups by name and number, colours,
// user styles, growing the table and the option letters.
#include <gtest/gtest.h>

#include "draw/styles/plot_styles.h"
#include "draw/styles/styles_fixture.h"

namespace terva {
namespace {

using test::StylesTest;

// A text that reads as a number is rounded to a style number: "12.6" finds 13, while "12.5" goes
// to the even 12. Names match whatever their case. Styles 20 and 25 share a name, and the lower
// number is found. An empty or unknown text gives 0 and shows no message.
TEST_F(StylesTest, StyleIDByNumberOrName) {
    MPlotStyles& styles = Table(30);
    styles.Style(12).Name = "Soil";
    styles.Style(20).Name = "Rain";
    styles.Style(25).Name = "Rain";
    const struct {
        const char* text;
        int id;
    } cases[] = {
        {"", 0}, {"12", 12}, {"12.6", 13}, {"12.5", 12}, {"SOIL", 12}, {"rain", 20}, {"Hail", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(styles.StyleID(c.text), c.id) << c.text;
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(StylesTest, ValidStylesRunFromZeroToTheLast) {
    MPlotStyles& styles = Table(30);
    EXPECT_FALSE(styles.IsValidStyle(-1));
    EXPECT_TRUE(styles.IsValidStyle(0));
    EXPECT_TRUE(styles.IsValidStyle(30));
    EXPECT_FALSE(styles.IsValidStyle(31));
    // One past the last style the format is an empty text and not an error, while style 30 still
    // gives its own.
    EXPECT_EQ(styles.GetStyleFormat(31), "");
    EXPECT_EQ(styles.GetStyleFormat(30), "0.0");
    // A record outside the table is never read.
    EXPECT_EQ(test::ErrorOf([&] { styles.Colour(500); }), 9);
}

TEST_F(StylesTest, BarColourIsThePenForGainsAndTheFillElsewhere) {
    MPlotStyles& styles = Table(90);
    // Pen and fill get different colours, so the result tells which was read: 12 and 80 answer
    // with the pen, 14 and 83 with the fill.
    for (int n : {12, 14, 80, 83}) {
        styles.Style(n).Colour = 255;
        styles.Style(n).FillColour = 65280;
    }
    styles.Style(15).FillColour = -1;
    EXPECT_EQ(styles.GetStyleColour(12), 255);
    EXPECT_EQ(styles.GetStyleColour(80), 255);
    EXPECT_EQ(styles.GetStyleColour(14), 65280);
    EXPECT_EQ(styles.GetStyleColour(83), 65280);
    EXPECT_EQ(styles.GetStyleColour(15), 255);  // automatic: red
}

TEST_F(StylesTest, UserStylesAndTheirNames) {
    MPlotStyles& styles = Table(110);
    // Styles 99 and 100 have the same type, so the number decides: 100 is a user style and 99 is
    // not. Style 40 is one through its type.
    styles.Style(99).Type = StyleTime;
    styles.Style(100).Type = StyleTime;
    styles.Style(40).Type = StyleUser;
    styles.Style(40).Name = "Mine";
    styles.Style(40).Label = "";
    styles.Style(41).Type = StyleUser;
    styles.Style(41).Name = "Mine too";
    styles.Style(41).Label = "Shown";
    styles.Style(42).Type = StyleDepth;
    styles.Style(42).Name = "Standard";
    styles.Style(42).Label = "Not shown";
    EXPECT_FALSE(styles.IsUserStyle(99));
    EXPECT_TRUE(styles.IsUserStyle(100));
    EXPECT_TRUE(styles.IsUserStyle(40));
    // A user style shows its label and falls back on its name when the label is empty. Style 42 is
    // no user style, so its label is passed over.
    EXPECT_EQ(styles.StyleDisplayName(40), "Mine");
    EXPECT_EQ(styles.StyleDisplayName(41), "Shown");
    EXPECT_EQ(styles.StyleDisplayName(42), "Standard");
    EXPECT_EQ(MPlotStyles::StyleTypeName(7), "RootZone");
    EXPECT_EQ(MPlotStyles::StyleTypeName(0), "Unknown0");
    EXPECT_EQ(MPlotStyles::StyleTypeName(9), "Unknown9");
}

TEST_F(StylesTest, AddStyleGrowsTheTableByTenWithPlaceholders) {
    MPlotStyles& styles = Table(120);
    styles.Style(7).Type = StyleGains;
    styles.Style(7).AxisID = 5;
    // Numbers start at 0, so 120 styles fill 121 records. The next style finds no room, and the
    // table grows by ten records to 131.
    ASSERT_EQ(styles.StyleTable.size(), 121u);
    EXPECT_EQ(styles.AddStyle(7), 121);
    EXPECT_EQ(styles.StyleTable.size(), 131u);
    const PlotStyle& made = styles.Style(121);
    EXPECT_EQ(made.Name, "User121");
    EXPECT_EQ(made.Type, StyleGains);
    EXPECT_EQ(made.AxisID, 5);
    EXPECT_EQ(styles.Style(130).Name, "User130");
    EXPECT_TRUE(styles.Dirty);
    // With the count set back to 40 the next style is 41, a record that is already there, so the
    // table need not grow.
    styles.NumStyles = 40;
    EXPECT_EQ(styles.AddStyle(0), 41);
    EXPECT_EQ(styles.Style(41).Name, "Reserved41");
    EXPECT_EQ(styles.Style(41).Type, StyleTime);
}

TEST_F(StylesTest, AddStyleStopsAtTheLastNumberAFileMayHold) {
    MPlotStyles& styles = Table(kMaxStyleNumber);
    // At the largest number AddStyle answers 0, which a caller must read as no style made. The
    // count stays as it was.
    styles.MakeMoreStyles();
    EXPECT_EQ(styles.AddStyle(1), 0);
    EXPECT_EQ(styles.NumStyles, kMaxStyleNumber);
    EXPECT_TRUE(program.Shown("no more styles"));
}

TEST_F(StylesTest, OptionLettersDecodeByKindAndWriteBack) {
    MPlotStyles& styles = Table(10);
    PlotStyle& s = styles.Style(3);
    // A letter stands for its distance from G: F is -1, G is 0, H is 1. On/off options take F and
    // H alike as -1, so H is written back as F.
    s.Options = "FHG";
    styles.DecodeStyleOptions(3);
    EXPECT_EQ(s.StartLabel, -1);
    EXPECT_EQ(s.Legend, -1);
    EXPECT_EQ(s.PlotSymbols, 0);
    for (int n = 4; n <= kStyleOptionCount; ++n) EXPECT_EQ(s.Option(n), 0) << n;
    EXPECT_EQ(styles.StyleOptionCode(3).substr(0, 3), "FFG");

    // Value options keep their value, absolute ones lose the sign.
    s.Options = "GGGGGFGGGGGJGGGGGSGGEHG";
    styles.DecodeStyleOptions(3);
    // PlotAs is the sixth letter, F, whose -1 becomes 1 and is written back as H. J is 3 and S is
    // 12 beyond G, and both keep their letters. E is -2, so Nudge is 2 and comes back as I.
    EXPECT_EQ(s.PlotAs, 1);
    EXPECT_EQ(s.WhichAxis, 3);
    EXPECT_EQ(s.ShadeLimits, 12);  // annual, target on top
    EXPECT_EQ(s.Nudge, 2);
    EXPECT_EQ(s.MarkToAxis, 1);
    EXPECT_EQ(styles.StyleOptionCode(3), "GGGGGHGGGGGJGGGGGSGGIHG");
}

TEST_F(StylesTest, ReadingAnOptionBeyondAShortTextLengthensIt) {
    MPlotStyles& styles = Table(10);
    PlotStyle& s = styles.Style(4);
    s.Options = "GGGGG";
    // Decoding changes the stored text itself. The padding letter G stands for 0, so lengthening
    // the text switches no option on.
    styles.DecodeStyleOptions(4);
    // Read in the record's order, option 15 is the first past the end: it
    // pads the text to 25 letters, which hold every later one.
    EXPECT_EQ(s.Options, std::string(25, 'G'));
}

TEST_F(StylesTest, LimitLinesAndRelativeBands) {
    EXPECT_EQ(MPlotStyles::LimitLineStyle(9), 62);
    EXPECT_EQ(MPlotStyles::LimitLineStyle(16), 66);
    EXPECT_EQ(MPlotStyles::LimitLineStyle(11), 0);
    MPlotStyles& styles = Table(10);
    styles.SetStyleRelativeLimit(5, true, 12.5);
    styles.SetStyleRelativeLimit(5, false, 80);
    EXPECT_EQ(styles.Style(5).RelativeMin, "12.5");
    EXPECT_EQ(styles.Style(5).RelativeMax, "80");
    EXPECT_TRUE(styles.Dirty);
    styles.Dirty = false;
    styles.SetStyleRelativeMax(11, "50");  // beyond the last style: nothing
    EXPECT_FALSE(styles.Dirty);
    EXPECT_EQ(styles.Style(11).RelativeMax, "100");
}

}  // namespace
}  // namespace terva

/*
 * Checks how a chosen season and site are read from one text and written back. The text has six
 * fields parted by colons: season, site, rows, x offset, y offset and options. Each option is a
 * letter counted from 'G', so 'G' is 0, 'H' is 1 and 'J' is 3.
 */
#include "editors/site_editor/associated_text.h"

#include <gtest/gtest.h>

namespace terva::site_editor {
namespace {

const std::string kG40(40, 'G');

TEST(AssociatedTextTest, TwoFieldsOpenOnTheSeasonAndSiteWithZeroOffsetsAndDefaultOptions) {
    SeasonSiteChoice c;
    // Values left from an earlier choice, which a text of two fields must reset.
    c.xOffset[0] = "7";
    c.options = "HHH";
    ConvertFromText("1:5", c);
    EXPECT_EQ(c.season, 1);
    EXPECT_EQ(c.site, 5);
    EXPECT_EQ(c.xOffset[0], "0");
    EXPECT_EQ(c.yOffset[0], "0");
    EXPECT_EQ(c.options, kG40);
    EXPECT_EQ(ConvertToText(c), "1:5::0:0:" + kG40);
}

TEST(AssociatedTextTest, FewerThanTwoFieldsKeepTheLastOffsetsAndOptions) {
    SeasonSiteChoice c;
    ConvertFromText("3:12::4:5:" + std::string("HGGG"), c);
    // Season and site become -1, but the offsets and options of the first text stay.
    ConvertFromText("", c);
    EXPECT_EQ(c.season, -1);
    EXPECT_EQ(c.site, -1);
    EXPECT_EQ(c.xOffset[0], "4");
    EXPECT_EQ(c.options.substr(0, 4), "HGGG");
}

TEST(AssociatedTextTest, RowsAreStoredInUpperCaseAndANumberIsAFieldList) {
    SeasonSiteChoice c;
    ConvertFromText("3:12:Rz1~Deficit:0:0:", c);
    EXPECT_EQ(c.rows, (std::vector<std::string>{"RZ1", "DEFICIT"}));
    c.SetOption(kOptRowChoice, 1);
    // The row choice is position 10: nine letters, the 'H' for 1, and thirty more make 40.
    EXPECT_EQ(ConvertToText(c), "3:12:RZ1~DEFICIT:0:0:" + std::string(9, 'G') + "H" + std::string(30, 'G'));

    ConvertFromText("3:12:5:0:0:", c);
    EXPECT_EQ(c.fieldList, 5);
    EXPECT_TRUE(c.rows.empty());
}

TEST(AssociatedTextTest, LatestProfilesGoIntoFieldThreeAndPositionsTwentyEightAndNine) {
    SeasonSiteChoice c;
    c.kind = 2;
    ConvertFromText("1:5", c);
    c.SetOption(kOptProfileChoice, 2);
    c.numLatest = "3";
    const std::string text = ConvertToText(c);
    EXPECT_EQ(text.substr(0, 14), "1:5:Latest3:0:");
    const std::string options = text.substr(text.rfind(':') + 1);
    // Index 27 is position 28 and holds choice 2; position 29 holds the 3 of "Latest3".
    EXPECT_EQ(options[27], 'I');
    EXPECT_EQ(options[28], 'J');
    c.numLatest = "0";
    EXPECT_FALSE(CanTakeChoice(c, false));
    c.numLatest = "99";
    // Writing the text also cuts the count in the choice itself to 25.
    ConvertToText(c);
    EXPECT_EQ(c.numLatest, "25");
}

TEST(AssociatedTextTest, PositionsTheChooserDoesNotShowKeepTheirCharactersAndALongStringKeepsItsEnd) {
    SeasonSiteChoice c;
    // The 'Z' and the characters past position 40 must come back unchanged.
    const std::string options = "GGGGGZGGGG" + std::string(30, 'G') + "xyz";
    ConvertFromText("2:7::0:0:" + options, c);
    const std::string text = ConvertToText(c);
    EXPECT_EQ(text.substr(text.rfind(':') + 1), options);
}

TEST(AssociatedTextTest, OkNeedsASeasonAndASiteNotAFarmHeader) {
    SeasonSiteChoice c;
    ConvertFromText("1:0", c);
    EXPECT_FALSE(CanTakeChoice(c, false));
    c.site = 5;
    EXPECT_TRUE(CanTakeChoice(c, false));
    c.SetOption(kOptRowChoice, 1);
    // A row choice without rows is refused unless the second argument is true.
    EXPECT_FALSE(CanTakeChoice(c, false));
    EXPECT_TRUE(CanTakeChoice(c, true));
}

TEST(AssociatedTextTest, BadTextsGiveSixFieldsAndASecondRoundChangesNothing) {
    for (const char* text : {"x:y:::", ":::::::::", "1e300:-9e300:a~b:1:2:\xff", "3:12:-1:0:0:", "::::"}) {
        SeasonSiteChoice c;
        ConvertFromText(text, c);
        const std::string first = ConvertToText(c);
        // Five colons mean six fields, however many the input had.
        EXPECT_EQ(std::count(first.begin(), first.end(), ':'), 5) << text;
        SeasonSiteChoice again;
        ConvertFromText(first, again);
        EXPECT_EQ(ConvertToText(again), first) << text;
    }
}

}  // namespace
}  // namespace terva::site_editor

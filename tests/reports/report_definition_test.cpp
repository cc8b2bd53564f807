// The definition in memory: option letters, the growing item array, the
// kind tests, item descriptions and the reset of the header settings.
#include "reports/reports_fixture.h"

namespace terva::test {
namespace {

// Checks the report definition in memory, without running or saving a report. The option functions
// are plain functions on a text of letters, where G stands for 0 and each position from 1 to 30 is
// one setting. The other tests use the fixture's writer: they add items, then ask for an item's
// kind or description, or clear the definition and look at what is left.
TEST(ItemOptions, LettersReadAsTheirDistanceFromG) {
    struct Case {
        std::string options;
        int position;
        int value;
    };
    // H is one letter after G and gives 1, F one before it and gives -1. A position beyond the end
    // of the text reads as 0, as if a G stood there.
    const Case cases[] = {
        {"GH", 2, 1},
        {"GGI", 3, 2},
        {"FG", 1, -1},
        {"", 30, 0},
        {"GGG", 17, 0},
        {kDefaultItemOptions, 8, 1},
        {kDefaultItemOptions, 9, 1},
        {kDefaultItemOptions, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetItemOption(c.options, c.position), c.value) << c.options << " " << c.position;
}

TEST(ItemOptions, SettingPadsToThirtyLettersButNeverCuts) {
    std::string options = "GH";
    // The text is filled with G up to 30 letters first, so position 22 exists when it is set; the
    // H at position 2 stays.
    SetItemOption(options, 22, 1);
    EXPECT_EQ(options, "GHGGGGGGGGGGGGGGGGGGGHGGGGGGGG");
    // Thirty is a least length, not a limit: 35 letters stay 35, and only the first one changes.
    std::string longer(35, 'G');
    SetItemOption(longer, 1, -1);
    EXPECT_EQ(longer, "F" + std::string(34, 'G'));
    // Reading never changes the caller's text.
    const std::string shortText = "H";
    EXPECT_EQ(GetItemOption(shortText, 30), 0);
    EXPECT_EQ(shortText, "H");
}

TEST(ItemOptions, APositionOutsideOneToThirtyIsAnError) {
    std::string options;
    // The limits belong to the position and not to the length of the text: the text is empty here,
    // and position 30 of a short text still reads as 0.
    EXPECT_EQ(ErrorOf([&] { GetItemOption(options, 0); }), 9);
    EXPECT_EQ(ErrorOf([&] { SetItemOption(options, 31, 1); }), 9);
}

TEST_F(ReportsTest, TheItemArrayGrowsTwentyBeyondTheItemThatPassesIt) {
    EXPECT_EQ(writer.Definition().ItemCapacity(), 100);
    // Item 101 is the first beyond the 100 places, so the array grows to 101 + 20 = 121. Item 122
    // passes that in turn and gives 142.
    for (int n = 0; n < 101; ++n) Add(5, 21);
    EXPECT_EQ(writer.Definition().ItemCapacity(), 121);
    for (int n = 0; n < 21; ++n) Add(5, 21);
    EXPECT_EQ(writer.Definition().ItemCount, 122);
    EXPECT_EQ(writer.Definition().ItemCapacity(), 142);
}

TEST_F(ReportsTest, KindTestsFollowTheOperationCode) {
    struct Case {
        int code;
        bool text, line, graphic;
    };
    const Case cases[] = {{20, true, false, false}, {22, true, false, false}, {25, false, false, false},
                          {30, false, true, false}, {32, false, true, false}, {33, false, false, false},
                          {24, false, false, true}, {36, false, false, true}, {47, false, false, true},
                          {52, false, false, true}, {42, false, false, false}};
    for (const Case& c : cases) {
        Add(5, c.code);
        const int n = writer.Definition().ItemCount;
        EXPECT_EQ(writer.ObjectIsText(n), c.text) << c.code;
        EXPECT_EQ(writer.ObjectIsLine(n), c.line) << c.code;
        EXPECT_EQ(writer.ObjectIsGraphic(n), c.graphic) << c.code;
        // The default options leave the separate image off, so not even a graphic counts as
        // separate yet.
        EXPECT_FALSE(writer.ObjectIsGraphicAndSeparate(n)) << c.code;
        SetItemOption(writer.Definition().Item(n).Options, item_option::SeparateImage, 1);
        // The option alone is not enough: a text or a line with it set is still no separate
        // graphic.
        EXPECT_EQ(writer.ObjectIsGraphicAndSeparate(n), c.graphic) << c.code;
    }
}

TEST_F(ReportsTest, NumbersOutsideTheItemsAreNoKindButTheIconItemIsAGraphic) {
    Add(5, 21);
    // Only item 1 exists. Number 50 lies inside the array's 100 places but beyond ItemCount, and
    // ItemCount is what decides.
    for (int n : {0, -1, 2, 50}) {
        EXPECT_FALSE(writer.ObjectIsText(n) || writer.ObjectIsLine(n) || writer.ObjectIsGraphic(n)) << n;
    }
    // The icon's number need not lie within ItemCount; it is 7 here with a single item, and its
    // neighbour 6 stays without a kind.
    writer.Run().IconItem = 7;
    EXPECT_TRUE(writer.ObjectIsGraphic(7));
    EXPECT_FALSE(writer.ObjectIsGraphic(6));
}

TEST_F(ReportsTest, AnItemIsDescribedByTitleThenSourceThenOperation) {
    Add(5, 22, "CRNTAMT", "Soil\r\nwater");
    Add(5, 22, "Line1\r\nLine2");
    Add(5, 36);
    // The title wins over the source, and a line end becomes a bar so that the description stays
    // on one line.
    EXPECT_EQ(writer.ItemDescription(1), "Soil|water");
    EXPECT_EQ(writer.ItemDescription(2), "Line1|Line2");
    EXPECT_EQ(writer.ItemDescription(3), "Gauge");
    EXPECT_EQ(writer.ItemDescription(-1), "");
}

TEST_F(ReportsTest, ClearingResetsTheHeaderSettingsAndKeepsTwoWebBoxes) {
    ReportDefinition& d = writer.Definition();
    // All outputs start at 1, so each 0 found after the clear was written by it.
    d.WebOutput.fill(1);
    d.WebOutput[web_output::PngFiles] = 1;
    d.WebOutput[web_output::SendSms] = 1;
    d.Section(5).Height = 0.4F;
    d.JoinLookup = 1;
    d.JoinField[2] = "X";
    d.LookupHeaderLines = "3";
    d.RecordSourceType = 0;
    d.SQL = "SELECT 1";
    d.BreakOnChange[2] = 1;
    d.SortField[1] = "SITE";
    d.SortField[2] = "NAME";
    writer.ClearAllControls();
    EXPECT_EQ(d.WebOutput[web_output::WebPages], 1);
    EXPECT_EQ(d.WebOutput[web_output::PngFiles], 1);
    EXPECT_EQ(d.WebOutput[web_output::SendSms], 1);
    for (int n : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(d.WebOutput[static_cast<std::size_t>(n)], 0) << n;
    EXPECT_FALSE(d.MapBoxVisible);
    // Section 5 was set to 0.4 above, so its 1.0 comes from the clear.
    for (int n = 1; n <= kReportSections; ++n) EXPECT_FLOAT_EQ(d.Section(n).Height, 1.0F) << n;
    EXPECT_EQ(d.JoinLookup, 0);
    EXPECT_EQ(d.JoinField[2], "");
    EXPECT_EQ(d.LookupHeaderLines, "1");
    EXPECT_EQ(d.RecordSourceType, 1);
    EXPECT_EQ(d.SQL, "");
    EXPECT_EQ(d.BreakOnChange[2], 0);
    EXPECT_EQ(d.SortField[1], "FARM");
    EXPECT_EQ(d.SortField[2], "NAME") << "the second sort field is not reset";
}

}  // namespace
}  // namespace terva::test

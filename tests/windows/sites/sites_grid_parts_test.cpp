// The sites grid's query text, columns, row colours, pictures and editor box.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "draw/recording_device.h"
#include "layouts/layouts_fixture.h"
#include "windows/sites/sites_grid_parts.h"

namespace terva {
namespace {

using namespace sites;

// SITES has Site, Name, Farm; FARMS has FarmName; nothing else is known.
bool Known(std::string_view table, std::string_view field) {
    // Names are held in capitals, and the names asked for are raised to match, so case does not
    // matter.
    static const std::set<std::pair<std::string, std::string>> fields = {
        {"SITES", "SITE"}, {"SITES", "NAME"}, {"SITES", "FARM"}, {"FARMS", "FARMNAME"}};
    const auto upper = [](std::string_view t) {
        std::string u(t);
        // toupper is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return u;
    };
    for (const auto& [t, f] : fields) {
        // An empty table name matches any table, so a bare "Site" is found through SITES, while
        // "FARMS.Site" is not. That is why the set is walked rather than looked up.
        if ((table.empty() || upper(table) == t) && upper(field) == f) return true;
    }
    return false;
}

TEST(SitesQuery, TextByFilterAndSort) {
    const std::string select =
        "SELECT SITES.*, FARMS.*, CROPS.CropName, CROPS.Date1Text, CROPS.Date2Text, CROPS.Date3Text, "
        "CROPS.Date4Text, CROPS.Date5Text, CROPS.Date6Text, CROPS.CropDWUFormula, CROPS.CropImage \r\n";
    // The two closing brackets here belong to the two opened after FROM in the expected texts.
    // Each further join needs another pair, so the group query opens four.
    const std::string joins =
        "SITES\r\n  LEFT JOIN FARMS ON SITES.Farm = FARMS.ID)\r\n  LEFT JOIN CROPS ON SITES.CropNum = CROPS.CropID)";
    struct Case {
        const char* condition;
        const char* sort;
        int kind;
        std::string expected;
    };
    // The text must match to the last blank and line break. An empty condition leaves an empty
    // line where WHERE would be, and an empty sort leaves ORDER BY out. Kind 3 adds the group name
    // and two joins, while kinds 0, 1 and 4 here share the plain form.
    const std::vector<Case> cases = {
        {" SITES.FARM=6", "Farm, Site", 4,
         select + " FROM ((" + joins + "\r\n WHERE ( SITES.FARM=6)\r\n ORDER BY  Farm, Site"},
        {"", "Farm, Site", 0, select + " FROM ((" + joins + "\r\n\r\n ORDER BY  Farm, Site"},
        {" SELECTED = True", "", 1, select + " FROM ((" + joins + "\r\n WHERE ( SELECTED = True)\r\n"},
        {" GROUPITEMS.GID=4", "Site", 3,
         "SELECT SITES.*, FARMS.*, CROPS.CropName, CROPS.Date1Text, CROPS.Date2Text, CROPS.Date3Text, "
         "CROPS.Date4Text, CROPS.Date5Text, CROPS.Date6Text, CROPS.CropDWUFormula, CROPS.CropImage \r\n"
         "  ,GroupNames.GName\r\n FROM ((((" +
             joins +
             "\r\n  INNER JOIN GROUPITEMS ON (SITES.YEAR = GROUPITEMS.GSEASONID) AND (SITES.SITE = "
             "GROUPITEMS.GSiteID))\r\n  INNER JOIN GROUPNAMES ON GROUPITEMS.GID = GROUPNAMES.ID)\r\n WHERE ( "
             "GROUPITEMS.GID=4)\r\n ORDER BY  Site"},
    };
    for (const Case& c : cases) EXPECT_EQ(SitesQuery(c.condition, c.sort, c.kind), c.expected) << c.condition;
}

TEST(SitesQuery, SortKeepsOnlyFieldsOfTheQueryTables) {
    struct Case {
        const char* sort;
        const char* kept;
    };
    // The sort is judged item by item between the commas, and an item is kept whole or dropped
    // whole. A kept item is a known field, with or without its table, and at most one direction;
    // its spelling stays as given. "Name; DELETE FROM SITES" is no such item, so only "Site DESC"
    // is left of that line. When nothing passes, the result is empty.
    const std::vector<Case> cases = {
        {"Farm, Site", "Farm, Site"},
        {"Site DESC, Name; DELETE FROM SITES", "Site DESC"},
        {"FARMS.FarmName, sites.Name asc", "FARMS.FarmName, sites.Name asc"},
        {"Nothing, Site", "Site"},
        {"OTHER.Site, Site DESC DESC, (Site), Site--", ""},
        {"", ""},
        // Line breaks and tabs between a name and its direction are kept as one blank.
        {"FarmName \n\n\t ASC,Site", "FarmName ASC, Site"},
    };
    for (const Case& c : cases) EXPECT_EQ(SortFieldsOnly(c.sort, Known), c.kept) << c.sort;
}

TEST(SitesRows, AlternateAndFarmGroupColours) {
    // Row 0 is the heading, so seven entries give six rows of data, and the expected lists are
    // read at r - 1.
    std::vector<SitesGridRow> rows(7);
    const long farms[] = {3, 3, 8, 8, 8, 3};
    for (int r = 1; r <= 6; ++r) rows[static_cast<std::size_t>(r)].FarmID = farms[r - 1];
    ColourRows(rows, true);
    const std::int32_t teal = RGB(0, 128, 128), teal2 = RGB(80, 128, 128);
    // The row background alternates by row number, odd rows white and even rows grey, whatever the
    // farm.
    const std::vector<std::int32_t> back = {kWhite, kGrey, kWhite, kGrey, kWhite, kGrey};
    // The farm background changes when the farm differs from the row above. Farm 3 comes back in
    // row 6 as a third group and so takes the first teal again.
    const std::vector<std::int32_t> farmBack = {teal, teal, teal2, teal2, teal2, teal};
    // The first row of a group has white text. The rows after it have text in the colour of their
    // background, so the farm name is seen once per group.
    const std::vector<std::int32_t> farmFore = {kWhite, teal, kWhite, teal2, teal2, kWhite};
    for (std::size_t r = 1; r <= 6; ++r) {
        EXPECT_EQ(rows[r].BackColour, back[r - 1]) << r;
        EXPECT_EQ(rows[r].FarmBackColour, farmBack[r - 1]) << r;
        EXPECT_EQ(rows[r].FarmForeColour, farmFore[r - 1]) << r;
    }
    // Without alternation the rows that were grey must be set back to white, not just left as they
    // are.
    ColourRows(rows, false);
    for (std::size_t r = 1; r <= 6; ++r) EXPECT_EQ(rows[r].BackColour, kWhite) << r;
}

// The calls are fragments looked for anywhere in the recorded text, in no fixed order. Calls that
// are not listed do not fail a case.
struct GaugeCase {
    const char* what;
    GaugeValues values;
    std::vector<std::string> calls;
};

TEST(SitesGauge, FrameWaterAndMarksAt96Dpi) {
    // The three come back in the expected brushes: FF8000 for the frame, 6060FF for water above
    // refill, FF4040 for water below it.
    const GaugeColours colours{RGB(255, 128, 0), RGB(96, 96, 255), RGB(255, 64, 64)};
    // Boxes take in both corners: the frame covers rows 3 to 21 of a 30-pixel row.
    const std::string frame = "LineBox 2,3-14,22 pen=solid/1/000000 brush=solid/FF8000";
    // The first three values are the amount, full and the bottom of the scale. Full is at row 3
    // and the bottom at row 21, so 180 between 120 and 240 is halfway, at row 12. The upper mark
    // 228 is a tenth down, 1.8 rows, and lands on row 5. An amount of 100 is 20 below the bottom,
    // 3 rows, so its box runs from 21 to 24 and is recorded with 25 as its far corner.
    const std::vector<GaugeCase> cases = {
        {"between refill and full, upper mark",
         {180, 240, 120, 228, 0},
         {frame, "LineBox 4,12-12,22 pen=solid/1/000000 brush=solid/6060FF", "Line 13,5-16,5 pen=solid/1/FF0000"}},
        {"below refill hangs in low water",
         {100, 240, 120, 0, 0},
         {frame, "LineBox 4,21-12,25 pen=solid/1/000000 brush=solid/FF4040"}},
        {"a missing amount hangs to the bottom edge", {-32000, 240, 120, 0, 0}, {frame, "brush=solid/FF4040"}},
        {"full: the column fills the frame", {240, 240, 120, 0, 0}, {frame, "LineBox 4,3-12,22"}},
        {"PWP as the bottom: lower mark against it", {180, 240, 60, 0, 100}, {frame, "Line 13,17-16,17"}},
    };
    for (const GaugeCase& c : cases) {
        // Made at 10 by 10 on purpose: the checks on 19 and 30 show that DrawGauge sizes the
        // picture itself, with the height taken from the row height passed in.
        draw::RecordingDevice device("Pic_Temp", 10, 10);
        DrawGauge(device, c.values, 30, kWhite, colours);
        EXPECT_EQ(device.WidthPx(), 19) << c.what;
        EXPECT_EQ(device.HeightPx(), 30) << c.what;
        const std::string text = device.Text();
        for (const std::string& call : c.calls) {
            EXPECT_NE(text.find(call), std::string::npos) << c.what << ": " << call << "\n" << text;
        }
    }
    // No range: the frame only. Upper within 2 of full, lower within 2 of the bottom: no marks.
    const std::vector<GaugeValues> frameOnly = {{100, 120, 120, 0, 0}, {100, 100, 120, 0, 0}};
    // Full equal to the bottom, or under it, leaves no scale to place an amount on. The water
    // column is told from the frame by its left edge, 4 against 2.
    for (const GaugeValues& v : frameOnly) {
        draw::RecordingDevice device("Pic_Temp", 10, 10);
        DrawGauge(device, v, 30, kWhite, colours);
        EXPECT_EQ(device.Text().find("LineBox 4,"), std::string::npos) << device.Text();
    }
    draw::RecordingDevice device("Pic_Temp", 10, 10);
    DrawGauge(device, {180, 240, 120, 239, 121}, 30, kWhite, colours);
    // The blank after "Line" matters, as the frame and the water are recorded as LineBox and would
    // match without it.
    EXPECT_EQ(device.Text().find("Line "), std::string::npos) << device.Text();
}

TEST(SitesCheckBox, TickedByValue) {
    struct Case {
        Variant value;
        bool ticked;
    };
    // Numbers other than 0 tick the box, -1 as well as 1. Text counts by its meaning, so "False"
    // does not tick it, and text that is no truth value, such as "abc", is taken as unticked.
    const std::vector<Case> cases = {{Variant::Null(), false},  {Variant(0), false},  {Variant(false), false},
                                     {Variant("False"), false}, {Variant(""), false}, {Variant("abc"), false},
                                     {Variant(true), true},     {Variant(-1), true},  {Variant("True"), true},
                                     {Variant(1), true}};
    for (const Case& c : cases) EXPECT_EQ(CheckBoxTicked(c.value), c.ticked) << c.value.ToText();

    draw::RecordingDevice plain("Pic_CheckBox", kCheckBoxPx, kCheckBoxPx);
    DrawCheckBox(plain, false, 0);
    draw::RecordingDevice ticked("Pic_CheckBox", kCheckBoxPx, kCheckBoxPx);
    DrawCheckBox(ticked, true, 0);
    EXPECT_EQ(plain.BackColor(), RGB(255, 255, 192));
    EXPECT_EQ(plain.Text().find("Line "), std::string::npos);
    // The tick is a cross made of two diagonals, and the unticked box has neither.
    EXPECT_NE(ticked.Text().find("Line 0,0-11,11"), std::string::npos) << ticked.Text();
    EXPECT_NE(ticked.Text().find("Line 0,10-10,0"), std::string::npos) << ticked.Text();
}

TEST(SitesEditor, BoxAndHeightByTextLength) {
    struct Case {
        std::size_t length;
        int width, height;
        EditorBox box;
    };
    // Up to 39 characters the first box is used at the height of the cell. From 40 on the second
    // box is used, and its height grows with the lines needed, at one character per 100 twips of
    // width. 50 characters in 2000 twips are 2.5 lines, so 300 + 2.5 * 300 = 1050. Part lines are
    // not rounded up: 50 characters in 1500 twips give 1300.
    const std::vector<Case> cases = {
        {39, 2000, 300, {0, 300}},
        {40, 2000, 300, {1, 900}},
        {50, 2000, 300, {1, 1050}},
        {45, 1500, 300, {1, 1200}},
        {50, 1500, 300, {1, 1300}},
        // A cell too narrow for a character still takes one a line.
        {40, 40, 300, {1, 12300}},
    };
    for (const Case& c : cases) {
        const EditorBox box = EditorBoxFor(c.length, c.width, c.height);
        EXPECT_EQ(box.index, c.box.index) << c.length;
        EXPECT_EQ(box.heightTwips, c.box.heightTwips) << c.length << " " << c.width;
    }
}

class SitesLayoutColumns : public test::LayoutsTest {};

TEST_F(SitesLayoutColumns, ActiveItemsWidthsAlignmentAndFixedColumns) {
    WriteLayouts("sites.spt",
                 " 1 ,0,REPORTTITLE,SitesFull, 0 \r\n"
                 " 1 ,0,FIXEDCOLUMN, 2 \r\n"
                 " 1 ,1,Text,NAME, 3.81 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site\r\n"
                 " 1 ,2,Text,FARMNAME, 2.54 ,,Right,GGGGGGGGGGGGGGGGGGGG,Farm\r\n"
                 "' 1 ,3,Text,CROP, 2 ,,Left,GGGGGGGGGGGGGGGGGGGG,Crop\r\n"
                 " 1 ,4,Text,CROP, 2 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Crop\r\n"
                 " 1 ,5,Text,CROP, 2 ,,RightWrap,GGGGGGGGGGGGGGGGGGGG,Wrap\r\n"
                 " 1 ,6,Gauge,CRNTAMT, 1 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Gauge\r\n"
                 " 2 ,0,REPORTTITLE,One, 0 \r\n"
                 " 2 ,1,Text,NAME, 3 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site\r\n");
    ASSERT_TRUE(Screens().Initialise("SitesFull"));
    const GridShape shape = LayoutColumns(Screens());
    EXPECT_TRUE(shape.usable);
    // Six items are written, but the one behind an apostrophe is left out. The others close up, so
    // item 4 becomes column 2.
    EXPECT_EQ(shape.columns, 5);
    EXPECT_EQ(shape.fixedColumns, 2);
    // Layout widths are in centimetres and come out in twips, 1440 to 2.54 cm: 3.81 gives 2160,
    // and 2 gives 1133.9, rounded to 1134. The third number is the alignment: Left 0, Right 1,
    // Centre 2, and RightWrap is treated as 0.
    const std::vector<GridColumnSpec> expected = {
        {0, 2160, 0, "Site"}, {1, 1440, 1, "Farm"}, {2, 1134, 2, "Crop"}, {3, 1134, 0, "Wrap"}, {4, 567, 2, "Gauge"}};
    EXPECT_EQ(shape.specs, expected);

    ASSERT_TRUE(Screens().Initialise("One"));
    const GridShape one = LayoutColumns(Screens());
    // A layout with a single column is not usable: the count is still reported, but no specs are
    // given, so usable has to be looked at before specs.
    EXPECT_FALSE(one.usable);
    EXPECT_EQ(one.columns, 1);
    EXPECT_TRUE(one.specs.empty());
}

}  // namespace
}  // namespace terva

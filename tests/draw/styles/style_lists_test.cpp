// Style lists grouped by type, the associated styles and the automatic
// colours with their settings.
#include <gtest/gtest.h>

#include "base/vb/rgb_colours.h"
#include "draw/styles/auto_colours.h"
#include "draw/styles/plot_styles.h"
#include "draw/styles/style_lists.h"
#include "draw/styles/styles_fixture.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"
#include "support/fake_grid.h"
#include "support/scripted_dialogs.h"

namespace terva {
namespace {

// Fixture of eight numbered styles covering seven types; only StyleAxis occurs twice (3 and 6).
// The expected lists below depend on these numbers, types and names, so a changed row alters
// several tests.
class StyleListsTest : public test::StylesTest {
protected:
    void SetUp() override {
        StylesTest::SetUp();
        MPlotStyles& styles = Table(8);
        const struct {
            int n;
            std::int16_t type;
            const char* name;
        } table[] = {
            {1, StyleTime, "Series"},   {2, StyleRootZone, "RZ1"},        {3, StyleAxis, "Left"},
            {4, StyleDepth, "Profile"}, {5, StyleGains, "Rain"},          {6, StyleAxis, "Right"},
            {7, StyleUser, "Mine"},     {8, StyleMiscellaneous, "Zones"},
        };
        for (const auto& row : table) {
            PlotStyle& s = styles.Style(row.n);
            s.Type = row.type;
            s.Name = row.name;
            s.Label = std::string(row.name) + " label";
        }
        // Style 7 alone has an empty label. The associated dropdown still shows it as "Mine", so
        // that list takes its text from Name, while the axis lists show Label.
        styles.Style(7).Label = "";
    }
    // Flattens each entry to "text=data", so one comparison checks text, data and order together.
    // Data is the style number, 0 for the "[none]" entry and -1 for a type heading.
    static std::vector<std::string> Texts(const test::FakeListControl& list) {
        std::vector<std::string> texts;
        for (const auto& item : list.items) texts.push_back(item.text + "=" + std::to_string(item.data));
        return texts;
    }
};

TEST_F(StyleListsTest, OwnerDrawnListsGroupByTypeUnderHeadings) {
    test::FakeListControl list(ListKind::OwnerDrawnCombo);
    LoadNamesOD(list, "time");
    EXPECT_EQ(Texts(list),
              (std::vector<std::string>{"[none]=0", "ROOTZONE=-1", "RZ1=2", "TIME=-1", "Series=1", "GAINS=-1", "Rain=5",
                                        "MISCELLANEOUS=-1", "Zones=8", "USER=-1", "Mine=7"}));
    // Entry 1 is the ROOTZONE heading, entry 2 the style RZ1 indented beneath it.
    EXPECT_TRUE(list.items[1].header);
    EXPECT_EQ(list.items[1].backColor, RGB(0, 128, 128));
    EXPECT_EQ(list.items[2].indent, 5);
    EXPECT_EQ(list.droppedWidth, 220);

    LoadNamesOD(list, "axis");
    // Axis styles have no heading text of their own and come under "UNKNOWN0". The exact match
    // also shows that a reload replaces the earlier entries.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"[none]=0", "UNKNOWN0=-1", "Left=3", "Right=6"}));
    LoadNamesOD(list, "Time");  // not "time": every type
    // The filter is case-sensitive. Eight styles plus "[none]" and seven type headings give 16
    // entries.
    EXPECT_EQ(list.items.size(), 8u + 8u);
}

TEST_F(StyleListsTest, GridColumnsOfferEachStyleOnce) {
    test::FakeGridControl grid;
    test::FakeValueItems& items = grid.valueItems[2];
    // Loaded twice on purpose: the second call must replace the column's entries, not append to
    // them.
    StylesLoadGridCombo(grid, 2);
    StylesLoadGridCombo(grid, 2);
    std::vector<std::string> shown;
    for (const auto& [value, text] : items.items) shown.push_back(text + "=" + value.ToText());
    // A heading carries the value of the style listed just before it: "Type: TIME" has 2 from RZ1,
    // and the first heading is empty because nothing precedes it.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Type: ROOTZONE=", " RZ1=2", "Type: TIME=2", " Series=1", "Type: GAINS=1",
                                        " Rain=5", "Type: MISCELLANEOUS=5", " Zones=8", "Type: USER=8", " Mine=7"}));
    EXPECT_TRUE(items.translate);
}

TEST_F(StyleListsTest, AxisListsKeepTheirChoice) {
    test::FakeListControl list(ListKind::ComboBox);
    LoadAxesNames(list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"[none]=0", "Left label=3", "Right label=6"}));
    list.listIndex = 2;
    // Style 3 stops being an axis, so "Right label" moves from index 2 to 1. The selection must
    // follow the style number 6, not the old position.
    PlotStyles().Style(3).Type = StyleTime;
    LoadAxesNames(list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"[none]=0", "Right label=6"}));
    EXPECT_EQ(list.listIndex, 1);
    // A selected "[none]" is not restored: after the reload nothing is selected.
    list.listIndex = 0;
    LoadAxesNames(list);
    EXPECT_EQ(list.listIndex, -1);
}

TEST_F(StyleListsTest, AssociatedStylesDefaultAndAreWrittenWhole) {
    LoadAssociatedStyles();
    for (int kind = 0; kind < kAssociatedKinds; ++kind) {
        for (int row = 1; row <= AssociatedStyleTable().rowCount[kind]; ++row) {
            // Without stored settings each row is 0, meaning no associated style, except row 22 of
            // kind 1, which defaults to 72.
            EXPECT_EQ(AssociatedStyle(kind, row), kind == 1 && row == 22 ? 72 : 0) << kind << "," << row;
        }
    }
    // 33 is a marker: when the row has no associated style the call returns false and must leave
    // the argument untouched.
    std::int16_t style = 33;
    EXPECT_FALSE(GetAssociatedStyle(style, 0, 5));
    EXPECT_EQ(style, 33);
    EXPECT_TRUE(GetAssociatedStyle(style, 1, 22));
    EXPECT_EQ(style, 72);

    // Changing one row writes the whole table, so the file then holds 136 keys, including
    // untouched defaults such as the 72.
    SetAssociatedStyle(3, 7, 44);
    const std::string settings = test::ReadFile(GOptions().LocalINIFile());
    int keys = 0;
    for (auto at = settings.find("_DataRow"); at != std::string::npos; at = settings.find("_DataRow", at + 1)) ++keys;
    EXPECT_EQ(keys, 136);
    EXPECT_EQ(GetLocalSetting("AssociatedStyles", "Associated3_DataRow7", "").ToText(), "44");
    EXPECT_EQ(GetLocalSetting("AssociatedStyles", "Associated1_DataRow22", "").ToText(), "72");
    LoadAssociatedStyles();
    EXPECT_EQ(AssociatedStyle(3, 7), 44);
    // Row 51 is out of range and raises error 9, subscript out of range.
    EXPECT_EQ(test::ErrorOf([] { AssociatedStyle(1, 51); }), 9);
}

TEST_F(StyleListsTest, AssociatedDropdownsBySlot) {
    LoadAssociatedStyles();
    test::FakeListControl rows(ListKind::ComboBox);
    LoadAssociatedRowsDropdown(rows, 2);
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"Full=1", "Refill=2", "PWP=3", "Full-Refill=4"}));
    LoadAssociatedRowsDropdown(rows, 0);
    // ASSERT stops the test on a wrong count, since the lines below index up to entry 37.
    ASSERT_EQ(rows.items.size(), 16u + 6u + 16u);
    EXPECT_EQ(rows.items[0].text, "Depth1");
    EXPECT_EQ(rows.items[0].data, 5);
    EXPECT_EQ(rows.items[16].text, "RootZone1");
    EXPECT_EQ(rows.items[37].text, "Key16");
    // Data cannot be computed from the position: entry 0 has 5, yet entry 37 has 43, not 42.
    EXPECT_EQ(rows.items[37].data, 43);

    test::FakeListControl styles(ListKind::ComboBox);
    LoadAssociatedStyleDropdown(styles, 2);
    EXPECT_EQ(Texts(styles), (std::vector<std::string>{"[no change]=0", "Profile=4"}));
    LoadAssociatedStyleDropdown(styles, 1);
    // Slot 1 offers time, root zone, gains and user styles in style number order, without
    // headings; slot 2 offers only depth styles.
    EXPECT_EQ(Texts(styles), (std::vector<std::string>{"[no change]=0", "Series=1", "RZ1=2", "Rain=5", "Mine=7"}));
}

TEST_F(StyleListsTest, AutomaticColoursFromTheSettings) {
    LoadAutoColours();
    EXPECT_EQ(AutoColour()[1], RGB(0, 0, 255));
    EXPECT_EQ(AutoColour()[7], 0);
    EXPECT_EQ(AutoColour()[13], RGB(128, 128, 0));

    // Colours count from 1 to 13, so the array has 14 elements and element 0 is not handed to the
    // labels.
    test::FakeTextControl controls[14];
    AutoColoursLogic::Labels labels{};
    for (int i = 1; i <= 13; ++i) labels[static_cast<std::size_t>(i)] = &controls[i];
    AutoColoursLogic logic;
    int hidden = 0;
    logic.hide = [&] { ++hidden; };
    logic.Load(labels);
    EXPECT_EQ(controls[4].text, std::to_string(RGB(255, 0, 0)));
    EXPECT_EQ(controls[4].backColor, RGB(255, 0, 0));

    // Only the back colour changes, not the text, which shows that Ok reads the colour from
    // backColor.
    controls[7].backColor = 4242;
    logic.Cmd_Doit_Click(1, labels);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(AutoColour()[7], 4242);
    for (int i = 1; i <= 13; ++i) {
        EXPECT_EQ(GetLocalSetting("AutoColours", "Colour" + std::to_string(i), "").ToText(),
                  std::to_string(i == 7 ? 4242 : DefaultAutoColour(i)))
            << i;
    }

    // "Defaults" answered No keeps them; Yes shows and uses the defaults.
    program.Messages().answers = {vbNo};
    // The single scripted answer, No, is used up here; the next click runs without one and goes on
    // as Yes.
    logic.Cmd_Doit_Click(3, labels);
    EXPECT_EQ(AutoColour()[7], 4242);
    logic.Cmd_Doit_Click(3, labels);
    EXPECT_EQ(AutoColour()[7], 0);
    EXPECT_EQ(controls[7].backColor, 0);
    EXPECT_EQ(GetLocalSetting("AutoColours", "Colour7", "").ToText(), "4242");  // not stored until Ok

    SaveLocalSetting("AutoColours", "Colour9", "green");
    // Text that is not a number raises error 13, type mismatch. Loading runs in order without
    // rolling back, so colour 7 has already gone from 0 back to the stored 4242.
    EXPECT_EQ(test::ErrorOf([] { LoadAutoColours(); }), 13);
    EXPECT_EQ(AutoColour()[7], 4242);  // read before the bad one
}

TEST_F(StyleListsTest, AColourBoxTakesTheDialogsChoice) {
    test::ScriptedDialogs dialogs;
    test::FakeTextControl controls[14];
    AutoColoursLogic::Labels labels{};
    for (int i = 1; i <= 13; ++i) labels[static_cast<std::size_t>(i)] = &controls[i];
    for (auto& c : controls) c.kind = TextControlKind::Label;
    AutoColoursLogic logic;
    logic.Load(labels);
    test::DialogAnswer answer;
    answer.color = 0x00FF80;
    // Answers are used in order: the first click gets the colour, the second a cancel.
    dialogs.answers = {answer, test::DialogAnswer::Cancel()};
    logic.Cmd_GetColor_Click(3, labels);
    EXPECT_EQ(controls[3].backColor, 0x00FF80);
    EXPECT_EQ(controls[3].text, std::to_string(0x00FF80));
    logic.Cmd_GetColor_Click(3, labels);  // cancelled: unchanged
    EXPECT_EQ(controls[3].backColor, 0x00FF80);
    EXPECT_EQ(AutoColour()[3], RGB(0, 255, 255));  // taken only by Ok
}

}  // namespace
}  // namespace terva

/*
 * Checks how FrmStackLogic gives several plot styles one shared scale and stacks them in equal
 * bands of the graph's height. The fixture fills a table of 45 styles and loads the logic on it; a
 * test then ticks entries, sets the four boxes and calls StackScales, whose results are read back
 * from that same style table. StackScales asks before it changes anything, so the tests queue an
 * answer first. The preview is drawn on a recording device, and the read-out heights come from a
 * free function that needs no fixture.
 */
#include "windows/graphs/stack_window.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "draw/recording_device.h"
#include "draw/styles/plot_styles.h"
#include "support/test_program.h"

namespace terva {
namespace {

class StackWindowTest : public test::ProgramTest {
protected:
    StackWindowTest() {
        styles.NumStyles = 45;
        for (int n = 1; n <= 45; ++n) {
            PlotStyle& s = styles.Style(n);
            s.Name = "VSW" + std::to_string(n);
            s.Type = n >= 20 ? 1 : 3;
        }
        styles.Style(44).Type = 6;
        logic.Controls_Load();
        logic.LoadNavigation();
    }
    // Ticks the first count entries and no others, so the ticked styles run from 26 upwards. A
    // count beyond the list throws from at().
    int Tick(int count) {
        for (StackEntry& e : logic.entries) e.ticked = false;
        for (int i = 0; i < count; ++i) logic.entries.at(static_cast<std::size_t>(i)).ticked = true;
        return count;
    }
    // Declared before logic, which is constructed with it; members are built in the order of
    // declaration.
    MPlotStyles styles;
    FrmStackLogic logic{styles};
};

TEST_F(StackWindowTest, OpensWithTheSoilWaterStylesListedAndTheFirstEightTicked) {
    std::vector<int> listed, ticked;
    for (const StackEntry& e : logic.entries) {
        listed.push_back(e.style);
        if (e.ticked) ticked.push_back(e.style);
    }
    // Type alone does not decide the list: 44 is in it with type 6, while 42, 43 and 45 have type
    // 1 like the listed ones and are left out.
    std::vector<int> expected;
    for (int n = 26; n <= 41; ++n) expected.push_back(n);
    expected.push_back(44);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(ticked, (std::vector<int>{26, 27, 28, 29, 30, 31, 32, 33}));
    EXPECT_EQ(logic.boxes, (std::array<std::string, 4>{"35", "20", "95", "10"}));
}

TEST_F(StackWindowTest, StackingSharesTheHeightInEqualBands) {
    Tick(3);
    // The boxes hold, in order, the scale's maximum and minimum, then the top and bottom position.
    logic.boxes = {"40", "15", "80", "20"};
    // 6 is the message box's Yes, without which nothing is stacked.
    program.Messages().answers = {6};
    ASSERT_TRUE(logic.StackScales());
    EXPECT_TRUE(program.Shown("Set scales and stack position of 3 styles"));
    // The height from 80 down to 20 is 60, so three styles get 20 each, the first ticked one on
    // top. Positions are written with one decimal, while the scale texts go in as typed.
    const std::pair<const char*, const char*> bands[] = {{"80.0", "60.0"}, {"60.0", "40.0"}, {"40.0", "20.0"}};
    for (int i = 0; i < 3; ++i) {
        const PlotStyle& s = styles.Style(26 + i);
        EXPECT_EQ(s.RelativeMax, bands[i].first);
        EXPECT_EQ(s.RelativeMin, bands[i].second);
        EXPECT_EQ(s.WhichAxis, 1);
        EXPECT_EQ(s.ScaleMax, "40");
        EXPECT_EQ(s.ScaleMin, "15");
    }
    // The fourth entry is not ticked and keeps its axis.
    EXPECT_EQ(styles.Style(29).WhichAxis, 0);
}

TEST_F(StackWindowTest, StackIsEnabledOnlyForMoreThanTenAndTwoStyles) {
    struct Case {
        const char *top, *bottom;
        int ticked;
        bool enabled;
    };
    // 70 less 60 is exactly 10 and not enough, while 70 less 59.9 is 10.1 and passes. The last
    // case has ample height but only one style.
    for (const Case c : {Case{"70", "60", 3, false}, Case{"70", "59.9", 3, true}, Case{"70", "20", 1, false}}) {
        Tick(c.ticked);
        logic.boxes[2] = c.top;
        logic.boxes[3] = c.bottom;
        EXPECT_EQ(logic.StackEnabled(), c.enabled) << c.top << "/" << c.bottom << " " << c.ticked;
    }
}

TEST_F(StackWindowTest, RefusalsLeaveTheStylesAsTheyWere) {
    struct Case {
        int ticked;
        std::array<std::string, 4> boxes;
        const char* message;
    };
    const Case cases[] = {{1, {"35", "20", "95", "10"}, "Select at least 2 styles"},
                          {3, {"35", "20", "10", "95"}, "Max position must be greater than min position"},
                          {3, {"abc", "20", "95", "10"}, "Maximum and minimum VSW must be numbers"}};
    // Style 26 is the first entry and so is ticked in every case, which makes it the one a refused
    // stacking would have changed.
    const std::string before = styles.Style(26).ScaleMax;
    for (const Case& c : cases) {
        Tick(c.ticked);
        logic.boxes = c.boxes;
        EXPECT_FALSE(logic.StackScales());
        EXPECT_TRUE(program.Shown(c.message)) << c.message;
        EXPECT_EQ(styles.Style(26).ScaleMax, before);
        EXPECT_EQ(styles.Style(26).WhichAxis, 0);
    }
}

// The refusals and the question are in the words of the language file.
TEST_F(StackWindowTest, TheBoxesReadTheLanguageFile) {
    // Written after the fixture has already loaded the logic, so the wording has to be looked up
    // when a message is needed. The question is put together from two entries with the count
    // between them: "Empiler", 3, "styles-la".
    program.WriteFile("ENG.LNG",
                      "header~\r\n28512~0~Deux styles\r\n28513~0~Haut sur bas\r\n28514~0~Des nombres\r\n"
                      "28515~0~Empiler\r\n28516~0~styles-la\r\n");
    const struct {
        int ticked;
        std::array<std::string, 4> boxes;
        const char* said;
    } cases[] = {{1, {"35", "20", "95", "10"}, "Deux styles"},
                 {3, {"35", "20", "10", "95"}, "Haut sur bas"},
                 {3, {"abc", "20", "95", "10"}, "Des nombres"},
                 {3, {"35", "20", "95", "10"}, "Empiler 3 styles-la ?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        program.Messages().shown.clear();
        // 7 is No: the last case passes the checks and reaches the question, and this answer makes
        // it return false like the refusals.
        program.Messages().answers = {7};
        Tick(c.ticked);
        logic.boxes = c.boxes;
        EXPECT_FALSE(logic.StackScales());
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text, c.said);
    }
}

TEST_F(StackWindowTest, ColoursStartAgainAfterTheSixteenth) {
    EXPECT_EQ(FrmStackLogic::SampleColour(1), 0x800000);
    EXPECT_EQ(FrmStackLogic::SampleColour(12), 0x0000FF);
    // The colours repeat with a period of 16, so 17 gives the colour of 1.
    EXPECT_EQ(FrmStackLogic::SampleColour(16), FrmStackLogic::SampleColour(0));
    EXPECT_EQ(FrmStackLogic::SampleColour(17), FrmStackLogic::SampleColour(1));
}

TEST_F(StackWindowTest, ThePreviewDrawsEachTickedStyleInItsBand) {
    // 17 is the whole list: styles 26 to 41 make 16, and 44 is the last.
    Tick(17);
    styles.Style(26).ScaleMax = "abc";
    draw::RecordingDevice device("Pic_Graph", 300, 220);
    logic.DrawStack(device);
    const std::string drawn = device.Text();
    // Every ticked style's four samples are labelled, words in a scale
    // included.
    std::size_t labels = 0;
    // The search goes on one character after each hit, so every label is counted once; one "29.0%"
    // is expected per style.
    for (std::size_t at = drawn.find("29.0%"); at != std::string::npos; at = drawn.find("29.0%", at + 1)) ++labels;
    EXPECT_EQ(labels, 17u);
}

TEST(StackReadoutsTest, EachPositionStandsAtItsValuesHeightBesideThePicture) {
    // A 200-high picture at 30, read-outs 16 high: 100 at the top, 0 at the bottom.
    const StackReadoutTops tops = PlaceStackReadouts(30, 200, 16, "80", "15", true, 999);
    // 80 lies a fifth down the picture, 40 of 200, and half the read-out's 16 is taken off to
    // centre it: 30 + 40 - 8 = 62. For 15 it is 30 + 170 - 8 = 192.
    EXPECT_DOUBLE_EQ(tops.relativeTop[0], 30 + 0.2 * 200 - 8);
    EXPECT_DOUBLE_EQ(tops.relativeTop[1], 30 + 0.85 * 200 - 8);
    EXPECT_DOUBLE_EQ(tops.vswTop[0], tops.relativeTop[0]);
    EXPECT_DOUBLE_EQ(tops.vswTop[1], tops.relativeTop[1]);
    // With nothing ticked the bottom VSW read-out stays where it was.
    EXPECT_DOUBLE_EQ(PlaceStackReadouts(30, 200, 16, "80", "15", false, 999).vswTop[1], 999);
}

}  // namespace
}  // namespace terva

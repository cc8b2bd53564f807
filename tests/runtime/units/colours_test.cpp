/*
 * Checks the conversions between colour numbers, names, hexadecimal texts and RGB parts, and the
 * table of named report colours. A colour number keeps red in its lowest byte and blue in its
 * highest, while texts are written and read with red first, so many expected values look reversed.
 * The report colours are filled in sets by InitialiseReportColours, partly from an option hook
 * that the test installs. Lookups and the combo loader then work on what has been filled so far.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <map>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/vb/rgb_colours.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/units/colours.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

// The option hooks are shared state, and a test may install one that refers to its own local
// variables. They are cleared after each test so that no later call reaches a variable that is
// gone.
class ColoursTest : public ProgramTest {
protected:
    void TearDown() override { RuntimeOptionHooks() = {}; }
};

TEST_F(ColoursTest, NamesBothWays) {
    struct Case {
        std::int32_t colour;
        const char* name;
    } cases[] = {
        {0, "BLACK"},         {255, "RED"},          {65280, "GREEN"},   {65535, "YELLOW"},
        {16711680, "BLUE"},   {16711935, "MAGENTA"}, {16776960, "CYAN"}, {16777215, "WHITE"},
        {1193046, "#563412"}, {197121, "#010203"},   {1, "#010000"},     {16777214, "#FEFFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourName(c.colour), c.name) << c.colour;
        EXPECT_EQ(ColourFromName(c.name), c.colour) << c.name;
    }
}

TEST_F(ColoursTest, EveryColourComesBackFromItsName) {
    // Steps through 4100 colours. The step is odd and no multiple of 256, so all three parts
    // change along the way.
    for (std::int32_t c = 0; c <= 16777215; c += 4093) {
        ASSERT_EQ(ColourFromName(ColourName(c)), c) << c;
    }
}

TEST_F(ColoursTest, TextsReadAsRedGreenBlue) {
    struct Case {
        const char* text;
        // A decimal text is read with red in the highest byte, the reverse of the stored number:
        // "255" is blue and gives 16711680. Digits before other characters count, so "12abc" is
        // blue 12, or 12 * 65536 = 786432. Texts that cannot be read give 0, which is also black.
        std::int32_t colour;
    } cases[] = {
        {"cyan", 16776960}, {"Red", 255},      {"#FF0000", 255},    {"#ff0000", 255},
        {"16711680", 255},  {"255", 16711680}, {"  255", 16711680}, {"12abc", 786432},
        {"abc", 0},         {"", 0},           {"#GG", 0},          {"#", 0},
        {"#12 34", 0},      {"#123456789", 0}, {"99999999999", 0},  {"#FFFFFFFF", 16711680},
    };
    for (const auto& c : cases) EXPECT_EQ(ColourFromName(c.text), c.colour) << c.text;
}

TEST_F(ColoursTest, ColourFromTextFailsOnBadHexadecimal) {
    // ColourFromText raises an error for the same texts that ColourFromName turns into 0, and
    // shows no message itself.
    for (const char* text : {"#GG", "#", "#12 34"}) {
        try {
            ColourFromText(text);
            ADD_FAILURE() << text;
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), vberr::TypeMismatch) << text;
        }
    }
    EXPECT_EQ(program.Messages().shown.size(), 0u);
}

TEST_F(ColoursTest, HexTextsAndParts) {
    EXPECT_EQ(ColourToHexText(0), "#000000");
    EXPECT_EQ(ColourToHexText(16777215), "#FFFFFF");
    EXPECT_EQ(ColourToHexText(RGB(1, 2, 3)), "#010203");
    EXPECT_EQ(ColourRGBText(197121, 0), "RGB(1,2,3)");
    // A second argument of 1 puts the number itself in front of the parts.
    EXPECT_EQ(ColourRGBText(197121, 1), "197121=RGB(1,2,3)");
    EXPECT_EQ(ColourDescription(255), "RGB(255,0,0)=#FF0000(css)=255(decimal)");
    std::int16_t high = 0, middle = 0, low = 0;
    // The parts come out from the highest byte down: blue, then green, then red.
    SplitColour(RGB(10, 20, 30), high, middle, low);
    EXPECT_EQ(high, 30);
    EXPECT_EQ(middle, 20);
    EXPECT_EQ(low, 10);
    // Numbers outside the colours still give texts, never a failure.
    EXPECT_EQ(ColourName(-1).size(), 7u);
    EXPECT_EQ(ColourRGBText(-1, 0), "RGB(255,255,-1)");
}

TEST_F(ColoursTest, PartsBeyondAByteCountAs255AndNegativeOnesFail) {
    EXPECT_EQ(ColourFromText("#FFFFFFF"), 16777215);  // red part 4095
    EXPECT_EQ(ColourFromText("#7FFF0000"), 255);      // red part 32767
    EXPECT_THROW(ColourFromText("#80000000"), VbError);
    // The text that raises an error in ColourFromText gives 0 here.
    EXPECT_EQ(ColourFromName("#80000000"), 0);
}

TEST_F(ColoursTest, ReportColourTableInSets) {
    std::map<int, std::int32_t> options{{6, 1234}, {5, 777}};
    // The hook refers to the map instead of copying it, so the changes made further down are seen
    // at the next fill. An index that is not in the map gives 0.
    RuntimeOptionHooks().optionColour = [&options](int index) { return options[index]; };
    // -1 fills all the sets at once. Slots are counted from 1, and a slot inside the table may
    // have an empty name, as 33 does, while 41 is outside it and raises an error.
    InitialiseReportColours(-1);
    EXPECT_EQ(ReportColourCount(), 35);
    EXPECT_EQ(ReportColourSlot(1).Name, "Black");
    EXPECT_EQ(ReportColourSlot(20).Colour, RGB(255, 255, 224));
    EXPECT_EQ(ReportColourSlot(29).Colour, RGB(0, 128, 128));
    EXPECT_EQ(ReportColourFromName("lowwater"), 1234);
    EXPECT_EQ(ReportColourFromName("WATER"), 777);
    EXPECT_EQ(ReportColourSlot(33).Name, "");
    EXPECT_THROW(ReportColourSlot(41), VbError);

    // Later option changes reach the table only when their set is filled.
    options[6] = 99;
    options[5] = 88;
    // Set 2 holds "Water" but not "LowWater", so only the first takes its new option value, 88,
    // and the other keeps 1234.
    InitialiseReportColours(2);
    EXPECT_EQ(ReportColourFromName("LowWater"), 1234);
    EXPECT_EQ(ReportColourFromName("Water"), 88);
    InitialiseReportColours(7);  // no set, but the count
    EXPECT_EQ(ReportColourCount(), 35);
}

TEST_F(ColoursTest, ReportColourFromNameFallsBackToText) {
    // Fills set 0 alone. The last check below also needs the sets filled by earlier tests to be
    // gone.
    InitialiseReportColours(0);
    EXPECT_EQ(ReportColourFromName(""), 0);
    // Names are found in any case. A text that names no slot is read as a colour text, and 0 is
    // the answer when that fails too.
    EXPECT_EQ(ReportColourFromName("hotpink"), RGB(255, 20, 147));
    EXPECT_EQ(ReportColourFromName("#010203"), RGB(1, 2, 3));
    EXPECT_EQ(ReportColourFromName("no such"), 0);
    // Before set 1 is filled its slots are empty and do not match.
    EXPECT_EQ(ReportColourFromName("Soil"), 0);
}

TEST_F(ColoursTest, ComboListsTheCountedSlots) {
    struct ColourCombo : test::FakeListControl {
        ColourCombo() : FakeListControl(ListKind::ComboBox, 2) {}
        void SetBackColor(std::int32_t c) override { back = c; }
        // Starts at -1, which is no colour, so the check at the end shows that the loader did set
        // one.
        std::int32_t back = -1;
    } combo;
    combo.Add("old", 1);
    InitialiseReportColours(-1);
    ColourLoadCombo(combo);
    // The old row is gone and 35 rows remain, one for each counted slot. Row 0 is slot 1, so row
    // and slot numbers differ by one. Slots without a name keep their row, as the last one shows.
    ASSERT_EQ(combo.ListCount(), 35);
    EXPECT_EQ(combo.List(0), "Black");
    EXPECT_EQ(combo.List(2), "Red");
    EXPECT_EQ(combo.ItemData(2), 255);
    EXPECT_EQ(combo.List(34), "");
    EXPECT_EQ(combo.back, StandardBackColour);
}

TEST_F(ColoursTest, ComboFailureIsReported) {
    test::FakeListControl combo(ListKind::ComboBox, 2);
    combo.failing = true;
    // The control's error must not leave the loader: one message with the procedure name is all
    // that the caller sees.
    ColourLoadCombo(combo);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("MChecks:ColourLoadCombo()"), std::string::npos);
}

}  // namespace
}  // namespace terva

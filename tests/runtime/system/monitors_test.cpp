/*
 * Checks the monitor list and the system description text. InitialiseMonitors reads the rectangles
 * from the installed source and records the units in which the per-monitor functions then answer;
 * index 0 stands for all monitors together and 1 onwards for single ones. Changing screens
 * therefore has no effect on the count or the single entries until the next InitialiseMonitors
 * call. The description tests format fixed facts first, then look only at the shape of the text
 * for the real machine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "support/test_program.h"

namespace terva {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

class MonitorsTest : public test::ProgramTest {
protected:
    // The source returns the current screens member at each call, so a test can add or remove
    // monitors between two enumerations.
    void SetUp() override {
        ResetMonitorsForTests();
        SetMonitorSource([this] { return screens; });
    }
    void TearDown() override { ResetMonitorsForTests(); }
    std::vector<MonitorRect> screens;
};

// At 15 twips per pixel 1920 x 1080 becomes 28800 x 16200. The per-monitor functions follow the
// units of the last InitialiseMonitors call, while VirtualScreenWidth and VirtualScreenHeight
// convert by their own argument.
TEST_F(MonitorsTest, OneMonitorInPixelsAndTwips) {
    screens = {{0, 0, 1920, 1080}};
    InitialiseMonitors(3);
    EXPECT_EQ(MonitorCount(), 1);
    EXPECT_EQ(MonitorLeft(1), 0);
    EXPECT_EQ(MonitorRight(1), 1920);
    EXPECT_EQ(MonitorBottom(1), 1080);
    EXPECT_EQ(VirtualScreenWidth(3), 1920);
    EXPECT_EQ(VirtualScreenHeight(1), 16200);

    InitialiseMonitors(1);
    EXPECT_EQ(MonitorRight(1), 28800);
    EXPECT_EQ(MonitorBottom(0), 16200);
    // The argument, not the recorded units, decides here.
    EXPECT_EQ(VirtualScreenWidth(3), 1920);

    SetTwipsPerPixel(12.5, 12.5);
    // A size of 1 x 3 makes both products end in a half: 12.5 and 37.5. Rounding halves up would
    // give 13 instead of 12.
    screens = {{0, 0, 1, 3}};
    InitialiseMonitors(1);
    // 12.5 and 37.5 go to the even neighbour.
    EXPECT_EQ(MonitorRight(1), 12);
    EXPECT_EQ(MonitorBottom(1), 38);
}

// Entry 0 spans the outermost edges, from -1280 to 1920. An index above the count or below zero
// reads as 0 and raises no error.
TEST_F(MonitorsTest, TwoMonitorsWithOneLeftOfThePrimary) {
    screens = {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}};
    InitialiseMonitors(3);
    EXPECT_EQ(MonitorCount(), 2);
    EXPECT_EQ(MonitorLeft(0), -1280);
    EXPECT_EQ(MonitorRight(0), 1920);
    EXPECT_EQ(MonitorBottom(0), 1080);
    EXPECT_EQ(VirtualScreenWidth(3), 3200);
    EXPECT_EQ(MonitorLeft(2), -1280);
    EXPECT_EQ(MonitorLeft(3), 0);
    EXPECT_EQ(MonitorRight(-1), 0);
}

// The suffix is empty for exactly one monitor and otherwise carries the count, even 0. Window
// settings read before enumeration would thus look for keys ending in _0.
TEST_F(MonitorsTest, CountBeforeEnumerationAndTheSettingsSuffix) {
    EXPECT_EQ(MonitorCount(), 0);
    EXPECT_EQ(MonitorSuffix(), "_0");
    EXPECT_EQ(MonitorRight(0), 0);
    screens = {{0, 0, 1920, 1080}};
    InitialiseMonitors(3);
    EXPECT_EQ(MonitorSuffix(), "");
    screens.push_back({1920, 0, 3840, 1080});
    InitialiseMonitors(3);
    EXPECT_EQ(MonitorSuffix(), "_2");
    SetMonitorCountForTests(3);
    EXPECT_EQ(MonitorSuffix(), "_3");
}

// The combined rectangle only grows with each enumeration, so the width stays 3200 after the
// second monitor goes. The count and the single entries follow the new list.
TEST_F(MonitorsTest, TheVirtualRectangleKeepsARemovedMonitor) {
    screens = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    InitialiseMonitors(3);
    screens.pop_back();
    InitialiseMonitors(3);
    EXPECT_EQ(MonitorCount(), 1);
    EXPECT_EQ(VirtualScreenWidth(3), 3200);
    EXPECT_EQ(MonitorRight(2), 0);
}

// The traced extents are not the real positions: monitors are laid end to end from 0 in list
// order. 1280 * 15 = 19200 ends the first, and adding 1920 * 15 = 28800 ends the second at 48000.
TEST_F(MonitorsTest, InitialiseTracesSideBySideExtents) {
    program.TraceEverything();
    screens = {{-1280, 0, 0, 1024}, {0, 0, 1920, 1080}};
    InitialiseMonitors(1);
    std::vector<std::string> texts;
    // Drops the nine-character prefix so that the rest can be compared exactly.
    for (const auto& line : program.Trace().lines) texts.push_back(line.substr(9));
    EXPECT_THAT(texts,
                ElementsAre("MExternalMonitors:ST:InitialiseMonitors():units=1:", "MExternalMonitors:D1:  count=2",
                            "MExternalMonitors:D1:  Monitor(1):left=0:right=19200",
                            "MExternalMonitors:D1:  Monitor(2):left=19200:right=48000",
                            "MExternalMonitors:EX:InitialiseMonitors():count=2"));
}

// MonitorMap asks the source again and labels both monitors, and the combined rectangle grows to
// -1280, but the recorded count stays 1 until InitialiseMonitors runs. Colours hold red in the
// lowest byte, then green, then blue.
TEST_F(MonitorsTest, MapLabelsAndCountUnchanged) {
    program.TraceEverything();
    screens = {{0, 0, 1920, 1080}};
    InitialiseMonitors(3);
    screens.push_back({-1280, 0, 0, 1024});
    const auto labels = MonitorMap();
    EXPECT_EQ(MonitorCount(), 1);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].caption, "Monitor 1\n1920*1080\nScale (0, 0)-(1920, 1080)");
    EXPECT_EQ(labels[0].backColour, 173u | 216u << 8 | 230u << 16);
    EXPECT_EQ(labels[1].caption, "Monitor 2\n1280*1024\nScale (-1280, 0)-(0, 1024)");
    EXPECT_EQ(labels[1].backColour, 136u | 155u << 8 | 174u << 16);
    EXPECT_EQ(VirtualRect().left, -1280);
    EXPECT_THAT(program.Trace().lines.back(),
                ::testing::EndsWith("ShowMonitors():Virtual:left=-1280:top=0:right=1920:bottom=1080:count=2"));
}

// 200000000 * 15 is 3000000000, above the 32-bit limit of 2147483647. The pixel units need no
// conversion and work. InitialiseMonitors shows the error as a message and returns, whereas
// MonitorRight passes it to its caller.
TEST_F(MonitorsTest, TwipsBeyond32BitsAreAnOverflow) {
    screens = {{0, 0, 200000000, 1}};
    InitialiseMonitors(3);
    EXPECT_EQ(MonitorRight(1), 200000000);
    InitialiseMonitors(1);
    // Reported by InitialiseMonitors' own trace of the extents.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text,
                ::testing::StartsWith("Overflow\r\nMExternalMonitors:InitialiseMonitors"));
    EXPECT_THROW(MonitorRight(1), VbError);
}

// Amounts are grouped in thousands, and a zero amount prints as nothing, which is why the last
// line ends with no number before kb.
TEST(SystemDescription, FourLinesFromTheFacts) {
    test::TestProgram program;
    SystemFacts facts;
    facts.versionKnown = true;
    facts.osName = "Linux";
    facts.major = 6;
    facts.minor = 1;
    facts.build = 0;
    facts.cpu = "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
    facts.physicalTotalKb = 16318112;
    facts.physicalAvailableKb = 912;
    facts.virtualTotalKb = 1234567890123;
    facts.virtualAvailableKb = 0;
    EXPECT_EQ(SystemInfoText(facts),
              "Linux [6.1.0]\r\n"
              "CPU: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\r\n"
              "Physical Memory:total=16,318,112 kb:available=912 kb\r\n"
              "Virtual Memory:total= 1,234,567,890,123 kb:available= kb");
}

// Real values differ between machines, so only the layout is matched. Amounts that may print as
// nothing use * in the pattern; the physical total must have digits.
TEST(SystemDescription, ThisMachine) {
    test::TestProgram program;
    const std::string info = SystemInfo();
    EXPECT_THAT(info, MatchesRegex("Linux \\[[0-9]+\\.[0-9]+\\.[0-9]+\\]\r\n"
                                   "CPU: [^\r\n]+\r\n"
                                   "Physical Memory:total=[0-9,]+ kb:available=[0-9,]* kb\r\n"
                                   "Virtual Memory:total= [0-9,]* kb:available=[0-9,]* kb"));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(SystemResourcesOK());
    EXPECT_EQ(SystemResources(), "");
}

}  // namespace
}  // namespace terva

// The depth profile of a site's two latest probe readings: zones split where
// the profiles cross, the water gained or lost in each, the two outlines and
// the value scale.
#include <gtest/gtest.h>

#include <filesystem>

#include "options/graph_options.h"
#include "readings/profile_data.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva {
namespace {

struct Profiles {
    std::vector<float> depths, previous, latest;
};

class ProfileDataTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        // Amounts in mm with one place, depths in whole cm.
        SaveLocalSetting("UNITS", "AMT", "mm,1,1");
        LoadFormatCodes();
        InitialiseUnits();
    }
    // A profile object fed with these depths and values.
    static void Feed(CProfileData& data, const Profiles& p, bool answer = true) {
        data.SetSource([p, answer](std::int16_t& count, std::vector<float>& depths, std::vector<float>& previous,
                                   std::vector<float>& latest) {
            count = static_cast<std::int16_t>(p.depths.size());
            for (std::size_t i = 0; i < p.depths.size(); ++i) {
                depths[i + 1] = p.depths[i];
                previous[i + 1] = p.previous[i];
                latest[i + 1] = p.latest[i];
            }
            return answer;
        });
    }
    static void Options(int style, int scaleMode) {
        GOptions().SetProfileOption(0, 0, style);
        GOptions().SetProfileOption(0, 1, scaleMode);
    }
};

TEST_F(ProfileDataTest, ZonesSplitWhereTheProfilesCross) {
    struct Zone {
        double depth, middle, amount;
    };
    struct Case {
        const char* name;
        Profiles profiles;
        bool demo;
        std::vector<Zone> zones;
    };
    const Case cases[] = {
        {"wetter all the way down: one zone", {{20, 50}, {25, 30}, {28, 34}}, false, {{50, 25, 18.0}}},
        {"wetter above, drier below",
         {{20, 40}, {25, 30}, {30, 26}},
         false,
         {{31.11, 15.56, 12.78}, {40, 35.56, -1.78}}},
        {"the example picture's data", {}, true, {{46.67, 23.33, 21.67}, {105.45, 76.06, -10.98}, {120, 112.73, 5.82}}},
        // Equal values count as not wetter: the zone closes where the latest
        // stops being wetter (the profiles meet at depth 40).
        {"wetter, then equal", {{20, 40, 60}, {20, 30, 30}, {24, 30, 30}}, false, {{40, 20, 12}, {60, 50, 0}}},
        // A profile with one value at both depths of a layer gives no crossing:
        // the layer adds nothing and no zone closes there.
        {"no crossing found", {{20, 40}, {25, 25}, {30, 20}}, false, {{40, 20, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProfileData data;
        Feed(data, c.profiles);
        ASSERT_TRUE(data.Calculate(c.demo, 0, 0, 0));
        ASSERT_EQ(data.ZoneCount(), static_cast<int>(c.zones.size()));
        EXPECT_EQ(data.ZoneDepth(0), 0);
        for (int z = 1; z <= data.ZoneCount(); ++z) {
            const Zone& zone = c.zones[static_cast<std::size_t>(z - 1)];
            EXPECT_NEAR(data.ZoneDepth(z), zone.depth, 0.01) << "zone " << z;
            EXPECT_NEAR(data.ZoneMidDepth(z), zone.middle, 0.01) << "zone " << z;
            EXPECT_NEAR(data.ZoneAmount(z), zone.amount, 0.01) << "zone " << z;
        }
    }
}

TEST_F(ProfileDataTest, ZoneTextsInTheUsersUnitsWithASign) {
    CProfileData data;
    Feed(data, {{20, 40}, {25, 30}, {30, 26}});
    ASSERT_TRUE(data.Calculate(false, 0, 0, 0));
    EXPECT_EQ(data.ZoneAmountText(1, false), "+12.8");
    EXPECT_EQ(data.ZoneAmountText(2, true), "-1.8 mm");
    EXPECT_EQ(data.ZoneDepthText(1, true), "31 cm");
    EXPECT_EQ(data.VSWValueText(1, true), "");
    Feed(data, {{20, 50}, {25, 30}, {28, 34}});
    ASSERT_TRUE(data.Calculate(false, 0, 0, 0));
    EXPECT_EQ(data.ZoneAmountText(1, false), "+18.0");
    // No change is a gain of nothing.
    Feed(data, {{20}, {25}, {25}});
    ASSERT_TRUE(data.Calculate(false, 0, 0, 0));
    EXPECT_EQ(data.ZoneAmountText(1, false), "+0.0");
    // A loss too small for the places shown stays a loss.
    Feed(data, {{20}, {25}, {24.98F}});
    ASSERT_TRUE(data.Calculate(false, 0, 0, 0));
    EXPECT_EQ(data.ZoneAmountText(1, false), "-0.0");
}

TEST_F(ProfileDataTest, OutlinesEncloseWettingAndDrying) {
    // Depth 20 wetter by 5, depth 40 drier by 4; the crossing near 31.1.
    const Profiles p{{20, 40}, {25, 30}, {30, 26}};
    struct Case {
        int style;
        // Points 1 to 8: down 0, 20, 31.1, 40, then back up.
        std::vector<double> wetting, drying;
    };
    const double x = 27.78;  // the value where the profiles cross
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 5, 5}, {0, 0, 0, 0, -4, 0, 0, 0}},
        {1, {25, 25, x, 30, 30, x, 30, 30}, {25, 25, x, 30, 26, x, 25, 25}},
    };
    const double depths[] = {0, 20, 31.11, 40, 40, 31.11, 20, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Options(c.style, 2);
        CProfileData data;
        Feed(data, p);
        ASSERT_TRUE(data.Calculate(false, 0, 0, 0));
        ASSERT_EQ(data.PolygonCount(), 8);
        for (int k = 1; k <= 8; ++k) {
            const auto at = static_cast<std::size_t>(k - 1);
            EXPECT_NEAR(data.PolygonDepth(k), depths[at], 0.01) << k;
            EXPECT_NEAR(data.PolygonValue(1, k), c.wetting[at], 0.01) << k;
            EXPECT_NEAR(data.PolygonValue(0, k), c.drying[at], 0.01) << k;
        }
        EXPECT_EQ(data.ProfileValue(0, 1), c.style == 0 ? 0 : 25);
        EXPECT_EQ(data.ProfileValue(1, 2), c.style == 0 ? -4 : 26);
        EXPECT_EQ(data.Depth(0), 0);
        EXPECT_EQ(data.ProfileValue(1, 0), data.ProfileValue(1, 1));
    }
}

TEST_F(ProfileDataTest, ScaleByStyleAndMode) {
    // Changes +5 and -4; values 25 to 30.
    const Profiles p{{20, 40}, {25, 30}, {30, 26}};
    // Changes +2 and +6 only.
    const Profiles wetter{{20, 40}, {25, 30}, {27, 36}};
    struct Case {
        int style, mode;
        const Profiles* profiles;
        double min, max;
    };
    // Scales of the picture options: values 10 to 50, changes -5 to 5.
    const Case cases[] = {
        {0, 0, &p, -5, 5},
        {0, 1, &p, -4.5, 5.5},  // centred: the width of -5 to 5 around -4 to 5
        {0, 2, &p, -4, 5},
        // The largest change starts at 0, the smallest at the changes.
        {0, 2, &wetter, 2, 6},
        {1, 0, &p, 10, 50},
        {1, 1, &p, 25, 65},
        {1, 2, &p, 25, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.mode));
        Options(c.style, c.mode);
        CProfileData data;
        Feed(data, *c.profiles);
        ASSERT_TRUE(data.Calculate(false, 0, 0, 0));
        EXPECT_DOUBLE_EQ(data.ScaleMin(), c.min);
        EXPECT_DOUBLE_EQ(data.ScaleMax(), c.max);
    }
    // Another mode leaves the scale as it was.
    Options(0, 7);
    CProfileData data;
    Feed(data, p);
    ASSERT_TRUE(data.Calculate(false, 0, 0, 0));
    EXPECT_EQ(data.ScaleMin(), 0);
    EXPECT_EQ(data.ScaleMax(), 0);
}

TEST_F(ProfileDataTest, NoEarlierReadingOrNoDepthsGiveNothing) {
    struct Case {
        const char* name;
        Profiles profiles;
        bool answer;
    };
    const Case cases[] = {
        {"the store has no earlier probe reading", {{20}, {25}, {30}}, false},
        {"no depths", {{}, {}, {}}, true},
        {"more depths than a probe has",
         {std::vector<float>(17, 10), std::vector<float>(17, 1), std::vector<float>(17, 2)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProfileData data;
        if (c.profiles.depths.size() > 16) {
            data.SetSource([](std::int16_t& count, std::vector<float>&, std::vector<float>&, std::vector<float>&) {
                count = 17;
                return true;
            });
        } else {
            Feed(data, c.profiles, c.answer);
        }
        EXPECT_FALSE(data.Calculate(false, 0, 0, 0));
        EXPECT_EQ(data.NumDepths(), 0);
        EXPECT_EQ(data.Depth(1), 0);
        EXPECT_EQ(data.ZoneCount(), 0);
        EXPECT_EQ(data.PolygonCount(), 0);
    }
}

}  // namespace
}  // namespace terva

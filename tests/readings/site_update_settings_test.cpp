// A site's available water and its amount at the season start follow the
// update settings the user keeps, as the program's own objects read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "options/graph_options.h"
#include "readings/update_settings.h"
#include "runtime/settings/settings.h"
#include "seasons/sites/site_values_fixture.h"

namespace terva {
namespace {

class SiteUpdateSettingsTest : public test::SiteValuesTest {
protected:
    void SetUp() override {
        SiteValuesTest::SetUp();
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        Set({{"FULL", 120.0}, {"REFILL", 80.0}, {"PWP", 40.0}});
    }
    // A key of section "Update" of the shared settings, read as at start-up.
    void Stored(std::string_view key, std::string_view value) {
        ASSERT_TRUE(SaveSharedSetting("Update", key, Variant(value)));
        UpdateSettings().LoadUpdateSettings();
    }
};

TEST_F(SiteUpdateSettingsTest, AvailableWaterFollowsTheAvailableMode) {
    // Modes 0 and 1 span Refill to Full, the others PWP to Full; 0 and 2
    // count from the lower limit up, the others from Full down.
    struct Case {
        const char* mode;
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {"0", 100, "50%"}, {"0", 90, "25%"}, {"0", 130, "125%"}, {"1", 100, "50%"}, {"1", 90, "75%"},
        {"2", 100, "75%"}, {"2", 60, "25%"}, {"3", 100, "25%"},  {"3", 60, "75%"},  {"7", 100, "25%"},
    };
    for (const Case& c : cases) {
        Stored("AvailableMode", c.mode);
        EXPECT_EQ(Sites().Available(c.amount), c.text) << "mode " << c.mode << ", amount " << c.amount;
    }
    // A change in the update options counts before it is saved.
    UpdateSettings().SetAvailableMode(2);
    EXPECT_EQ(Sites().Available(100), "75%");
    EXPECT_DOUBLE_EQ(Sites().AvailableMinimum(), 40);
}

TEST_F(SiteUpdateSettingsTest, SeasonStartAmountFollowsScheduleFromAndTheProportion) {
    readings->cells[{3, 1}] = 95;  // RZ1 of the first reading
    struct Case {
        const char* scheduleFrom;
        const char* proportion;
        double amount;
    };
    // From the latest reading (0) the first reading's RZ1 serves; otherwise
    // the proportion of Refill to Full.
    const Case cases[] = {{"2", "50", 100}, {"1", "25", 90}, {"2", "abc", 80}, {"0", "25", 95}};
    for (const Case& c : cases) {
        Stored("ScheduleFrom", c.scheduleFrom);
        Stored("SeasonStartProportion", c.proportion);
        EXPECT_DOUBLE_EQ(Sites().SeasonStartAmount(), c.amount)
            << "from " << c.scheduleFrom << ", proportion " << c.proportion;
    }
}

}  // namespace
}  // namespace terva

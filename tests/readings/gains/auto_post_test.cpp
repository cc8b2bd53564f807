// Gains the store posts by itself from rises of soil water between readings.
#include "readings/gains/auto_post.h"

#include <gtest/gtest.h>

#include <map>

#include "../readings_fixture.h"
#include "readings/gains/gain_services.h"
#include "readings/update_settings.h"

namespace terva {
namespace {

// Drives CAutoPostGain over readings three days apart, with hooks in place of the root zone
// calculation and the posting. At() makes a column current and asks for a post; one hook feeds it
// levels from rz1, the other collects the gains in posted. The poster remembers the reading it
// examined before, so columns are visited from left to right and column 1 merely opens the first
// interval.
struct Posted {
    double date, amount, dwu;
    int kind;
};

class AutoPostTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        // Both hooks capture this fixture, so they are reset again in TearDown; one left behind
        // would point to a destroyed test object.
        ResetGainHooks();
        AddReadings({1, 1, 1});
        Exec("UPDATE R10 SET DATE = 20 + (ID - 1) * 3, EDWU = 4");
        GainHooks().calculateRZ1 = [this](CVCRData& s, long column) {
            if (!rz1.count(column)) return false;
            s.SetCell(s.RZ1Row(), column, Variant(rz1[column]));
            return true;
        };
        GainHooks().postGain = [this](double date, double amount, double dwu, int kind, bool) {
            posted.push_back({date, amount, dwu, kind});
            return true;
        };
        UpdateSettings().SetPDWUMethod(1);
    }
    void TearDown() override {
        ResetGainHooks();
        ReadingsTest::TearDown();
    }
    bool At(long column, double threshold) {
        store.SetCurrentColumn(static_cast<int>(column));
        return post.DoAutomaticPostGain(threshold);
    }

    std::map<long, double> rz1{{1, 80}, {2, 83}, {3, 70}};
    std::vector<Posted> posted;
    CAutoPostGain post{store};
};

// From 80 to 83 in three days is a DWU of (80 - 83) / 3 = -1, below the threshold of 2. The gain
// is the rise plus the estimated use, 3 + 3 * 4 = 15, and counting it makes the probe DWU (80 + 15
// - 83) / 3 = 4.
TEST_F(AutoPostTest, ARiseBetweenReadingsPostsTheGainItNeeds) {
    Load();
    ASSERT_TRUE(post.AutomaticPostGainInitialise(1, 1, 0, "SiteGDWU*0.2"));
    EXPECT_FALSE(At(1, 2));
    EXPECT_TRUE(At(2, 2));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_NEAR(posted[0].date, 22.7, 1e-9);
    EXPECT_DOUBLE_EQ(posted[0].amount, 15);
    EXPECT_DOUBLE_EQ(posted[0].dwu, 4);
    // The probe DWU counts the gain.
    EXPECT_DOUBLE_EQ(store.ValueD(store.PDwuRow(), 2), 4);
    // A fall the water use explains posts nothing.
    EXPECT_FALSE(At(3, 2));
    EXPECT_NEAR(store.ValueD(store.PDwuRow(), 3), 13.0 / 3, 1e-9);
}

TEST_F(AutoPostTest, KeydataGainsAreDatedOnTheReadingAndThePDWUStaysWithoutTheGain) {
    sites.Set(10, "OPTIONS", std::string(40, 'G') + "H");
    UpdateSettings().SetPDWUMethod(0);
    Load();
    post.AutomaticPostGainInitialise(1, 0, 0, "");
    At(1, 2);
    ASSERT_TRUE(At(2, 2));
    EXPECT_DOUBLE_EQ(posted[0].date, 23);
    EXPECT_EQ(posted[0].kind, 0);
    EXPECT_DOUBLE_EQ(store.ValueD(store.PDwuRow(), 2), -1);
}

// With 0 as the first argument the water use comes from the interval before, (90 - 81) / 3 = 3 a
// day, not from the estimated 4, so the amount is 12 and not 15.
TEST_F(AutoPostTest, TheProbeDWUOfAnIntervalWithoutAGainIsUsed) {
    rz1 = {{1, 90}, {2, 81}, {3, 84}};
    Load();
    post.AutomaticPostGainInitialise(0, 1, 0, "");
    At(1, 2);
    EXPECT_FALSE(At(2, 2));  // PDWU 3, no gain
    ASSERT_TRUE(At(3, 2));
    EXPECT_DOUBLE_EQ(posted[0].amount, 3 * 3 + 3);
}

TEST_F(AutoPostTest, NoIntervalIsFormedAcrossSites) {
    Load();
    post.AutomaticPostGainInitialise(1, 1, 0, "");
    At(1, 2);
    // Column 1 was examined under site 10 and cannot open an interval for site 11. Back on site 10
    // it has to be examined again first.
    store.SetSiteNumber(11);
    EXPECT_FALSE(At(2, 2));
    EXPECT_TRUE(posted.empty());
    store.SetSiteNumber(10);
    At(1, 2);
    EXPECT_TRUE(At(2, 2));
}

TEST_F(AutoPostTest, NoNegativeGainIsPosted) {
    // PDWU (80 - 79) / 3 is below the threshold, but with no water use the
    // amount is -1.
    Exec("UPDATE R10 SET EDWU = 0");
    rz1 = {{1, 80}, {2, 79}};
    Load();
    post.AutomaticPostGainInitialise(1, 1, 0, "");
    At(1, 2);
    EXPECT_FALSE(At(2, 2));
    EXPECT_TRUE(posted.empty());
}

TEST_F(AutoPostTest, ColumnsWithoutRootZoneAmountsAreNotExamined) {
    rz1.erase(2);
    Load();
    post.AutomaticPostGainInitialise(1, 1, 0, "");
    At(1, 2);
    EXPECT_FALSE(At(2, 2));
    // Six days with a fall of 10 give a DWU of 1.67; the use of 24 less that fall leaves a gain of
    // 14.
    ASSERT_TRUE(At(3, 20));  // the interval runs from column 1
    EXPECT_DOUBLE_EQ(posted[0].amount, 4 * 6 + 70 - 80);
}

TEST_F(AutoPostTest, GainNeedsPostingDatesTheGainInTheInterval) {
    ReadingsHooks().updateReadings = [](CVCRData&, bool) { return true; };
    Load();
    // The threshold is 2. Under option 1 a probe DWU of 1 needs a gain and 3 does not; option 2
    // takes 3 as well, but not two readings at one moment. The date is the middle of the interval,
    // 14:00 to 06:00 giving 22:00, while middles at 01:00 or midnight come out as noon.
    struct Case {
        double previous, current, probeDWU;
        std::int16_t option;
        bool needed;
        double date;
    } cases[] = {
        {20 + 20.0 / 24, 21 + 6.0 / 24, 1, 1, true, 21.5},
        {21 + 14.0 / 24, 22 + 6.0 / 24, 1, 1, true, 21 + 22.0 / 24},
        {20, 21, 3, 1, false, 20.5},
        {20, 21, 3, 2, true, 20.5},
        {21, 21, 1, 2, false, 21.5},
    };
    for (const auto& c : cases) {
        // std::to_string keeps six decimals, so 20 + 20 / 24 goes in as 20.833333; the date check
        // below allows for that.
        sites.Set(10, "PREVDATE", std::to_string(c.previous));
        sites.Set(10, "CRNTDATE", std::to_string(c.current));
        sites.Set(10, "PROBEDWU", std::to_string(c.probeDWU));
        sites.Set(10, "UPPERAMT", "30");
        sites.Set(10, "LOWERAMT", "12");
        double date = 0;
        float amount = 0;
        EXPECT_EQ(post.GainNeedsPosting(c.option, 2, date, amount), c.needed) << c.previous;
        EXPECT_NEAR(date, c.date, 1e-5) << c.previous;
        EXPECT_FLOAT_EQ(amount, 18);
    }
    sites.Set(10, "PREVDATE", "0");
    double date = -1;
    float amount = -1;
    EXPECT_FALSE(post.GainNeedsPosting(2, 2, date, amount));
    EXPECT_EQ(date, -1);
}

}  // namespace
}  // namespace terva

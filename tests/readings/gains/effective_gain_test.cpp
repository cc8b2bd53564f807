// One gain's effective amount on demand.
#include "readings/gains/effective_gain.h"

#include <gtest/gtest.h>

#include "../readings_fixture.h"
#include "readings/gains/gain_services.h"
#include "readings/update_settings.h"

namespace terva {
namespace {

class EffectiveGainTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        ResetGainHooks();
        // Probe day 5, irrigation day 6, rain day 7, probe day 8.
        AddReadings({1, 2, 3, 1});
        Exec("UPDATE R10 SET DATE = 4 + ID");
        Load();
        rz1 = store.RZ1Row();
        Set(rz1, 1, 90);
        Set(rz1, 2, 92);
        Set(rz1, 4, 98);
        Set(store.PDwuRow(), 4, 3);
        Set(store.EDwuRow(), 4, 5);
        Set(store.EffectiveRow(), 3, 0);
        Set(store.EffectiveRow(), 2, 0);
        Set(store.DeliveredRow(), 2, -40);
        Set(rz1, -2, 200);
        UpdateSettings().SetChopToFull(0);
        UpdateSettings().SetKeepPositive(1);
        store.SetCurrentColumn(2);
    }
    void Set(int row, long column, double value) {
        store.SetHandleDeliveredGainSource(1);
        store.SetCell(row, column, Variant(value));
        store.SetHandleDeliveredGainSource(0);
    }
    double Effective() { return store.Cell(store.EffectiveRow(), 2).Number(); }
    double Delivered() { return store.Cell(store.DeliveredRow(), 2).Number(); }

    int rz1 = 0;
    CEffectiveGain gain{store};
};

TEST_F(EffectiveGainTest, WaterBalanceWithTheProbeOrEstimatedDWU) {
    ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 1));
    EXPECT_DOUBLE_EQ(Effective(), 17);
    EXPECT_DOUBLE_EQ(Delivered(), 40);

    Set(store.EffectiveRow(), 3, 4);
    ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 1));
    EXPECT_DOUBLE_EQ(Effective(), 21);
    ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 2));
    EXPECT_DOUBLE_EQ(Effective(), 8 + 15 + 4);
}

TEST_F(EffectiveGainTest, TheGainIsChoppedToFull) {
    Set(rz1, -2, 105);
    UpdateSettings().SetChopToFull(1);
    ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.EffectiveRow(), 1));
    EXPECT_DOUBLE_EQ(Effective(), 13);
}

TEST_F(EffectiveGainTest, FormulaWritesTheDeliveredAmountBackPositive) {
    struct Case {
        const char* formula;
        std::int16_t keepPositive;
        double effective;
    } cases[] = {{"IRRIGATION * 0.9", 1, 36}, {"45", 0, -5}, {"45", 1, 0}, {"IRRIGATION *", 1, 0}};
    for (const auto& c : cases) {
        Set(store.DeliveredRow(), 2, -40);
        UpdateSettings().SetEffectiveFormula(1, c.formula);
        UpdateSettings().SetKeepPositive(c.keepPositive);
        ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 0)) << c.formula;
        EXPECT_DOUBLE_EQ(Effective(), c.effective) << c.formula;
        EXPECT_DOUBLE_EQ(Delivered(), 40) << c.formula;
    }
}

TEST_F(EffectiveGainTest, ABalanceWithoutAProbeReadingAfterwardsIsRefusedAloud) {
    store.SetCurrentColumn(3);
    Set(store.DeliveredRow(), 3, -10);
    // The last reading becomes a rain.
    Set(store.TypeRow(), 4, 3);
    ASSERT_EQ(store.ColType(4), 3);
    EXPECT_FALSE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 1));
    EXPECT_DOUBLE_EQ(store.Cell(store.DeliveredRow(), 3).Number(), -10);
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown.back().text.find("probe reading"), std::string::npos);
}

TEST_F(EffectiveGainTest, MenusDoNothingOutsideAGainsRows) {
    gain.CalculateEffectiveFromMenu(0, store.DateRow());
    gain.CalculateEffectiveFromMenu(0, -1);
    EXPECT_DOUBLE_EQ(Delivered(), -40);
    gain.CalculateEffectiveFromMenu(1, store.DeliveredRow());
    EXPECT_DOUBLE_EQ(Effective(), 17);
}

TEST_F(EffectiveGainTest, WeHaveAGainGivesTheMenuCaptions) {
    struct Case {
        long column;
        std::int16_t result;
    } cases[] = {{1, 0}, {2, 2}, {3, 2}};
    for (const auto& c : cases) {
        store.SetCurrentColumn(static_cast<int>(c.column));
        store.SetUserCurrentProfile();
        std::string pdwu, edwu, formula;
        EXPECT_EQ(gain.WeHaveAGain(pdwu, edwu, formula), c.result) << c.column;
        if (c.result == 2) {
            EXPECT_EQ(pdwu.rfind("&Probe DWU (", 0), 0u) << pdwu;
            EXPECT_EQ(edwu.rfind("&Estimated DWU (", 0), 0u) << edwu;
            EXPECT_EQ(formula, UpdateSettings().EffectiveFormula(c.column == 3 ? 0 : 1));
        }
    }
}

}  // namespace
}  // namespace terva

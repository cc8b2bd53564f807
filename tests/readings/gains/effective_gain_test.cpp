// One gain's effective amount on demand.
#include "readings/gains/effective_gain.h"

#include <gtest/gtest.h>

#include "../readings_fixture.h"
#include "readings/gains/gain_services.h"
#include "readings/update_settings.h"

namespace terva {
namespace {

// Works out the effective amount of one gain on demand, by formula (method 0) or by a water
// balance with the probe DWU (1) or the estimated DWU (2). The first fixture has gains in columns
// of their own between two probe readings; the second keeps them in keydata rows of the probe
// readings. CEffectiveGain takes the gain from the store's current column and the row it is given,
// writes the effective amount and turns the marked, negative delivered amount positive. A refused
// calculation leaves the mark in place.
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
    // Source 1 stores the value as given, so a test decides itself whether a delivered amount is
    // marked.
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

// The level rises from 90 to 98 between the probe readings of days 5 and 8. With the probe DWU of
// 3 that makes 8 + 3 * 3 = 17; method 2 puts the estimated 5 a day in its place, 15 for the three
// days.
TEST_F(EffectiveGainTest, WaterBalanceWithTheProbeOrEstimatedDWU) {
    ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 1));
    EXPECT_DOUBLE_EQ(Effective(), 17);
    EXPECT_DOUBLE_EQ(Delivered(), 40);

    Set(store.EffectiveRow(), 3, 4);
    // The delivered amount is already positive from the first call; a gain without its mark can
    // still be worked out again.
    ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 1));
    EXPECT_DOUBLE_EQ(Effective(), 21);
    ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 2));
    EXPECT_DOUBLE_EQ(Effective(), 8 + 15 + 4);
}

// The balance alone gives 17, but the level at the gain is 92 and Full, held in column -2, is 105,
// which leaves room for 13. Passing the effective row finds the same gain as the delivered row.
TEST_F(EffectiveGainTest, TheGainIsChoppedToFull) {
    Set(rz1, -2, 105);
    UpdateSettings().SetChopToFull(1);
    ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.EffectiveRow(), 1));
    EXPECT_DOUBLE_EQ(Effective(), 13);
}

// On 40 delivered, a factor of 0.9 gives 36 and a loss of 45 gives -5, which the keep-positive
// setting turns into 0. The incomplete formula also ends at 0 and still counts as done, so the
// mark is removed.
TEST_F(EffectiveGainTest, FormulaWritesTheDeliveredAmountBackPositive) {
    struct Case {
        const char* formula;
        std::int16_t keepPositive;
        double effective;
    } cases[] = {{"IRRIGATION * 0.9", 1, 36}, {"45", 0, -5}, {"45", 1, 0}, {"IRRIGATION *", 1, 0}};
    for (const auto& c : cases) {
        // The previous case wrote the amount back as 40, so the mark is set anew.
        Set(store.DeliveredRow(), 2, -40);
        UpdateSettings().SetEffectiveFormula(1, c.formula);
        UpdateSettings().SetKeepPositive(c.keepPositive);
        ASSERT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 0)) << c.formula;
        EXPECT_DOUBLE_EQ(Effective(), c.effective) << c.formula;
        EXPECT_DOUBLE_EQ(Delivered(), 40) << c.formula;
    }
}

// With column 4 turned into a rain, no probe reading closes the interval after the gain in column
// 3. The call returns false, shows a message and keeps the -10 marked.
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

// A probe column is no failure: the call returns true and just tells the user. False is kept for a
// gain that could not be worked out, as with method 3 below.
TEST_F(EffectiveGainTest, AColumnWithoutAGainIsNothingToDo) {
    store.SetCurrentColumn(1);
    EXPECT_TRUE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 1));
    EXPECT_DOUBLE_EQ(store.Cell(store.EffectiveRow(), 1).Number(), 100);
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown.back().text.find("no gain"), std::string::npos);
    // An unknown method is refused on a gain.
    store.SetCurrentColumn(2);
    EXPECT_FALSE(gain.CalculateEffectiveGainAndSave(store.DeliveredRow(), 3));
    EXPECT_DOUBLE_EQ(Delivered(), -40);
}

// The first argument is the method. The date row and row -1 hold no gain, so the formula method
// leaves the -40 marked.
TEST_F(EffectiveGainTest, MenusDoNothingOutsideAGainsRows) {
    gain.CalculateEffectiveFromMenu(0, store.DateRow());
    gain.CalculateEffectiveFromMenu(0, -1);
    EXPECT_DOUBLE_EQ(Delivered(), -40);
    gain.CalculateEffectiveFromMenu(1, store.DeliveredRow());
    EXPECT_DOUBLE_EQ(Effective(), 17);
}

// Column 1 is a probe reading and gives 0, the two gains give 2. The numbers inside the captions
// are left open, as rfind from position 0 checks just how each one starts; the formula must be
// that of the gain's own kind.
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

// Gains in the keydata rows of the reading columns: K1 delivered rain, K2
// delivered irrigation, K3 effective rain, K4 effective irrigation.
class KeydataGainTest : public test::ReadingsTest {
protected:
    // KEYS and OPTIONS are set before Load, which builds the keydata rows from them; the
    // assertions stop the test if the effective rows were not found. The gain sits on the last
    // probe reading, so its balance has to end there and not at a later reading.
    void SetUp() override {
        ReadingsTest::SetUp();
        ResetGainHooks();
        sites.Set(10, "KEYS", "DR~DI~ER~EI");
        sites.Set(10, "OPTIONS", std::string(40, 'G') + "HIKHJ");
        // Probe readings on days 10, 12 and 14.
        AddReadings({1, 1, 1});
        Exec("UPDATE R10 SET DATE = 8 + 2 * ID");
        Load();
        ASSERT_GT(store.EIRow(), 0);
        ASSERT_GT(store.ERRow(), 0);
        const int rz1 = store.RZ1Row();
        Set(rz1, 1, 100);
        Set(rz1, 2, 104);
        Set(rz1, 3, 110);
        Set(store.PDwuRow(), 3, 4);
        Set(rz1, -2, 200);
        // Effective rain on the previous reading is before the balance's span.
        Set(store.ERRow(), 2, 3);
        // On the gain's own reading: its delivered irrigation (marked), an old
        // effective irrigation and an effective rain.
        Set(store.DIRow(), 3, -30);
        Set(store.EIRow(), 3, 7);
        Set(store.ERRow(), 3, 2);
        UpdateSettings().SetChopToFull(0);
        UpdateSettings().SetKeepPositive(1);
        store.SetCurrentColumn(3);
    }
    void Set(int row, long column, double value) {
        store.SetHandleDeliveredGainSource(1);
        store.SetCell(row, column, Variant(value));
        store.SetHandleDeliveredGainSource(0);
    }
    double Cell(int row) { return store.Cell(row, 3).Number(); }

    CEffectiveGain gain{store};
};

TEST_F(KeydataGainTest, TheBalanceRunsToTheGainsOwnReading) {
    struct Case {
        const char* name;
        std::int16_t chop;
        double full;
        double effective;
    } const cases[] = {
        // (110 - 104) + 2 days x 4 + the rain of 2 beside it; not the 7 in
        // the gain's own cell, not the rain of the previous reading.
        {"no chop", 0, 200, 16},
        // The level before the gain is the mean of 104 and 110: 120 - 107.
        {"chopped to Full", 1, 120, 13},
    };
    // The first run overwrites both irrigation cells, so the mark and the old 7 are put back
    // before the second. Chopping applies there because 107 + 16 = 123 would pass the Full of 120.
    for (const Case& c : cases) {
        Set(store.DIRow(), 3, -30);
        Set(store.EIRow(), 3, 7);
        Set(store.RZ1Row(), -2, c.full);
        UpdateSettings().SetChopToFull(c.chop);
        // The graph's irrigation menu stands for the delivered irrigation row.
        gain.CalculateEffectiveFromMenu(1, -2);
        EXPECT_DOUBLE_EQ(Cell(store.EIRow()), c.effective) << c.name;
        EXPECT_DOUBLE_EQ(Cell(store.DIRow()), 30) << c.name;
        EXPECT_DOUBLE_EQ(Cell(store.ERRow()), 2) << c.name;
    }
}

// The reading in column 2 has an effective rain but no delivered irrigation, so its effective
// irrigation cell must stay unwritten. The date row is no gain row either, even on a reading that
// has a gain; both calls return true and change nothing.
TEST_F(KeydataGainTest, AReadingWithoutTheGainsDeliveredAmountIsNothingToDo) {
    store.SetCurrentColumn(2);
    EXPECT_TRUE(gain.CalculateEffectiveGainAndSave(store.DIRow(), 1));
    EXPECT_TRUE(store.Cell(store.EIRow(), 2).IsNull() || store.Cell(store.EIRow(), 2).IsEmpty());
    // Rows that hold no gain, on the gain's own reading.
    store.SetCurrentColumn(3);
    EXPECT_TRUE(gain.CalculateEffectiveGainAndSave(store.DateRow(), 1));
    EXPECT_DOUBLE_EQ(Cell(store.DIRow()), -30);
    EXPECT_DOUBLE_EQ(Cell(store.EIRow()), 7);
}

}  // namespace
}  // namespace terva

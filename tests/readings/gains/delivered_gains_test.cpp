// A delivered amount written into the grid marks its gain, and the formula
// kind of effective amount.
#include <gtest/gtest.h>

#include "../readings_fixture.h"
#include "formulas/evaluate.h"
#include "readings/update_settings.h"

namespace terva {
namespace {

// Checks that SetCell stores a delivered amount as a negative number when its effective amount
// still has to be worked out, and what the effective formula returns. Whether a cell is marked
// depends on its row, its column, the effective method of its kind (0 rain, 1 irrigation) and the
// source set in the store. Write() sets that source around a single write, and the tests read the
// cell back to see the sign.
class DeliveredGainsTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        // Columns: probe, irrigation, flood, rain, probe.
        AddReadings({1, 2, 26, 3, 1});
        UpdateSettings().SetEffectiveMethod(0, 0);
        UpdateSettings().SetEffectiveMethod(1, 1);
    }
    void TearDown() override {
        store.SetHandleDeliveredGainSource(0);
        ReadingsTest::TearDown();
    }
    // The source is state of the store, not of the write, so it goes back to 0 at once; otherwise
    // a later plain SetCell would be treated as coming from the same source.
    void Write(int row, long column, double amount, std::int16_t source) {
        store.SetHandleDeliveredGainSource(source);
        store.SetCell(row, column, Variant(amount));
        store.SetHandleDeliveredGainSource(0);
    }
};

TEST_F(DeliveredGainsTest, GainColumnsMarkDeliveredAmountsBySourceAndMethod) {
    Load();
    const int r3 = store.DeliveredRow();
    const int r1 = store.EffectiveRow();
    struct Case {
        const char* what;
        int row;
        long column;
        std::int16_t method;  // of the column's kind
        double before;
        std::int16_t source;
        double written;
        double stored;
    } cases[] = {
        {"ordinary write into irrigation", r3, 2, 1, 0, 0, 15, -15},
        {"zero is never marked", r3, 2, 1, 0, 0, 0, 0},
        {"flood column", r3, 3, 1, 0, 0, 15, 15},
        {"write-back", r3, 2, 1, 0, 1, 15, 15},
        {"effective row", r1, 2, 1, 0, 0, 15, 15},
        {"rain with method none", r3, 4, 0, 0, 0, 15, 15},
        {"rain with a method", r3, 4, 2, 0, 0, 15, -15},
        {"edit by less than half", r3, 2, 3, 30, 3, 30.3, 30.3},
        {"edit by more than half", r3, 2, 3, 30, 3, 30.8, -30.8},
        {"probe column", r3, 1, 1, 0, 0, 15, 15},
    };
    for (const auto& c : cases) {
        const int kind = store.ColType(c.column) == 3 ? 0 : 1;
        UpdateSettings().SetEffectiveMethod(kind, c.method);
        // Source 1 stores the starting amount without marking it, so the sign read afterwards
        // comes from the second write alone. For source 3 the size of the change counts: 30 to
        // 30.3 stays positive, 30 to 30.8 becomes -30.8.
        Write(c.row, c.column, c.before, 1);
        Write(c.row, c.column, c.written, c.source);
        EXPECT_DOUBLE_EQ(store.Cell(c.row, c.column).Number(), c.stored) << c.what;
    }
}

// With source 2, a change of 0.2 neither marks the cell nor raises the flag, while 20.2 to 25 does
// both. The flag is then cleared by hand, so the last check sees just the write with source 3,
// which leaves it down.
TEST_F(DeliveredGainsTest, FormulaRowsAskForTheEffectivePassOnlyWhenTheyMark) {
    Load();
    const int r3 = store.DeliveredRow();
    Write(r3, 2, 20, 1);
    Write(r3, 2, 20.2, 2);
    EXPECT_FALSE(store.CalculateEffectiveRequired());
    EXPECT_DOUBLE_EQ(store.Cell(r3, 2).Number(), 20.2);
    Write(r3, 2, 25, 2);
    EXPECT_TRUE(store.CalculateEffectiveRequired());
    EXPECT_DOUBLE_EQ(store.Cell(r3, 2).Number(), -25);

    store.SetCalculateEffectiveRequired(false);
    Write(r3, 2, 40, 3);
    EXPECT_FALSE(store.CalculateEffectiveRequired());
}

TEST_F(DeliveredGainsTest, KeydataRowsAreMarkedByTheirKindOnAnyColumnButFlood) {
    // K1 delivered rain, K2 delivered irrigation, K3 effective rain, K4
    // effective irrigation.
    sites.Set(10, "KEYS", "DR~DI~ER~EI");
    sites.Set(10, "OPTIONS", std::string(40, 'G') + "HIKHJ");
    UpdateSettings().SetEffectiveMethod(0, 1);
    Load();
    ASSERT_GT(store.DRRow(), 0);
    ASSERT_GT(store.EIRow(), 0);
    // The kind comes from the row and not from the column: delivered irrigation is marked even on
    // the rain column 4. Effective rows keep their sign, and so does the flood column 3.
    struct Case {
        int row;
        long column;
        double stored;
    } cases[] = {
        {store.DRRow(), 1, -12}, {store.DIRow(), 1, -12}, {store.EIRow(), 1, 12},
        {store.ERRow(), 5, 12},  {store.DIRow(), 3, 12},  {store.DIRow(), 4, -12},
    };
    for (const auto& c : cases) {
        Write(c.row, c.column, 12, 0);
        EXPECT_DOUBLE_EQ(store.Cell(c.row, c.column).Number(), c.stored) << c.row << " " << c.column;
    }
    // Rain needs its own method.
    UpdateSettings().SetEffectiveMethod(0, 0);
    Write(store.DRRow(), 5, 12, 0);
    EXPECT_DOUBLE_EQ(store.Cell(store.DRRow(), 5).Number(), 12);
}

// A formula that names the gain gives the effective amount itself, in either letter case, and 25 -
// 30 ends at 0. A bare number is a loss taken off the delivered amount: 10 - 4 = 6, and 3 - 5 = -2
// is not raised to 0 here. An empty formula returns the effective amount passed in, 7.
TEST_F(DeliveredGainsTest, EffectiveAmountByFormula) {
    Load();
    VQ().Evaluate("RAINFACTOR = 0.5");
    struct Case {
        int which;
        const char* formula;
        double delivered;
        double effective;
        double expected;
    } cases[] = {
        {1, "IRRIGATION * 0.8", 25, 0, 20},
        {1, "irrigation * 0.8", 25, 0, 20},
        {1, "4", 10, 0, 6},
        {1, "5", 3, 0, -2},
        {1, "IRRIGATION - 30", 25, 0, 0},
        {1, "IRRIGATION * 0.5", 1200, 0, 600},
        {1, "IRRIGATION * 0.5", 0.25, 0, 0.125},
        {1, "", 25, 7, 7},
        {0, "RAINFACTOR*RAIN", 16, 0, 8},
    };
    for (const auto& c : cases) {
        UpdateSettings().SetEffectiveFormula(c.which, c.formula);
        EXPECT_NEAR(store.CalculateEffectiveWithFormula(c.which, c.delivered, c.effective), c.expected, 1e-9)
            << c.formula << " on " << c.delivered;
    }
}

}  // namespace
}  // namespace terva

// Effective amounts of gains marked by a negative delivered amount.
#include <gtest/gtest.h>

#include "formulas/evaluate.h"
#include "gains_fixture.h"
#include "readings/effective/effective_gains.h"

namespace terva {
namespace {

class EffectiveGainsTest : public test::GainsTest {
protected:
    void Methods(int rain, int irrigation) {
        UpdateSettings().SetEffectiveMethod(0, static_cast<std::int16_t>(rain));
        UpdateSettings().SetEffectiveMethod(1, static_cast<std::int16_t>(irrigation));
    }
    int R1() { return store.EffectiveRow(); }
    int R3() { return store.DeliveredRow(); }
};

TEST_F(EffectiveGainsTest, MethodsOfARainColumn) {
    struct Case {
        int method;
        std::string formula;
        double delivered, effective, delivered2;
    } cases[] = {
        {1, "", -30, 30, 30},      {2, "RAIN - 5", -12, 7, 12},
        {2, "rain - 5", -3, 0, 3},  // below 0 becomes 0; the name in any case
        {2, "4", -12, 8, 12},       // a plain number is taken off
        {2, "", -12, 9, 12},        // no formula keeps the effective amount
        {1, "", 20, 9, 20},         // not marked: untouched
        {0, "", -30, 9, -30},       // the mark stays
    };
    // One rain column per case, marked just before its run; earlier columns
    // are no longer marked (method 0 comes last), so later runs leave them.
    std::vector<Col> cols{{1, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) cols.push_back({3, 1.0 + static_cast<double>(i)});
    Build(cols);
    long column = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula + " " + std::to_string(c.method));
        Methods(c.method, 0);
        UpdateSettings().SetEffectiveFormula(0, c.formula);
        Set(R3(), column, c.delivered);
        Set(R1(), column, 9);
        ASSERT_TRUE(EffectiveGains_Calculate(store, gains));
        EXPECT_DOUBLE_EQ(Get(R1(), column), c.effective);
        EXPECT_DOUBLE_EQ(Get(R3(), column), c.delivered2);
        ++column;
    }
}

TEST_F(EffectiveGainsTest, IrrigationUsesItsOwnMethod) {
    Build({{1, 0}, {2, 1}, {3, 2}});
    Methods(0, 2);
    UpdateSettings().SetEffectiveFormula(1, "IRRIGATION - 3");
    Set(R3(), 2, -30);
    Set(R3(), 3, -10);
    ASSERT_TRUE(EffectiveGains_Calculate(store, gains));
    EXPECT_DOUBLE_EQ(Get(R1(), 2), 27);
    EXPECT_DOUBLE_EQ(Get(R3(), 2), 30);
    EXPECT_DOUBLE_EQ(Get(R3(), 3), -10);  // rain method 0
}

TEST_F(EffectiveGainsTest, UseDwuSharesOutThePeriodBetweenProbes) {
    // RZ1 rose 10 over 10 days at 4 a day: 50 to share in the ratio 30:10.
    Build({{1, 0}, {3, 3}, {2, 6}, {1, 10}, {3, 12}});
    dwu = 4;
    Methods(3, 3);
    Set(store.RZ1Row(), 1, 100);
    Set(store.RZ1Row(), 4, 110);
    Set(R3(), 2, -30);
    Set(R3(), 3, -10);
    Set(R3(), 5, -7);  // no probe reading closes its period
    double cross = 0;
    ASSERT_TRUE(Effective_CalculateUsingDWU(store, gains, 4, &cross));
    EXPECT_DOUBLE_EQ(cross, 50);
    EXPECT_DOUBLE_EQ(Get(R1(), 2), 37.5);
    EXPECT_DOUBLE_EQ(Get(R1(), 3), 12.5);
    EXPECT_DOUBLE_EQ(Get(R3(), 2), 30);
    EXPECT_DOUBLE_EQ(Get(R3(), 3), 10);
    ASSERT_TRUE(EffectiveGains_Calculate(store, gains));
    EXPECT_DOUBLE_EQ(Get(R3(), 5), -7);
}

TEST_F(EffectiveGainsTest, UseDwuCountsOtherEffectiveAndKeepsPositive) {
    Build({{1, 0}, {3, 2}, {2, 4}, {3, 5}, {1, 7}});
    dwu = 5;
    Methods(3, 0);
    Set(store.RZ1Row(), 1, 80);
    Set(store.RZ1Row(), 5, 90);
    Set(R3(), 2, 12);
    Set(R1(), 2, 10);  // an earlier gain that is not marked
    Set(R3(), 3, -20);
    Set(R3(), 4, -60);
    double cross = 0;
    ASSERT_TRUE(Effective_CalculateUsingDWU(store, gains, 5, &cross));
    EXPECT_DOUBLE_EQ(cross, 55);
    EXPECT_DOUBLE_EQ(Get(R1(), 3), 13.75);
    EXPECT_DOUBLE_EQ(Get(R1(), 4), 41.25);
    EXPECT_DOUBLE_EQ(Get(R1(), 2), 10);

    // A falling RZ1 gives negative shares, stored as 0 under KeepPositive.
    UpdateSettings().SetKeepPositive(1);
    Set(store.RZ1Row(), 5, 20);
    Set(R3(), 3, -20);
    Set(R3(), 4, -60);
    ASSERT_TRUE(Effective_CalculateUsingDWU(store, gains, 5, &cross));
    EXPECT_LT(cross, 0);
    EXPECT_DOUBLE_EQ(Get(R1(), 3), 0);
    EXPECT_DOUBLE_EQ(Get(R1(), 4), 0);
}

TEST_F(EffectiveGainsTest, UseDwuWithoutAPreviousProbeOnlyClearsTheMarks) {
    Build({{3, 0}, {1, 2}});
    Methods(3, 3);
    Set(R3(), 1, -15);
    Set(R1(), 1, 4);
    EXPECT_FALSE(Effective_CalculateUsingDWU(store, gains, 2));
    EXPECT_DOUBLE_EQ(Get(R3(), 1), 15);
    EXPECT_DOUBLE_EQ(Get(R1(), 1), 4);
}

TEST_F(EffectiveGainsTest, KeyRowsShareFromTheColumnAfterThePreviousProbe) {
    UseKeyRows();
    Build({{1, 0}, {14, 4}, {1, 10}});
    dwu = 4;
    Methods(3, 3);
    const int dr = store.DRRow(), er = store.ERRow(), di = store.DIRow(), ei = store.EIRow();
    ASSERT_GT(dr * er * di * ei, 0);
    Set(store.RZ1Row(), 1, 100);
    Set(store.RZ1Row(), 3, 110);
    Set(dr, 1, -99);  // recorded with the first probe: belongs to the period before
    Set(di, 2, -30);
    Set(dr, 3, -10);
    ASSERT_TRUE(EffectiveGains_Calculate(store, gains));
    EXPECT_DOUBLE_EQ(Get(ei, 2), 37.5);
    EXPECT_DOUBLE_EQ(Get(er, 3), 12.5);
    EXPECT_DOUBLE_EQ(Get(di, 2), 30);
    EXPECT_DOUBLE_EQ(Get(dr, 3), 10);
    // No probe reading before column 1: its mark is cleared, nothing shared.
    EXPECT_DOUBLE_EQ(Get(dr, 1), 99);
    EXPECT_DOUBLE_EQ(Get(er, 1), -12345);
}

TEST_F(EffectiveGainsTest, MissingKeyRowsWriteNothing) {
    sites.Set(10, "KEYS", "DR~ER~DI~EI~");
    keyRows = true;  // option 41 on but no rows named
    Build({{1, 0}, {14, 3}});
    Methods(1, 1);
    Set(store.KeyRow(), 2, -5);
    ASSERT_TRUE(EffectiveGains_Calculate(store, gains));
    EXPECT_DOUBLE_EQ(Get(store.KeyRow(), 2), -5);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(EffectiveGainsTest, FormulaThatDoesNotCompileIsShownOnceAndStoresZero) {
    Build({{1, 0}, {3, 1}, {3, 2}});
    Methods(2, 0);
    UpdateSettings().SetEffectiveFormula(0, "RAIN * (");
    Set(R3(), 2, -12);
    Set(R3(), 3, -8);
    Set(R1(), 2, 5);
    ASSERT_TRUE(EffectiveGains_Calculate(store, gains));
    EXPECT_DOUBLE_EQ(Get(R1(), 2), 0);
    EXPECT_DOUBLE_EQ(Get(R3(), 2), 12);
    EXPECT_DOUBLE_EQ(Get(R3(), 3), 8);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST(AmountBalance, RiseOtherEffectiveAndUse) { EXPECT_DOUBLE_EQ(AmountBalance(80, 90, 0, 7, 5, 10), 55); }

}  // namespace
}  // namespace terva

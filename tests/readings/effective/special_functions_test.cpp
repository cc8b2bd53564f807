// Rows with a user formula filled column by column during an update.
#include <gtest/gtest.h>

#include "formulas/evaluate.h"
#include "gains_fixture.h"
#include "readings/effective/special_functions.h"

namespace terva {
namespace {

class SpecialFunctionsTest : public test::GainsTest {
protected:
    // The six columns hold 50 + k in key row k1 + k, so K1 starts at 50, K2 at 51, K3 at 52 and K4
    // at 53. Every expected figure below is counted from these values.
    void SetUp() override {
        GainsTest::SetUp();
        sites.Set(10, "KEYS", "A~B~C~D~");
        Build({{1, 0}, {14, 1}, {14, 2}, {14, 3}, {14, 4}, {14, 5}});
        store.MakeCurrentReadings();
        k1 = store.KeyRow();
        for (int k = 0; k < 4; ++k)
            for (long c = 1; c <= 6; ++c) Set(k1 + k, c, 50 + k);
    }
    void Formula(int row, const std::string& text) { store.GraphField(row).SetFormula(text); }
    std::vector<double> RowValues(int row) {
        std::vector<double> v;
        for (long c = 1; c <= 6; ++c) v.push_back(Get(row, c));
        return v;
    }
    int k1 = 0;
};

// Columns 1 and 2 lie before start column 3 and keep their old values. From there on K1 becomes 53
// + 1 = 54, K2 becomes 54 * 2 = 108, and K4 becomes 52 - 3 = 49, because K3 has no formula and
// still holds 52.
TEST_F(SpecialFunctionsTest, RowsRunInOrderFromTheStartColumn) {
    Formula(k1, "K4 + 1");      // K4 changes later: the old 53 is read
    Formula(k1 + 1, "K1 * 2");  // sees K1's new values
    Formula(k1 + 3, "K3 - 3");
    ASSERT_TRUE(DoSpecialFunctions(store, 3));
    EXPECT_EQ(RowValues(k1), (std::vector<double>{50, 50, 54, 54, 54, 54}));
    EXPECT_EQ(RowValues(k1 + 1), (std::vector<double>{51, 51, 108, 108, 108, 108}));
    EXPECT_EQ(RowValues(k1 + 3), (std::vector<double>{53, 53, 49, 49, 49, 49}));
}

TEST_F(SpecialFunctionsTest, EvaluationErrorStopsTheRowAtItsColumn) {
    // Only column 4 makes the divisor K1 - 3 zero. Column 3 gives 100 / (5 - 3) = 50 before the
    // error, while columns 5 and 6 would give 50 too if the row went on.
    for (long c = 1; c <= 6; ++c) Set(k1, c, c == 4 ? 3 : 5);
    Formula(k1 + 1, "100 / (K1 - 3)");
    ASSERT_TRUE(DoSpecialFunctions(store, 1));
    EXPECT_DOUBLE_EQ(Get(k1 + 1, 3), 50);
    EXPECT_DOUBLE_EQ(Get(k1 + 1, 5), 51);  // after the failing column: as before
    EXPECT_DOUBLE_EQ(Get(k1 + 1, 6), 51);
    EXPECT_TRUE(program.Traced("MUpdate", "--Evaluate() error, so exit columns:100 / (K1 - 3)"));
}

// A row that cannot be computed does not fail the call: the result stays true and the trace
// carries the error.
TEST_F(SpecialFunctionsTest, CompileFailureAndShortTextsLeaveTheRow) {
    Formula(k1, "K2 * (");
    Formula(k1 + 1, "-1");  // two characters: not a formula
    ASSERT_TRUE(DoSpecialFunctions(store, 1));
    EXPECT_EQ(RowValues(k1), std::vector<double>(6, 50));
    EXPECT_EQ(RowValues(k1 + 1), std::vector<double>(6, 51));
    EXPECT_TRUE(program.Traced("MUpdate", "--row=" + std::to_string(k1) + ":formula=K2 * ( :error="));
}

TEST_F(SpecialFunctionsTest, BadFormulasShowNoBoxAndAreTracedRowByRow) {
    Formula(k1, "K2 * (");
    Formula(k1 + 2, "K1 +* 2");
    Formula(k1 + 3, "K1 + 1");
    ASSERT_TRUE(DoSpecialFunctions(store, 1));
    EXPECT_TRUE(program.Messages().shown.empty());
    for (const auto& [row, formula] : {std::pair{k1, "K2 * ("}, std::pair{k1 + 2, "K1 +* 2"}})
        EXPECT_TRUE(
            program.Traced("MUpdate", "--row=" + std::to_string(row) + ":formula=" + formula + " :error=Evaluate: "))
            << formula;
    EXPECT_EQ(RowValues(k1 + 2), std::vector<double>(6, 52));
    // K1 kept its 50 because its own formula failed, so K4 turns from 53 into 50 + 1.
    EXPECT_EQ(RowValues(k1 + 3), std::vector<double>(6, 51));  // a good row after them still runs
}

// A single computed column would show 51 + 100 = 151 here.
TEST_F(SpecialFunctionsTest, StartBeyondTheLastColumnChangesNothing) {
    Formula(k1, "K2 + 100");
    ASSERT_TRUE(DoSpecialFunctions(store, 7));
    EXPECT_EQ(RowValues(k1), std::vector<double>(6, 50));
}

}  // namespace
}  // namespace terva

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/kernel/program_context.h"
#include "base/text/case_text.h"
#include "base/vb/vb_date.h"
#include "formula_fakes.h"
#include "formulas/evaluate.h"
#include "support/test_program.h"

namespace terva {
namespace {

double March(int day) { return DateSerial(2024, 3, day); }

// Readings of one site in date order: columns 1 to n with their dates, rows
// by name, cells with or without a value.
class DatedReadings : public IReadingsStore {
public:
    std::vector<double> dates{0};
    std::vector<std::string> rows{""};
    std::map<std::pair<int, int>, double> cells;
    int current = 1;
    bool quit = false;

    int Column(double date) {
        dates.push_back(date);
        return static_cast<int>(dates.size()) - 1;
    }
    int Row(const std::string& name) {
        rows.push_back(name);
        return static_cast<int>(rows.size()) - 1;
    }

    int RowNumber(std::string_view name, int& column) override {
        column = kNoColumn;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (EqualNoCase(rows[i], name)) return static_cast<int>(i);
        }
        return 0;
    }
    int RecordCount() override { return static_cast<int>(dates.size()) - 1; }
    int CurrentColumn() override { return current; }
    void SetCurrentColumn(int column) override { current = column; }
    void MovePrevious() override {
        quit = current <= 1;
        if (!quit) --current;
    }
    bool Quit() override { return quit; }
    double CurrentDateValue() override { return dates.at(static_cast<std::size_t>(current)); }
    int PreviousProbeColumn() override { return 0; }
    int LastProbeCol() override { return 0; }
    int FirstProbeCol() override { return 0; }
    int LatestProbeCol() override { return 0; }
    bool GetValue(int row, double& value) override {
        const auto it = cells.find({row, current});
        if (it == cells.end()) return false;
        value = it->second;
        return true;
    }
    double ValueD(int row, int column) override {
        const auto it = cells.find({row, column});
        return it == cells.end() ? 0.0 : it->second;
    }
    std::string Text(int, int) override { return {}; }
    std::string GetText(int) override { return {}; }
    double ExtraValueByDate(std::string_view, double) override { return 0; }
};

class RateFunctionsTest : public test::ProgramTest {
protected:
    RateFunctionsTest() {
        r = store.Row("R");
        out = store.Row("OUT");
        sources.readings = &store;
        sources.site = &site;
        VQ().SetSources(sources);
        program.SetNow(45000.5);
    }

    // Columns with R's value; kEmpty leaves R empty in that column.
    void Columns(const std::vector<std::pair<double, double>>& columns) {
        for (const auto& [date, value] : columns) {
            const int c = store.Column(date);
            if (!std::isnan(value)) store.cells[{r, c}] = value;
        }
    }

    // As the readings update computes a formula row: the scope, the store at
    // the first column, the row named, one compile; then each column in
    // turn, its value kept in the row so that CUM and ACC can go on from it.
    std::vector<Variant> Compute(const std::string& formula, int from = 1) {
        CEvaluate& vq = VQ();
        vq.SetScope(scope::Dictionary | scope::Site | scope::Readings);
        vq.SetLogical(false);
        store.current = from;
        vq.InitialiseRateStuff("OUT");
        EXPECT_TRUE(vq.CompileExpression(formula)) << formula;
        std::vector<Variant> values;
        for (int c = from; c <= store.RecordCount(); ++c) {
            store.current = c;
            vq.SetCurrentDate(store.dates[static_cast<std::size_t>(c)]);
            const Variant v = vq.EvaluateCompiledExpression();
            EXPECT_EQ(store.current, c) << "the store is set back";
            if (!v.IsNull()) store.cells[{out, c}] = v.Number();
            values.push_back(v);
        }
        return values;
    }

    static constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
    DatedReadings store;
    test::FakeFields site;
    FormulaSources sources;
    int r = 0;
    int out = 0;
};

TEST_F(RateFunctionsTest, EachFunctionOnTheLastEarlierValue) {
    Columns({{March(1), 10}, {March(2), kEmpty}, {March(4), 16}});
    struct Case {
        const char* formula;
        double onFourthMarch;
    } cases[] = {
        {"RATE(R)", 2},  // the search skips 2 March: (16 - 10) / 3 days
        {"DIFF(R)", 6},     {"ADD(R)", 26},        {"AVG(R)", 13},
        {"SM(R, 0.5)", 13}, {"SM(R, 0.25)", 11.5}, {"ACC(R)", 16},  // the formula row was empty before
        {"CUM(R)", 48},                                             // 16 x 3 days
    };
    for (const Case& c : cases) {
        const std::vector<Variant> values = Compute(c.formula, 3);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0], Variant(c.onFourthMarch)) << c.formula;
    }
}

TEST_F(RateFunctionsTest, NoValueWithoutHistoryOrArgument) {
    Columns({{March(1), 10}, {March(4), kEmpty}});
    for (const char* formula : {"RATE(R)", "DIFF(R)", "ADD(R)", "AVG(R)", "CUM(R)", "ACC(R)", "SM(R, 0.3)"}) {
        const std::vector<Variant> values = Compute(formula);
        ASSERT_EQ(values.size(), 2u);
        // The first column has no earlier one: only SM gives its argument.
        if (std::string(formula) == "SM(R, 0.3)") {
            EXPECT_EQ(values[0], Variant(10.0));
        } else {
            EXPECT_TRUE(values[0].IsNull()) << formula;
        }
        // R has no value on 4 March.
        EXPECT_TRUE(values[1].IsNull()) << formula;
    }
    // A first operand that names no row finds nothing; SM gives its value.
    VQ().AssignValue("K", 4);
    EXPECT_TRUE(Compute("RATE(K)", 2)[0].IsNull());
    EXPECT_EQ(Compute("SM(K, 0.5)", 2)[0], Variant(4.0));
    // Values beyond 1E+30 are no values.
    VQ().AssignValue("BIG", 1e31);
    EXPECT_TRUE(Compute("SM(BIG, 0.5)", 2)[0].IsNull());
}

TEST_F(RateFunctionsTest, SameDateGivesTheEarlierValue) {
    Columns({{March(1), 10}, {March(1), 16}});
    EXPECT_EQ(Compute("RATE(R)", 2)[0], Variant(10.0));
}

TEST_F(RateFunctionsTest, CumIntegratesOverDaysFromTheFormulaRow) {
    Columns({{March(1), 2}, {March(3), 2}, {March(6), 2}});
    const std::vector<Variant> values = Compute("CUM(R)", 2);
    EXPECT_EQ(values, (std::vector<Variant>{Variant(4.0), Variant(10.0)}));
    // Run again from 3 March: the total continues from the row's value on 1 March.
    store.cells[{out, 1}] = 100;
    EXPECT_EQ(Compute("CUM(R)", 2), (std::vector<Variant>{Variant(104.0), Variant(110.0)}));
}

TEST_F(RateFunctionsTest, CumStartsAtThePlantingDate) {
    site.Add("PDATE", Variant(March(5)));
    Columns({{March(1), 2}, {March(3), 2}, {March(6), 2}, {March(8), 2}});
    const std::vector<Variant> values = Compute("CUM(R)");
    ASSERT_EQ(values.size(), 4u);
    EXPECT_TRUE(values[0].IsNull());
    EXPECT_EQ(values[1], Variant(0.0));
    EXPECT_EQ(values[2], Variant(2.0));  // (6 - 5 March) x 2
    EXPECT_EQ(values[3], Variant(6.0));  // + 2 days x 2
    // A dictionary PDATE takes the place of the site's.
    VQ().AssignValue("PDATE", March(7));
    EXPECT_EQ(Compute("CUM(R)")[2], Variant(0.0));
}

TEST_F(RateFunctionsTest, AccSumsFromTheFormulaRow) {
    Columns({{March(1), 5}, {March(2), 1}, {March(3), 2}, {March(4), 3}});
    store.cells[{out, 1}] = 0;
    EXPECT_EQ(Compute("ACC(R)", 2), (std::vector<Variant>{Variant(1.0), Variant(3.0), Variant(6.0)}));
}

TEST_F(RateFunctionsTest, AddAndAvgOverAWindowOfDays) {
    Columns({{March(1), 100}, {March(5), 4}, {March(8), 6}, {March(10), 8}});
    EXPECT_EQ(Compute("ADD(R, 7)", 4)[0], Variant(18.0));  // 10, 8 and 5 March
    EXPECT_EQ(Compute("AVG(R, 7)", 4)[0], Variant(6.0));
    // The window is fixed where the formula was compiled: 7 days before 8 March.
    EXPECT_EQ(Compute("ADD(R, 7)", 3), (std::vector<Variant>{Variant(110.0), Variant(118.0)}));
    // Nothing earlier inside the window: no value.
    EXPECT_TRUE(Compute("ADD(R, 2)", 2)[0].IsNull());
    EXPECT_TRUE(Compute("AVG(R, 2)", 2)[0].IsNull());
}

TEST_F(RateFunctionsTest, SixRateFunctionsAtMostInAFormula) {
    Columns({{March(1), 10}, {March(4), 16}});
    const std::string six = "SM(R, 1) + SM(R, 1) + SM(R, 1) + SM(R, 1) + SM(R, 1) + SM(R, 1)";
    EXPECT_EQ(Compute(six, 2)[0], Variant(96.0));
    EXPECT_TRUE(program.Messages().shown.empty());
    // The seventh is reported when compiled and when run, and gives 0.
    EXPECT_EQ(Compute(six + " + SM(R, 1)", 2)[0], Variant(96.0));
    const auto& shown = program.Messages().shown;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("CParser:InitialiseRateVariables"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[1].text.find("CParser:GetRateValue"), std::string::npos) << shown[1].text;
}

TEST_F(RateFunctionsTest, GrowingDegreeDaysOverReadingsRows) {
    const int high = store.Row("TMAX");
    const int low = store.Row("TMIN");
    const double temperatures[][2] = {{30, 10}, {12, 4}, {40, 30}, {21, 19}};
    for (const auto& t : temperatures) {
        const int c = store.Column(March(1) + store.RecordCount());
        store.cells[{high, c}] = t[0];
        store.cells[{low, c}] = t[1];
    }
    // Base 10, upper limit 30: the mean 35 is above the limit and counts 0.
    EXPECT_EQ(Compute("GDD(TMAX, TMIN, 10, 30)"),
              (std::vector<Variant>{Variant(10.0), Variant(0.0), Variant(0.0), Variant(10.0)}));
    // A limit at or below 0 is no limit.
    EXPECT_EQ(Compute("GDD(TMAX, TMIN, 10, -5)")[2], Variant(25.0));
    // The mean at the base gives 0, not a negative number.
    EXPECT_EQ(VQ().Evaluate("GDD(12, 8, 10, 0)"), 0);
}

}  // namespace
}  // namespace terva

// A schedule row's prediction reads the row's own extra rows, also where a
// run asks them for many dates at once.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "formulas/evaluate.h"
#include "schedule/schedule_prediction.h"
#include "schedule_fixture.h"
#include "seasons/seasons.h"
#include "seasons/sites/field_pairs.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// Asks for each series twice, once for the whole array of dates and once date by date, and
// requires exactly equal doubles, with no tolerance.
TEST_F(ScheduleSeasonTest, ARowsRowsForManyDatesAreEachDatesRow) {
    CSites& sites = Seasons().Sites();
    // Makes site 2 the current one, which the save below writes to.
    ASSERT_TRUE(sites.FindRID(2, false));
    const FieldPairs pairs = {{Variant("FULL"), Variant(150.0)},       {Variant("REFILL"), Variant(60.0)},
                              {Variant("CRNTDATE"), Variant(45000.0)}, {Variant("CRNTAMT"), Variant(100.0)},
                              {Variant("UPPER"), Variant("FULL")},     {Variant("LOWER"), Variant("REFILL")}};
    ASSERT_TRUE(sites.SaveData(pairs, static_cast<int>(pairs.size())));
    CReadingsExtra extra;
    ASSERT_TRUE(extra.CalculateAll("test"));
    ScheduleRowInputs row(extra);
    // Dates before, on and after the reading at 45000, some with a part of a day, so that neither
    // whole days nor dates from the reading onwards are taken for granted.
    const double dates[] = {44999.5, 45000, 45001, 45030.25, 45090};
    // Guards against an empty success: if every series gave 0 for every date, the comparisons
    // would all pass without testing anything.
    bool anyRow = false;
    for (int series = 0; series <= 4; ++series) {
        double values[std::size(dates)] = {};
        row.ExtraValues(series, dates, static_cast<int>(std::size(dates)), values);
        for (std::size_t i = 0; i < std::size(dates); ++i) {
            EXPECT_EQ(values[i], extra.YValueByDate(series, dates[i])) << "series " << series << " date " << i;
            anyRow = anyRow || values[i] != 0;
        }
    }
    EXPECT_TRUE(anyRow);
}

// The run works the row's extra rows out again unless nothing they read can
// have changed since the row did: the rows then hold what they read now.
TEST_F(ScheduleSeasonTest, ARunTakesTheRowsExtraRowsOnlyWhileWhatTheyReadStands) {
    Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.FindRID(2, false));
    // FULL is left out here because each case saves its own starting value.
    const FieldPairs pairs = {{Variant("REFILL"), Variant(60.0)},
                              {Variant("CRNTDATE"), Variant(45000.0)},
                              {Variant("UPPER"), Variant("FULL")},
                              {Variant("LOWER"), Variant("REFILL")}};
    ASSERT_TRUE(sites.SaveData(pairs, static_cast<int>(pairs.size())));
    struct Case {
        const char* what;
        std::function<void()> between;
        // The expected upper row at 45000. UPPER names FULL, so it follows whatever FULL currently
        // yields.
        double upper;
    };
    const Case cases[] = {
        {"nothing", [] {}, 150},
        {"the field saved", [&] { sites.SaveField("FULL", Variant(170.0)); }, 170},
        {"a variable of the field's name", [] { VQ().AssignValue("FULL", 99); }, 99},
    };
    for (const Case& c : cases) {
        // Puts back 150 before each case, since the second one leaves 170 in the field.
        ASSERT_TRUE(sites.SaveField("FULL", Variant(150.0)));
        CReadingsExtra extra;
        ScheduleRowInputs row(extra);
        // Taken before the calculation, so that messages it raises itself come after this count.
        const int messages = MessageCount();
        ASSERT_TRUE(extra.CalculateAll("row"));
        row.ExtrasCalculated(messages);
        // The change has to fall between the row's calculation and the run's request; made
        // earlier, it would already be in the row's values.
        c.between();
        ASSERT_TRUE(row.CalculateAllExtras()) << c.what;
        EXPECT_EQ(extra.YValueByDate(ExtraRow_Upper, 45000), c.upper) << c.what;
        // A variable of this name wins over the field (99 against the saved 150), so one left
        // behind would also decide later results.
        VQ().ClearVariable("FULL");
    }
}

}  // namespace
}  // namespace terva::test

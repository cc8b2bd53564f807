// A schedule row's prediction reads the row's own extra rows, also where a
// run asks them for many dates at once.
#include <gtest/gtest.h>

#include <iterator>

#include "schedule/schedule_prediction.h"
#include "schedule_fixture.h"
#include "seasons/seasons.h"
#include "seasons/sites/field_pairs.h"
#include "seasons/sites/sites.h"

namespace terva::test {
namespace {

TEST_F(ScheduleSeasonTest, ARowsRowsForManyDatesAreEachDatesRow) {
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.FindRID(2, false));
    const FieldPairs pairs = {{Variant("FULL"), Variant(150.0)},       {Variant("REFILL"), Variant(60.0)},
                              {Variant("CRNTDATE"), Variant(45000.0)}, {Variant("CRNTAMT"), Variant(100.0)},
                              {Variant("UPPER"), Variant("FULL")},     {Variant("LOWER"), Variant("REFILL")}};
    ASSERT_TRUE(sites.SaveData(pairs, static_cast<int>(pairs.size())));
    CReadingsExtra extra;
    ASSERT_TRUE(extra.CalculateAll("test"));
    ScheduleRowInputs row(extra);
    const double dates[] = {44999.5, 45000, 45001, 45030.25, 45090};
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

}  // namespace
}  // namespace terva::test

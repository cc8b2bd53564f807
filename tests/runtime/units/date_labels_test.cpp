#include "runtime/units/date_labels.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/vb/vb_date.h"
#include "support/test_program.h"

namespace terva {
namespace {

using DateLabelsTest = test::ProgramTest;

// Day 0 (an empty date field), the missing value and the numbering's first
// days are no date; a reading's date is shown in the pattern.
TEST_F(DateLabelsTest, NoDateIsADashAndADateItsPattern) {
    const struct {
        double date;
        const char* shown;
    } cases[] = {{0, "-"},
                 {MissingValue, "-"},
                 {MissingValue - 1, "-"},
                 {99.5, "-"},
                 {std::numeric_limits<double>::quiet_NaN(), "-"},
                 {100, "9 Apr 1900"},
                 {DateSerial(2026, 2, 20) + 0.375, "20 Feb 2026"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(DateOrDash(c.date, "d mmm yyyy"), c.shown);
        EXPECT_EQ(IsNoDate(c.date), std::string(c.shown) == "-");
    }
}

}  // namespace
}  // namespace terva

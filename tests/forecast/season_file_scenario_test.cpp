// A scenario kept in a season file (.DWU) reads its points through the
// program's own season files.
#include <gtest/gtest.h>

#include "base/paths/program_folders.h"
#include "forecast/forecast.h"
#include "forecast/forecast_services.h"
#include "readings/seasonfiles/season_files.h"
#include "support/test_program.h"

namespace terva {
namespace {

class SeasonFileScenarioTest : public test::ProgramTest {};

TEST_F(SeasonFileScenarioTest, ThePointsComeFromTheSeasonFile) {
    program.WriteFile("Shared/ET.DWU", "0,Numeric\r\n60,4.5\r\n91,6\r\n");
    ISeasonFileStore* files = Forecast().SeasonFiles();
    ASSERT_NE(files, nullptr);
    const int index = files->Initialise("ET.DWU", 0);
    ASSERT_GT(index, 0);
    ASSERT_EQ(files->PointCount(index), 2);
    EXPECT_DOUBLE_EQ(files->PointValue(index, 1, 1), 4.5);
    EXPECT_DOUBLE_EQ(files->PointValue(index, 2, 1), 6);
    EXPECT_LT(files->PointDate(index, 1), files->PointDate(index, 2));
    // A file that is not there gives no index, and so no points.
    EXPECT_EQ(files->Initialise("GONE.DWU", 0), 0);
}

}  // namespace
}  // namespace terva

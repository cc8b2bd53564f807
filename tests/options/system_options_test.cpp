#include <gtest/gtest.h>

#include "data/seasons.h"
#include "options/system_options.h"
#include "runtime/program.h"
#include "runtime/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class SystemFolders : public test::ProgramTest {};

TEST_F(SystemFolders, DefaultsLieInTheProgramFolder) {
    const std::string home = program.Home();  // ends in "/"
    EXPECT_EQ(SystemOptions().FullSharedPath(), home + "Shared");
    EXPECT_EQ(SystemOptions().FullReportsPath(), home + "Reports");
    EXPECT_EQ(SystemOptions().FullDataPath(), home.substr(0, home.size() - 1));
}

TEST_F(SystemFolders, SettingsMoveThem) {
    SaveLocalSetting("GENERAL", "SharedFolder", "Common/");
    SaveLocalSetting("GENERAL", "ReportsFolder", "/srv/reports/");
    SaveLocalSetting("GENERAL", "DataFolder", "/srv/data/");
    EXPECT_EQ(SystemOptions().FullSharedPath(), program.Home() + "Common");
    EXPECT_EQ(SystemOptions().FullReportsPath(), "/srv/reports");
    EXPECT_EQ(SystemOptions().FullDataPath(), "/srv/data");
}

TEST_F(SystemFolders, DataFolderCanFollowTheOpenAllSeasonsFile) {
    SaveLocalSetting("GENERAL", "DataFolder", "/srv/data");
    SaveLocalSetting("GENERAL", "DataFolderOption", "1");
    Seasons().SetDatabaseName("/farm/2024/ALLSEAS.MDB");
    EXPECT_EQ(SystemOptions().FullDataPath(), "/farm/2024");
    // No file open: the data folder setting still answers.
    Seasons().SetDatabaseName("");
    EXPECT_EQ(SystemOptions().FullDataPath(), "/srv/data");
}

}  // namespace
}  // namespace terva

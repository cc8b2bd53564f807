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

TEST_F(SystemFolders, LanguageFileAndTrace) {
    EXPECT_EQ(SystemOptions().LanguageFile(), program.Home() + "ENG.LNG");
    EXPECT_EQ(SystemOptions().LanguageTrace(), 0);
    SaveLocalSetting("GENERAL", "LanguageFile", "/srv/lang/DEU.LNG");
    SaveLocalSetting("GENERAL", "LanguageTrace", "1");
    EXPECT_EQ(SystemOptions().LanguageFile(), "/srv/lang/DEU.LNG");
    EXPECT_EQ(SystemOptions().LanguageTrace(), 1);
    // A level beyond 16 bits is reported and reads as off.
    SaveLocalSetting("GENERAL", "LanguageTrace", "99999");
    EXPECT_EQ(SystemOptions().LanguageTrace(), 0);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

}  // namespace
}  // namespace terva

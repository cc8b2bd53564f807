// The options as the runtime services below them read them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) { return test::ReadFile(path); }

class SystemOptionsTraceTest : public test::ProgramTest {};
class SettingsFilesTest : public test::ProgramTest {};

TEST_F(SystemOptionsTraceTest, InitialiseReadsEachSectionsLevel) {
    SaveLocalSetting("GENERAL", "Farms,Groups,Crops_TraceLog", "5");
    SaveLocalSetting("GENERAL", "SQL_TraceLog", "abc");
    SaveLocalSetting("GENERAL", "Update_TraceLog", "70000");
    // The levels are stored already, yet the sections still read 0: Initialise loads them, not the
    // getter.
    for (int n = 0; n < TraceSectionCount; ++n) EXPECT_EQ(SystemOptions().TraceLog(n), 0);
    SystemOptions().Initialise();
    EXPECT_EQ(SystemOptions().TraceLog(TraceFarmsGroupsCrops), 5);
    // A stored text that is no number gives 0, while a missing key, as for TraceGeneral, gives the
    // default 1.
    EXPECT_EQ(SystemOptions().TraceLog(TraceSql), 0);
    EXPECT_EQ(SystemOptions().TraceLog(TraceGeneral), 1);
    EXPECT_EQ(SystemOptions().TraceLog(16), 1);
    // A level beyond 16 bits is reported and the section keeps the default.
    EXPECT_EQ(SystemOptions().TraceLog(TraceUpdate), 1);
    // Of the two bad values just 70000 raises a message; "abc" becomes 0 silently.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text,
                ::testing::StartsWith("Overflow\r\nSystemOptions:Initialise:Update_TraceLog"));
    // 16 is the highest section accepted, so 17 throws instead of returning a level.
    EXPECT_THROW(SystemOptions().TraceLog(17), VbError);

    SystemOptions().SaveTraceLog(TraceSql, 7);
    EXPECT_EQ(GetLocalSetting("GENERAL", "SQL_TraceLog", "").ToText(), "7");
}

TEST_F(SettingsFilesTest, LieInTheProgramAndSharedFolders) {
    EXPECT_EQ(GOptions().LocalINIFile(), program.Home() + "TERVA2.INI");
    EXPECT_EQ(GOptions().SharedINIFile(), program.Home() + "Shared/ZUDADORUZUV.INI");
    fs::create_directories(program.Home() + "Shared");
    ASSERT_TRUE(SaveSharedSetting("web", "YearFolder", "1"));
    // The section is written in the case it was given, but the lookup below ignores case in both
    // section and key.
    EXPECT_EQ(ReadAll(program.Home() + "Shared/ZUDADORUZUV.INI"), "[web]\r\nYearFolder=1\r\n");
    EXPECT_EQ(GetSharedSetting("WEB", "yearfolder", "0"), "1");
    EXPECT_EQ(GetLocalSetting("web", "YearFolder", "0").ToText(), "0");  // the other file

    // The shared file follows the shared folder once the system options are known.
    SystemOptions().sharedFolder = program.Home() + "elsewhere";
    // The path is kept from before: a new sharedFolder has no effect until DoFiles works the paths
    // out again.
    EXPECT_EQ(GOptions().SharedINIFile(), program.Home() + "Shared/ZUDADORUZUV.INI");
    GOptions().DoFiles();
    EXPECT_EQ(GOptions().SharedINIFile(), program.Home() + "elsewhere/ZUDADORUZUV.INI");
}

TEST_F(SystemOptionsTraceTest, TheSettingsWindowsReloadReadsTheLanguageAtTheNextText) {
    program.WriteFile("ENG.LNG", "Language~header\r\n40~2~Sites\r\n");
    // This lookup brings "Sites" into use before the file is rewritten, so a reload that kept the
    // old texts would fail the last check.
    EXPECT_EQ(GetLanguageText(40), "Sites");
    program.WriteFile("ENG.LNG", "Language~header\r\n40~2~Sitios\r\n");
    SystemOptions().hooks.reloadLanguage();
    EXPECT_EQ(GetLanguageText(40), "Sitios");
}

}  // namespace
}  // namespace terva

#include "base/paths/path_resolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_program.h"

namespace terva {
namespace {

class NativePathTest : public test::ProgramTest {
protected:
    void SetUp() override {
        root = program.Home();
        root.pop_back();  // no trailing "/"
        program.WriteFile("Data/Sub/Site.DWU", "x");
        program.WriteFile("Data/readme", "x");
    }
    std::string root;
};

TEST_F(NativePathTest, StoredNamesFindTheRealLetterCase) {
    struct Case { std::string stored, expected; } cases[] = {
        // Windows separators and another letter case.
        {root + "\\data\\SUB\\site.dwu", root + "/Data/Sub/Site.DWU"},
        {root + "/DATA/Readme", root + "/Data/readme"},
        // The exact path is used as it stands.
        {root + "/Data/Sub/Site.DWU", root + "/Data/Sub/Site.DWU"},
        // A missing last component keeps its spelling, so it can be created.
        {root + "\\DATA\\sub\\New.Txt", root + "/Data/Sub/New.Txt"},
        // Below a missing folder nothing is looked up.
        {root + "\\Nope\\SUB\\x", root + "/Nope/SUB/x"},
        // Separators at the end and doubled ones come back as written.
        {root + "\\data\\sub\\", root + "/Data/Sub/"},
        {root + "\\data\\\\sub", root + "/Data//Sub"},
        {root + "/data/./sub/../SUB", root + "/Data/./Sub/../Sub"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NativePath(c.stored), c.expected) << c.stored;
}

TEST_F(NativePathTest, AmongEntriesDifferingOnlyInCaseTheFirstInByteOrderWins) {
    program.WriteFile("Twin/abc", "lower");
    program.WriteFile("Twin/ABC", "upper");
    EXPECT_EQ(NativePath(root + "/twin/Abc"), root + "/Twin/ABC");
}

TEST_F(NativePathTest, WindowsRootsAreOnlyGivenNativeSeparators) {
    // "\\home" must not turn into this system's /home.
    EXPECT_EQ(NativePath("C:\\Data\\x.mdb"), "C:/Data/x.mdb");
    EXPECT_EQ(NativePath("\\\\HOME\\share\\x"), "//HOME/share/x");
    EXPECT_TRUE(HasWindowsRoot("c:x"));
    EXPECT_TRUE(HasWindowsRoot("\\\\srv\\x"));
    EXPECT_FALSE(HasWindowsRoot("//srv/x"));
    EXPECT_FALSE(HasWindowsRoot("1:x"));
    EXPECT_FALSE(HasWindowsRoot("/home/u"));
}

}  // namespace
}  // namespace terva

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
    struct Case {
        std::string stored, expected;
    } cases[] = {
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

TEST_F(NativePathTest, WithinAListingScopeAFolderIsListedOnceAndTheScopesOwnWritesAreFound) {
    for (int i = 0; i < 20; ++i) program.WriteFile("Many/p" + std::to_string(i) + ".png", "x");
    std::size_t listings = 0;
    {
        FolderListingScope scope;
        const std::size_t before = FolderListingsMade();
        // New files in a folder of many: each name is handed out as written.
        for (int i = 0; i < 20; ++i) {
            const std::string name = "/Many/New" + std::to_string(i) + ".png";
            EXPECT_EQ(NativePath(root + name), root + name);
        }
        EXPECT_EQ(NativePath(root + "/Many/P3.PNG"), root + "/Many/p3.png");
        listings = FolderListingsMade() - before;

        // A file written after its name was handed out is found in another
        // case, and a removed one is no longer given.
        program.WriteFile("Many/New7.png", "x");
        EXPECT_EQ(NativePath(root + "/MANY/new7.PNG"), root + "/Many/New7.png");
        std::filesystem::remove(root + "/Many/p3.png");
        EXPECT_EQ(NativePath(root + "/Many/P3.PNG"), root + "/Many/P3.PNG");
    }
    // "Many" is the only folder a component was missing from.
    EXPECT_EQ(listings, 1u);
    // Without a scope every look-up lists the folder again.
    const std::size_t before = FolderListingsMade();
    NativePath(root + "/Many/a.png");
    NativePath(root + "/Many/b.png");
    EXPECT_EQ(FolderListingsMade() - before, 2u);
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
